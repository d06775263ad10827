// Files replaced together: every new version in place, or every target as it
// was and nothing of the set left behind.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "core/os/ProcessSeams.h"
#include "core/store/ReplacingFileSet.h"
#include "tests/support/ScopedReplace.h"
#include "tests/support/ScratchDir.h"

namespace fs = std::filesystem;

namespace {

// The program's form of a path: backslashes (the host's file calls turn
// them back).
CString Str(const fs::path& p)
{
    std::string path = p.string();
    std::replace(path.begin(), path.end(), '/', '\\');
    return CString(path.c_str());
}

class ReplacingFileSet : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_dir.WriteFile("source/program.exe", "new program");
        m_dir.WriteFile("source/library.dll", "new library");
        m_dir.WriteFile("source/same.txt", "unchanged");
        m_dir.WriteFile("disk/Zorvikan/program.exe", "old program");
        m_dir.WriteFile("disk/Zorvikan/same.txt", "unchanged");
        m_dir.WriteFile("disk/Zorvikan/mine.txt", "the user's");
    }
    // The new versions of the disk's two files, one the disk holds already,
    // and a file in a folder that is not there yet.
    void StageAll(CReplacingFileSet& files)
    {
        ASSERT_EQ(files.CopyIn(Str(m_dir / "source" / "program.exe"), Str(Disk() / "Zorvikan" / "program.exe")), 0);
        ASSERT_EQ(files.CopyIn(Str(m_dir / "source" / "library.dll"), Str(Disk() / "Zorvikan" / "library.dll")), 0);
        ASSERT_EQ(files.CopyIn(Str(m_dir / "source" / "same.txt"), Str(Disk() / "Zorvikan" / "same.txt")), 0);
        ASSERT_EQ(files.MakeFolder(Str(Disk() / "Zorvikan" / "ann" / "Files")), 0);
        ASSERT_EQ(files.WriteIn(Str(Disk() / "Zorvikan" / "ann" / "Files" / "1.zfa"), "12345678"), 0);
    }
    fs::path Disk() const { return m_dir / "disk"; }
    // Every file and folder below the disk.
    std::vector<std::string> Entries() const
    {
        std::vector<std::string> entries;
        for (const auto& entry : fs::recursive_directory_iterator(Disk()))
            entries.push_back(fs::relative(entry.path(), Disk()).generic_string());
        std::sort(entries.begin(), entries.end());
        return entries;
    }

    zvtest::ScratchDir m_dir{"fileset"};
};

TEST_F(ReplacingFileSet, CommitPutsEveryNewVersionInPlaceAndLeavesNothingElse)
{
    CReplacingFileSet files;
    StageAll(files);
    // A folder whose parent is not there either.
    ASSERT_EQ(files.MakeFolder(Str(Disk() / "fresh" / "Zorvikan")), 0);
    ASSERT_EQ(files.WriteIn(Str(Disk() / "fresh" / "Zorvikan" / "a.txt"), "a"), 0);
    // Nothing is in place before the commit, and the same bytes need no new
    // version.
    EXPECT_EQ(zvtest::ReadFileBytes(Disk() / "Zorvikan" / "program.exe"), "old program");
    EXPECT_FALSE(fs::exists(Disk() / "Zorvikan" / "library.dll"));
    EXPECT_FALSE(fs::exists(Disk() / "Zorvikan" / "ann"));
    EXPECT_FALSE(fs::exists(Disk() / "fresh"));
    EXPECT_FALSE(fs::exists(Disk() / "Zorvikan" / ("same.txt" + std::string(kNewVersionSuffix))));

    CString failed;
    bool restored = false;
    ASSERT_EQ(files.Commit(failed, restored), 0);
    EXPECT_EQ(zvtest::FolderContents(Disk()), (zvtest::FolderFiles{{"Zorvikan/ann/Files/1.zfa", "12345678"},
                                                                   {"Zorvikan/library.dll", "new library"},
                                                                   {"Zorvikan/mine.txt", "the user's"},
                                                                   {"Zorvikan/program.exe", "new program"},
                                                                   {"Zorvikan/same.txt", "unchanged"},
                                                                   {"fresh/Zorvikan/a.txt", "a"}}));
    EXPECT_EQ(Entries().size(), 11u);  // and their five folders, no other name
}

