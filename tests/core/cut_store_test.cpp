// The file a cut keeps beside its database until the paste: a file built by
// hand byte for byte reads back, the key under the master key and the text
// and attachments under the cut's own key; another key reads nothing and a
// changed byte is found; its attachment files' ids are never drawn for a new
// item of that database; a folder replaced whole (a restore) keeps them; a
// password change seals its key again; a drop and a note beside another
// database finish what they began.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "core/crypto/Blowfish.h"
#include "core/crypto/BlowfishKey.h"
#include "core/crypto/Random.h"
#include "core/items/ItemPacking.h"
#include "core/items/Record.h"
#include "core/items/TypeItem.h"
#include "core/os/FileSystemOs.h"
#include "core/store/CutStore.h"
#include "core/store/DatabaseObj.h"
#include "core/store/MasterPwdMgr.h"
#include "tests/support/ScratchDir.h"
#include "tests/support/TestText.h"

namespace fs = std::filesystem;

namespace {

// Little-endian numbers and the checksum, as the test writes them itself.
void U32(std::string& out, uint32_t v)
{
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>(v >> (8 * i)));
}
void U16(std::string& out, uint16_t v)
{
    out.push_back(static_cast<char>(v));
    out.push_back(static_cast<char>(v >> 8));
}
void Crc(std::string& out)
{
    const uint16_t crc = PackedItemCrc(reinterpret_cast<const uint8_t*>(out.data()), out.size());
    out.push_back(static_cast<char>(crc >> 8));
    out.push_back(static_cast<char>(crc));
}
// Blowfish in counter mode, block by block: the nonce's two big-endian words
// with the block number in the low one.
void Counter(const BlowfishContext& key, const uint8_t nonce[8], std::string& data)
{
    for (size_t at = 0, n = 0; at < data.size(); at += 8, ++n) {
        const uint32_t in[2] = {(uint32_t)nonce[0] << 24 | nonce[1] << 16 | nonce[2] << 8 | nonce[3],
                                ((uint32_t)nonce[4] << 24 | nonce[5] << 16 | nonce[6] << 8 | nonce[7]) ^ (uint32_t)n};
        uint32_t out[2];
        BlowfishEncryptBlock(&key, in, out);
        for (size_t i = 0; i < 8 && at + i < data.size(); ++i)
            data[at + i] ^= static_cast<char>((i < 4 ? out[0] >> (24 - 8 * i) : out[1] >> (24 - 8 * (i - 4))) & 0xFF);
    }
}

const uint8_t kToken[kCutTokenSize] = {0xA0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 0xFF};
const uint8_t kCutKeyBytes[kCutKeySize] = {'c', 'u', 't', '-', 'k', 'e', 'y', '-',
                                           '0', '1', '2', '3', '4', '5', '6', '7'};
const uint8_t kNonce[8] = {0x11, 0x22, 0x33, 0x44, 0x55, 0x66, 0x77, 0x88};

// A cut of two records: the first with an attachment, the second without;
// its key under the master key, or in the clear (null: a user without a
// password).
std::string HandBuiltFile(const BlowfishContext* master)
{
    std::string file("ZVCUT\0\1\0", 8);
    file.append(reinterpret_cast<const char*>(kToken), sizeof kToken);
    U32(file, 2);
    U32(file, 0x1A2B);
    file += std::string("\x01\x02\x03\x04\x05\x06\x07\x08", 8) + std::string("\x11\x12\x13\x14\x15\x16\x17\x18", 8);
    file.push_back(1);
    U32(file, 0x77);
    file += std::string("\x21\x22\x23\x24\x25\x26\x27\x28", 8) + std::string("\x31\x32\x33\x34\x35\x36\x37\x38", 8);
    file.push_back(0);
    file.push_back(master ? 1 : 0);  // the key's form
    uint8_t sealed[24] = {};
    std::memcpy(sealed, kCutKeyBytes, sizeof kCutKeyBytes);
    if (master) BlowfishEncryptECB(master, sealed, sealed, sizeof sealed);
    file.append(reinterpret_cast<const char*>(sealed), sizeof sealed);
    file.append(reinterpret_cast<const char*>(kNonce), sizeof kNonce);
    std::string secrets;
    const std::string text = "Zorvikan Zkv File -v3.0\r\nline of card\r\nline of mail\r\n";
    U32(secrets, static_cast<uint32_t>(text.size()));
    secrets += text;
    U16(secrets, 8);
    secrets += "card.txt";
    U16(secrets, 6);
    secrets += "K3y-Of";
    U16(secrets, 0);
    U16(secrets, 0);
    Crc(secrets);
    BlowfishContext cutKey;
    BlowfishInit(&cutKey, kCutKeyBytes, sizeof kCutKeyBytes);
    Counter(cutKey, kNonce, secrets);
    U32(file, static_cast<uint32_t>(secrets.size()));
    file += secrets;
    Crc(file);
    return file;
}

