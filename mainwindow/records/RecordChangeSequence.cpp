/*
 * Sorts each change by the record hook it calls, then runs the steps in a fixed order: the save
 * first, then the hooks for every record change whatever the save returned. Only when the save
 * returned 0 do the notices follow, one per change in the order of adding, and then the plug-in's
 * signal.
 */
#include "mainwindow/records/RecordChangeSequence.h"

#include "core/os/ChangeNotify.h"

RecordHook RecordHookOf(const RecordChange& change)
{
    if (change.itemClass != NOTIFY_ITEM_RECORD || !change.record) return RecordHook::kNone;
    switch (change.operation) {
    case NOTIFY_ADDED: return RecordHook::kAdded;
    case NOTIFY_MODIFIED: return RecordHook::kEdited;
    case NOTIFY_DELETED: return RecordHook::kDeleted;
    default: return RecordHook::kNone;
    }
}

void CRecordChangeSequence::Add(int operation, int itemClass, int itemId, CRecord* record)
{
    m_changes.push_back(RecordChange{operation, itemClass, itemId, record});
}

int CRecordChangeSequence::Run(IRecordChangeSteps& steps) const
{
    std::vector<CRecord*> records;
    // The list goes to the save only when every change is a record change with its record; an
    // empty change, a type, a category or a record-less change passes null.
    const int saved = steps.SaveDatabase(RecordsAlone(records) ? &records : nullptr);
    for (const RecordChange& change : m_changes) {
        const RecordHook hook = RecordHookOf(change);
        if (hook != RecordHook::kNone) steps.CallRecordHook(hook, change.record);
    }
    if (saved != 0) return saved;
    for (const RecordChange& change : m_changes) steps.PostNotice(change);
    steps.SignalPlugin();
    return 0;
}

bool CRecordChangeSequence::RecordsAlone(std::vector<CRecord*>& records) const
{
    records.clear();
    for (const RecordChange& change : m_changes) {
        // One non-record change is enough to make the save write the whole file.
        if (RecordHookOf(change) == RecordHook::kNone) return false;
        records.push_back(change.record);
    }
    return !m_changes.empty();
}
