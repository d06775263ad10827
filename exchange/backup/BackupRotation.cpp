// Backup folders and the automatic backup's rotation.
#include "exchange/backup/BackupRotation.h"

#include "core/items/Record.h"
#include "core/os/FileUtils.h"
#include "core/os/PathUtils.h"
#include "core/prefs/ProductNames.h"
#include "core/store/DatabaseObj.h"
#include "core/store/PasswordVerifier.h"
#include "exchange/ExchangeIds.h"
#include "exchange/backup/BackupFolders.h"
#include "exchange/backup/BackupIcons.h"
#include "exchange/backup/BackupLists.h"
#include "exchange/readers/ExchangeFormats.h"
#include "exchange/writers/ExportWriter.h"

namespace {

// The automatic backups take the numbers 0 to 4 in turn.
const int kBackupSlots = 5;

// The backup of these records is complete when every attachment file that
// exists in the user's folder is in its "Files" too.
bool AttachmentsComplete(const std::vector<const CRecord*>& records, const CString& attachmentsFolder,
                         const CString& backupFolder)
{
    // Only a record with both an attachment name and a key is checked. A file missing from the
    // user's folder does not count against the backup.
    if (attachmentsFolder.IsEmpty()) return true;
    const CString files = JoinPath(backupFolder, "Files");
    for (const CRecord* record : records) {
        if (record->GetAttachmentName().IsEmpty() || record->GetAttachmentKey().IsEmpty()) continue;
        const CString stored = record->GetAttachmentFileName();
        if (FileExists(JoinPath(attachmentsFolder, stored)) && !FileExists(JoinPath(files, stored))) return false;
    }
    return true;
}

}  // namespace

// Number 3 gives the prefix followed by "3.zkv".
CString AutomaticBackupName(int number)
{
    CString name;
    name.Format("%s%d.zkv", kAutomaticBackupPrefix, number);
    return name;
}

// A counter of 4 gives 0, and so does a negative counter, so the numbers wrap inside the five
// slots.
int NextBackupNumber(int counter)
{
    const int next = counter + 1;
    return next < 0 || next >= kBackupSlots ? 0 : next;
}

// A result of 0 means the backup is whole. A failure to write the export or the lists comes first.
// Then missing attachments are reported ahead of missing icons.
unsigned WriteBackupFolder(const CDatabaseObj& db, const CString& path, const BlowfishContext* cipher,
                           const CString& attachmentsFolder, const CString& iconsFolder, ExportShortfall* shortfall)
{
    ExportShortfall told;
    const std::vector<const CRecord*> records = CollectAllRecords(db);
    unsigned result = WriteExportFile(db, kFormatZkv4, records, true, path, cipher, attachmentsFolder, &told);
    if (result == 0 && !WriteBackupLists(db, path, cipher)) result = IDS_EXPORT_WRITE_ERROR;
    if (result == 0) told.iconsLeftOut = !CopyUsedIcons(db, records, iconsFolder, path);
    // A record whose attachment file was already missing is told too: the
    // backup lacks it all the same.
    if (result == 0 && !told.attachmentsLeftOut.empty())
        result = kBackupFilesMissingId;
    else if (result == 0 && told.iconsLeftOut)
        result = kBackupIconsMissingId;
    // The shortfall reaches the caller on failure as well, with its list of attachments left out.
    if (shortfall) *shortfall = std::move(told);
    return result;
}

// counter changes only when a backup stands, so a failed run tries the same slot again. Without a
// cipher, only a database whose verifier passes VerifierIsZero is backed up; any other ends as
// kNoKey.
AutomaticBackupResult WriteAutomaticBackup(const CDatabaseObj& db, const CString& folder, int& counter,
                                           const BlowfishContext* cipher, const CString& attachmentsFolder,
                                           const CString& iconsFolder)
{
    AutomaticBackupResult result;
    const std::vector<const CRecord*> records = CollectAllRecords(db);
    // A database without records writes nothing and returns the result as first built.
    if (records.empty()) return result;
    if (!cipher && !VerifierIsZero(db.GetVerifier())) {
        result.outcome = AutomaticBackupResult::kNoKey;
        return result;
    }
    if (folder.IsEmpty()) {
        result.outcome = AutomaticBackupResult::kNoFolder;
        return result;
    }
    const int number = NextBackupNumber(counter);
    result.path = JoinPath(folder, AutomaticBackupName(number));
    // Every step below that fails now reports kFailed with its message id.
    result.outcome = AutomaticBackupResult::kFailed;
    if (!PathExists(folder) && CreateFolderPath(folder) != 0) {
        result.messageId = IDS_EXPORT_CREATE_ERROR;
        return result;
    }
    // Written under a name of its own (ending in ".zkv", as a ZkvFolder's
    // must), so that the backup it replaces stays whole until it is done.
    CString partName;
    partName.Format("%s%d.new.zkv", kAutomaticBackupPrefix, number);
    const CString part = JoinPath(folder, partName);
    // Clears a part folder left over from a run that was cut short.
    backup::RemoveTree(part);
    result.messageId = WriteExportFile(db, kFormatZkv4, records, true, part, cipher, attachmentsFolder);
    // Unlike WriteBackupFolder, an attachment left out fails the automatic backup, and the old one
    // stays in place.
    if (result.messageId == 0 && !AttachmentsComplete(records, attachmentsFolder, part))
        result.messageId = IDS_EXPORT_WRITE_ERROR;
    if (result.messageId == 0 && !CopyUsedIcons(db, records, iconsFolder, part))
        result.messageId = IDS_EXPORT_WRITE_ERROR;
    if (result.messageId == 0 && !WriteBackupLists(db, part, cipher)) result.messageId = IDS_EXPORT_WRITE_ERROR;
    // The file inside bears the folder's name.
    if (result.messageId == 0 &&
        !backup::RenamePath(JoinPath(part, partName), JoinPath(part, AutomaticBackupName(number))))
        result.messageId = IDS_EXPORT_WRITE_ERROR;
    // The finished folder takes the place of the slot's previous backup only after every step has
    // succeeded.
    if (result.messageId == 0 && !backup::ReplaceFolder(part, result.path)) result.messageId = IDS_EXPORT_WRITE_ERROR;
    if (result.messageId != 0) {
        // The partial folder is removed, so no half-written backup is left beside the others.
        backup::RemoveTree(part);
        return result;
    }
    counter = number;
    result.outcome = AutomaticBackupResult::kWritten;
    return result;
}
