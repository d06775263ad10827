#include "core/prefs/ProgramFileSweep.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <system_error>

#include "core/os/FileSystemOs.h"
#include "core/os/FolderIdentity.h"
#include "core/os/PathUtils.h"
#include "core/prefs/ProductNames.h"
#include "core/store/CutStore.h"
#include "core/store/DatabaseNamedFiles.h"
#include "core/store/KeptCopy.h"

namespace fs = std::filesystem;

namespace {

// Deeper than any folder the program makes: what lies below is not its own.
const int kDeepestProgramFolder = 12;

// A stored attachment is whole Blowfish blocks.
const uintmax_t kAttachmentBlock = 8;
const char kPngSignature[] = "\x89PNG\r\n\x1a\n";

char Lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool EqualsNoCase(const std::string& text, const char* word)
{
    const size_t n = std::strlen(word);
    if (text.size() != n) return false;
    for (size_t i = 0; i < n; ++i)
        if (Lower(text[i]) != Lower(word[i])) return false;
    return true;
}

bool StartsWithNoCase(const std::string& text, const std::string& prefix)
{
    return text.size() >= prefix.size() && EqualsNoCase(text.substr(0, prefix.size()), prefix.c_str());
}

bool EndsWithNoCase(const std::string& text, const char* suffix)
{
    const size_t n = std::strlen(suffix);
    return text.size() >= n && EqualsNoCase(text.substr(text.size() - n), suffix);
}

bool IsHex(char c) { return (c >= '0' && c <= '9') || (Lower(c) >= 'a' && Lower(c) <= 'f'); }

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// stem + suffix, the stem 1 to maxStem characters that all pass the test.
bool HasForm(const std::string& name, const char* suffix, size_t maxStem, bool (*allowed)(char))
{
    if (!EndsWithNoCase(name, suffix)) return false;
    const size_t stem = name.size() - std::strlen(suffix);
    if (stem == 0 || stem > maxStem) return false;
    for (size_t i = 0; i < stem; ++i)
        if (!allowed(name[i])) return false;
    return true;
}

// The file itself, or a copy of it the program keeps beside it or writes on
// its way in ("SmartTypes.xml.tmp", "ZorvikanDatabase.zdb.damaged-2026-01-02").
bool IsFileOrKeptCopy(const std::string& name, const char* file)
{
    return EqualsNoCase(name, file) || IsKeptCopyName(name, file);
}

// Whether a name is plain text (every name the program gives is); any other
// is never the program's.
bool IsPlainName(const std::string& name)
{
    if (name.empty()) return false;
    for (const char c : name) {
        const unsigned char unit = static_cast<unsigned char>(c);
        if (unit == 0 || unit >= 0x7F) return false;
    }
    return true;
}

bool IsAttachmentName(const std::string& name) { return HasForm(name, ".zfa", 8, IsHex); }

bool StartsWithPng(const zvos::HeldFolder& folder, const std::string& name)
{
    std::string head;
    const size_t n = sizeof kPngSignature - 1;
    return folder.Open(name, zvos::EntryUse::kRead).ReadHead(n, head) == 0 && head.size() == n &&
           std::memcmp(head.data(), kPngSignature, n) == 0;
}

// "Backup-<n>" followed by one of the endings the automatic backup gives.
bool IsAutomaticBackupName(const std::string& name, std::initializer_list<const char*> endings)
{
    const std::string prefix = kAutomaticBackupPrefix;
    if (!StartsWithNoCase(name, prefix)) return false;
    size_t at = prefix.size();
    while (at < name.size() && IsDigit(name[at])) ++at;
    if (at == prefix.size()) return false;
    for (const char* ending : endings)
        if (EqualsNoCase(name.substr(at), ending)) return true;
    return false;
}

// The reset's archive of a user's folder: "<folder>.old", "<folder>.old2" ...
bool IsArchiveName(const std::string& name)
{
    size_t end = name.size();
    while (end > 0 && IsDigit(name[end - 1])) --end;
    return end > 4 && EqualsNoCase(name.substr(end - 4, 4), ".old");
}

// What the database of one user's folder names, with the copies the
// program keeps beside it read only when the database itself does not name
// a file (a sync's old "Files" answers to the copy made before it).
class CFolderNames {
public:
    explicit CFolderNames(const zvos::HeldFolder& folder) : m_folder(folder)
    {
        // Something of that name that is not a file reached directly (a
        // folder, a link) is there all the same, and cannot be read.
        const zvos::HeldEntry database = folder.Open(kDatabaseFileName, zvos::EntryUse::kLook);
        m_databaseThere = database.IsOpen() || !zvos::IsNotThereError(database.Error());
        m_databaseRead = database.IsOpen() && !database.IsFolder() &&
                         m_database.Read(CString(folder.PathOf(kDatabaseFileName).c_str()));
    }
    // Whether what the folder holds of the program's can be told: its
    // database was read, or there is none and nothing in the folder needs
    // one to be told apart (no attachment or picture).
    bool CanTell() const;
    bool NamesAttachment(const std::string& name)
    {
        return m_database.NamesAttachment(name) || (ReadKeptCopies() && m_kept.NamesAttachment(name));
    }
    bool NamesIcon(const std::string& name)
    {
        return m_database.NamesIcon(name) || (ReadKeptCopies() && m_kept.NamesIcon(name));
    }

private:
    bool ReadKeptCopies()
    {
        if (m_keptRead) return m_keptAny;
        m_keptRead = true;
        std::vector<zvos::ListedEntry> entries;
        m_folder.List(entries);
        for (const zvos::ListedEntry& entry : entries) {
            if (!IsKeptCopyName(entry.name, kDatabaseFileName) || !m_folder.HoldsFile(entry.name)) continue;
            if (m_kept.Add(CString(m_folder.PathOf(entry.name).c_str()))) m_keptAny = true;
        }
        return m_keptAny;
    }

