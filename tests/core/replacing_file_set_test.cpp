// Files replaced together: every new version in place, or every target as it
// was and nothing of the set left behind.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>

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
    // The new versions of the disk's two files, one new file in a new
    // folder, and one the disk holds already.
    void StageAll(CReplacingFileSet& files)
    {
        ASSERT_EQ(files.MakeFolder(Str(Disk() / "Zorvikan" / "ann" / "Files")), 0);
        ASSERT_EQ(files.CopyIn(Str(m_dir / "source" / "program.exe"), Str(Disk() / "Zorvikan" / "program.exe")), 0);
        ASSERT_EQ(files.CopyIn(Str(m_dir / "source" / "library.dll"), Str(Disk() / "Zorvikan" / "library.dll")), 0);
        ASSERT_EQ(files.CopyIn(Str(m_dir / "source" / "same.txt"), Str(Disk() / "Zorvikan" / "same.txt")), 0);
        ASSERT_EQ(files.WriteIn(Str(Disk() / "Zorvikan" / "ann" / "Files" / "1.zfa"), "12345678"), 0);
    }
    fs::path Disk() const { return m_dir / "disk"; }

    zvtest::ScratchDir m_dir{"fileset"};
};

TEST_F(ReplacingFileSet, CommitPutsEveryNewVersionInPlaceAndLeavesNothingElse)
{
    CReplacingFileSet files;
    StageAll(files);
    // Nothing is in place before the commit.
    EXPECT_EQ(zvtest::ReadFileBytes(Disk() / "Zorvikan" / "program.exe"), "old program");
    EXPECT_FALSE(fs::exists(Disk() / "Zorvikan" / "library.dll"));
    // The same bytes need no new version.
    EXPECT_FALSE(fs::exists(Disk() / "Zorvikan" / ("same.txt" + std::string(kNewVersionSuffix))));

    CString failed;
    bool restored = false;
    ASSERT_EQ(files.Commit(failed, restored), 0);
    EXPECT_EQ(zvtest::FolderContents(Disk()), (zvtest::FolderFiles{{"Zorvikan/ann/Files/1.zfa", "12345678"},
                                                                   {"Zorvikan/library.dll", "new library"},
                                                                   {"Zorvikan/mine.txt", "the user's"},
                                                                   {"Zorvikan/program.exe", "new program"},
                                                                   {"Zorvikan/same.txt", "unchanged"}}));
}

// Nothing committed (a copy failed, the set went out of scope): the disk is
// as it was, the folders the set made gone.
TEST_F(ReplacingFileSet, ASetNotCommittedLeavesNothingItBegan)
{
    const zvtest::FolderFiles before = zvtest::FolderContents(Disk());
    {
        CReplacingFileSet files;
        StageAll(files);
        EXPECT_NE(files.CopyIn(Str(m_dir / "source" / "missing.dll"), Str(Disk() / "Zorvikan" / "missing.dll")), 0);
        m_dir.WriteFile("disk/Zorvikan/kept.bak", "kept for the set");
        files.Adopt(Str(Disk() / "Zorvikan" / "kept.bak"));
    }
    EXPECT_TRUE(zvtest::FilesChangedSince(before, Disk()).empty());
    EXPECT_FALSE(fs::exists(Disk() / "Zorvikan" / "ann"));
    EXPECT_TRUE(fs::is_directory(Disk() / "Zorvikan"));

    // A folder it made where something else was put meanwhile stays.
    CReplacingFileSet files;
    ASSERT_EQ(files.MakeFolder(Str(Disk() / "Zorvikan" / "ann")), 0);
    m_dir.WriteFile("disk/Zorvikan/ann/other.txt", "someone else's");
    files.Discard();
    EXPECT_EQ(zvtest::ReadFileBytes(Disk() / "Zorvikan" / "ann" / "other.txt"), "someone else's");
}

int g_replaces = 0;
int g_failAt = 0;
int FailTheNthReplace(const CString&, const CString&) { return ++g_replaces == g_failAt ? 112 : 0; }

// A replacement that fails at any step puts every file back as it was.
TEST_F(ReplacingFileSet, AReplacementThatFailsPutsEveryFileBack)
{
    zvtest::ScopedReplace hook(&SetBeforeReplaceHook, &FailTheNthReplace);
    const zvtest::FolderFiles before = zvtest::FolderContents(Disk());
    for (int step = 1; step <= 3; ++step) {
        SCOPED_TRACE(step);
        g_replaces = 0;
        g_failAt = step;
        CReplacingFileSet files;
        StageAll(files);
        CString failed;
        bool restored = false;
        EXPECT_EQ(files.Commit(failed, restored), 112);
        EXPECT_TRUE(restored);
        EXPECT_FALSE(failed.IsEmpty());
        EXPECT_TRUE(zvtest::FilesChangedSince(before, Disk()).empty());
        EXPECT_FALSE(fs::exists(Disk() / "Zorvikan" / "ann"));
    }
}

TEST_F(ReplacingFileSet, AFolderInATargetsPlaceIsRefused)
{
    fs::create_directories(Disk() / "Zorvikan" / "library.dll");
    CReplacingFileSet files;
    EXPECT_NE(files.CopyIn(Str(m_dir / "source" / "library.dll"), Str(Disk() / "Zorvikan" / "library.dll")), 0);
    CString staged;
    EXPECT_NE(files.Stage(Str(Disk() / "Zorvikan" / "library.dll"), staged), 0);
    EXPECT_TRUE(fs::is_directory(Disk() / "Zorvikan" / "library.dll"));
}

}  // namespace
