// The lock's road (CViewLock::LockProgram) over every display of the main
// view: what the lock hides at once, what it lets go of once its prompt is
// up, and what the unlock fills again.
//
// Before the prompt nothing runs whose cost grows with the database or its
// attachments: the record list is emptied (it holds only a row count), the
// details pane and the search box are emptied, the tree and the panel lists
// are hidden, the window is repainted and the key dropped. The records
// themselves are let go of once the prompt has painted (a timer's message
// comes after every paint): the displays that still point into them are
// emptied, and the records leave the database at once and are freed, their
// values wiped, away from the window's thread (COpenDatabase::Release). They
// need no save: every change is saved as it is made, and a change whose
// write failed keeps the records in memory until the unlock saves them.
#include "mainwindow/view/ViewLock.h"

#include "app/frame/MainFrm.h"
#include "app/history/LogEvents.h"
#include "app/services/ZorvikanDesktopApp.h"
#include "core/items/Record.h"
#include "core/items/RecordList.h"
#include "core/crypto/StackWipe.h"
#include "core/store/MasterPwdMgr.h"
#include "core/users/UserItem.h"
#include "framework/FrameworkRes.h"
#include "framework/ModalSeam.h"
#include "mainwindow/MainWindowIds.h"
#include "mainwindow/view/ZorvikanDesktopView.h"

void CViewLock::LockProgram(bool autoLock)
{
    CUserItem* user = CZorvikanDesktopView::CurrentUser();
    if (!user || m_state.IsLocked()) return;
    StopAutoLockTimer();
    // Its edits are saved as by its OK button.
    CloseRecordEditor();
    // The unlock shows the same record again, by its id: a reopen makes
    // every record anew.
    const CRecord* selected = m_view.GetSelectedRecord();
    const int32_t selectedId = selected ? selected->GetId() : 0;
    const uint32_t sortKey = m_view.GetViewState().sortKey;
    CDatabaseObj& database = m_view.GetDatabase();
    const bool wasReadOnly = database.IsReadOnly();
    // Changes whose write failed stay in memory; the prompt tells.
    const bool unsaved = !wasReadOnly && database.HasUnsavedChanges();
    // Nothing is saved until the unlock.
    database.SetReadOnly();
    CZorvikanDesktopApp* app = CZorvikanDesktopView::App();
    if (app) app->SetLogonPending(TRUE);
    m_state.ClearReloadDue();
    m_state.SetLocked(true);
    m_prompt.ExitRoad().NoteLocked();
    // Given back after the unlock, once the records are shown again: the
    // prompt may be answered before they are let go of, while what had the
    // keyboard is still hidden and the window's return to the front cannot
    // give it back.
    const HWND keyboard = m_view.GetKeyboardControl();
    m_view.HideRecords();
    // The combos keep their fixed entries only (no type, no category, no
    // count) until the unlock fills them again.
    m_view.RefillCategoryCombo();
    m_view.RefillTypeCombo();
    // The program's own text on the clipboard goes with the records, and so
    // do the decrypted copies of attachments opened for a viewer; those a
    // viewer still holds are told by the prompt, once it is up.
    ClearProgramClipboard();
    const CString heldCopies = m_view.RemoveOpenedCopiesAtLock();
    // No copy of the key is kept: until the password is given again nothing
    // in memory opens the records.
    GetMasterPwdMgr()->ClearPassword();
    CLogEvents::GetInstance()->AddEvent("Lock application", "Application locked", user->GetDisplayName());
    // The emptied window painted before the prompt comes over it: what the
    // lock changed, nothing else.
    if (CWnd* frame = m_view.GetParentFrame()) frame->RedrawWindow(nullptr, nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN);
    // Let go of once the prompt has painted: timers come after paints. A
    // database that did not load has no file to be read back from: its
    // records only leave the displays.
    m_letGoDue = true;
    m_releaseDue = !wasReadOnly;
    m_view.SetTimer(ZV_TIMER_LET_GO, 1);
    // What the calls before the lock left on this thread's stack below here:
    // a file's text read for an import or a restore, the system's copies of
    // the values shown. The let-go wipes again below its own frame, once the
    // prompt is up.
    WipeUnusedStack();

    if (!m_prompt.Run(user, app ? &app->GetUsers() : nullptr, unsaved, heldCopies)) {
        // Quit ends the program the way Exit does, once this handler has
        // returned (view state, event log, clipboard), but without the key:
        // no automatic backup and no file sync (ExitRoad.h).
        if (CWnd* main = AfxGetMainWnd()) main->PostMessage(WM_COMMAND, ID_APP_EXIT);
        return;
    }
    m_prompt.ExitRoad().NoteUnlocked();
    Unlock(autoLock, wasReadOnly, selectedId, sortKey, keyboard);
}

