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

// Another user's folder that folder is too; null when none. (A user's
// folder may be one of the program's roots: what is the user's in it goes,
// the rest stays.)
const CAppPrefMgr::UsersFolder* SharedWith(const CString& folder, const std::vector<CAppPrefMgr::UsersFolder>& alone)
{
    for (const CAppPrefMgr::UsersFolder& other : alone)
        if (!other.owner.IsEmpty() && IsSameFolder(other.folder, folder)) return &other;
    return nullptr;
}

}  // namespace

DatabaseFolderMove MoveUserDatabaseFolder(CDatabaseObj& database, CUserItem* user, const std::vector<CUserItem*>& users,
                                          const CString& oldFolder, const CString& newFolder, HWND /*owner*/,
                                          std::vector<CAppPrefMgr::UsersFolder>& stayed)
{
    stayed.clear();
    if (!user || newFolder.IsEmpty() || IsSameFolder(oldFolder, newFolder)) return DatabaseFolderMove::Unchanged;
    const CString target = JoinPath(newFolder, MakeSafeUserName(user->GetKeyName()));
    if (IsSameFolder(target, oldFolder)) return DatabaseFolderMove::Unchanged;
    const std::vector<CAppPrefMgr::UsersFolder> alone = CAppPrefMgr::GetInstance()->GetFoldersNotTheUsers(users, user);
    // A database another user opens too is never taken from that user.
    if (const CAppPrefMgr::UsersFolder* theirs = SharedWith(oldFolder, alone)) {
        stayed.push_back({oldFolder, theirs->owner});
        return DatabaseFolderMove::Shared;
    }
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
    const bool whole = MoveFolderEntries(oldFolder, target, alone, &stayed);
    TellFolderMoveMoment("entries-moved");
    CAppPrefMgr::GetInstance()->GetPrefs()->SetUserDirectory(user, target);
    TellFolderMoveMoment("folder-stored");
    RemoveFolderMoveNote(oldFolder);
    if (whole) zvos::RemoveFolderDirect(oldFolder.Std());  // only when nothing was left behind
    return DatabaseFolderMove::Moved;
}

BackupFolderMove MoveUserBackupFolder(CUserItem* user, const std::vector<CUserItem*>& users, const CString& oldFolder,
                                      const CString& newFolder, CString& movedTo,
                                      std::vector<CAppPrefMgr::UsersFolder>& stayed)
{
    movedTo.Empty();
    stayed.clear();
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
    const std::vector<CAppPrefMgr::UsersFolder> alone = manager->GetFoldersNotTheUsers(users, user);
    // Backups another user makes in that folder too stay there for that
    // user: nothing of it moves, the user's next backups go to the new one.
    const CAppPrefMgr::UsersFolder* theirs = hasCurrent ? SharedWith(current, alone) : nullptr;
    if (theirs) stayed.push_back({current, theirs->owner});
    if (!hasCurrent || theirs) {
        manager->GetPrefs()->SetBackupDirectory(user, moved);
        return BackupFolderMove::Moved;
    }
    // The note first, in the folder the preferences name until the move is
    // stored: a kill from here on leaves the backups where the next start
    // finds them and finishes the move (SettleUserFolderMove).
    if (WriteFolderMoveNote(current, moved) != 0) {
        zvos::RemoveFolderDirect(moved.Std());
        return BackupFolderMove::Failed;
    }
    TellFolderMoveMoment("backup-move-noted");
    // Entry by entry, to another volume too; a move that cannot be made
    // whole goes back. Another user's folder in it stays where it is.
    if (!MoveFolderEntries(current, moved, alone, &stayed) && stayed.empty()) {
        const bool back = MoveFolderEntries(moved, current, alone);
        RemoveFolderMoveNote(current);
        if (!back) return BackupFolderMove::Split;
        zvos::RemoveFolderDirect(moved.Std());
        return BackupFolderMove::Failed;
    }
    TellFolderMoveMoment("backups-moved");
    manager->GetPrefs()->SetBackupDirectory(user, moved);
    TellFolderMoveMoment("backup-folder-stored");
    RemoveFolderMoveNote(current);
    if (stayed.empty()) zvos::RemoveFolderDirect(current.Std());
    return BackupFolderMove::Moved;
}
