// The main view's backup and restore commands and its backup when the
// program ends. The work is the backup service's (app/services/
// BackupService.h); the view asks the user and shows the outcome.
#include "mainwindow/view/BackupCommands.h"

#include "app/logon/GetExportPasswordDlg.h"
#include "app/services/BackupService.h"
#include "app/services/ExchangeService.h"
#include "app/services/ZorvikanDesktopApp.h"
#include "core/items/Record.h"
#include "core/os/FileUtils.h"
#include "core/os/PathUtils.h"
#include "core/os/ShellFileOps.h"
#include "core/prefs/AppPrefMgr.h"
#include "core/prefs/AppPrefs.h"
#include "framework/CommonDialogs.h"
#include "framework/ModalSeam.h"
#include "framework/Question.h"
#include "mainwindow/MainWindowIds.h"
#include "mainwindow/view/ExchangeCommands.h"
#include "mainwindow/view/NothingToExport.h"
#include "mainwindow/view/ZorvikanDesktopView.h"

namespace {

// The backup folder's prompt; the other texts are the string table's
// (string ids in MainWindowIds.h).
const char kTextBackupFolderPrompt[] = "Choose the location...";
// The tips' kinds (the export's tip dialog serves all four).
const int kTipBackup = 2;
const int kTipRestore = 3;

CString TableText(UINT id)
{
    CString text;
    text.LoadString(id);
    return text;
}

// The folder without a closing backslash (a drive's root keeps it).
CString WithoutClosingBackslash(CString folder)
{
    while (folder.GetLength() > 3 && folder[folder.GetLength() - 1] == '\\') folder.Truncate(folder.GetLength() - 1);
    return folder;
}

}  // namespace

BEGIN_MESSAGE_MAP(CBackupCommands, CViewConcern)
    ON_COMMAND(ID_BACKUP, &CBackupCommands::OnBackup)
    ON_COMMAND(ID_RESTORE_ZKV_FOLDER, &CBackupCommands::OnRestoreZkvFolder)
    ON_COMMAND(ID_RESTORE_ZKV_FILE, &CBackupCommands::OnRestoreZkvFile)
END_MESSAGE_MAP()

void CBackupCommands::OnBackup()
{
    IBackupService* service = GetBackupService();
    if (!service) return;
    if (TellNothingToBackUp(m_view.Exchange().RecordsInScope(0).size())) return;
    CUserItem* user = m_view.CurrentUser();
    if (user && (CAppPrefMgr::GetInstance()->GetPrefs()->GetBackupRestoreHint(user) & 0xFFFF) != 0 &&
        !service->ShowTip(&m_view, user, kTipBackup))
        return;
    CString folder;
    if (!AfxBrowseForFolder(&m_view, kTextBackupFolderPrompt, nullptr, folder) || folder.IsEmpty()) return;
    // The backup's name, in the chosen folder: the folder export's name.
    CString path;
    if (!service->AskBackupName(&m_view, WithoutClosingBackslash(folder), path) || path.IsEmpty()) return;
    CGetExportPasswordDlg passwordDialog(&m_view);
    if (m_view.RunModal(passwordDialog) != IDOK) return;
    const BlowfishKeyPtr cipher =
        passwordDialog.m_strPassword.IsEmpty() ? nullptr : MakeBlowfishKey(passwordDialog.m_strPassword);
    const ExportOutcome outcome = service->WriteBackup(m_view.GetDatabase(), user, path, cipher.get());
    if (outcome.problem.IsEmpty())
        AfxMessageBox(IDS_BACKUP_DONE, MB_OK);
    else
        AfxMessageBox(outcome.problem, MB_OK | MB_ICONEXCLAMATION);
}

void CBackupCommands::OnRestoreZkvFolder()
{
    IBackupService* service = GetBackupService();
    CUserItem* user = m_view.CurrentUser();
    if (service && user && ((unsigned)CAppPrefMgr::GetInstance()->GetPrefs()->GetBackupRestoreHint(user) >> 16) != 0 &&
        !service->ShowTip(&m_view, user, kTipRestore))
        return;
    CString folder;
    if (!AfxBrowseForFolder(&m_view, TableText(IDS_ZKV_FOLDER_PROMPT), nullptr, folder)) return;
    folder = WithoutClosingBackslash(folder);
    // The exchange file inside the folder bears the folder's name.
    const CString path = folder.IsEmpty() ? CString() : JoinPath(folder, GetFileNameOfPath(folder));
    if (path.IsEmpty()) return;
    RestoreFromFile(path);
}

