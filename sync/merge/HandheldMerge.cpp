#include "sync/merge/HandheldMerge.h"

#include <unordered_set>

#include "core/items/Record.h"
#include "core/items/RecordList.h"
#include "core/items/UniqueList.h"
#include "core/os/FileSystemOs.h"
#include "core/os/HeldFolder.h"
#include "core/store/CutFileNames.h"
#include "core/store/DatabaseObj.h"
#include "core/store/KeptCopy.h"
#include "sync/handheld/HandheldDatabase.h"
#include "sync/handheld/IPhoneRecordTable.h"
#include "sync/merge/IPhoneSync.h"
#include "sync/protocol/SyncSessionWork.h"

namespace {

struct HandheldLists {
    CCategoryList categories;
    CTypesList types;
    CRecordList records;
};

int ReadHandheldSide(CHandheldDatabase& handheld, HandheldLists& lists, CiPhoneRecordTable& table)
{
    HH_CHECK(handheld.ReadCategories(lists.categories));
    HH_CHECK(handheld.ReadTypes(lists.types));
    HH_CHECK(handheld.ReadRecords(lists.records, lists.types, table));
    HH_CHECK(handheld.ApplyEditedCategories(lists.categories));
    HH_CHECK(handheld.ApplyEditedTypes(lists.types));
    HH_CHECK(handheld.ApplyEditedRecords(lists.records));
    return kHandheldOk;
}

// Handheld records that point at a desktop category or type deleted there
// lose that key.
void UnfileFromDeleted(CRecordList& records, const CObjectList& categories, const CObjectList& types)
{
    static const uint8_t kNone[kUniqueKeySize] = {};
    for (POSITION pos = records.GetHeadPosition(); pos;) {
        CRecord* record = static_cast<CRecord*>(records.GetNext(pos));
        const CBaseItem* category = categories.FindByUid(record->GetCategoryKey());
        if (category && category->IsDeleted()) record->SetCategoryKey(kNone);
        const CBaseItem* type = types.FindByUid(record->GetTypeKey());
        if (type && type->IsDeleted()) record->SetTypeKey(kNone);
    }
}

void MergeList(CiPhoneSync& sync, int mode, CObjectList& desktop, CObjectList& handheld, bool records)
{
    switch (mode) {
    case kSyncDesktopOverwrites: sync.Overwrite(desktop, handheld); break;
    case kSyncHandheldOverwrites: sync.Overwrite(handheld, desktop); break;
    default: sync.Sync(desktop, handheld); break;
    }
    desktop.PurgeDeleted();
    desktop.SetModifiedAll(false);
    if (records) desktop.ClearSyncWord();
}

// A handheld record under an id a pending cut of the desktop holds (the
// attachment file of a cut record waits under it for the paste) takes a new
// id, and its received attachment file the new name, before anything is
// merged: nothing the handheld sends is written over the cut's file. In
// mode 2 a desktop item of that id (the cut's deletion mark) pairs with it
// as ever. False when a received file could not be renamed.
bool FreeHeldIds(CDatabaseObj& desktop, CRecordList& records, CiPhoneRecordTable& table,
                 const HandheldMergeSetup& setup)
{
    const std::unordered_set<int32_t>& held = desktop.GetHeldIds();
    if (held.empty() || setup.mode == kSyncDesktopOverwrites) return true;
    std::unordered_set<int32_t> handheldIds, desktopIds;
    for (POSITION pos = records.GetHeadPosition(); pos;)
        handheldIds.insert(static_cast<const CBaseItem*>(records.GetNext(pos))->GetId());
    for (POSITION pos = desktop.GetRecords().GetHeadPosition(); pos;)
        desktopIds.insert(static_cast<const CBaseItem*>(desktop.GetRecords().GetNext(pos))->GetId());
    CDatabaseIdIndexScope ids(desktop);
    const zvos::HeldFolder received(setup.receivedAttachments.Std());
    for (POSITION pos = records.GetHeadPosition(); pos;) {
        CRecord* record = static_cast<CRecord*>(records.GetNext(pos));
        const int32_t was = record->GetId();
        if (!held.count(was) || (setup.mode == kSyncBothWays && desktopIds.count(was))) continue;
        // Free on both sides.
        do {
            desktop.GetRecords().WithFreeId(record);
        } while (handheldIds.count(record->GetId()));
        handheldIds.insert(record->GetId());
        table.ChangeId(was, record->GetId());
        if (setup.receivedAttachments.IsEmpty()) continue;
        // Its received file takes the new name; one that is not the
        // session's own (a link) is not the handheld's attachment.
        zvos::HeldEntry file = received.Open(AttachmentFileName(was).Std(), zvos::EntryUse::kChange);
        if (!file.IsOpen()) {
            if (zvos::IsNotThereError(file.Error())) continue;
            return false;
        }
        if (file.MoveTo(received, AttachmentFileName(record->GetId()).Std()) != 0) return false;
    }
    return true;
}

int WriteBack(const HandheldMergeSetup& setup, HandheldLists& lists, CiPhoneRecordTable& table,
              const std::vector<CString>& changedIds)
{
    std::unique_ptr<CHandheldDatabase> out =
        OpenHandheldDatabaseForWrite(setup.handheldDatabasePath, setup.handheldPassword);
    if (!out || !out->HasDatabase()) return kHandheldNoDatabase;
    if (setup.deadlineMs != 0) out->SetDeadline(setup.deadlineMs);
    HH_CHECK(out->BeginWriteBack());
    HH_CHECK(out->WriteCategories(lists.categories));
    HH_CHECK(out->WriteTypes(lists.types));
    HH_CHECK(out->WriteRecords(lists.records, lists.types, lists.categories, table));
    if (setup.mode == kSyncBothWays) HH_CHECK(out->WriteDeletedRecordIds(changedIds));
    HH_CHECK(out->CommitWriteBack(table));
    out->Close();
    return kHandheldOk;
}

}  // namespace

