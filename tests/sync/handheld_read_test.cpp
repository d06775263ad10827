// Reading the handheld's database: every fixture made by
// tests/fixtures/handheld/make_fixtures.py against the lists it must give.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "core/items/Category.h"
#include "core/items/Record.h"
#include "core/items/TypeItem.h"
#include "sync/handheld/HandheldSchema.h"
#include "tests/support/ScratchDir.h"
#include "tests/sync/HandheldTestLists.h"

using namespace zvtest;

namespace {

// One fixture and the result code ReadFile must return for it; kHandheldOk rows are also compared
// with their .expected dump.
struct FixtureCase {
    const char* file;
    int result;
};

// Readable fixtures give their ".expected" lists; damaged ones their code
// and nothing at all.
const FixtureCase kFixtures[] = {
    {"plain.db", kHandheldOk},
    {"empty_password.db", kHandheldOk},
    {"encrypted.db", kHandheldOk},
    {"quote_in_uid.db", kHandheldOk},
    {"odd_custom_uid.db", kHandheldOk},
    // Rules of the handheld's own on the tables only read and emptied.
    {"edited_records_key.db", kHandheldOk},
    {"edited_records_unique.db", kHandheldOk},
    {"edited_records_not_null.db", kHandheldOk},
    {"edited_types_key.db", kHandheldOk},
    {"edited_types_unique.db", kHandheldOk},
    {"edited_types_not_null.db", kHandheldOk},
    {"edited_categories_key.db", kHandheldOk},
    {"edited_categories_unique.db", kHandheldOk},
    {"edited_categories_not_null.db", kHandheldOk},
    {"not_sqlite.db", kHandheldNotReadable},
    {"truncated.db", kHandheldNotReadable},
    {"missing_records_table.db", kHandheldNotReadable},
    {"no_info_row.db", kHandheldNoInfoRow},
    {"wrong_type.db", kHandheldBadRow},
    {"bad_uid.db", kHandheldBadRow},
    {"huge_value.db", kHandheldValueTooLong},
    {"duplicate_duid.db", kHandheldDuplicate},
    {"duplicate_category.db", kHandheldDuplicate},
    {"short_row.db", kHandheldForeignSchema},
    {"corrupt_page.db", kHandheldNotReadable},
    // Refused before any row is stepped: the view's query would never end.
    {"view_info.db", kHandheldForeignSchema},
    {"trigger.db", kHandheldForeignSchema},
    {"virtual_table.db", kHandheldForeignSchema},
    {"generated_column.db", kHandheldForeignSchema},
    {"numeric_typeuid.db", kHandheldForeignSchema},
    // Rules the handheld's tables lack: the write-back's rows would replace
    // or drop one another.
    {"conflict_replace.db", kHandheldForeignSchema},
    {"not_null_ignore.db", kHandheldForeignSchema},
    {"unique_index.db", kHandheldForeignSchema},
    {"other_key.db", kHandheldForeignSchema},
};

// Parameterised over kFixtures; each fixture is one test instance, named by the generator below.
class HandheldFixtureTest : public ::testing::TestWithParam<FixtureCase> {};

TEST_P(HandheldFixtureTest, ReadsTheExpectedListsOrFailsWithItsCode)
{
    const FixtureCase& c = GetParam();
    std::string path = HandheldFixture(c.file);
    // These bytes are compared again at the end; an empty read would make that comparison prove
    // nothing, hence the assertion.
    std::string before = ReadFileBytes(path);
    ASSERT_FALSE(before.empty());

    HandheldLists lists;
    int result = ReadFile(path, lists);
    EXPECT_EQ(c.result, result);
    if (c.result == kHandheldOk) {
        // The expected text sits beside the fixture under the same stem, e.g. plain.db gives
        // plain.expected, and must equal Dump's text byte for byte.
        std::string expected = ReadFileBytes(std::filesystem::path(path).replace_extension(".expected"));
        EXPECT_EQ(expected, Dump(lists));
    } else {
        // The pass that failed added nothing; the passes before it may have.
        EXPECT_EQ(0, lists.records.GetCount());
        EXPECT_EQ(0, lists.table.GetCount());
    }
    // Reading never changes the received file.
    EXPECT_EQ(before, ReadFileBytes(path));
}

INSTANTIATE_TEST_SUITE_P(Fixtures, HandheldFixtureTest, ::testing::ValuesIn(kFixtures),
                         [](const ::testing::TestParamInfo<FixtureCase>& info) {
                             // Keeps the stem and turns every character that is not a letter or
                             // digit into '_', e.g. "not_sqlite.db" gives "not_sqlite"; GoogleTest
                             // accepts only such names, and the stems in kFixtures are distinct.
                             std::string name = info.param.file;
                             name = name.substr(0, name.find('.'));
                             for (char& c : name)
                                 if (!isalnum(static_cast<unsigned char>(c))) c = '_';
                             return name;
                         });

// A refused file is refused with its reason in words.
TEST(HandheldRead, ARefusalSaysWhy)
{
    // Each refusal text is compared whole, so any change of wording in DescribeFailure fails here.
    const struct {
        const char* file;
        const char* why;
    } cases[] = {
        {"not_sqlite.db", "it is not an SQLite database, or it is damaged"},
        {"missing_records_table.db", "RECORDSTABLE is missing"},
        {"no_info_row.db", "DATABASEINFOTABLE has no row"},
        {"view_info.db", "DATABASEINFOTABLE is a view"},
        {"trigger.db", "grow is a trigger"},
        {"virtual_table.db", "notes is a virtual table"},
        {"numeric_typeuid.db", "column 5 of RECORDSTABLE is declared NUMERIC"},
        {"conflict_replace.db", "RECORDSTABLE has a conflict clause"},
        {"not_null_ignore.db", "CATAGORIESTABLE has a conflict clause"},
        {"unique_index.db", "RECORDSTABLE has a unique index on other columns than the handheld's"},
        {"other_key.db", "column 2 of TYPESTABLE is part of the key"},
        {"short_row.db", "RECORDSTABLE has 2 columns, not 22"},
    };
    for (const auto& c : cases) {
        std::unique_ptr<CHandheldDatabase> db = OpenHandheldDatabase(CString(HandheldFixture(c.file)));
        CHandheldDatabaseInfo info;
        // The schema is refused by ReadInfo alone, before any list is read.
        const int result = db->ReadInfo(info);
        EXPECT_NE(result, kHandheldOk) << c.file;
        EXPECT_EQ(db->DescribeFailure(result), c.why) << c.file;
    }
}

// The reason names the file's own objects, which anybody on the network can
// send: it reaches the event log printable and at most 160 bytes long, the
// mark of a cut included.
TEST(HandheldRead, ARefusalOfALongNameIsCutToItsBound)
{
    ScratchDir dir;
    const struct {
        size_t nameBytes;
        size_t reasonBytes;
        bool cut;
    } cases[] = {{149, 159, false}, {150, 160, false}, {151, 160, true}, {300, 160, true}};
    for (const auto& c : cases) {
        const std::string path = (dir / ("long-" + std::to_string(c.nameBytes) + ".db")).string();
        std::filesystem::copy_file(HandheldFixture("plain.db"), path);
        // A view the file holds (" is a view" follows its name), with bytes
        // that are no text among the letters.
        std::string name(c.nameBytes, 'v');
        // Byte 1 is a control character and the last byte is not ASCII. Both must come out as '?',
        // which is why an uncut reason starts "v?v" and ends "? is a view".
        name[1] = '\x01';
        name[c.nameBytes - 1] = '\xE9';
        {
            CSQLiteDBWrapper db(path.c_str(), SQLITE_OPEN_READWRITE);
            // The name holds no double quote, so quoting it makes the whole string one identifier;
            // the wrapper's scope closes the file before it is opened again for reading.
            ASSERT_EQ(SQLITE_OK, db.Exec(("CREATE VIEW \"" + name + "\" AS SELECT 1;").c_str()));
        }
        std::unique_ptr<CHandheldDatabase> database = OpenHandheldDatabase(path.c_str());
        CHandheldDatabaseInfo info;
        const int result = database->ReadInfo(info);
        ASSERT_NE(result, kHandheldOk) << c.nameBytes;
        const std::string why = database->DescribeFailure(result);
        EXPECT_EQ(why.size(), c.reasonBytes) << c.nameBytes;
        EXPECT_EQ(why.compare(0, 3, "v?v"), 0) << why;
        if (c.cut)
            EXPECT_EQ(why.substr(why.size() - 3), "...") << c.nameBytes;
        else
            EXPECT_EQ(why.substr(why.size() - 11), "? is a view") << c.nameBytes;
        // Every byte of the reason must be printable ASCII, 0x20 to 0x7E.
        for (char ch : why) EXPECT_TRUE(ch >= 0x20 && ch <= 0x7E) << c.nameBytes;
    }
}

TEST(HandheldRead, InformationRowAndPassword)
{
    HandheldLists lists;
    CHandheldDatabaseInfo info;
    // ReadFile also fills the information row when it is given a third argument.
    ASSERT_EQ(kHandheldOk, ReadFile(HandheldFixture("encrypted.db"), lists, &info));
    EXPECT_STREQ("Zorvikan", info.databaseName);
    EXPECT_EQ(3, info.version);
    EXPECT_EQ(std::vector<uint8_t>({1, 2, 'c', 'r', 'i', 'b'}), info.passwordCrib);
    EXPECT_STREQ("s3cret!pw", info.password.c_str());
    EXPECT_EQ(1236240000.0, info.dateCreated);
    EXPECT_STREQ("Joe", info.userName);
    EXPECT_STREQ("user-1", info.userId);

    CHandheldDatabaseInfo plainInfo;
    HandheldLists plain;
    ASSERT_EQ(kHandheldOk, ReadFile(HandheldFixture("plain.db"), plain, &plainInfo));
    // A file without a password leaves the password empty.
    EXPECT_TRUE(plainInfo.password.IsEmpty());
}

TEST(HandheldRead, ReadingNeverCreatesAFile)
{
    ScratchDir dir;
    std::string path = (dir / "missing.db").string();
    HandheldLists lists;
    // A missing path is refused, and the attempt must not create an empty database there.
    EXPECT_NE(kHandheldOk, ReadFile(path, lists));
    EXPECT_FALSE(std::filesystem::exists(path));
}

TEST(HandheldRead, EmptyPathHasNoDatabase)
{
    // An empty path yields an object without a database; ReadAll answers kHandheldNoDatabase
    // rather than a read error.
    std::unique_ptr<CHandheldDatabase> database = OpenHandheldDatabase(CString());
    EXPECT_FALSE(database->HasDatabase());
    HandheldLists lists;
    EXPECT_EQ(kHandheldNoDatabase, ReadAll(*database, lists));
}

// The desktop's side for the deleted lists: categories C1 and C2, types AA
// and 12, records 1001 (category C1, type AA, deleted already) and 1002.
struct DesktopLists : HandheldLists {
    // Keys are eight bytes that differ only in the last. Category ids are that byte (0xC1 gives
    // 193) and type ids that byte plus 1000 (0xAA gives 1170). Both records point at C1 and AA,
    // and only 1001 starts deleted.
    DesktopLists()
    {
        static const uint8_t c1[8] = {0, 0, 0, 0, 0, 0, 0, 0xC1}, c2[8] = {0, 0, 0, 0, 0, 0, 0, 0xC2};
        static const uint8_t aa[8] = {0, 0, 0, 0, 0, 0, 0, 0xAA}, t12[8] = {0, 0, 0, 0, 0, 0, 0, 0x12};
        for (const uint8_t* key : {c1, c2}) {
            auto* category = new CCategoryItem;
            category->SetKey(key);
            category->SetId(key[7]);
            categories.Add(category);
        }
        for (const uint8_t* key : {aa, t12}) {
            auto* type = new CTypeItem;
            type->SetKey(key);
            type->SetId(key[7] + 1000);
            types.Add(type);
        }
        for (int32_t id : {1001, 1002}) {
            auto* record = new CRecord;
            record->SetId(id);
            record->SetCategoryKey(c1);
            record->SetTypeKey(aa);
            record->SetField(0, "value");
            record->SetDeleted(id == 1001);
            records.Add(record);
        }
    }
};

TEST(HandheldRead, DeletedListsApplyToTheDesktopLists)
{
    DesktopLists desktop;
    std::unique_ptr<CHandheldDatabase> database = OpenHandheldDatabase(HandheldFixture("plain.db").c_str());
    // Categories and types first, then records; the checks below expect the record keys cleared by
    // the first two passes and the DUID deletions done by the last.
    ASSERT_EQ(kHandheldOk, database->ApplyDeletedCategories(desktop.categories, desktop.records));
    ASSERT_EQ(kHandheldOk, database->ApplyDeletedTypes(desktop.types, desktop.records));
    ASSERT_EQ(kHandheldOk, database->ApplyDeletedRecords(desktop.records));

    static const uint8_t c1[8] = {0, 0, 0, 0, 0, 0, 0, 0xC1}, aa[8] = {0, 0, 0, 0, 0, 0, 0, 0xAA};
    CBaseItem* category = desktop.categories.FindByKey(c1);
    // Either dropping the item or leaving it as a tombstone passes.
    EXPECT_TRUE(category == nullptr || category->IsDeleted());
    CBaseItem* type = desktop.types.FindByKey(aa);
    EXPECT_TRUE(type == nullptr || type->IsDeleted());
    // Records lose the deleted category and type, tombstones included; the
    // record the handheld deleted (matched by DUID) is deleted here.
    for (int32_t id : {1001, 1002}) {
        auto* record = static_cast<CRecord*>(desktop.records.FindById(id));
        ASSERT_NE(nullptr, record);
        EXPECT_TRUE(IsNullUniqueKey(record->GetCategoryKey())) << id;
        EXPECT_TRUE(IsNullUniqueKey(record->GetTypeKey())) << id;
        EXPECT_TRUE(record->IsDeleted()) << id;
    }
}

TEST(HandheldRead, EditedRecordsAreMarkedModifiedByTheirId)
{
    // The fixture lists 1003 and 4242 as edited; of two records with one id
    // the first is the one marked.
    CRecordList records;
    // Expected marks in list order: 1004 no, the first 1003 yes, 4242 yes, the second 1003 no.
    const int32_t ids[] = {1004, 1003, 4242, 1003};
    for (int32_t id : ids) {
        auto* record = new CRecord;
        record->SetId(id);
        record->SetModified(false);
        // Time 5 is a sentinel: a marked record must get another modified time, and an unmarked
        // one must keep it.
        record->SetModifiedTime(5);
        records.Add(record);
    }
    std::unique_ptr<CHandheldDatabase> database = OpenHandheldDatabase(HandheldFixture("plain.db").c_str());
    ASSERT_EQ(kHandheldOk, database->ApplyEditedRecords(records));
    const bool marked[] = {false, true, true, false};
    int index = 0;
    // GetNext returns the item at pos and advances pos, so index follows insertion order.
    for (POSITION pos = records.GetHeadPosition(); pos; ++index) {
        const CBaseItem* record = static_cast<const CBaseItem*>(records.GetNext(pos));
        EXPECT_EQ(record->IsModified(), marked[index]) << index;
        EXPECT_EQ(record->GetModifiedTime() != 5, marked[index]) << index;
    }
}

TEST(HandheldRead, DeletedRecordLosesItsAttachmentFile)
{
    ScratchDir dir;
    std::filesystem::create_directories(dir / "Files");
    DesktopLists desktop;
    auto* record = static_cast<CRecord*>(desktop.records.FindById(1002));
    record->SetAttachmentName("scan.pdf");
    record->SetAttachmentKey("key");
    // The stored file's name comes from the record's attachment name and key; asserting that it
    // exists keeps the final check from passing on a file that was never there.
    std::filesystem::path stored = dir / "Files" / record->GetAttachmentFileName().GetString();
    dir.WriteFile(("Files/" + stored.filename().string()), "attachment");
    ASSERT_TRUE(std::filesystem::exists(stored));

    std::unique_ptr<CHandheldDatabase> database = OpenHandheldDatabase(HandheldFixture("plain.db").c_str());
    // The program's paths use backslashes, on the host build too.
    std::string databasePath = (dir / "User.zdb").string();
    std::replace(databasePath.begin(), databasePath.end(), '/', '\\');
    // With the database path set, ApplyDeletedRecords must delete the stored file in the Files
    // folder beside that path.
    database->SetDatabasePath(databasePath.c_str());
    ASSERT_EQ(kHandheldOk, database->ApplyDeletedRecords(desktop.records));
    EXPECT_TRUE(record->IsDeleted());
    EXPECT_FALSE(record->HasAttachment());
    EXPECT_FALSE(std::filesystem::exists(stored));
}

TEST(HandheldRead, DamagedDeletedListChangesNothing)
{
    // A file whose records table is missing still has its deleted lists,
    // but one without them fails before touching the desktop.
    DesktopLists desktop;
    // not_sqlite.db cannot give its deleted lists, so both passes fail with kHandheldNotReadable,
    // and record 1002 keeps its state and its category key.
    std::unique_ptr<CHandheldDatabase> database = OpenHandheldDatabase(HandheldFixture("not_sqlite.db").c_str());
    EXPECT_EQ(kHandheldNotReadable, database->ApplyDeletedCategories(desktop.categories, desktop.records));
    EXPECT_EQ(kHandheldNotReadable, database->ApplyDeletedRecords(desktop.records));
    auto* record = static_cast<CRecord*>(desktop.records.FindById(1002));
    EXPECT_FALSE(record->IsDeleted());
    EXPECT_FALSE(IsNullUniqueKey(record->GetCategoryKey()));
}

}  // namespace