    const zvos::HeldFolder& m_folder;
    CDatabaseNamedFiles m_database;
    CDatabaseNamedFiles m_kept;
    bool m_databaseThere = false;
    bool m_databaseRead = false;
    bool m_keptRead = false;
    bool m_keptAny = false;
};

struct Verdict {
    bool ours = false;
    bool folder = false;
    ProgramFolder inner = ProgramFolder::kUserData;
};

Verdict File() { return {true, false, ProgramFolder::kUserData}; }
Verdict Folder(ProgramFolder inner) { return {true, true, inner}; }

Verdict JudgeFile(ProgramFolder kind, const zvos::ListedEntry& entry, const zvos::HeldFolder& folder,
                  CFolderNames* names)
{
    const std::string& name = entry.name;
    if (names && kind == ProgramFolder::kAttachments) {
        // In a user's folder: what its database names, and the copies on
        // their way in of those.
        if (names->NamesAttachment(name)) return File();
        const size_t dot = name.rfind('.');
        if (dot != std::string::npos && names->NamesAttachment(name.substr(0, dot)) &&
            (EqualsNoCase(name.substr(dot), ".tmp") || EqualsNoCase(name.substr(dot), ".merge")))
            return File();
        return Verdict();
    }
    if (names && kind == ProgramFolder::kIcons) return names->NamesIcon(name) ? File() : Verdict();
    switch (kind) {
    case ProgramFolder::kUserData:
    // An archive's name may also be a user's folder's (a key name ending so).
    case ProgramFolder::kArchive:
        // The note of a folder move under way is the program's too.
        if (IsFileOrKeptCopy(name, kDatabaseFileName) || IsFileOrKeptCopy(name, kFolderMoveNoteName) ||
            IsCutFileName(name))
            return File();
        break;
    case ProgramFolder::kAttachments: {
        if (IsAttachmentName(name)) {
            if (entry.size % kAttachmentBlock == 0) return File();
            break;
        }
        // A copy on its way in (the file replacement's, a merge's).
        const size_t dot = name.rfind('.');
        if (dot != std::string::npos && IsAttachmentName(name.substr(0, dot)) &&
            (EqualsNoCase(name.substr(dot), ".tmp") || EqualsNoCase(name.substr(dot), ".merge")))
            return File();
        break;
    }
    case ProgramFolder::kIcons:
        if (HasForm(name, ".png", 5, IsDigit) && StartsWithPng(folder, name)) return File();
        break;
    case ProgramFolder::kBackups:
        // The note of an archive under way is the program's too.
        if (IsAutomaticBackupName(name, {".zkv", ".new.zkv", ".zkv.old"}) ||
            IsFileOrKeptCopy(name, kFolderMoveNoteName))
            return File();
        break;
    case ProgramFolder::kBackupSet:
        if (IsAutomaticBackupName(name, {".zkv", ".new.zkv", ".zkv.tmp", ".new.zkv.tmp"}) ||
            IsFileOrKeptCopy(name, kBackupTypesListName) || IsFileOrKeptCopy(name, kBackupCategoriesListName))
            return File();
        break;
    case ProgramFolder::kSmartTypes:
        if (IsFileOrKeptCopy(name, kSmartTypesFileName)) return File();
        break;
    case ProgramFolder::kSearchHistory:
        if (IsFileOrKeptCopy(name, kSearchHistoryFileName)) return File();
        break;
    case ProgramFolder::kPreferences:
        if (IsFileOrKeptCopy(name, kPreferencesFileName) || IsFileOrKeptCopy(name, kEventsLogFileName)) return File();
        break;
    default: break;
    }
    return Verdict();
}

Verdict JudgeFolder(ProgramFolder kind, const std::string& name)
{
    const std::string files = kAttachmentsFolderName;
    switch (kind) {
    case ProgramFolder::kDataRoot:
        if (EqualsNoCase(name, kPreferencesFolderName)) return Folder(ProgramFolder::kPreferences);
        if (EqualsNoCase(name, kBackupFolderName)) return Folder(ProgramFolder::kBackupRoot);
        if (EqualsNoCase(name, kSmartTypesFolderName)) return Folder(ProgramFolder::kSmartTypesRoot);
        if (EqualsNoCase(name, kSearchHistoryFolderName)) return Folder(ProgramFolder::kSearchHistoryRoot);
        if (IsArchiveName(name)) return Folder(ProgramFolder::kArchive);
        // Any other folder of the data root is a user's, or was one.
        return Folder(ProgramFolder::kUserData);
    case ProgramFolder::kArchive: {
        const Verdict own = JudgeFolder(ProgramFolder::kUserData, name);
        if (own.ours) return own;
        if (EqualsNoCase(name, kBackupFolderName)) return Folder(ProgramFolder::kBackupRoot);
        return Folder(ProgramFolder::kUserData);
    }
    case ProgramFolder::kUserData:
        if (EqualsNoCase(name, kAttachmentsFolderName) || EqualsNoCase(name, (files + kRestoringFilesSuffix).c_str()) ||
            EqualsNoCase(name, (files + kSyncOldFilesSuffix).c_str()))
            return Folder(ProgramFolder::kAttachments);
        if (EqualsNoCase(name, kIconsFolderName)) return Folder(ProgramFolder::kIcons);
        break;
    case ProgramFolder::kAttachments:
        if (EqualsNoCase(name, kCutFolderName)) return Folder(ProgramFolder::kAttachments);
        break;
    case ProgramFolder::kBackups:
        if (IsAutomaticBackupName(name, {".zkv", ".new.zkv", ".zkv.old"})) return Folder(ProgramFolder::kBackupSet);
        break;
    case ProgramFolder::kBackupSet:
        if (EqualsNoCase(name, kAttachmentsFolderName)) return Folder(ProgramFolder::kAttachments);
        if (EqualsNoCase(name, kIconsFolderName)) return Folder(ProgramFolder::kIcons);
        break;
    case ProgramFolder::kBackupRoot: return Folder(ProgramFolder::kBackups);
    case ProgramFolder::kSmartTypesRoot: return Folder(ProgramFolder::kSmartTypes);
    case ProgramFolder::kSearchHistoryRoot: return Folder(ProgramFolder::kSearchHistory);
    default: break;
    }
    return Verdict();
}

// Whether anything but folders lies below the folder: a link counts as
// something, as what it leads to is not known, and so does a level too deep.
bool HoldsAnyFile(const zvos::HeldFolder& folder, int depth)
{
    std::vector<zvos::ListedEntry> entries;
    if (folder.List(entries) != 0 || depth >= kDeepestProgramFolder) return true;
    for (const zvos::ListedEntry& entry : entries) {
        if (!entry.folder || entry.markedLink) return true;
        const zvos::HeldFolder inner(folder, entry.name);
        if (!inner.IsOpen() || HoldsAnyFile(inner, depth + 1)) return true;
    }
    return false;
}

bool CFolderNames::CanTell() const
{
    if (m_databaseRead) return true;
    if (m_databaseThere) return false;
    std::vector<zvos::ListedEntry> entries;
    if (m_folder.List(entries) != 0) return false;
    for (const zvos::ListedEntry& entry : entries) {
        const Verdict verdict = JudgeFolder(ProgramFolder::kUserData, entry.name);
        if (!entry.folder || entry.markedLink || !verdict.ours ||
            (verdict.inner != ProgramFolder::kAttachments && verdict.inner != ProgramFolder::kIcons))
            continue;
        // A link of that name is not the user's folder's own.
        const zvos::HeldFolder inner(m_folder, entry.name);
        if (inner.Error() == zvos::kErrorNotReachedDirectly) continue;
        if (!inner.IsOpen() || HoldsAnyFile(inner, 1)) return false;
    }
    return true;
}

}  // namespace

