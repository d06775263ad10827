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
//
// Options' move of the user's backup folder leaves the same note in the
// backup folder before anything moves, naming the folder the backups go
// to; the next start finishes such a move too: the rest of the backups
// follow and the new folder is stored.
#include <vector>

#include "core/os/FileSystemOs.h"
#include "core/prefs/AppPrefMgr.h"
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
// it stays too. Each folder of alone (CAppPrefMgr::GetFoldersNotTheUsers:
// another user's, the program's roots) met in from, at any depth, stays
// where it is with all it holds, and is added to stayed when given; a
// folder holding one moves entry by entry around it. True when nothing but
// the note is left in from.
bool MoveFolderEntries(const CString& from, const CString& to, const std::vector<CAppPrefMgr::UsersFolder>& alone,
                       std::vector<CAppPrefMgr::UsersFolder>* stayed = nullptr);

// The reset's archive of a user's folder leaves the same note, of a kind of
// its own, before anything moves: the one folder the archive has just made
// for itself, with what names that very folder (its volume and its index
// there), then each folder it takes the program's files from (the user's
// folder, the user's backup folder) with the folder they go to, which lies
// in that one. The note lies in the folder that moves: the user's folder,
// or the backup folder when only that one moves (the user's folder is
// another user's too; an archive of all users gathers each folder of the
// users' own choosing once, a backup folder into the data root's backup
// folder, each with a note of its own). The note goes once everything has
// moved. A kill before that
// leaves it, and the next start undoes the archive: what had gone into the
// archive comes back, so that the user's files are all in one place again,
// where they were. The note is input like any file found on disk: the undo
// takes back only out of the folder the archive made, reached without a link,
// and never out of a folder any user's settings point to.
struct ArchiveMove {
    CString from;
    CString to;
};
struct ArchiveNote {
    CString archive;
    zvos::FileIdentity identity;
    std::vector<ArchiveMove> moves;
};
// The name a folder takes in an archive: its own, or, for a drive's root,
// which has none, the name the user's own folder has by default. The
// archive's folder is named after it too.
CString ArchiveEntryName(const CString& folder, CUserItem* user);
// Writes the archive's note into folder (the one that moves); archive is the
// folder the archive has just made, each move's to lies in it. 0 or the
// system's error code.
int WriteArchiveNote(const CString& folder, const CString& archive, const std::vector<ArchiveMove>& moves);
// The archive's note in folder; false when there is none, or it is a folder
// move's note, or it is not whole.
bool ReadArchiveNote(const CString& folder, ArchiveNote& note);

// What the start found of a move under way.
enum class FolderMoveSettled {
    None,              // no move under way
    Finished,          // the database had gone: the rest followed and the new folder is stored
    Dropped,           // the database had not left: the note went, nothing else changed
    DatabaseBoth,      // a database in both folders: the old one stays the user's, the note went
    NoDatabase,        // no database in either: the note stays, for the user to be told
    Refused,           // on a removable disk, a note naming a folder outside its data root: nothing moved
    ArchiveUndone,     // an archive of the folder was cut short: what it had moved is back
    ArchiveNotUndone,  // the same, but some of it could not come back: the note stays
    ArchiveRefused,    // an archive's note naming a folder the archive did not make: nothing moved, the note stays
    ArchiveGone,       // the archive's folder is no longer there: nothing could come back, the note went
};

// Settles the move or archive the note in the user's folder tells of, and
// an archive the note in the user's backup folder tells of (the start and a
// switch to the user call it before the folder is opened);
// target is the folder the note named (for an archive undone: the user's
// folder or backup folder, where the files are again; for one not undone: the archive's
// folders that still hold some of them, a line each; for one refused: the
// note; for one whose folder is gone: that folder). users: every user, whose folders no undo of an archive takes from.
// Then a move of the user's backup folder cut short is finished, when its
// note names a folder of the form the move makes, no other user's, reached
// without a link (on a removable disk, inside its data root); a note naming
// anything else moves nothing.
FolderMoveSettled SettleUserFolderMove(CUserItem* user, const std::vector<CUserItem*>& users, CString& target);

// Tells the tests' seam (core/os/ProcessSeams.h) the moment the move has
// reached.
void TellFolderMoveMoment(const char* moment);
