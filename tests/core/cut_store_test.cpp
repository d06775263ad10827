// The file a cut keeps beside its database until the paste: a file built by
// hand byte for byte reads back and is the writer's own, the key under the
// master key, the text and attachments under the cut's own key and the
// whole sealed under the master key; an older build's file still reads;
// another key reads nothing and a changed byte is found; its attachment
// files' ids are never drawn for a new item of that database; a folder
// replaced whole (a restore) keeps them; a password change seals it again.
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
#include "core/store/CutNote.h"
#include "core/store/CutStore.h"
#include "core/store/DatabaseObj.h"
#include "core/store/MasterPwdMgr.h"
#include "tests/support/ScratchDir.h"
#include "tests/core/CutFixtures.h"
#include "tests/support/TestText.h"

namespace fs = std::filesystem;

namespace {

using cutfix::kCutKeyBytes;
using cutfix::kToken;

std::string HandBuiltFile(const BlowfishContext* master, int version = 3, const uint8_t* nonce = cutfix::kNonce)
{
    return cutfix::File(master, version, nonce);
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
    EXPECT_EQ(header.cutTime, cutfix::kCutTime);
    EXPECT_EQ(header.entries[0].modifiedTime, cutfix::kFirstTime);
    EXPECT_EQ(header.entries[1].modifiedTime, cutfix::kSecondTime);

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
    // Byte for byte the file built by hand, with the writer's own nonce.
    const std::string onDisk = zvtest::ReadFileBytes(Native(written));
    ASSERT_GT(onDisk.size(), cutfix::NonceAt() + 8);
    EXPECT_EQ(onDisk, HandBuiltFile(&m_master, 3, reinterpret_cast<const uint8_t*>(onDisk.data() + cutfix::NonceAt())));
    // The key and the text are nowhere in the clear.
    EXPECT_EQ(onDisk.find("line of card"), std::string::npos);
    EXPECT_EQ(onDisk.find("K3y-Of"), std::string::npos);
    EXPECT_EQ(onDisk.find("cut-key"), std::string::npos);
}

// A record a sync brought back is marked settled in its entry's flags byte
// (bit 2) beside the attachment's (bit 1), under the seal: read from a file
// built by hand, and written back byte for byte.
TEST_F(CutStore, ASettledEntryIsMarkedInItsFlagsUnderTheSeal)
{
    struct Case {
        uint8_t first, second;
        bool firstFile, firstSettled, secondFile, secondSettled;
    };
    for (const Case& c : {Case{3, 2, true, true, false, true}, Case{1, 2, true, false, false, true},
                          Case{2, 0, false, true, false, false}}) {
        SCOPED_TRACE(testing::Message() << int(c.first) << "/" << int(c.second));
        std::ofstream(Native(CutPath()), std::ios::binary | std::ios::trunc)
            << cutfix::File(&m_master, 3, cutfix::kNonce, kToken, 0x1A2B, c.first, c.second);
        CutHeader header;
        ASSERT_EQ(0, ReadCheckedCutHeader(CutPath(), &m_master, header));
        ASSERT_EQ(header.entries.size(), 2u);
        EXPECT_EQ(header.entries[0].hasFile, c.firstFile);
        EXPECT_EQ(header.entries[0].settled, c.firstSettled);
        EXPECT_EQ(header.entries[1].hasFile, c.secondFile);
        EXPECT_EQ(header.entries[1].settled, c.secondSettled);

        CutKey key;
        CutSecrets secrets;
        ASSERT_EQ(0, ReadCutKey(CutPath(), &m_master, key));
        ASSERT_EQ(0, ReadCutSecrets(CutPath(), key, secrets));
        const CString written = CutPath() + "-written";
        ASSERT_EQ(0, WriteCutFile(written, header, key, secrets, &m_master));
        const std::string onDisk = zvtest::ReadFileBytes(Native(written));
        ASSERT_GT(onDisk.size(), cutfix::NonceAt() + 8);
        EXPECT_EQ(onDisk,
                  cutfix::File(&m_master, 3, reinterpret_cast<const uint8_t*>(onDisk.data() + cutfix::NonceAt()),
                               kToken, 0x1A2B, c.first, c.second));
        // The mark is under the seal: changed by another program, the file
        // acts on nothing.
        std::string changed = cutfix::File(&m_master, 3, cutfix::kNonce, kToken, 0x1A2B, c.first, c.second);
        changed[cutfix::SecondFlagsAt()] ^= 2;
        std::ofstream(Native(CutPath()), std::ios::binary | std::ios::trunc) << cutfix::Rechecked(changed);
        EXPECT_NE(0, ReadCheckedCutHeader(CutPath(), &m_master, header));
    }
}

// A user without a password: the key in the clear and no seal, which a
// master key does not read; the writer's file is the one built by hand.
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
    CutHeader header;
    ASSERT_EQ(0, ReadCheckedCutHeader(CutPath(), nullptr, header));
    EXPECT_EQ(-1, ReadCheckedCutHeader(CutPath(), &m_master, header));

