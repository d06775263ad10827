// The one way files are acted on: an entry of a held folder is read,
// copied, moved or deleted only when it is that folder's own under its own
// name, never through a link (Wine marks no link to a file, and acts on what
// it leads to), and the act goes through the handle that was looked at.
#include "core/os/HeldFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#ifdef _WIN32
#include <windows.h>
#endif

#include "core/os/FileSystemOs.h"
#include "tests/support/FolderLink.h"
#include "tests/support/ScratchDir.h"

namespace fs = std::filesystem;

namespace {

std::string Win(const fs::path& path) { return path.string(); }

void Write(const fs::path& path, const std::string& bytes)
{
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

bool HardLink(const fs::path& link, const fs::path& target)
{
#ifdef _WIN32
    return ::CreateHardLinkW(link.wstring().c_str(), target.wstring().c_str(), nullptr) != FALSE;
#else
    std::error_code error;
    fs::create_hard_link(target, link, error);
    return !error;
#endif
}

class HeldFolderTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        Write(m_dir / "outside" / "taxes-2025.pdf", "the user's taxes");
        Write(m_dir / "outside" / "inner" / "letter.doc", "the user's letter");
        Write(m_dir / "folder" / "own.zfa", "the program's own");
        Write(m_dir / "folder" / "sub" / "deeper.zfa", "deeper");
        Link(m_dir / "folder" / "to-file.zfa", m_dir / "outside" / "taxes-2025.pdf");
        Link(m_dir / "folder" / "to-folder", m_dir / "outside" / "inner");
        ASSERT_TRUE(HardLink(m_dir / "folder" / "hard.zfa", m_dir / "outside" / "taxes-2025.pdf"));
        m_outside = zvtest::FolderContents(m_dir / "outside");
    }
    void TearDown() override
    {
        for (auto it = m_links.rbegin(); it != m_links.rend(); ++it) zvtest::RemoveLink(*it);
    }
    void Link(const fs::path& link, const fs::path& target)
    {
        ASSERT_TRUE(zvtest::MakeLink(link, target)) << link;
        m_links.push_back(link);
    }
    void ExpectOutsideUnchanged() const
    {
        EXPECT_TRUE(zvtest::FilesChangedSince(m_outside, m_dir / "outside").empty());
    }

    zvtest::ScratchDir m_dir{"zvheld"};
    std::vector<fs::path> m_links;
    zvtest::FolderFiles m_outside;
};

// Every way in: only the folder's own entries open, for every use.
// The levels of a path below a folder, as the undo of an archive and the
// check of a folder on a removable disk read them: by the text alone, every
// level one level, nothing above or beside the folder.
TEST(FolderLevels, AreReadFromThePathsTextAndNeverGoAboveTheFolder)
{
    struct Case {
        const char* root;
        const char* path;
        bool below;
        std::vector<std::string> levels;
    };
    const Case cases[] = {
        {"C:\\Data", "C:\\Data", true, {}},
        {"C:\\Data\\", "c:/data/", true, {}},
        {"C:\\Data", "C:\\DATA\\a\\b", true, {"a", "b"}},
        {"C:\\Data", "C:\\Data\\a\\", true, {"a"}},
        {"C:\\Data", "C:/Data/a/b.txt", true, {"a", "b.txt"}},
        {"C:\\", "C:\\a", true, {"a"}},
        {"C:\\Data", "C:\\Database", false, {}},
        {"C:\\Data", "C:\\Dat", false, {}},
        {"C:\\Data", "D:\\Data\\a", false, {}},
        {"C:\\Data", "C:\\Data\\\\a", false, {}},
        {"C:\\Data", "C:\\Data\\..\\a", false, {}},
        {"C:\\Data", "C:\\Data\\.\\a", false, {}},
        {"C:\\Data", "C:\\Data\\a:stream", false, {}},
        {"C:\\Data", "C:\\Data\\a*", false, {}},
        {"", "C:\\Data", false, {}},
        {"\\", "\\a", false, {}},
    };
    for (const Case& c : cases) {
        std::vector<std::string> levels{"left"};
        EXPECT_EQ(zvos::LevelsBelow(c.root, c.path, levels), c.below) << c.root << " | " << c.path;
        if (c.below) EXPECT_EQ(levels, c.levels) << c.root << " | " << c.path;
    }
}

