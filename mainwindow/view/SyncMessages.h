#pragma once
// CSyncMessages: the main view's side of the Wi-Fi sync server: the view's
// window and database registered with the server from the first update until
// the window goes (at the latest the view's end), and the server's messages,
// which the view's message map hands on here (app/AppIds.h). Each answers 1.
#include "mainwindow/view/ViewConcern.h"

class ISyncViewRegistry;

class CSyncMessages : public CViewConcern {
public:
    using CViewConcern::CViewConcern;

    void Register();
    void Unregister();
    // A session starts: an open record editor is closed with OK, so its
    // edits are saved before the handheld's data is merged.
    LRESULT OnSyncCloseDetailDialog(WPARAM wParam, LPARAM lParam);
    // The session is about to rewrite the user's custom icons.
    LRESULT OnSyncClearIcons(WPARAM wParam, LPARAM lParam);
    // wParam the user whose database is reopened and shown again; asked
    // in the middle of the view's own work, after that work.
    LRESULT OnSyncReloadDatabase(WPARAM wParam, LPARAM lParam);
    // wParam the user whose icons and histories are read again.
    LRESULT OnSyncReloadIcons(WPARAM wParam, LPARAM lParam);
    // A mode chosen for one session ends with it.
    LRESULT OnSyncSessionClosed(WPARAM wParam, LPARAM lParam);
    LRESULT OnSyncStatusIgnored(WPARAM wParam, LPARAM lParam);

private:
    // The sync server the view registered with, and the window it gave.
    ISyncViewRegistry* m_registry = nullptr;
    HWND m_window = nullptr;
};