// Nothing committed (a copy failed, the set went out of scope): the disk is
// as it was, without any folder or file of the set's.
TEST_F(ReplacingFileSet, ASetNotCommittedLeavesNothingItBegan)
{
    const std::vector<std::string> before = Entries();
    const zvtest::FolderFiles contents = zvtest::FolderContents(Disk());
    {
        CReplacingFileSet files;
        StageAll(files);
        EXPECT_NE(files.CopyIn(Str(m_dir / "source" / "missing.dll"), Str(Disk() / "Zorvikan" / "missing.dll")), 0);
        m_dir.WriteFile("disk/Zorvikan/kept.bak", "kept for the set");
        files.Adopt(Str(Disk() / "Zorvikan" / "kept.bak"));
    }
    EXPECT_TRUE(zvtest::FilesChangedSince(contents, Disk()).empty());
    EXPECT_EQ(Entries(), before);

    // What a copy that was stopped left under a new name is no one's: the
    // next one starts afresh.
    m_dir.WriteFile("disk/Zorvikan/ann" + std::string(kNewVersionSuffix) + "/Files/1.zfa", "a piece");
    CReplacingFileSet files;
    ASSERT_EQ(files.MakeFolder(Str(Disk() / "Zorvikan" / "ann")), 0);
    ASSERT_EQ(files.WriteIn(Str(Disk() / "Zorvikan" / "ann" / "ZorvikanDatabase.zdb"), "db"), 0);
    CString failed;
    bool restored = false;
    ASSERT_EQ(files.Commit(failed, restored), 0);
    EXPECT_EQ(zvtest::FolderContents(Disk() / "Zorvikan" / "ann"),
              (zvtest::FolderFiles{{"ZorvikanDatabase.zdb", "db"}}));
}

int g_replaces = 0;
int g_failAt = 0;
int FailTheNthReplace(const CString&, const CString&) { return ++g_replaces == g_failAt ? 112 : 0; }

// A commit that fails at any step puts everything back as it was: a file
// that cannot be replaced, or a new folder that someone else made meanwhile.
TEST_F(ReplacingFileSet, ACommitThatFailsPutsEverythingBack)
{
    zvtest::ScopedReplace hook(&SetBeforeReplaceHook, &FailTheNthReplace);
    const std::vector<std::string> before = Entries();
    const zvtest::FolderFiles contents = zvtest::FolderContents(Disk());
    for (int step = 1; step <= 2; ++step) {
        SCOPED_TRACE(step);
        g_replaces = 0;
        g_failAt = step;
        CReplacingFileSet files;
        StageAll(files);
        CString failed;
        bool restored = false;
        EXPECT_EQ(files.Commit(failed, restored), 112);
        EXPECT_TRUE(restored);
        EXPECT_EQ(failed, Str(Disk() / "Zorvikan" / (step == 1 ? "program.exe" : "library.dll")));
        EXPECT_TRUE(zvtest::FilesChangedSince(contents, Disk()).empty());
        EXPECT_EQ(Entries(), before);
    }
    g_failAt = 0;
    CReplacingFileSet files;
    StageAll(files);
    m_dir.WriteFile("disk/Zorvikan/ann/theirs.txt", "made meanwhile");
    CString failed;
    bool restored = false;
    EXPECT_NE(files.Commit(failed, restored), 0);
    EXPECT_TRUE(restored);
    EXPECT_EQ(failed, Str(Disk() / "Zorvikan" / "ann"));
    zvtest::FolderFiles theirs = contents;
    theirs["Zorvikan/ann/theirs.txt"] = "made meanwhile";
    EXPECT_EQ(zvtest::FolderContents(Disk()), theirs);
}

TEST_F(ReplacingFileSet, AFolderInATargetsPlaceIsRefused)
{
    fs::create_directories(Disk() / "Zorvikan" / "library.dll");
    m_dir.WriteFile("disk/Zorvikan/ann", "a file in a folder's place");
    CReplacingFileSet files;
    EXPECT_NE(files.CopyIn(Str(m_dir / "source" / "library.dll"), Str(Disk() / "Zorvikan" / "library.dll")), 0);
    CString staged;
    EXPECT_NE(files.Stage(Str(Disk() / "Zorvikan" / "library.dll"), staged), 0);
    EXPECT_NE(files.WriteIn(Str(Disk() / "Zorvikan" / "library.dll"), "x"), 0);
    EXPECT_NE(files.MakeFolder(Str(Disk() / "Zorvikan" / "ann")), 0);
    EXPECT_TRUE(fs::is_directory(Disk() / "Zorvikan" / "library.dll"));
    EXPECT_EQ(zvtest::ReadFileBytes(Disk() / "Zorvikan" / "ann"), "a file in a folder's place");
}

}  // namespace
