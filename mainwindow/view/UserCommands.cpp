// The main view's Set Password command and the switch to another user; its
// Options, Edit Users, Database Sync and Reset commands, the settings the
// options sheet applies through the view, and the file syncs of the start-up
// and the end.
#include <windows.h>

#include <cstring>
#include <utility>
#include <vector>

#include "app/AppIds.h"
#include "app/options/OptionsHost.h"
#include "app/frame/MainFrm.h"
#include "app/options/PrefSettingPS.h"
#include "app/res/ShellDialogsRes.h"
#include "app/services/SyncCommands.h"
#include "app/services/ZorvikanDesktopApp.h"
#include "app/reset/ResetDBWizard.h"
#include "app/reset/ResetDatabase.h"
#include "app/logon/GetPasswordDlg.h"
#include "app/logon/SetPasswordDlg.h"
#include "app/res/Resource.h"
#include "app/users/EditUsersDlg.h"
#include "app/users/StandaloneUsers.h"
#include "app/users/UnavailablePathDlg.h"
#include "core/items/FilterKeys.h"
#include "core/items/ShowColumns.h"
#include "core/items/TypeItem.h"
#include "core/prefs/AppPrefMgr.h"
#include "core/prefs/AppPrefs.h"
#include "core/prefs/ProductNames.h"
#include "core/os/FileUtils.h"
#include "core/os/PathUtils.h"
#include "core/os/SystemErrorText.h"
#include "core/store/CutFileMoves.h"
#include "core/store/DatabaseFolder.h"
#include "core/store/MasterPwdMgr.h"
#include "core/users/Platform.h"
#include "core/users/UserItem.h"
#include "framework/ModalSeam.h"
#include "mainwindow/data/UserDatabaseOpen.h"
#include "mainwindow/MainWindowIds.h"
#include "mainwindow/data/UserFolderMoves.h"
#include "mainwindow/view/UserCommands.h"
#include "mainwindow/view/ZorvikanDesktopView.h"
#include "toolkit/ToolkitIds.h"

BEGIN_MESSAGE_MAP(CUserCommands, CViewConcern)
    ON_COMMAND(ID_OPTIONS, &CUserCommands::OnOptions)
    ON_COMMAND(ID_TRAY_PREFERENCES, &CUserCommands::OnOptions)
    ON_COMMAND(ID_EDIT_USERS, &CUserCommands::OnEditUsers)
    ON_COMMAND(ID_DATABASE_SYNC, &CUserCommands::OnDatabaseSync)
    ON_COMMAND(ID_RESET_DATABASE, &CUserCommands::OnResetDatabase)
    ON_COMMAND(ID_SET_PASSWORD, &CUserCommands::OnSetPassword)
    ON_COMMAND_RANGE(ID_USER_FIRST, ID_USER_LAST, &CUserCommands::OnSwitchUser)
    ON_UPDATE_COMMAND_UI(ID_USER_FIRST, &CUserCommands::OnUpdateUserMenu)
    ON_UPDATE_COMMAND_UI(ID_SYNC_ALLOWED, &CUserCommands::OnUpdateSyncAllowed)
END_MESSAGE_MAP()

namespace {

// The folders a move left where they are, and why.
CString DescribeStayed(const std::vector<CAppPrefMgr::UsersFolder>& stayed)
{
    CString text = "These folders stayed where they are, with everything in them, as they are not yours alone:";
    for (const CAppPrefMgr::UsersFolder& folder : stayed)
        text += "\r\n" + folder.folder +
                (folder.owner.IsEmpty() ? CString(" (one of Zorvikan's own folders)")
                                        : " (the folder of the user " + StandaloneShownName(folder.owner) + ")");
    return text;
}

const char kRunKey[] = "Software\\Microsoft\\Windows\\CurrentVersion\\Run";
const char kRunValue[] = "Zorvikan iPhone Desktop";

std::shared_ptr<CAppPrefs> Prefs() { return CAppPrefMgr::GetInstance()->GetPrefs(); }

}  // namespace

