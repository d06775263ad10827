#include "core/store/UserFolderMove.h"

#include <windows.h>

#include <atomic>
#include <cstdio>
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
#include "core/users/UserRecord.h"
#include "framework/CException.h"

namespace {

// The first line of a note, so that no other file is taken for one.
const char kNoteFirstLine[] = "Zorvikan folder move 1";
// The first and last lines of an archive's note: one cut short names nothing.
const char kArchiveNoteFirstLine[] = "Zorvikan archive 2";
const char kArchiveNoteLastLine[] = "end";
// An archive's note is never longer than this.
const size_t kLongestArchiveNote = 16 * 1024;

std::atomic<FolderMoveMomentObserver> g_momentObserver{nullptr};

CString NotePath(const CString& folder) { return JoinPath(folder, kFolderMoveNoteName); }

DWORD AttributesOf(const CString& path) { return ::GetFileAttributesA(path.GetString()); }

// The folders a move leaves where it is (another user's, the program's
// roots) and those it met.
struct LeftAlone {
    const std::vector<CAppPrefMgr::UsersFolder>& folders;
    std::vector<CAppPrefMgr::UsersFolder>* met;
};

bool MoveHeldEntries(const zvos::HeldFolder& from, const zvos::HeldFolder& to, const LeftAlone& alone)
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
        // Another user's folder, or one of the program's, stays where it is
        // with all it holds; a folder holding one moves around it.
        bool holdsOne = false;
        if (entry.folder && !alone.folders.empty()) {
            const CString path(from.PathOf(name).c_str());
            const CAppPrefMgr::UsersFolder* theirs = nullptr;
            for (const CAppPrefMgr::UsersFolder& folder : alone.folders) {
                if (IsSameFolder(folder.folder, path)) {
                    theirs = &folder;
                    break;
                }
                holdsOne = holdsOne || IsSameOrAbove(path, folder.folder);
            }
            if (theirs) {
                if (alone.met) alone.met->push_back({path, theirs->owner});
                whole = false;
                continue;
            }
        }
        if (holdsOne) {
            if (to.Open(name, zvos::EntryUse::kLook).Error() != 0) to.MakeFolder(name);
            MoveHeldEntries(zvos::HeldFolder(from, name), zvos::HeldFolder(to, name), alone);
            // Made for nothing when all of it stayed.
            zvos::RemoveFolderDirect(to.PathOf(name));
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
        if (!error) {
            TellFolderMoveMoment("entry-moved");
            continue;
        }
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
            inner = MoveHeldEntries(source, destination, alone);
        }
        zvos::HeldEntry emptied = from.Open(name, zvos::EntryUse::kChange);
        if (!inner || !emptied.IsOpen() || emptied.Delete() != 0) whole = false;
    }
    return whole;
}

