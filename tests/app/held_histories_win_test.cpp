// The event log, the smart lists and the search history while another
// program holds their file (no sharing), as the system's indexer or a backup
// program does for a moment: the file is read again before it is written,
// never written over while it cannot be read, and the user is told once.
// Windows build only.
#include <gtest/gtest.h>

#include <memory>

#include "tests/app/HistoryOwners.h"
#include "tests/support/HeldOpenFile.h"

namespace {

using namespace zvtest;

using HistoryFiles = HistoryFilesTest;

// Held when the owner opened it, free again when it writes: read again
// before the write, so the file keeps what it held and gains what the run
// added; nothing to tell.
TEST_F(HistoryFiles, AFileHeldAtTheStartIsReadAgainBeforeItIsWritten)
{
    for (size_t which = 0; which < 3; ++which) {
        const Owner& owner = kOwners[which];
        SCOPED_TRACE(owner.name);
        const CString path = FileWith(owner, {"1", "2"});
        auto held = std::make_unique<zvtest::HeldOpenFile>(path.GetString());
        ASSERT_TRUE(held->Ok());
        if (which == 0) {
            CLogEvents log(path);
            log.Load();
            EXPECT_EQ(LogEntries(log), Entries{});
            held.reset();
            log.AddEvent("Lock application", "Application locked", "Alice", "3");
            EXPECT_EQ(LogEntries(log), (Entries{"3", "1", "2"})) << "the file's events join the log";
        } else if (which == 1) {
            CSmartTypesSerializer file(path);
            file.AddId(kSmartMostViewed, 3);
            held.reset();
        } else {
            auto user = MakeTestUser("alice");
            CSearchHistoryMgr history(user.get(), [path](CUserItem*) { return path; });
            CStringArray texts;
            history.GetAll(texts);
            EXPECT_EQ(texts.GetSize(), 0);
            history.Add("3");
            held.reset();
        }
        EXPECT_EQ(owner.readThenAdd(path, "4"), (Entries{"1", "2", "3"}));
        EXPECT_TRUE(told->Take().empty());
    }
}

// Held at every write: the file is never written over, the user is told
// once, and the log keeps its events until the file is free, when all of
// them reach it.
TEST_F(HistoryFiles, AFileHeldAtEveryWriteIsToldOnceAndNeverWrittenOver)
{
    for (size_t which = 0; which < 3; ++which) {
        const Owner& owner = kOwners[which];
        SCOPED_TRACE(owner.name);
        const CString path = FileWith(owner, {"1"});
        const std::string before = zvtest::ReadFileBytes(path.GetString());
        auto held = std::make_unique<zvtest::HeldOpenFile>(path.GetString());
        ASSERT_TRUE(held->Ok());
        if (which == 0) {
            CLogEvents log(path);
            log.AddEvent("Lock application", "Application locked", "Alice", "2");
            log.AddEvent("Lock application", "Application locked", "Alice", "3");
            held.reset();
            EXPECT_EQ(zvtest::ReadFileBytes(path.GetString()), before);
            log.AddEvent("Lock application", "Application locked", "Alice", "4");
        } else {
            owner.readThenAdd(path, "2");
            owner.readThenAdd(path, "3");
            held.reset();
            EXPECT_EQ(zvtest::ReadFileBytes(path.GetString()), before);
        }
        const std::vector<CString> sentences = told->Take();
        ASSERT_EQ(sentences.size(), 1u) << "told once";
        EXPECT_NE(sentences[0].Find(path), -1);
        EXPECT_NE(sentences[0].Find("could not be read"), -1) << sentences[0].Std();
        if (which == 0)
            EXPECT_EQ(owner.readThenAdd(path, "5"), (Entries{"1", "2", "3", "4"}));
        else
            EXPECT_EQ(owner.readThenAdd(path, "5"), (Entries{"1"}));
    }
}
}  // namespace
