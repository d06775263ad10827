// The main view's lock and unlock: what the lock empties and the unlock
// fills again, over every display of the view.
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

void CZorvikanDesktopView::LockProgram(bool autoLock)
{
    CUserItem* user = CurrentUser();
    if (!user || m_lockState.IsLocked()) return;
    m_lock.StopAutoLockTimer();
    m_lock.CloseRecordEditor();
    // The unlock shows the same record again, by its id: a reopen makes
    // every record anew.
    const CRecord* selected = GetSelectedRecord();
    const int32_t selectedId = selected ? selected->GetId() : 0;
    const uint32_t sortKey = m_viewState.sortKey;
    const bool wasReadOnly = m_database.IsReadOnly();
    // The end's automatic backup, while the records and the key are at hand:
    // a program that ends from the lock has no key.
    IBackupService* backups = GetBackupService();
    m_lock.Prompt().ExitRoad().NoteLocked(backups && backups->BackupAheadOfExit(m_database, user));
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

    if (!m_lock.Prompt().Run(user, app ? &app->GetUsers() : nullptr, unsaved)) {
        // Quit ends the program the way Exit does, once this handler has
        // returned (view state, event log, clipboard), but without the key:
        // the lock's backup is the end's, and no file sync runs.
        if (CWnd* main = AfxGetMainWnd()) main->PostMessage(WM_COMMAND, ID_APP_EXIT);
        return;
    }
    m_lock.Prompt().ExitRoad().NoteUnlocked();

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
    m_lock.Gate().ReleaseHeld();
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
