// Backups of a whole database, the automatic backup's rotation, and the
// restore that replaces the database only once the file gave records.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "core/items/DefaultItems.h"
#include "core/items/Record.h"
#include "core/items/TypeItem.h"
#include "core/os/ProcessSeams.h"
#include "core/store/DatabaseObj.h"
#include "core/store/PasswordVerifier.h"
#include "exchange/ExchangeIds.h"
#include "exchange/backup/BackupRotation.h"
#include "exchange/backup/DatabaseRestore.h"
#include "tests/exchange/ExchangeTestSupport.h"
#include "tests/support/ItemLists.h"
#include "tests/support/ScopedReplace.h"
#include "tests/support/ScratchDir.h"
#include "tests/support/TestText.h"

namespace fs = std::filesystem;

namespace {

using zvtest::LiveRecords;
using zvtest::WinPath;

// Installed as the hook run before a backup replaces the one at its number. Any nonzero return
// makes WriteAutomaticBackup report kFailed and keep the old backup.
int FailReplace(const CString&, const CString&) { return 112; }

// Returns the imported record so callers can give it an attachment or mark it deleted.
CRecord* AddRecord(CDatabaseObj& db, const char* type, const char* first)
{
    CStringArray values;
    values.Add(type);
    values.Add(first);
    return db.ImportRecord(values, 0, CStringArray(), CString(), 24, nullptr);
}

// A database of two records, the first with an attachment file in the
// folder "attachments" of the scratch folder.
struct Sample {
    // The attachments member holds the folder as a Windows path string, and the folder is created
    // before the attachment file is written into it.
    explicit Sample(const zvtest::ScratchDir& dir) : attachments(WinPath(dir / "attachments"))
    {
        fs::create_directories(dir / "attachments");
        CRecord* with = AddRecord(db, "Kind", "with");
        with->SetAttachmentName("scan.pdf");
        with->SetAttachmentKey("K3Y");
        AddRecord(db, "Other", "without");
        // The stored file is named by GetAttachmentFileName, so it must be written after the
        // record's attachment name and key are set.
        dir.WriteFile("attachments/" + std::string(with->GetAttachmentFileName().GetString()), "stored");
    }
    CDatabaseObj db;
    CString attachments;
};

// Collects field 0 of each record LiveRecords gives, in its order, so a whole database can be
// compared as a short list.
std::vector<std::string> FirstFields(CDatabaseObj& db)
{
    std::vector<std::string> fields;
    for (CRecord* record : LiveRecords(db)) fields.push_back(record->GetField(0).Std());
    return fields;
}

// ----- the automatic backup -----

TEST(AutomaticBackup, RotatesThroughFiveNumbers)
{
    zvtest::ScratchDir dir;
    Sample sample(dir);
    // The counter starts at 0, and each write advances it before naming the folder. So 0 gives
    // Backup-1, then 2, 3 and 4; 4 wraps to Backup-0; and the sixth write reuses Backup-1.
    const CString folder = WinPath(dir / "backups");
    int counter = 0;
    for (int expected : {1, 2, 3, 4, 0, 1}) {
        const AutomaticBackupResult r = WriteAutomaticBackup(sample.db, folder, counter, nullptr, sample.attachments);
        ASSERT_EQ(r.outcome, AutomaticBackupResult::kWritten) << expected;
        EXPECT_EQ(counter, expected);
        const std::string name = "Backup-" + std::to_string(expected) + ".zkv";
        EXPECT_EQ(r.path, WinPath(dir / "backups" / name));
        // The records' file lies inside the numbered folder under the folder's own name.
        EXPECT_TRUE(fs::is_regular_file(dir / "backups" / name / name)) << name;
    }
    // Five folders, nothing half-made beside them.
    int entries = 0;
    for (const auto& entry : fs::directory_iterator(dir / "backups")) {
        // An rfind from position 0 returning 0 means the name starts with "Backup-".
        EXPECT_EQ(entry.path().filename().string().rfind("Backup-", 0), 0u);
        // No staging path named with ".new" is left beside the finished folders.
        EXPECT_EQ(entry.path().string().find(".new"), std::string::npos);
        ++entries;
    }
    // Six writes leave five folders, because the sixth write replaced Backup-1.
    EXPECT_EQ(entries, 5);
    EXPECT_EQ(NextBackupNumber(4), 0);
    // Counters outside 0 to 4, negative or too large, restart the rotation at 0.
    EXPECT_EQ(NextBackupNumber(-7), 0);
    EXPECT_EQ(NextBackupNumber(99), 0);
}

TEST(AutomaticBackup, NoLiveRecordMeansNoBackupAndTheSameCounter)
{
    zvtest::ScratchDir dir;
    CDatabaseObj db;
    int counter = 2;
    // An empty database writes nothing. The counter stays as it was and the folder is never
    // created.
    EXPECT_EQ(WriteAutomaticBackup(db, WinPath(dir / "b"), counter, nullptr, CString()).outcome,
              AutomaticBackupResult::kNothingToWrite);
    CRecord* gone = AddRecord(db, "Kind", "gone");
    // A deleted record does not count as live, so this database also gives kNothingToWrite.
    gone->SetDeleted(true);
    EXPECT_EQ(WriteAutomaticBackup(db, WinPath(dir / "b"), counter, nullptr, CString()).outcome,
              AutomaticBackupResult::kNothingToWrite);
    EXPECT_EQ(counter, 2);
    EXPECT_FALSE(fs::exists(dir / "b"));
}

TEST(AutomaticBackup, APasswordProtectedDatabaseIsNeverWrittenInClear)
{
    zvtest::ScratchDir dir;
    CDatabaseObj db;
    AddRecord(db, "Kind", "secret");
    // A verifier made from the fixture key marks the database as password-protected without
    // changing its records.
    uint8_t verifier[kVerifierSize];
    const BlowfishKeyPtr key = zvtest::FixtureCipher();
    MakeVerifierWithKey(key.get(), verifier);
    db.SetVerifier(verifier);
    int counter = 0;
    // Without the key (the program ends while locked): nothing is written.
    EXPECT_EQ(WriteAutomaticBackup(db, WinPath(dir / "b"), counter, nullptr, CString()).outcome,
              AutomaticBackupResult::kNoKey);
    EXPECT_EQ(counter, 0);
    EXPECT_FALSE(fs::exists(dir / "b"));
    // With it, the values are encrypted.
    ASSERT_EQ(WriteAutomaticBackup(db, WinPath(dir / "b"), counter, key.get(), CString()).outcome,
              AutomaticBackupResult::kWritten);
    const std::string text = zvtest::ReadFileBytes(dir / "b" / "Backup-1.zkv" / "Backup-1.zkv");
    EXPECT_EQ(text.find("secret"), std::string::npos);
    EXPECT_EQ(text.rfind("Zorvikan Zkv File -v4.0\r\nT,", 0), 0u);
}

TEST(AutomaticBackup, AFailedBackupLeavesTheOneItWouldReplace)
{
    zvtest::ScratchDir dir;
    Sample sample(dir);
    const CString folder = WinPath(dir / "backups");
    // Starting at 4 sends the first write to Backup-0.
    int counter = 4;
    ASSERT_EQ(WriteAutomaticBackup(sample.db, folder, counter, nullptr, sample.attachments).outcome,
              AutomaticBackupResult::kWritten);
    const fs::path only = dir / "backups" / "Backup-0.zkv";
    const std::string before = zvtest::ReadFileBytes(only / "Backup-0.zkv");
    ASSERT_FALSE(before.empty());
    // The only backup is at the number the next one takes (the counter went
    // back, as after a preference reset).
    counter = 4;
    AddRecord(sample.db, "Kind", "newer");
    {
        // The failing hook is installed only for this block, so the later write uses the normal
        // replace.
        zvtest::ScopedReplace hook(&SetBeforeReplaceHook, &FailReplace);
        const AutomaticBackupResult r = WriteAutomaticBackup(sample.db, folder, counter, nullptr, sample.attachments);
        EXPECT_EQ(r.outcome, AutomaticBackupResult::kFailed);
        EXPECT_EQ(r.messageId, IDS_EXPORT_WRITE_ERROR);
    }
    // After the failure the counter is not advanced. The old records' file and its Files folder
    // stay, and no ".new" staging file is left.
    EXPECT_EQ(counter, 4);
    EXPECT_EQ(zvtest::ReadFileBytes(only / "Backup-0.zkv"), before);
    EXPECT_TRUE(fs::exists(only / "Files"));
    EXPECT_FALSE(fs::exists(dir / "backups" / "Backup-0.new.zkv"));
    // The next run replaces it whole.
    ASSERT_EQ(WriteAutomaticBackup(sample.db, folder, counter, nullptr, sample.attachments).outcome,
              AutomaticBackupResult::kWritten);
    EXPECT_NE(zvtest::ReadFileBytes(only / "Backup-0.zkv").find("newer"), std::string::npos);
    EXPECT_FALSE(fs::exists(dir / "backups" / "Backup-0.zkv.old"));
}

TEST(Backup, AnAttachmentThatCouldNotBeCopiedIsTold)
{
    zvtest::ScratchDir dir;
    Sample sample(dir);
    // A file stands where the backup's "Files" folder goes.
    dir.WriteFile("Saved.zkv/Files", "in the way");
    EXPECT_EQ(WriteBackupFolder(sample.db, WinPath(dir / "Saved.zkv"), nullptr, sample.attachments),
              kBackupFilesMissingId);
    // The records' file stands.
    EXPECT_TRUE(fs::exists(dir / "Saved.zkv" / "Saved.zkv"));
}

// ----- restore -----

TEST(Restore, AFolderBackupComesBackWithItsAttachments)
{
    zvtest::ScratchDir dir;
    Sample sample(dir);
    // WriteBackupFolder returns 0 on success.
    ASSERT_EQ(WriteBackupFolder(sample.db, WinPath(dir / "Saved.zkv"), nullptr, sample.attachments), 0u);

    CDatabaseObj db;
    // The database needs a file path so the restore can save it; the test checks afterward that
    // the file exists.
    db.SetFilePath(WinPath(dir / "user" / "ZorvikanDatabase.zdb"));
    fs::create_directories(dir / "user" / "Files");
    AddRecord(db, "Kind", "before");
    dir.WriteFile("user/Files/old.zfa", "old attachment");
    // The arguments are the source file, no master key, no password callback, and the live
    // attachment folder that the restore fills.
    const RestoreResult r = RestoreFromFile(db, WinPath(dir / "Saved.zkv" / "Saved.zkv"), nullptr, nullptr,
                                            WinPath(dir / "user" / "Files"));
    ASSERT_EQ(r.outcome, RestoreResult::kRestored);
    EXPECT_EQ(r.records, 2);
    EXPECT_EQ(FirstFields(db), (std::vector<std::string>{"with", "without"}));
    // previous holds the database as it was before the restore, here the single "before" record.
    ASSERT_TRUE(r.previous);
    EXPECT_EQ(FirstFields(*r.previous), (std::vector<std::string>{"before"}));
    // The attachment folder holds the restored file under the record's new
    // id, and nothing of before.
    const CRecord& with = *LiveRecords(db)[0];
    EXPECT_EQ(zvtest::ReadFileBytes(dir / "user" / "Files" / with.GetAttachmentFileName().GetString()), "stored");
    // The restored folder replaces the old one whole: old.zfa is gone and no "Files.restoring"
    // staging folder remains.
    EXPECT_FALSE(fs::exists(dir / "user" / "Files" / "old.zfa"));
    EXPECT_FALSE(fs::exists(dir / "user" / "Files.restoring"));
    EXPECT_TRUE(fs::exists(dir / "user" / "ZorvikanDatabase.zdb"));
}

TEST(Restore, AFileThatGivesNothingLeavesTheDatabaseAsItWas)
{
    zvtest::ScratchDir dir;
    dir.WriteFile("empty.zkv", "Zorvikan Zkv File -v4.0\r\nF\r\n");
    // A file with a type line but no record line still counts as holding no records.
    dir.WriteFile("types.zkv", "Zorvikan Zkv File -v4.0\r\nF\r\nT,3,Kind,a,b,c,d,e,f,g,h,i,j,0\r\n");
    dir.WriteFile("later.zkv", "Zorvikan Zkv File -v9.0\r\nF\r\n");
    dir.WriteFile("binary.zkv", std::string("\0\1\2", 3));
    dir.WriteFile("zero.zkv", "");
    // A file that gives no record says why.
    const struct {
        const char* name;
        RestoreResult::Outcome outcome;
        unsigned messageId;
        const char* why;
    } cases[] = {
        {"empty.zkv", RestoreResult::kNothingFound, IDS_IMPORT_READ_ERROR, "The file holds no records."},
        {"types.zkv", RestoreResult::kNothingFound, IDS_IMPORT_READ_ERROR, "The file holds no records."},
        {"zero.zkv", RestoreResult::kNothingFound, IDS_IMPORT_READ_ERROR, "The file is empty."},
        {"later.zkv", RestoreResult::kRefused, IDS_IMPORT_LATER_ZKV, ""},
        {"binary.zkv", RestoreResult::kRefused, IDS_IMPORT_NOT_TEXT, ""},
        {"missing.zkv", RestoreResult::kRefused, IDS_IMPORT_READ_ERROR, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CDatabaseObj db;
        db.SetFilePath(WinPath(dir / "ZorvikanDatabase.zdb"));
        // Each case starts from a fresh database holding "kept" and a kept attachment. Afterward
        // its records, its one type and its attachment are unchanged, and nothing was saved or
        // staged.
        AddRecord(db, "Kind", "kept");
        fs::create_directories(dir / "Files");
        dir.WriteFile("Files/kept.zfa", "kept attachment");
        const RestoreResult r = RestoreFromFile(db, WinPath(dir / c.name), nullptr, nullptr, WinPath(dir / "Files"));
        EXPECT_EQ(r.outcome, c.outcome);
        EXPECT_EQ(r.messageId, c.messageId);
        EXPECT_EQ(r.leftOut.Std(), c.why);
        EXPECT_EQ(FirstFields(db), std::vector<std::string>{"kept"});
        EXPECT_EQ(db.GetTypes().GetCount(), 1);
        EXPECT_EQ(zvtest::ReadFileBytes(dir / "Files" / "kept.zfa"), "kept attachment");
        EXPECT_FALSE(fs::exists(dir / "ZorvikanDatabase.zdb"));
        EXPECT_FALSE(fs::exists(dir / "Files.restoring"));
    }
}

TEST(Restore, AFileThatLostLinesReplacesTheDatabaseOnlyWhenTheUserAgrees)
{
    zvtest::ScratchDir dir;
    dir.WriteFile("Files/kept.zfa", "kept attachment");
    const std::string broken = zvtest::ExchangeFixture("broken/v3_open_quote.zkv");
    dir.WriteFile("broken.zkv", broken);
    const struct {
        const char* name;
        bool hasAsk;
        bool answer;
        RestoreResult::Outcome outcome;
        std::vector<std::string> records;
    } cases[] = {
        {"no one to ask", false, false, RestoreResult::kDeclined, {"kept"}},
        {"the user keeps the database", true, false, RestoreResult::kDeclined, {"kept"}},
        {"the user agrees", true, true, RestoreResult::kRestored, {"r1", "r3", "r4"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CDatabaseObj db;
        db.SetFilePath(WinPath(dir / "ZorvikanDatabase.zdb"));
        AddRecord(db, "Kind", "kept");
        std::vector<std::string> asked;
        // The ask callback records each question and returns the case's answer. kRestored comes
        // only from a true answer.
        LeftOutAsk ask = [&](const CString& question) {
            asked.push_back(question.Std());
            return c.answer;
        };
        const RestoreResult r = RestoreFromFile(db, WinPath(dir / "broken.zkv"), nullptr, nullptr,
                                                WinPath(dir / "Files"), c.hasAsk ? ask : LeftOutAsk());
        EXPECT_EQ(r.outcome, c.outcome);
        EXPECT_EQ(FirstFields(db), c.records);
        EXPECT_EQ(r.leftOut, CString("1 line(s) were damaged or cut short and were not imported: line(s) 5."));
        if (c.hasAsk) {
            // The question is built from the 3 records read and the left-out text, and it is asked
            // exactly once.
            EXPECT_EQ(asked, std::vector<std::string>{RestoreLeftOutQuestion(3, r.leftOut).Std()});
        }
        if (c.outcome == RestoreResult::kDeclined) {
            EXPECT_EQ(zvtest::ReadFileBytes(dir / "Files" / "kept.zfa"), "kept attachment");
            EXPECT_FALSE(fs::exists(dir / "Files.restoring"));
            EXPECT_FALSE(fs::exists(dir / "ZorvikanDatabase.zdb"));
        }
    }
}

TEST(Restore, AProtectedFileWaitsForItsPassword)
{
    zvtest::ScratchDir dir;
    Sample sample(dir);
    const BlowfishKeyPtr right = zvtest::FixtureCipher();
    ASSERT_EQ(WriteBackupFolder(sample.db, WinPath(dir / "P.zkv"), right.get(), sample.attachments), 0u);
    const CString path = WinPath(dir / "P.zkv" / "P.zkv");
    CDatabaseObj db;
    db.SetFilePath(WinPath(dir / "ZorvikanDatabase.zdb"));
    AddRecord(db, "Kind", "kept");
    // Cancelled at the prompt: nothing changes.
    int asked = 0;
    // The password callback returning a null key cancels the restore. It is asked once, and the
    // database keeps "kept".
    RestoreResult r = RestoreFromFile(
        db, path, nullptr,
        [&](const std::string&) {
            ++asked;
            return BlowfishKeyPtr();
        },
        CString());
    EXPECT_EQ(r.outcome, RestoreResult::kCancelled);
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(FirstFields(db), std::vector<std::string>{"kept"});
    // The master key that opens it asks nothing.
    r = RestoreFromFile(db, path, right, nullptr, CString());
    EXPECT_EQ(r.outcome, RestoreResult::kRestored);
    EXPECT_EQ(FirstFields(db), (std::vector<std::string>{"with", "without"}));
    // Another master key: the password given opens it.
    r = RestoreFromFile(
        db, path, zvtest::CipherOf("another"), [&](const std::string&) { return right; }, CString());
    EXPECT_EQ(r.outcome, RestoreResult::kRestored);
}

TEST(Restore, ADatabaseThatCannotBeSavedGetsItsOldItemsBack)
{
    zvtest::ScratchDir dir;
    Sample sample(dir);
    ASSERT_EQ(WriteBackupFolder(sample.db, WinPath(dir / "S.zkv"), nullptr, sample.attachments), 0u);
    // Without a file path the save fails. The restore then gives kSaveFailed with a nonzero
    // saveResult and no previous database, and it puts the old records and attachment folder back.
    CDatabaseObj db;  // no file to save to
    AddRecord(db, "Kind", "kept");
    fs::create_directories(dir / "Files");
    dir.WriteFile("Files/kept.zfa", "kept attachment");
    const RestoreResult r =
        RestoreFromFile(db, WinPath(dir / "S.zkv" / "S.zkv"), nullptr, nullptr, WinPath(dir / "Files"));
    EXPECT_EQ(r.outcome, RestoreResult::kSaveFailed);
    EXPECT_NE(r.saveResult, 0);
    EXPECT_FALSE(r.previous);
    EXPECT_EQ(FirstFields(db), std::vector<std::string>{"kept"});
    EXPECT_EQ(zvtest::ReadFileBytes(dir / "Files" / "kept.zfa"), "kept attachment");
    EXPECT_FALSE(fs::exists(dir / "Files.restoring"));
}

// ----- every type and category -----

// A database as users have them: types and categories that hold no record
// (the default ones among them), a user's own type with its labels, custom
// icon and mask, names that differ in letter case alone, a type name longer
// than an import keeps, a type and a category without a name.
struct Varied {
    Varied()
    {
        // The default types and categories hold no record, so they must come back from the
        // backup's lists rather than from records.
        CreateDefaultTypes(db.GetTypes());
        CreateDefaultCategories(db.GetCategories());
        // The user's own type uses custom icon 1000; the test writes its picture as
        // icons/1000.png.
        AddType("Garden tools", 1000, 0x0005, {"Tool", "Where", "Lent to"});
        CBaseItem* bank = AddType("Bank", 5, 0x0002, {"Bank", "Account"});
        // "bank" differs from "Bank" only in letter case, as do "Cards" and "CARDS" and the "Home"
        // and "home" categories.
        CBaseItem* bankTwin = AddType("bank", 6, 0, {"Name", "Number"});
        AddType("Cards", 7, 0, {});
        AddType("CARDS", 8, 0x0001, {"Card"});
        CBaseItem* longType = AddType(longName.c_str(), 9, 0, {"Long"});
        CBaseItem* unnamed = AddType("", 10, 0, {});
        CBaseItem* home = AddCategory("Home");
        CBaseItem* homeTwin = AddCategory("home");
        AddCategory("Unused");
        CBaseItem* unnamedCategory = AddCategory("");
        AddRecordOf(bank, home, "b1");
        AddRecordOf(bankTwin, homeTwin, "b2");
        AddRecordOf(longType, nullptr, "l1");
        AddRecordOf(unnamed, unnamedCategory, "u1");
    }
    // Sets the name through the CTypeItem cast, then the icon, the hidden mask and the labels as
    // fields 0 onward, and adds the type in sorted order.
    CBaseItem* AddType(const char* name, WORD icon, WORD mask, std::initializer_list<const char*> labels)
    {
        CBaseItem* type = db.GetTypes().NewItem();
        static_cast<CTypeItem*>(type)->SetName(name);
        type->SetIcon(icon);
        type->SetHiddenMask(mask);
        int i = 0;
        for (const char* label : labels) type->SetField(i++, label);
        db.GetTypes().AddSorted(type);
        return type;
    }
    CBaseItem* AddCategory(const char* name)
    {
        CBaseItem* category = db.GetCategories().NewItem();
        static_cast<CCategoryItem*>(category)->SetName(name);
        db.GetCategories().AddSorted(category);
        return category;
    }
    void AddRecordOf(const CBaseItem* type, const CBaseItem* category, const char* first)
    {
        static const uint8_t kNone[kUniqueKeySize] = {};
        CRecord* record = static_cast<CRecord*>(db.GetRecords().NewItem());
        record->SetTypeKey(type->GetKey());
        record->SetCategoryKey(category ? category->GetKey() : kNone);
        record->SetField(0, first);
        db.GetRecords().Add(record);
    }

    // At 42 characters plus 213 dots, the name is 255 long, well past the 31 that a restore keeps.
    const std::string longName = "A type name well past what an import keeps" + std::string(213, '.');
    CDatabaseObj db;
};

// Backs the database up into dir/name.zkv (with the custom icons of icons)
// and restores that into a new database of dir/user; the restore's result.
RestoreResult BackUpAndRestore(const zvtest::ScratchDir& dir, const CDatabaseObj& from, const char* name,
                               const BlowfishKeyPtr& cipher, CDatabaseObj& into)
{
    // The backup folder is dir/name.zkv, and the records' file inside it has the same name.
    const fs::path folder = dir / (std::string(name) + ".zkv");
    // Custom icons come from dir/icons, with no attachment folder given.
    EXPECT_EQ(WriteBackupFolder(from, WinPath(folder), cipher.get(), CString(), WinPath(dir / "icons")), 0u);
    fs::create_directories(dir / "user");
    into.SetFilePath(WinPath(dir / "user" / "ZorvikanDatabase.zdb"));
    // The restore is given no attachment folder, and no password callback since the cipher is
    // passed as the master key.
    return RestoreFromFile(into, WinPath(folder / folder.filename()), cipher, nullptr, CString());
}

TEST(Restore, TheSampleDatabaseComesBackWithEveryTypeAndCategory)
{
    zvtest::ScratchDir dir;
    CDatabaseObj sample;
    ASSERT_EQ(sample.Load(WinPath(zvtest::FixturePath("db/sample.zdb"))), 0);
    // The fixture holds 18 types, and the restore must give back 12 records.
    ASSERT_EQ(sample.GetTypes().GetCount(), 18);
    CDatabaseObj db;
    const RestoreResult r = BackUpAndRestore(dir, sample, "Sample", nullptr, db);
    ASSERT_EQ(r.outcome, RestoreResult::kRestored);
    EXPECT_EQ(r.records, 12);
    EXPECT_EQ(zvtest::TypeDescriptions(db), zvtest::TypeDescriptions(sample));
    EXPECT_EQ(zvtest::CategoryNames(db), zvtest::CategoryNames(sample));
    // An empty notAsItWas means every type and category came back unchanged.
    EXPECT_EQ(r.notAsItWas, CString());
}

TEST(Restore, TypesAndCategoriesComeBackOrTheReportNamesEachThatDidNot)
{
    zvtest::ScratchDir dir;
    dir.WriteFile("icons/1000.png", "the garden's picture");
    Varied varied;
    CBaseItem* longType = zvtest::TypeNamed(varied.db, varied.longName.c_str());
    // What comes back: everything, but the twins as one, the long name cut,
    // and no type or category without a name.
    std::multiset<std::string> types = zvtest::TypeDescriptions(varied.db);
    // The expected types drop the twins merged into "Bank" and "CARDS" and the unnamed type. The
    // long type keeps its other details but has its name cut to 31 characters.
    for (const char* gone : {"bank", "Cards", ""})
        types.erase(zvtest::DescribeType(*zvtest::TypeNamed(varied.db, gone)));
    types.erase(zvtest::DescribeType(*longType));
    types.insert(zvtest::DescribeType(varied.longName.substr(0, 31).c_str(), *longType));
    std::multiset<std::string> categories = zvtest::CategoryNames(varied.db);
    // The "home" twin merges into "Home" and the unnamed category is dropped, while "Unused" stays
    // though no record uses it.
    categories.erase("home");
    categories.erase("");
    const std::string report =
        "The database was restored, but not all of its types and categories came back as they were:\r\n"
        "2 type(s) came back as one with a type of the same name (letter case ignored): \"Cards\" as \"CARDS\", "
        "\"bank\" as \"Bank\".\r\n"
        "1 type name(s) longer than 31 characters came back cut to 31: \"" +
        varied.longName.substr(0, 40) + "...\" as \"" + varied.longName.substr(0, 31) +
        "\".\r\n"
        "1 type(s) without a name, or named \"Unfiled\", did not come back: their records are Unfiled.\r\n"
        "1 categor(ies) came back as one with a category of the same name (letter case ignored): \"home\" as "
        "\"Home\".\r\n"
        "1 categor(ies) without a name, or named \"Unfiled\", did not come back: their records are Unfiled.";
    // Plain, and under a password (the lists are under the backup's own).
    for (const BlowfishKeyPtr& cipher : {BlowfishKeyPtr(), zvtest::FixtureCipher()}) {
        // The same backup is checked plain and under the fixture password, which also protects the
        // type and category lists.
        SCOPED_TRACE(cipher ? "protected" : "plain");
        CDatabaseObj db;
        const RestoreResult r = BackUpAndRestore(dir, varied.db, cipher ? "Protected" : "Plain", cipher, db);
        ASSERT_EQ(r.outcome, RestoreResult::kRestored);
        // All 4 records come back even when their type or category was merged or dropped.
        EXPECT_EQ(r.records, 4);
        EXPECT_EQ(zvtest::TypeDescriptions(db), types);
        EXPECT_EQ(zvtest::CategoryNames(db), categories);
        EXPECT_EQ(r.notAsItWas.Std(), report);
        // The own type's picture travels with it, though no record uses it.
        EXPECT_EQ(zvtest::ReadFileBytes(dir / (cipher ? "Protected.zkv" : "Plain.zkv") / "Icons" / "1000.png"),
                  "the garden's picture");
    }

    // An older backup, without the lists: the records' types and categories
    // come back, and only the long name's cut is said.
    fs::remove(dir / "Plain.zkv" / "Types.txt");
    // With both lists removed, only the types and categories that records use can come back.
    fs::remove(dir / "Plain.zkv" / "Categories.txt");
    CDatabaseObj older;
    older.SetFilePath(WinPath(dir / "user" / "ZorvikanDatabase.zdb"));
    RestoreResult r = RestoreFromFile(older, WinPath(dir / "Plain.zkv" / "Plain.zkv"), nullptr, nullptr, CString());
    ASSERT_EQ(r.outcome, RestoreResult::kRestored);
    EXPECT_EQ(older.GetTypes().GetCount(), 2);  // "Bank" and the long one
    EXPECT_EQ(r.notAsItWas.Std(),
              "The database was restored, but not all of its types and categories came back as they were:\r\n"
              "1 type name(s) longer than 31 characters came back cut to 31: \"" +
                  varied.longName.substr(0, 40) + "...\" as \"" + varied.longName.substr(0, 31) + "\".");

    // Lists of another backup's password, or damaged: they are said not to
    // have been read whole.
    fs::copy_file(dir / "Protected.zkv" / "Types.txt", dir / "Plain.zkv" / "Types.txt");
    std::string categoriesList = zvtest::ReadFileBytes(dir / "Protected.zkv" / "Categories.txt");
    dir.WriteFile("Protected.zkv/Categories.txt", categoriesList.substr(0, categoriesList.size() - 9));
    for (const char* name : {"Plain", "Protected"}) {
        SCOPED_TRACE(name);
        const BlowfishKeyPtr cipher = std::string(name) == "Plain" ? BlowfishKeyPtr() : zvtest::FixtureCipher();
        CDatabaseObj db;
        db.SetFilePath(WinPath(dir / "user" / "ZorvikanDatabase.zdb"));
        const fs::path file = dir / (std::string(name) + ".zkv") / (std::string(name) + ".zkv");
        r = RestoreFromFile(db, WinPath(file), cipher, nullptr, CString());
        ASSERT_EQ(r.outcome, RestoreResult::kRestored);
        // The records still restore, and the report says the lists could not be read whole.
        EXPECT_NE(r.notAsItWas.Find("lists of types and categories could not be read whole"), -1) << r.notAsItWas.Std();
    }
}

}  // namespace
