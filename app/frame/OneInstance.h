#pragma once
// COneInstance: only one copy of the program runs. The first copy holds a
// named mutex from the start of its start-up, so a copy started while the
// first is still at its log-on (before its main window exists) is caught as
// well; the main window, found by its class name, is what the newcomer brings
// to the front and hands its command line to (WM_COPYDATA, identifier 0).
//
// A main window that has gone for good (NoteEnding: the copy is ending, and
// may still be writing its backup for a while) is no longer the running
// copy's: a start made then waits until that copy has ended and opens its
// own window, saying so when the wait is long.
#include <windows.h>

#include "framework/CString.h"
#include "toolkit/SubclassWnd.h"

class COneInstance : public CSubclassWnd {
public:
    // The class name of the main window to look for and the name of the
    // mutex that marks a running copy.
    COneInstance(LPCSTR className, LPCSTR mutexName);
    ~COneInstance() override;

    // The first top-level window whose class name is exactly the guard's
    // (case-sensitive) and that has not gone for good; none when there is
    // none.
    virtual HWND FindRunningInstance();
    // The main window has gone for good: its copy is ending.
    static void NoteEnding(HWND hWnd);
    static bool IsEnding(HWND hWnd);
    // Another copy runs: its window (restored, brought to the front, given
    // the command line when that is not empty) is returned and this start
    // must end. None: this is the one copy, which then holds the mutex.
    // When another copy holds the mutex but has no window yet (its log-on is
    // open), or only one that has gone for good (it is ending), this waits
    // until its window appears, or until that copy ends and this one becomes
    // the one copy. While it waits for a copy that is ending, after
    // m_noticeDelayMs, a notice says so; its Cancel (or Esc, or its close
    // button) gives this start up: null, and IsStartGivenUp().
    virtual HWND ActivateRunningInstance(const CString& commandLine);
    bool IsStartGivenUp() const { return m_givenUp; }

    const CString& GetClassName() const { return m_className; }
    // Lets the mutex go (tests; the program keeps it to its end).
    void ReleaseInstanceMutex();

    // How often the wait for the running copy's window looks again.
    DWORD m_pollMilliseconds = 200;
    // How long a wait for an ending copy goes without a word.
    DWORD m_noticeDelayMs = 1000;

private:
    void HandOver(HWND hWnd, const CString& commandLine);
    // Whether a window of the class is there, gone for good.
    bool IsEndingCopyThere();

    CString m_className;
    CString m_mutexName;
    HANDLE m_hMutex = nullptr;
    HWND m_hWndFound = nullptr;
    bool m_givenUp = false;
};

// The guard of this program: the main frame's class "Zorvikan Desktop".
COneInstance& GetInstanceGuard();