TEST_F(HeldFolderTest, OnlyTheFoldersOwnEntriesOpen)
{
    const zvos::HeldFolder folder(Win(m_dir / "folder"));
    ASSERT_TRUE(folder.IsOpen());
    const struct {
        const char* name;
        bool open;
        bool isFolder;
    } cases[] = {
        {"own.zfa", true, false},          {"sub", true, true},
#ifdef _WIN32
        {"OWN.ZFA", true, false},
#endif
        {"to-file.zfa", false, false},     {"to-folder", false, false},
        {"hard.zfa", false, false},        {"..", false, false},
        {"sub\\deeper.zfa", false, false}, {"sub/deeper.zfa", false, false},
        {"own.zfa:stream", false, false},  {"", false, false},
    };
    for (const auto& c : cases) {
        for (const zvos::EntryUse use : {zvos::EntryUse::kLook, zvos::EntryUse::kRead, zvos::EntryUse::kChange}) {
            const zvos::HeldEntry entry = folder.Open(c.name, use);
            EXPECT_EQ(entry.IsOpen(), c.open) << c.name;
            if (c.open) {
                EXPECT_EQ(entry.IsFolder(), c.isFolder) << c.name;
            } else {
                EXPECT_EQ(entry.Error(), zvos::kErrorNotReachedDirectly) << c.name;
            }
        }
    }
    const zvos::HeldEntry missing = folder.Open("missing.zfa", zvos::EntryUse::kLook);
    EXPECT_FALSE(missing.IsOpen());
    EXPECT_TRUE(zvos::IsNotThereError(missing.Error())) << missing.Error();
    EXPECT_TRUE(folder.HoldsFile("own.zfa"));
    EXPECT_FALSE(folder.HoldsFile("to-file.zfa"));
    EXPECT_FALSE(folder.HoldsFile("sub"));
    // A folder below is held only when it is the folder's own.
    EXPECT_TRUE(zvos::HeldFolder(folder, "sub").IsOpen());
    EXPECT_TRUE(zvos::HeldFolder(folder, "sub").HoldsFile("deeper.zfa"));
    EXPECT_FALSE(zvos::HeldFolder(folder, "to-folder").IsOpen());
    EXPECT_EQ(zvos::HeldFolder(folder, "to-folder").Error(), zvos::kErrorNotReachedDirectly);
}

// The folder itself may lie anywhere: a path through a link reaches it.
TEST_F(HeldFolderTest, TheFolderItselfMayBeReachedThroughALink)
{
    Link(m_dir / "way-in", m_dir / "folder");
    const zvos::HeldFolder folder(Win(m_dir / "way-in"));
    ASSERT_TRUE(folder.IsOpen());
    EXPECT_TRUE(folder.HoldsFile("own.zfa"));
    EXPECT_FALSE(folder.HoldsFile("to-file.zfa"));
    std::string bytes;
    EXPECT_EQ(zvos::ReadDirect(Win(m_dir / "way-in" / "own.zfa"), bytes), 0);
    EXPECT_EQ(bytes, "the program's own");
}

TEST_F(HeldFolderTest, TheListingNamesEveryEntryAndMarksWhatTheSystemMarks)
{
    const zvos::HeldFolder folder(Win(m_dir / "folder"));
    std::vector<zvos::ListedEntry> entries;
    ASSERT_EQ(folder.List(entries), 0);
    std::map<std::string, zvos::ListedEntry> byName;
    for (const zvos::ListedEntry& entry : entries) byName[entry.name] = entry;
    ASSERT_EQ(byName.size(), 5u);
    EXPECT_FALSE(byName["own.zfa"].folder);
    EXPECT_EQ(byName["own.zfa"].size, 17u);
    EXPECT_TRUE(byName["sub"].folder);
    EXPECT_FALSE(byName["sub"].markedLink);
    // A link to a folder is marked by both systems.
    EXPECT_TRUE(byName["to-folder"].markedLink);
    EXPECT_TRUE(byName.count("to-file.zfa"));
}

