#pragma once
// CToolCommands: the main view's small commands that hand work elsewhere:
// e-mail of records, the exchange folder export, installation to a
// removable disk, the update check, the browser plug-in's registration and
// the user guide.
#include "mainwindow/view/ViewConcern.h"

class CToolCommands : public CViewConcern {
public:
    using CViewConcern::CViewConcern;

    // The update check: the web-update library from the program's folder,
    // else (interactive) the offer to install it, else the product's page.
    void CheckForUpdates(bool interactive);

protected:
    void OnEmailItems();
    void OnExportZkvFolder();
    void OnInstallToRemovable();
    void OnCheckForUpdates();
    void OnInstallBrowserPlugin();
    void OnUninstallBrowserPlugin();
    void OnUserGuide();
    // Registers or unregisters the browser plug-in and offers to (re)start
    // Internet Explorer.
    void RegisterBrowserPluginAndAsk(bool install);
    DECLARE_MESSAGE_MAP()
};
