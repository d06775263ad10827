#pragma once
// What of a user's folder an install takes to the disk: the user's database
// and the attachment files and pictures it names, nothing else the folder
// holds (a folder of the user's choosing, Documents itself, holds the
// user's other files and may hold the data root with other users' data).
// The names are read without the password: a record's id and every item's
// icon lie outside the encrypted part of the file.
#include <set>
#include <string>

#include "framework/CString.h"

class CReplacingFileSet;

struct DatabaseNamedFiles {
    // "<hex id>.zfa" in "Files": of every record not deleted (without the
    // key it cannot be told which of them carry one; the names are the
    // program's own either way).
    std::set<std::string> attachments;
    // "<decimal id>.png" in "Icons": every custom icon an item names.
    std::set<std::string> icons;
};

// Reads the database file at path (the caller holds the database mutex,
// so that these are the names of the bytes it copies). 0, or the load's
// error: a file that cannot be read names nothing.
int ReadDatabaseNamedFiles(const CString& databasePath, DatabaseNamedFiles& named);

// The user's own of the user's folder at source as the new version of the
// disk's copy of it at destination (nothing of the disk read through a link:
// a link in the place of its database or its files stops the install): the database (as read, under the
// database mutex), then the attachment files and pictures it names. A
// database on the disk that differs from it is kept first, with the files
// it names as the disk holds them, in a folder of its own beside
// destination ("<destination>.replaced-YYYY-MM-DD", "-2" ... when that is
// taken), laid out as a user's folder so that it opens with its own
// attachments; keptFolder then names it (one kept earlier with the same
// database counts as kept). Everything goes through the set: nothing
// reaches the disk before its commit. 0, or the first error with failed
// naming the file or folder that could not be read or written.
int StageUserFolder(CReplacingFileSet& files, const CString& source, const CString& destination, CString& keptFolder,
                    CString& failed);

// A new folder beside the disk's user folder at diskFolder for what the
// install keeps of the disk ("<diskFolder>.replaced-YYYY-MM-DD", "-2" ...
// when that is taken), made through the set. 0 or the error, failed naming
// where.
int MakeKeptFolder(CReplacingFileSet& files, const CString& diskFolder, CString& keptFolder, CString& failed);
