#pragma once
// Opening the current user's database into the main view's database object,
// at the first update and at every reopen (reload notice, user switch,
// unlock, sync). A load that fails leaves the object empty; saving it would
// write an empty file over the user's records, so the object is then held
// read-only until a later open succeeds, and the caller shows the error. A
// file that is not there is never made here: a new database is made only
// where the user is asked first (app/logon/MissingDatabase.h).
#include "framework/CString.h"

class CDatabaseObj;

// Opens "ZorvikanDatabase.zdb" in the folder (CDatabaseObj::
// OpenExistingInFolder). 0 when loaded, the object then writable again;
// otherwise the load's result (never 0; kDatabaseMissing for a file that is
// not there) with the object held read-only. An empty folder gives -1 and
// leaves the object read-only too.
int OpenUserDatabase(CDatabaseObj& database, const CString& folder, bool clearFirst);

// The text shown when the database could not be opened: the file's path and
// the system's or the loader's reason; for a file that is not there, the
// copies of it the program kept beside it.
CString DescribeOpenFailure(const CString& filePath, int result);
