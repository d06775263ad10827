#pragma once
// What a sync did to the records of its two sides, said: in a line for the
// sync's result, and in the event log, one event for the sync and one for
// each record it replaced or deleted, naming the side that lost it. Only the
// sides whose files the sync wrote are told.
#include <vector>

#include "core/store/RecordChanges.h"
#include "framework/CString.h"

struct SyncSideChanges {
    const char* side;  // "this database", "the remote file", "the desktop", "the handheld"
    CString file;      // the side's file, when it has one the user knows
    const CRecordChanges* changes;
};

// "this database: 1 taken, 0 replaced, 0 deleted; the remote file: ...".
CString DescribeSyncChanges(const std::vector<SyncSideChanges>& sides);

// The events, under the event name ("File sync", "Wi-Fi sync") and the
// user's display name; action says what the sync was ("Sync completed").
void LogSyncChanges(const char* eventName, const char* action, const CString& userName,
                    const std::vector<SyncSideChanges>& sides);
