#include "mainwindow/view/SyncMessages.h"

#include "app/AppIds.h"
#include "app/services/SyncViewRegistry.h"
#include "app/services/ZorvikanDesktopApp.h"
#include "core/prefs/AppPrefMgr.h"
#include "mainwindow/view/ZorvikanDesktopView.h"
#include "toolkit/progress/BusyProgress.h"

void CSyncMessages::Register()
{
    CZorvikanDesktopApp* app = CZorvikanDesktopView::App();
    ISyncViewRegistry* registry = app ? app->GetSyncViewRegistry() : nullptr;
    if (!registry || m_registry) return;
    registry->AddProgressWindow(m_view.m_hWnd);
    registry->SetDatabase(&m_view.GetDatabase());
    m_registry = registry;
    m_window = m_view.m_hWnd;
}

void CSyncMessages::Unregister()
{
    if (!m_registry) return;
    m_registry->RemoveProgressWindow(m_window);
    m_registry->SetDatabase(nullptr);
    m_registry = nullptr;
    m_window = nullptr;
}

LRESULT CSyncMessages::OnSyncCloseDetailDialog(WPARAM, LPARAM)
{
    if (HWND editor = ::FindWindowA("#32770", "Detail View")) ::SendMessageA(editor, WM_COMMAND, IDOK, 0);
    return 1;
}

LRESULT CSyncMessages::OnSyncClearIcons(WPARAM, LPARAM)
{
    // The session replaces the icon files; the view lets go of its icons.
    m_view.GetCustomIcons().RemoveAllIcons();
    return 1;
}

LRESULT CSyncMessages::OnSyncReloadDatabase(WPARAM wParam, LPARAM lParam)
{
    CUserItem* user = reinterpret_cast<CUserItem*>(wParam);
    if (!user) return 1;
    // Answered from inside work that holds the records half changed (a
    // paste waiting for its files): the reload follows that work, from the
    // message loop.
    if (IsBusyWorkUnderWay()) {
        m_view.PostMessage(WM_SYNC_REFRESH_USER, wParam, lParam);
        return 1;
    }
    m_view.ReloadAndRefresh(user, true);
    // The session may have taken over the handheld's name for the user.
    if (user == CZorvikanDesktopView::CurrentUser()) m_view.UpdateCaption(user);
    return 1;
}

LRESULT CSyncMessages::OnSyncReloadIcons(WPARAM wParam, LPARAM)
{
    CUserItem* user = reinterpret_cast<CUserItem*>(wParam);
    CZorvikanDesktopApp* app = CZorvikanDesktopView::App();
    if (user) {
        const CString folder = CAppPrefMgr::GetInstance()->GetIconsDirectory(user);
        m_view.GetCustomIcons().Rescan(folder);
        const int mode = m_view.GetViewMode();
        if (mode == kViewModeTree || mode == kViewModePanel) m_view.RebuildIconImageList();
    }
    if (user && app) app->SwitchHistoriesUser(user, false);
    return 1;
}

LRESULT CSyncMessages::OnSyncSessionClosed(WPARAM wParam, LPARAM)
{
    // A session that never reached its check used no mode of its own.
    if (wParam == kSyncClosedBeforeCheck) return 1;
    if (CZorvikanDesktopApp* app = CZorvikanDesktopView::App()) app->ResetSyncMode();
    return 1;
}

LRESULT CSyncMessages::OnSyncStatusIgnored(WPARAM, LPARAM) { return 1; }
