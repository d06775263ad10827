#pragma once
// COpenDatabase: the one owner of the main view's open database. Every open,
// reopen (reload notice, user switch, unlock, sync) and the lock's release of
// the records goes through it, and each first tells whatever points into the
// records (the smart lists, the views) to let go, in one place, so nothing
// is left pointing at a freed record.
//
// It also keeps the records' sorted order for the list (KeptRecordOrder.h),
// forgotten at each of these before the records go. The order follows the
// changes saved or deleted through here, told which records they touched;
// a save straight through the database object makes it again.
//
// The lock releases the records: they leave the database at once, whatever
// their number, and are freed with their values wiped on a thread of their
// own, so the window's thread never waits for them; that thread then wipes
// the memory the process's heaps hold free, where the system and the
// controls left their own copies of the values shown; the unlock reads them
// back from the file. The file holds them already: every change to the
// records is saved as it is made. Changes whose write failed never go with
// a release: the records then stay, and the caller tells the user. The view
// counts of the records, which change in memory only and go into the file
// with the next save, are carried over the release and put back at the
// read-back.
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <thread>
#include <unordered_map>
#include <vector>

#include "framework/CString.h"
#include "mainwindow/models/KeptRecordOrder.h"

class CDatabaseObj;
class CRecord;

class COpenDatabase {
public:
    explicit COpenDatabase(CDatabaseObj& database) : m_database(database) {}
    // Waits until the records of the last release are freed.
    ~COpenDatabase();
    COpenDatabase(const COpenDatabase&) = delete;
    COpenDatabase& operator=(const COpenDatabase&) = delete;

    // Called before the records are replaced or freed.
    void SetLetGo(std::function<void()> letGo) { m_letGo = std::move(letGo); }

    CDatabaseObj& GetDatabase() { return m_database; }

    // Opens the folder's database; reopen empties the object first. The
    // result of OpenUserDatabase (0: opened; otherwise held read-only). A
    // reopen of the same folder that fails keeps the verifier of the last
    // open that succeeded there: the records are gone, not the password.
    int Open(const CString& folder, bool reopen);
    int GetOpenResult() const { return m_openResult; }

    // The lock: whatever points into the records lets go, the records leave
    // the database and are freed, their values wiped, away from the caller's
    // thread. 0 when released (or already); 1 when they stay because a write
    // of them failed (HasUnsavedChanges). The lock never releases a database
    // held read-only because it did not load: there is no file to read back.
    int Release();
    // The records were released and wait to be read back.
    bool IsReleased() const { return m_released; }
    // No record of a release is left in memory: all have been freed.
    bool IsFreed() const { return m_freed.load(); }
    // The unlock after a release: the folder's file read back (as Open).
    int ReadBack(const CString& folder) { return Open(folder, true); }

    // A save after changes to these records alone: edited, added at the
    // end of the list or marked deleted, or none (a type's column layout).
    // A change to anything else (a type's or category's name, records taken
    // out of the list) saves through the database itself. The save's
    // result.
    int SaveRecordChanges(const std::vector<CRecord*>& changed);
    // Marks the record deleted (it stays as a tombstone holding the moment
    // when, CDatabaseObj); keepAttachmentFile: its file stays for a cut.
    void DeleteRecord(CRecord* record, bool keepAttachmentFile = false, int32_t when = 0);

    // The list's kept order of the open records.
    CKeptRecordOrder& GetKeptOrder() { return m_order; }

private:
    // Waits for the thread that frees the records of the last release.
    void JoinFreeing();

    CDatabaseObj& m_database;
    std::function<void()> m_letGo;
    int m_openResult = -1;
    // The folder of the last open that succeeded (empty after a failed open
    // of another).
    CString m_openedFolder;
    bool m_released = false;
    CKeptRecordOrder m_order;
    std::thread m_freeing;
    std::atomic<bool> m_freed{true};
    // The released records' view counts by id, for the read-back.
    std::unordered_map<int32_t, int32_t> m_viewCounts;
};
