#include "mainwindow/view/ViewLock.h"

#include <shellapi.h>

#include <cstring>
#include <utility>

#include "app/AppIds.h"
#include "core/os/FileUtils.h"
#include "core/crypto/SecureZero.h"
#include "core/link/WebLoginLink.h"
#include "core/prefs/AppPrefMgr.h"
#include "core/prefs/AppPrefs.h"
#include "core/store/DatabaseObj.h"
#include "core/store/DatabaseSigns.h"
#include "core/store/MasterPwdMgr.h"
#include "core/store/PasswordVerifier.h"
#include "core/users/UserItem.h"
#include "framework/FrameworkRes.h"
#include "framework/ModalSeam.h"
#include "framework/WinApp.h"
#include "mainwindow/MainWindowIds.h"
#include "mainwindow/view/ModalGuard.h"
#include "mainwindow/view/ZorvikanDesktopView.h"
#include "toolkit/ToolkitIds.h"

namespace {

const char kRecordEditorCaption[] = "Detail View";
// How soon a clearing that found the clipboard held is tried again.
const UINT kClipboardRetryMs = 100;

std::shared_ptr<CAppPrefs> Prefs() { return CAppPrefMgr::GetInstance()->GetPrefs(); }

}  // namespace

BEGIN_MESSAGE_MAP(CViewLock, CViewConcern)
    ON_COMMAND(ID_LOCK_APP, &CViewLock::OnLock)
    ON_COMMAND(ID_CLEAR_CLIPBOARD, &CViewLock::OnClearClipboard)
    ON_UPDATE_COMMAND_UI(ID_CLEAR_CLIPBOARD, &CViewLock::OnUpdateClearClipboard)
END_MESSAGE_MAP()

CViewLock::CViewLock(CZorvikanDesktopView& view, CModalGuard& modals)
    : CViewConcern(view), m_modals(modals), m_gate(MakeGate(m_state)),
      m_prompt(view, view.GetDatabase(), modals.Runs(), m_state)
{}

CLockGate CViewLock::MakeGate(const CViewLockState& state)
{
    return CLockGate(state,
                     // Exit ends the log-on prompt as its Quit does; Open
                     // brings the prompt forward.
                     {ID_APP_EXIT, ID_TRAY_OPEN},
                     {// Messages that show, select, move, find or take in records.
                      WM_DROPFILES, WM_CHAR, WM_CONTEXTMENU, WM_LISTCTRLEX_SELECTED, WM_LISTCTRLEX_COLUMNCLICK,
                      WM_LISTCTRLEX_BEGINDRAG, WM_LISTCTRLEX_DRAGMOVE, WM_LISTCTRLEX_DROP, WM_SEARCHBOX_UPDATE,
                      WM_SEARCHBOX_CLEAR, WM_SEARCHBOX_HISTORY, WM_SEARCHBOX_LEAVE, WM_SYNC_REFRESH_USER,
                      // Clicks in the record views.
                      Notice(NM_CLICK), Notice(NM_DBLCLK), Notice(NM_RCLICK), Notice(NM_RETURN),
                      Notice(TVN_SELCHANGEDA)});
}

void CViewLock::RestartAutoLockTimer()
{
    if (!m_view.m_hWnd) return;
    StopAutoLockTimer();
    CViewLockState& state = m_state;
    if (state.IsLocked()) return;
    CUserItem* user = CZorvikanDesktopView::CurrentUser();
    if (!user) return;
    std::shared_ptr<CAppPrefs> prefs = Prefs();
    if (!prefs->GetAutoLock(user) || !UserHasPassword(user)) return;
    if (const UINT delay = state.CountdownMs(prefs->GetSleepMinutes(user))) {
        m_nAutoLockTimer = m_view.SetTimer(ZV_TIMER_AUTO_LOCK, delay);
        if (m_nAutoLockTimer) state.NoteCountdownStarted();
    }
}

void CViewLock::StopAutoLockTimer()
{
    m_view.KillTimer(ZV_TIMER_AUTO_LOCK);
    m_nAutoLockTimer = 0;
}

HWND CViewLock::FindRecordEditor()
{
    HWND editor = ::FindWindowA("#32770", kRecordEditorCaption);
    DWORD process = 0;
    if (editor) ::GetWindowThreadProcessId(editor, &process);
    return process == ::GetCurrentProcessId() ? editor : nullptr;
}

void CViewLock::OnTimer(UINT_PTR nIDEvent)
{
    if (nIDEvent == ZV_TIMER_AUTO_LOCK) {
        StopAutoLockTimer();
        // Timers run inside every modal loop: whatever is open over the view
        // is ended first (the record editor by its OK, every other dialog by
        // its Cancel), and the lock follows once the last has returned.
        if (!IsLocked()) m_modals.EndModalsThen(CModalRuns::Due::Lock);
    } else if (nIDEvent == ZV_TIMER_CLEAR_CLIPBOARD) {
        ClearProgramClipboard();
    } else if (nIDEvent == ZV_TIMER_CLIPBOARD_RETRY) {
        RetryClipboardClearing();
    } else if (nIDEvent == ZV_TIMER_LET_GO) {
        m_view.KillTimer(ZV_TIMER_LET_GO);
        LetGoOfRecords();
    }
}

void CViewLock::OnLock()
{
    CUserItem* user = CZorvikanDesktopView::CurrentUser();
    if (!user) return;
    if (!UserHasPassword(user)) {
        AfxMessageBox("You need to set a password first.", MB_OK);
        return;
    }
    LockProgram(false);
}

