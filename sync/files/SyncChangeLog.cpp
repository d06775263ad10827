/*
 * Turns a sync's per-side record changes into text. DescribeSyncChanges joins each side's label
 * and summary. LogSyncChanges writes one event for the whole sync, then one for each replaced and
 * each deleted record, all inside a single CLogEventsBatch.
 */
#include "sync/files/SyncChangeLog.h"

#include "app/history/LogEvents.h"

CString DescribeSyncChanges(const std::vector<SyncSideChanges>& sides)
{
    CString text;
    for (const SyncSideChanges& side : sides) {
        // The separator goes only before the second and later sides, so two sides give "A: x; B:
        // y".
        if (!text.IsEmpty()) text += "; ";
        text += CString(side.side) + ": " + side.changes->Summary();
    }
    return text;
}

void LogSyncChanges(const char* eventName, const char* action, const CString& userName,
                    const std::vector<SyncSideChanges>& sides)
{
    // The file is written once for all the events.
    CLogEventsBatch batch;
    std::shared_ptr<CLogEvents> log = CLogEvents::GetInstance();
    log->AddEvent(eventName, action, userName, DescribeSyncChanges(sides));
    for (const SyncSideChanges& side : sides) {
        for (const CString& description : side.changes->replaced)
            log->AddEvent(eventName, CString("Record replaced in ") + side.side, userName, description, side.file);
        for (const CString& description : side.changes->deleted)
            log->AddEvent(eventName, CString("Record deleted from ") + side.side, userName, description, side.file);
    }
}