int MergeHandheldDatabase(CDatabaseObj& desktop, CHandheldDatabase& handheld, CiPhoneRecordTable& table,
                          const HandheldMergeSetup& setup, HandheldMergeChanges* changes)
{
    HandheldLists lists;
    if (ReadHandheldSide(handheld, lists, table) != kHandheldOk) return kHandheldMergeReadFailed;
    if (!FreeHeldIds(desktop, lists.records, table, setup)) return kHandheldMergeReadFailed;
    // Both sides as they came, to tell what the merge did to them.
    const CRecordSnapshot desktopBefore(desktop.GetRecords(), CRecordSnapshot::PairBy::kId);
    const CRecordSnapshot handheldBefore(lists.records, CRecordSnapshot::PairBy::kId);

    std::vector<CString> changedIds;
    if (setup.mode == kSyncBothWays) {
        handheld.SetDatabasePath(desktop.GetFilePath());
        if (handheld.ApplyDeletedCategories(desktop.GetCategories(), desktop.GetRecords()) != kHandheldOk ||
            handheld.ApplyDeletedTypes(desktop.GetTypes(), desktop.GetRecords()) != kHandheldOk ||
            handheld.ApplyDeletedRecords(desktop.GetRecords()) != kHandheldOk) {
            return kHandheldMergeReadFailed;
        }
        UnfileFromDeleted(lists.records, desktop.GetCategories(), desktop.GetTypes());
        CiPhoneRecSync().AfterMerge(desktop.GetRecords(), lists.records, setup.attachmentsFolder,
                                    setup.receivedAttachments);
        for (POSITION pos = desktop.GetRecords().GetHeadPosition(); pos;) {
            const CBaseItem* record = static_cast<const CBaseItem*>(desktop.GetRecords().GetNext(pos));
            if (record->GetAttachmentChanged() != 1) continue;
            CString id;
            id.Format("%u", static_cast<unsigned>(record->GetId()));
            changedIds.push_back(id);
        }
    }
    handheld.Close();

    {
        CiPhoneCatSync categories;
        MergeList(categories, setup.mode, desktop.GetCategories(), lists.categories, false);
        CiPhoneTypSync types;
        MergeList(types, setup.mode, desktop.GetTypes(), lists.types, false);
        CiPhoneRecSync records;
        MergeList(records, setup.mode, desktop.GetRecords(), lists.records, true);
    }

    // The handheld's copy is rewritten first: it lives in the session's own
    // folder, so a failure there leaves the desktop as it was.
    if (setup.mode != kSyncHandheldOverwrites && WriteBack(setup, lists, table, changedIds) != kHandheldOk) {
        return kHandheldMergeWriteBackFailed;
    }
    if (changes) {
        changes->desktop = desktopBefore.ChangesTo(desktop.GetRecords());
        changes->handheld = handheldBefore.ChangesTo(lists.records);
    }
    if (setup.onState) setup.onState(5);
    if ((setup.desktopCopy && setup.desktopCopy->Make() != 0) || desktop.Save(0, setup.desktopKey) != 0)
        return kHandheldMergeSaveFailed;
    return kHandheldMergeOk;
}
