/*
 * Implements the program's sync commands by delegating. The dialog commands pass straight to the
 * global functions of the same name. The sync-mode getters and setters go to the running
 * application object, which is looked up on each call.
 */
#include "sync/dialogs/ProgramSyncCommands.h"

#include "app/services/ZorvikanDesktopApp.h"
#include "sync/dialogs/SyncSettingsDlg.h"
#include "framework/WinApp.h"

CProgramSyncCommands::CProgramSyncCommands() = default;

CProgramSyncCommands::~CProgramSyncCommands() = default;

intptr_t CProgramSyncCommands::OpenSyncSettings(CDatabaseObj* database, CUserItem* user, CWnd* pParent,
                                                bool& wroteDatabase)
{
    // The global-scope qualifier reaches the free function rather than recursing into this member.
    return ::OpenSyncSettings(database, user, pParent, wroteDatabase);
}

bool CProgramSyncCommands::RunAutoSyncs(CDatabaseObj* database, CUserItem* user, bool onExit, CWnd* pParent)
{
    return ::RunAutoSyncs(database, user, onExit, pParent);
}

namespace {

// Null when the running application is not a CZorvikanDesktopApp, so every caller below first
// checks the result and then falls back or does nothing.
CZorvikanDesktopApp* App() { return dynamic_cast<CZorvikanDesktopApp*>(AfxGetApp()); }

}  // namespace

// The application forwards to the Wi-Fi sync's setting (2 without one).
int CProgramSyncCommands::GetSyncMode() { return App() ? App()->GetSyncMode() : 2; }

void CProgramSyncCommands::SetSyncMode(int mode)
{
    if (CZorvikanDesktopApp* app = App()) app->SetSyncMode(mode);
}

int CProgramSyncCommands::GetSavedSyncMode() { return App() ? App()->GetSavedSyncMode() : 2; }

void CProgramSyncCommands::SaveSyncMode(int mode)
{
    if (CZorvikanDesktopApp* app = App()) app->SaveSyncMode(mode);
}