// An entry of the cut whose attachment file has that id.
void AddEntry(CutHeader& header, CutSecrets& secrets, int32_t id)
{
    CutEntry entry;
    entry.id = id;
    entry.hasFile = true;
    header.entries.push_back(entry);
    secrets.names.emplace_back("n");
    secrets.keys.emplace_back("k");
}

class CutStore : public ::testing::Test {
protected:
    void SetUp() override
    {
        fs::create_directories(m_dir / "ann" / "Files");
        m_database = zvtest::WinPath(m_dir / "ann" / "ZorvikanDatabase.zdb");
        BlowfishInit(&m_master, reinterpret_cast<const uint8_t*>("master pw"), 9);
    }
    CString CutPath() const { return CutFilePath(m_database, kToken); }
    fs::path Native(const CString& path) const { return fs::path(zvos::NativePath(path.Std())); }

    zvtest::ScratchDir m_dir{"zvcutstore"};
    CString m_database;
    BlowfishContext m_master{};
};

TEST_F(CutStore, AFileBuiltByHandReadsBackUnderTheMasterKeyAndTheCutsOwn)
{
    const std::string bytes = HandBuiltFile(&m_master);
    std::ofstream(Native(CutPath()), std::ios::binary) << bytes;
    EXPECT_EQ(Native(CutPath()).filename().string(), "ZorvikanDatabase.zdb.cut.a00102030405060708090a0b0c0d0eff");

    CutHeader header;
    ASSERT_EQ(0, ReadCutHeader(CutPath(), header));
    EXPECT_EQ(0, std::memcmp(header.token, kToken, sizeof kToken));
    ASSERT_EQ(header.entries.size(), 2u);
    EXPECT_EQ(header.entries[0].id, 0x1A2B);
    EXPECT_EQ(header.entries[0].uid[7], 0x08);
    EXPECT_EQ(header.entries[0].newUid[0], 0x11);
    EXPECT_TRUE(header.entries[0].hasFile);
    EXPECT_EQ(header.entries[1].id, 0x77);
    EXPECT_FALSE(header.entries[1].hasFile);
    EXPECT_EQ(header.FileIds(), std::unordered_set<int32_t>{0x1A2B});

    CutKey key;
    ASSERT_EQ(0, ReadCutKey(CutPath(), &m_master, key));
    EXPECT_EQ(0, std::memcmp(key.bytes, kCutKeyBytes, sizeof kCutKeyBytes));
    CutSecrets secrets;
    ASSERT_EQ(0, ReadCutSecrets(CutPath(), key, secrets));
    EXPECT_STREQ(secrets.text.c_str(), "Zorvikan Zkv File -v3.0\r\nline of card\r\nline of mail\r\n");
    ASSERT_EQ(secrets.names.size(), 2u);
    EXPECT_STREQ(secrets.names[0].c_str(), "card.txt");
    EXPECT_STREQ(secrets.keys[0].c_str(), "K3y-Of");
    EXPECT_TRUE(secrets.names[1].IsEmpty());

    // The writer's own file of the same cut reads back the same.
    const CString written = CutFilePath(m_database, header.token) + "-written";
    CutKey same;
    std::memcpy(same.bytes, kCutKeyBytes, sizeof kCutKeyBytes);
    ASSERT_EQ(0, WriteCutFile(written, header, same, secrets, &m_master));
    CutHeader again;
    CutKey keyAgain;
    CutSecrets secretsAgain;
    ASSERT_EQ(0, ReadCutHeader(written, again));
    ASSERT_EQ(0, ReadCutKey(written, &m_master, keyAgain));
    ASSERT_EQ(0, ReadCutSecrets(written, keyAgain, secretsAgain));
    EXPECT_EQ(secretsAgain.text, secrets.text);
    EXPECT_EQ(secretsAgain.keys[0], secrets.keys[0]);
    // The key and the text are nowhere in the clear.
    const std::string onDisk = zvtest::ReadFileBytes(Native(written));
    EXPECT_EQ(onDisk.find("line of card"), std::string::npos);
    EXPECT_EQ(onDisk.find("K3y-Of"), std::string::npos);
    EXPECT_EQ(onDisk.find("cut-key"), std::string::npos);
}

