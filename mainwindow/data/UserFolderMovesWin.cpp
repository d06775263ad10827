#include "mainwindow/data/UserFolderMoves.h"

#include <windows.h>

#include <cstring>
#include <vector>

#include "core/os/FileUtils.h"
#include "core/os/HeldFolder.h"
#include "core/os/PathUtils.h"
#include "core/os/ShellFileOps.h"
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

bool MoveUserBackupFolder(CUserItem* user, const CString& oldFolder, const CString& newFolder, HWND owner)
{
    if (!user || newFolder.IsEmpty() || IsSameFolder(oldFolder, newFolder)) return false;
    auto manager = CAppPrefMgr::GetInstance();
    const CString current = manager->GetUserBackupDirectory(user);
    const CString destination = JoinPath(newFolder, kBackupFolderName);
    CString moved;
    if (!current.IsEmpty() && FolderExists(current)) {
        if (!MovePathSilently(current, destination, owner)) return false;
        moved = JoinPath(destination, LastComponent(current));
    } else {
        moved = JoinPath(destination, MakeSafeUserName(user->GetKeyName()));
        ::CreateDirectoryA(destination.GetString(), nullptr);
        if (!::CreateDirectoryA(moved.GetString(), nullptr) && !FolderExists(moved)) return false;
    }
    if (!FolderExists(moved)) return false;
    manager->GetPrefs()->SetBackupDirectory(user, moved);
    return true;
}