struct CProgramFileSweep::Context {
    // The names of the user's folder the sweep is in; null outside one.
    std::shared_ptr<CFolderNames> names;
};

CProgramFileSweep::CProgramFileSweep() = default;
CProgramFileSweep::~CProgramFileSweep() = default;

void CProgramFileSweep::NeverEnter(const CString& folder) { NeverEnterOthers(folder, CString()); }

void CProgramFileSweep::NeverEnterOthers(const CString& folder, const CString& owner)
{
    if (folder.IsEmpty()) return;
    NeverEntered entry;
    entry.owner = owner;
    if (!zvos::IdentityOf(folder.Std(), entry.identity)) entry.path = folder;
    m_neverEnter.push_back(entry);
}

void CProgramFileSweep::ClearNeverEnter() { m_neverEnter.clear(); }

bool CProgramFileSweep::IsNeverEntered(const CString& folder, CString* owner) const
{
    if (m_neverEnter.empty()) return false;
    zvos::FileIdentity identity;
    const bool identified = zvos::IdentityOf(folder.Std(), identity);
    for (const NeverEntered& entry : m_neverEnter) {
        const bool same =
            entry.path.IsEmpty() ? identified && identity == entry.identity : IsSameFolder(entry.path, folder);
        if (!same) continue;
        if (owner) *owner = entry.owner;
        return true;
    }
    return false;
}

