#pragma once
// CLockPrompt: the lock's log-on prompt and the program's end from it. The
// prompt asks for the locked user's password (only that user's unlocks)
// until it is given or the user quits; what went wrong at the lock is told
// once the prompt is up, over the locked program. A quit over changes the
// lock could not save ends only on an explicit Yes, and so does any close of
// the main window over changes the database could not save (the save tried
// once more first). What the end then runs without the key is the exit
// road's (mainwindow/locking/ExitRoad.h). Windows build only.
#include "mainwindow/locking/ExitRoad.h"

#include "framework/CString.h"

class CDatabaseObj;
class CModalRuns;
class CUserItem;
class CUserList;
class CViewLockState;
class CWnd;

class CLockPrompt {
public:
    CLockPrompt(CWnd& owner, CDatabaseObj& database, CModalRuns& modalRuns, const CViewLockState& lockState);

    // The prompt for the locked user, the others listed (users) but never
    // checked: true once the password is given, false when the user quits.
    // unsaved: the lock could not save the records, which the prompt tells
    // once it is up and a quit asks about; notice: more the lock has to tell
    // (empty: nothing), told with it once the prompt is up.
    bool Run(CUserItem* user, CUserList* users, bool unsaved, const CString& notice = CString());
    bool IsUp() const;
    // The prompt in front of everything (a second start, the plug-in, the
    // tray's Open brought the main window forward).
    void BringForward();
    // Exit while the prompt is up: taken as its Quit.
    void Quit();
    // A close of the main window over changes the database could not save:
    // true when the window stays.
    bool HoldCloseForUnsaved();
    CExitRoad& ExitRoad() { return m_exitRoad; }

private:
    // Whether to end over changes the database could not save: true only
    // on Yes.
    bool AskEndWithUnsaved();

    CWnd& m_owner;
    CDatabaseObj& m_database;
    CModalRuns& m_modalRuns;
    const CViewLockState& m_lockState;
    CWnd* m_prompt = nullptr;
    CExitRoad m_exitRoad;
};