// A user without a password: the key in the clear, which a master key does
// not read.
TEST_F(CutStore, AFileBuiltByHandWithTheKeyInTheClearReadsBackWithoutAMasterKey)
{
    std::ofstream(Native(CutPath()), std::ios::binary) << HandBuiltFile(nullptr);
    CutKey key;
    EXPECT_EQ(-1, ReadCutKey(CutPath(), &m_master, key));
    ASSERT_EQ(0, ReadCutKey(CutPath(), nullptr, key));
    EXPECT_EQ(0, std::memcmp(key.bytes, kCutKeyBytes, sizeof kCutKeyBytes));
    CutSecrets secrets;
    ASSERT_EQ(0, ReadCutSecrets(CutPath(), key, secrets));
    EXPECT_STREQ(secrets.keys[0].c_str(), "K3y-Of");
}

// The note of a paste, line by line as the format has it: the writer's
// bytes are these, and the reader takes them; a note cut short is not read.
TEST_F(CutStore, ANoteBuiltByHandIsTheWritersOwnAndReadsBack)
{
    const std::string text = "Zorvikan cut note 1\n"
                             "from C:\\Data\\ann\\ZorvikanDatabase.zdb.cut.a001.pasting\n"
                             "uid 1112131415161718\n"
                             "uid 2122232425262728\n"
                             "move C:\\Data\\ann\\Files\\1a2b.zfa\tC:\\Data\\bob\\Files\\5.zfa\n"
                             "end\n";
    CutNote note;
    note.pastingPath = "C:\\Data\\ann\\ZorvikanDatabase.zdb.cut.a001.pasting";
    note.uids = {"1112131415161718", "2122232425262728"};
    note.moves.push_back({"C:\\Data\\ann\\Files\\1a2b.zfa", "C:\\Data\\bob\\Files\\5.zfa"});
    const CString path = CutNotePath(m_database, kToken);
    EXPECT_EQ(Native(path).filename().string(), "ZorvikanDatabase.zdb.cutin.a00102030405060708090a0b0c0d0eff");
    ASSERT_EQ(0, WriteCutNote(path, note));
    EXPECT_EQ(zvtest::ReadFileBytes(Native(path)), text);

    std::ofstream(Native(path), std::ios::binary) << text;
    CutNote read;
    ASSERT_EQ(0, ReadCutNote(path, read));
    EXPECT_EQ(read.pastingPath, note.pastingPath);
    EXPECT_EQ(read.uids, note.uids);
    ASSERT_EQ(read.moves.size(), 1u);
    EXPECT_EQ(read.moves[0].from, note.moves[0].from);
    EXPECT_EQ(read.moves[0].to, note.moves[0].to);
    for (const std::string& damaged :
         {text.substr(0, text.size() - 4), "Zorvikan cut note 2" + text.substr(19),
          text.substr(0, text.find("uid")) + "uid 12\n" + text.substr(text.find("move"))}) {
        std::ofstream(Native(path), std::ios::binary | std::ios::trunc) << damaged;
        EXPECT_EQ(-1, ReadCutNote(path, read)) << damaged;
    }
}

TEST_F(CutStore, AnotherKeyReadsNothingAndAChangedByteIsFound)
{
    const std::string bytes = HandBuiltFile(&m_master);
    std::ofstream(Native(CutPath()), std::ios::binary) << bytes;
    BlowfishContext other;
    BlowfishInit(&other, reinterpret_cast<const uint8_t*>("other pw"), 8);
    CutKey key;
    EXPECT_EQ(-1, ReadCutKey(CutPath(), &other, key));
    EXPECT_EQ(-1, ReadCutKey(CutPath(), nullptr, key));
    CutKey wrong;
    wrong.bytes[0] = 1;
    CutSecrets secrets;
    EXPECT_EQ(-1, ReadCutSecrets(CutPath(), wrong, secrets));
    EXPECT_TRUE(secrets.text.IsEmpty());

    for (size_t at : {size_t(3), size_t(30), bytes.size() / 2, bytes.size() - 1}) {
        std::string changed = bytes;
        changed[at] = static_cast<char>(changed[at] ^ 0x40);
        std::ofstream(Native(CutPath()), std::ios::binary) << changed;
        CutHeader header;
        EXPECT_EQ(-1, ReadCutHeader(CutPath(), header)) << "byte " << at;
    }
    std::ofstream(Native(CutPath()), std::ios::binary) << bytes.substr(0, bytes.size() - 5);
    CutHeader header;
    EXPECT_EQ(-1, ReadCutHeader(CutPath(), header));
}