void CProgramFileSweep::NoteUnreadable(const CString& folder)
{
    for (const UnreadableFolder& noted : m_unreadable)
        if (IsSameFolder(noted.folder, folder)) return;
    m_unreadable.push_back({folder, JoinPath(folder, kDatabaseFileName)});
}

bool CProgramFileSweep::Sweep(const CString& folder, ProgramFolder kind)
{
    const bool complete = SweepTop(folder, kind, CString());
    if (!complete) m_complete = false;
    return complete;
}

bool CProgramFileSweep::MoveOut(const CString& folder, ProgramFolder kind, const CString& destination)
{
    const bool complete = !destination.IsEmpty() && SweepTop(folder, kind, destination);
    if (!complete) m_complete = false;
    return complete;
}

bool CProgramFileSweep::SweepTop(const CString& folder, ProgramFolder kind, const CString& destination)
{
    bool complete = true;
    {
        // The folder itself as its path reaches it: it may lie anywhere.
        const zvos::HeldFolder held(folder.Std());
        // A folder that is not there holds nothing.
        if (!held.IsOpen()) return zvos::IsNotThereError(held.Error());
        if (IsNeverEntered(folder)) return true;
        complete = SweepFolder(held, kind, 0, destination, Context());
    }
    // It goes once nothing is left in it, reached directly below its own
    // folder: a link is never followed to remove what it leads to.
    std::string parent, name;
    if (zvos::SplitLastLevel(folder.Std(), parent, name)) RemoveIfEmpty(zvos::HeldFolder(parent), name);
    return complete;
}

void CProgramFileSweep::RemoveIfEmpty(const zvos::HeldFolder& parent, const std::string& name)
{
    // A folder that is not empty, or that the system keeps (a process's
    // current folder), stays: it holds nothing of anyone's then.
    zvos::HeldEntry entry = parent.Open(name, zvos::EntryUse::kChange);
    if (entry.IsOpen() && entry.IsFolder()) entry.Delete();
}

