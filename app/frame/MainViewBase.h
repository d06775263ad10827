#pragma once
// What the shell calls of the main view. The main view itself belongs to the
// main window, which sits above the shell; the shell reaches it only through
// this base, which the main view derives from.
#include "framework/CString.h"
#include "framework/View.h"

class CMainViewBase : public CView {
    DECLARE_DYNAMIC(CMainViewBase)
public:
    // Starts the auto-lock countdown again (user activity, menu browsing).
    virtual void RestartAutoLockTimer() = 0;
    // A change notice: operation, item class, item id; the message's result.
    virtual LRESULT OnDatabaseNotify(UINT operation, UINT itemClass, LPARAM itemId) = 0;
    // Offers to import the file (asking first when ask is set).
    virtual void ImportFileAsk(const CString& path, BOOL ask) = 0;
    // Whether the command may run now (the lock lets only a few pass).
    virtual bool PassesCommand(UINT id) const { return true; }
    // A close of the main window that finds a modal dialog open: true when
    // the view takes it (the modals end and the close comes again after).
    virtual bool HoldCloseForModals() = 0;
    // A close of the main window over changes the database could not save:
    // true when the view keeps the window (the user chose to stay).
    virtual bool HoldCloseForUnsavedRecords() { return false; }
    // The Windows session ends (log-off, shutdown): the program's end comes
    // now, whatever is open, and once it has run nobody is left to read what
    // it would tell.
    virtual void NoteSessionEnding() {}
};
