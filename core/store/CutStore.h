#pragma once
// The records of a cut, kept beside their database until they are pasted.
//
// A cut deletes its records from the database and puts their exchange text
// on the clipboard. What that text cannot carry waits in a file of the cut
// beside the database: the text itself and each record's attachment name and
// key, under a key of the cut's own, which only the program's memory and,
// under the user's master key, the file hold (the clipboard names the cut by
// its token alone); and, in the clear, the token that names the cut and
// each cut record's id and uids. For a user with a password the whole file
// is sealed under the master key (CutTrust.h): what it names is acted on
// only when the seal holds, so no file another program writes moves,
// deletes or brings in anything. The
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
//
// What a file of a cut names is only ever ids of the attachment files in the
// "Files" folder beside its own database, never a path; nothing is done
// through a link (a "Files" that is one, a file of a cut that is one), and
// a cut's end never deletes a file that a live item's id names.
#include <atomic>
#include <cstdint>
#include <string>
#include <unordered_set>
#include <vector>

#include "core/crypto/Blowfish.h"
#include "core/crypto/SecretString.h"
#include "core/items/UniqueKey.h"
#include "core/store/CutFileNames.h"
#include "core/store/CutTrust.h"
#include "framework/CString.h"

constexpr int kCutKeySize = 16;

// One cut record.
struct CutEntry {
    // Its id: its attachment file, when it has one, keeps that name.
    int32_t id = 0;
    // Its uid in the database it was cut from, and the one it comes back with.
    uint8_t uid[kUniqueKeySize] = {};
    uint8_t newUid[kUniqueKeySize] = {};
    bool hasFile = false;
    // The database holds its record already, in this version or a newer one
    // (a sync brought it back): the cut brings it no more.
    bool settled = false;
    // The moment of the record's last change, as it was cut (seconds since
    // 1970, 0: unknown): which version a sync brought back is weighed by it.
    int32_t modifiedTime = 0;
};

// What the file of a cut holds in the clear.
struct CutHeader {
    uint8_t token[kCutTokenSize] = {};
    // The moment of the cut, which its deletion marks in the database hold
    // (seconds since 1970; 0: unknown, an older build's file).
    int32_t cutTime = 0;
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

// Tells the tests' seam (core/os/ProcessSeams.h) the moment a cut or its
// paste has reached.
void TellCutMoment(const char* moment);

// The "Files" folder beside the database, resolved once (CutTrust.h).
DirectFolder AttachmentsFolderOf(const CString& databasePath);
// Whether the attachment file of that id is in the "Files" folder beside the
// database, reached directly (neither the folder nor the file a link).
bool IsOwnAttachmentFile(const CString& databasePath, int32_t id);
bool IsOwnAttachmentFile(const DirectFolder& files, int32_t id);
// Deletes a file of a cut or a note of a paste, never what a link leads to.
bool DeleteCutFile(const CString& path);

// Writes the file of a new cut at path (nothing may be there): the cut's
// key under masterKey (null: in the clear, as the database of a user without
// a password is). 0, or the system's error code with nothing written.
int WriteCutFile(const CString& path, const CutHeader& header, const CutKey& key, const CutSecrets& secrets,
                 const BlowfishContext* masterKey);
// The part in the clear, as the file says it, without its seal checked
// (which ids are held, whether its records are in the database). 0; -1
// when the file is not a whole file of a cut (or is reached through a
// link); else the system's error code.
int ReadCutHeader(const CString& path, CutHeader& header);
// The same, only when the file is the program's own for a user with that
// master key (null: a user without a password): sealed under it (an older
// build's file, which has no seal, is not); a user without a password
// takes only a file whose key is in the clear. Before anything is moved,
// deleted or brought in for it. -1 otherwise.
int ReadCheckedCutHeader(const CString& path, const BlowfishContext* masterKey, CutHeader& header);
// Both, from one reading of the file: its header checked so, and its key.
int ReadCheckedCut(const CString& path, const BlowfishContext* masterKey, CutHeader& header, CutKey& key);
// The cut's key, read under masterKey (null: a file written without one;
// a key in the clear is read only so), the file checked as above. 0; -1
// for a damaged file or another master key; else the system's error.
int ReadCutKey(const CString& path, const BlowfishContext* masterKey, CutKey& key);
// An older build's file (version 1: no seal) of a user with a password,
// whose key that master key opens: its header, whose ids and uids nothing
// vouches for (no seal covers them, and a sealed file stripped to version 1
// could name any), and its key, which does open the secrets of the cut: the
// records' text and their attachments' names and keys. 0; -1 for any other
// file (or without a master key); else the system's error code.
int ReadOlderCut(const CString& path, const BlowfishContext* masterKey, CutHeader& header, CutKey& key);
// The part under the cut's key. 0; -1 for a damaged file or another key.
int ReadCutSecrets(const CString& path, const CutKey& key, CutSecrets& secrets);

// The password changed: the files of cuts and the notes beside the database
// are sealed again, under the new master key (null: the key in the clear
// and no seal). A file the old key does not open is left as it is.
void ResealCutFiles(const CString& databasePath, const BlowfishContext* oldKey, const BlowfishContext* newKey);

// The ids of the attachment files every file of a cut beside the database
// keeps (whatever its state): no new item of the database may take one.
std::unordered_set<int32_t> HeldCutFileIds(const CString& databasePath);

// Another state: the file renamed (Pasting and Dropping name the token).
// The new path; empty when the rename failed or the file is reached
// through a link.
CString RenameCutFile(const CString& path, const uint8_t token[kCutTokenSize], CutFileState state);

// Deletes the attachment files of a file of a cut that is Dropping, then the
// file itself. header: what the program knows of it (its memory, or the
// file read with ReadCheckedCutHeader). Never a file whose id is in live (the
// items of the database) or that a file of another cut beside it keeps, nor
// one reached through a link. stop, when set, ends it between two files
// (what is left is done the next time). True once all of it is done.
bool FinishCutDrop(const CString& dropPath, const CutHeader& header, const std::unordered_set<int32_t>& live,
                   const std::atomic<bool>* stop);

// The files a cut kept for records its database holds again in the same or
// a newer version under other ids (ids): each goes, unless a live item of
// the database (live) has its id, a file of a cut beside the database keeps
// it, or it is reached through a link. stop as above. True once done.
bool DeleteSupersededCutFiles(const CString& databasePath, const std::vector<int32_t>& ids,
                              const std::unordered_set<int32_t>& live, const std::atomic<bool>* stop);

// The attachments folder of a database is being replaced whole by
// toFolder (a restore, a handheld's files): the files the waiting cuts
// beside it keep are moved from fromFolder into toFolder first, so the cut
// brings them along at its paste. One already in toFolder stays there.
// False when one could not be moved (nothing then may replace the folder).
// Nothing moves through a link.
bool KeepCutFiles(const CString& attachmentsFolder, const CString& fromFolder, const CString& toFolder);
