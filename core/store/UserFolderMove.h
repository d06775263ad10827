#pragma once
// The record of a move of a user's folder (Options' new database location)
// that outlives a kill, and its settling at the next start.
//
// Before anything moves, a note naming the new folder is put beside the
// database in the old folder, the one the preferences name until the move
// is stored ("ZorvikanDatabase.zdb.moving-to"). Then the database moves,
// then the rest of the folder, then the preferences take the new folder,
// and last the note goes. Whatever moment a kill comes at, the folder the
// preferences name holds either the database or the note that says where it
// went; the next start finishes a move whose database went (or drops a note
// whose database never left), before anything opens the folder.
#include "core/prefs/ProductNames.h"
#include "framework/CString.h"

class CUserItem;

// The note's name beside the database: kFolderMoveNoteName.

// Writes the note into folder (replacing any earlier one in one step). 0 or
// the system's error code.
int WriteFolderMoveNote(const CString& folder, const CString& target);
// The folder the note in folder names; empty when there is none (or it
// cannot be read).
CString ReadFolderMoveNote(const CString& folder);
// Removes the note; true when none is left.
bool RemoveFolderMoveNote(const CString& folder);

// Moves every entry of from into to (made when missing), files and folders,
// leaving the note and anything reached through a link where they are.
// Nothing in to is replaced: a folder of the same name takes the entries
// in; a file of the same name stays, and the one in from goes only when
// both hold the same bytes (its move had ended but for its going), else
// it stays too. True when nothing but the note is left in from.
bool MoveFolderEntries(const CString& from, const CString& to);

// What the start found of a move under way.
enum class FolderMoveSettled {
    None,          // no move under way
    Finished,      // the database had gone: the rest followed and the new folder is stored
    Dropped,       // the database had not left: the note went, nothing else changed
    DatabaseBoth,  // a database in both folders: the old one stays the user's, the note went
    NoDatabase,    // no database in either: the note stays, for the user to be told
    Refused,       // on a removable disk, a note naming a folder outside its data root: nothing moved
};

// Settles the move the note in the user's folder tells of (the start and a
// switch to the user call it before the folder is opened); target is the
// folder the note named.
FolderMoveSettled SettleUserFolderMove(CUserItem* user, CString& target);

// Tells the tests' seam (core/os/ProcessSeams.h) the moment the move has
// reached.
void TellFolderMoveMoment(const char* moment);