    const CString written = CutPath() + "-written";
    ASSERT_EQ(0, WriteCutFile(written, header, key, secrets, nullptr));
    const std::string onDisk = zvtest::ReadFileBytes(Native(written));
    ASSERT_GT(onDisk.size(), cutfix::NonceAt() + 8);
    EXPECT_EQ(onDisk, HandBuiltFile(nullptr, 3, reinterpret_cast<const uint8_t*>(onDisk.data() + cutfix::NonceAt())));
}

// What an older build wrote (no seal) still reads for a user without a
// password; for a user with one it is kept as it is (any sealed file could be
// passed off as an older one, with other ids).
TEST_F(CutStore, AFileAnOlderBuildWroteReadsWithoutAPasswordOnly)
{
    std::ofstream(Native(CutPath()), std::ios::binary | std::ios::trunc) << HandBuiltFile(nullptr, 1);
    CutHeader header;
    CutKey key;
    ASSERT_EQ(0, ReadCheckedCut(CutPath(), nullptr, header, key));
    EXPECT_EQ(header.entries.size(), 2u);
    EXPECT_EQ(0, std::memcmp(key.bytes, kCutKeyBytes, sizeof kCutKeyBytes));
    CutSecrets secrets;
    ASSERT_EQ(0, ReadCutSecrets(CutPath(), key, secrets));
    EXPECT_STREQ(secrets.names[0].c_str(), "card.txt");

    const std::string older = HandBuiltFile(&m_master, 1);
    std::ofstream(Native(CutPath()), std::ios::binary | std::ios::trunc) << older;
    EXPECT_EQ(-1, ReadCheckedCut(CutPath(), &m_master, header, key));
    ASSERT_EQ(0, ReadCutHeader(CutPath(), header));
    EXPECT_EQ(header.entries[0].id, 0x1A2B);
}

// The layout before the moments (version 2) still reads, sealed or not,
// each moment unknown (0); written again it takes today's layout, the
// moments 0, and reads back the same.
TEST_F(CutStore, AFileWithoutMomentsReadsWithEachMomentUnknown)
{
    for (const BlowfishContext* master :
         {static_cast<const BlowfishContext*>(&m_master), static_cast<const BlowfishContext*>(nullptr)}) {
        SCOPED_TRACE(master ? "sealed" : "without a password");
        std::ofstream(Native(CutPath()), std::ios::binary | std::ios::trunc) << HandBuiltFile(master, 2);
        CutHeader header;
        CutKey key;
        ASSERT_EQ(0, ReadCheckedCut(CutPath(), master, header, key));
        ASSERT_EQ(header.entries.size(), 2u);
        EXPECT_EQ(header.cutTime, 0);
        EXPECT_EQ(header.entries[0].id, 0x1A2B);
        EXPECT_EQ(header.entries[0].modifiedTime, 0);
        EXPECT_EQ(header.entries[1].modifiedTime, 0);
        CutSecrets secrets;
        ASSERT_EQ(0, ReadCutSecrets(CutPath(), key, secrets));
        const CString written = CutPath() + "-written";
        fs::remove(Native(written));
        ASSERT_EQ(0, WriteCutFile(written, header, key, secrets, master));
        EXPECT_EQ(zvtest::ReadFileBytes(Native(written))[6], 3);
        CutHeader again;
        ASSERT_EQ(0, ReadCheckedCutHeader(written, master, again));
        ASSERT_EQ(again.entries.size(), 2u);
        EXPECT_EQ(again.cutTime, 0);
        EXPECT_EQ(again.entries[0].modifiedTime, 0);
        EXPECT_EQ(again.entries[0].id, 0x1A2B);
        EXPECT_TRUE(again.entries[0].hasFile);
        EXPECT_EQ(0, std::memcmp(again.entries[1].uid, header.entries[1].uid, kUniqueKeySize));
    }
}