// A database file of the folder's own: a link in its place (on a disk
// another machine prepared, to this computer's owner's) is none, and
// nothing moves to it.
bool HasDatabase(const CString& folder)
{
    return !folder.IsEmpty() && zvos::HeldFolder(folder.Std()).HoldsFile(kDatabaseFileName);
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

// The names the archive gives its folder: its entry name with ".old",
// ".old2" ... (the archive of one user), or the name itself, "name (2)" ...
// (a folder of the user's own choosing, gathered in the data root by the
// archive of all users).
bool IsArchiveName(const std::string& name, const std::string& entry)
{
    if (entry.empty() || name.size() < entry.size() ||
        CString(name.substr(0, entry.size()).c_str()).CompareNoCase(entry.c_str()) != 0)
        return false;
    const std::string rest = name.substr(entry.size());
    const auto digits = [](const std::string& text) {
        if (text.empty() || text[0] == '0') return false;
        for (const char c : text)
            if (c < '0' || c > '9') return false;
        return true;
    };
    if (rest.empty()) return true;
    if (CString(rest.substr(0, 4).c_str()).CompareNoCase(".old") == 0)
        return rest.size() == 4 || digits(rest.substr(4));
    return rest.size() >= 4 && rest.compare(0, 2, " (") == 0 && rest.back() == ')' &&
           digits(rest.substr(2, rest.size() - 3));
}

// The identity of the entry name of the folder at parent, reached directly.
bool IdentityOfEntry(const zvos::HeldFolder& parent, const std::string& name, zvos::FileIdentity& identity)
{
    const zvos::HeldEntry entry = parent.Open(name, zvos::EntryUse::kLook);
    return entry.IsOpen() && entry.IsFolder() && entry.Identify(identity);
}

enum class ArchiveFolder { Own, Gone, Unreachable, NotOwn };

// The one folder the archive made, as its note names it: one level below a
// data root the archive makes its folders in (or below its backup folder,
// where an archive of all users gathers a backup folder of the user's own
// choosing), named as the archive names them after the user's folder or
// backup folder (entries), reached without a link and still the very folder
// the archive made. Held when Own.
ArchiveFolder HoldArchiveFolder(const ArchiveNote& note, const std::vector<CString>& entries, zvos::HeldFolder& held)
{
    std::string parent, name;
    if (!zvos::SplitLastLevel(note.archive.Std(), parent, name)) return ArchiveFolder::NotOwn;
    bool named = false;
    for (const CString& entry : entries) named = named || IsArchiveName(name, entry.Std());
    if (!named) return ArchiveFolder::NotOwn;
    CString root;
    bool inBackups = false;
    std::vector<std::string> levels;
    for (const CString& dataRoot : {CAppPrefMgr::GetInstance()->GetDataRoot(), CAppPrefMgr::GetDocumentsDataRoot()}) {
        if (dataRoot.IsEmpty() || !zvos::LevelsBelow(dataRoot.Std(), parent, levels) || levels.size() > 1) continue;
        if (levels.size() == 1 && CString(levels[0].c_str()).CompareNoCase(kBackupFolderName) != 0) continue;
        root = dataRoot;
        inBackups = levels.size() == 1;
    }
    if (root.IsEmpty()) return ArchiveFolder::NotOwn;
    zvos::HeldFolder dataRootHeld(root.Std()), backupsHeld;
    if (inBackups) backupsHeld = zvos::HeldFolder(dataRootHeld, kBackupFolderName);
    const zvos::HeldFolder& rootHeld = inBackups ? backupsHeld : dataRootHeld;
    if (!rootHeld.IsOpen()) {
        // No backup folder: no folder of the archive in it either.
        if (inBackups && dataRootHeld.IsOpen() && zvos::IsNotThereError(rootHeld.Error())) return ArchiveFolder::Gone;
        return rootHeld.Error() == zvos::kErrorNotReachedDirectly ? ArchiveFolder::NotOwn : ArchiveFolder::Unreachable;
    }
    const zvos::HeldEntry entry = rootHeld.Open(name, zvos::EntryUse::kLook);
    if (!entry.IsOpen()) {
        if (zvos::IsNotThereError(entry.Error())) return ArchiveFolder::Gone;
        return entry.Error() == zvos::kErrorNotReachedDirectly ? ArchiveFolder::NotOwn : ArchiveFolder::Unreachable;
    }
    zvos::FileIdentity identity;
    if (!entry.IsFolder() || !entry.Identify(identity) || identity != note.identity) return ArchiveFolder::NotOwn;
    held = zvos::HeldFolder(rootHeld, name);
    return held.IsOpen() ? ArchiveFolder::Own : ArchiveFolder::Unreachable;
}

// An archive of the user's folder that a kill cut short: whatever of the
// user's folder and backup folder it had moved comes back from the
// archive's folders, which go too when nothing else is left in them.
FolderMoveSettled UndoArchive(CUserItem* user, const std::vector<CUserItem*>& users, const CString& noted,
                              const ArchiveNote& note, CString& target)
{
    auto manager = CAppPrefMgr::GetInstance();
    const CString folder = manager->GetUserDirectory(user);
    const CString backups = manager->GetUserBackupDirectory(user, false);
    // Only the user's own folders come back, and only out of the one folder
    // the archive made, never one that holds them: a note naming anything
    // else is nobody's archive, nothing moves on its word, and the user is
    // told where the note is.
    std::vector<std::vector<std::string>> levels(note.moves.size());
    bool own = true;
    for (size_t i = 0; i < note.moves.size(); ++i) {
        const ArchiveMove& move = note.moves[i];
        const bool usersOwn =
            IsSameFolder(move.from, folder) || (!backups.IsEmpty() && IsSameFolder(move.from, backups));
        own = own && usersOwn && zvos::LevelsBelow(note.archive.Std(), move.to.Std(), levels[i]) &&
              !IsSameOrAbove(move.to, move.from);
    }
    // A folder a user's settings point to is that user's, whatever its name
    // and wherever it lies, and so is all it holds: the archive never made it.
    if (own)
        for (const CAppPrefMgr::UsersFolder& theirs : manager->GetFoldersOfUsers(users))
            own = own && !IsSameOrAbove(note.archive, theirs.folder);
    zvos::HeldFolder archive;
    const std::vector<CString> entries = {ArchiveEntryName(folder, user), ArchiveEntryName(backups, user)};
    const ArchiveFolder found = own ? HoldArchiveFolder(note, entries, archive) : ArchiveFolder::NotOwn;
    if (found == ArchiveFolder::NotOwn) {
        target = NotePath(noted);
        return FolderMoveSettled::ArchiveRefused;
    }
    // Removed or renamed since (by the user, or with the data root an
    // archive of all users renamed): nothing of it can come back, ever, so
    // the note has nothing left to do, and the user is told so once.
    if (found == ArchiveFolder::Gone) {
        RemoveFolderMoveNote(noted);
        target = note.archive;
        return FolderMoveSettled::ArchiveGone;
    }
    std::vector<CString> left;
    // Not to be opened now: it stays named, for the next start.
    if (found == ArchiveFolder::Unreachable) left.push_back(note.archive);
    for (size_t i = 0; i < note.moves.size() && found == ArchiveFolder::Own; ++i) {
        const ArchiveMove& move = note.moves[i];
        // Down from the archive's folder, level by level, never through a
        // link; a level not there holds nothing of the user's.
        std::vector<zvos::HeldFolder> chain;
        chain.reserve(levels[i].size());
        int error = 0;
        for (const std::string& name : levels[i]) {
            chain.emplace_back(chain.empty() ? archive : chain.back(), name);
            if (!chain.back().IsOpen()) {
                error = chain.back().Error() ? chain.back().Error() : -1;
                break;
            }
        }
        if (error) {
            // A link, or a folder not to be opened: what it holds stays
            // there, and so does the note.
            if (!zvos::IsNotThereError(error)) left.push_back(move.to);
            continue;
        }
        // Everything back where it was, nothing there replaced (a copy the
        // kill left on both sides goes from the archive when it is the same).
        if (AttributesOf(move.from) == INVALID_FILE_ATTRIBUTES) CreateFolderPath(move.from);
        if (!MoveHeldEntries(chain.empty() ? archive : chain.back(), zvos::HeldFolder(move.from.Std()), {{}, nullptr}))
            left.push_back(move.to);
    }
    // The archive's own folders, made for it: gone once empty, up to the
    // archive's folder itself, never above it.
    for (size_t i = 0; i < note.moves.size() && found == ArchiveFolder::Own; ++i) {
        CString path = note.moves[i].to;
        std::vector<std::string> below;
        while (zvos::LevelsBelow(note.archive.Std(), path.Std(), below)) {
            const int error = zvos::RemoveFolderDirect(path.Std());
            if ((error != 0 && !zvos::IsNotThereError(error)) || below.empty()) break;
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
    RemoveFolderMoveNote(noted);
    target = noted;
    return FolderMoveSettled::ArchiveUndone;
}

// The rest of a move that a kill cut short follows from folder into to,
// then the new folder is stored (store), as the move would have done; then
// the note goes, and the old folder too when nothing is left in it.
template <typename Store>
void FinishFolderMove(const CString& folder, const zvos::HeldFolder& to,
                      const std::vector<CAppPrefMgr::UsersFolder>& alone, Store store)
{
    const bool whole = MoveHeldEntries(zvos::HeldFolder(folder.Std()), to, {alone, nullptr});
    store();
    RemoveFolderMoveNote(folder);
    if (whole) zvos::RemoveFolderDirect(folder.Std());
}

// Options' move of the user's backup folder cut short: the note in the
// backup folder names the folder the backups were going to. It is taken
// only for a folder the move would have made ("Backup" and the backup
// folder's own name below the chosen folder), neither in nor around the
// backup folder, no other user's and holding none, reached without a link
// (on a removable disk from its data root, inside which it lies). A note
// naming anything else moves nothing and stays.
void SettleBackupFolderMove(CUserItem* user, const std::vector<CUserItem*>& users)
{
    auto manager = CAppPrefMgr::GetInstance();
    // Looked for, never made: a default backup folder that is not there
    // holds no note.
    const CString folder = manager->GetUserBackupDirectory(user, false);
    // A backup folder that is the user's folder too holds the data folder's
    // note, which that folder's settling reads.
    if (folder.IsEmpty() || AttributesOf(NotePath(folder)) == INVALID_FILE_ATTRIBUTES ||
        IsSameFolder(folder, manager->GetUserDirectory(user)))
        return;
    const CString target = ReadFolderMoveNote(folder);
    std::string parent, name, chosen, backup, ownParent, ownName;
    if (target.IsEmpty() || !zvos::SplitLastLevel(target.Std(), parent, name) ||
        !zvos::SplitLastLevel(parent, chosen, backup) || !zvos::SplitLastLevel(folder.Std(), ownParent, ownName) ||
        CString(name.c_str()).CompareNoCase(ownName.c_str()) != 0 ||
        CString(backup.c_str()).CompareNoCase(kBackupFolderName) != 0 || IsSameOrAbove(target, folder) ||
        IsSameOrAbove(folder, target))
        return;
    const std::vector<CAppPrefMgr::UsersFolder> alone = manager->GetFoldersNotTheUsers(users, user);
    for (const CAppPrefMgr::UsersFolder& other : alone)
        if ((!other.owner.IsEmpty() && IsSameFolder(other.folder, folder)) || IsSameOrAbove(target, other.folder))
            return;
    std::string root = chosen;
    std::vector<std::string> levels = {backup, name};
    if (manager->IsRemovable()) {
        root = manager->GetDataRoot().Std();
        if (!zvos::LevelsBelow(root, target.Std(), levels) || levels.empty()) return;
    }
    zvos::HeldFolder moved(root);
    for (const std::string& level : levels) moved = zvos::HeldFolder(moved, level);
    if (!moved.IsOpen()) return;
    FinishFolderMove(folder, moved, alone, [&] { manager->GetPrefs()->SetBackupDirectory(user, target); });
}

// A move of the user's folder (or an archive of it) that a kill cut short,
// as the note in the user's folder tells of it.
FolderMoveSettled SettleDataFolderMove(CUserItem* user, const std::vector<CUserItem*>& users, CString& target)
{
    auto manager = CAppPrefMgr::GetInstance();
    const CString folder = manager->GetUserDirectory(user);
    if (folder.IsEmpty() || AttributesOf(NotePath(folder)) == INVALID_FILE_ATTRIBUTES) return FolderMoveSettled::None;
    ArchiveNote archive;
    if (ReadArchiveNote(folder, archive)) return UndoArchive(user, users, folder, archive, target);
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
    // The database went: the rest follows.
    FinishFolderMove(folder, zvos::HeldFolder(target.Std()), manager->GetFoldersNotTheUsers(users, user),
                     [&] { manager->GetPrefs()->SetUserDirectory(user, target); });
    return FolderMoveSettled::Finished;
}

// How much an archive's settling has to tell: what was refused first, then
// what stayed, what is gone, what was undone.
int ArchiveWeight(FolderMoveSettled settled)
{
    switch (settled) {
    case FolderMoveSettled::ArchiveRefused: return 4;
    case FolderMoveSettled::ArchiveNotUndone: return 3;
    case FolderMoveSettled::ArchiveGone: return 2;
    case FolderMoveSettled::ArchiveUndone: return 1;
    default: return 0;
    }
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

CString ArchiveEntryName(const CString& folder, CUserItem* user)
{
    CString path = folder;
    path.TrimRight("\\/");
    const CString name = GetFileNameOfPath(path);
    if (!name.IsEmpty() && name.Find(':') < 0) return name;
    return user ? MakeSafeUserName(user->GetKeyName()) : CString();
}

int WriteArchiveNote(const CString& folder, const CString& archive, const std::vector<ArchiveMove>& moves)
{
    // What names the archive's folder, as it was made: the undo takes back
    // out of that very folder only.
    std::string parent, name;
    zvos::FileIdentity identity;
    if (!zvos::SplitLastLevel(archive.Std(), parent, name) ||
        !IdentityOfEntry(zvos::HeldFolder(parent), name, identity))
        return ERROR_PATH_NOT_FOUND;
    char id[48];
    std::snprintf(id, sizeof id, "%016llx %016llx", static_cast<unsigned long long>(identity.volume),
                  static_cast<unsigned long long>(identity.index));
    std::string text = std::string(kArchiveNoteFirstLine) + "\r\n" + archive.Std() + "\r\n" + id + "\r\n";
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

bool ReadArchiveNote(const CString& folder, ArchiveNote& note)
{
    note = ArchiveNote();
    const std::string text = ReadNoteText(folder, kLongestArchiveNote);
    std::vector<std::string> lines;
    for (size_t start = 0; start < text.size();) {
        const size_t end = text.find("\r\n", start);
        if (end == std::string::npos) break;
        lines.push_back(text.substr(start, end - start));
        start = end + 2;
    }
    // Its first line, the archive's folder and what names it, pairs of
    // folders, its last line: nothing else.
    if (lines.size() < 5 || lines.front() != kArchiveNoteFirstLine || lines.back() != kArchiveNoteLastLine ||
        lines.size() % 2 != 0 || lines[1].empty())
        return false;
    unsigned long long volume = 0, index = 0;
    char tail = 0;
    if (lines[2].size() != 33 || std::sscanf(lines[2].c_str(), "%16llx %16llx%c", &volume, &index, &tail) != 2)
        return false;
    for (size_t i = 3; i + 1 < lines.size(); i += 2) {
        if (lines[i].empty() || lines[i + 1].empty()) return false;
        note.moves.push_back({CString(lines[i].c_str()), CString(lines[i + 1].c_str())});
    }
    note.archive = CString(lines[1].c_str());
    note.identity.volume = volume;
    note.identity.index = index;
    return true;
}

bool RemoveFolderMoveNote(const CString& folder)
{
    const int error = zvos::DeleteDirect(NotePath(folder).Std());
    return error == 0 || zvos::IsNotThereError(error);
}

bool MoveFolderEntries(const CString& from, const CString& to, const std::vector<CAppPrefMgr::UsersFolder>& alone,
                       std::vector<CAppPrefMgr::UsersFolder>* stayed)
{
    if (AttributesOf(to) == INVALID_FILE_ATTRIBUTES) CreateFolderPath(to);
    return MoveHeldEntries(zvos::HeldFolder(from.Std()), zvos::HeldFolder(to.Std()), {alone, stayed});
}

FolderMoveSettled SettleUserFolderMove(CUserItem* user, const std::vector<CUserItem*>& users, CString& target)
{
    target.Empty();
    if (!user) return FolderMoveSettled::None;
    auto manager = CAppPrefMgr::GetInstance();
    const CString folder = manager->GetUserDirectory(user);
    // An archive whose user's folder does not move with the backups (it is
    // another user's too, or an archive of all users gathers the backup
    // folder by itself) leaves its note in the backup folder.
    // Looked at, never made: a start leaves a backup folder archived whole
    // where the archive put it.
    const CString backups = manager->GetUserBackupDirectory(user, false);
    ArchiveNote archive;
    FolderMoveSettled backupsSettled = FolderMoveSettled::None;
    CString backupsTarget;
    if (!backups.IsEmpty() && !IsSameFolder(backups, folder) &&
        AttributesOf(NotePath(backups)) != INVALID_FILE_ATTRIBUTES && ReadArchiveNote(backups, archive))
        backupsSettled = UndoArchive(user, users, backups, archive, backupsTarget);
    const FolderMoveSettled settled = SettleDataFolderMove(user, users, target);
    // An archive that could not all come back still names the backup
    // folder: its backups stay where its next undo looks for them.
    if (settled != FolderMoveSettled::ArchiveNotUndone && backupsSettled != FolderMoveSettled::ArchiveNotUndone)
        SettleBackupFolderMove(user, users);
    // Both told where both are alike; else the one with more to say (a move
    // of the folder, which the start acts on, first).
    if (backupsSettled == FolderMoveSettled::None) return settled;
    if (settled == backupsSettled) {
        target += "\r\n" + backupsTarget;
        return settled;
    }
    if (settled != FolderMoveSettled::None &&
        (ArchiveWeight(settled) == 0 || ArchiveWeight(settled) > ArchiveWeight(backupsSettled)))
        return settled;
    target = backupsTarget;
    return backupsSettled;
}
