#include "mainwindow/data/UserFolderMoves.h"

#include <windows.h>

#include <cstring>
#include <vector>

#include "core/os/FileUtils.h"
#include "core/os/HeldFolder.h"
#include "core/os/PathUtils.h"
#include "core/prefs/AppPrefMgr.h"
#include "core/prefs/AppPrefs.h"
#include "core/prefs/ProductNames.h"
#include "core/store/DatabaseObj.h"
#include "core/store/UserFolderMove.h"
#include "core/users/UserItem.h"

namespace {

bool FolderExists(const CString& folder)
{
    const DWORD attributes = ::GetFileAttributesA(folder.GetString());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

CString LastComponent(CString path)
{
    path.TrimRight("\\/");
    const int at = path.ReverseFind('\\');
    return at < 0 ? path : path.Mid(at + 1);
}

}  // namespace

DatabaseFolderMove MoveUserDatabaseFolder(CDatabaseObj& database, CUserItem* user, const CString& oldFolder,
                                          const CString& newFolder, HWND /*owner*/)
{
    if (!user || newFolder.IsEmpty() || IsSameFolder(oldFolder, newFolder)) return DatabaseFolderMove::Unchanged;
    const CString target = JoinPath(newFolder, MakeSafeUserName(user->GetKeyName()));
    if (IsSameFolder(target, oldFolder)) return DatabaseFolderMove::Unchanged;
    if (FileExists(JoinPath(target, kDatabaseFileName))) return DatabaseFolderMove::DatabaseThere;
    // The note first, in the folder the preferences name until the move is
    // stored: a kill at any moment from here leaves the records where the
    // next start finds them (SettleUserFolderMove).
    if (WriteFolderMoveNote(oldFolder, target) != 0) return DatabaseFolderMove::Failed;
    TellFolderMoveMoment("move-noted");
    const int result = database.MoveToFolder(target);
    if (result != 0) {
        RemoveFolderMoveNote(oldFolder);
        if (result == ERROR_FILE_EXISTS || result == ERROR_ALREADY_EXISTS) return DatabaseFolderMove::DatabaseThere;
        return DatabaseFolderMove::Failed;
    }
    TellFolderMoveMoment("database-moved");
    // The database went first; attachments, icons and the rest follow.
    const bool whole = MoveFolderEntries(oldFolder, target);
    TellFolderMoveMoment("entries-moved");
    CAppPrefMgr::GetInstance()->GetPrefs()->SetUserDirectory(user, target);
    TellFolderMoveMoment("folder-stored");
    RemoveFolderMoveNote(oldFolder);
    if (whole) zvos::RemoveFolderDirect(oldFolder.Std());  // only when nothing was left behind
    return DatabaseFolderMove::Moved;
}

BackupFolderMove MoveUserBackupFolder(CUserItem* user, const CString& oldFolder, const CString& newFolder,
                                      CString& movedTo)
{
    movedTo.Empty();
    if (!user || newFolder.IsEmpty() || IsSameFolder(oldFolder, newFolder)) return BackupFolderMove::Unchanged;
    auto manager = CAppPrefMgr::GetInstance();
    const CString current = manager->GetUserBackupDirectory(user);
    const bool hasCurrent = !current.IsEmpty() && FolderExists(current);
    const CString name = hasCurrent ? LastComponent(current) : MakeSafeUserName(user->GetKeyName());
    const CString destination = JoinPath(newFolder, kBackupFolderName);
    const CString moved = JoinPath(destination, name);
    movedTo = moved;
    if (hasCurrent && IsSameFolder(moved, current)) return BackupFolderMove::Unchanged;
    // Backups there are someone else's (another computer's on a disk, another
    // user's): never written over, never taken as the user's.
    if (::GetFileAttributesA(moved.GetString()) != INVALID_FILE_ATTRIBUTES) return BackupFolderMove::Taken;
    // The new folder made where the chosen one leads, no link on the way.
    const zvos::HeldFolder chosen(newFolder.Std());
    if (!FolderExists(destination)) chosen.MakeFolder(kBackupFolderName);
    const zvos::HeldFolder backups(chosen, kBackupFolderName);
    if (backups.MakeFolder(name.Std()) != 0) return BackupFolderMove::Failed;
    if (hasCurrent) {
        // Entry by entry, to another volume too; a move that cannot be made
        // whole goes back.
        if (!MoveFolderEntries(current, moved)) {
            if (!MoveFolderEntries(moved, current)) return BackupFolderMove::Split;
            zvos::RemoveFolderDirect(moved.Std());
            return BackupFolderMove::Failed;
        }
        zvos::RemoveFolderDirect(current.Std());
    }
    manager->GetPrefs()->SetBackupDirectory(user, moved);
    return BackupFolderMove::Moved;
}