// Reads, copies, moves and deletes through a link do nothing; of the
// folder's own they do their work.
TEST_F(HeldFolderTest, NothingIsReadCopiedMovedOrDeletedThroughALink)
{
    const zvos::HeldFolder folder(Win(m_dir / "folder"));
    fs::create_directories(m_dir / "elsewhere");
    const zvos::HeldFolder elsewhere(Win(m_dir / "elsewhere"));
    for (const char* name : {"to-file.zfa", "hard.zfa", "to-folder"}) {
        std::string bytes;
        EXPECT_EQ(folder.Open(name, zvos::EntryUse::kRead).Read(bytes), zvos::kErrorNotReachedDirectly) << name;
        EXPECT_TRUE(bytes.empty());
        EXPECT_NE(folder.Open(name, zvos::EntryUse::kRead).CopyTo(elsewhere, "copy"), 0) << name;
        EXPECT_NE(folder.Open(name, zvos::EntryUse::kChange).MoveTo(elsewhere, name), 0) << name;
        EXPECT_NE(folder.Open(name, zvos::EntryUse::kChange).Delete(), 0) << name;
        const std::string path = Win(m_dir / "folder" / name);
        EXPECT_NE(zvos::ReadDirect(path, bytes), 0) << name;
        EXPECT_NE(zvos::DeleteDirect(path), 0) << name;
        EXPECT_NE(zvos::MoveDirect(path, Win(m_dir / "elsewhere" / name)), 0) << name;
        EXPECT_FALSE(zvos::IsReachedDirectly(path)) << name;
    }
    EXPECT_TRUE(fs::is_empty(m_dir / "elsewhere"));
    ExpectOutsideUnchanged();

    std::string bytes;
    EXPECT_EQ(folder.Open("own.zfa", zvos::EntryUse::kRead).Read(bytes), 0);
    EXPECT_EQ(bytes, "the program's own");
    EXPECT_EQ(folder.Open("own.zfa", zvos::EntryUse::kRead).ReadHead(3, bytes), 0);
    EXPECT_EQ(bytes, "the");
    EXPECT_EQ(folder.Open("own.zfa", zvos::EntryUse::kRead).CopyTo(elsewhere, "copy.zfa"), 0);
    EXPECT_EQ(zvtest::ReadFileBytes(m_dir / "elsewhere" / "copy.zfa"), "the program's own");
    // Nothing that is there is written over, a link neither.
    EXPECT_NE(folder.Open("own.zfa", zvos::EntryUse::kRead).CopyTo(elsewhere, "copy.zfa"), 0);
    Link(m_dir / "elsewhere" / "link.zfa", m_dir / "outside" / "taxes-2025.pdf");
    EXPECT_NE(folder.Open("own.zfa", zvos::EntryUse::kRead).CopyTo(elsewhere, "link.zfa"), 0);
    EXPECT_NE(folder.Open("own.zfa", zvos::EntryUse::kChange).MoveTo(elsewhere, "link.zfa"), 0);
    EXPECT_NE(elsewhere.WriteNew("link.zfa", "written over"), 0);
    ExpectOutsideUnchanged();
    EXPECT_TRUE(fs::exists(m_dir / "folder" / "own.zfa"));

    EXPECT_EQ(folder.Open("own.zfa", zvos::EntryUse::kChange).MoveTo(elsewhere, "moved.zfa"), 0);
    EXPECT_FALSE(fs::exists(m_dir / "folder" / "own.zfa"));
    EXPECT_EQ(zvtest::ReadFileBytes(m_dir / "elsewhere" / "moved.zfa"), "the program's own");
    EXPECT_EQ(zvos::MoveDirect(Win(m_dir / "elsewhere" / "moved.zfa"), Win(m_dir / "folder" / "back.zfa")), 0);
    EXPECT_EQ(zvos::DeleteDirect(Win(m_dir / "folder" / "back.zfa")), 0);
    EXPECT_FALSE(fs::exists(m_dir / "folder" / "back.zfa"));
    // A folder goes once it is empty.
    EXPECT_NE(folder.Open("sub", zvos::EntryUse::kChange).Delete(), 0);
    EXPECT_EQ(zvos::HeldFolder(folder, "sub").Open("deeper.zfa", zvos::EntryUse::kChange).Delete(), 0);
    EXPECT_EQ(folder.Open("sub", zvos::EntryUse::kChange).Delete(), 0);
    EXPECT_FALSE(fs::exists(m_dir / "folder" / "sub"));
    EXPECT_EQ(folder.MakeFolder("made"), 0);
    EXPECT_EQ(zvos::HeldFolder(folder, "made").WriteNew("new.txt", "new"), 0);
    EXPECT_EQ(zvtest::ReadFileBytes(m_dir / "folder" / "made" / "new.txt"), "new");
    ExpectOutsideUnchanged();
}

