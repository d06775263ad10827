#pragma once
// CViewLock: the main view's lock. It owns the gate that every command and
// every message reaching the records passes while the program is locked (the
// view's OnCmdMsg and WindowProc ask it first), the lock's log-on prompt, the
// auto-lock countdown and the Lock command, and the program's text on the
// clipboard with its periodic clearing. The lock itself, which empties and
// refills every display, is the view's (LockProgram).
#include <utility>

#include "mainwindow/locking/LockGate.h"
#include "mainwindow/locking/ProgramClipboard.h"
#include "mainwindow/view/LockPrompt.h"
#include "mainwindow/view/ViewConcern.h"

class CCmdUI;
class CModalGuard;
class CViewLockState;

class CViewLock : public CViewConcern {
public:
    CViewLock(CZorvikanDesktopView& view, CModalGuard& modals);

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

    // The countdown started again from the user's setting; none while
    // locked, without the auto-lock or without a password.
    void RestartAutoLockTimer();
    void StopAutoLockTimer();
    // Whether the countdown runs now.
    bool IsAutoLockArmed() const { return m_nAutoLockTimer != 0; }
    // The view's timers: the countdown's end, the clipboard's clearing.
    void OnTimer(UINT_PTR nIDEvent);
    // Presses OK on an open record editor ("Detail View").
    void CloseRecordEditor();

    // The clipboard holds the program's exchange text.
    bool IsProgramTextOnClipboard();
    // Empties the clipboard when it holds the program's own text.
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
    // The gate's lists.
    static CLockGate MakeGate(const CViewLockState& state);
    // The open record editor, if any.
    static HWND FindRecordEditor();
    CModalGuard& m_modals;
    CLockGate m_gate;
    CLockPrompt m_prompt;
    UINT_PTR m_nAutoLockTimer = 0;
    bool m_bClipboardTimer = false;
    CProgramClipboard m_clipboard;
};
