#include "core/store/UserFolderMove.h"

#include <windows.h>

#include <atomic>
#include <cstring>
#include <string>
#include <vector>

#include "core/os/FileUtils.h"
#include "core/os/FolderIdentity.h"
#include "core/os/PathUtils.h"
#include "core/os/ProcessSeams.h"
#include "core/prefs/AppPrefMgr.h"
#include "core/prefs/AppPrefs.h"
#include "core/prefs/ProductNames.h"
#include "core/store/ReplacingFile.h"
#include "core/users/UserItem.h"
#include "framework/CException.h"

namespace {

// The first line of a note, so that no other file is taken for one.
const char kNoteFirstLine[] = "Zorvikan folder move 1";
// The first and last lines of an archive's note: one cut short names nothing.
const char kArchiveNoteFirstLine[] = "Zorvikan archive 1";
const char kArchiveNoteLastLine[] = "end";
// An archive's note is never longer than this.
const DWORD kLongestArchiveNote = 16 * 1024;

std::atomic<FolderMoveMomentObserver> g_momentObserver{nullptr};

CString NotePath(const CString& folder) { return JoinPath(folder, kFolderMoveNoteName); }

DWORD AttributesOf(const CString& path) { return ::GetFileAttributesA(path.GetString()); }

bool IsLink(DWORD attributes)
{
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0;
}

bool IsFolder(DWORD attributes)
{
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

// The names in a folder, without "." and "..", with their attributes.
std::vector<std::pair<CString, DWORD>> Entries(const CString& folder)
{
    std::vector<std::pair<CString, DWORD>> names;
    WIN32_FIND_DATAA data;
    HANDLE find = ::FindFirstFileA(JoinPath(folder, "*").GetString(), &data);
    if (find == INVALID_HANDLE_VALUE) return names;
    do {
        if (std::strcmp(data.cFileName, ".") != 0 && std::strcmp(data.cFileName, "..") != 0)
            names.emplace_back(data.cFileName, data.dwFileAttributes);
    } while (::FindNextFileA(find, &data));
    ::FindClose(find);
    return names;
}

bool HasDatabase(const CString& folder)
{
    return !folder.IsEmpty() && AttributesOf(JoinPath(folder, kDatabaseFileName)) != INVALID_FILE_ATTRIBUTES;
}

// The note's text, when it is a plain file of at most limit bytes; empty
// otherwise.
std::string ReadNoteText(const CString& folder, DWORD limit)
{
    if (folder.IsEmpty()) return std::string();
    const CString path = NotePath(folder);
    // A link in the note's place is nobody's note.
    const DWORD attributes = AttributesOf(path);
    if (attributes == INVALID_FILE_ATTRIBUTES || IsLink(attributes) || IsFolder(attributes)) return std::string();
    HANDLE file = ::CreateFileA(path.GetString(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE) return std::string();
    std::string text(limit, '\0');
    DWORD got = 0;
    const BOOL read = ::ReadFile(file, &text[0], limit, &got, nullptr);
    ::CloseHandle(file);
    if (!read) return std::string();
    text.resize(got);
    return text;
}

// Moves every entry of from back into to (made when missing): never over an
// entry that is there, for that one is whole (a move takes its source away
// only once the copy is complete), and never through a link. True when from
// is left empty.
bool MoveEntriesBack(const CString& from, const CString& to)
{
    if (AttributesOf(to) == INVALID_FILE_ATTRIBUTES) CreateFolderPath(to);
    bool whole = true;
    for (const auto& [name, attributes] : Entries(from)) {
        const CString source = JoinPath(from, name);
        const CString destination = JoinPath(to, name);
        if (IsLink(attributes)) {
            whole = false;
            continue;
        }
        const DWORD there = AttributesOf(destination);
        if (IsFolder(attributes)) {
            if (there == INVALID_FILE_ATTRIBUTES && ::MoveFileExA(source.GetString(), destination.GetString(), 0))
                continue;
            if (there != INVALID_FILE_ATTRIBUTES && (!IsFolder(there) || IsLink(there))) {
                whole = false;
                continue;
            }
            if (!MoveEntriesBack(source, destination) || !::RemoveDirectoryA(source.GetString())) whole = false;
            continue;
        }
        if (there != INVALID_FILE_ATTRIBUTES ||
            !::MoveFileExA(source.GetString(), destination.GetString(), MOVEFILE_COPY_ALLOWED | MOVEFILE_WRITE_THROUGH))
            whole = false;
    }
    return whole;
}

// Whether the folder lies inside one of the data roots the reset's archives
// are made in (the program's, and the one below the documents folder).
bool InArchiveRoot(const CString& folder)
{
    for (const CString& root : {CAppPrefMgr::GetInstance()->GetDataRoot(), CAppPrefMgr::GetDocumentsDataRoot()})
        if (!root.IsEmpty() && IsSameOrAbove(root, folder) && !IsSameFolder(root, folder)) return true;
    return false;
}

// An archive of the user's folder that a kill cut short: whatever of the
// user's folder and backup folder it had moved comes back from the
// archive's folders, which go too when nothing else is left in them.
FolderMoveSettled UndoArchive(CUserItem* user, const CString& folder, CString& target)
{
    auto manager = CAppPrefMgr::GetInstance();
    const CString backups = manager->GetUserBackupDirectory(user);
    std::vector<CString> archived;
    for (const ArchiveMove& move : ReadArchiveNote(folder)) {
        // Only the user's own folders come back, and only out of an archive
        // in a data root, never one that holds them.
        const bool usersOwn =
            IsSameFolder(move.from, folder) || (!backups.IsEmpty() && IsSameFolder(move.from, backups));
        if (!usersOwn || !InArchiveRoot(move.to) || IsSameOrAbove(move.to, move.from)) continue;
        archived.push_back(move.to);
        const DWORD attributes = AttributesOf(move.to);
        if (!IsFolder(attributes) || IsLink(attributes)) continue;
        if (MoveEntriesBack(move.to, move.from)) ::RemoveDirectoryA(move.to.GetString());
    }
    // The archive's own folders, made for it: gone once empty, never the
    // data root.
    for (CString path : archived) {
        while (!path.IsEmpty() && InArchiveRoot(path)) {
            const DWORD attributes = AttributesOf(path);
            if (attributes != INVALID_FILE_ATTRIBUTES && !::RemoveDirectoryA(path.GetString())) break;
            path = GetDirectoryOfPath(path, false);
        }
    }
    RemoveFolderMoveNote(folder);
    target = folder;
    return FolderMoveSettled::ArchiveUndone;
}

}  // namespace

FolderMoveMomentObserver SetFolderMoveMomentObserver(FolderMoveMomentObserver observer)
{
    return g_momentObserver.exchange(observer);
}

void TellFolderMoveMoment(const char* moment)
{
    if (FolderMoveMomentObserver observer = g_momentObserver.load()) observer(moment);
}

int WriteFolderMoveNote(const CString& folder, const CString& target)
{
    CReplacingFile note(NotePath(folder));
    if (int error = note.Open()) return error;
    const std::string text = std::string(kNoteFirstLine) + "\r\n" + target.Std() + "\r\n";
    try {
        note.GetFile().Write(text.data(), static_cast<UINT>(text.size()));
    } catch (const CFileException& e) {
        note.Discard();
        return e.m_lOsError > 0 ? static_cast<int>(e.m_lOsError) : -1;
    }
    return note.Commit();
}

CString ReadFolderMoveNote(const CString& folder)
{
    if (folder.IsEmpty()) return CString();
    const CString path = NotePath(folder);
    // A link in the note's place is nobody's note.
    const DWORD attributes = AttributesOf(path);
    if (attributes == INVALID_FILE_ATTRIBUTES || IsLink(attributes) || IsFolder(attributes)) return CString();
    HANDLE file = ::CreateFileA(path.GetString(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE) return CString();
    char bytes[2 * MAX_PATH + 64] = {};
    DWORD got = 0;
    const BOOL read = ::ReadFile(file, bytes, sizeof(bytes) - 1, &got, nullptr);
    ::CloseHandle(file);
    if (!read) return CString();
    const std::string text(bytes, got);
    const std::string first = std::string(kNoteFirstLine) + "\r\n";
    if (text.compare(0, first.size(), first) != 0) return CString();
    const size_t end = text.find("\r\n", first.size());
    if (end == std::string::npos || end == first.size()) return CString();
    return CString(text.substr(first.size(), end - first.size()).c_str());
}

int WriteArchiveNote(const CString& folder, const std::vector<ArchiveMove>& moves)
{
    std::string text = std::string(kArchiveNoteFirstLine) + "\r\n";
    for (const ArchiveMove& move : moves) text += move.from.Std() + "\r\n" + move.to.Std() + "\r\n";
    text += std::string(kArchiveNoteLastLine) + "\r\n";
    CReplacingFile note(NotePath(folder));
    if (int error = note.Open()) return error;
    try {
        note.GetFile().Write(text.data(), static_cast<UINT>(text.size()));
    } catch (const CFileException& e) {
        note.Discard();
        return e.m_lOsError > 0 ? static_cast<int>(e.m_lOsError) : -1;
    }
    return note.Commit();
}

std::vector<ArchiveMove> ReadArchiveNote(const CString& folder)
{
    const std::string text = ReadNoteText(folder, kLongestArchiveNote);
    std::vector<std::string> lines;
    for (size_t start = 0; start < text.size();) {
        const size_t end = text.find("\r\n", start);
        if (end == std::string::npos) break;
        lines.push_back(text.substr(start, end - start));
        start = end + 2;
    }
    std::vector<ArchiveMove> moves;
    // Its first line, pairs of folders, its last line: nothing else.
    if (lines.size() < 2 || lines.front() != kArchiveNoteFirstLine || lines.back() != kArchiveNoteLastLine ||
        lines.size() % 2 != 0)
        return moves;
    for (size_t i = 1; i + 1 < lines.size(); i += 2) {
        if (lines[i].empty() || lines[i + 1].empty()) return std::vector<ArchiveMove>();
        moves.push_back({CString(lines[i].c_str()), CString(lines[i + 1].c_str())});
    }
    return moves;
}

bool RemoveFolderMoveNote(const CString& folder)
{
    const CString path = NotePath(folder);
    if (AttributesOf(path) == INVALID_FILE_ATTRIBUTES) return true;
    return ::DeleteFileA(path.GetString()) != 0;
}

bool MoveFolderEntries(const CString& from, const CString& to)
{
    if (AttributesOf(to) == INVALID_FILE_ATTRIBUTES) CreateFolderPath(to);
    bool whole = true;
    for (const auto& [name, attributes] : Entries(from)) {
        // The note (and its new version on its way in) stays with the folder
        // the preferences name until the move is stored.
        if (name.Left((int)std::strlen(kFolderMoveNoteName)).CompareNoCase(kFolderMoveNoteName) == 0) continue;
        const CString source = JoinPath(from, name);
        const CString destination = JoinPath(to, name);
        // Never through a link: it stays, and what it points at too.
        if (IsLink(attributes)) {
            whole = false;
            continue;
        }
        // The new folder inside the old one never moves into itself.
        const CString inside = source + "\\";
        if (to.CompareNoCase(source) == 0 || to.Left(inside.GetLength()).CompareNoCase(inside) == 0) {
            whole = false;
            continue;
        }
        const DWORD there = AttributesOf(destination);
        if (IsFolder(attributes)) {
            if (there == INVALID_FILE_ATTRIBUTES && ::MoveFileExA(source.GetString(), destination.GetString(), 0))
                continue;
            // Another volume, or a folder half moved before: entry by entry.
            if (there != INVALID_FILE_ATTRIBUTES && (!IsFolder(there) || IsLink(there))) {
                whole = false;
                continue;
            }
            if (!MoveFolderEntries(source, destination) || !::RemoveDirectoryA(source.GetString())) whole = false;
            continue;
        }
        if (IsFolder(there) || IsLink(there)) {
            whole = false;
            continue;
        }
        // The file still here is the one whose move had not ended.
        const DWORD flags = MOVEFILE_COPY_ALLOWED | MOVEFILE_WRITE_THROUGH |
                            (there != INVALID_FILE_ATTRIBUTES ? MOVEFILE_REPLACE_EXISTING : 0);
        if (!::MoveFileExA(source.GetString(), destination.GetString(), flags)) whole = false;
    }
    return whole;
}

FolderMoveSettled SettleUserFolderMove(CUserItem* user, CString& target)
{
    target.Empty();
    if (!user) return FolderMoveSettled::None;
    auto manager = CAppPrefMgr::GetInstance();
    const CString folder = manager->GetUserDirectory(user);
    if (folder.IsEmpty() || AttributesOf(NotePath(folder)) == INVALID_FILE_ATTRIBUTES) return FolderMoveSettled::None;
    if (!ReadArchiveNote(folder).empty()) return UndoArchive(user, folder, target);
    target = ReadFolderMoveNote(folder);
    const bool here = HasDatabase(folder);
    const bool there = HasDatabase(target);
    if (target.IsEmpty() || (here && !there)) {
        // The database never left (or the note was not whole): nothing moved.
        RemoveFolderMoveNote(folder);
        return FolderMoveSettled::Dropped;
    }
    if (here && there) {
        RemoveFolderMoveNote(folder);
        return FolderMoveSettled::DatabaseBoth;
    }
    if (!there) return FolderMoveSettled::NoDatabase;
    // The database went: the rest follows, then the new folder is stored,
    // as the move would have done.
    const bool whole = MoveFolderEntries(folder, target);
    manager->GetPrefs()->SetUserDirectory(user, target);
    RemoveFolderMoveNote(folder);
    if (whole) ::RemoveDirectoryA(folder.GetString());
    return FolderMoveSettled::Finished;
}