namespace {

TEST(HandheldRead, APassPastItsDeadlineIsCutShort)
{
    // Enough rows that reading them takes many of the steps between two
    // looks at the clock.
    ScratchDir dir;
    const std::string path = (dir / "many.db").string();
    // A copy, so the inserted rows never touch the shared fixture.
    std::filesystem::copy_file(HandheldFixture("plain.db"), path);
    {
        CSQLiteDBWrapper db(path.c_str(), SQLITE_OPEN_READWRITE);
        // Adds 3000 rows. UID is 'C' followed by i padded to 15 digits and DUID is 50000 + i, so i
        // = 1 gives C000000000000001 and 50001.
        ASSERT_EQ(SQLITE_OK, db.Exec("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 3000) "
                                     "INSERT INTO RECORDSTABLE (UID, DUID, VALUE1) "
                                     "SELECT printf('C%015d', i), 50000 + i, CAST('row' AS BLOB) FROM n;"));
    }
    for (bool late : {false, true}) {
        std::unique_ptr<CHandheldDatabase> database = OpenHandheldDatabase(path.c_str());
        // A deadline one millisecond in the past. The late read must stop with
        // kHandheldNotReadable and leave the records list empty, while the timely read returns the
        // fixture's rows plus all 3000 more.
        if (late) database->SetDeadline(HandheldClockMs() - 1);
        HandheldLists lists;
        EXPECT_EQ(late ? kHandheldNotReadable : kHandheldOk,
                  database->ReadRecords(lists.records, lists.types, lists.table))
            << late;
        if (late)
            EXPECT_EQ(0, lists.records.GetCount());
        else
            EXPECT_GT(lists.records.GetCount(), 3000);
    }
}

// Rows whose UID is NULL arrive each with a uid of its own.
TEST(HandheldRead, RowsWithoutUidArriveWithOne)
{
    ScratchDir dir;
    const std::string path = (dir / "nulluid.db").string();
    std::filesystem::copy_file(HandheldFixture("plain.db"), path);
    {
        CSQLiteDBWrapper db(path.c_str(), SQLITE_OPEN_READWRITE);
        // Two rows whose UID is NULL; their DUIDs, 7001 and 7002, let the test find them.
        ASSERT_EQ(SQLITE_OK, db.Exec("INSERT INTO RECORDSTABLE (UID, DUID, VALUE1) VALUES "
                                     "(NULL, 7001, CAST('first' AS BLOB)), (NULL, 7002, CAST('second' AS BLOB));"));
    }
    std::unique_ptr<CHandheldDatabase> database = OpenHandheldDatabase(path.c_str());
    HandheldLists lists;
    ASSERT_EQ(kHandheldOk, database->ReadRecords(lists.records, lists.types, lists.table));
    const CBaseItem* first = lists.records.FindById(7001);
    const CBaseItem* second = lists.records.FindById(7002);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_FALSE(IsNullUniqueKey(first->GetUid()));
    EXPECT_FALSE(IsNullUniqueKey(second->GetUid()));
    // Each must get a uid, and the two must differ.
    EXPECT_FALSE(IsSameUniqueKey(first->GetUid(), second->GetUid()));
}

TEST(HandheldRead, DeclaredTypesTakeSQLitesAffinity)
{
    // The cases follow SQLite's affinity rules, applied in order. A type containing INT is
    // integer, so CHARINT gives 'I' though it also contains CHAR. CHAR, CLOB or TEXT give 'T',
    // BLOB or no type give 'B', and REAL, FLOA or DOUB give 'R'. Anything else, such as DATE,
    // gives 'N'.
    const std::pair<const char*, char> cases[] = {
        {"INTEGER", 'I'}, {"tinyint", 'I'}, {"TEXT", 'T'},   {"VARCHAR(16)", 'T'}, {"CLOB", 'T'}, {"", 'B'},
        {"BLOB", 'B'},    {"REAL", 'R'},    {"DOUBLE", 'R'}, {"NUMERIC", 'N'},     {"DATE", 'N'}, {"CHARINT", 'I'},
    };
    for (const auto& c : cases) EXPECT_EQ(c.second, DeclaredAffinity(c.first)) << c.first;
}

TEST(SQLiteDBWrapper, FailedOpenAndNullText)
{
    ScratchDir dir;
    // Read-only, without create: a missing file does not open, and closing
    // what was never opened answers -1.
    CSQLiteDBWrapper missing((dir / "none.db").string().c_str(), SQLITE_OPEN_READONLY);
    EXPECT_FALSE(missing.HasDatabase());
    EXPECT_EQ(-1, missing.Close());
    CSQLiteDBWrapper tooShort("x", SQLITE_OPEN_READONLY);
    // A one-character path also fails, with Open answering -1.
    EXPECT_EQ(-1, tooShort.Open());

    CSQLiteDBWrapper db(HandheldFixture("plain.db").c_str(), SQLITE_OPEN_READONLY);
    ASSERT_TRUE(db.HasDatabase());
    sqlite3_stmt* statement = nullptr;
    // The second column is café in UTF-8; ColumnText16 must turn it into UTF-16, and it must give
    // an empty string for the NULL column.
    ASSERT_EQ(SQLITE_OK, db.Prepare("SELECT NULL, 'caf\xC3\xA9';", &statement));
    ASSERT_EQ(SQLITE_ROW, db.Step(statement));
    EXPECT_TRUE(db.ColumnText16(statement, 0).empty());
    EXPECT_EQ(u"caf\u00E9", db.ColumnText16(statement, 1));
    EXPECT_EQ(SQLITE_DONE, db.Step(statement));
    // The statement is finalised before Close, which then answers SQLITE_OK.
    EXPECT_EQ(SQLITE_OK, db.Finalize(statement));
    EXPECT_EQ(SQLITE_OK, db.Close());
}

}  // namespace
