#include "core/store/UserFolderMove.h"

#include <windows.h>

#include <atomic>
#include <cstring>
#include <string>
#include <vector>

#include "core/os/FileUtils.h"
#include "core/os/FolderIdentity.h"
#include "core/os/HeldFolder.h"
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
const size_t kLongestArchiveNote = 16 * 1024;

std::atomic<FolderMoveMomentObserver> g_momentObserver{nullptr};

CString NotePath(const CString& folder) { return JoinPath(folder, kFolderMoveNoteName); }

DWORD AttributesOf(const CString& path) { return ::GetFileAttributesA(path.GetString()); }

bool MoveHeldEntries(const zvos::HeldFolder& from, const zvos::HeldFolder& to)
{
    if (!from.IsOpen() || !to.IsOpen()) return false;
    std::vector<zvos::ListedEntry> entries;
    bool whole = from.List(entries) == 0;
    const std::string note = kFolderMoveNoteName;
    for (const zvos::ListedEntry& entry : entries) {
        const std::string& name = entry.name;
        // The note (and its new version on its way in) stays with the folder
        // the preferences name until the move is stored.
        if (CString(name.substr(0, note.size()).c_str()).CompareNoCase(note.c_str()) == 0) continue;
        // Never through a link: it stays, and what it points at too.
        if (name.empty() || entry.markedLink) {
            whole = false;
            continue;
        }
        // The new folder inside the old one never moves into itself.
        const CString inside = CString(from.PathOf(name).c_str()) + "\\";
        const CString target(to.Path().c_str());
        if (target.CompareNoCase(from.PathOf(name).c_str()) == 0 ||
            target.Left(inside.GetLength()).CompareNoCase(inside) == 0) {
            whole = false;
            continue;
        }
        zvos::HeldEntry moving = from.Open(name, zvos::EntryUse::kChange);
        if (!moving.IsOpen()) {
            whole = false;
            continue;
        }
        // Nothing that is there is replaced: a folder takes the entries in
        // (a move cut short left it), a file that is there stays.
        const int error = moving.MoveTo(to, name);
        if (!error) continue;
        if (!entry.folder) {
            // The same bytes there: this one's move had ended but for its
            // going. Another file: both stay, side by side.
            if (zvos::SameBytes(from.Open(name, zvos::EntryUse::kRead), to.Open(name, zvos::EntryUse::kRead))) {
                zvos::HeldEntry done = from.Open(name, zvos::EntryUse::kChange);
                if (done.IsOpen() && done.Delete() == 0) continue;
            }
            whole = false;
            continue;
        }
        // Another volume, or a folder half moved before: entry by entry.
        bool inner = false;
        {
            if (to.Open(name, zvos::EntryUse::kLook).Error() != 0) to.MakeFolder(name);
            const zvos::HeldFolder source(from, name), destination(to, name);
            inner = MoveHeldEntries(source, destination);
        }
        zvos::HeldEntry emptied = from.Open(name, zvos::EntryUse::kChange);
        if (!inner || !emptied.IsOpen() || emptied.Delete() != 0) whole = false;
    }
    return whole;
}

bool HasDatabase(const CString& folder)
{
    return !folder.IsEmpty() && AttributesOf(JoinPath(folder, kDatabaseFileName)) != INVALID_FILE_ATTRIBUTES;
}

// The note's text, when it is a file reached directly of at most limit
// bytes; empty otherwise.
std::string ReadNoteText(const CString& folder, size_t limit)
{
    if (folder.IsEmpty()) return std::string();
    // A link in the note's place is nobody's note.
    const zvos::HeldEntry file = zvos::HeldFolder(folder.Std()).Open(kFolderMoveNoteName, zvos::EntryUse::kRead);
    std::string text;
    if (!file.IsOpen() || file.IsFolder() || file.Size() > limit || file.ReadHead(limit, text) != 0)
        return std::string();
    return text;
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
    std::vector<CString> archived, left;
    for (const ArchiveMove& move : ReadArchiveNote(folder)) {
        // Only the user's own folders come back, and only out of an archive
        // in a data root, never one that holds them.
        const bool usersOwn =
            IsSameFolder(move.from, folder) || (!backups.IsEmpty() && IsSameFolder(move.from, backups));
        if (!usersOwn || !InArchiveRoot(move.to) || IsSameOrAbove(move.to, move.from)) continue;
        archived.push_back(move.to);
        const zvos::HeldFolder moved(move.to.Std());
        if (!moved.IsOpen()) continue;
        // Everything back where it was, nothing there replaced (a copy the
        // kill left on both sides goes from the archive when it is the same).
        if (AttributesOf(move.from) == INVALID_FILE_ATTRIBUTES) CreateFolderPath(move.from);
        if (!MoveHeldEntries(moved, zvos::HeldFolder(move.from.Std()))) left.push_back(move.to);
    }
    // The archive's own folders, made for it: gone once empty, never the
    // data root.
    for (CString path : archived) {
        while (!path.IsEmpty() && InArchiveRoot(path)) {
            const int error = zvos::RemoveFolderDirect(path.Std());
            if (error != 0 && !zvos::IsNotThereError(error)) break;
            path = GetDirectoryOfPath(path, false);
        }
    }
    // Whatever could not come back stays named by the note, for the next
    // start to try again; the user is told where it is meanwhile.
    if (!left.empty()) {
        target.Empty();
        for (const CString& path : left) target += (target.IsEmpty() ? "" : "\r\n") + path;
        return FolderMoveSettled::ArchiveNotUndone;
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
    // A link in the note's place is nobody's note.
    const zvos::HeldEntry file = zvos::HeldFolder(folder.Std()).Open(kFolderMoveNoteName, zvos::EntryUse::kRead);
    std::string text;
    if (!file.IsOpen() || file.IsFolder() || file.ReadHead(2 * MAX_PATH + 64, text) != 0) return CString();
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
    const int error = zvos::DeleteDirect(NotePath(folder).Std());
    return error == 0 || zvos::IsNotThereError(error);
}

bool MoveFolderEntries(const CString& from, const CString& to)
{
    if (AttributesOf(to) == INVALID_FILE_ATTRIBUTES) CreateFolderPath(to);
    return MoveHeldEntries(zvos::HeldFolder(from.Std()), zvos::HeldFolder(to.Std()));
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
    // On a removable disk the note is the disk's word, which may have come
    // from another machine: it names a folder of the disk's own data root,
    // reached from it without a link, or it is no one's and nothing moves.
    if (!target.IsEmpty() && manager->IsRemovable() &&
        !zvos::LiesDirectlyBelow(manager->GetDataRoot().Std(), target.Std()))
        return FolderMoveSettled::Refused;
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
    if (whole) zvos::RemoveFolderDirect(folder.Std());
    return FolderMoveSettled::Finished;
}
