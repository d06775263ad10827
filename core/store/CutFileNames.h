#pragma once
// The names the program gives the files of its cuts and the notes of its
// pastes beside a user's database (CutStore.h, CutNote.h), and the one
// reader of them: their listing, the removal of half-made ones and the
// erase's recognition of the program's own files all go through it.
#include <cstdint>
#include <string>
#include <vector>

#include "framework/CString.h"

constexpr int kCutTokenSize = 16;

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
// The note of a paste into the database (CutNote.h) that a cut's token names.
CString CutNotePath(const CString& databasePath, const uint8_t token[kCutTokenSize]);
// Every note beside the database.
std::vector<CString> CutNotesBeside(const CString& databasePath);
// Removes what a write of a cut's file or a paste's note left half made
// beside the database (never through a link): only the program holding the
// database writes them, and never while it opens it.
void RemoveUnfinishedCutFiles(const CString& databasePath);
