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
// The lock releases the records: saved first, then freed with their values
// wiped, and read back from the file at the unlock. A save that fails never
// costs an edit: the records then stay, and the caller tells the user.
#include <functional>
#include <vector>

#include "framework/CString.h"
#include "mainwindow/models/KeptRecordOrder.h"

class CDatabaseObj;
class CRecord;

class COpenDatabase {
public:
    explicit COpenDatabase(CDatabaseObj& database) : m_database(database) {}

    // Called before the records are replaced or freed.
    void SetLetGo(std::function<void()> letGo) { m_letGo = std::move(letGo); }

    CDatabaseObj& GetDatabase() { return m_database; }

    // Opens the folder's database; reopen empties the object first. The
    // result of OpenUserDatabase (0: opened; otherwise held read-only).
    int Open(const CString& folder, bool reopen);
    int GetOpenResult() const { return m_openResult; }

    // The lock: saves the records, then frees them. 0 when released; else
    // the save's result with the records kept. A database held read-only
    // (it did not load) is neither saved nor released: -1.
    int Release();
    // The records were released and wait to be read back.
    bool IsReleased() const { return m_released; }
    // The unlock after a release: the folder's file read back (as Open).
    int ReadBack(const CString& folder) { return Open(folder, true); }

    // A save after changes to these records alone: edited, added at the
    // end of the list or marked deleted, or none (a type's column layout).
    // A change to anything else (a type's or category's name, records taken
    // out of the list) saves through the database itself. The save's
    // result.
    int SaveRecordChanges(const std::vector<CRecord*>& changed);
    // Marks the record deleted (it stays as a tombstone, CDatabaseObj).
    void DeleteRecord(CRecord* record);

    // The list's kept order of the open records.
    CKeptRecordOrder& GetKeptOrder() { return m_order; }

private:
    CDatabaseObj& m_database;
    std::function<void()> m_letGo;
    int m_openResult = -1;
    bool m_released = false;
    CKeptRecordOrder m_order;
};