// A link put in the place of an entry after it was looked at is not what
// the act reaches: the act goes through the handle looked at.
TEST_F(HeldFolderTest, ALinkSwappedInAfterTheLookIsNotActedOn)
{
    const zvos::HeldFolder folder(Win(m_dir / "folder"));
    zvos::HeldEntry entry = folder.Open("own.zfa", zvos::EntryUse::kChange);
    ASSERT_TRUE(entry.IsOpen());
    fs::rename(m_dir / "folder" / "own.zfa", m_dir / "folder" / "own-away.zfa");
    Link(m_dir / "folder" / "own.zfa", m_dir / "outside" / "taxes-2025.pdf");
    entry.Delete();
    ExpectOutsideUnchanged();
    EXPECT_TRUE(fs::exists(fs::symlink_status(m_dir / "folder" / "own.zfa")));
}

// A new file is made in the folder held or nowhere: a link under its name
// is never written through, and a link put in the folder's own place after
// it was held does not take the file where it leads.
TEST_F(HeldFolderTest, ANewFileIsMadeInTheHeldFolderOrNowhere)
{
    const zvos::HeldFolder folder(Win(m_dir / "folder"));
    ASSERT_TRUE(folder.IsOpen());
    EXPECT_FALSE(folder.CreateNew("to-file.zfa").IsOpen());
    EXPECT_NE(folder.WriteNew("to-file.zfa", "over it"), 0);
    zvos::HeldEntry made = folder.CreateNew("copy.pdf");
    ASSERT_TRUE(made.IsOpen());
    EXPECT_EQ(made.Write("plain", 5), 0);
    made.Close();
    EXPECT_EQ(zvtest::ReadFileBytes(m_dir / "folder" / "copy.pdf"), "plain");
    ExpectOutsideUnchanged();

    fs::rename(m_dir / "folder", m_dir / "folder-away");
    ASSERT_TRUE(zvtest::MakeLink(m_dir / "folder", m_dir / "outside"));
    zvos::HeldEntry swapped = folder.CreateNew("copy-2.pdf");
    const int written = folder.WriteNew("copy-3.pdf", "plain");
#ifdef _WIN32
    // What the folder resolved to is asked of the file made: elsewhere, it
    // is gone again.
    EXPECT_FALSE(swapped.IsOpen());
    EXPECT_EQ(swapped.Error(), zvos::kErrorNotReachedDirectly);
    EXPECT_EQ(written, zvos::kErrorNotReachedDirectly);
#else
    // The folder itself is held: the file is made in it, wherever it went.
    EXPECT_TRUE(swapped.IsOpen());
    EXPECT_EQ(written, 0);
    EXPECT_TRUE(fs::exists(m_dir / "folder-away" / "copy-3.pdf"));
#endif
    swapped.Close();
    EXPECT_FALSE(fs::exists(m_dir / "outside" / "copy-2.pdf"));
    EXPECT_FALSE(fs::exists(m_dir / "outside" / "copy-3.pdf"));
    ExpectOutsideUnchanged();
    ASSERT_TRUE(zvtest::RemoveLink(m_dir / "folder"));
    fs::rename(m_dir / "folder-away", m_dir / "folder");
}

