// The merge of a Wi-Fi sync: the list strategies (pairing, copies, deletions,
// the later "Date Mod" day), the attachment files of both sides, and the
// whole merge against a received handheld file with its checked saves.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>

#include "core/crypto/BlowfishKey.h"
#include "core/items/Record.h"
#include "core/store/CutStore.h"
#include "core/store/DatabaseObj.h"
#include "core/store/MasterPwdMgr.h"
#include "core/store/PasswordVerifier.h"
#include "sync/handheld/HandheldDatabase.h"
#include "sync/handheld/SQLiteDBWrapper.h"
#include "sync/handheld/IPhoneRecordTable.h"
#include "sync/merge/HandheldMerge.h"
#include "sync/merge/IPhoneSync.h"
#include "sync/protocol/SyncSessionWork.h"
#include "tests/support/RecordBuilder.h"
#include "tests/support/ScratchDir.h"
#include "tests/support/TestText.h"
#include "tests/sync/HandheldTestLists.h"

using namespace zvtest;
namespace fs = std::filesystem;

namespace {

// The list owns the new record once Add runs. Field 9 carries the date text that the both-ways
// sync compares, and an empty string means no date.
CRecord* AddRecord(CRecordList& list, int32_t id, const char* name, bool modified, const char* dateMod = "")
{
    CRecord* record = new CRecord;
    record->SetId(id);
    record->SetField(0, name);
    record->SetField(9, dateMod);
    record->SetModified(modified);
    list.Add(record);
    return record;
}

// The cast is unchecked, and FindById's null return passes straight through to the caller.
CRecord* Find(CRecordList& list, int32_t id) { return static_cast<CRecord*>(list.FindById(id)); }

// Collects pointer identities so a test can prove two lists hold no item in common.
std::set<const void*> Objects(const CObList& list)
{
    std::set<const void*> objects;
    for (POSITION pos = list.GetHeadPosition(); pos;) objects.insert(list.GetNext(pos));
    return objects;
}

// One pairing case. winner is the field-0 text expected on both sides after the sync.
struct SyncCase {
    const char* what;
    bool desktopModified;
    const char* desktopDate;
    bool handheldModified;
    const char* handheldDate;
    const char* winner;
};

// The cases trace the rule. A later day wins, as in March 06 over March 05. The same day, or no
// dates at all, goes to the handheld. Without dates, the modified flag decides when only one side
// has it, and when neither side has it the handheld wins.
TEST(IPhoneSync, BothWaysAPairTakesTheModifiedSideOrTheLaterDay)
{
    const SyncCase cases[] = {
        {"desktop later", true, "March 06, 2009", true, "March 05, 2009", "desk"},
        {"handheld later", true, "March 05, 2009", true, "April 01, 2009", "hand"},
        {"same day: handheld", true, "March 05, 2009", true, "March 05, 2009", "hand"},
        {"no dates: handheld", true, "", true, "", "hand"},
        {"only desktop modified", true, "", false, "", "desk"},
        {"only handheld modified", false, "", true, "", "hand"},
        {"neither: handheld", false, "", false, "", "hand"},
    };
    for (const SyncCase& c : cases) {
        CRecordList desktop, handheld;
        // Both sides use id 7, so the sync must pair the two records rather than copy either one
        // across.
        AddRecord(desktop, 7, "desk", c.desktopModified, c.desktopDate);
        AddRecord(handheld, 7, "hand", c.handheldModified, c.handheldDate);
        CiPhoneRecSync().Sync(desktop, handheld);
        ASSERT_EQ(desktop.GetCount(), 1) << c.what;
        ASSERT_EQ(handheld.GetCount(), 1) << c.what;
        EXPECT_EQ(Find(desktop, 7)->GetField(0), CString(c.winner)) << c.what;
        EXPECT_EQ(Find(handheld, 7)->GetField(0), CString(c.winner)) << c.what;
    }
}

// Records with different ids (1 and 2) have no partner, so each is copied into the other list.
TEST(IPhoneSync, BothWaysCopiesLoneItemsAcrossAndNeverSharesThem)
{
    CRecordList desktop, handheld;
    AddRecord(desktop, 1, "desktop only", false);
    AddRecord(handheld, 2, "handheld only", false);
    CiPhoneRecSync().Sync(desktop, handheld);
    ASSERT_EQ(desktop.GetCount(), 2);
    ASSERT_EQ(handheld.GetCount(), 2);
    EXPECT_EQ(Find(desktop, 2)->GetField(0), CString("handheld only"));
    EXPECT_EQ(Find(handheld, 1)->GetField(0), CString("desktop only"));
    // Each list owns its own items: nothing is destroyed twice.
    const std::set<const void*> a = Objects(desktop), b = Objects(handheld);
    // The pointer sets are disjoint, so each list deletes only the items it allocated.
    for (const void* item : a) EXPECT_EQ(b.count(item), 0u);
}

TEST(IPhoneSync, ADeletionOnEitherSideDeletesBoth)
{
    CRecordList desktop, handheld;
    // The desktop edit is dated and the handheld deletion is not, yet the deletion still wins.
    AddRecord(desktop, 5, "edited on the desktop", true, "May 01, 2010");
    CRecord* gone = AddRecord(handheld, 5, "deleted on the handheld", true);
    gone->SetDeleted(true);
    CiPhoneRecSync().Sync(desktop, handheld);
    // A count of 0 after the purge shows that the sync marked the desktop record deleted instead
    // of removing it from the list.
    desktop.PurgeDeleted();
    EXPECT_EQ(desktop.GetCount(), 0);
    for (POSITION pos = handheld.GetHeadPosition(); pos;)
        EXPECT_TRUE(static_cast<CBaseItem*>(handheld.GetNext(pos))->IsDeleted());
}

// Overwrite copies only live items. Source keys 1 and 3 arrive, the deleted key 2 does not, and
// the target's own key 9 is dropped, leaving exactly 2 items.
TEST(IPhoneSync, OverwriteLeavesExactlyTheSourcesLiveItemsAsCopies)
{
    CTypesList source, target;
    for (uint8_t key : {1, 2, 3}) {
        CTypeItem* type = new CTypeItem;
        TestKey k(key);
        type->SetKey(k.b);
        type->SetName(key == 2 ? "gone" : "kept");
        if (key == 2) type->SetDeleted(true);
        source.Add(type);
    }
    CTypeItem* old = new CTypeItem;
    TestKey k(9);
    old->SetKey(k.b);
    target.Add(old);
    CiPhoneTypSync().Overwrite(source, target);
    ASSERT_EQ(target.GetCount(), 2);
    EXPECT_EQ(target.FindByUid(TestKey(9).b), nullptr);
    EXPECT_NE(target.FindByUid(TestKey(1).b), nullptr);
    EXPECT_NE(target.FindByUid(TestKey(3).b), nullptr);
    const std::set<const void*> a = Objects(source), b = Objects(target);
    // No target pointer appears in the source, so the target holds fresh copies, not shared items.
    for (const void* item : b) EXPECT_EQ(a.count(item), 0u);
}

// The attachment files of a pair: what each folder holds after the
// reconciliation.
struct AttachmentCase {
    // A label printed with each failing expectation.
    const char* what;
    // Desktop state. desktopHas means the record names an attachment. desktopDeleted marks it as a
    // tombstone.
    bool desktopModified, desktopHas, desktopDeleted;
    const char* desktopDate;
    bool handheldModified, handheldHas;
    const char* handheldDate;
    // "" for no file.
    const char* desktopFileAfter;
    // Expected bytes of Temp/2a.zfa, read the same way.
    const char* handheldFileAfter;
};

TEST(IPhoneSync, AttachmentFilesFollowTheRecordThatWins)
{
    // The winning side's file ends up in both folders. If the winner has no attachment, the
    // desktop file is left alone and the handheld copy is removed. A deleted desktop record keeps
    // its file, but the handheld loses its copy. When neither side changed, each folder keeps its
    // own bytes.
    const AttachmentCase cases[] = {
        {"desktop changed, handheld not", true, true, false, "", false, true, "", "D", "D"},
        {"both changed, desktop later", true, true, false, "June 02, 2011", true, true, "June 01, 2011", "D", "D"},
        {"both changed, same day", true, true, false, "June 02, 2011", true, true, "June 02, 2011", "H", "H"},
        {"desktop deleted", false, true, true, "", false, true, "", "D", ""},
        {"desktop dropped it, handheld not changed", true, false, false, "", false, true, "", "D", ""},
        {"desktop dropped it later", true, false, false, "June 05, 2011", true, true, "June 01, 2011", "D", ""},
        {"handheld changed it later", true, false, false, "June 01, 2011", true, true, "June 05, 2011", "H", "H"},
        {"neither changed", false, true, false, "", false, true, "", "D", "H"},
    };
    for (const AttachmentCase& c : cases) {
        // Each case gets a new scratch folder so files from one case cannot leak into the next.
        ScratchDir dir("attach");
        fs::create_directories(dir / "Files");
        fs::create_directories(dir / "Temp");
        CRecordList desktop, handheld;
        // Id 0x2a matches the file name 2a.zfa, which is the id written in lowercase hex.
        CRecord* a = AddRecord(desktop, 0x2a, "a", c.desktopModified, c.desktopDate);
        if (c.desktopHas) a->SetAttachmentName("a.txt");
        a->SetDeleted(c.desktopDeleted);
        CRecord* b = AddRecord(handheld, 0x2a, "b", c.handheldModified, c.handheldDate);
        if (c.handheldHas) b->SetAttachmentName("b.txt");
        // Files stands for the desktop's attachment folder and Temp for the handheld's. They start
        // with different bytes so the result shows which way a copy went.
        dir.WriteFile("Files/2a.zfa", "D");
        dir.WriteFile("Temp/2a.zfa", "H");
        CiPhoneRecSync().AfterMerge(desktop, handheld, CString((dir / "Files").string()),
                                    CString((dir / "Temp").string()));
        EXPECT_EQ(ReadFileBytes(dir / "Files/2a.zfa"), c.desktopFileAfter) << c.what;
        EXPECT_EQ(ReadFileBytes(dir / "Temp/2a.zfa"), c.handheldFileAfter) << c.what;
    }
}

TEST(IPhoneSync, ALoneRecordsFileGoesToTheOtherFolder)
{
    ScratchDir dir("attach");
    fs::create_directories(dir / "Files");
    fs::create_directories(dir / "Temp");
    CRecordList desktop, handheld;
    // A record with no partner carries its file to the other side: desktop 0x10 becomes
    // Temp/10.zfa, and handheld 0x11 becomes Files/11.zfa.
    AddRecord(desktop, 0x10, "desktop only", false)->SetAttachmentName("x");
    AddRecord(handheld, 0x11, "handheld only", false)->SetAttachmentName("y");
    dir.WriteFile("Files/10.zfa", "desk");
    dir.WriteFile("Temp/11.zfa", "hand");
    CiPhoneRecSync().AfterMerge(desktop, handheld, CString((dir / "Files").string()), CString((dir / "Temp").string()));
    EXPECT_EQ(ReadFileBytes(dir / "Temp/10.zfa"), "desk");
    EXPECT_EQ(ReadFileBytes(dir / "Files/11.zfa"), "hand");
}

// A desktop database with one record of its own, in a user folder.
struct MergeRig {
    // A scratch folder per rig. The user subfolder holds the desktop database and its Files, and
    // the session subfolder holds the handheld file and TempAttachments.
    ScratchDir dir{"hhmerge"};
    CString databasePath;
    CString handheldPath;

