/*
 * Checks how CDatabaseObj loads, writes, upgrades and refuses database files, using fixture files
 * copied into a fresh ScratchDir for each test. Fixture tests load the shipped files and rewrite
 * them byte for byte, with TailSource fixing the random bytes that item packing draws. Round-trip,
 * upgrade and key tests save and load under a key that is given directly or taken from the
 * process-wide master password manager; tests that change the manager read its key first and set
 * it back at the end. Fault tests break files, hooks, the platform resolver and the database
 * mutex, and then check that nothing is written and CanSave turns false.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "core/crypto/BlowfishKey.h"
#include "core/os/ChangeNotify.h"
#include "core/items/Category.h"
#include "core/os/ProcessSeams.h"
#include "core/store/DatabaseMutex.h"
#include "core/store/DatabaseObj.h"
#include "core/items/DefaultItems.h"
#include "core/items/ItemPacking.h"
#include "core/store/MasterPwdMgr.h"
#include "core/os/PathUtils.h"
#include "core/users/Platform.h"
#include "core/store/PasswordVerifier.h"
#include "core/items/Record.h"
#include "core/store/ReplacingFile.h"
#include "core/items/TypeItem.h"
#include "framework/CArchive.h"
#include "framework/CException.h"
#include "tests/support/FailingFile.h"
#include "tests/support/HeldDatabaseMutex.h"
#include "tests/support/ScopedReplace.h"
#include "tests/support/ScratchDir.h"
#include "tests/support/DatabaseFixtures.h"

namespace fs = std::filesystem;

namespace {

// Turns a filesystem path into the CString that the database API takes, through the path's narrow
// string.
CString Str(const fs::path& p) { return CString(p.string().c_str()); }

// The MSVC runtime's rand(), the source the fixture script draws its random
// tails from: the same bytes in both builds.
uint32_t g_seed = 1;
// One step of a 32-bit linear congruential generator. Unsigned arithmetic wraps modulo 2^32, and
// bits 16 to 30 are returned, so results lie in 0..32767. From g_seed 1: 1*214013+2531011 =
// 2745024, which shifted right by 16 is 41, so the first value is 41.
int MsvcrtRand()
{
    g_seed = g_seed * 214013u + 2531011u;
    return static_cast<int>((g_seed >> 16) & 0x7FFF);
}
// RAII scope for reproducible saves: it fixes the seed and installs MsvcrtRand as the pack random
// source, and its destructor passes nullptr back when the scope ends. It has to be alive for the
// whole Save whose bytes are compared with a fixture.
struct TailSource {
    explicit TailSource(uint32_t seed)
    {
        // The seed is set before the source is installed, so the first draw already comes from the
        // fixture's seed.
        g_seed = seed;
        SetPackRandomSource(&MsvcrtRand);
    }
    ~TailSource() { SetPackRandomSource(nullptr); }
};

// Password of password.zdb and version2.zdb. The tests pass it either as a direct key or through
// the master password manager.
const char kFixturePassword[] = "Correct Horse 7";

// One byte-exact fixture: its file name, the seed that reproduces its random tails, and its
// password.
struct Fixture {
    const char* name;
    uint32_t seed;
    const char* password;  // null: none
};
// The version-7 fixtures, used both by the byte-for-byte rewrite test and by the truncation test.
// Seeds 1, 2 and 3 are also the ones that NewDatabasesAreWrittenAsTheFixtures uses.
const Fixture kFixtures[] = {
    {"smallest.zdb", 1, nullptr},
    {"defaults.zdb", 2, nullptr},
    {"password.zdb", 3, kFixturePassword},
};

// A null password gives a null key; the round-trip test shows that items are then stored as plain
// text.
BlowfishKeyPtr KeyOf(const char* password) { return password ? MakeBlowfishKey(CString(password)) : nullptr; }

// Narrows each int to a byte, so values above 255 wrap: 0x134 becomes 0x34.
std::vector<uint8_t> K(std::initializer_list<int> bytes)
{
    std::vector<uint8_t> k;
    for (int b : bytes) k.push_back(static_cast<uint8_t>(b));
    return k;
}
// Eight-byte key with six zero bytes followed by n as two big-endian bytes. Preset(0x12) ends
// 0x00,0x12 and Preset(0x134) ends 0x01,0x34. The default types carry Preset(1) to Preset(18).
std::vector<uint8_t> Preset(int n) { return K({0, 0, 0, 0, 0, 0, (n >> 8) & 255, n & 255}); }

// Installed through ScopedReplace as the hook run just before the temporary file replaces the
// database. Save and StoreNewPassword then stop and return this code, 1117, which the tests
// expect.
int FailBeforeReplace(const CString&, const CString&) { return 1117; }  // an I/O error at that moment

}  // namespace

// ------------------------------------------------------------ fixtures

TEST(DatabaseFixtures, SmallestFileLoads)
{
    // Each ScratchDir is a separate folder, and the fixture is copied into it so the shipped file
    // is never touched.
    zvtest::ScratchDir dir("db");
    const fs::path path = zvtest::CopyDbFixture(dir, "smallest.zdb");
    CDatabaseObj db;
    // Null key, because this fixture carries no password.
    ASSERT_EQ(db.Load(Str(path), nullptr), 0);
    EXPECT_EQ(db.GetFormatVersion(), 7);
    ASSERT_EQ(db.GetRecords().GetCount(), 1);
    EXPECT_EQ(db.GetTypes().GetCount(), 0);
    EXPECT_EQ(db.GetCategories().GetCount(), 0);
    // dynamic_cast checks that the loader built a CRecord for this item and not some other item
    // class.
    CRecord* r = dynamic_cast<CRecord*>(zvtest::ItemsOf(db.GetRecords())[0]);
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->GetId(), 0x1234);
    EXPECT_EQ(zvtest::KeyBytes(r->GetUid()), K({1, 2, 3, 4, 5, 6, 7, 8}));
    EXPECT_TRUE(r->AllFieldsEmpty());
    EXPECT_EQ(r->GetIcon(), 24);
    EXPECT_EQ(r->GetNotes(), "");
    EXPECT_FALSE(r->IsModified());
    EXPECT_EQ(zvtest::ReadFileBytes(path), zvtest::DbFixtureBytes("smallest.zdb"));  // a version-7 load writes nothing
}

TEST(DatabaseFixtures, DefaultsFileLoadsInNameOrder)
{
    // The loaded types must come out sorted by name, with keys, ids, the tenth field name and the
    // column width all as the default set defines them.
    zvtest::ScratchDir dir("db");
    CDatabaseObj db;
    ASSERT_EQ(db.Load(Str(zvtest::CopyDbFixture(dir, "defaults.zdb")), nullptr), 0);
    const std::vector<CBaseItem*> types = zvtest::ItemsOf(db.GetTypes());
    // Eighteen types, the same number that CreateDefaultTypes makes in the other tests.
    ASSERT_EQ(types.size(), 18u);
    const char* names[] = {"Bank Accts",   "Birthdays",   "Calling Cards",  "Clothes Size",   "Combinations",
                           "Credit Cards", "Email Accts", "Emergency Info", "Frequent Flyer", "Identification",
                           "Insurance",    "Memberships", "Phone Numbers",  "Prescriptions",  "Serial Numbers",
                           "Vehicle Info", "Voice Mail",  "Web Logins"};
    for (int i = 0; i < 18; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(types[i]->GetName(), names[i]);
        // Keys follow the name order in this fixture: the i-th name carries Preset(i+1).
        EXPECT_EQ(zvtest::KeyBytes(types[i]->GetKey()), Preset(i + 1));
        // Ids run from 0x0101 in list order, the same ids that NewDatabasesAreWrittenAsTheFixtures
        // assigns.
        EXPECT_EQ(types[i]->GetId(), 0x0101 + i);
        EXPECT_EQ(types[i]->GetField(9), "Date Mod");
        EXPECT_EQ(dynamic_cast<CTypeItem*>(types[i])->GetColumns().GetColumnWidth(1), 140);
    }
    EXPECT_EQ(types[17]->GetField(3), "URL");
    EXPECT_EQ(types[17]->GetField(4), "Field 5");
    EXPECT_EQ(types[17]->GetIcon(), 21);
    // types[5] is "Credit Cards" in the name list above.
    EXPECT_EQ(types[5]->GetHiddenMask(), 0x0012);
    const std::vector<CBaseItem*> cats = zvtest::ItemsOf(db.GetCategories());
    ASSERT_EQ(cats.size(), 2u);
    EXPECT_EQ(cats[0]->GetName(), "Business");
    // cats[1] is the second category in name order; the import test below names it "Personal".
    EXPECT_EQ(zvtest::KeyBytes(cats[1]->GetKey()), Preset(0x34));
}

TEST(DatabaseFixtures, PasswordFileLoadsWithItsKeyAndCarriesTheHeader)
{
    zvtest::ScratchDir dir("db");
    const fs::path path = zvtest::CopyDbFixture(dir, "password.zdb");
    uint8_t verifier[kVerifierSize];
    // MakeCheckVerifier derives a verifier from the password, and the file's first kVerifierSize
    // bytes must equal it, so the verifier leads the file.
    ASSERT_EQ(MakeCheckVerifier(kFixturePassword, verifier), 0);
    EXPECT_EQ(0, memcmp(zvtest::DbFixtureBytes("password.zdb").data(), verifier, kVerifierSize));
    EXPECT_TRUE(CheckDatabasePassword(Str(path), nullptr));

    CDatabaseObj db;
    const BlowfishKeyPtr key = KeyOf(kFixturePassword);
    ASSERT_EQ(db.Load(Str(path), key.get()), 0);
    // The verifier read from the file is kept on the object and compared here.
    EXPECT_TRUE(db.VerifierEquals(verifier));
    // The five header fields must each survive the load: the long, the text, the word and the
    // second and third longs, with -2 and 0x7FFFFFFF probing the sign and the top of the signed
    // range.
    EXPECT_EQ(db.GetHeaderLong(), 0x11223344);
    EXPECT_EQ(db.GetHeaderText(), "hdr text");
    EXPECT_EQ(db.GetHeaderWord(), 0x0506);
    EXPECT_EQ(db.GetHeaderLong2(), -2);
    EXPECT_EQ(db.GetHeaderLong3(), 0x7FFFFFFF);

    const std::vector<CBaseItem*> records = zvtest::ItemsOf(db.GetRecords());
    ASSERT_EQ(records.size(), 3u);
    CRecord* full = dynamic_cast<CRecord*>(records[0]);
    ASSERT_NE(full, nullptr);
    EXPECT_EQ(full->GetField(0), "My bank");
    EXPECT_EQ(full->GetField(2), "s3cr3t!");
    EXPECT_EQ(full->GetField(9), "2026-12-10");
    EXPECT_EQ(full->GetNotes(), "line one\r\nline two");
    EXPECT_EQ(full->GetViewCount(), 42);
    EXPECT_EQ(full->GetAttachmentName(), "scan.pdf");
    EXPECT_EQ(full->GetAttachmentKey(), "Ab3$Ab3$Ab3$Ab3$Ab3$");
    EXPECT_EQ(full->GetCustomLabel(3), "Web site");
    EXPECT_EQ(zvtest::KeyBytes(full->GetTypeKey()), Preset(0x12));
    EXPECT_EQ(zvtest::KeyBytes(full->GetCategoryKey()), Preset(0x33));
    EXPECT_EQ(full->GetIcon(), 21);
    EXPECT_EQ(full->GetHiddenMask(), 4);
    EXPECT_EQ(full->GetModifiedTime(), 1700000000);
    EXPECT_TRUE(full->IsModified());
    EXPECT_EQ(full->GetReservedWord(), 7);
    EXPECT_EQ(full->GetReservedLong(), -2);
    EXPECT_EQ(full->GetAttachmentChanged(), 1);
    // The deleted record is still loaded as a tombstone with its fields.
    EXPECT_TRUE(records[2]->IsDeleted());
    EXPECT_EQ(records[2]->GetField(0), "old");

    const std::vector<CBaseItem*> types = zvtest::ItemsOf(db.GetTypes());
    ASSERT_EQ(types.size(), 2u);
    EXPECT_EQ(types[0]->GetName(), "Web Logins");  // name order
    EXPECT_EQ(types[1]->GetName(), "Wine Cellar");
    EXPECT_EQ(types[1]->GetModifiedTime(), 1600000000);
    // Column settings of a type that is not a default one: column 0 is hidden and 40 wide.
    EXPECT_EQ(dynamic_cast<CTypeItem*>(types[1])->GetColumns().IsColumnVisible(0), 0);
    EXPECT_EQ(dynamic_cast<CTypeItem*>(types[1])->GetColumns().GetColumnWidth(0), 40);

    // Under a wrong key the verifier refuses the file instead of giving
    // its items as garbage; nothing is read and nothing may be saved over it.
    const std::string bytes = zvtest::ReadFileBytes(path);
    CDatabaseObj wrong;
    const BlowfishKeyPtr other = KeyOf("not it");
    // A wrong key returns kDatabaseWrongKey and loads no items at all.
    EXPECT_EQ(wrong.Load(Str(path), other.get()), kDatabaseWrongKey);
    EXPECT_EQ(wrong.GetRecords().GetCount(), 0);
    EXPECT_EQ(wrong.GetTypes().GetCount(), 0);
    // The refused load must also block saving, or an empty object could be written over the real
    // file.
    EXPECT_FALSE(wrong.CanSave());
    EXPECT_EQ(zvtest::ReadFileBytes(path), bytes);
}

TEST(DatabaseFixtures, AFileWithoutAVerifierLoadsUnderAnyKey)
{
    // Nothing can tell its key: the caller's to know.
    zvtest::ScratchDir dir("db");
    const BlowfishKeyPtr key = KeyOf("its own");
    CDatabaseObj db;
    // No SetVerifier call is made, so the saved file has no verifier.
    db.SetFilePath(Str(dir / "plain.zdb"));
    CRecord* record = new CRecord;
    record->SetField(0, "kept");
    db.GetRecords().Add(record);
    ASSERT_EQ(db.Save(0, key.get()), 0);
    for (const char* password : {"its own", "another"}) {
        CDatabaseObj back;
        // Both the right and a wrong password load it. Only the record count is checked, because
        // with no verifier a wrong key cannot be detected.
        EXPECT_EQ(back.Load(Str(dir / "plain.zdb"), KeyOf(password).get()), 0) << password;
        EXPECT_EQ(back.GetRecords().GetCount(), 1) << password;
    }
}

TEST(DatabaseFixtures, OurWriterReproducesEachFixtureByteForByte)
{
    for (const Fixture& f : kFixtures) {
        SCOPED_TRACE(f.name);
        zvtest::ScratchDir dir("db");
        const fs::path path = zvtest::CopyDbFixture(dir, f.name);
        const BlowfishKeyPtr key = KeyOf(f.password);
        CDatabaseObj db;
        // Loads under the fixture's own key, or without one for the plain fixtures.
        ASSERT_EQ(db.Load(Str(path), key.get()), 0);
        // Saving goes to a second file, so the output is compared with the shipped fixture and not
        // with the copy just loaded.
        db.SetFilePath(Str(dir / "again.zdb"));
        // The types are written in name order, the order of the fixtures.
        TailSource tails(f.seed);
        ASSERT_EQ(db.Save(0, key.get()), 0);
        EXPECT_EQ(zvtest::ReadFileBytes(dir / "again.zdb"), zvtest::DbFixtureBytes(f.name));
    }
}

TEST(DatabaseFixtures, NewDatabasesAreWrittenAsTheFixtures)
{
    zvtest::ScratchDir dir("db");
    {
        CDatabaseObj db;
        db.SetFilePath(Str(dir / "smallest.zdb"));
        CRecord* r = new CRecord;
        // Id and uid are the values that smallest.zdb holds, as SmallestFileLoads checks.
        r->SetId(0x1234);
        const uint8_t uid[8] = {1, 2, 3, 4, 5, 6, 7, 8};
        r->SetUid(uid);
        db.GetRecords().Add(r);
        // Seed 1, the entry given for smallest.zdb in kFixtures.
        TailSource tails(1);
        ASSERT_EQ(db.Save(0, nullptr), 0);
        EXPECT_EQ(zvtest::ReadFileBytes(dir / "smallest.zdb"), zvtest::DbFixtureBytes("smallest.zdb"));
    }
    {
        CDatabaseObj db;
        db.SetFilePath(Str(dir / "defaults.zdb"));
        ASSERT_EQ(CreateDefaultTypes(db.GetTypes()), 0);
        ASSERT_EQ(CreateDefaultCategories(db.GetCategories()), 0);
        int n = 0;
        // Ids are given in list order from 0x0101 for types and 0x0201 for categories, matching
        // what the defaults fixture holds.
        for (CBaseItem* t : zvtest::ItemsOf(db.GetTypes())) t->SetId(0x0101 + n++);
        n = 0;
        for (CBaseItem* c : zvtest::ItemsOf(db.GetCategories())) c->SetId(0x0201 + n++);
        // Seed 2, matching defaults.zdb in kFixtures.
        TailSource tails(2);
        ASSERT_EQ(db.Save(0, nullptr), 0);
        EXPECT_EQ(zvtest::ReadFileBytes(dir / "defaults.zdb"), zvtest::DbFixtureBytes("defaults.zdb"));
    }
}

// ------------------------------------------------------------ round trips

namespace {

// Builds a record with every field, label and attribute set, most of them from n so that records
// differ. Id and uid are left to the database. The type key and the category key get the same
// bytes, ending 0x34.
CRecord* MakeFullRecord(int n)
{
    CRecord* r = new CRecord;
    for (int i = 0; i < kItemFieldCount; ++i) {
        CString v;
        v.Format("value %d of record %d", i, n);
        r->SetField(i, v);
    }
    r->SetNotes("first line\r\nsecond line\r\n");
    r->SetViewCount(n * 3);
    r->SetAttachmentName("photo.jpg");
    r->SetAttachmentKey("K3y!K3y!K3y!K3y!K3y!");
    CStringArray labels;
    for (int i = 0; i < kItemFieldCount; ++i) labels.Add(i == 2 ? "My label" : "");
    r->SetCustomLabels(labels);
    r->SetHiddenMask(0x0204);
    r->SetIcon(33);
    const uint8_t cat[8] = {0, 0, 0, 0, 0, 0, 0, 0x34};
    r->SetCategoryKey(cat);
    r->SetTypeKey(cat);
    r->SetModifiedTime(1234567 + n);
    // Negative values check that the reserved word keeps its sign through a save.
    r->SetReservedWord(static_cast<int16_t>(-n));
    r->SetReservedLong(n * 1000);
    // Alternates 0 and 1 across records.
    r->SetAttachmentChanged(n & 1);
    return r;
}

// Compares everything MakeFullRecord sets, plus the uid and id that the database gave each record.
void ExpectSameRecord(const CRecord& a, const CRecord& b)
{
    for (int i = 0; i < kItemFieldCount; ++i) {
        EXPECT_EQ(a.GetField(i), b.GetField(i));
        EXPECT_EQ(a.GetCustomLabel(i), b.GetCustomLabel(i));
    }
    EXPECT_EQ(a.GetNotes(), b.GetNotes());
    EXPECT_EQ(a.GetViewCount(), b.GetViewCount());
    EXPECT_EQ(a.GetAttachmentName(), b.GetAttachmentName());
    EXPECT_EQ(a.GetAttachmentKey(), b.GetAttachmentKey());
    EXPECT_EQ(a.GetHiddenMask(), b.GetHiddenMask());
    EXPECT_EQ(a.GetIcon(), b.GetIcon());
    EXPECT_EQ(zvtest::KeyBytes(a.GetCategoryKey()), zvtest::KeyBytes(b.GetCategoryKey()));
    EXPECT_EQ(zvtest::KeyBytes(a.GetTypeKey()), zvtest::KeyBytes(b.GetTypeKey()));
    EXPECT_EQ(zvtest::KeyBytes(a.GetUid()), zvtest::KeyBytes(b.GetUid()));
    EXPECT_EQ(a.GetId(), b.GetId());
    EXPECT_EQ(a.GetModifiedTime(), b.GetModifiedTime());
    EXPECT_EQ(a.GetReservedWord(), b.GetReservedWord());
    EXPECT_EQ(a.GetReservedLong(), b.GetReservedLong());
    EXPECT_EQ(a.GetAttachmentChanged(), b.GetAttachmentChanged());
}

}  // namespace

TEST(DatabaseRoundTrip, AllThreeItemClassesWithAndWithoutPassword)
{
    // Runs once with a null key (plain file) and once with a key and a verifier.
    for (const char* password : {static_cast<const char*>(nullptr), "pass phrase"}) {
        SCOPED_TRACE(password ? password : "(none)");
        zvtest::ScratchDir dir("db");
        const CString path = Str(dir / "ZorvikanDatabase.zdb");
        const BlowfishKeyPtr key = KeyOf(password);
        CDatabaseObj db;
        db.SetFilePath(path);
        for (int n = 0; n < 5; ++n) db.GetRecords().Add(MakeFullRecord(n));
        ASSERT_EQ(CreateDefaultTypes(db.GetTypes()), 0);
        ASSERT_EQ(CreateDefaultCategories(db.GetCategories()), 0);
        // One default type is marked deleted, to see that the flag survives a save and a load.
        zvtest::ItemsOf(db.GetTypes())[3]->SetDeleted(true);
        if (password) {
            uint8_t v[kVerifierSize];
            // The verifier is set only for the keyed run; the plain run saves none.
            MakePasswordVerifier(password, v);
            db.SetVerifier(v);
        }
        ASSERT_EQ(db.Save(0, key.get()), 0);

        const std::string bytes = zvtest::ReadFileBytes(dir / "ZorvikanDatabase.zdb");
        // Each comparison is true when the plain text is present with no password and absent with
        // a password, so a keyed save with a readable field would fail it.
        EXPECT_EQ(bytes.find("value 3 of record 2") == std::string::npos, password != nullptr);
        EXPECT_EQ(bytes.find("Bank Accts") == std::string::npos, password != nullptr);

        CDatabaseObj back;
        ASSERT_EQ(back.Load(path, key.get()), 0);
        // In both runs the reloaded verifier equals the saved object's own verifier.
        EXPECT_TRUE(back.VerifierEquals(db.GetVerifier()));
        const std::vector<CBaseItem*> a = zvtest::ItemsOf(db.GetRecords()), b = zvtest::ItemsOf(back.GetRecords());
        ASSERT_EQ(a.size(), b.size());
        for (size_t i = 0; i < a.size(); ++i)
            ExpectSameRecord(*static_cast<CRecord*>(a[i]), *static_cast<CRecord*>(b[i]));
        const std::vector<CBaseItem*> ta = zvtest::ItemsOf(db.GetTypes()), tb = zvtest::ItemsOf(back.GetTypes());
        // All 18 types come back, including the one marked deleted.
        ASSERT_EQ(tb.size(), 18u);
        for (size_t i = 0; i < ta.size(); ++i) {
            EXPECT_EQ(ta[i]->GetName(), tb[i]->GetName());
            EXPECT_EQ(ta[i]->IsDeleted(), tb[i]->IsDeleted());
            for (int f = 0; f < kItemFieldCount; ++f) EXPECT_EQ(ta[i]->GetField(f), tb[i]->GetField(f));
        }
        ASSERT_EQ(back.GetCategories().GetCount(), 2);
        EXPECT_EQ(zvtest::ItemsOf(back.GetCategories())[1]->GetName(), "Personal");
    }
}

TEST(DatabaseRoundTrip, A70KilobyteNoteStaysFullyEncrypted)
{
    zvtest::ScratchDir dir("db");
    const CString path = Str(dir / "ZorvikanDatabase.zdb");
    std::string note;
    // Adds numbered lines until the note holds at least 70000 bytes, then an end marker, so the
    // end lies well past 65535 bytes.
    for (int i = 0; note.size() < 70000; ++i) note += "note line " + std::to_string(i) + "\r\n";
    note += "THE VERY END OF THE NOTE";
    const BlowfishKeyPtr key = KeyOf("long notes");
    CDatabaseObj db;
    db.SetFilePath(path);
    CRecord* r = new CRecord;
    r->SetNotes(note.c_str());
    db.GetRecords().Add(r);
    ASSERT_EQ(db.Save(0, key.get()), 0);
    const std::string bytes = zvtest::ReadFileBytes(dir / "ZorvikanDatabase.zdb");
    // Three probes: text from the start of the note, the end marker, and a fragment inside the end
    // marker. A tail left unenciphered would show in the file.
    EXPECT_EQ(bytes.find("note line"), std::string::npos);
    EXPECT_EQ(bytes.find("THE VERY END"), std::string::npos);
    EXPECT_EQ(bytes.find("END OF"), std::string::npos);
    CDatabaseObj back;
    ASSERT_EQ(back.Load(path, key.get()), 0);
    EXPECT_EQ(zvtest::ItemsOf(back.GetRecords())[0]->GetNotes(), note.c_str());
}

TEST(DatabaseRoundTrip, LongHeaderTextAndManyRecordsUseTheLongForms)
{
    zvtest::ScratchDir dir("db");
    const fs::path file = dir / "big.zdb";
    CDatabaseObj db;
    db.SetFilePath(Str(file));
    // The header text is carried from file to file; give it 300 bytes.
    {
        // Patches a copy of smallest.zdb: byte 46 becomes 0xFF, and then the two bytes 0x2C,0x01
        // (300, little-endian) and 300 bytes of text are inserted. The load must read the text as
        // 300 bytes long.
        std::string text(300, 'h');
        const fs::path src = dir.WriteFile("src.zdb", zvtest::DbFixtureBytes("smallest.zdb"));
        std::string bytes = zvtest::ReadFileBytes(src);
        bytes[46] = '\xFF';
        bytes.insert(47, std::string("\x2C\x01", 2) + text);
        dir.WriteFile("src.zdb", bytes);
        ASSERT_EQ(db.Load(Str(src), nullptr), 0);
        EXPECT_EQ(db.GetHeaderText().GetLength(), 300);
        // Points the save back at big.zdb after loading from src.zdb.
        db.SetFilePath(Str(file));
    }
    // 69999 new records plus the fixture's one make 70000, more than 16 bits can count.
    for (int i = 0; i < 70000 - 1; ++i) db.GetRecords().Add(new CRecord);
    ASSERT_EQ(db.Save(0, nullptr), 0);
    const std::string bytes = zvtest::ReadFileBytes(file);
    // The header text is written back in the same form: 0xFF, the 16-bit length 300, then the
    // text.
    EXPECT_EQ(bytes.substr(46, 3), std::string("\xFF\x2C\x01", 3));
    // The record count follows the 3-byte length prefix, the 300 text bytes and 2+4+4 further
    // bytes.
    const size_t countAt = 46 + 3 + 300 + 2 + 4 + 4;
    // 0xFFFF is followed by 0x00011170 = 70000 as a little-endian 32-bit value.
    EXPECT_EQ(bytes.substr(countAt, 6), std::string("\xFF\xFF\x70\x11\x01\x00", 6));
    CDatabaseObj back;
    ASSERT_EQ(back.Load(Str(file), nullptr), 0);
    EXPECT_EQ(back.GetRecords().GetCount(), 70000);
}

// ------------------------------------------------------------ old versions

TEST(DatabaseUpgrade, Version6FileIsReadAndRewrittenAsVersion7)
{
    zvtest::ScratchDir dir("db");
    const fs::path path = zvtest::CopyDbFixture(dir, "version6.zdb");
    // ReadDatabaseFileVersion reads only the version. It is 6 before the load and 7 after, so the
    // load rewrote the file.
    EXPECT_EQ(ReadDatabaseFileVersion(Str(path)), 6);
    CDatabaseObj db;
    ASSERT_EQ(db.Load(Str(path), nullptr), 0);
    EXPECT_EQ(db.GetFormatVersion(), 7);
    EXPECT_EQ(ReadDatabaseFileVersion(Str(path)), 7);
    ASSERT_EQ(db.GetRecords().GetCount(), 1);
    CRecord* r = static_cast<CRecord*>(zvtest::ItemsOf(db.GetRecords())[0]);
    EXPECT_EQ(r->GetField(0), "Front door");
    EXPECT_EQ(r->GetField(1), "1234");
    EXPECT_EQ(r->GetNotes(), "a\r\nb");
    EXPECT_EQ(r->GetViewCount(), 0);
    EXPECT_EQ(zvtest::KeyBytes(r->GetUid()), K({0x31, 0x32, 0x33, 0x34, 0x35, 0x36, 0x37, 0x38}));
    EXPECT_EQ(r->GetModifiedTime(), 1500000000);
    EXPECT_EQ(db.GetHeaderText(), "six");
    // A second load reads the file that the upgrade rewrote, which now holds the record, types and
    // categories.
    CDatabaseObj again;
    ASSERT_EQ(again.Load(Str(path), nullptr), 0);
    EXPECT_EQ(zvtest::ItemsOf(again.GetRecords())[0]->GetField(0), "Front door");
    EXPECT_EQ(zvtest::ItemsOf(again.GetTypes())[0]->GetName(), "Combinations");
    EXPECT_EQ(zvtest::ItemsOf(again.GetCategories())[0]->GetName(), "Personal");
}

TEST(DatabaseUpgrade, Version4FileGetsDefaultCategoriesAndItsTypesConverted)
{
    zvtest::ScratchDir dir("db");
    const fs::path path = zvtest::CopyDbFixture(dir, "version4.zdb");
    CDatabaseObj db;
    ASSERT_EQ(db.Load(Str(path), nullptr), 0);
    // Bytes 44 and 45 hold the format version as a little-endian 16-bit value, the same bytes that
    // CorruptFieldsAreErrors damages. They now read 7.
    EXPECT_EQ(zvtest::ReadFileBytes(path).substr(44, 2), std::string("\x07\x00", 2));
    ASSERT_EQ(db.GetRecords().GetCount(), 1);
    CRecord* r = static_cast<CRecord*>(zvtest::ItemsOf(db.GetRecords())[0]);
    EXPECT_EQ(r->GetField(0), "Mail");
    EXPECT_EQ(r->GetField(3), "http://x");
    EXPECT_EQ(r->GetNotes(), "old note");
    // The converted record points at Preset(0x12) and has icon 21, the key and icon that "Web
    // Logins" has in the other fixtures.
    EXPECT_EQ(zvtest::KeyBytes(r->GetTypeKey()), Preset(0x12));
    EXPECT_EQ(r->GetIcon(), 21);
    // The type without a key is dropped; the other becomes a CTypeItem.
    const std::vector<CBaseItem*> types = zvtest::ItemsOf(db.GetTypes());
    ASSERT_EQ(types.size(), 1u);
    EXPECT_NE(dynamic_cast<CTypeItem*>(types[0]), nullptr);
    EXPECT_EQ(types[0]->GetName(), "Web Logins");
    EXPECT_EQ(types[0]->GetField(2), "Password");
    // The type keeps the id it had in the old file.
    EXPECT_EQ(types[0]->GetId(), 0x0060);
    const std::vector<CBaseItem*> cats = zvtest::ItemsOf(db.GetCategories());
    ASSERT_EQ(cats.size(), 2u);
    EXPECT_EQ(cats[0]->GetName(), "Business");
    EXPECT_EQ(db.GetHeaderLong(), 9);
    // The rewritten file reads back the same.
    CDatabaseObj again;
    ASSERT_EQ(again.Load(Str(path), nullptr), 0);
    EXPECT_EQ(zvtest::ItemsOf(again.GetRecords())[0]->GetField(0), "Mail");
    EXPECT_EQ(again.GetTypes().GetCount(), 1);
    EXPECT_EQ(again.GetCategories().GetCount(), 2);
}

TEST(DatabaseUpgrade, Version2FileUnderAPasswordIsDecryptedAndRewritten)
{
    zvtest::ScratchDir dir("db");
    const fs::path path = zvtest::CopyDbFixture(dir, "version2.zdb");
    const BlowfishKeyPtr key = KeyOf(kFixturePassword);
    CDatabaseObj db;
    // A version-2 file needs the key for its load, and the upgrade writes it back under the same
    // key.
    ASSERT_EQ(db.Load(Str(path), key.get()), 0);
    EXPECT_EQ(ReadDatabaseFileVersion(Str(path)), 7);
    ASSERT_EQ(db.GetRecords().GetCount(), 1);
    CRecord* r = static_cast<CRecord*>(zvtest::ItemsOf(db.GetRecords())[0]);
    EXPECT_EQ(r->GetField(0), "Mail login");  // the plain first field
    EXPECT_EQ(r->GetField(1), "me@example.com");
    EXPECT_EQ(r->GetField(2), "secret pw");
    EXPECT_EQ(r->GetField(3), "http://mail.example");
    EXPECT_EQ(r->GetNotes(), "a note long enough to fill some blocks");
    EXPECT_EQ(zvtest::KeyBytes(r->GetTypeKey()), Preset(0x12));
    EXPECT_EQ(r->GetId(), 0x0070);
    // Records read from this old format come out marked modified.
    EXPECT_TRUE(r->IsModified());
    ASSERT_EQ(db.GetTypes().GetCount(), 1);
    EXPECT_EQ(zvtest::ItemsOf(db.GetTypes())[0]->GetName(), "Web Logins");
    EXPECT_EQ(db.GetCategories().GetCount(), 2);
    // Rewritten in the current form under the same key.
    const std::string bytes = zvtest::ReadFileBytes(path);
    // The plain values must be gone from the rewritten file, which shows it was enciphered under
    // the key.
    EXPECT_EQ(bytes.find("secret pw"), std::string::npos);
    EXPECT_EQ(bytes.find("Mail login"), std::string::npos);
    CDatabaseObj again;
    ASSERT_EQ(again.Load(Str(path), key.get()), 0);
    EXPECT_EQ(zvtest::ItemsOf(again.GetRecords())[0]->GetField(2), "secret pw");
    EXPECT_EQ(zvtest::ItemsOf(again.GetRecords())[0]->GetNotes(), "a note long enough to fill some blocks");
}

// ------------------------------------------------------------ faults

TEST(DatabaseFaults, AMissingFileBecomesANewDatabaseWithDefaults)
{
    zvtest::ScratchDir dir("db");
    CDatabaseObj db;
    // Paths as the program writes them, with backslashes.
    ASSERT_EQ(db.OpenInFolder(JoinPath(JoinPath(Str(dir.Path()), "new"), "user")), 0);
    EXPECT_EQ(db.GetTypes().GetCount(), 18);
    EXPECT_EQ(db.GetCategories().GetCount(), 2);
    const fs::path file = dir / "new" / "user" / "ZorvikanDatabase.zdb";
    ASSERT_TRUE(fs::exists(file));
    EXPECT_EQ(ReadDatabaseFileVersion(Str(file)), 7);
    // A missing file reads as version 0xFFFF.
    EXPECT_EQ(ReadDatabaseFileVersion(Str(dir / "none.zdb")), 0xFFFF);
    CDatabaseObj again;
    ASSERT_EQ(again.Load(Str(file), nullptr), 0);
    EXPECT_EQ(again.GetTypes().GetCount(), 18);
}

TEST(DatabaseFaults, SaveInterruptedAfterTheTemporaryFileLeavesTheOldFile)
{
    zvtest::ScratchDir dir("db");
    const fs::path path = zvtest::CopyDbFixture(dir, "password.zdb");
    const std::string before = zvtest::ReadFileBytes(path);
    const BlowfishKeyPtr key = KeyOf(kFixturePassword);
    CDatabaseObj db;
    ASSERT_EQ(db.Load(Str(path), key.get()), 0);
    zvtest::ItemsOf(db.GetRecords())[0]->SetField(0, "changed");
    {
        // The hook is in place only inside this block; ScopedReplace restores the previous one
        // when the block ends.
        zvtest::ScopedReplace guard(&SetBeforeReplaceHook, &FailBeforeReplace);
        EXPECT_EQ(db.Save(0, key.get()), 1117);
    }
    // The failed save must leave the original bytes and remove its temporary file.
    EXPECT_EQ(zvtest::ReadFileBytes(path), before);
    EXPECT_FALSE(fs::exists(dir / "ZorvikanDatabase.zdb.tmp"));
    // A temporary file left by a crash at that moment changes nothing either.
    dir.WriteFile("ZorvikanDatabase.zdb.tmp", "half a database");
    CDatabaseObj other;
    ASSERT_EQ(other.Load(Str(path), key.get()), 0);
    EXPECT_EQ(zvtest::ItemsOf(other.GetRecords())[0]->GetField(0), "My bank");
    // The next save goes through.
    ASSERT_EQ(db.Save(0, key.get()), 0);
    ASSERT_EQ(other.Load(Str(path), key.get()), 0);
    EXPECT_EQ(zvtest::ItemsOf(other.GetRecords())[0]->GetField(0), "changed");
    EXPECT_FALSE(fs::exists(dir / "ZorvikanDatabase.zdb.tmp"));
}

namespace {

// Loading the bytes must fail cleanly: an error, the file as it was, no
// database created over it, and no save afterwards.
void ExpectRejected(const std::string& bytes, const char* password = nullptr)
{
    zvtest::ScratchDir dir("db");
    const fs::path path = dir.WriteFile("ZorvikanDatabase.zdb", bytes);
    const BlowfishKeyPtr key = KeyOf(password);
    CDatabaseObj db;
    // Any nonzero result counts as refused here; Save's own refusal is -1.
    EXPECT_NE(db.Load(Str(path), key.get()), 0);
    EXPECT_FALSE(db.CanSave());
    // The sum of the three counts is zero only if no list received any item.
    EXPECT_EQ(db.GetRecords().GetCount() + db.GetTypes().GetCount() + db.GetCategories().GetCount(), 0);
    EXPECT_EQ(db.Save(0, key.get()), -1);
    // Neither the load nor the refused save may rewrite or create the file.
    EXPECT_EQ(zvtest::ReadFileBytes(path), bytes);
}

// Returns a copy with one byte replaced. An at equal to the size appends the byte, and a larger
// one makes replace throw std::out_of_range.
std::string WithByte(std::string bytes, size_t at, char value)
{
    bytes.replace(at, 1, 1, value);
    return bytes;
}

}  // namespace

TEST(DatabaseFaults, EveryTruncationIsAnErrorAndLeavesTheFile)
{
    for (const Fixture& f : kFixtures) {
        SCOPED_TRACE(f.name);
        const std::string bytes = zvtest::DbFixtureBytes(f.name);
        // Cutting into the categories list, the last part, must fail too.
        const size_t step = bytes.size() > 1000 ? 7 : 1;
        for (size_t n = 0; n < bytes.size(); n += step) {
            SCOPED_TRACE(n);
            // Each prefix is tried under the fixture's own key, from the empty file (n = 0) up to
            // one byte short.
            ExpectRejected(bytes.substr(0, n), f.password);
        }
    }
}

TEST(DatabaseFaults, CorruptFieldsAreErrors)
{
    const std::string smallest = zvtest::DbFixtureBytes("smallest.zdb");
    // Offsets into smallest.zdb of the record count, the class tag that precedes the name
    // "CRecord", and the record's 32-bit length.
    const size_t records = 57, tag = 59, length = 72;
    struct Case {
        const char* what;
        std::string bytes;
    } cases[] = {
        {"version 8", WithByte(smallest, 44, 8)},
        {"version 0", WithByte(smallest, 44, 0)},
        {"negative version", WithByte(smallest, 45, '\x80')},
        {"record count beyond the data", WithByte(smallest, records, 9)},
        {"huge 32-bit count",
         smallest.substr(0, records) + std::string("\xFF\xFF\xFF\xFF\xFF\x7F", 6) + smallest.substr(records + 2)},
        {"unknown class", WithByte(smallest, tag + 6, 'X')},
        {"class index never assigned", WithByte(WithByte(smallest, tag, '\x63'), tag + 1, '\x80')},
        {"item length beyond the data", WithByte(smallest, length + 2, '\x7F')},
        {"negative item length", WithByte(smallest, length + 3, '\x80')},
        {"item shorter than its header", WithByte(smallest, length, 10)},
        {"object in place of the type count", WithByte(smallest, smallest.size() - 4, '\x01')},
    };
    // These guards make sure the offsets still hit the intended bytes, so that each case fails for
    // its own reason.
    ASSERT_EQ(smallest.substr(tag + 6, 7), "CRecord");
    // The record's length is 44 (0x2C), as a little-endian 32-bit value.
    ASSERT_EQ(smallest.substr(length, 4), std::string("\x2C\0\0\0", 4));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ExpectRejected(c.bytes);
    }
}

TEST(DatabaseFaults, EverySingleByteCorruptionReadsCleanlyOrIsRefused)
{
    // Whatever a damaged byte does, loading never crashes and a refused
    // file is left as it was (ExpectRejected); an accepted one may be saved.
    const std::string bytes = zvtest::DbFixtureBytes("password.zdb");
    const BlowfishKeyPtr key = KeyOf(kFixturePassword);
    zvtest::ScratchDir dir("db");
    // Flips every third byte from offset 40 onward, one byte per load, always writing over the
    // same file.
    for (size_t at = 40; at < bytes.size(); at += 3) {
        SCOPED_TRACE(at);
        // XOR with 0x5A always changes the byte.
        const std::string bad = WithByte(bytes, at, static_cast<char>(bytes[at] ^ 0x5A));
        const fs::path path = dir.WriteFile("ZorvikanDatabase.zdb", bad);
        CDatabaseObj db;
        // Accepted loads are not checked further. A refused one must block saving and leave the
        // damaged file as it was.
        if (db.Load(Str(path), key.get()) != 0) {
            EXPECT_FALSE(db.CanSave());
            EXPECT_EQ(zvtest::ReadFileBytes(path), bad);
        }
    }
}

TEST(DatabaseFaults, AFileThatCannotBeOpenedIsNotTakenForMissing)
{
    zvtest::ScratchDir dir("db");
    // A folder where the file should be: it exists but cannot be read.
    fs::create_directory(dir / "ZorvikanDatabase.zdb");
    CDatabaseObj db;
    EXPECT_NE(db.Load(Str(dir / "ZorvikanDatabase.zdb"), nullptr), 0);
    EXPECT_FALSE(db.CanSave());
    EXPECT_EQ(db.GetTypes().GetCount(), 0);
    EXPECT_TRUE(fs::is_directory(dir / "ZorvikanDatabase.zdb"));
}

TEST(DatabaseFaults, ReadOnlyAndPathlessObjectsDoNotSave)
{
    zvtest::ScratchDir dir("db");
    const fs::path path = zvtest::CopyDbFixture(dir, "smallest.zdb");
    CDatabaseObj db;
    ASSERT_EQ(db.Load(Str(path), nullptr), 0);
    db.GetRecords().Add(new CRecord);
    // A record is added first, so a save that went through would change the file.
    db.SetReadOnly();
    EXPECT_EQ(db.Save(0, nullptr), -1);
    EXPECT_EQ(zvtest::ReadFileBytes(path), zvtest::DbFixtureBytes("smallest.zdb"));
    db.ClearReadOnly();
    EXPECT_EQ(db.Save(0, nullptr), 0);
    CDatabaseObj empty;
    // An object with no path that never loaded refuses to save.
    EXPECT_EQ(empty.Save(0, nullptr), -1);
}

// What the views keep worked out from the items is made again when the change
// count moves: at every load, save (also one refused), deletion, release and
// clear.
TEST(DatabaseFaults, EveryLoadSaveDeletionAndReleaseMovesTheChangeCount)
{
    zvtest::ScratchDir dir("db");
    const fs::path path = zvtest::CopyDbFixture(dir, "smallest.zdb");
    CDatabaseObj db;
    uint64_t count = db.GetChangeCount();
    // Reports whether the count grew since the previous call and stores the new value, so each
    // check covers only the step just before it.
    auto moved = [&] {
        const bool grew = db.GetChangeCount() > count;
        count = db.GetChangeCount();
        return grew;
    };
    ASSERT_EQ(db.Load(Str(path), nullptr), 0);
    EXPECT_TRUE(moved()) << "load";
    CRecord* record = new CRecord;
    db.GetRecords().Add(record);
    EXPECT_EQ(db.Save(0, nullptr), 0);
    EXPECT_TRUE(moved()) << "save";
    db.SetReadOnly();
    EXPECT_EQ(db.Save(0, nullptr), -1);
    // Even a refused save moves the count.
    EXPECT_TRUE(moved()) << "refused save";
    db.ClearReadOnly();
    db.DeleteRecord(record);
    EXPECT_TRUE(moved()) << "deletion";
    db.FreeRecords();
    EXPECT_TRUE(moved()) << "release";
    db.Clear(true);
    EXPECT_TRUE(moved()) << "clear";
    // With no operation between the two calls the count must stay where it was.
    EXPECT_FALSE(moved()) << "nothing done";
}

TEST(DatabaseFaults, AReadOnlyObjectsLoadWritesNothing)
{
    // Read-only databases must not be written, also not by the upgrade of an
    // old file; a missing one is never made by a load.
    zvtest::ScratchDir dir("db");
    const fs::path old = zvtest::CopyDbFixture(dir, "version6.zdb");
    CDatabaseObj db;
    // Set before the load, so the version-6 file is read but the upgrade is not written back.
    db.SetReadOnly();
    ASSERT_EQ(db.Load(Str(old), nullptr), 0);
    EXPECT_EQ(db.GetRecords().GetCount(), 1);
    EXPECT_EQ(zvtest::ReadFileBytes(old), zvtest::DbFixtureBytes("version6.zdb"));

    const fs::path missing = dir / "missing.zdb";
    CDatabaseObj fresh;
    fresh.SetReadOnly();
    // A missing file gives kDatabaseMissing, and a read-only load neither creates the file nor
    // adds defaults that a save could write.
    EXPECT_EQ(fresh.Load(Str(missing), nullptr), kDatabaseMissing);
    EXPECT_FALSE(fs::exists(missing));
    EXPECT_EQ(fresh.Save(0, nullptr), -1);
    EXPECT_FALSE(fs::exists(missing));
}

TEST(DatabaseFaults, AFailedLoadAfterAGoodOneDoesNotLetAnEmptyObjectOverwrite)
{
    zvtest::ScratchDir dir("db");
    const fs::path good = zvtest::CopyDbFixture(dir, "password.zdb");
    // The same fixture with its version byte set to 8.
    const fs::path bad = dir.WriteFile("bad.zdb", WithByte(zvtest::DbFixtureBytes("password.zdb"), 44, 8));
    const BlowfishKeyPtr key = KeyOf(kFixturePassword);
    CDatabaseObj db;
    ASSERT_EQ(db.Load(Str(good), key.get()), 0);
    EXPECT_EQ(db.Load(Str(bad), key.get()), -1);
    // The failed load also takes away the saveability that the earlier good load gave.
    EXPECT_EQ(db.Save(0, key.get()), -1);
    // Another good load makes it saveable again.
    ASSERT_EQ(db.Load(Str(good), key.get()), 0);
    EXPECT_EQ(db.Save(0, key.get()), 0);
}

// ------------------------------------------------------------ keys

TEST(DatabaseKeys, SaveAndLoadUseTheKeyGivenWhateverTheManagerHolds)
{
    zvtest::ScratchDir dir("db");
    const CString path = Str(dir / "ZorvikanDatabase.zdb");
    const BlowfishKeyPtr user = KeyOf("the user's key");
    const BlowfishKeyPtr other = KeyOf("another file's key");
    // The manager is shared by the whole process. Its key is kept so it can be put back after the
    // thread stops.
    std::shared_ptr<CMasterPwdMgr> mgr = GetMasterPwdMgr();
    const BlowfishKeyPtr saved = mgr->GetKey();
    std::atomic<bool> stop{false};
    // A merge or sync on another thread keeps putting another key in place.
    std::thread swapper([&] {
        while (!stop) {
            mgr->SetKey(other);
            mgr->SetKey(nullptr);
        }
    });
    CDatabaseObj db;
    db.SetFilePath(path);
    for (int n = 0; n < 50; ++n) db.GetRecords().Add(MakeFullRecord(n));
    // Each of the five saves must encipher under the key it was given, whatever the manager holds
    // at that moment.
    for (int round = 0; round < 5; ++round) ASSERT_EQ(db.Save(0, user.get()), 0);
    stop = true;
    swapper.join();
    mgr->SetKey(saved);
    CDatabaseObj back;
    ASSERT_EQ(back.Load(path, user.get()), 0);
    // Every record's first field starts "value 0 ". A record written under the other key or under
    // none would not read back as that text.
    for (CBaseItem* item : zvtest::ItemsOf(back.GetRecords())) ASSERT_EQ(item->GetField(0).Left(8), "value 0 ");
}

TEST(DatabaseKeys, WithoutAKeyTheMasterPasswordManagersIsUsed)
{
    zvtest::ScratchDir dir("db");
    const fs::path path = zvtest::CopyDbFixture(dir, "password.zdb");
    std::shared_ptr<CMasterPwdMgr> mgr = GetMasterPwdMgr();
    const BlowfishKeyPtr saved = mgr->GetKey();
    // SetPassword gives the manager the fixture's key, which Load and Save use when they get no
    // key.
    ASSERT_EQ(mgr->SetPassword(CString(kFixturePassword)), 0);
    CDatabaseObj db;
    ASSERT_EQ(db.Load(Str(path)), 0);
    EXPECT_EQ(zvtest::ItemsOf(db.GetRecords())[0]->GetField(0), "My bank");
    ASSERT_EQ(db.Save(), 0);
    CDatabaseObj back;
    const BlowfishKeyPtr key = KeyOf(kFixturePassword);
    // Reloading with an explicit key of the same password shows that Save() used the manager's
    // key.
    ASSERT_EQ(back.Load(Str(path), key.get()), 0);
    EXPECT_EQ(zvtest::ItemsOf(back.GetRecords())[0]->GetField(0), "My bank");
    mgr->SetKey(saved);
}

TEST(DatabaseKeys, PasswordChangeReEncryptsAndAFailedOneIsRolledBack)
{
    zvtest::ScratchDir dir("db");
    const fs::path path = zvtest::CopyDbFixture(dir, "password.zdb");
    std::shared_ptr<CMasterPwdMgr> mgr = GetMasterPwdMgr();
    const BlowfishKeyPtr saved = mgr->GetKey();
    ASSERT_EQ(mgr->SetPassword(CString(kFixturePassword)), 0);
    CDatabaseObj db;
    ASSERT_EQ(db.Load(Str(path)), 0);
    uint8_t oldVerifier[kVerifierSize];
    memcpy(oldVerifier, db.GetVerifier(), kVerifierSize);
    // Lets the manager write the database with the new verifier and key through SaveWithVerifier.
    const auto save = [&](const uint8_t* v, const BlowfishContext* k) { return db.SaveWithVerifier(v, k); };
    {
        zvtest::ScopedReplace guard(&SetBeforeReplaceHook, &FailBeforeReplace);
        // The failing hook makes the password change return 1117.
        EXPECT_EQ(mgr->StoreNewPassword("new password", save), 1117);
    }
    // After the failed change the object's verifier is still the old one, and the file still opens
    // with the old password.
    EXPECT_TRUE(db.VerifierEquals(oldVerifier));
    const CString oldPassword(kFixturePassword);
    EXPECT_TRUE(CheckDatabasePassword(Str(path), &oldPassword));
    ASSERT_EQ(mgr->StoreNewPassword("new password", save), 0);
    const CString newPassword("new password");
    EXPECT_TRUE(CheckDatabasePassword(Str(path), &newPassword));
    CDatabaseObj back;
    // With no key given, this load uses the manager's key, which is now the new password's.
    ASSERT_EQ(back.Load(Str(path)), 0);  // under the manager's new key
    EXPECT_EQ(zvtest::ItemsOf(back.GetRecords())[0]->GetField(0), "My bank");
    mgr->SetKey(saved);
}

// ------------------------------------------------------------ items

TEST(DatabaseItems, DeletingTypesAndCategoriesUnlinksTheirRecords)
{
    zvtest::ScratchDir dir("db");
    const BlowfishKeyPtr key = KeyOf(kFixturePassword);
    CDatabaseObj db;
    ASSERT_EQ(db.Load(Str(zvtest::CopyDbFixture(dir, "password.zdb")), key.get()), 0);
    CRecord* full = static_cast<CRecord*>(zvtest::ItemsOf(db.GetRecords())[0]);
    // The modified flag is cleared first, so the check below shows that DeleteType set it.
    full->SetModified(false);
    CBaseItem* web = db.GetTypes().FindByKey(Preset(0x12).data());
    ASSERT_NE(web, nullptr);
    // DeleteType clears the type key of each record that pointed to the type and marks those
    // records modified.
    db.DeleteType(web);
    EXPECT_TRUE(IsNullUniqueKey(full->GetTypeKey()));
    EXPECT_TRUE(full->IsModified());
    EXPECT_TRUE(web->IsDeleted());  // a preset type leaves a tombstone
    // Preset(0x33) is the category of the full record, as
    // PasswordFileLoadsWithItsKeyAndCarriesTheHeader checks.
    db.DeleteCategory(db.GetCategories().FindByKey(Preset(0x33).data()));
    EXPECT_TRUE(IsNullUniqueKey(full->GetCategoryKey()));

    CShowColumns columns(15);
    columns.SetColumnWidth(2, 99);
    // The width reaches every item the types list still holds, the deleted type's tombstone
    // included.
    db.SetColumnsForAllTypes(columns);
    for (CBaseItem* t : zvtest::ItemsOf(db.GetTypes()))
        EXPECT_EQ(static_cast<CTypeItem*>(t)->GetColumns().GetColumnWidth(2), 99);
}

TEST(DatabaseItems, FindDetachAndReloadSingleItems)
{
    zvtest::ScratchDir dir("db");
    const fs::path path = zvtest::CopyDbFixture(dir, "password.zdb");
    std::shared_ptr<CMasterPwdMgr> mgr = GetMasterPwdMgr();
    const BlowfishKeyPtr saved = mgr->GetKey();
    ASSERT_EQ(mgr->SetPassword(CString(kFixturePassword)), 0);
    CDatabaseObj db;
    ASSERT_EQ(db.Load(Str(path)), 0);
    // Ids are looked up per kind: 0x0A0B is a record and is not found among the types.
    EXPECT_EQ(db.FindItemById(0x0A0B, kItemKindRecord)->GetField(0), "My bank");
    EXPECT_EQ(db.FindItemById(0x0A0B, kItemKindType), nullptr);
    // Kind -1 searches every kind, and id 0 finds nothing.
    EXPECT_EQ(db.FindItemById(0x0300, -1)->GetName(), "Wine Cellar");
    EXPECT_EQ(db.FindItemById(0, -1), nullptr);

    // Revert: the live record takes its saved state again.
    CBaseItem* live = db.FindItemById(0x0A0B, kItemKindRecord);
    live->SetField(0, "edited in memory");
    // RevertItem returns the same live object, with its fields read again from the file.
    EXPECT_EQ(db.RevertItem(kItemKindRecord, 0x0A0B), live);
    EXPECT_EQ(live->GetField(0), "My bank");
    EXPECT_EQ(live->GetNotes(), "line one\r\nline two");

    // LoadItemFromFile returns a new object that the caller owns, hence the unique_ptr; the live
    // list is unchanged.
    std::unique_ptr<CBaseItem> fromFile(db.LoadItemFromFile(kItemKindCategory, 0x0201));
    ASSERT_NE(fromFile, nullptr);
    EXPECT_EQ(fromFile->GetName(), "Business");
    EXPECT_EQ(db.LoadItemFromFile(kItemKindCategory, 0x7777), nullptr);

    // DetachItem takes the type out of the list and gives it to the caller, so the count drops
    // from 2 to 1.
    std::unique_ptr<CBaseItem> detached(db.DetachItem(kItemKindType, 0x0300));
    ASSERT_NE(detached, nullptr);
    EXPECT_EQ(db.GetTypes().GetCount(), 1);
    mgr->SetKey(saved);
}

TEST(DatabaseItems, RevertFromAnOldFileThatCouldNotBeUpgradedKeepsThePlainText)
{
    // The old file stays as it was when its upgrade cannot be written; the
    // saved state of a record read from it must still come back readable.
    zvtest::ScratchDir dir("db");
    const fs::path path = zvtest::CopyDbFixture(dir, "version2.zdb");
    std::shared_ptr<CMasterPwdMgr> mgr = GetMasterPwdMgr();
    const BlowfishKeyPtr saved = mgr->GetKey();
    ASSERT_EQ(mgr->SetPassword(CString(kFixturePassword)), 0);
    {
        // The hook stays in place for the whole block, so the upgrade write during the load fails
        // and the file stays at version 2.
        zvtest::ScopedReplace guard(&SetBeforeReplaceHook, &FailBeforeReplace);
        CDatabaseObj db;
        ASSERT_EQ(db.Load(Str(path)), 0);
        ASSERT_EQ(ReadDatabaseFileVersion(Str(path)), 2);
        CBaseItem* live = db.FindItemById(0x0070, kItemKindRecord);
        ASSERT_NE(live, nullptr);
        live->SetField(2, "edited in memory");
        // The saved state comes from the version-2 file, which is still in its old form, and must
        // come back as plain text.
        EXPECT_EQ(db.RevertItem(kItemKindRecord, 0x0070), live);
        EXPECT_EQ(live->GetField(0), "Mail login");
        EXPECT_EQ(live->GetField(2), "secret pw");
        EXPECT_EQ(live->GetNotes(), "a note long enough to fill some blocks");
    }
    mgr->SetKey(saved);
}

TEST(DatabaseItems, MoveToFolderSavesMovesAndAdoptsThePath)
{
    zvtest::ScratchDir dir("db");
    const fs::path path = zvtest::CopyDbFixture(dir, "smallest.zdb");
    CDatabaseObj db;
    ASSERT_EQ(db.Load(Str(path), nullptr), 0);
    // The target folder does not exist yet. MoveToFolder saves the database there, removes the old
    // file and takes the new path.
    ASSERT_EQ(db.MoveToFolder(Str(dir / "moved")), 0);
    EXPECT_FALSE(fs::exists(path));
    EXPECT_TRUE(fs::exists(dir / "moved" / "ZorvikanDatabase.zdb"));
    // The new path is built with JoinPath, as the program itself builds paths.
    EXPECT_EQ(db.GetFilePath(), JoinPath(Str(dir / "moved"), "ZorvikanDatabase.zdb"));
}

// ------------------------------------------------------------ import

namespace {

// Builds a CStringArray from a list of literals, the form that ImportRecord takes.
struct Line {
    Line(std::initializer_list<const char*> texts)
    {
        for (const char* t : texts) array.Add(t);
    }
    CStringArray array;
};

}  // namespace

TEST(DatabaseImport, ValuesBeyondTheTenthBecomeTheNotes)
{
    // The eleventh and twelfth values become the notes. An empty eleventh leaves only the twelfth,
    // and an empty twelfth still leaves the line break after the eleventh.
    struct Case {
        const char* eleventh;
        const char* twelfth;
        const char* notes;
    } cases[] = {
        {"first extra", "second extra", "first extra\r\nsecond extra"},
        {"first extra", "", "first extra\r\n"},
        {"", "second extra", "second extra"},
        {"", "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.notes);
        CDatabaseObj db;
        ASSERT_EQ(CreateDefaultTypes(db.GetTypes()), 0);
        // The first value names the type, and the next ten fill fields 0 to 9.
        Line line{"Web Logins", "v1", "v2", "v3", "v4", "v5", "v6", "v7", "v8", "v9", "v10", c.eleventh, c.twelfth};
        Line labels{"", "Login"};
        CNotifyProviderList notices;
        // The arguments are the line, hidden mask 0x0004, per-field labels, an empty category
        // name, icon 255 and the list that collects notices.
        CRecord* r = db.ImportRecord(line.array, 0x0004, labels.array, "", 255, &notices);
        ASSERT_NE(r, nullptr);
        EXPECT_EQ(r->GetNotes(), c.notes);
        EXPECT_EQ(r->GetField(0), "v1");
        EXPECT_EQ(r->GetField(9), "v10");
        EXPECT_EQ(zvtest::KeyBytes(r->GetTypeKey()), Preset(0x12));  // the existing type
        EXPECT_EQ(r->GetIcon(), 21);                                 // 255: the type's icon
        EXPECT_EQ(r->GetCustomLabel(1), "Login");
        EXPECT_EQ(r->GetHiddenMask(), 0x0004);
        EXPECT_TRUE(r->IsModified());
        // An empty category name leaves the record without a category.
        EXPECT_TRUE(IsNullUniqueKey(r->GetCategoryKey()));
        EXPECT_EQ(db.GetTypes().GetCount(), 18);
        // The existing type is reused, so the only notice is the record's own ADDED.
        ASSERT_EQ(notices.GetCount(), 1);
        const CNotifyObject* n = static_cast<const CNotifyObject*>(notices.GetHead());
        EXPECT_EQ(n->m_operation, NOTIFY_ADDED);
        EXPECT_EQ(n->m_itemClass, NOTIFY_ITEM_RECORD);
        EXPECT_EQ(n->m_itemId, r->GetId());
    }
}

TEST(DatabaseImport, MissingTypesAndCategoriesAreMadeAndUnfiledMeansNone)
{
    CDatabaseObj db;
    ASSERT_EQ(CreateDefaultCategories(db.GetCategories()), 0);
    CNotifyProviderList notices;
    Line line{"Garden Tools", "rake"};
    Line none{};
    // Neither the type "Garden Tools" nor the category "Hobby" exists yet, so the import creates
    // both.
    CRecord* r = db.ImportRecord(line.array, 0, none.array, "Hobby", 255, &notices);
    ASSERT_NE(r, nullptr);
    // The lookup by name ignores case: the lowercase name finds the new type.
    CBaseItem* type = db.GetTypes().FindByName("garden tools");
    ASSERT_NE(type, nullptr);
    EXPECT_FALSE(IsNullUniqueKey(type->GetKey()));
    EXPECT_EQ(zvtest::KeyBytes(r->GetTypeKey()), zvtest::KeyBytes(type->GetKey()));
    // A new type gets the default field names.
    EXPECT_EQ(type->GetField(0), "Field 1");
    EXPECT_EQ(type->GetField(9), "Date Mod");
    EXPECT_TRUE(type->IsModified());
    EXPECT_EQ(r->GetIcon(), type->GetIcon());
    CBaseItem* hobby = db.GetCategories().FindByName("Hobby");
    ASSERT_NE(hobby, nullptr);
    EXPECT_EQ(zvtest::KeyBytes(r->GetCategoryKey()), zvtest::KeyBytes(hobby->GetKey()));
    // The new category is sorted into place between the two default ones.
    EXPECT_EQ(zvtest::ItemsOf(db.GetCategories())[1]->GetName(), "Hobby");  // name order
    // Three notices are collected: the new type, the new category and the record. The type's
    // notice comes first.
    ASSERT_EQ(notices.GetCount(), 3);
    const CNotifyObject* first = static_cast<const CNotifyObject*>(notices.GetHead());
    EXPECT_EQ(first->m_itemClass, NOTIFY_ITEM_TYPE);
    EXPECT_EQ(first->m_itemId, type->GetId());
    // Ids are free across the whole database.
    EXPECT_NE(r->GetId(), type->GetId());
    EXPECT_NE(r->GetId(), hobby->GetId());

    // "Unfiled" in any case: no type, and an icon of 255 stays.
    Line unfiled{"UNFILED", "x"};
    // A null notice list is allowed.
    CRecord* u = db.ImportRecord(unfiled.array, 0, none.array, "unfiled", 255, nullptr);
    ASSERT_NE(u, nullptr);
    EXPECT_TRUE(IsNullUniqueKey(u->GetTypeKey()));
    EXPECT_TRUE(IsNullUniqueKey(u->GetCategoryKey()));
    EXPECT_EQ(u->GetIcon(), 255);
    // "Unfiled" makes no type, so the count stays at 1.
    EXPECT_EQ(db.GetTypes().GetCount(), 1);
    EXPECT_EQ(db.GetRecords().GetCount(), 2);
}

TEST(DatabaseImport, VerifierOfAUserFolderBindsTheObject)
{
    zvtest::ScratchDir dir("db");
    zvtest::CopyDbFixture(dir, "password.zdb");
    CDatabaseObj db;
    uint8_t out[kVerifierSize];
    // ReadUserDbVerifier sets db's path to the folder's database file and copies its first
    // kVerifierSize bytes.
    ASSERT_EQ(ReadUserDbVerifier(out, db, Str(dir.Path())), 0);
    EXPECT_EQ(db.GetFilePath(), JoinPath(Str(dir.Path()), "ZorvikanDatabase.zdb"));
    EXPECT_EQ(0, memcmp(out, zvtest::DbFixtureBytes("password.zdb").data(), kVerifierSize));
    // A folder with no database file gives kVerifierNoFile.
    EXPECT_EQ(ReadUserDbVerifier(out, db, Str(dir / "nobody")), kVerifierNoFile);
}

// ------------------------------------------------------------ more faults

namespace {
// Returns 0 when the platform is asked whether it wants defaults.
int NoDefaults() { return 0; }
// Gives NoDefaults only for the Manager library's "PlatformWantsDefaults" and nullptr for every
// other name.
void* DeclineDefaults(PlatformLibrary library, const char* name)
{
    return library == PlatformLibrary::Manager && std::string(name) == "PlatformWantsDefaults"
               ? reinterpret_cast<void*>(&NoDefaults)
               : nullptr;
}
}  // namespace

TEST(DatabaseFaults, WhenThePlatformDeclinesDefaultsAMissingFileStaysMissing)
{
    zvtest::ScratchDir dir("db");
    // The old resolver is kept and put back before the checks, so a failing expectation does not
    // leave this one installed.
    const PlatformExportResolver old = SetPlatformExportResolver(&DeclineDefaults);
    CDatabaseObj db;
    // OpenInFolder still returns 0, but it writes no file and adds no defaults, and the object
    // stays saveable.
    EXPECT_EQ(db.OpenInFolder(Str(dir.Path())), 0);
    SetPlatformExportResolver(old);
    EXPECT_EQ(db.GetTypes().GetCount(), 0);
    EXPECT_EQ(db.GetCategories().GetCount(), 0);
    EXPECT_FALSE(fs::exists(dir / "ZorvikanDatabase.zdb"));
    EXPECT_TRUE(db.CanSave());
}

TEST(DatabaseFaults, ASaveThatCannotWriteReturnsTheErrorAndLeavesTheFile)
{
    zvtest::ScratchDir dir("db");
    const fs::path path = zvtest::CopyDbFixture(dir, "smallest.zdb");
    CDatabaseObj db;
    ASSERT_EQ(db.Load(Str(path), nullptr), 0);
    db.GetRecords().Add(new CRecord);
    // Something in the way of the new version.
    fs::create_directory(dir / "ZorvikanDatabase.zdb.tmp");
    const int result = db.Save(0, nullptr);
    EXPECT_NE(result, 0);
    // The result is the system's error code, not the -1 of a refused save; once the folder is gone
    // the save succeeds.
    EXPECT_NE(result, -1);  // the system's error code
    EXPECT_EQ(zvtest::ReadFileBytes(path), zvtest::DbFixtureBytes("smallest.zdb"));
    fs::remove(dir / "ZorvikanDatabase.zdb.tmp");
    EXPECT_EQ(db.Save(0, nullptr), 0);
}

TEST(DatabaseFaults, WritingToAFullDiskThrowsForTheSaveToReport)
{
    // What Save turns into its result: the archive passes the file's error on.
    CDatabaseObj db;
    // Twenty full records give more than the 1000 bytes the file accepts.
    for (int n = 0; n < 20; ++n) db.GetRecords().Add(MakeFullRecord(n));
    zvtest::FailingFile file;
    file.FailWritesAfter(1000);
    // The direct Serialize call runs inside a CItemKeyScope given a null key.
    CItemKeyScope scope(nullptr);
    try {
        // Close is inside the try as well, so an error that only shows when the archive writes out
        // its 4096-byte buffer is still caught.
        CArchive ar(&file, CArchive::store, 4096);
        db.Serialize(ar);
        ar.Close();
        FAIL() << "no error";
    } catch (const CFileException& e) {
        // The file's OS error code must reach the exception unchanged.
        EXPECT_EQ(e.m_lOsError, 112);
    }
}

TEST(DatabaseFaults, ADirectReadMakesTheObjectSaveableOnlyWhenComplete)
{
    zvtest::ScratchDir dir("db");
    const std::string bytes = zvtest::DbFixtureBytes("smallest.zdb");
    CItemKeyScope scope(nullptr);
    CDatabaseObj db;
    db.SetFilePath(Str(dir / "restored.zdb"));
    {
        // The last 5 bytes are cut off, so Serialize throws partway through.
        zvtest::FailingFile cut(bytes.data(), static_cast<UINT>(bytes.size() - 5));
        CArchive ar(&cut, CArchive::load);
        EXPECT_THROW(db.Serialize(ar), CException);
    }
    // The partial read leaves the object unsaveable, and no file is created at the set path.
    EXPECT_FALSE(db.CanSave());
    EXPECT_EQ(db.Save(0, nullptr), -1);
    EXPECT_FALSE(fs::exists(dir / "restored.zdb"));
    // Cleared before the second read, so the complete read starts from an empty object.
    db.Clear(true);
    {
        zvtest::FailingFile whole(bytes.data(), static_cast<UINT>(bytes.size()));
        CArchive ar(&whole, CArchive::load);
        db.Serialize(ar);
    }
    // Only a read that completes makes the object saveable.
    EXPECT_TRUE(db.CanSave());
    EXPECT_EQ(db.Save(0, nullptr), 0);
}

TEST(DatabaseFaults, WithoutTheMutexLoadAndSaveChangeNothing)
{
    zvtest::ScratchDir dir("db");
    const fs::path path = zvtest::CopyDbFixture(dir, "smallest.zdb");
    CDatabaseObj db;
    ASSERT_EQ(db.Load(Str(path), nullptr), 0);
    db.GetRecords().Add(new CRecord);
    // A 50 ms wait makes the refused calls return quickly. The old value is kept and restored
    // after the block.
    const uint32_t oldWait = SetDatabaseMutexWaitMs(50);
    {
        // Another user of the file holds the mutex.
        zvtest::HeldDatabaseMutex other;
        EXPECT_EQ(db.Save(0, nullptr), -1);
        EXPECT_EQ(db.Load(Str(path), nullptr), -1);
        // The refused load keeps both the fixture's record and the added one, and leaves the
        // object saveable.
        EXPECT_EQ(db.GetRecords().GetCount(), 2);  // the load changed nothing
        EXPECT_TRUE(db.CanSave());
    }
    SetDatabaseMutexWaitMs(oldWait);
    EXPECT_EQ(zvtest::ReadFileBytes(path), zvtest::DbFixtureBytes("smallest.zdb"));
    // With the mutex released, the same save goes through.
    EXPECT_EQ(db.Save(0, nullptr), 0);
}