bool CViewLock::UserHasPassword(CUserItem* user)
{
    // The records in memory opened with a password.
    if (!VerifierIsZero(m_view.GetDatabase().GetVerifier())) return true;
    // The file is protected, or cannot be read: never taken for unprotected.
    if (UserHasMasterPassword(user)) return true;
    // The file is gone: what the user's section and folder show.
    const CString path = CAppPrefMgr::GetInstance()->GetDatabasePath(user);
    return !path.IsEmpty() && !PathExists(path) && ReadDatabaseSigns(user).hadPassword;
}

void CViewLock::CloseRecordEditor()
{
    // Its edits are kept, as by its OK button.
    if (HWND editor = FindRecordEditor()) ::SendMessageA(editor, WM_COMMAND, IDOK, 0);
}

// ---- Clipboard --------------------------------------------------------------

bool CViewLock::IsProgramTextOnClipboard()
{
    if (!::OpenClipboard(m_view.m_hWnd)) return false;
    const DWORD sequence = ::GetClipboardSequenceNumber();
    bool program = false;
    if (HANDLE data = ::GetClipboardData(CF_TEXT)) {
        if (const char* text = static_cast<const char*>(::GlobalLock(data))) {
            program = m_clipboard.IsProgramText(text, ::GlobalSize(data), sequence);
            ::GlobalUnlock(data);
        }
    }
    ::CloseClipboard();
    return program;
}

void CViewLock::ClearProgramClipboard()
{
    if (!::OpenClipboard(m_view.m_hWnd)) {
        // Another program holds it open for a moment: tried again until it
        // lets go, the lock's prompt not waiting for that.
        m_clipboard.NoteClearBusy(::GetClipboardSequenceNumber());
        if (m_view.m_hWnd) m_view.SetTimer(ZV_TIMER_CLIPBOARD_RETRY, kClipboardRetryMs);
        return;
    }
    m_view.KillTimer(ZV_TIMER_CLIPBOARD_RETRY);
    // Read before the text is asked for: a text made from another format on
    // request must not pass for a change of the clipboard.
    const DWORD sequence = ::GetClipboardSequenceNumber();
    bool clear = false;
    if (HANDLE data = ::GetClipboardData(CF_TEXT)) {
        if (char* text = static_cast<char*>(::GlobalLock(data))) {
            clear = m_clipboard.ShouldClear(text, ::GlobalSize(data), sequence);
            // The text goes overwritten: emptied as it is, the clipboard
            // would free its memory with the values in it.
            if (clear) SecureZero(text, ::GlobalSize(data));
            ::GlobalUnlock(data);
        }
    }
    // A cut's text goes, its records do not: they go back where they were.
    if (clear) m_view.GetRecordClipboard().TakeOffClipboard(::GetClipboardData(CRecordClipboard::CutFormat()));
    if (clear && ::EmptyClipboard()) m_clipboard.NoteCleared();
    m_clipboard.NoteClearDone();
    ::CloseClipboard();
}

void CViewLock::RetryClipboardClearing()
{
    // Not once the clipboard changed: what it holds now is a newer copy.
    if (!m_clipboard.IsRetryDue(::GetClipboardSequenceNumber())) {
        m_view.KillTimer(ZV_TIMER_CLIPBOARD_RETRY);
        m_clipboard.NoteClearDone();
        return;
    }
    ClearProgramClipboard();
}

void CViewLock::OnClearClipboard() { ClearProgramClipboard(); }

void CViewLock::OnUpdateClearClipboard(CCmdUI* pCmdUI) { pCmdUI->Enable(IsProgramTextOnClipboard()); }

void CViewLock::SetClipboardTimer(bool enabled, int minutes)
{
    if (!m_view.m_hWnd) return;
    // A period of no minutes would clear the clipboard as fast as timers run.
    if (enabled && minutes > 0) {
        m_bClipboardTimer = m_view.SetTimer(ZV_TIMER_CLEAR_CLIPBOARD, (UINT)minutes * 60u * 1000u) != 0;
    } else {
        m_view.KillTimer(ZV_TIMER_CLEAR_CLIPBOARD);
        m_bClipboardTimer = false;
    }
}

std::pair<bool, int> CViewLock::GetClearClipboardTimerSetting()
{
    CUserItem* user = CZorvikanDesktopView::CurrentUser();
    if (!user) return {false, 0};
    const CAppPrefs::TimerPair timer = Prefs()->GetClearClipboardTimer(user);
    return {timer.enabled != 0, timer.minutes};
}

void CViewLock::SetClearClipboardOptions(bool onExit, bool timerOn, int minutes)
{
    SetClipboardTimer(timerOn, minutes);
    CUserItem* user = CZorvikanDesktopView::CurrentUser();
    if (!user) return;
    std::shared_ptr<CAppPrefs> prefs = Prefs();
    // Only what changed is written.
    if (prefs->GetClearClipboardOnExit(user) != onExit) prefs->SetClearClipboardOnExit(user, onExit ? 1 : 0);
    const CAppPrefs::TimerPair before = prefs->GetClearClipboardTimer(user);
    if ((before.enabled != 0) != timerOn || before.minutes != minutes)
        prefs->SetClearClipboardTimer(user, CAppPrefs::TimerPair{timerOn ? 1 : 0, minutes});
}
