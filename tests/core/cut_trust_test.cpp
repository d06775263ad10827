// What the program reads back beside a database to act on a cut is taken
// only for what it can show is its own: a paste's note names the cut's
// files by id only, is sealed under the master key of a user with a
// password and moves only what the cut keeps; a cut's end deletes only its
// own files, never a live item's, never another cut's; nothing is done
// through a link (a "Files" that is one, a file named like a cut's that is
// one), and nothing outside the users' folders is touched.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "core/crypto/Blowfish.h"
#include "core/os/FileSystemOs.h"
#include "core/store/CutNote.h"
#include "core/store/CutStore.h"
#include "tests/core/CutFixtures.h"
#include "tests/support/ScratchDir.h"
#include "tests/support/TestText.h"
#include "tests/support/UnixLink.h"

namespace fs = std::filesystem;

namespace {

using cutfix::kToken;

class CutTrust : public ::testing::Test {
protected:
    void SetUp() override
    {
        for (const char* folder : {"ann/Files", "bob/Files", "outside"}) fs::create_directories(m_dir / folder);
        m_ann = zvtest::WinPath(m_dir / "ann" / "ZorvikanDatabase.zdb");
        m_bob = zvtest::WinPath(m_dir / "bob" / "ZorvikanDatabase.zdb");
        BlowfishInit(&m_master, reinterpret_cast<const uint8_t*>("master pw"), 9);
        Write(m_dir / "outside" / "taxes-2025.pdf", "the user's taxes");
    }
    void TearDown() override
    {
        for (const fs::path& link : m_links) zvtest::RemoveLink(link);
    }
    static void Write(const fs::path& path, const std::string& bytes)
    {
        std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
    }
    fs::path Native(const CString& path) const { return fs::path(zvos::NativePath(path.Std())); }
    void Link(const fs::path& target, const fs::path& link)
    {
        ASSERT_TRUE(zvtest::MakeLink(target, link)) << link;
        m_links.push_back(link);
    }
    zvtest::FolderFiles Outside() { return zvtest::FolderContents(m_dir / "outside"); }