// Every 16-bit id but three is held by a cut: whatever a database of that
// folder makes (records, an import's types and categories), it never takes
// one, while another folder's database still may.
TEST_F(CutStore, TheIdsOfItsFilesAreNeverDrawnForANewItemOfItsDatabase)
{
    CutHeader header;
    std::memcpy(header.token, kToken, sizeof kToken);
    CutSecrets secrets;
    for (int32_t id = 1; id <= 0xFFFF; ++id)
        if (id != 7 && id != 300 && id != 4000) AddEntry(header, secrets, id);
    CutKey key;
    ASSERT_EQ(0, WriteCutFile(CutPath(), header, key, secrets, nullptr));
    CDatabaseObj db;
    ASSERT_EQ(0, db.Load(m_database));
    EXPECT_EQ(db.GetHeldIds().size(), header.entries.size());
    SeedRandom(5);
    std::vector<int32_t> drawn;
    for (int i = 0; i < 6; ++i) {
        CBaseItem* record = db.GetRecords().NewItem();
        db.GetRecords().Add(record);
        drawn.push_back(record->GetId());
    }
    {
        CDatabaseIdIndexScope index(db);
        CBaseItem* type = db.GetTypes().NewItem();
        db.GetTypes().Add(type);
        drawn.push_back(type->GetId());
    }
    for (int32_t id : drawn) EXPECT_FALSE(db.GetHeldIds().count(id)) << id;
    std::sort(drawn.begin(), drawn.end());
    EXPECT_EQ(std::unique(drawn.begin(), drawn.end()), drawn.end());

    fs::create_directories(m_dir / "bob");
    CDatabaseObj other;
    ASSERT_EQ(0, other.OpenInFolder(zvtest::WinPath(m_dir / "bob")));
    EXPECT_TRUE(other.GetHeldIds().empty());
}

// A restore puts a new "Files" folder in place of the old one: the files a
// waiting cut keeps (and one being pasted elsewhere) come along; a dropped
// cut's do not, nor does a file the new folder has of its own.
TEST_F(CutStore, AFolderReplacedWholeKeepsTheFilesOfTheCutsNotDropped)
{
    const fs::path files = m_dir / "ann" / "Files";
    const fs::path staging = m_dir / "ann" / "Files.restoring";
    fs::create_directories(staging);
    CutKey key;
    auto cut = [&](uint8_t first, std::vector<int32_t> ids, CutFileState state) {
        CutHeader header;
        std::memcpy(header.token, kToken, sizeof kToken);
        header.token[0] = first;
        CutSecrets secrets;
        for (int32_t id : ids) {
            AddEntry(header, secrets, id);
            char name[16];
            std::snprintf(name, sizeof name, "%x.zfa", (unsigned)id);
            std::ofstream(files / name, std::ios::binary) << "old " << id;
        }
        const CString path = CutFilePath(m_database, header.token);
        ASSERT_EQ(0, WriteCutFile(path, header, key, secrets, nullptr));
        ASSERT_FALSE(RenameCutFile(path, header.token, state).IsEmpty());
    };
    cut(1, {0x10, 0x11}, CutFileState::Waiting);
    cut(2, {0x20}, CutFileState::Pasting);
    cut(3, {0x30}, CutFileState::Dropping);
    std::ofstream(files / "40.zfa", std::ios::binary) << "a record's";
    std::ofstream(staging / "11.zfa", std::ios::binary) << "restored";

    EXPECT_TRUE(KeepCutFiles(zvtest::WinPath(files), zvtest::WinPath(files), zvtest::WinPath(staging)));
    EXPECT_EQ(zvtest::FolderContents(staging),
              (zvtest::FolderFiles{{"10.zfa", "old 16"}, {"11.zfa", "restored"}, {"20.zfa", "old 32"}}));
    EXPECT_EQ(zvtest::FolderContents(files),
              (zvtest::FolderFiles{{"11.zfa", "old 17"}, {"30.zfa", "old 48"}, {"40.zfa", "a record's"}}));
}