void CViewLock::LetGoOfRecords()
{
    if (!m_letGoDue) return;
    m_letGoDue = false;
    // Freed unless a write of them failed (or the database never loaded);
    // the displays let go of them either way.
    if (!m_releaseDue || m_view.GetOpenDatabase().Release() != 0) m_view.LetGoOfRecords();
    m_view.ShowHiddenDisplays();
    WipeUnusedStack();
}

bool CViewLock::HasLetGoOfRecords() const { return IsLocked() && !m_letGoDue && m_view.GetOpenDatabase().IsFreed(); }

void CViewLock::Unlock(bool autoLock, bool wasReadOnly, int32_t selectedId, uint32_t sortKey, HWND keyboard)
{
    // A prompt answered before the records were let go of: they are still
    // here.
    m_view.KillTimer(ZV_TIMER_LET_GO);
    if (m_letGoDue) {
        m_letGoDue = false;
        m_view.ShowHiddenDisplays();
    }
    CDatabaseObj& database = m_view.GetDatabase();
    COpenDatabase& open = m_view.GetOpenDatabase();
    // A database that did not load stays read-only; a reopen decides anew.
    if (!wasReadOnly) database.ClearReadOnly();
    const bool reloadDue = m_state.IsReloadDue();
    m_state.ClearReloadDue();
    m_state.SetLocked(false);
    // The records the lock could not save are saved now; while that still
    // fails they stay in memory, and the user is told again.
    bool keptInMemory = false;
    if (database.HasUnsavedChanges()) {
        const int saved = database.Save();
        keptInMemory = saved != 0;
        const CString failed = m_view.SaveFailedText(saved);
        if (!failed.IsEmpty()) AfxMessageBox(failed, MB_OK | MB_ICONERROR);
    }
    // A database that did not open before the lock is tried again: its file
    // may be back.
    const bool reopen = (autoLock || reloadDue || m_view.GetOpenResult() != 0) && !keptInMemory;
    if (!reopen && open.IsReleased()) {
        // The Lock command's unlock: the records read back, the filters,
        // the sort and the selection kept.
        m_view.OpenUserData(true);
        m_view.RefillCategoryCombo();
        m_view.RefillTypeCombo();
        m_view.FillCurrentMode();
    } else if (reopen) {
        // The reload starts from all types and categories; the sort stays.
        m_view.ReloadAndRefresh(CZorvikanDesktopView::CurrentUser(), true);
        if (m_view.GetViewState().sortKey != sortKey) {
            m_view.ChangeViewState().sortKey = sortKey;
            if (m_view.GetViewMode() == kViewModeList) m_view.SortRecordList();
        }
    } else {
        // The records stayed in memory.
        m_view.RefillCategoryCombo();
        m_view.RefillTypeCombo();
        m_view.FillCurrentMode();
    }
    m_view.SelectShownRecord(selectedId != 0 ? static_cast<CRecord*>(database.GetRecords().FindById(selectedId))
                                             : nullptr);
    // Before whatever the unlock lets through opens over the window.
    m_view.GiveKeyboardBack(keyboard);
    if (CZorvikanDesktopApp* app = CZorvikanDesktopView::App()) app->SetLogonPending(FALSE);
    // The records of a cut whose text the lock took off the clipboard.
    m_view.GetRecordClipboard().PutBackWhenFree();
    // What was handed over while locked (a second start's file, a web login).
    m_gate.ReleaseHeld();
}

// ---- The view's side --------------------------------------------------------

void CZorvikanDesktopView::HideRecords()
{
    // Neither holds more than a row count and one record.
    if (m_recordList.m_hWnd) m_recordList.DeleteAllItems();
    ShowDetails(nullptr);
    // Its page of records too.
    m_printCommands.EndPreview();
    m_search.ForgetSearch();
    // Emptied once the prompt is up: emptying them costs a row each.
    m_hiddenDisplays.clear();
    for (CWnd* display : std::initializer_list<CWnd*>{&m_tree, &m_panelTypes, &m_panelRecords}) {
        if (display->m_hWnd && display->IsWindowVisible()) {
            display->ShowWindow(SW_HIDE);
            m_hiddenDisplays.push_back(display);
        }
    }
}

void CZorvikanDesktopView::ShowHiddenDisplays()
{
    for (CWnd* display : m_hiddenDisplays)
        if (display->m_hWnd) display->ShowWindow(SW_SHOW);
    m_hiddenDisplays.clear();
}

void CZorvikanDesktopView::LetGoOfRecords()
{
    if (CZorvikanDesktopApp* app = App()) app->SwitchHistoriesUser(CurrentUser(), false);
    if (m_panelTypes.m_hWnd) m_panelTypes.DeleteAllItems();
    if (m_panelRecords.m_hWnd) m_panelRecords.DeleteAllItems();
    if (m_tree.m_hWnd) EmptyTree();
    if (m_recordList.m_hWnd) m_recordList.DeleteAllItems();
    ShowDetails(nullptr);
    m_printCommands.EndPreview();
}