// The view as the options sheet's pages see it.
class CViewOptionsHost : public IOptionsHost {
public:
    CViewOptionsHost(CZorvikanDesktopView& view, CUserCommands& commands, CUserItem* user)
        : m_view(view), m_commands(commands), m_user(user)
    {
        m_view.GetListTypeFilter(m_typeKey);
    }

    CUserItem* GetUser() override { return m_user; }
    bool IsRunAtStartup() override { return m_commands.IsRunAtStartup(); }
    void SetRunAtStartup(bool run) override { m_commands.SetRunAtStartup(run); }
    void SetMinimizeToTray(bool minimize) override { m_commands.SetMinimizeToTray(minimize); }
    void SetClearClipboardOptions(bool onExit, bool timerOn, int minutes) override
    {
        if (m_user) m_view.SetClearClipboardOptions(onExit, timerOn, minutes);
    }
    // The view applies the choices to every list at once.
    void ChooseListFont(HWND owner) override { m_view.ChooseListFont(CWnd::FromHandle(owner)); }
    void ChooseRowColour(HWND owner) override { m_view.ChooseRowColour(CWnd::FromHandle(owner)); }
    LOGFONTA GetListFont() override { return m_view.GetListFontDescription(); }
    COLORREF GetRowColour() override { return m_view.GetRowColor(); }
    HWND GetViewWindow() override { return m_view.m_hWnd; }
    void GetCurrentTypeKey(uint8_t key[kUniqueKeySize]) override { std::memcpy(key, m_typeKey, kUniqueKeySize); }
    CDatabaseObj& GetDatabase() override { return m_view.GetDatabase(); }
    CShowColumns GetShownColumns() override { return m_view.GetListColumns(); }
    void ShowColumnsForEveryType(const CShowColumns& columns) override { m_view.ChangeListColumns(columns, true); }

private:
    CZorvikanDesktopView& m_view;
    CUserCommands& m_commands;
    CUserItem* m_user;
    uint8_t m_typeKey[kUniqueKeySize] = {};
};

