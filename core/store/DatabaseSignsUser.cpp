// What a user's section and folder show of a database that is not there:
// through the preference manager, which only the windows build has.
#include <memory>

#include "core/os/FileUtils.h"
#include "core/os/PathUtils.h"
#include "core/prefs/AppPrefMgr.h"
#include "core/prefs/AppPrefs.h"
#include "core/prefs/ProductNames.h"
#include "core/store/DatabaseHead.h"
#include "core/store/DatabaseSigns.h"
#include "core/store/DiskUserFolder.h"
#include "core/store/KeptDatabaseCopies.h"
#include "core/store/UserFolderMove.h"

namespace {

// A hint counts when the held buffer has any bytes or GetHint gives a non-empty text.
bool HasStoredHint(CAppPrefs& prefs, CUserItem* user)
{
    CAppPrefs::HeldBuffer hint(prefs.GetHintBuffer(user));
    return hint.length > 0 || !prefs.GetHint(user).IsEmpty();
}

}  // namespace

DatabaseSignsFound FindDatabaseSigns(CUserItem* user)
{
    DatabaseSignsFound found;
    // A null user gets the defaults (note -1, every flag false, no copies), which
    // WeighDatabaseSigns reads as no sign, the same as a new user.
    if (!user) return found;
    std::shared_ptr<CAppPrefMgr> manager = CAppPrefMgr::GetInstance();
    std::shared_ptr<CAppPrefs> prefs = manager->GetPrefs();
    // Without preferences the note stays -1 and settings and hint stay false; the folder below is
    // still looked at.
    if (prefs) {
        found.note = prefs->GetMasterPasswordNote(user);
        found.settings = prefs->HasUserSettings(user);
        found.hint = HasStoredHint(*prefs, user);
    }
    // Looked at, never made (GetAttachmentsDirectory would make them).
    const CString folder = manager->GetUserDirectory(user);
    if (!folder.IsEmpty()) {
        found.filesFolder = PathExists(JoinPath(folder, kAttachmentsFolderName));
        found.iconsFolder = PathExists(JoinPath(folder, kIconsFolderName));
        found.copies = KeptDatabaseCopies(folder);
        // Takes the list just found, so it must come after KeptDatabaseCopies.
        found.protectedCopy = AnyKeptCopyHasPassword(folder, found.copies);
        found.movingTo = ReadFolderMoveNote(folder);
    }
    return found;
}

DatabaseSigns ReadDatabaseSigns(CUserItem* user) { return WeighDatabaseSigns(FindDatabaseSigns(user)); }

PasswordCheck CheckUserPassword(CUserItem* user, const CSecretString& password, CString* cause, DatabaseHead* head)
{
    const CString path = CAppPrefMgr::GetInstance()->GetDatabasePath(user);
    // A removable disk's user folder that is not the disk's own is not read.
    const CString strangers = DescribeStrangersUserFolder(user);
    // Decided before ReadDatabaseHead, so nothing of a stranger's folder is opened; a given head
    // is reset to an empty reading.
    if (!strangers.IsEmpty()) {
        if (head) *head = DatabaseHead();
        if (cause) *cause = strangers;
        return PasswordCheck::NotRead;
    }
    const DatabaseHead read = ReadDatabaseHead(path);
    if (head) *head = read;
    const PasswordCheck check = CheckPasswordAgainstHead(read, password);
    if (check != PasswordCheck::NotRead) return check;
    // Example: the file is missing, the password is empty and the user shows no sign, so the
    // result is Right; the same case with a stored hint gives NotRead.
    if (read.read == DatabaseRead::Missing && password.IsEmpty() && !ReadDatabaseSigns(user).hadDatabase)
        return PasswordCheck::Right;
    if (cause) {
        *cause = DescribeUnreadDatabase(path, read);
        if (read.read == DatabaseRead::Missing) *cause += "\n\nNo password can be checked against it.";
    }
    return PasswordCheck::NotRead;
}
