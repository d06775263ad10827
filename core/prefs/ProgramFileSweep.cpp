#include "core/prefs/ProgramFileSweep.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <system_error>
#include <type_traits>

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

// The name of an entry when it is plain text (every name the program gives
// is); empty for any other, which is never the program's.
std::string PlainName(const fs::path& name)
{
    using Unit = std::make_unsigned_t<fs::path::value_type>;
    std::string plain;
    for (const auto c : name.native()) {
        const Unit unit = static_cast<Unit>(c);
        if (unit == 0 || unit >= 0x7F) return std::string();
        plain.push_back(static_cast<char>(unit));
    }
    return plain;
}

bool IsAttachmentName(const std::string& name) { return HasForm(name, ".zfa", 8, IsHex); }

bool StartsWithPng(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    char head[sizeof kPngSignature - 1] = {};
    return in.read(head, sizeof head) && std::memcmp(head, kPngSignature, sizeof head) == 0;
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
    explicit CFolderNames(const CString& folder) : m_folder(folder)
    {
        const CString database = JoinPath(folder, kDatabaseFileName);
        std::error_code ec;
        const fs::path path(zvos::NativePath(database.Std()));
        m_databaseThere =
            fs::symlink_status(path, ec).type() != fs::file_type::not_found || zvos::IsLink(database.Std());
        // Never read through a link: what it leads to is not this folder's.
        m_databaseRead = m_databaseThere && !zvos::IsLink(database.Std()) && fs::is_regular_file(path, ec) &&
                         m_database.Read(database);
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
        std::error_code ec;
        fs::directory_iterator it(fs::path(zvos::NativePath(m_folder.Std())), ec);
        for (const fs::directory_iterator end; !ec && it != end; it.increment(ec)) {
            const std::string name = it->path().filename().string();
            if (!IsKeptCopyName(name, kDatabaseFileName) || zvos::IsLink(JoinPath(m_folder, name.c_str()).Std()))
                continue;
            if (m_kept.Add(JoinPath(m_folder, name.c_str()))) m_keptAny = true;
        }
        return m_keptAny;
    }

    CString m_folder;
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

Verdict JudgeFile(ProgramFolder kind, const std::string& name, const fs::directory_entry& entry, CFolderNames* names)
{
    std::error_code ec;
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
            const uintmax_t size = entry.file_size(ec);
            if (!ec && size % kAttachmentBlock == 0) return File();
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
        if (HasForm(name, ".png", 5, IsDigit) && StartsWithPng(entry.path())) return File();
        break;
    case ProgramFolder::kBackups:
        if (IsAutomaticBackupName(name, {".zkv", ".new.zkv", ".zkv.old"})) return File();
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

// Whether anything but folders lies below the folder (a link counts as
// something: what it leads to is not known).
bool HoldsAnyFile(const fs::path& folder)
{
    std::error_code ec;
    fs::recursive_directory_iterator it(folder, ec);
    for (const fs::recursive_directory_iterator end; !ec && it != end; it.increment(ec)) {
        std::error_code kind;
        if (it.depth() >= kDeepestProgramFolder || zvos::IsLink(it->path().string()) || !it->is_directory(kind))
            return true;
    }
    return ec.operator bool();
}

bool CFolderNames::CanTell() const
{
    if (m_databaseRead) return true;
    if (m_databaseThere) return false;
    std::error_code ec;
    fs::directory_iterator it(fs::path(zvos::NativePath(m_folder.Std())), ec);
    for (const fs::directory_iterator end; !ec && it != end; it.increment(ec)) {
        const std::string name = PlainName(it->path().filename());
        const Verdict verdict = JudgeFolder(ProgramFolder::kUserData, name);
        if (!verdict.ours || (verdict.inner != ProgramFolder::kAttachments && verdict.inner != ProgramFolder::kIcons) ||
            zvos::IsLink(JoinPath(m_folder, name.c_str()).Std()))
            continue;
        if (HoldsAnyFile(it->path())) return false;
    }
    return !ec;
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
    const bool complete = SweepFolder(folder, kind, 0, CString(), Context());
    if (!complete) m_complete = false;
    return complete;
}

bool CProgramFileSweep::MoveOut(const CString& folder, ProgramFolder kind, const CString& destination)
{
    const bool complete = !destination.IsEmpty() && SweepFolder(folder, kind, 0, destination, Context());
    if (!complete) m_complete = false;
    return complete;
}

bool CProgramFileSweep::SweepFolder(const CString& folder, ProgramFolder kind, int depth, const CString& destination,
                                    const Context& outer)
{
    const fs::path path(zvos::NativePath(folder.Std()));
    std::error_code ec;
    if (!fs::exists(path, ec)) return !ec;
    if (IsNeverEntered(folder)) return true;
    Context context = outer;
    // The attachments and pictures of a user's folder are those its
    // database names.
    if (kind == ProgramFolder::kUserData || kind == ProgramFolder::kArchive)
        context.names = std::make_shared<CFolderNames>(folder);
    // Without its database nothing there can be shown to be the program's:
    // the folder stays whole, and is said to.
    if (kind == ProgramFolder::kUserData && !context.names->CanTell()) {
        NoteUnreadable(folder);
        return false;
    }
    // Listed whole before anything goes: the folder does not change while it
    // is listed.
    std::vector<fs::directory_entry> entries;
    fs::directory_iterator it(path, ec);
    for (const fs::directory_iterator end; !ec && it != end; it.increment(ec)) entries.push_back(*it);
    // A listing cut short may have missed something of the program's.
    bool complete = !ec;
    bool leftHere = !complete;
    // Folders first: what is in them is asked of the database and its
    // copies while they are there. The database goes last: while anything
    // of its folder stays, the user still has it.
    const auto rank = [](const fs::directory_entry& entry) {
        std::error_code kindError;
        if (EqualsNoCase(PlainName(entry.path().filename()), kDatabaseFileName)) return 2;
        return entry.is_directory(kindError) ? 0 : 1;
    };
    std::stable_sort(entries.begin(), entries.end(),
                     [&rank](const fs::directory_entry& a, const fs::directory_entry& b) { return rank(a) < rank(b); });

    bool keptHere = false;
    for (const fs::directory_entry& entry : entries) {
        const std::string name = PlainName(entry.path().filename());
        const CString entryPath = JoinPath(folder, name.c_str());
        std::error_code kindError;
        // A link leads elsewhere: what it leads to is not the program's,
        // whatever its name.
        const bool link = name.empty() || zvos::IsLink(entryPath.Std());
        const bool isFolder = !link && entry.is_directory(kindError);
        // Not the user's to be told of either: the program's roots, another
        // user's folder; but what the sweep would have taken in the other
        // user's folder stays there, and is said to.
        CString owner;
        if (isFolder && IsNeverEntered(entryPath, &owner)) {
            if (!owner.IsEmpty() && !kindError && depth < kDeepestProgramFolder && JudgeFolder(kind, name).ours)
                KeepShared(entryPath, owner);
            continue;
        }
        Verdict verdict;
        if (!link && !kindError && depth < kDeepestProgramFolder)
            verdict = isFolder ? JudgeFolder(kind, name) : JudgeFile(kind, name, entry, context.names.get());
        if (!verdict.ours) {
            keptHere = true;
            ++m_keptEntries;
            continue;
        }
        // While anything of the program's stays in its folder, so does the
        // database that names it: the user keeps both, and a later erase
        // finds them again.
        if (!complete && context.names && EqualsNoCase(name, kDatabaseFileName)) {
            leftHere = true;
            continue;
        }
        // The note of a move under way stays with the folder it speaks of.
        if (!destination.IsEmpty() && !isFolder && EqualsNoCase(name, kFolderMoveNoteName)) continue;
        if (!destination.IsEmpty() && context.names && m_beforeDatabaseMoves && EqualsNoCase(name, kDatabaseFileName))
            m_beforeDatabaseMoves();
        const CString target = destination.IsEmpty() ? CString() : JoinPath(destination, name.c_str());
        if (isFolder) {
            if (!SweepFolder(entryPath, verdict.inner, depth + 1, target, context)) complete = false;
            continue;
        }
        std::error_code removeError;
        if (target.IsEmpty()) {
            fs::remove(entry.path(), removeError);
        } else {
            fs::create_directories(fs::path(zvos::NativePath(destination.Std())), removeError);
            if (!removeError && zvos::MoveFileTo(entryPath.Std(), target.Std()) != 0)
                removeError = std::make_error_code(std::errc::file_exists);
        }
        if (removeError) {
            complete = false;
            leftHere = true;
        }
    }
    if (keptHere) m_keptFolders.push_back(folder);
    if (leftHere) m_leftFolders.push_back(folder);
    // Only an empty folder goes; one the system keeps (a process's current
    // folder) holds nothing of anyone's.
    if (fs::is_empty(path, ec) && !ec) fs::remove(path, ec);
    return complete;
}
