// The main view's auto-lock countdown, the lock and unlock, and the clearing
// of the program's text from the clipboard.
#include "mainwindow/view/ZorvikanDesktopView.h"

#include <cstring>
#include <utility>

#include "app/frame/MainFrm.h"
#include "app/history/LogEvents.h"
#include "app/logon/GetPasswordDlg.h"
#include "app/logon/StartupLogon.h"
#include "app/services/BackupService.h"
#include "app/services/ZorvikanDesktopApp.h"
#include "core/items/Record.h"
#include "core/items/RecordList.h"
#include "core/prefs/AppPrefMgr.h"
#include "core/prefs/AppPrefs.h"
#include "core/store/MasterPwdMgr.h"
#include "core/users/UserItem.h"
#include "framework/FrameworkRes.h"
#include "framework/ModalSeam.h"
#include "mainwindow/MainWindowIds.h"
#include "toolkit/ToolkitIds.h"

namespace {

const char kRecordEditorCaption[] = "Detail View";

std::shared_ptr<CAppPrefs> Prefs() { return CAppPrefMgr::GetInstance()->GetPrefs(); }

}  // namespace

void CZorvikanDesktopView::RestartAutoLockTimer()
{
    if (!m_hWnd) return;
    KillTimer(ZV_TIMER_AUTO_LOCK);
    m_nAutoLockTimer = 0;
    if (m_lockState.IsLocked()) return;
    CUserItem* user = CurrentUser();
    if (!user) return;
    std::shared_ptr<CAppPrefs> prefs = Prefs();
    if (!prefs->GetAutoLock(user) || !StartupUserHasMasterPassword(user)) return;
    if (const UINT delay = m_lockState.CountdownMs(prefs->GetSleepMinutes(user))) {
        m_nAutoLockTimer = SetTimer(ZV_TIMER_AUTO_LOCK, delay);
        if (m_nAutoLockTimer) m_lockState.NoteCountdownStarted();
    }
}

HWND CZorvikanDesktopView::FindRecordEditor()
{
    HWND editor = ::FindWindowA("#32770", kRecordEditorCaption);
    DWORD process = 0;
    if (editor) ::GetWindowThreadProcessId(editor, &process);
    return process == ::GetCurrentProcessId() ? editor : nullptr;
}

void CZorvikanDesktopView::OnTimer(UINT_PTR nIDEvent)
{
    if (nIDEvent == ZV_TIMER_AUTO_LOCK) {
        KillTimer(ZV_TIMER_AUTO_LOCK);
        m_nAutoLockTimer = 0;
        // Timers run inside every modal loop: whatever is open over the view
        // is ended first (the record editor by its OK, every other dialog by
        // its Cancel), and the lock follows once the last has returned.
        if (!m_lockState.IsLocked()) EndModalsThen(CModalRuns::Due::Lock);
    } else if (nIDEvent == ZV_TIMER_CLEAR_CLIPBOARD) {
        ClearProgramClipboard();
    }
    CView::OnTimer(nIDEvent);
}

void CZorvikanDesktopView::OnLock()
{
    CUserItem* user = CurrentUser();
    if (!user) return;
    if (!StartupUserHasMasterPassword(user)) {
        AfxMessageBox("You need to set a password first.", MB_OK);
        return;
    }
    LockProgram(false);
}

void CZorvikanDesktopView::CloseRecordEditor()
{
    // Its edits are kept, as by its OK button.
    if (HWND editor = FindRecordEditor()) ::SendMessageA(editor, WM_COMMAND, IDOK, 0);
}

void CZorvikanDesktopView::LockProgram(bool autoLock)
{
    CUserItem* user = CurrentUser();
    if (!user || m_lockState.IsLocked()) return;
    KillTimer(ZV_TIMER_AUTO_LOCK);
    m_nAutoLockTimer = 0;
    CloseRecordEditor();
    // The unlock shows the same record again, by its id: a reopen makes
    // every record anew.
    const CRecord* selected = GetSelectedRecord();
    const int32_t selectedId = selected ? selected->GetId() : 0;
    const uint32_t sortKey = m_viewState.sortKey;
    const bool wasReadOnly = m_database.IsReadOnly();
    // The end's automatic backup, while the records and the key are at hand:
    // a program that ends from the lock has no key.
    IBackupService* backups = GetBackupService();
    m_lockPrompt.ExitRoad().NoteLocked(backups && backups->BackupAheadOfExit(m_database, user));
    // Saved, then freed with their values wiped; read back at the unlock.
    // A save that fails never costs an edit: the records then stay.
    m_openDatabase.Release();
    const bool unsaved = !wasReadOnly && m_database.HasUnsavedChanges();
    // Nothing is saved until the unlock.
    m_database.SetReadOnly();
    CZorvikanDesktopApp* app = App();
    if (app) app->SetLogonPending(TRUE);
    m_lockState.ClearReloadDue();
    m_lockState.SetLocked(true);
    LetGoOfRecords();
    // The combos keep their fixed entries only (no type, no category, no
    // count) until the unlock fills them again.
    RefillCategoryCombo();
    RefillTypeCombo();
    // The program's own text on the clipboard goes with the records.
    ClearProgramClipboard();
    // No copy of the key is kept: until the password is given again nothing
    // in memory opens the records.
    GetMasterPwdMgr()->ClearPassword();
    CLogEvents::GetInstance()->AddEvent("Lock application", "Application locked", user->GetDisplayName());

    if (!m_lockPrompt.Run(user, app ? &app->GetUsers() : nullptr, unsaved)) {
        // Quit ends the program the way Exit does, once this handler has
        // returned (view state, event log, clipboard), but without the key:
        // the lock's backup is the end's, and no file sync runs.
        if (CWnd* main = AfxGetMainWnd()) main->PostMessage(WM_COMMAND, ID_APP_EXIT);
        return;
    }
    m_lockPrompt.ExitRoad().NoteUnlocked();

    // A database that did not load stays read-only; a reopen decides anew.
    if (!wasReadOnly) m_database.ClearReadOnly();
    const bool reloadDue = m_lockState.IsReloadDue();
    m_lockState.ClearReloadDue();
    m_lockState.SetLocked(false);
    // The records the lock could not save are saved now; while that still
    // fails they stay in memory, and the user is told again.
    bool keptInMemory = false;
    if (m_database.HasUnsavedChanges()) {
        const int saved = m_database.Save();
        keptInMemory = saved != 0;
        const CString failed = SaveFailedText(saved);
        if (!failed.IsEmpty()) AfxMessageBox(failed, MB_OK | MB_ICONERROR);
    }
    const bool reopen = (autoLock || reloadDue) && !keptInMemory;
    if (!reopen && m_openDatabase.IsReleased()) {
        // The Lock command's unlock: the records read back, the filters,
        // the sort and the selection kept.
        OpenUserData(true);
        RefillCategoryCombo();
        RefillTypeCombo();
        FillCurrentMode();
    } else if (reopen) {
        // The reload starts from all types and categories; the sort stays.
        ReloadAndRefresh(user, true);
        if (m_viewState.sortKey != sortKey) {
            m_viewState.sortKey = sortKey;
            if (m_nViewMode == kViewModeList) SortRecordList();
        }
    } else {
        // The records stayed in memory.
        RefillCategoryCombo();
        RefillTypeCombo();
        FillCurrentMode();
    }
    SelectShownRecord(selectedId != 0 ? static_cast<CRecord*>(m_database.GetRecords().FindById(selectedId)) : nullptr);
    if (app) app->SetLogonPending(FALSE);
    // What was handed over while locked (a second start's file, a web login).
    m_lockGate.ReleaseHeld();
}