// Many entries at once: each name is handed once, with its index, and the
// links among them are refused as one at a time.
TEST_F(HeldFolderTest, ManyEntriesOpenedTogetherAreEachCheckedAndHandedOnce)
{
    std::vector<std::string> names;
    for (int i = 0; i < 300; ++i) {
        names.push_back(std::to_string(i) + ".zfa");
        Write(m_dir / "folder" / names.back(), "file " + std::to_string(i));
    }
    for (const char* name : {"to-file.zfa", "hard.zfa", "to-folder", "missing.zfa", "sub"}) names.push_back(name);
    const zvos::HeldFolder folder(Win(m_dir / "folder"));
    std::vector<int> handed(names.size(), 0);
    std::vector<int> results(names.size(), 0);
    folder.OpenEach(names, zvos::EntryUse::kChange, [&](size_t i, zvos::HeldEntry& entry) {
        ++handed[i];
        results[i] = entry.IsOpen() ? (entry.IsFolder() ? 1 : entry.Delete()) : entry.Error();
    });
    for (size_t i = 0; i < names.size(); ++i) {
        EXPECT_EQ(handed[i], 1) << names[i];
        if (i < 300) {
            EXPECT_EQ(results[i], 0) << names[i];
            EXPECT_FALSE(fs::exists(m_dir / "folder" / names[i])) << names[i];
        }
    }
    EXPECT_EQ(results[300], zvos::kErrorNotReachedDirectly);
    EXPECT_EQ(results[301], zvos::kErrorNotReachedDirectly);
    EXPECT_EQ(results[302], zvos::kErrorNotReachedDirectly);
    EXPECT_TRUE(zvos::IsNotThereError(results[303])) << results[303];
    EXPECT_EQ(results[304], 1);
    ExpectOutsideUnchanged();
    EXPECT_TRUE(fs::exists(fs::symlink_status(m_dir / "folder" / "to-file.zfa")));
    EXPECT_TRUE(fs::exists(m_dir / "folder" / "own.zfa"));
    // Nothing to hand: nothing is.
    folder.OpenEach({}, zvos::EntryUse::kLook, [&](size_t, zvos::HeldEntry&) { ADD_FAILURE(); });
}

