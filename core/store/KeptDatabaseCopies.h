#pragma once
// What lies beside a user's database file that holds its records when the
// file itself is gone: the copies the program keeps of it (KeptCopy.h: of a
// damaged file, of an older version's, of the file before a sync or before
// another version replaced it, its new version on the way in) and the old
// version an install set aside (ReplacingFileSet.h), by the names the
// program gives them, and the note of a move of the folder under way
// (UserFolderMove.h).
#include <vector>

#include "framework/CString.h"

// The names of the program's copies of the database file beside it in the
// folder, sorted; no other file is named.
std::vector<CString> KeptDatabaseCopies(const CString& folder);

// Whether any of those copies is protected by a master password (one that
// cannot be read counts as protected).
bool AnyKeptCopyHasPassword(const CString& folder, const std::vector<CString>& copies);

// The text that tells a user their database is not where it was expected:
// the path, the copies beside it by name, a move of the folder that was
// under way, and what the question below it offers.
CString DescribeMissingDatabase(const CString& databasePath, const std::vector<CString>& copies,
                                const CString& movingTo, bool hadPassword);