    // Copies the handheld fixture into the session folder. It then creates and saves a desktop
    // database under key holding one unmodified record, 0x7777, so each mode's effect on the
    // desktop's own record can be seen.
    explicit MergeRig(const BlowfishContext* key, const char* handheldFixture = "plain.db")
    {
        fs::create_directories(dir / "user" / "Files");
        fs::create_directories(dir / "session" / "TempAttachments");
        databasePath = WinPath(dir / "user" / "ZorvikanDatabase.zdb");
        handheldPath = CString((dir / "session" / "ZorvikanDataBase.db").string());
        fs::copy_file(HandheldFixture(handheldFixture), handheldPath.Std());
        CDatabaseObj desktop;
        // A zero-filled verifier buffer handed to CreateInFolder along with the key.
        const uint8_t none[kVerifierSize] = {};
        EXPECT_EQ(desktop.CreateInFolder(CString((dir / "user").string()), none, key), 0);
        AddRecord(desktop.GetRecords(), 0x7777, "desktop's own", false);
        EXPECT_EQ(desktop.Save(0, key), 0);
    }

    // Tests may edit the returned setup, for example redirecting handheldDatabasePath, before
    // passing it to Merge.
    HandheldMergeSetup Setup(int mode, const BlowfishContext* key) const
    {
        HandheldMergeSetup setup;
        setup.mode = mode;
        setup.desktopKey = key;
        setup.attachmentsFolder = WinPath(dir / "user" / "Files");
        setup.receivedAttachments = WinPath(dir / "session" / "TempAttachments");
        setup.handheldDatabasePath = handheldPath;
        return setup;
    }