// Sealed under the master key, nothing of the file can change without it:
// an id, a state of the key, the seal itself, with the checksum made again.
// The part in the clear is still read for what it holds (ids held), but
// nothing is acted on for it; nor is a file another master key sealed, nor,
// under a password, a file with its key in the clear.
TEST_F(CutStore, WhatTheSealCoversCannotChangeWithoutTheMasterKey)
{
    const std::string bytes = HandBuiltFile(&m_master);
    BlowfishContext other;
    BlowfishInit(&other, reinterpret_cast<const uint8_t*>("other pw"), 8);
    struct Case {
        const char* name;
        std::string bytes;
        const BlowfishContext* master;
    };
    std::string id = bytes, seal = bytes, clear = HandBuiltFile(nullptr), older = HandBuiltFile(&m_master, 1);
    // A sealed file passed off as an older build's: no seal, version 1.
    const std::string untimed = HandBuiltFile(&m_master, 2);
    std::string downgraded = untimed.substr(0, untimed.size() - 2 - 8);
    downgraded[6] = 1;
    downgraded[28] = static_cast<char>(downgraded[28] ^ 0x01);
    cutfix::Crc(downgraded);
    // A file with moments said to be without them.
    std::string untimedNow = bytes;
    untimedNow[6] = 2;
    id[32] = static_cast<char>(id[32] ^ 0x01);                                // the first record's id
    seal[seal.size() - 3] = static_cast<char>(seal[seal.size() - 3] ^ 0x80);  // the seal's last byte
    older[6] = 2;                                                             // an older file passed off as sealed
    const Case cases[] = {
        {"an id changed", cutfix::Rechecked(id), &m_master},
        {"the seal changed", cutfix::Rechecked(seal), &m_master},
        {"another master key", bytes, &other},
        {"a key in the clear under a password", clear, &m_master},
        {"a sealed file without a password", bytes, nullptr},
        {"an older file said to be sealed", cutfix::Rechecked(older), &m_master},
        {"a sealed file passed off as an older one", downgraded, &m_master},
        {"a file with moments said to have none", cutfix::Rechecked(untimedNow), &m_master},
    };
    for (const Case& c : cases) {
        std::ofstream(Native(CutPath()), std::ios::binary | std::ios::trunc) << c.bytes;
        CutHeader header;
        CutKey key;
        EXPECT_EQ(-1, ReadCheckedCutHeader(CutPath(), c.master, header)) << c.name;
        EXPECT_EQ(-1, ReadCutKey(CutPath(), c.master, key)) << c.name;
    }
    std::ofstream(Native(CutPath()), std::ios::binary | std::ios::trunc) << cutfix::Rechecked(id);
    CutHeader header;
    ASSERT_EQ(0, ReadCutHeader(CutPath(), header));
    EXPECT_EQ(header.entries[0].id, 0x1A2A);
    EXPECT_EQ(header.entries[0].modifiedTime, cutfix::kFirstTime);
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
    ASSERT_EQ(0, db.OpenInFolder(zvtest::WinPath(m_dir / "ann")));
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

// A password change seals every file of a cut again (a waiting one, a
// drop; an older build's of a user without a password) and every note of a
// paste, under the new master key; an older build's file of a user with a
// password stays as it was. Without a password their keys are in the clear
// and they have no seal.
TEST_F(CutStore, APasswordChangeSealsTheCutFilesAndNotesUnderTheNewPassword)
{
    CDatabaseObj db;
    ASSERT_EQ(0, db.OpenInFolder(zvtest::WinPath(m_dir / "ann")));
    uint8_t olderToken[kCutTokenSize], dropToken[kCutTokenSize];
    std::memcpy(olderToken, kToken, kCutTokenSize);
    std::memcpy(dropToken, kToken, kCutTokenSize);
    olderToken[0] = 0x01;
    dropToken[0] = 0x02;
    const CString older = CutFilePath(m_database, olderToken);
    const CString drop = CutFilePath(m_database, dropToken) + ".drop";
    const CString note = CutNotePath(m_database, kToken);
    std::ofstream(Native(CutPath()), std::ios::binary) << HandBuiltFile(&m_master);
    const std::string olderBytes = cutfix::File(&m_master, 1, cutfix::kNonce, olderToken);
    std::ofstream(Native(older), std::ios::binary) << olderBytes;
    std::ofstream(Native(drop), std::ios::binary) << cutfix::File(&m_master, 2, cutfix::kNonce, dropToken);
    std::ofstream(Native(note), std::ios::binary) << cutfix::Note(&m_master, {"12345678"}, {{0x1A2B, 5}});
    const BlowfishKeyPtr before = MakeBlowfishKey(reinterpret_cast<const uint8_t*>("master pw"), 9);
    GetMasterPwdMgr()->SetKey(before);
    ASSERT_EQ(0, GetMasterPwdMgr()->StoreNewPassword(CSecretString("new pw"), db));
    const BlowfishContext* now = GetMasterPwdMgr()->GetKey().get();
    EXPECT_EQ(zvtest::ReadFileBytes(Native(older)), olderBytes);
    fs::remove(Native(older));
    for (const CString& path : {CutPath(), drop}) {
        CutKey key;
        CutHeader header;
        EXPECT_EQ(-1, ReadCutKey(path, &m_master, key)) << path;
        ASSERT_EQ(0, ReadCheckedCut(path, now, header, key)) << path;
        EXPECT_EQ(0, std::memcmp(key.bytes, kCutKeyBytes, sizeof kCutKeyBytes));
        // Sealed as a file of today: the version of a sealed file of its
        // layout (one without moments stays without them).
        EXPECT_EQ(zvtest::ReadFileBytes(Native(path))[6], path == drop ? 2 : 3) << path;
    }
    CutNote read;
    EXPECT_EQ(-1, ReadCutNote(note, &m_master, read));
    ASSERT_EQ(0, ReadCutNote(note, now, read));
    EXPECT_EQ(read.uids, std::vector<std::string>{"3132333435363738"});
    // No password: the key in the clear, no seal; an older build's file of
    // a user without a password is sealed at the next password.
    ASSERT_EQ(0, GetMasterPwdMgr()->StoreNewPassword(CSecretString(), db));
    std::ofstream(Native(older), std::ios::binary) << cutfix::File(nullptr, 1, cutfix::kNonce, olderToken);
    for (const CString& path : {CutPath(), older, drop}) {
        CutKey key;
        ASSERT_EQ(0, ReadCutKey(path, nullptr, key)) << path;
        EXPECT_EQ(0, std::memcmp(key.bytes, kCutKeyBytes, sizeof kCutKeyBytes));
    }
    EXPECT_EQ(zvtest::ReadFileBytes(Native(note)), cutfix::Note(nullptr, {"12345678"}, {{0x1A2B, 5}}));
    ASSERT_EQ(0, GetMasterPwdMgr()->StoreNewPassword(CSecretString("third pw"), db));
    CutKey key;
    CutHeader header;
    ASSERT_EQ(0, ReadCheckedCut(older, GetMasterPwdMgr()->GetKey().get(), header, key));
    EXPECT_EQ(zvtest::ReadFileBytes(Native(older))[6], 2);
    GetMasterPwdMgr()->SetKey(nullptr);
}

// An older build's file of a user with a password is opened by its own
// reader, under that master key only: its key and so its secrets, its header
// as the file says it. Nothing else passes for one: a sealed file, a key in
// the clear, another master key, no master key.
TEST_F(CutStore, AnOlderBuildsFileOfAPasswordUserOpensUnderItsMasterKeyOnly)
{
    std::ofstream(Native(CutPath()), std::ios::binary | std::ios::trunc) << HandBuiltFile(&m_master, 1);
    CutHeader header;
    CutKey key;
    ASSERT_EQ(0, ReadOlderCut(CutPath(), &m_master, header, key));
    ASSERT_EQ(header.entries.size(), 2u);
    EXPECT_EQ(header.entries[0].id, 0x1A2B);
    EXPECT_TRUE(header.entries[0].hasFile);
    EXPECT_EQ(0, std::memcmp(key.bytes, kCutKeyBytes, sizeof kCutKeyBytes));
    CutSecrets secrets;
    ASSERT_EQ(0, ReadCutSecrets(CutPath(), key, secrets));
    EXPECT_STREQ(secrets.names[0].c_str(), "card.txt");
    EXPECT_STREQ(secrets.keys[0].c_str(), "K3y-Of");

    BlowfishContext other;
    BlowfishInit(&other, reinterpret_cast<const uint8_t*>("other pw"), 8);
    const struct {
        const char* name;
        std::string bytes;
        const BlowfishContext* master;
    } cases[] = {
        {"another master key", HandBuiltFile(&m_master, 1), &other},
        {"no master key", HandBuiltFile(&m_master, 1), nullptr},
        {"a sealed file", HandBuiltFile(&m_master), &m_master},
        {"its key in the clear", HandBuiltFile(nullptr, 1), &m_master},
    };
    for (const auto& c : cases) {
        std::ofstream(Native(CutPath()), std::ios::binary | std::ios::trunc) << c.bytes;
        EXPECT_EQ(-1, ReadOlderCut(CutPath(), c.master, header, key)) << c.name;
    }
}

}  // namespace