bool CZorvikanDesktopView::HoldCloseForUnsavedRecords() { return m_lockPrompt.HoldCloseForUnsaved(); }

void CZorvikanDesktopView::LetGoOfRecords()
{
    if (CZorvikanDesktopApp* app = App()) app->SwitchHistoriesUser(CurrentUser(), false);
    if (m_panelTypes.m_hWnd) m_panelTypes.DeleteAllItems();
    if (m_panelRecords.m_hWnd) m_panelRecords.DeleteAllItems();
    if (m_tree.m_hWnd) EmptyTree();
    if (m_recordList.m_hWnd) m_recordList.DeleteAllItems();
    ShowDetails(nullptr);
}

// ---- Clipboard --------------------------------------------------------------

bool CZorvikanDesktopView::IsProgramTextOnClipboard()
{
    if (!::OpenClipboard(m_hWnd)) return false;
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

void CZorvikanDesktopView::ClearProgramClipboard()
{
    if (!::OpenClipboard(m_hWnd)) return;
    // Read before the text is asked for: a text made from another format on
    // request must not pass for a change of the clipboard.
    const DWORD sequence = ::GetClipboardSequenceNumber();
    bool clear = false;
    if (HANDLE data = ::GetClipboardData(CF_TEXT)) {
        if (const char* text = static_cast<const char*>(::GlobalLock(data))) {
            clear = m_clipboard.ShouldClear(text, ::GlobalSize(data), sequence);
            ::GlobalUnlock(data);
        }
    }
    if (clear && ::EmptyClipboard()) m_clipboard.NoteCleared();
    ::CloseClipboard();
}

void CZorvikanDesktopView::OnClearClipboard() { ClearProgramClipboard(); }

void CZorvikanDesktopView::OnUpdateClearClipboard(CCmdUI* pCmdUI) { pCmdUI->Enable(IsProgramTextOnClipboard()); }

void CZorvikanDesktopView::SetClipboardTimer(bool enabled, int minutes)
{
    if (!m_hWnd) return;
    // A period of no minutes would clear the clipboard as fast as timers run.
    if (enabled && minutes > 0) {
        m_bClipboardTimer = SetTimer(ZV_TIMER_CLEAR_CLIPBOARD, (UINT)minutes * 60u * 1000u) != 0;
    } else {
        KillTimer(ZV_TIMER_CLEAR_CLIPBOARD);
        m_bClipboardTimer = false;
    }
}

std::pair<bool, int> CZorvikanDesktopView::GetClearClipboardTimerSetting()
{
    CUserItem* user = CurrentUser();
    if (!user) return {false, 0};
    const CAppPrefs::TimerPair timer = Prefs()->GetClearClipboardTimer(user);
    return {timer.enabled != 0, timer.minutes};
}

void CZorvikanDesktopView::SetClearClipboardOptions(bool onExit, bool timerOn, int minutes)
{
    SetClipboardTimer(timerOn, minutes);
    CUserItem* user = CurrentUser();
    if (!user) return;
    std::shared_ptr<CAppPrefs> prefs = Prefs();
    // Only what changed is written.
    if (prefs->GetClearClipboardOnExit(user) != onExit) prefs->SetClearClipboardOnExit(user, onExit ? 1 : 0);
    const CAppPrefs::TimerPair before = prefs->GetClearClipboardTimer(user);
    if ((before.enabled != 0) != timerOn || before.minutes != minutes)
        prefs->SetClearClipboardTimer(user, CAppPrefs::TimerPair{timerOn ? 1 : 0, minutes});
}
