#pragma once
// CBackupCommands: the main view's backup and restore commands and its
// backup when the program ends. The work is the backup service's
// (app/services/BackupService.h); the view asks the user and shows the
// outcome.
#include <string>

#include "core/crypto/BlowfishKey.h"
#include "framework/CString.h"
#include "mainwindow/view/ViewConcern.h"

class CBackupCommands : public CViewConcern {
public:
    using CViewConcern::CViewConcern;

    // The automatic backup when the program ends (the view's destructor).
    void BackupOnExit();

protected:
    void OnBackup();
    void OnRestoreZkvFolder();
    void OnRestoreZkvFile();
    // Restores the database from the exchange file at path after the user
    // confirmed; reloads the view when it was restored.
    void RestoreFromFile(const CString& path);
    // The password of a protected file to restore that the master key does
    // not open; null when there is none to give.
    BlowfishKeyPtr AskRestorePassword(const std::string& text);
    DECLARE_MESSAGE_MAP()
};