// Two files are the same only byte for byte, to the last of many pieces; a
// copy goes over nothing; a move over a file replaces that file (a link there
// too, never what it leads to), never a folder.
TEST_F(HeldFolderTest, BytesAreComparedWholeAndAMoveOverReplacesOnlyTheName)
{
    const std::string big(300 * 1024 + 7, 'b');
    std::string lastDiffers = big;
    lastDiffers.back() = 'c';
    Write(m_dir / "folder" / "big.zkv", big);
    Write(m_dir / "folder" / "same.zkv", big);
    Write(m_dir / "folder" / "last.zkv", lastDiffers);
    Write(m_dir / "folder" / "short.zkv", big.substr(1));
    Write(m_dir / "folder" / "empty1.zkv", "");
    Write(m_dir / "folder" / "empty2.zkv", "");
    const zvos::HeldFolder folder(Win(m_dir / "folder"));
    const auto same = [&folder](const char* a, const char* b) {
        return zvos::SameBytes(folder.Open(a, zvos::EntryUse::kRead), folder.Open(b, zvos::EntryUse::kRead));
    };
    EXPECT_TRUE(same("big.zkv", "same.zkv"));
    EXPECT_FALSE(same("big.zkv", "last.zkv"));
    EXPECT_FALSE(same("big.zkv", "short.zkv"));
    EXPECT_TRUE(same("empty1.zkv", "empty2.zkv"));
    EXPECT_FALSE(same("big.zkv", "missing.zkv"));
    EXPECT_FALSE(same("big.zkv", "sub"));
    EXPECT_FALSE(same("taxes-2025.pdf", "to-file.zfa"));

    EXPECT_EQ(0, folder.Open("same.zkv", zvos::EntryUse::kRead).CopyTo(folder, "copy.zkv"));
    EXPECT_TRUE(same("big.zkv", "copy.zkv"));
    EXPECT_NE(0, folder.Open("last.zkv", zvos::EntryUse::kRead).CopyTo(folder, "copy.zkv"));
    EXPECT_TRUE(same("big.zkv", "copy.zkv"));

    EXPECT_EQ(0, folder.Open("last.zkv", zvos::EntryUse::kChange).MoveOver(folder, "big.zkv"));
    EXPECT_EQ(zvtest::ReadFileBytes(m_dir / "folder" / "big.zkv"), lastDiffers);
    EXPECT_FALSE(fs::exists(m_dir / "folder" / "last.zkv"));
    EXPECT_EQ(0, folder.Open("short.zkv", zvos::EntryUse::kChange).MoveOver(folder, "to-file.zfa"));
    EXPECT_EQ(zvtest::ReadFileBytes(m_dir / "folder" / "to-file.zfa"), big.substr(1));
    m_links.erase(std::remove(m_links.begin(), m_links.end(), m_dir / "folder" / "to-file.zfa"), m_links.end());
    EXPECT_NE(0, folder.Open("copy.zkv", zvos::EntryUse::kChange).MoveOver(folder, "sub"));
    EXPECT_TRUE(fs::exists(m_dir / "folder" / "copy.zkv"));
    EXPECT_TRUE(fs::exists(m_dir / "folder" / "sub" / "deeper.zfa"));
    ExpectOutsideUnchanged();
}

// A copy goes through a buffer a piece at a time: every size around a
// piece's edges, and files of many pieces, come out byte for byte, each
// piece in its place.
TEST_F(HeldFolderTest, ACopyHoldsEveryByteInItsPlace)
{
    const zvos::HeldFolder folder(Win(m_dir / "folder"));
    fs::create_directories(m_dir / "copies");
    const zvos::HeldFolder copies(Win(m_dir / "copies"));
    for (size_t size : {size_t(0), size_t(1), size_t(65535), size_t(65536), size_t(65537), size_t(300 * 1024 + 7),
                        size_t((1 << 20) + 3)}) {
        std::string bytes(size, '\0');
        for (size_t i = 0; i < size; ++i) bytes[i] = static_cast<char>((i * 7 + i / 65536) % 251);
        const std::string name = "sized-" + std::to_string(size) + ".zfa";
        Write(m_dir / "folder" / name, bytes);
        EXPECT_EQ(0, folder.Open(name, zvos::EntryUse::kRead).CopyTo(copies, name)) << size;
        EXPECT_TRUE(zvtest::ReadFileBytes(m_dir / "copies" / name) == bytes) << size;
    }
    ExpectOutsideUnchanged();
}

}  // namespace

// A reparse point is a link when its tag stands for another name, or when
// its tag is not known; a cloud or deduplicated file is the folder's own.
TEST(HeldFolderTags, OnlyTagsThatStandForAnotherNameAreLinks)
{
    const struct {
        uint32_t tag;
        bool link;
        const char* what;
    } cases[] = {
        {0xA000000Cu, true, "symbolic link"},
        {0xA0000003u, true, "junction or mount point"},
        {0xA0000027u, true, "another name surrogate"},
        {0x00000000u, true, "tag not known"},
        {0x9000001Au, false, "cloud file"},
        {0x9000301Au, false, "cloud file of another provider"},
        {0x80000013u, false, "deduplicated file"},
        {0x80000017u, false, "compressed system file"},
        {0x8000001Bu, false, "app execution alias"},
    };
    for (const auto& c : cases) EXPECT_EQ(zvos::IsLinkReparseTag(c.tag), c.link) << c.what;
}
