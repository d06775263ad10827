#pragma once
// CUserCommands: the main view's Set Password command, the User menu, its
// Options, Edit Users, Database Sync and Reset commands, the settings the
// options sheet applies through the view, and the file syncs of the
// start-up and the end.
#include "framework/CString.h"
#include "mainwindow/view/ViewConcern.h"

class CCmdUI;

class CUserCommands : public CViewConcern {
public:
    using CViewConcern::CViewConcern;

    // The file syncs flagged for the start-up (onExit false) or the end.
    void RunFileSyncs(bool onExit);
    // Start with Windows: the program's path under the user's Run key.
    void SetRunAtStartup(bool run);
    bool IsRunAtStartup();
    // Stores "MinimizeToSystemTray" for the current user.
    void SetMinimizeToTray(bool minimize);
    // The program file's full path; empty when the system does not give it.
    static CString GetModulePath();

protected:
    void OnOptions();
    void OnEditUsers();
    void OnDatabaseSync();
    void OnResetDatabase();
    void OnSetPassword();
    void OnSwitchUser(UINT nID);
    void OnUpdateUserMenu(CCmdUI* pCmdUI);
    void OnUpdateSyncAllowed(CCmdUI* pCmdUI);
    DECLARE_MESSAGE_MAP()
};
