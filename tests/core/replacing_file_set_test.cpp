// Files replaced together: every new version in place, or every target as it
// was and nothing of the set left behind.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "core/os/ProcessSeams.h"
#include "core/store/ReplacingFileSet.h"
#include "tests/support/FolderLink.h"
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

// The disk as it stood at one step of a commit: copied aside there, as a
// kill at that moment would have left it.
fs::path g_frozenDisk;
fs::path g_frozenCopy;
int g_freezeAt = 0;
int g_stepsSeen = 0;
void FreezeAtStep(int step)
{
    g_stepsSeen = step;
    if (step != g_freezeAt) return;
    fs::remove_all(g_frozenCopy);
    fs::copy(g_frozenDisk, g_frozenCopy, fs::copy_options::recursive);
}

// Names the set gives what it has not finished.
bool IsHalfMade(const std::string& path)
{
    for (const char* name : {kNewVersionSuffix, kOldVersionSuffix, ".journal"})
        if (path.find(name) != std::string::npos) return true;
    return false;
}

zvtest::FolderFiles Whole(const zvtest::FolderFiles& files)
{
    zvtest::FolderFiles whole;
    for (const auto& [path, bytes] : files)
        if (!IsHalfMade(path)) whole[path] = bytes;
    return whole;
}

// A commit with a journal stopped at any step is finished from the journal:
// every target holds its new version, nothing half-made is left; stopped
// before the journal was whole, every target holds its old one.
TEST_F(ReplacingFileSet, ACommitStoppedAtAnyStepIsSettledWholeFromItsJournal)
{
    zvtest::ScopedReplace hook(&SetReplacingSetStepHook, &FreezeAtStep);
    const zvtest::FolderFiles before = zvtest::FolderContents(Disk());
    zvtest::FolderFiles after;
    {
        CReplacingFileSet files;
        StageAll(files);
        files.SetJournal(Str(Disk() / "Zorvikan" / "set.journal"));
        CString failed;
        bool restored = false;
        ASSERT_EQ(files.Commit(failed, restored), 0);
        after = zvtest::FolderContents(Disk());
    }
    // The journal, a folder, two files replaced and one made, an old
    // version removed, the journal removed.
    const int steps = g_stepsSeen;
    EXPECT_EQ(steps, 7);
    g_frozenCopy = m_dir / "frozen";
    for (int step = 1; step <= steps; ++step) {
        SCOPED_TRACE(step);
        fs::remove_all(Disk());
        m_dir.WriteFile("disk/Zorvikan/program.exe", "old program");
        m_dir.WriteFile("disk/Zorvikan/same.txt", "unchanged");
        m_dir.WriteFile("disk/Zorvikan/mine.txt", "the user's");
        g_frozenDisk = Disk();
        g_freezeAt = step;
        {
            CReplacingFileSet files;
            StageAll(files);
            files.SetJournal(Str(Disk() / "Zorvikan" / "set.journal"));
            CString failed;
            bool restored = false;
            ASSERT_EQ(files.Commit(failed, restored), 0);
        }
        EXPECT_EQ(zvtest::FolderContents(Disk()), after);
        g_freezeAt = 0;
        // The disk, as the kill left it, somewhere else: the journal's names
        // are its folder's own.
        const int settled = CReplacingFileSet::SettleUnfinished(Str(g_frozenCopy / "Zorvikan" / "set.journal"));
        if (step == 1) {
            EXPECT_EQ(settled, 0);
            EXPECT_EQ(Whole(zvtest::FolderContents(g_frozenCopy)), before);
        } else {
            EXPECT_EQ(settled, 1);
            EXPECT_EQ(zvtest::FolderContents(g_frozenCopy), after);
        }
    }
}

