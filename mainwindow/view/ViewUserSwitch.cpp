// The view's side of a change of the user's data: the switch to another
// user, which every part of the view follows (the user's database, icons,
// recent searches, filters, columns, font and timers), and the timers held
// still while the reset wizard may move or delete the data.
#include <cstring>
#include <memory>
#include <utility>

#include "app/frame/MainFrm.h"
#include "app/logon/GetPasswordDlg.h"
#include "app/logon/MissingDatabase.h"
#include "app/reset/ResetDatabase.h"
#include "app/services/ZorvikanDesktopApp.h"
#include "app/users/UnavailablePathDlg.h"
#include "core/items/FilterKeys.h"
#include "core/os/FileUtils.h"
#include "core/prefs/AppPrefMgr.h"
#include "core/prefs/AppPrefs.h"
#include "core/store/DatabaseFolder.h"
#include "core/store/DiskUserFolder.h"
#include "core/store/MasterPwdMgr.h"
#include "core/store/UserFolderMove.h"
#include "core/users/Platform.h"
#include "core/users/UserItem.h"
#include "framework/ModalSeam.h"
#include "mainwindow/MainWindowIds.h"
#include "mainwindow/data/UserDatabaseOpen.h"
#include "mainwindow/view/ZorvikanDesktopView.h"

namespace {

const char kProductWord[] = "Zorvikan";

// The user's custom folder cannot be reached: 1087 try again, 3 another
// folder was chosen and stored, 2 give up.
int AskUnavailableUserFolder(CZorvikanDesktopView& view, CUserItem* user, const CString& folder)
{
    CUnavailablePathDlg dlg(&view, user, folder);
    return (int)view.RunModal(dlg);
}

}  // namespace

void CZorvikanDesktopView::HoldTimersStill()
{
    StopAutoLockTimer();
    KillTimer(ZV_TIMER_CLEAR_CLIPBOARD);
}

void CZorvikanDesktopView::SwitchToUser(CUserItem* user)
{
    CZorvikanDesktopApp* app = App();
    CUserItem* previous = CurrentUser();
    if (!app || !user || user == previous) return;
    std::shared_ptr<CAppPrefMgr> manager = CAppPrefMgr::GetInstance();
    std::shared_ptr<CAppPrefs> prefs = manager->GetPrefs();

    // Checks first: until the user's folder is reached and its password
    // given, the current user stays, with all of its state.
    while (manager->HasCustomUserDirectory(user) && !PathExists(manager->GetUserDirectory(user))) {
        const int answer = AskUnavailableUserFolder(*this, user, manager->GetUserDirectory(user));
        if (answer == 3) break;  // another folder, stored as the user's
        if (answer != 1087) return;
    }
    // On a removable disk a user's folder that is not the disk's own is
    // not looked at: the current user stays.
    const auto refuseStrangers = [&] {
        const CString strangers = DescribeStrangersUserFolder(user);
        if (strangers.IsEmpty()) return false;
        ModalRun run(*this);
        AfxMessageBox(strangers, MB_OK | MB_ICONERROR);
        return true;
    };
    if (refuseStrangers()) return;
    // Where the platform keeps the user's data in a folder of its own, the
    // data comes into the user's folder.
    if (PlatformGetPlatform() == 0)
        MoveDatabaseFolder(user->GetPlatformRootDir(kProductWord), manager->GetUserDirectory(user));
    // A move of the user's folder that a kill cut short is settled first.
    CString movedTo;
    const FolderMoveSettled settled = SettleUserFolderMove(user, app->GetUsers().UsersBut(), movedTo);
    const CString said = DescribeArchiveSettled(settled, user->GetDisplayName(), movedTo);
    if (!said.IsEmpty()) {
        ModalRun run(*this);
        AfxMessageBox(said,
                      MB_OK | (settled == FolderMoveSettled::ArchiveUndone ? MB_ICONINFORMATION : MB_ICONWARNING));
    }
    if (settled == FolderMoveSettled::Finished && refuseStrangers()) return;
    // The current user's settings and records are stored while the key is
    // still theirs: an accepted log-on below keys the next user's.
    if (previous) prefs->SetSortInfo(previous, (int)m_viewState.sortKey);
    m_database.Save();
    // A database that is not there is said before anything of the user's
    // is taken up: No keeps the user the program came from, with all of its
    // state. A database made here under a new password has its key already.
    CString onNo;
    if (previous) onNo.Format("Say No to stay with \"%s\".", (LPCSTR)previous->GetDisplayName());
    const MissingDatabase missing = SettleMissingDatabase(user, this, CZorvikanDesktopApp::GetPrefsSection(), onNo);
    if (missing == MissingDatabase::Left) return;
    const bool hasPassword = UserHasMasterPassword(user);
    if (hasPassword && missing != MissingDatabase::Made) {
        CGetPasswordDlg dlg(this, app->GetUsers().GetCount() > 1);
        dlg.m_pUsers = &app->GetUsers();
        dlg.m_pUser = user;
        dlg.m_bLockUser = true;
        dlg.m_bCancelCaption = true;
        if (RunModal(dlg) != IDOK) return;
    }

    // The switch.
    if (!hasPassword) GetMasterPwdMgr()->ClearPassword();
    m_viewState.sortKey = CViewState::ReadSortKey(*prefs, user);
    app->SwitchHistoriesUser(user, true);
    UpdateCaption(user);
    app->SetCurrentUser(user);
    m_pluginLink.SignalUserChange();
    OpenUserData(true);
    // The new user's own custom icons.
    ReloadCustomIcons();
    RebuildIconImageList();

    CMainFrame* frame = Frame();
    m_search.LoadRecentSearches(*app);
    // The filters first, so that the columns read are the new user's.
    std::memcpy(m_viewState.typeFilter, KEY_ALL, kUniqueKeySize);
    std::memcpy(m_viewState.categoryFilter, KEY_ALL, kUniqueKeySize);
    LoadListColumns(true);
    BYTE font[kLogFontSize] = {};
    if (CViewState::ReadFont(*prefs, user, font)) {
        LOGFONTA description{};
        std::memcpy(&description, font, kLogFontSize);
        m_fonts.SetDescription(description);
        std::memcpy(m_viewState.font, font, kLogFontSize);
        m_viewState.hasFont = true;
    }
    m_fonts.BuildFonts();
    if (m_recordList.m_hWnd) m_recordList.SendMessage(WM_SETFONT, (WPARAM)(HFONT)m_fonts.ListFont(), TRUE);
    if (frame) frame->SetMinimizeToTray(prefs->GetMinimizeToSystemTray(user) ? 1 : 0);

    RefillTypeCombo();
    RefillCategoryCombo();
    SelectTypeInCombo(KEY_ALL);
    SelectCategoryInCombo(KEY_ALL);
    FillCurrentMode();
    ShowDetails(nullptr);
    // The new user's own countdown and clipboard clearing.
    RestartAutoLockTimer();
    const std::pair<bool, int> clearing = GetClearClipboardTimerSetting();
    SetClipboardTimer(clearing.first, clearing.second);
}