void CUserCommands::OnOptions()
{
    CUserItem* user = m_view.CurrentUser();
    if (!user) return;
    auto manager = CAppPrefMgr::GetInstance();
    auto prefs = manager->GetPrefs();
    CViewOptionsHost host(m_view, *this, user);
    CPrefSettingPS sheet("Options", &host, &m_view);
    CPrefSettingPP1& security = sheet.m_security;
    security.m_bHasPassword = UserHasMasterPassword(user) ? 1 : 0;
    security.m_bAutoLock = prefs->GetAutoLock(user) ? 1 : 0;
    security.m_nSleepMinutes = prefs->GetSleepMinutes(user);
    security.m_nMaxMinutes = prefs->GetMaxSleepMinutes(user);
    security.m_bAutoSubmit = prefs->GetAutoSubmit(user) ? 1 : 0;
    // "SearchColumns" reads as on only for 1, the first field alone.
    security.m_nSearchMode = prefs->GetSearchColumns(user) ? 0 : 1;
    const int autoLock = security.m_bAutoLock, sleepMinutes = security.m_nSleepMinutes;
    const int autoSubmit = security.m_bAutoSubmit, searchMode = security.m_nSearchMode;
    const CString oldDatabase = manager->GetUserDirectory(user);
    const CString oldBackup = manager->GetUserBackupDirectory(user);
    const CString oldRestore = manager->GetBackupFolderOrDocuments(user);
    sheet.m_userData.m_strDatabaseLocation = oldDatabase;
    sheet.m_userData.m_strBackupLocation = oldBackup;
    sheet.m_userData.m_strRestoreLocation = oldRestore;

    if (m_view.RunModal(sheet) != IDOK) return;
    // Only what the sheet changed is written.
    if (security.m_bAutoLock != autoLock) prefs->SetAutoLock(user, security.m_bAutoLock);
    if (security.m_nSleepMinutes != sleepMinutes) prefs->SetSleepMinutes(user, security.m_nSleepMinutes);
    if (security.m_bAutoSubmit != autoSubmit) prefs->SetAutoSubmit(user, security.m_bAutoSubmit);
    // The mask value itself: -1 all fields, 1 the first field.
    if (security.m_nSearchMode != searchMode) prefs->SetSearchColumns(user, security.m_nSearchMode == 1 ? -1 : 1);

    // Files a paste still moves into or out of the folder arrive first.
    if (!IsSameFolder(oldDatabase, sheet.m_userData.m_strDatabaseLocation)) WaitForCutFileMoves();
    const std::vector<CUserItem*> users =
        m_view.App() ? m_view.App()->GetUsers().UsersBut() : std::vector<CUserItem*>();
    std::vector<CAppPrefMgr::UsersFolder> stayed;
    CString said;
    switch (MoveUserDatabaseFolder(m_view.GetDatabase(), user, users, oldDatabase,
                                   sheet.m_userData.m_strDatabaseLocation, m_view.m_hWnd, stayed)) {
    case DatabaseFolderMove::DatabaseThere: AfxMessageBox(IDS_DATABASE_EXISTS_THERE, MB_OK); break;
    case DatabaseFolderMove::Failed: AfxMessageBox(IDS_DATABASE_MOVE_FAILED, MB_OK); break;
    case DatabaseFolderMove::Shared:
        said.Format("Your data folder %s is also %s's: the database there is that user's too. Nothing was moved.",
                    oldDatabase.GetString(), stayed.front().owner.GetString());
        AfxMessageBox(said, MB_OK | MB_ICONWARNING);
        break;
    case DatabaseFolderMove::Moved:
        if (!stayed.empty())
            AfxMessageBox("Your data moved to " + manager->GetUserDirectory(user) + ". " + DescribeStayed(stayed),
                          MB_OK | MB_ICONINFORMATION);
        break;
    default: break;
    }
    // The custom icons live in the data folder: read them where it is now.
    if (!IsSameFolder(oldDatabase, manager->GetUserDirectory(user))) {
        m_view.ReloadCustomIcons();
        m_view.RebuildIconImageList();
    }
    CString movedBackup;
    switch (MoveUserBackupFolder(user, users, oldBackup, sheet.m_userData.m_strBackupLocation, movedBackup, stayed)) {
    case BackupFolderMove::Moved:
        if (!stayed.empty())
            AfxMessageBox("Your backups now go to " + movedBackup + ". " + DescribeStayed(stayed),
                          MB_OK | MB_ICONINFORMATION);
        break;
    case BackupFolderMove::Taken:
        said.Format("The folder %s already holds backups of that name (another computer's, or another user's). "
                    "They were left as they are, and your backups stay in %s. Please choose another folder.",
                    movedBackup.GetString(), oldBackup.GetString());
        AfxMessageBox(said, MB_OK | MB_ICONWARNING);
        break;
    case BackupFolderMove::Failed:
        said.Format("Your backups could not be moved to %s. They stay in %s.", movedBackup.GetString(),
                    oldBackup.GetString());
        AfxMessageBox(said, MB_OK | MB_ICONWARNING);
        break;
    case BackupFolderMove::Split:
        said.Format("Your backups could not all be moved to %s, nor all be brought back: some of them are in %s, "
                    "the others still in %s, where the program goes on making them.",
                    movedBackup.GetString(), movedBackup.GetString(), oldBackup.GetString());
        AfxMessageBox(said, MB_OK | MB_ICONWARNING);
        break;
    default: break;
    }
    if (!IsSameFolder(oldRestore, sheet.m_userData.m_strRestoreLocation))
        prefs->SetRestoreDirectory(user, sheet.m_userData.m_strRestoreLocation);
}

void CUserCommands::OnEditUsers()
{
    CZorvikanDesktopApp* app = m_view.App();
    if (!app) return;
    // A user's deletion takes the user's folder: no file a paste still moves
    // to another user may be in it.
    WaitForCutFileMoves();
    CEditUsersDlg dlg(app->GetUsers(), app->GetCurrentUser(), &m_view);
    m_view.RunModal(dlg);
}

