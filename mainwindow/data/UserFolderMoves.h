#pragma once
// Moving a user's database folder and default backup folder where the
// Options sheet points them, and storing the new place only once the move
// has succeeded (windows only: silent shell moves).
#include <windows.h>

// IsSameFolder: folders compared by what they are (one way, in core).
#include "core/os/FolderIdentity.h"
#include "framework/CString.h"

class CDatabaseObj;
class CUserItem;

enum class DatabaseFolderMove {
    Unchanged,      // same folder: nothing moved
    Moved,          // database and the rest of the folder moved, stored
    DatabaseThere,  // the target holds a database already: nothing changed
    Failed,         // the move failed: nothing stored
};

// Moves the database into newFolder joined with the user's file-name-safe
// key name, then the rest of the user's folder, and stores that folder as
// "User Directory".
DatabaseFolderMove MoveUserDatabaseFolder(CDatabaseObj& database, CUserItem* user, const CString& oldFolder,
                                          const CString& newFolder, HWND owner);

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
// backups went (or would have gone).
BackupFolderMove MoveUserBackupFolder(CUserItem* user, const CString& oldFolder, const CString& newFolder,
                                      CString& movedTo);