    // Loads the desktop afresh on every call, so repeated merges each start from what the last
    // merge saved. 99 and 98 flag failures in the rig itself, kept apart from merge results.
    // ReadInfo must succeed before MergeHandheldDatabase runs.
    int Merge(const HandheldMergeSetup& setup, const BlowfishContext* key)
    {
        CDatabaseObj desktop;
        if (desktop.Load(databasePath, key) != 0) return 99;
        std::unique_ptr<CHandheldDatabase> handheld = OpenHandheldDatabase(handheldPath);
        CHandheldDatabaseInfo info;
        if (handheld->ReadInfo(info) != 0) return 98;
        CiPhoneRecordTable table;
        return MergeHandheldDatabase(desktop, *handheld, table, setup);
    }
};

TEST(HandheldMerge, EveryModeEndsWithCleanListsOnBothSides)
{
    // Each mode gets a new rig, so one mode's saves cannot affect the next.
    for (int mode : {kSyncDesktopOverwrites, kSyncHandheldOverwrites, kSyncBothWays}) {
        MergeRig rig(nullptr);
        ASSERT_EQ(rig.Merge(rig.Setup(mode, nullptr), nullptr), kHandheldMergeOk) << mode;
        CDatabaseObj desktop;
        ASSERT_EQ(desktop.Load(rig.databasePath, nullptr), 0);
        const bool ownKept = desktop.GetRecords().FindById(0x7777) != nullptr;
        // The desktop's own record 0x7777 survives unless the handheld overwrites. The fixture's
        // record 1001 arrives unless the desktop overwrites.
        EXPECT_EQ(ownKept, mode != kSyncHandheldOverwrites) << mode;
        EXPECT_EQ(desktop.GetRecords().FindById(1001) != nullptr, mode != kSyncDesktopOverwrites) << mode;
        for (POSITION pos = desktop.GetRecords().GetHeadPosition(); pos;) {
            const CBaseItem* item = static_cast<const CBaseItem*>(desktop.GetRecords().GetNext(pos));
            // Once saved, no item may remain deleted, modified or flagged as having a changed
            // attachment.
            EXPECT_FALSE(item->IsDeleted());
            EXPECT_FALSE(item->IsModified());
            EXPECT_EQ(item->GetAttachmentChanged(), 0);
        }
        // The rewritten handheld file holds the desktop's record unless the
        // handheld overwrote the desktop.
        HandheldLists back;
        // Reads the rewritten handheld file back through the handheld reader into separate lists.
        ASSERT_EQ(ReadFile(rig.handheldPath.Std(), back), 0) << mode;
        EXPECT_EQ(back.records.FindById(0x7777) != nullptr, mode != kSyncHandheldOverwrites) << mode;
    }
}

// A key, a unique index or NOT NULL on the uid of a table the desktop only
// reads and empties: the file syncs in every mode as the plain one does.
TEST(HandheldMerge, RulesOfTheEditedTablesOwnSyncInEveryMode)
{
    // 3 tables × 3 rules × 3 modes gives 27 rigs, each with a fixture such as
    // "edited_types_unique.db".
    for (const char* table : {"records", "types", "categories"}) {
        for (const char* rule : {"key", "unique", "not_null"}) {
            const std::string fixture = std::string("edited_") + table + "_" + rule + ".db";
            for (int mode : {kSyncDesktopOverwrites, kSyncHandheldOverwrites, kSyncBothWays}) {
                SCOPED_TRACE(fixture + " mode " + std::to_string(mode));
                MergeRig rig(nullptr, fixture.c_str());
                ASSERT_EQ(rig.Merge(rig.Setup(mode, nullptr), nullptr), kHandheldMergeOk);
                CDatabaseObj desktop;
                ASSERT_EQ(desktop.Load(rig.databasePath, nullptr), 0);
                EXPECT_EQ(desktop.GetRecords().FindById(1001) != nullptr, mode != kSyncDesktopOverwrites);
                HandheldLists back;
                ASSERT_EQ(ReadFile(rig.handheldPath.Std(), back), 0);
                EXPECT_EQ(back.records.FindById(0x7777) != nullptr, mode != kSyncHandheldOverwrites);
            }
        }
    }
}

TEST(HandheldMerge, WorksUnderItsOwnKeyAndLeavesTheMasterKeyAlone)
{
    // The master key pointer is captured first, so the test can show the merge under its own key
    // never replaced it.
    const BlowfishKeyPtr before = GetMasterPwdMgr()->GetKey();
    const BlowfishKeyPtr key = MakeBlowfishKey(CSecretString("handheld pw"));
    MergeRig rig(key.get());
    ASSERT_EQ(rig.Merge(rig.Setup(kSyncBothWays, key.get()), key.get()), kHandheldMergeOk);
    EXPECT_EQ(GetMasterPwdMgr()->GetKey(), before);
    CDatabaseObj desktop;
    ASSERT_EQ(desktop.Load(rig.databasePath, key.get()), 0);
    // A checksum count of zero on load under the same key shows that the merge saved with that
    // key.
    EXPECT_EQ(desktop.GetBadChecksumCount(), 0);
    EXPECT_NE(desktop.GetRecords().FindById(1001), nullptr);
}

TEST(HandheldMerge, AFailedWriteBackLeavesTheDesktopFileAsItWas)
{
    MergeRig rig(nullptr);
    const std::string before = ReadFileBytes(rig.dir / "user" / "ZorvikanDatabase.zdb");
    HandheldMergeSetup setup = rig.Setup(kSyncBothWays, nullptr);
    // Nowhere to write back: the rewrite is not made.
    setup.handheldDatabasePath = CString((rig.dir / "session" / "missing.db").string());
    EXPECT_EQ(rig.Merge(setup, nullptr), kHandheldMergeWriteBackFailed);
    EXPECT_EQ(ReadFileBytes(rig.dir / "user" / "ZorvikanDatabase.zdb"), before);
}

TEST(HandheldMerge, AFailedSaveIsReported)
{
    MergeRig rig(nullptr);
    CDatabaseObj desktop;
    ASSERT_EQ(desktop.Load(rig.databasePath, nullptr), 0);
    // Calls MergeHandheldDatabase directly because Merge loads its own desktop, which would not be
    // the read-only one.
    desktop.SetReadOnly();
    std::unique_ptr<CHandheldDatabase> handheld = OpenHandheldDatabase(rig.handheldPath);
    CHandheldDatabaseInfo info;
    ASSERT_EQ(handheld->ReadInfo(info), 0);
    CiPhoneRecordTable table;
    EXPECT_EQ(MergeHandheldDatabase(desktop, *handheld, table, rig.Setup(kSyncHandheldOverwrites, nullptr)),
              kHandheldMergeSaveFailed);
}

TEST(HandheldMerge, AnUnreadableHandheldChangesNothing)
{
    MergeRig rig(nullptr);
    fs::copy_file(HandheldFixture("short_row.db"), rig.handheldPath.Std(), fs::copy_options::overwrite_existing);
    const std::string before = ReadFileBytes(rig.dir / "user" / "ZorvikanDatabase.zdb");
    CDatabaseObj desktop;
    ASSERT_EQ(desktop.Load(rig.databasePath, nullptr), 0);
    std::unique_ptr<CHandheldDatabase> handheld = OpenHandheldDatabase(rig.handheldPath);
    CHandheldDatabaseInfo info;
    // The ReadInfo result is ignored: the failure under test is the merge's own read of the short
    // row.
    handheld->ReadInfo(info);
    CiPhoneRecordTable table;
    EXPECT_EQ(MergeHandheldDatabase(desktop, *handheld, table, rig.Setup(kSyncBothWays, nullptr)),
              kHandheldMergeReadFailed);
    EXPECT_EQ(ReadFileBytes(rig.dir / "user" / "ZorvikanDatabase.zdb"), before);
}

TEST(HandheldMerge, AFileWhoseUidsWouldNotReadBackIsNeverReportedMerged)
{
    // Its type uids are declared NUMERIC: the desktop record's all-digit
    // type key would be written back as a number.
    MergeRig rig(nullptr);
    fs::copy_file(HandheldFixture("numeric_typeuid.db"), rig.handheldPath.Std(), fs::copy_options::overwrite_existing);
    const std::string before = ReadFileBytes(rig.dir / "user" / "ZorvikanDatabase.zdb");
    // Both modes run against the same rig, so the unchanged-bytes check also covers the second run
    // after the first.
    for (int mode : {kSyncBothWays, kSyncDesktopOverwrites}) {
        const int result = rig.Merge(rig.Setup(mode, nullptr), nullptr);
        // Reading the file back on a reported success adds a diagnostic. The expectation that
        // follows fails either way.
        if (result == kHandheldMergeOk) {
            HandheldLists back;
            EXPECT_EQ(ReadFile(rig.handheldPath.Std(), back), kHandheldOk) << mode;
        }
        EXPECT_NE(result, kHandheldMergeOk) << mode;
        EXPECT_EQ(ReadFileBytes(rig.dir / "user" / "ZorvikanDatabase.zdb"), before) << mode;
    }
}

// The text of every row's cells of a query on a handheld file, a row a line.
std::string Query(const CString& path, const char* sql)
{
    // Opened read-only, so a query cannot change the file a later merge reads.
    CSQLiteDBWrapper db(path.GetString(), SQLITE_OPEN_READONLY);
    sqlite3_stmt* statement = nullptr;
    // A fixed sentinel string, so a bad statement fails the comparison instead of matching an
    // empty result.
    if (db.Prepare(sql, &statement) != SQLITE_OK) return "(cannot prepare)";
    std::string out;
    while (db.Step(statement) == SQLITE_ROW) {
        for (int i = 0; i < db.ColumnCount(statement); ++i) {
            const unsigned char* text = db.ColumnText(statement, i);
            // The separator comes only before the second and later cells, and a null text becomes
            // "NULL": a row (1, null) gives "1|NULL".
            out += (i ? "|" : "") + std::string(text ? reinterpret_cast<const char*>(text) : "NULL");
        }
        out += "\n";
    }
    db.Finalize(statement);
    return out;
}

// The desktop tells the handheld of records whose attachment changed, or
// that went with theirs (a deletion, a cut), in DELETEDRECORDSTABLE. A
// handheld that keeps the file as it was sent and sends it back at the next
// session sends no deletion of its own: those rows delete nothing, also
// after the records came back (a put-back keeps their ids). A row the
// handheld writes itself still deletes its record.
TEST(HandheldMerge, TheDesktopsOwnRowsSentBackDeleteNothingWhereTheHandheldsOwnDo)
{
    MergeRig rig(nullptr);
    const fs::path files = rig.dir / "user" / "Files";
    {
        CDatabaseObj desktop;
        ASSERT_EQ(desktop.Load(rig.databasePath, nullptr), 0);
        // Record 0x7778 carries a changed attachment, and 0x7779 is deleted along with its
        // attachment flag.
        CRecord* changed = AddRecord(desktop.GetRecords(), 0x7778, "attachment changed", true);
        changed->SetAttachmentName("scan.pdf");
        changed->SetAttachmentKey("K3Y");
        changed->SetAttachmentChanged(1);
        CRecord* gone = AddRecord(desktop.GetRecords(), 0x7779, "cut with its attachment", true);
        gone->SetAttachmentChanged(1);
        gone->SetDeleted(true);
        ASSERT_EQ(desktop.Save(0, nullptr), 0);
    }
    rig.dir.WriteFile("user/Files/7778.zfa", "scan of 7778");
    ASSERT_EQ(rig.Merge(rig.Setup(kSyncBothWays, nullptr), nullptr), kHandheldMergeOk);
    // The DUIDs are the decimal forms of the ids: 0x7778 = 30584 and 0x7779 = 30585.
    EXPECT_EQ(Query(rig.handheldPath, "SELECT DUID FROM DELETEDRECORDSTABLE ORDER BY DUID;"), "30584\n30585\n");
    // The record cut comes back under its id (put back), and the handheld
    // sends its file back as it was.
    {
        CDatabaseObj desktop;
        ASSERT_EQ(desktop.Load(rig.databasePath, nullptr), 0);
        // Putting 0x7779 back under the same id, while the handheld file still holds both rows, is
        // what lets the desktop's own rows come back.
        AddRecord(desktop.GetRecords(), 0x7779, "cut with its attachment", true);
        ASSERT_EQ(desktop.Save(0, nullptr), 0);
    }
    ASSERT_EQ(rig.Merge(rig.Setup(kSyncBothWays, nullptr), nullptr), kHandheldMergeOk);
    {
        CDatabaseObj desktop;
        ASSERT_EQ(desktop.Load(rig.databasePath, nullptr), 0);
        ASSERT_NE(desktop.GetRecords().FindById(0x7778), nullptr);
        EXPECT_TRUE(static_cast<CRecord*>(desktop.GetRecords().FindById(0x7778))->HasAttachment());
        EXPECT_NE(desktop.GetRecords().FindById(0x7779), nullptr);
        EXPECT_EQ(ReadFileBytes(files / "7778.zfa"), "scan of 7778");
    }
    HandheldLists back;
    ASSERT_EQ(ReadFile(rig.handheldPath.Std(), back), kHandheldOk);
    EXPECT_NE(back.records.FindById(0x7779), nullptr);

    // The handheld's own deletion of a record.
    {
        // The scope closes the connection before the next merge opens the file.
        CSQLiteDBWrapper db(rig.handheldPath.GetString(), SQLITE_OPEN_READWRITE);
        ASSERT_EQ(SQLITE_OK, db.Exec("DELETE FROM DELETEDRECORDSTABLE; INSERT INTO DELETEDRECORDSTABLE VALUES "
                                     "('D000000000007778', 30584);"));
    }
    ASSERT_EQ(rig.Merge(rig.Setup(kSyncBothWays, nullptr), nullptr), kHandheldMergeOk);
    CDatabaseObj desktop;
    ASSERT_EQ(desktop.Load(rig.databasePath, nullptr), 0);
    // A row the handheld wrote itself deletes 0x7778 and removes its file as well.
    EXPECT_EQ(desktop.GetRecords().FindById(0x7778), nullptr);
    EXPECT_FALSE(fs::exists(files / "7778.zfa"));
}

// A pending cut keeps the attachment file of its record 1001 (3e9.zfa)
// while the database holds no item of that id: a handheld that still has a
// record 1001, with a file of its own under that name, writes nothing over
// the cut's file. Its record takes another id on both sides, its file the
// new name; its handheld-only columns follow it.
TEST(HandheldMerge, NothingTheHandheldSendsIsWrittenOverAFileAPendingCutKeeps)
{
    for (int mode : {kSyncHandheldOverwrites, kSyncBothWays}) {
        SCOPED_TRACE(mode);
        MergeRig rig(nullptr);
        CutHeader header;
        // Only the token's first byte is set. CutFilePath derives the cut file's location from it
        // and the database path.
        header.token[0] = 0x5C;
        CutEntry entry;
        // Id 1001 is 0x3e9, so the cut's kept file is 3e9.zfa. The handheld's file in
        // TempAttachments uses the same name.
        entry.id = 1001;
        entry.hasFile = true;
        header.entries.push_back(entry);
        CutSecrets secrets;
        secrets.text = CSecretString("text of the cut");
        secrets.names.emplace_back("cut.pdf");
        secrets.keys.emplace_back("cut key");
        CutKey key;
        ASSERT_TRUE(key.MakeNew());
        ASSERT_EQ(0, WriteCutFile(CutFilePath(rig.databasePath, header.token), header, key, secrets, nullptr));
        rig.dir.WriteFile("user/Files/3e9.zfa", "the cut's attachment");
        rig.dir.WriteFile("session/TempAttachments/3e9.zfa", "the handheld's attachment");

        ASSERT_EQ(rig.Merge(rig.Setup(mode, nullptr), nullptr), kHandheldMergeOk);
        // The cut's file survives byte for byte, and no desktop item takes id 1001.
        EXPECT_EQ(ReadFileBytes(rig.dir / "user/Files/3e9.zfa"), "the cut's attachment");
        CDatabaseObj desktop;
        ASSERT_EQ(desktop.Load(rig.databasePath, nullptr), 0);
        EXPECT_EQ(desktop.GetRecords().FindById(1001), nullptr);
        CRecord* mail = nullptr;
        // The handheld's record is found by its field-0 text "Mail" because its id changed during
        // the merge.
        for (POSITION pos = desktop.GetRecords().GetHeadPosition(); pos;) {
            auto* record = static_cast<CRecord*>(desktop.GetRecords().GetNext(pos));
            if (record->GetField(0) == "Mail") mail = record;
        }
        ASSERT_NE(mail, nullptr);
        const std::string moved = mail->GetAttachmentFileName().Std();
        // The handheld's file moved to the record's new attachment name, and its old name no
        // longer exists.
        EXPECT_EQ(ReadFileBytes(rig.dir / "session/TempAttachments" / moved), "the handheld's attachment");
        EXPECT_FALSE(fs::exists(rig.dir / "session/TempAttachments/3e9.zfa"));
        if (mode == kSyncBothWays) {
            // Only the both-ways mode also copies the moved file into the desktop folder and
            // rewrites the handheld file.
            EXPECT_EQ(ReadFileBytes(rig.dir / "user/Files" / moved), "the handheld's attachment");
            // The handheld learns the record's new id, and keeps its flags.
            EXPECT_EQ(
                Query(rig.handheldPath,
                      ("SELECT FLAGS FROM RECORDSTABLE WHERE DUID = " + std::to_string(mail->GetId()) + ";").c_str()),
                "5\n");
            // No row keeps the old DUID 1001, and the row under the new id still has FLAGS 5.
            EXPECT_EQ(Query(rig.handheldPath, "SELECT COUNT(*) FROM RECORDSTABLE WHERE DUID = 1001;"), "0\n");
        }
    }
}

}  // namespace
