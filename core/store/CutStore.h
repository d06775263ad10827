#pragma once
// The records of a cut, kept beside their database until they are pasted.
//
// A cut deletes its records from the database and puts their exchange text
// on the clipboard. What that text cannot carry waits in a file of the cut
// beside the database: the text itself and each record's attachment name and
// key, under a key of the cut's own, which only the clipboard (with the
// text) and, under the user's master key, the file hold; and, in the clear,
// the token that names the cut and each cut record's id and uids. The
// attachment files stay in the "Files" folder under their names: nothing is
// copied or moved at the cut, and no new item of the database ever takes one
// of their ids while a file of a cut names them (CDatabaseObj's held ids).
// So a paste brings each record back whole, into this database or another
// user's, also after the program ended or was killed; and when the text left
// the clipboard by anything but the user's own change, the records are put
// back from here.
//
// The file of a cut goes through these names, each step one rename or one
// whole write, so a kill at any moment leaves it under one of them:
//   "<database>.cut.<token>"          waiting for the paste
//   "<database>.cut.<token>.pasting"  being pasted into another database,
//                                     which a note beside that one names
//   "<database>.cut.<token>.drop"     its attachment files being deleted
// A record brought back takes the uid the file names for it (its new uid),
// so whether a paste or a put-back reached a database's file is seen in that
// file: the mark that keeps a kill from bringing a record twice.
#include <atomic>
#include <cstdint>
#include <string>
#include <unordered_set>
#include <vector>

#include "core/crypto/Blowfish.h"
#include "core/crypto/SecretString.h"
#include "core/items/UniqueKey.h"
#include "framework/CString.h"

constexpr int kCutTokenSize = 16;
constexpr int kCutKeySize = 16;

// One cut record.
struct CutEntry {
    // Its id: its attachment file, when it has one, keeps that name.
    int32_t id = 0;
    // Its uid in the database it was cut from, and the one it comes back with.
    uint8_t uid[kUniqueKeySize] = {};
    uint8_t newUid[kUniqueKeySize] = {};
    bool hasFile = false;
    // The database holds its record already (a sync brought it back): the
    // cut brings it no more and keeps no file for it.
    bool settled = false;
};

// What the file of a cut holds in the clear.
struct CutHeader {
    uint8_t token[kCutTokenSize] = {};
    // In the order of the records in the cut's text.
    std::vector<CutEntry> entries;
    // The ids of the attachment files it keeps.
    std::unordered_set<int32_t> FileIds() const;
};

// The key of one cut, from the system's random source; wiped when it goes.
struct CutKey {
    uint8_t bytes[kCutKeySize] = {};
    CutKey() = default;
    CutKey(const CutKey& other);
    CutKey& operator=(const CutKey& other);
    ~CutKey();
    // A new key; false when the system's random source failed.
    bool MakeNew();
};

// What the file of a cut holds under the cut's key.
struct CutSecrets {
    // The exchange text the cut put on the clipboard.
    CSecretString text;
    // Per entry: the attachment's name and key (both empty: none).
    std::vector<CSecretString> names;
    std::vector<CSecretString> keys;
};

// The states of a file of a cut, by its name.
enum class CutFileState { Waiting, Pasting, Dropping };

struct CutFile {
    CString path;
    CutFileState state = CutFileState::Waiting;
};

// The attachments folder beside a database, and the name an item's
// attachment file has there.
CString AttachmentsBeside(const CString& databasePath);
CString AttachmentFileName(int32_t id);

// The token as 32 hexadecimal digits, as file names and notes carry it.
CString CutTokenText(const uint8_t token[kCutTokenSize]);
// The name of the file of a cut waiting beside the database.
CString CutFilePath(const CString& databasePath, const uint8_t token[kCutTokenSize]);
// The database a file of a cut belongs to (empty for another name).
CString CutFileDatabase(const CString& cutPath);
// Every file of a cut beside the database.
std::vector<CutFile> CutFilesBeside(const CString& databasePath);
// Whether the name is one the program gives a file of a cut or a note of a
// paste beside the user's database (in any state, or on its way in).
bool IsCutFileName(const std::string& name);

// Writes the file of a new cut at path (nothing may be there): the cut's
// key under masterKey (null: in the clear, as the database of a user without
// a password is). 0, or the system's error code with nothing written.
int WriteCutFile(const CString& path, const CutHeader& header, const CutKey& key, const CutSecrets& secrets,
                 const BlowfishContext* masterKey);
// The part in the clear. 0; -1 when the file is not a whole file of a cut;
// else the system's error code.
int ReadCutHeader(const CString& path, CutHeader& header);
// The cut's key, read under masterKey (null: a file written without one;
// a key in the clear is read only so). 0; -1 for a damaged file or another
// master key; else the system's error.
int ReadCutKey(const CString& path, const BlowfishContext* masterKey, CutKey& key);
// The part under the cut's key. 0; -1 for a damaged file or another key.
int ReadCutSecrets(const CString& path, const CutKey& key, CutSecrets& secrets);

// The password changed: the cut keys of the files of cuts beside the
// database are sealed again, under the new master key (null: in the clear).
// A file whose key the old one does not open is left as it is.
void ResealCutFiles(const CString& databasePath, const BlowfishContext* oldKey, const BlowfishContext* newKey);

// The ids of the attachment files every file of a cut beside the database
// keeps (whatever its state): no new item of the database may take one.
std::unordered_set<int32_t> HeldCutFileIds(const CString& databasePath);

// Another state: the file renamed (Pasting and Dropping name the token).
// The new path; empty when the rename failed.
CString RenameCutFile(const CString& path, const uint8_t token[kCutTokenSize], CutFileState state);

// Deletes the attachment files of a file of a cut that is Dropping, then the
// file itself. stop, when set, ends it between two files (what is left is
// done the next time). True once all of it is done.
bool FinishCutDrop(const CString& dropPath, const std::atomic<bool>* stop);

// The attachments folder of a database is being replaced whole by
// toFolder (a restore, a handheld's files): the files the waiting cuts
// beside it keep are moved from fromFolder into toFolder first, so the cut
// brings them along at its paste. One already in toFolder stays there.
// False when one could not be moved (nothing then may replace the folder).
bool KeepCutFiles(const CString& attachmentsFolder, const CString& fromFolder, const CString& toFolder);

// A paste into another database, written beside that database before it is
// saved ("<database>.cutin.<token>"): which file of a cut is Pasting into
// it, the uids its records came with, and the attachment files to move
// once that database's file holds them.
struct CutNote {
    CString pastingPath;
    std::vector<std::string> uids;  // 16 hexadecimal digits each
    struct Move {
        CString from, to;
    };
    std::vector<Move> moves;
};
CString CutNotePath(const CString& databasePath, const uint8_t token[kCutTokenSize]);
// Every note beside the database.
std::vector<CString> CutNotesBeside(const CString& databasePath);
// Removes what a write of a cut's file or a paste's note left half made
// beside the database: only the program holding the database writes them,
// and never while it opens it.
void RemoveUnfinishedCutFiles(const CString& databasePath);
int WriteCutNote(const CString& path, const CutNote& note);
int ReadCutNote(const CString& path, CutNote& note);
// committed: the database beside the note holds the records. Then the
// files are moved and the file of the cut and the note go; otherwise the
// moves are undone, the file of the cut waits again and the note goes. A
// file that cannot be moved keeps the note and the file of the cut for the
// next time. stop ends it between two files, as for a drop. False when
// stopped.
bool FinishCutNote(const CString& notePath, bool committed, const std::atomic<bool>* stop);