    zvtest::ScratchDir m_dir{"zvcuttrust"};
    CString m_ann, m_bob;
    BlowfishContext m_master{};
    std::vector<fs::path> m_links;
};

const zvtest::FolderFiles kOutside = {{"taxes-2025.pdf", "the user's taxes"}};

// The note's bytes, built by hand, are the writer's own, sealed or not, and
// read back; a note that is not whole, not of this cut, not sealed as its
// user's notes are, or an older build's (which named paths) is not read.
TEST_F(CutTrust, ANoteBuiltByHandIsTheWritersOwnAndOnlyItsUsersIsRead)
{
    const CString path = CutNotePath(m_bob, kToken);
    EXPECT_EQ(Native(path).filename().string(), "ZorvikanDatabase.zdb.cutin.a00102030405060708090a0b0c0d0eff");
    CutNote note;
    std::memcpy(note.token, kToken, kCutTokenSize);
    note.uids = {"1112131415161718", "2122232425262728"};
    note.moves = {{0x1A2B, 5}, {0x7FFFFFFF, -2}};
    const std::vector<std::string> uids = {"\x11\x12\x13\x14\x15\x16\x17\x18", "\x21\x22\x23\x24\x25\x26\x27\x28"};
    const std::vector<std::pair<uint32_t, uint32_t>> moves = {{0x1A2B, 5}, {0x7FFFFFFF, 0xFFFFFFFE}};
    for (const BlowfishContext* master :
         {static_cast<const BlowfishContext*>(&m_master), static_cast<const BlowfishContext*>(nullptr)}) {
        ASSERT_EQ(0, WriteCutNote(path, note, master));
        EXPECT_EQ(zvtest::ReadFileBytes(Native(path)), cutfix::Note(master, uids, moves));
        CutNote read;
        ASSERT_EQ(0, ReadCutNote(path, master, read));
        EXPECT_EQ(0, std::memcmp(read.token, kToken, kCutTokenSize));
        EXPECT_EQ(read.uids, note.uids);
        ASSERT_EQ(read.moves.size(), 2u);
        EXPECT_EQ(read.moves[1].from, 0x7FFFFFFF);
        EXPECT_EQ(read.moves[1].to, -2);
    }

    BlowfishContext other;
    BlowfishInit(&other, reinterpret_cast<const uint8_t*>("other pw"), 8);
    uint8_t otherToken[kCutTokenSize];
    std::memcpy(otherToken, kToken, kCutTokenSize);
    otherToken[5] = 0x55;
    const std::string sealed = cutfix::Note(&m_master, uids, moves);
    std::string seal = sealed;
    seal[seal.size() - 3] = static_cast<char>(seal[seal.size() - 3] ^ 1);
    std::string count = cutfix::Note(nullptr, uids, moves);
    count[24] = 3;  // more uids than it holds
    struct Case {
        const char* name;
        std::string bytes;
        const BlowfishContext* master;
    };
    const Case cases[] = {
        {"cut short", sealed.substr(0, sealed.size() - 4), &m_master},
        {"another cut's token", cutfix::Note(&m_master, uids, moves, otherToken), &m_master},
        {"not sealed, under a password", cutfix::Note(nullptr, uids, moves), &m_master},
        {"sealed, without a password", sealed, nullptr},
        {"another master key", sealed, &other},
        {"its seal changed", cutfix::Rechecked(seal), &m_master},
        {"more uids than it holds", cutfix::Rechecked(count), nullptr},
        {"an older build's, naming paths",
         "Zorvikan cut note 1\nfrom C:\\Data\\ann\\ZorvikanDatabase.zdb.cut.a0.pasting\nuid 1112131415161718\n"
         "move C:\\Users\\ann\\Documents\\taxes-2025.pdf\tC:\\Users\\ann\\Desktop\\t.pdf\nend\n",
         nullptr},
    };
    for (const Case& c : cases) {
        Write(Native(path), c.bytes);
        CutNote read;
        EXPECT_EQ(-1, ReadCutNote(path, c.master, read)) << c.name;
        EXPECT_TRUE(read.moves.empty()) << c.name;
    }
}

// A cut's end deletes only the files of its own cut: never one whose id a
// live item of the database has, nor one another cut beside it keeps, nor
// one reached through a link; the drop itself, a link, is not followed.
TEST_F(CutTrust, ADropDeletesOnlyItsOwnCutsFiles)
{
    const fs::path files = m_dir / "ann" / "Files";
    for (const char* name : {"1a2b.zfa", "10.zfa", "20.zfa"}) Write(files / name, name);
    Link(m_dir / "outside" / "taxes-2025.pdf", files / "30.zfa");
    CutHeader header;
    std::memcpy(header.token, kToken, kCutTokenSize);
    for (int32_t id : {0x1A2B, 0x10, 0x20, 0x30}) {
        CutEntry entry;
        entry.id = id;
        entry.hasFile = true;
        header.entries.push_back(entry);
    }
    // Another cut, waiting, keeps 0x20.
    uint8_t otherToken[kCutTokenSize] = {7};
    Write(Native(CutFilePath(m_ann, otherToken)), cutfix::File(nullptr, 2, cutfix::kNonce, otherToken, 0x20));
    const CString drop = CutFilePath(m_ann, kToken) + ".drop";
    Write(Native(drop), cutfix::File(nullptr));

    EXPECT_TRUE(FinishCutDrop(drop, header, {0x10}, nullptr));
    EXPECT_FALSE(fs::exists(Native(drop)));
    EXPECT_FALSE(fs::exists(files / "1a2b.zfa"));
    for (const char* name : {"10.zfa", "20.zfa"}) EXPECT_EQ(zvtest::ReadFileBytes(files / name), name);
    EXPECT_EQ(Outside(), kOutside);

    // "Files" a link to a folder elsewhere: nothing there goes.
    fs::create_directories(m_dir / "outside" / "elsewhere");
    Write(m_dir / "outside" / "elsewhere" / "1a2b.zfa", "another program's");
    fs::rename(files, m_dir / "ann" / "Files.real");
    Link(m_dir / "outside" / "elsewhere", files);
    Write(Native(drop), cutfix::File(nullptr));
    EXPECT_TRUE(FinishCutDrop(drop, header, {}, nullptr));
    EXPECT_EQ(zvtest::ReadFileBytes(m_dir / "outside" / "elsewhere" / "1a2b.zfa"), "another program's");

    // A drop that is a link: what it leads to stays.
    const CString linked = CutFilePath(m_ann, otherToken) + ".drop";
    Link(m_dir / "outside" / "taxes-2025.pdf", Native(linked));
    EXPECT_TRUE(FinishCutDrop(linked, header, {}, nullptr));
    EXPECT_EQ(zvtest::ReadFileBytes(m_dir / "outside" / "taxes-2025.pdf"), "the user's taxes");
}

// A link named like a file of a cut or a note, half made or whole, is never
// read, renamed or deleted as one: what it leads to stays where it is.
TEST_F(CutTrust, ALinkNamedLikeAFileOfACutIsNotFollowed)
{
    // A whole file of a cut of the user's own, elsewhere.
    const fs::path genuine = m_dir / "outside" / "cut";
    Write(genuine, cutfix::File(nullptr));
    const std::string token = "a00102030405060708090a0b0c0d0eff";
    const fs::path folder = m_dir / "ann";
    for (const std::string& name :
         {".cut." + token + ".tmp", ".cutin." + token + ".tmp", ".cut." + token + ".drop.tmp"})
        Link(m_dir / "outside" / "taxes-2025.pdf", folder / ("ZorvikanDatabase.zdb" + name));
    Link(genuine, folder / ("ZorvikanDatabase.zdb.cut." + token));
    RemoveUnfinishedCutFiles(m_ann);
    EXPECT_EQ(zvtest::ReadFileBytes(m_dir / "outside" / "taxes-2025.pdf"), "the user's taxes");

    const CString linked = CutFilePath(m_ann, kToken);
    CutHeader header;
    EXPECT_EQ(-1, ReadCutHeader(linked, header));
    EXPECT_EQ(-1, ReadCheckedCutHeader(linked, nullptr, header));
    EXPECT_TRUE(RenameCutFile(linked, kToken, CutFileState::Dropping).IsEmpty());
    EXPECT_FALSE(DeleteCutFile(linked));
    EXPECT_TRUE(HeldCutFileIds(m_ann).empty());
    EXPECT_EQ(zvtest::ReadFileBytes(genuine), cutfix::File(nullptr));
    EXPECT_EQ(Outside().count("taxes-2025.pdf"), 1u);
}

// A paste into bob's database from ann's cut: the note beside bob names the
// cut by its token; the program finds it beside one of its users'
// databases, and moves only the files that cut keeps, from ann's "Files"
// into bob's, and back only what no live item of bob's names.
TEST_F(CutTrust, ANoteMovesOnlyTheFilesItsCutKeeps)
{
    const fs::path annFiles = m_dir / "ann" / "Files", bobFiles = m_dir / "bob" / "Files";
    const CString pasting = CutFilePath(m_ann, kToken) + ".pasting";
    CutNote note;
    std::memcpy(note.token, kToken, kCutTokenSize);
    note.uids = {"1112131415161718"};
    // 0x1A2B is the cut's; 0x99 no cut's; 0x77 a record of the cut without a
    // file: its id names a live record's file of ann's.
    note.moves = {{0x1A2B, 5}, {0x99, 6}, {0x77, 7}};
    const CString notePath = CutNotePath(m_bob, kToken);
    auto reset = [&] {
        for (const fs::path& folder : {annFiles, bobFiles})
            for (const auto& entry : fs::directory_iterator(folder)) fs::remove(entry.path());
        Write(annFiles / "1a2b.zfa", "card");
        Write(annFiles / "99.zfa", "not the cut's");
        Write(annFiles / "77.zfa", "a live record's");
        fs::remove(Native(CutFilePath(m_ann, kToken)));
        Write(Native(pasting), cutfix::File(nullptr));
        ASSERT_EQ(0, WriteCutNote(notePath, note, nullptr));
    };
    reset();
    EXPECT_EQ(CutNoteSource(note, {m_bob, m_ann}, m_bob), m_ann);
    EXPECT_TRUE(CutNoteSource(note, {m_bob}, m_bob).IsEmpty());

    EXPECT_TRUE(FinishCutNote(notePath, note, m_ann, true, {5}, nullptr));
    EXPECT_EQ(zvtest::FolderContents(bobFiles), (zvtest::FolderFiles{{"5.zfa", "card"}}));
    EXPECT_EQ(zvtest::FolderContents(annFiles),
              (zvtest::FolderFiles{{"77.zfa", "a live record's"}, {"99.zfa", "not the cut's"}}));
    EXPECT_FALSE(fs::exists(Native(pasting)));
    EXPECT_FALSE(fs::exists(Native(notePath)));

    // Undone: the cut waits again; a file at bob's end goes back only when
    // no live item of bob's has its id.
    for (bool live : {true, false}) {
        reset();
        fs::rename(annFiles / "1a2b.zfa", bobFiles / "5.zfa");
        EXPECT_TRUE(FinishCutNote(notePath, note, m_ann, false,
                                  live ? std::unordered_set<int32_t>{5} : std::unordered_set<int32_t>{}, nullptr));
        EXPECT_EQ(fs::exists(bobFiles / "5.zfa"), live);
        EXPECT_EQ(fs::exists(annFiles / "1a2b.zfa"), !live);
        EXPECT_TRUE(fs::exists(Native(CutFilePath(m_ann, kToken))));
        EXPECT_FALSE(fs::exists(Native(notePath)));
    }

    // ann's "Files" a link to a folder elsewhere: nothing comes from there.
    reset();
    fs::create_directories(m_dir / "outside" / "elsewhere");
    Write(m_dir / "outside" / "elsewhere" / "1a2b.zfa", "another program's");
    fs::rename(annFiles, m_dir / "ann" / "Files.real");
    Link(m_dir / "outside" / "elsewhere", annFiles);
    EXPECT_TRUE(FinishCutNote(notePath, note, m_ann, true, {}, nullptr));
    EXPECT_TRUE(zvtest::FolderContents(bobFiles).empty());
    EXPECT_EQ(zvtest::ReadFileBytes(m_dir / "outside" / "elsewhere" / "1a2b.zfa"), "another program's");
    EXPECT_EQ(Outside().count("taxes-2025.pdf"), 1u);
}

// A note whose cut is nowhere to be found goes only once every file it
// moves is here.
TEST_F(CutTrust, ANoteWhoseCutIsGoneStaysUntilItsFilesAreHere)
{
    CutNote note;
    std::memcpy(note.token, kToken, kCutTokenSize);
    note.moves = {{0x1A2B, 5}};
    const CString notePath = CutNotePath(m_bob, kToken);
    ASSERT_EQ(0, WriteCutNote(notePath, note, nullptr));
    EXPECT_TRUE(FinishCutNote(notePath, note, CString(), true, {}, nullptr));
    EXPECT_TRUE(fs::exists(Native(notePath)));
    Write(m_dir / "bob" / "Files" / "5.zfa", "card");
    EXPECT_TRUE(FinishCutNote(notePath, note, CString(), true, {}, nullptr));
    EXPECT_FALSE(fs::exists(Native(notePath)));
}

}  // namespace
