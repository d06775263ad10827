#pragma once
// The note of a paste into another database ("<database>.cutin.<token>"),
// written beside that database before it is saved. It names the cut being
// pasted by its token alone: the file of that cut is Pasting beside one of
// the program's users' databases, which the program looks up itself. It
// holds the uids the records came with, and, by id only, which of the cut's
// attachment files becomes which of this database's once this database's
// file holds the records. It names no path. For a user with a password it is
// sealed under the master key (CutTrust.h), so that no note another program
// writes moves anything.
//
// Its bytes: "ZVCUTIN" and the version 2; the token (16 bytes); the count of
// uids (4 bytes, little-endian) and each uid (8 bytes); the count of moves
// (4 bytes) and each move's two ids (4 bytes each: the cut's, this
// database's); the seal's form (1 byte: 0 none, 1 sealed under the master
// key) and the seal (8 bytes, when sealed) of everything before it; the
// checksum (2 bytes, big-endian, as items have it) of everything before it.
#include <atomic>
#include <cstdint>
#include <string>
#include <unordered_set>
#include <vector>

#include "core/crypto/Blowfish.h"
#include "core/store/CutStore.h"
#include "framework/CString.h"

struct CutNote {
    uint8_t token[kCutTokenSize] = {};
    std::vector<std::string> uids;  // 16 hexadecimal digits each
    struct Move {
        int32_t from = 0;  // the id of the cut's file
        int32_t to = 0;    // the id it takes beside this database
    };
    std::vector<Move> moves;
};

// Writes the note whole, sealed under masterKey (null: a user without a
// password). 0, or the system's error code.
int WriteCutNote(const CString& path, const CutNote& note, const BlowfishContext* masterKey);
// 0; -1 when it is not a whole note of this version, its token is not the
// one its name gives, it is reached through a link, or it is not sealed
// under masterKey (null: only a note without a seal); else the system's
// error code.
int ReadCutNote(const CString& path, const BlowfishContext* masterKey, CutNote& note);
// The database, among those (the program's users'), beside which the cut of
// the note is Pasting or waits again; never except itself. Empty for none.
CString CutNoteSource(const CutNote& note, const std::vector<CString>& databases, const CString& except);
// committed: the database beside the note holds the records. Then the
// files are moved from source's "Files" into this database's and the file
// of the cut and the note go; otherwise the moves are undone, the file of
// the cut waits again and the note goes. Only files that the cut's file
// names, each its own database's, none reached through a link, none that
// an id of live (this database's items) names. A file that cannot be moved
// keeps the note and the file of the cut for the next time. An empty source
// (its cut is gone): the note goes once every file it moves is here. stop
// ends it between two files. False when stopped.
bool FinishCutNote(const CString& notePath, const CutNote& note, const CString& source, bool committed,
                   const std::unordered_set<int32_t>& live, const std::atomic<bool>* stop);
// The password changed: the notes beside the database sealed again.
void ResealCutNotes(const CString& databasePath, const BlowfishContext* oldKey, const BlowfishContext* newKey);