void CUserCommands::OnDatabaseSync()
{
    ISyncCommands* sync = GetSyncCommands();
    CUserItem* user = m_view.CurrentUser();
    if (!sync || !user) return;
    // The sync works on a copy loaded from the file; the view's own object
    // is reopened afterwards, also after a Cancel once a sync wrote the file:
    // the view must not save its older items over the merge.
    CDatabaseObj copy;
    const int loaded = copy.Load(m_view.GetDatabase().GetFilePath());
    if (loaded != 0) {
        // Syncing what did not load would pass a partial database on.
        AfxMessageBox(DescribeOpenFailure(m_view.GetDatabase().GetFilePath(), loaded), MB_OK | MB_ICONERROR);
        return;
    }
    CZorvikanDesktopView::ModalRun run(m_view);
    bool wroteFile = false;
    const intptr_t result = sync->OpenSyncSettings(&copy, user, nullptr, wroteFile);
    if (result != IDCANCEL || wroteFile) {
        m_view.ReloadAndRefresh(user, true);
        if (CZorvikanDesktopApp* app = m_view.App()) app->SwitchHistoriesUser(user, false);
    }
}

void CUserCommands::OnResetDatabase()
{
    CZorvikanDesktopApp* app = m_view.App();
    if (!app) return;
    CUserItem* user = app->GetCurrentUser();
    // Nothing may write the data while the wizard may move or delete it:
    // the database is held read-only and the timers stand still.
    const bool wasReadOnly = m_view.GetDatabase().IsReadOnly();
    m_view.GetDatabase().SetReadOnly();
    m_view.HoldTimersStill();
    // Nor may a file a paste still moves to another user be in the folders
    // the wizard erases.
    WaitForCutFileMoves();
    CResetDatabase reset(app->GetUsers(), user, CAppPrefMgr::GetDocumentsDataRoot());
    // Nothing decrypted outlives the data it came from.
    reset.SetFirstStep([this] { return m_view.RemoveOpenedCopies(CDetailsConcern::CopiesMoment::Reset); });
    ResetDBWizard::CResetDBWizard wizard("", &m_view, 0, reset, user ? user->GetDisplayName() : CString());
    wizard.SetWizardMode();
    // Once the data has gone the window behind the last page shows none of
    // it.
    wizard.SetOnResetRan([this] { m_view.HideRecords(); });
    m_view.RunModal(wizard);
    // Once the data has gone, nothing of this run may be saved over it.
    if (wizard.HasResetRun()) ExitApplication();
    if (!wasReadOnly) m_view.GetDatabase().ClearReadOnly();
    m_view.RestartAutoLockTimer();
}

CString CUserCommands::GetModulePath()
{
    char path[MAX_PATH + 1] = {};
    const DWORD length = ::GetModuleFileNameA(nullptr, path, MAX_PATH);
    if (length == 0 || length >= MAX_PATH) return CString();
    return CString(path);
}

void CUserCommands::SetRunAtStartup(bool run)
{
    HKEY key = nullptr;
    if (::RegOpenKeyExA(HKEY_CURRENT_USER, kRunKey, 0, KEY_SET_VALUE, &key) != ERROR_SUCCESS) return;
    if (run) {
        const CString path = GetModulePath();
        ::RegSetValueExA(key, kRunValue, 0, REG_SZ, reinterpret_cast<const BYTE*>(path.GetString()),
                         (DWORD)path.GetLength() + 1);
    } else {
        ::RegDeleteValueA(key, kRunValue);
    }
    ::RegCloseKey(key);
}

bool CUserCommands::IsRunAtStartup()
{
    HKEY key = nullptr;
    if (::RegOpenKeyExA(HKEY_CURRENT_USER, kRunKey, 0, KEY_QUERY_VALUE, &key) != ERROR_SUCCESS) return false;
    char value[MAX_PATH + 1] = {};
    DWORD size = MAX_PATH;
    DWORD type = 0;
    if (::RegQueryValueExA(key, kRunValue, nullptr, &type, reinterpret_cast<BYTE*>(value), &size) != ERROR_SUCCESS ||
        type != REG_SZ)
        value[0] = '\0';
    ::RegCloseKey(key);
    return GetModulePath() == value;
}

