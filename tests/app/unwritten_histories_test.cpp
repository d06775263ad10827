// The event log, the smart lists and the search history where their owner
// cannot simply read and write the file: a folder in the file's place, a
// file over the size limit at the start, a log that reaches it while the
// program runs (a file another program holds: held_histories_win_test).
// What stood there is kept beside as it was, every entry reaches a file, and
// the user is told once of each.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/history/LogEvents.h"
#include "app/xml/SetAsideFiles.h"
#include "core/store/KeptCopy.h"
#include "tests/app/HistoryOwners.h"
#include "tests/app/XmlTestSupport.h"
#include "tests/support/FixedClock.h"
#include "tests/support/ScratchDir.h"
#include "tests/support/TimeZone.h"

namespace fs = std::filesystem;

namespace {

using namespace zvtest;

using HistoryFiles = HistoryFilesTest;

// A folder stands where the file belongs: it is kept beside, whole, under a
// name of its own, and the file is begun anew; told once.
TEST_F(HistoryFiles, AFolderInTheFilesPlaceIsKeptBesideAndTheFileBegunAnew)
{
    for (const Owner& owner : kOwners) {
        SCOPED_TRACE(owner.name);
        std::string name;
        const CString path = PathOf(owner, &name);
        dir.WriteFile(name + "/inside.txt", "kept");
        EXPECT_EQ(owner.readThenAdd(path, "1"), Entries{});
        const CString kept = path + SetAsideStem();
        EXPECT_EQ(zvtest::ReadFileBytes(dir / (name + SetAsideStem().Std() + "/inside.txt")), "kept");
        EXPECT_EQ(told->Take(), std::vector<CString>{MovedAsideSentence(path, kept, false)});
        EXPECT_EQ(owner.readThenAdd(path, "2"), Entries{"1"});
        EXPECT_TRUE(told->Take().empty()) << "told once";
    }
}

// A file over the size limit at the start (200 MB): never read, kept beside
// as it is, named as the kept copies are, and a new one begun; told once.
TEST_F(HistoryFiles, AFileOverTheLimitAtTheStartIsKeptBesideAndBegunAnew)
{
    const uint64_t size = 200ull << 20;
    for (const Owner& owner : kOwners) {
        SCOPED_TRACE(owner.name);
        std::string name;
        const CString path = PathOf(owner, &name);
        zvtest::SetFileLength(dir.WriteFile(name, Utf16File(u"<?xml version='1.0' encoding='utf-16'?><Root>")), size);
        EXPECT_EQ(owner.readThenAdd(path, "1"), Entries{});
        const CString kept = path + FullCopyStem();
        EXPECT_EQ(fs::file_size(dir / (name + FullCopyStem().Std())), size);
        EXPECT_EQ(told->Take(), std::vector<CString>{MovedAsideSentence(path, kept, true)});
        EXPECT_EQ(owner.readThenAdd(path, "2"), Entries{"1"});
        EXPECT_TRUE(told->Take().empty()) << "told once";
    }
}

// A log that reaches its limit while the program runs carries on in a new
// file, the full one kept beside it; together they hold every event once, in
// order, and each file reads back whole.
TEST_F(HistoryFiles, ALogThatReachesItsLimitCarriesOnInANewFile)
{
    std::string name;
    const CString path = PathOf(kOwners[0], &name);
    const uint64_t limit = 4096;
    Entries added;
    {
        CLogEvents log(path, limit);
        for (int i = 1; i <= 24; ++i) {
            added.push_back("event " + std::to_string(i));
            log.AddEvent("Lock application", "Application locked", "Alice", added.back().c_str());
        }
        // The batch of an import goes the same way.
        log.BeginBatch();
        for (int i = 25; i <= 30; ++i) {
            added.push_back("event " + std::to_string(i));
            log.AddEvent("Lock application", "Application locked", "Alice", added.back().c_str());
        }
        log.EndBatch();
    }
    // The full files, in the order they were kept, then the file.
    std::vector<std::string> files;
    for (int n = 1; n < 100; ++n) {
        std::string kept = name + FullCopyStem().Std();
        if (n > 1) kept += "-" + std::to_string(n);
        if (!fs::exists(dir / kept)) break;
        files.push_back(kept);
    }
    ASSERT_GE(files.size(), 2u);
    EXPECT_EQ(told->Take().size(), files.size()) << "each file kept is told once";
    files.push_back(name);
    Entries read;
    for (const std::string& file : files) {
        SCOPED_TRACE(file);
        EXPECT_LE(fs::file_size(dir / file), limit);
        CLogEvents log(zvtest::WinPath(dir / file));
        log.Load();
        const Entries entries = LogEntries(log);
        EXPECT_FALSE(entries.empty());
        read.insert(read.end(), entries.begin(), entries.end());
    }
    EXPECT_EQ(read, added);
    EXPECT_TRUE(told->Take().empty());
}

}  // namespace