void CBackupCommands::OnRestoreZkvFile()
{
    CFileDialog dialog(TRUE, nullptr, nullptr, OFN_FILEMUSTEXIST | OFN_EXPLORER | OFN_ENABLESIZING | OFN_HIDEREADONLY,
                       TableText(IDS_ZKV_FILE_FILTER), &m_view);
    const CString title = TableText(IDS_RESTORE_TITLE);
    dialog.m_ofn.lpstrTitle = title;
    const CString start =
        m_view.CurrentUser() ? CAppPrefMgr::GetInstance()->GetBackupFolderOrDocuments(m_view.CurrentUser()) : CString();
    if (!start.IsEmpty()) dialog.m_ofn.lpstrInitialDir = start.GetString();
    if (m_view.RunModal(dialog) != IDOK || dialog.GetPathName().IsEmpty()) return;
    RestoreFromFile(dialog.GetPathName());
}

void CBackupCommands::RestoreFromFile(const CString& path)
{
    IBackupService* service = GetBackupService();
    if (!service) return;
    if (CQuestion(IDS_RESTORE_CONFIRM).Icon(MB_ICONEXCLAMATION).Ask() != Answer::Yes) return;
    CUserItem* user = m_view.CurrentUser();
    // A file that lost lines replaces the database only when the user agrees
    // to what it still holds.
    auto askLeftOut = [](const CString& question) {
        return CQuestion(question).Icon(MB_ICONEXCLAMATION).Ask() == Answer::Yes;
    };
    IBackupService::RestoreOutcome outcome = service->Restore(
        m_view.GetDatabase(), user, path, [this](const std::string& text) { return AskRestorePassword(text); },
        askLeftOut);
    if (outcome.cancelled) return;
    if (!outcome.restored) {
        if (!outcome.messageText.IsEmpty()) AfxMessageBox(outcome.messageText, MB_OK | MB_ICONEXCLAMATION);
        return;
    }
    // The rows and the details pane show records that are about to be freed.
    if (m_view.GetRecordList().m_hWnd) m_view.GetRecordList().DeleteAllItems();
    m_view.ShowDetails(nullptr);
    // The records the database held are gone: the event log and the smart
    // lists hear of each before they are freed.
    CZorvikanDesktopApp* app = m_view.App();
    if (app && outcome.previous) {
        CRecordList& old = outcome.previous->GetRecords();
        for (POSITION pos = old.GetHeadPosition(); pos;) {
            CRecord* record = static_cast<CRecord*>(old.GetNext(pos));
            if (!record->IsDeleted()) app->OnRecordDeleted(record, old);
        }
    }
    outcome.previous.reset();
    // The pictures of the custom icons the restore brought back.
    m_view.ReloadCustomIcons();
    m_view.RebuildIconImageList();
    m_view.ReloadAndRefresh(user, false);
    m_view.GetPluginLink().SignalDatabaseChange();
    if (!outcome.notAsItWas.IsEmpty()) AfxMessageBox(outcome.notAsItWas, MB_OK | MB_ICONEXCLAMATION);
}

BlowfishKeyPtr CBackupCommands::AskRestorePassword(const std::string& text)
{
    // The import's password prompt, asked until the password opens the
    // file or the user cancels.
    IExchangeService* exchange = GetExchangeService();
    if (!exchange) return nullptr;
    CZorvikanDesktopView::ModalRun run(m_view);
    return exchange->AskImportPassword(&m_view, text);
}

void CBackupCommands::BackupOnExit()
{
    IBackupService* service = GetBackupService();
    CUserItem* user = m_view.CurrentUser();
    if (!service || !user) return;
    // Ended from the lock there is no key: no backup is written, and every
    // older one stays (ExitRoad.h).
    if (m_view.GetLockPrompt().ExitRoad().EndsWithKey()) service->BackupOnExit(m_view.GetDatabase(), user);
}