bool CProgramFileSweep::SweepFolder(const zvos::HeldFolder& held, ProgramFolder kind, int depth,
                                    const CString& destination, const Context& outer)
{
    const CString folder(held.Path().c_str());
    Context context = outer;
    // The attachments and pictures of a user's folder are those its
    // database names.
    if (kind == ProgramFolder::kUserData || kind == ProgramFolder::kArchive)
        context.names = std::make_shared<CFolderNames>(held);
    // Without its database nothing there can be shown to be the program's:
    // the folder stays whole, and is said to.
    if (kind == ProgramFolder::kUserData && !context.names->CanTell()) {
        NoteUnreadable(folder);
        return false;
    }
    // Listed whole before anything goes: the folder does not change while it
    // is listed.
    std::vector<zvos::ListedEntry> entries;
    // A listing cut short may have missed something of the program's.
    bool complete = held.List(entries) == 0;
    bool leftHere = !complete;
    // Folders first: what is in them is asked of the database and its
    // copies while they are there. The database goes last: while anything
    // of its folder stays, the user still has it.
    const auto rank = [](const zvos::ListedEntry& entry) {
        if (EqualsNoCase(entry.name, kDatabaseFileName)) return 2;
        return entry.folder ? 0 : 1;
    };
    std::stable_sort(entries.begin(), entries.end(),
                     [&rank](const zvos::ListedEntry& a, const zvos::ListedEntry& b) { return rank(a) < rank(b); });

    bool keptHere = false;
    const auto keep = [&] {
        keptHere = true;
        ++m_keptEntries;
    };
    const auto leave = [&] {
        complete = false;
        leftHere = true;
    };
    // The program's files of the folder, acted on together once judged; the
    // user's database after them.
    std::vector<std::string> files;
    std::string database;
    for (const zvos::ListedEntry& entry : entries) {
        const std::string& name = entry.name;
        const CString entryPath = JoinPath(folder, name.c_str());
        // A link leads elsewhere: what it leads to is not the program's,
        // whatever its name. The system marks some links; the others show
        // when the entry is opened.
        bool link = !IsPlainName(name) || entry.markedLink;
        zvos::HeldFolder inner;
        if (!link && entry.folder) {
            inner = zvos::HeldFolder(held, name);
            link = inner.Error() == zvos::kErrorNotReachedDirectly;
        }
        // Not the user's to be told of either: the program's roots, another
        // user's folder; but what the sweep would have taken in the other
        // user's folder stays there, and is said to.
        CString owner;
        if (entry.folder && !link && IsNeverEntered(entryPath, &owner)) {
            if (!owner.IsEmpty() && depth < kDeepestProgramFolder && JudgeFolder(kind, name).ours)
                KeepShared(entryPath, owner);
            continue;
        }
        Verdict verdict;
        if (!link && depth < kDeepestProgramFolder)
            verdict = entry.folder ? JudgeFolder(kind, name) : JudgeFile(kind, entry, held, context.names.get());
        if (!verdict.ours) {
            keep();
            continue;
        }
        // The note of a move under way stays with the folder it speaks of.
        if (!destination.IsEmpty() && !entry.folder && EqualsNoCase(name, kFolderMoveNoteName)) continue;
        if (entry.folder) {
            if (!inner.IsOpen()) {
                if (!zvos::IsNotThereError(inner.Error())) leave();
                continue;
            }
            const CString target = destination.IsEmpty() ? CString() : JoinPath(destination, name.c_str());
            if (!SweepFolder(inner, verdict.inner, depth + 1, target, context)) complete = false;
            // Closed before it goes.
            inner = zvos::HeldFolder();
            RemoveIfEmpty(held, name);
            continue;
        }
        if (context.names && EqualsNoCase(name, kDatabaseFileName))
            database = name;
        else
            files.push_back(name);
    }
    // Where moved entries go, held once.
    zvos::HeldFolder to;
    if (!destination.IsEmpty() && (!files.empty() || !database.empty())) {
        std::error_code made;
        fs::create_directories(fs::path(zvos::NativePath(destination.Std())), made);
        to = zvos::HeldFolder(destination.Std());
    }
    // Each file opened once, through the one link check, and deleted or
    // moved (never over a file that is there) through that same handle.
    enum class Outcome : char { kDone, kKept, kLeft };
    const auto act = [&](zvos::HeldEntry& file, const std::string& name) {
        if (!file.IsOpen()) {
            // A link the system does not mark is the user's; one gone
            // meanwhile is no one's.
            if (file.Error() == zvos::kErrorNotReachedDirectly) return Outcome::kKept;
            return zvos::IsNotThereError(file.Error()) ? Outcome::kDone : Outcome::kLeft;
        }
        const int error = destination.IsEmpty() ? file.Delete() : file.MoveTo(to, name);
        if (!error && !destination.IsEmpty() && m_afterFileMoves) m_afterFileMoves();
        return error ? Outcome::kLeft : Outcome::kDone;
    };
    const auto tell = [&](Outcome outcome) {
        if (outcome == Outcome::kKept) keep();
        if (outcome == Outcome::kLeft) leave();
    };
    std::vector<Outcome> outcomes(files.size(), Outcome::kDone);
    held.OpenEach(files, zvos::EntryUse::kChange,
                  [&](size_t i, zvos::HeldEntry& file) { outcomes[i] = act(file, files[i]); });
    for (const Outcome outcome : outcomes) tell(outcome);
    // While anything of the program's stays in its folder, so does the
    // database that names it: the user keeps both, and a later erase finds
    // them again.
    if (!database.empty()) {
        if (!complete) {
            leftHere = true;
        } else {
            if (!destination.IsEmpty() && m_beforeDatabaseMoves) m_beforeDatabaseMoves();
            zvos::HeldEntry file = held.Open(database, zvos::EntryUse::kChange);
            tell(act(file, database));
        }
    }
    if (keptHere) m_keptFolders.push_back(folder);
    if (leftHere) m_leftFolders.push_back(folder);
    return complete;
}