// A journal is no list of files to move anywhere: a name above its folder
// (by either separator), on a drive, or with nothing after its folder moves
// nothing, and the journal stays to be looked at.
TEST_F(ReplacingFileSet, AJournalMovesNothingOutsideItsFolder)
{
    m_dir.WriteFile("outside.txt", "the user's");
    m_dir.WriteFile(std::string("outside.txt") + kNewVersionSuffix, "not the set's");
    const std::string absolute = Str(m_dir / "outside.txt").GetString();
    m_dir.WriteFile("disk/Zorvikan/set.journal",
                    "zorvikan replacing set 1\r\nF 1 ..\\outside.txt\r\nF 1 Files/../../outside.txt\r\nF 1 " +
                        absolute + "\r\nD \r\n");
    EXPECT_EQ(CReplacingFileSet::SettleUnfinished(Str(Disk() / "Zorvikan" / "set.journal")), -1);
    EXPECT_EQ(zvtest::ReadFileBytes(m_dir / "outside.txt"), "the user's");
    EXPECT_EQ(zvtest::ReadFileBytes(m_dir / (std::string("outside.txt") + kNewVersionSuffix)), "not the set's");
    EXPECT_TRUE(fs::exists(Disk() / "Zorvikan" / "set.journal"));
    // Not a journal at all: nothing.
    m_dir.WriteFile("disk/Zorvikan/other.journal", "F 1 program.exe\r\n");
    EXPECT_EQ(CReplacingFileSet::SettleUnfinished(Str(Disk() / "Zorvikan" / "other.journal")), -1);
    EXPECT_EQ(zvtest::ReadFileBytes(Disk() / "Zorvikan" / "program.exe"), "old program");
}

// A read-only file is not replaced, as the system would not write over it;
// one that holds the bytes already needs nothing.
TEST_F(ReplacingFileSet, AReadOnlyTargetIsNotReplaced)
{
    const fs::path target = Disk() / "Zorvikan" / "program.exe";
    fs::permissions(target, fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                    fs::perm_options::remove);
    CReplacingFileSet files;
    EXPECT_NE(files.CopyIn(Str(m_dir / "source" / "program.exe"), Str(target)), 0);
    EXPECT_NE(files.WriteIn(Str(target), "new program"), 0);
    CString staged;
    EXPECT_NE(files.Stage(Str(target), staged), 0);
    EXPECT_EQ(files.WriteIn(Str(target), "old program"), 0);
    CString failed;
    bool restored = false;
    EXPECT_EQ(files.Commit(failed, restored), 0);
    EXPECT_EQ(zvtest::ReadFileBytes(target), "old program");
    EXPECT_EQ(Entries(),
              (std::vector<std::string>{"Zorvikan", "Zorvikan/mine.txt", "Zorvikan/program.exe", "Zorvikan/same.txt"}));
    fs::permissions(target, fs::perms::owner_write, fs::perm_options::add);
}

// A disk another machine prepared: the names of a journal's targets, their
// new and old versions, the journal's own new version and the folders on the
// way are links to the computer's files. The settling moves and deletes none
// of them, and neither does a set staged over them; the computer's files
// stay as they were, byte for byte.
class ReplacingFileSetLinks : public ReplacingFileSet {
protected:
    void SetUp() override
    {
        ReplacingFileSet::SetUp();
        m_dir.WriteFile("pc/ZorvikanDatabase.zdb", "the owner's database");
        m_dir.WriteFile("pc/taxes-2025.pdf", "the owner's taxes");
        m_dir.WriteFile("pc/letter.doc", "the owner's letter");
        m_dir.WriteFile("pc/folder/inside.txt", "the owner's folder");
        m_pc = zvtest::FolderContents(m_dir / "pc");
    }
    void TearDown() override
    {
        for (auto it = m_links.rbegin(); it != m_links.rend(); ++it) zvtest::RemoveLink(*it);
    }
    void Link(const std::string& onDisk, const std::string& onPc)
    {
        ASSERT_TRUE(zvtest::MakeLink(Disk() / "Zorvikan" / onDisk, m_dir / "pc" / onPc)) << onDisk;
        m_links.push_back(Disk() / "Zorvikan" / onDisk);
    }
    void ExpectPcUnchanged() { EXPECT_TRUE(zvtest::FilesChangedSince(m_pc, m_dir / "pc").empty()); }

