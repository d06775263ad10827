// Restoring a database from an exchange file or folder.
#include "exchange/backup/DatabaseRestore.h"

#include "core/os/ChangeNotify.h"
#include "core/os/FileUtils.h"
#include "core/prefs/ProductNames.h"
#include "core/store/CutStore.h"
#include "core/store/DatabaseObj.h"
#include "exchange/ExchangeIds.h"
#include "exchange/backup/BackupFolders.h"
#include "exchange/backup/BackupIcons.h"
#include "exchange/backup/BackupLists.h"
#include "exchange/import/ExchangeImport.h"

namespace {

void MoveList(CObjectList& from, CObjectList& to)
{
    while (!from.IsEmpty()) to.Add(static_cast<CBaseItem*>(from.RemoveHead()));
}

// Where the restored attachment files wait until the database is saved.
CString StagingFolder(const CString& attachmentsFolder)
{
    return attachmentsFolder.IsEmpty() ? CString() : attachmentsFolder + kRestoringFilesSuffix;
}

}  // namespace

void MoveDatabaseItems(CDatabaseObj& from, CDatabaseObj& to)
{
    MoveList(from.GetTypes(), to.GetTypes());
    MoveList(from.GetCategories(), to.GetCategories());
    MoveList(from.GetRecords(), to.GetRecords());
}

CString RestoreLeftOutQuestion(int records, const CString& leftOut)
{
    CString question;
    question.Format(kTextRestoreLeftOut, records, (LPCSTR)leftOut);
    return question;
}

RestoreResult RestoreFromFile(CDatabaseObj& db, const CString& path, const BlowfishKeyPtr& masterKey,
                              const FilePasswordAsk& askPassword, const CString& attachmentsFolder,
                              const LeftOutAsk& askLeftOut, bool save, const CString& iconsFolder)
{
    RestoreResult result;
    // Everything about the file is settled before the database is touched.
    ImportFileCheck check = PrepareImportFile(path, kFormatDetect, masterKey);
    if (check.messageId != 0) {
        result.messageId = check.messageId;
        return result;
    }
    BlowfishKeyPtr cipher = check.cipher;
    if (check.needsPassword) {
        cipher = askPassword ? askPassword(check.text) : nullptr;
        if (!cipher) {
            result.outcome = RestoreResult::kCancelled;
            return result;
        }
    }

    const CString staging = StagingFolder(attachmentsFolder);
    if (!staging.IsEmpty()) {
        backup::RemoveTree(staging);
        CreateFolderPath(staging);
    }
    CDatabaseObj restored;
    // The files cuts keep beside the database keep their names: no restored
    // record takes one.
    restored.HoldIds(db.GetHeldIds());
    ImportResult imported;
    auto notices = std::make_shared<CNotifyProviderList>();
    ImportExchangeText(restored, check.format, check.text, cipher.get(), path, staging, notices.get(), imported);
    result.leftOut = imported.LeftOutText();
    if (imported.records == 0) {
        if (!staging.IsEmpty()) backup::RemoveTree(staging);
        result.outcome = RestoreResult::kNothingFound;
        result.messageId = IDS_IMPORT_READ_ERROR;
        // An empty file, or one of types alone, says so.
        if (result.leftOut.IsEmpty()) result.leftOut = imported.NothingText();
        return result;
    }
    // Lines were lost on the way: the user sees what is left before it
    // takes the place of everything.
    if (!result.leftOut.IsEmpty() &&
        !(askLeftOut && askLeftOut(RestoreLeftOutQuestion(imported.records, result.leftOut)))) {
        if (!staging.IsEmpty()) backup::RemoveTree(staging);
        result.outcome = RestoreResult::kDeclined;
        return result;
    }

    // The types and categories that no record brought back.
    result.notAsItWas = BringBackBackupLists(restored, path, cipher.get(), notices.get(), imported.typesCut);

    // A picture of the backup whose id the user's icons hold with another
    // picture comes back under a free id, which its records and types show.
    const IconIdMoves iconMoves = MovesForTakenIconIds(path, iconsFolder, restored);
    MoveItemIcons(restored, iconMoves);
    auto previous = std::make_shared<CDatabaseObj>();
    MoveDatabaseItems(db, *previous);
    MoveDatabaseItems(restored, db);
    if (save) {
        result.saveResult = db.Save();
        if (result.saveResult != 0) {
            MoveDatabaseItems(db, restored);  // dropped with the local object
            MoveDatabaseItems(*previous, db);
            if (!staging.IsEmpty()) backup::RemoveTree(staging);
            result.outcome = RestoreResult::kSaveFailed;
            return result;
        }
    }
    // The files of cuts waiting for their paste come along into the new
    // folder; if they cannot, the old folder stays and the restored files
    // join it.
    if (!staging.IsEmpty() && (!KeepCutFiles(attachmentsFolder, attachmentsFolder, staging) ||
                               !backup::ReplaceFolder(staging, attachmentsFolder))) {
        // The old folder could not be moved aside: the restored files join it.
        backup::MoveFilesInto(staging, attachmentsFolder);
        backup::RemoveTree(staging);
    }
    result.iconsRestored = RestoreBackupIcons(path, iconsFolder, iconMoves);
    result.outcome = RestoreResult::kRestored;
    result.records = imported.records;
    result.attachmentsCopied = imported.attachmentsCopied;
    result.previous = std::move(previous);
    result.notices = std::move(notices);
    return result;
}
