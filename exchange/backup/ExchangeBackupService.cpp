// Backup and restore with the user's folders and keys.
#include "exchange/backup/ExchangeBackupService.h"

#include "core/os/ChangeNotify.h"
#include "core/prefs/AppPrefMgr.h"
#include "core/prefs/AppPrefs.h"
#include "core/store/MasterPwdMgr.h"
#include "exchange/ExchangeIds.h"
#include "exchange/backup/BackupRotation.h"
#include "exchange/backup/DatabaseRestore.h"
#include "exchange/dialogs/ExchangeMessages.h"
#include "exchange/dialogs/ExportDialogs.h"
#include "exchange/writers/ExportWriter.h"

// Attachments and icons come from the preferences' folders for this user. A null user passes empty
// folder names. The final true asks ExportOutcomeOf for the wording of a backup rather than of an
// export.
ExportOutcome CExchangeBackupService::WriteBackup(const CDatabaseObj& db, CUserItem* user, const CString& path,
                                                  const BlowfishContext* cipher)
{
    std::shared_ptr<CAppPrefMgr> manager = CAppPrefMgr::GetInstance();
    const CString attachments = user ? manager->GetAttachmentsDirectory(user) : CString();
    const CString icons = user ? manager->GetIconsDirectory(user) : CString();
    ExportShortfall shortfall;
    // The shortfall collects the system's error of a failure and the attachments and icons the
    // folder lacks, so the outcome can name them.
    const unsigned result = WriteBackupFolder(db, path, cipher, attachments, icons, &shortfall);
    return ExportOutcomeOf(result, shortfall, true);
}

namespace {

// The automatic backup into the user's next folder; counter moved on when it
// stands.
bool WriteUsersAutomaticBackup(const CDatabaseObj& db, CUserItem* user, int& counter)
{
    std::shared_ptr<CAppPrefMgr> manager = CAppPrefMgr::GetInstance();
    // When this key is null, a database with a password comes back as kNoKey and nothing is
    // written, as when the program ends while locked.
    const BlowfishKeyPtr key = GetMasterPwdMgr()->GetKey();
    const AutomaticBackupResult result =
        WriteAutomaticBackup(db, manager->GetUserBackupDirectory(user), counter, key.get(),
                             manager->GetAttachmentsDirectory(user), manager->GetIconsDirectory(user));
    // Only kWritten counts. kNothingToWrite, kNoFolder, kNoKey and kFailed all leave the stored
    // counter as it was.
    return result.outcome == AutomaticBackupResult::kWritten;
}

}  // namespace

void CExchangeBackupService::BackupOnExit(const CDatabaseObj& db, CUserItem* user)
{
    // Without a user there is no backup folder or counter to use, so nothing is backed up.
    if (!user) return;
    std::shared_ptr<CAppPrefs> prefs = CAppPrefMgr::GetInstance()->GetPrefs();
    // The stored counter is the number of the last backup written. For example, a stored 4 makes
    // this backup Backup-0.zkv and moves counter to 0.
    int counter = prefs->GetBackupFileCounter(user);
    // The counter is stored only when the backup stands, so a failed one does not use up a number
    // and the next attempt reuses the same slot.
    if (WriteUsersAutomaticBackup(db, user, counter)) prefs->SetBackupFileCounter(user, counter);
}

CString CExchangeBackupService::MessageText(unsigned messageId) const { return ExchangeMessageText(messageId); }

IBackupService::RestoreOutcome CExchangeBackupService::Restore(CDatabaseObj& db, CUserItem* user, const CString& path,
                                                               const PasswordAsk& askPassword,
                                                               const LeftOutAsk& askLeftOut)
{
    std::shared_ptr<CAppPrefMgr> manager = CAppPrefMgr::GetInstance();
    const CString attachments = user ? manager->GetAttachmentsDirectory(user) : CString();
    const CString icons = user ? manager->GetIconsDirectory(user) : CString();
    // A null user gives empty folders: no attachment files are copied and no icons are restored.
    // save is true, so the database is saved inside RestoreFromFile.
    RestoreResult result =
        RestoreFromFile(db, path, GetMasterPwdMgr()->GetKey(), askPassword, attachments, askLeftOut, true, icons);
    RestoreOutcome outcome;
    outcome.restored = result.outcome == RestoreResult::kRestored;
    // A declined left-out question counts as cancelled, like a cancelled password prompt: the user
    // chose to keep the database.
    outcome.cancelled = result.outcome == RestoreResult::kCancelled || result.outcome == RestoreResult::kDeclined;
    if (result.outcome == RestoreResult::kSaveFailed) {
        // A failed save has its own text and no messageId; the database already has its old items
        // back.
        outcome.messageText = kTextRestoreSaveFailed;
    } else {
        outcome.messageId = result.messageId;
        outcome.messageText = ExchangeMessageText(result.messageId);
        // A file whose every line was lost says which.
        if (!outcome.messageText.IsEmpty() && !result.leftOut.IsEmpty()) outcome.messageText += "\r\n" + result.leftOut;
    }
    outcome.notAsItWas = result.notAsItWas;
    // previous is set only on kRestored, for the caller to report the old records as deleted.
    outcome.previous = std::move(result.previous);
    // Notices are posted only once the restored items are in the database. On any other outcome
    // the database keeps its old items, so nothing is posted.
    if (outcome.restored && result.notices) result.notices->PostAll(user);
    return outcome;
}

bool CExchangeBackupService::ShowTip(CWnd* parent, CUserItem* user, int kind)
{
    CExportImportTipDlg dlg(parent, kind, user);
    return dlg.DoModal() == IDOK;
}

bool CExchangeBackupService::AskBackupName(CWnd* parent, const CString& folder, CString& path)
{
    CGetFileNameDlg dlg(parent);
    dlg.m_strPath = folder;
    // On cancel, path is left untouched. On OK it takes the path the dialog ends with, which
    // starts from folder.
    if (dlg.DoModal() != IDOK) return false;
    path = dlg.m_strPath;
    return true;
}