TEST_F(CutStore, APasswordChangeSealsTheCutKeyUnderTheNewPassword)
{
    CDatabaseObj db;
    ASSERT_EQ(0, db.Load(m_database, nullptr));
    const std::string bytes = HandBuiltFile(&m_master);
    std::ofstream(Native(CutPath()), std::ios::binary) << bytes;
    const BlowfishKeyPtr before = MakeBlowfishKey(reinterpret_cast<const uint8_t*>("master pw"), 9);
    GetMasterPwdMgr()->SetKey(before);
    ASSERT_EQ(0, GetMasterPwdMgr()->StoreNewPassword(CSecretString("new pw"), db));
    CutKey key;
    EXPECT_EQ(-1, ReadCutKey(CutPath(), &m_master, key));
    ASSERT_EQ(0, ReadCutKey(CutPath(), GetMasterPwdMgr()->GetKey().get(), key));
    EXPECT_EQ(0, std::memcmp(key.bytes, kCutKeyBytes, sizeof kCutKeyBytes));
    // No password: the key in the clear.
    ASSERT_EQ(0, GetMasterPwdMgr()->StoreNewPassword(CSecretString(), db));
    ASSERT_EQ(0, ReadCutKey(CutPath(), nullptr, key));
    EXPECT_EQ(0, std::memcmp(key.bytes, kCutKeyBytes, sizeof kCutKeyBytes));
    GetMasterPwdMgr()->SetKey(nullptr);
}

TEST_F(CutStore, ADropDeletesItsFilesThenItselfAndANoteMovesOrUndoes)
{
    const fs::path files = m_dir / "ann" / "Files";
    std::ofstream(files / "1a2b.zfa", std::ios::binary) << "card";
    std::ofstream(files / "77.zfa", std::ios::binary) << "not the cut's";
    std::ofstream(Native(CutPath()), std::ios::binary) << HandBuiltFile(&m_master);
    const CString dropped = RenameCutFile(CutPath(), kToken, CutFileState::Dropping);
    ASSERT_EQ(Native(dropped).filename().string(), "ZorvikanDatabase.zdb.cut.a00102030405060708090a0b0c0d0eff.drop");
    std::atomic<bool> stop{true};
    EXPECT_FALSE(FinishCutDrop(dropped, &stop));
    EXPECT_TRUE(fs::exists(files / "1a2b.zfa"));
    EXPECT_TRUE(FinishCutDrop(dropped, nullptr));
    EXPECT_FALSE(fs::exists(Native(dropped)));
    EXPECT_EQ(zvtest::FolderContents(files), (zvtest::FolderFiles{{"77.zfa", "not the cut's"}}));

    // A paste into bob's database: the note beside it names the move.
    fs::create_directories(m_dir / "bob" / "Files");
    const CString bob = zvtest::WinPath(m_dir / "bob" / "ZorvikanDatabase.zdb");
    for (bool committed : {false, true}) {
        std::ofstream(files / "1a2b.zfa", std::ios::binary) << "card";
        std::ofstream(Native(CutPath()), std::ios::binary) << HandBuiltFile(&m_master);
        const CString pasting = RenameCutFile(CutPath(), kToken, CutFileState::Pasting);
        ASSERT_FALSE(pasting.IsEmpty());
        CutNote note;
        note.pastingPath = pasting;
        note.uids = {"1112131415161718"};
        note.moves.push_back({zvtest::WinPath(files / "1a2b.zfa"), zvtest::WinPath(m_dir / "bob" / "Files" / "5.zfa")});
        const CString notePath = CutNotePath(bob, kToken);
        ASSERT_EQ(0, WriteCutNote(notePath, note));
        EXPECT_EQ(CutNotesBeside(bob), std::vector<CString>{notePath});
        CutNote read;
        ASSERT_EQ(0, ReadCutNote(notePath, read));
        EXPECT_EQ(read.pastingPath, pasting);
        EXPECT_EQ(read.uids, note.uids);
        ASSERT_EQ(read.moves.size(), 1u);
        EXPECT_EQ(read.moves[0].to, note.moves[0].to);
        // Half the work done before a kill.
        if (committed) fs::rename(files / "1a2b.zfa", m_dir / "bob" / "Files" / "5.zfa");
        EXPECT_TRUE(FinishCutNote(notePath, committed, nullptr));
        EXPECT_FALSE(fs::exists(Native(notePath)));
        EXPECT_FALSE(fs::exists(Native(pasting)));
        EXPECT_EQ(fs::exists(Native(CutPath())), !committed);
        EXPECT_EQ(fs::exists(files / "1a2b.zfa"), !committed);
        EXPECT_EQ(fs::exists(m_dir / "bob" / "Files" / "5.zfa"), committed);
    }
}

}  // namespace