    zvtest::FolderFiles m_pc;
    std::vector<fs::path> m_links;
};

TEST_F(ReplacingFileSetLinks, ASettlingFollowsNoNameOfItsTargets)
{
    Link(std::string("program.exe") + kOldVersionSuffix, "ZorvikanDatabase.zdb");
    Link(std::string("program.exe") + kNewVersionSuffix, "taxes-2025.pdf");
    Link(std::string("lone.txt") + kNewVersionSuffix, "letter.doc");
    Link(std::string("set.journal") + kNewVersionSuffix, "letter.doc");
    Link("folder", "folder");
    m_dir.WriteFile("disk/Zorvikan/set.journal", "zorvikan replacing set 1\r\nF 1 program.exe\r\nF 0 lone.txt\r\n"
                                                 "F 1 folder\\inside.txt\r\nD folder\\sub\r\n");
    EXPECT_EQ(CReplacingFileSet::SettleUnfinished(Str(Disk() / "Zorvikan" / "set.journal")), -1);
    ExpectPcUnchanged();
    EXPECT_EQ(zvtest::ReadFileBytes(Disk() / "Zorvikan" / "program.exe"), "old program");
    // The journal stays, to be told of; the next start does no more.
    EXPECT_TRUE(fs::exists(Disk() / "Zorvikan" / "set.journal"));
    EXPECT_EQ(CReplacingFileSet::SettleUnfinished(Str(Disk() / "Zorvikan" / "set.journal")), -1);
    ExpectPcUnchanged();
    // A lone link in the journal's place is no journal, and goes nowhere.
    fs::remove(Disk() / "Zorvikan" / "set.journal");
    EXPECT_EQ(CReplacingFileSet::SettleUnfinished(Str(Disk() / "Zorvikan" / "set.journal")), 0);
    ExpectPcUnchanged();
}

TEST_F(ReplacingFileSetLinks, ASetStagesNothingOverALinkAndPutsNothingThroughOne)
{
    Link("linked.txt", "taxes-2025.pdf");
    Link(std::string("mine.txt") + kNewVersionSuffix, "letter.doc");
    Link("ann", "folder");
    CReplacingFileSet files;
    files.SetRoot(Str(Disk()));
    EXPECT_NE(files.CopyIn(Str(m_dir / "source" / "program.exe"), Str(Disk() / "Zorvikan" / "linked.txt")), 0);
    EXPECT_NE(files.WriteIn(Str(Disk() / "Zorvikan" / "linked.txt"), "written over"), 0);
    EXPECT_NE(files.WriteIn(Str(Disk() / "Zorvikan" / "mine.txt"), "written over"), 0);
    CString staged;
    EXPECT_NE(files.Stage(Str(Disk() / "Zorvikan" / "linked.txt"), staged), 0);
    EXPECT_NE(files.MakeFolder(Str(Disk() / "Zorvikan" / "ann" / "Files")), 0);
    EXPECT_NE(files.WriteIn(Str(Disk() / "Zorvikan" / "ann" / "inside.txt"), "written over"), 0);
    // Nor is a link read as the source of a copy.
    EXPECT_NE(files.CopyIn(Str(Disk() / "Zorvikan" / "linked.txt"), Str(Disk() / "Zorvikan" / "copy.txt")), 0);
    // Outside the root nothing is staged.
    EXPECT_NE(files.WriteIn(Str(m_dir / "elsewhere.txt"), "outside"), 0);
    ASSERT_EQ(files.WriteIn(Str(Disk() / "Zorvikan" / "program.exe"), "new program"), 0);
    CString failed;
    bool restored = false;
    EXPECT_EQ(files.Commit(failed, restored), 0);
    EXPECT_EQ(zvtest::ReadFileBytes(Disk() / "Zorvikan" / "program.exe"), "new program");
    EXPECT_FALSE(fs::exists(m_dir / "elsewhere.txt"));
    ExpectPcUnchanged();
}

}  // namespace
