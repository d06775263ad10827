#pragma once
// CViewLock: the main view's lock. It owns the lock's state (whether the
// program is locked: asked here alone) and its road (LockProgram: the lock,
// the prompt and the unlock, over every display of the view), the gate that
// every command and every message reaching the records passes while the
// program is locked (the view's OnCmdMsg and WindowProc ask it first), the
// lock's log-on prompt, the auto-lock countdown and the Lock command, and
// the program's text on the clipboard with its periodic clearing.
//
// The lock hides every record at once and costs the same whatever the
// database holds: before its prompt it only empties and repaints the
// window, drops the key and closes the gate; the records are let go of once
// the prompt is up (ViewLocking.cpp).
#include <cstdint>
#include <utility>

#include "mainwindow/locking/LockGate.h"
#include "mainwindow/locking/ProgramClipboard.h"
#include "mainwindow/locking/ViewLockState.h"
#include "mainwindow/view/LockPrompt.h"
#include "mainwindow/view/ViewConcern.h"

class CCmdUI;
class CUserItem;
class CModalGuard;

class CViewLock : public CViewConcern {
public:
    CViewLock(CZorvikanDesktopView& view, CModalGuard& modals);

    // The lock: hides the records, drops the key and asks for the password
    // again (autoLock: the countdown's, which reopens the database after the
    // unlock; else the Lock command's, which keeps the filters).
    void LockProgram(bool autoLock);
    bool IsLocked() const { return m_state.IsLocked(); }
    // What else the lock knows: a reload due, an editing dialog open, the
    // countdown's period.
    CViewLockState& State() { return m_state; }
    const CViewLockState& State() const { return m_state; }
    // Nothing of the records is left in memory while locked: they were let
    // go of and freed (false while that is still to come).
    bool HasLetGoOfRecords() const;

    // A control's WM_NOTIFY code as the gate knows it, apart from message
    // numbers.
    static constexpr unsigned Notice(int code) { return 0x10000u | (unsigned)(WORD)code; }
    // What passes while the program is locked; hand-overs held meanwhile.
    CLockGate& Gate() { return m_gate; }
    const CLockGate& Gate() const { return m_gate; }
    // The lock's log-on prompt and the end from it.
    CLockPrompt& Prompt() { return m_prompt; }
    CProgramClipboard& Clipboard() { return m_clipboard; }
    const CProgramClipboard& Clipboard() const { return m_clipboard; }

    // Whether the user has a master password, whatever became of the file:
    // the records in memory opened with one, the file is protected or
    // cannot be read, or, with the file gone, the user's signs tell of one.
    bool UserHasPassword(CUserItem* user);
    // The countdown started again from the user's setting; none while
    // locked, without the auto-lock or without a password.
    void RestartAutoLockTimer();
    void StopAutoLockTimer();
    // Whether the countdown runs now.
    bool IsAutoLockArmed() const { return m_nAutoLockTimer != 0; }
    // The view's timers: the countdown's end, the clipboard's clearing and
    // its retries, the records let go of under the prompt.
    void OnTimer(UINT_PTR nIDEvent);
    // Presses OK on an open record editor ("Detail View").
    void CloseRecordEditor();

    // The clipboard holds the program's exchange text.
    bool IsProgramTextOnClipboard();
    // Empties the clipboard when it holds the program's own text; tried
    // again on a timer while another program holds the clipboard open.
    void ClearProgramClipboard();
    // Sets (or kills) the periodic clearing of the clipboard.
    void SetClipboardTimer(bool enabled, int minutes);
    bool IsClipboardTimerSet() const { return m_bClipboardTimer; }
    // The current user's "ClearClipboardOnTimer": enabled flag and minutes.
    std::pair<bool, int> GetClearClipboardTimerSetting();
    // Applies the timer at once and stores both clipboard settings.
    void SetClearClipboardOptions(bool onExit, bool timerOn, int minutes);

protected:
    void OnLock();
    void OnClearClipboard();
    void OnUpdateClearClipboard(CCmdUI* pCmdUI);
    DECLARE_MESSAGE_MAP()

private:
    // The unlock: the records back in the displays, the filters, the sort,
    // the selection and the keyboard (the control that had it) as before.
    void Unlock(bool autoLock, bool wasReadOnly, int32_t selectedId, uint32_t sortKey, HWND keyboard);
    // Once the prompt is up: whatever points into the records lets go, and
    // the records are freed away from the window's thread.
    void LetGoOfRecords();
    // The clearing tried again while the clipboard still holds what it did.
    void RetryClipboardClearing();
    // The gate's lists.
    static CLockGate MakeGate(const CViewLockState& state);
    // The open record editor, if any.
    static HWND FindRecordEditor();
    CModalGuard& m_modals;
    // Made first: the gate and the prompt ask it.
    CViewLockState m_state;
    CLockGate m_gate;
    CLockPrompt m_prompt;
    UINT_PTR m_nAutoLockTimer = 0;
    // The records wait to be let go of under the prompt.
    bool m_letGoDue = false;
    // They leave the database then (it loaded: the unlock reads them back).
    bool m_releaseDue = false;
    bool m_bClipboardTimer = false;
    CProgramClipboard m_clipboard;
};
