#pragma once
// Moving a user's database folder and default backup folder where the
// Options sheet points them, and storing the new place only once the move
// has succeeded (windows only: silent shell moves).
#include <windows.h>

#include <vector>

// IsSameFolder: folders compared by what they are (one way, in core).
#include "core/os/FolderIdentity.h"
#include "core/prefs/AppPrefMgr.h"
#include "framework/CString.h"

class CDatabaseObj;
class CUserItem;

enum class DatabaseFolderMove {
    Unchanged,      // same folder: nothing moved
    Moved,          // database and the rest of the folder moved, stored
    DatabaseThere,  // the target holds a database already: nothing changed
    Failed,         // the move failed: nothing stored
    Shared,         // the folder is another user's too (stayed[0]): nothing changed
};

// Moves the database into newFolder joined with the user's file-name-safe
// key name, then the rest of the user's folder, and stores that folder as
// "User Directory". users: every user; a folder of another user's, and the
// program's roots, stay where they are wherever they lie in the user's
// folder, each added to stayed.
DatabaseFolderMove MoveUserDatabaseFolder(CDatabaseObj& database, CUserItem* user, const std::vector<CUserItem*>& users,
                                          const CString& oldFolder, const CString& newFolder, HWND owner,
                                          std::vector<CAppPrefMgr::UsersFolder>& stayed);

enum class BackupFolderMove {
    Unchanged,  // same folder: nothing moved
    Moved,      // the backups moved, the new folder stored
    Taken,      // a folder of that name is there already (another computer's, another user's): nothing changed
    Failed,     // the move failed: everything back where it was, nothing stored
    Split,      // the move failed and not every backup could go back: some lie in each folder, nothing stored
};

// Moves the user's backup folder into newFolder joined with "Backup" (to
// another volume too), into a folder of its own name made there, and stores
// where it went as "Backup Directory". A backup folder that does not exist
// yet has nothing to move: the new one is made. Nothing there is written
// over or taken over, nothing is moved through a link. movedTo is where the
// backups went (or would have gone). users: every user; a folder of another
// user's, and the program's roots, stay where they are, each added to
// stayed; a backup folder another user has too moves nothing, its backups
// stay there for that user, and the user's new backups go to the new folder.
BackupFolderMove MoveUserBackupFolder(CUserItem* user, const std::vector<CUserItem*>& users, const CString& oldFolder,
                                      const CString& newFolder, CString& movedTo,
                                      std::vector<CAppPrefMgr::UsersFolder>& stayed);