void CUserCommands::SetMinimizeToTray(bool minimize)
{
    CUserItem* user = m_view.CurrentUser();
    if (user && Prefs()->GetMinimizeToSystemTray(user) != minimize)
        Prefs()->SetMinimizeToSystemTray(user, minimize ? 1 : 0);
}

void CUserCommands::RunFileSyncs(bool onExit)
{
    ISyncCommands* sync = GetSyncCommands();
    CUserItem* user = m_view.CurrentUser();
    // A database that did not open is never synced: it would pass on what
    // it lacks.
    if (!sync || !user || m_view.GetOpenResult() != 0) return;
    // A program that ends from the lock has no key to open the files with.
    if (onExit && !m_view.GetLockPrompt().ExitRoad().EndsWithKey()) return;
    sync->RunAutoSyncs(&m_view.GetDatabase(), user, onExit, nullptr);
    // A sync may have brought records of a waiting cut back.
    if (!onExit && !m_view.IsLocked()) m_view.GetRecordClipboard().SettleCuts();
}

// ---- Set Password -----------------------------------------------------------

void CUserCommands::OnSetPassword()
{
    CUserItem* user = m_view.CurrentUser();
    if (!user) return;
    CSecretString password;
    INT_PTR answer = IDCANCEL;
    if (UserHasMasterPassword(user)) {
        CSetPasswordDlg dlg(&m_view);
        dlg.m_pUser = user;
        dlg.m_strPrefsSection = CZorvikanDesktopApp::GetPrefsSection();
        answer = m_view.RunModal(dlg);
        if (answer == IDOK) password = std::move(dlg.m_strNewPassword);
    } else {
        CSetPasswordNoOldDlg dlg(&m_view, false);
        dlg.m_pUser = user;
        dlg.m_strPrefsSection = CZorvikanDesktopApp::GetPrefsSection();
        answer = m_view.RunModal(dlg);
        if (answer == IDOK) password = std::move(dlg.m_strNewPassword);
    }
    if (answer != IDOK) return;

    // The file is re-encrypted under the new key; when that save fails the
    // old key and the old file stay, and the user is told.
    const int result = GetMasterPwdMgr()->StoreNewPassword(password, m_view.GetDatabase());
    if (result != 0) {
        AfxMessageBox(
            WithSystemReason("The new password could not be stored. The database keeps its old password.", result),
            MB_OK | MB_ICONERROR);
        return;
    }
    NoteUserMasterPassword(user, !password.IsEmpty());
    m_view.GetPluginLink().SignalUserChange();
    // With a password set or removed, the countdown follows.
    m_view.RestartAutoLockTimer();
    if (!user->IsStandalone()) {
        CString name, text;
        name.LoadString(IDS_APP_NAME);
        text.Format(IDS_SAME_PASSWORD_ON_HANDHELD, (LPCSTR)name);
        AfxMessageBox(text, MB_OK | MB_ICONINFORMATION);
    }
}

// ---- The User menu ----------------------------------------------------------

void CUserCommands::OnUpdateUserMenu(CCmdUI* pCmdUI)
{
    CZorvikanDesktopApp* app = m_view.App();
    if (!app || !pCmdUI->m_pMenu) return;
    FillUserMenu(app->GetUsers(), pCmdUI->m_pMenu->m_hMenu, ID_USER_FIRST, app->GetCurrentUser());
}

void CUserCommands::OnUpdateSyncAllowed(CCmdUI* pCmdUI)
{
    if (CUserItem* user = m_view.CurrentUser()) pCmdUI->Enable(PlatformCanUserSyncNow(user->GetRecord()));
}

void CUserCommands::OnSwitchUser(UINT nID)
{
    if (CZorvikanDesktopApp* app = m_view.App()) m_view.SwitchToUser(app->GetUsers().FindById((int)nID));
}
