// The journal of CReplacingFileSet's commit, and the settling of a commit
// that was stopped part-way from it. The journal may come from a disk that
// another machine prepared: what it names is settled only inside its own
// folder, each level reached from there directly, and every name a target
// has (its new and its old version too) is acted on through the one link
// check. Each folder it names is listed once, so that the settling costs
// what the files that are there cost, however long the list.
#include <atomic>
#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <unordered_map>

#include "core/os/HeldFolder.h"
#include "core/os/PathUtils.h"
#include "core/store/ReplacingFileSet.h"
#include "core/store/ReplacingFileSetNames.h"

namespace {

using replacingset::Clear;
using replacingset::Key;

const char kJournalHeader[] = "zorvikan replacing set 1";

// Deeper than anything an install writes below its folder
// ("Backup\<user>\Backup-1.zkv\Files\<file>").
const size_t kDeepestName = 8;

// The levels of a name the journal may give: below its folder, never above
// it, on no other drive, no deeper than an install writes. Empty when it is
// no such name.
std::vector<std::string> Levels(const std::string& base, const std::string& rel)
{
    std::vector<std::string> levels;
    // A name ends in its own level, never a separator.
    if (rel.empty() || rel.back() == '\\' || rel.back() == '/') return {};
    std::string path = base;
    while (!path.empty() && (path.back() == '\\' || path.back() == '/')) path.pop_back();
    if (!zvos::LevelsBelow(base, path + '\\' + rel, levels) || levels.size() > kDeepestName) return {};
    return levels;
}

// A target's name in the journal: its levels below base; empty when it
// does not lie below it.
std::string Below(const CString& target, const std::string& base)
{
    std::vector<std::string> levels;
    if (!zvos::LevelsBelow(base, target.Std(), levels)) return std::string();
    std::string rel;
    for (const std::string& level : levels) rel += (rel.empty() ? "" : "\\") + level;
    return rel;
}

// A folder the journal names, held and listed once.
struct Listed {
    std::shared_ptr<zvos::HeldFolder> folder;
    std::unordered_map<std::string, zvos::ListedEntry> entries;  // by Key(name)
    bool Has(const std::string& name) const { return entries.count(Key(name)) != 0; }
};

// The folders below base, each level reached from it directly.
class CJournalFolders {
public:
    explicit CJournalFolders(const std::string& base) : m_base(std::make_shared<zvos::HeldFolder>(base)) {}
    bool IsOpen() const { return m_base->IsOpen(); }
    const zvos::HeldFolder& Base() const { return *m_base; }

    // The folder of the levels (all but the last), or null: a link, or
    // something other than a folder, on the way (missing is set instead when
    // a level is simply not there).
    const Listed* FolderOf(const std::vector<std::string>& levels, bool& missing)
    {
        missing = false;
        std::string key;
        std::shared_ptr<zvos::HeldFolder> at = m_base;
        for (size_t i = 0; i + 1 < levels.size(); ++i) {
            key += Key(levels[i]) + "\\";
            auto found = m_folders.find(key);
            if (found != m_folders.end()) {
                if (!found->second) return nullptr;
                at = found->second->folder;
                continue;
            }
            auto next = std::make_shared<zvos::HeldFolder>(*at, levels[i]);
            if (!next->IsOpen()) {
                missing = zvos::IsNotThereError(next->Error());
                if (!missing) m_folders[key] = nullptr;
                return nullptr;
            }
            m_folders[key] = std::make_unique<Listed>();
            m_folders[key]->folder = next;
            at = next;
        }
        return List(key, at);
    }

private:
    const Listed* List(const std::string& key, const std::shared_ptr<zvos::HeldFolder>& folder)
    {
        std::unique_ptr<Listed>& listed = m_listed[key];
        if (!listed) {
            listed = std::make_unique<Listed>();
            listed->folder = folder;
            std::vector<zvos::ListedEntry> entries;
            folder->List(entries);
            for (zvos::ListedEntry& entry : entries)
                if (!entry.name.empty()) listed->entries[Key(entry.name)] = std::move(entry);
        }
        return listed.get();
    }

    std::shared_ptr<zvos::HeldFolder> m_base;
    std::map<std::string, std::unique_ptr<Listed>> m_folders;  // null: not reached directly
    std::map<std::string, std::unique_ptr<Listed>> m_listed;
};

// The name a file target's settling opens first: its waiting new version,
// else its old one; empty when neither is there (nothing to do).
std::string FirstName(const Listed& listed, const std::string& target)
{
    const std::string staged = target + kNewVersionSuffix, old = target + kOldVersionSuffix;
    const auto found = listed.entries.find(Key(staged));
    if (found != listed.entries.end() && !found->second.folder) return staged;
    return listed.Has(old) ? old : std::string();
}

// One file of the set made whole through first, the entry FirstName named:
// its waiting new version in place (over what stands there, the old
// version: the new one is whole), else its old version back; the old
// version gone. False when it is not whole, or when one of its names is not
// reached directly (nothing more is done then).
bool SettleFile(const Listed& listed, const std::string& target, zvos::HeldEntry& first, bool firstIsNew)
{
    const zvos::HeldFolder& folder = *listed.folder;
    if (!first.IsOpen() || first.IsFolder()) return false;
    const bool hasTarget = listed.Has(target);
    if (!firstIsNew) return hasTarget ? first.Delete() == 0 : first.MoveTo(folder, target) == 0;
    const std::string old = target + kOldVersionSuffix;
    if (listed.Has(old)) {
        zvos::HeldEntry earlier = folder.Open(old, zvos::EntryUse::kChange);
        if (!earlier.IsOpen() || earlier.IsFolder() || earlier.Delete() != 0) return false;
    }
    if (!hasTarget) return first.MoveTo(folder, target) == 0;
    // Replaced in one step: a name that is there is found at once, where a
    // free one costs the system a look through the whole folder.
    // (The system replaces no file that is open.)
    {
        const zvos::HeldEntry current = folder.Open(target, zvos::EntryUse::kLook);
        if (!current.IsOpen() || current.IsFolder()) return false;
    }
    return first.MoveOver(folder, target) == 0;
}

// A folder made whole under its new name takes its place, unless one is
// there by now.
bool SettleFolder(const Listed& listed, const std::string& target)
{
    const std::string staged = target + kNewVersionSuffix;
    if (!listed.Has(staged) || !listed.entries.at(Key(staged)).folder || listed.Has(target)) return true;
    zvos::HeldEntry waiting = listed.folder->Open(staged, zvos::EntryUse::kChange);
    return waiting.IsOpen() && waiting.IsFolder() && waiting.MoveTo(*listed.folder, target) == 0;
}

}  // namespace

int CReplacingFileSet::WriteJournal() const
{
    std::string folderPath, name;
    if (!zvos::SplitLastLevel(m_journal.Std(), folderPath, name)) return -1;
    std::string text = std::string(kJournalHeader) + "\r\n";
    for (const Staged& folder : m_folders) {
        const std::string rel = Below(folder.target, folderPath);
        if (rel.empty()) return -1;
        text += "D " + rel + "\r\n";
    }
    for (const Staged& one : m_staged) {
        const std::string rel = Below(one.target, folderPath);
        if (rel.empty()) return -1;
        text += std::string("F ") + (one.targetWasThere ? "1 " : "0 ") + rel + "\r\n";
    }
    // Whole or not there: written beside, then put in place by one rename.
    const zvos::HeldFolder folder(folderPath);
    const std::string pending = name + kNewVersionSuffix;
    if (const int error = Clear(folder, pending)) return error;
    if (const int error = folder.WriteNew(pending, text)) return error;
    std::string back;
    if (folder.Open(pending, zvos::EntryUse::kRead).Read(back) != 0 || back != text) {
        Clear(folder, pending);
        return -1;
    }
    int error = Clear(folder, name);
    if (!error) {
        zvos::HeldEntry written = folder.Open(pending, zvos::EntryUse::kChange);
        error = written.IsOpen() ? written.MoveTo(folder, name) : written.Error();
    }
    if (error) Clear(folder, pending);
    return error;
}

int CReplacingFileSet::SettleUnfinished(const CString& journalPath)
{
    if (journalPath.IsEmpty()) return 0;
    std::string basePath, journalName;
    if (!zvos::SplitLastLevel(journalPath.Std(), basePath, journalName)) return 0;
    CJournalFolders folders(basePath);
    if (!folders.IsOpen()) return 0;
    const zvos::HeldFolder& base = folders.Base();
    // One stopped while it was written never began its commit; a link in its
    // place is nobody's and stays.
    Clear(base, journalName + kNewVersionSuffix);
    // Read, and removed once settled, through this one handle.
    zvos::HeldEntry journal = base.Open(journalName, zvos::EntryUse::kChange);
    if (!journal.IsOpen() || journal.IsFolder()) return 0;
    std::string text;
    if (journal.Read(text) != 0) return -1;
    std::istringstream lines(text);
    std::string line;
    if (!std::getline(lines, line) || line.rfind(kJournalHeader, 0) != 0) return -1;
    std::atomic<bool> whole{true};
    // Each target once, the folders first: the files may lie in them.
    std::vector<std::vector<std::string>> folderTargets, fileTargets;
    std::set<std::string> seen;
    while (std::getline(lines, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.empty()) continue;
        std::string rel;
        const bool isFolder = line.rfind("D ", 0) == 0;
        if (isFolder)
            rel = line.substr(2);
        else if (line.rfind("F 0 ", 0) == 0 || line.rfind("F 1 ", 0) == 0)
            rel = line.substr(4);
        std::vector<std::string> levels = Levels(basePath, rel);
        if (levels.empty()) {
            whole = false;
            continue;
        }
        if (!seen.insert(Key(rel)).second) continue;
        (isFolder ? folderTargets : fileTargets).push_back(std::move(levels));
    }
    // The files by their folders: a folder's are settled together, through
    // its listing, many at a time.
    struct Waiting {
        std::vector<std::string> targets;
        std::vector<std::string> first;  // the name each target's settling opens first
    };
    std::map<const Listed*, Waiting> waiting;
    for (const bool forFolders : {true, false}) {
        for (const std::vector<std::string>& levels : forFolders ? folderTargets : fileTargets) {
            bool missing = false;
            const Listed* listed = folders.FolderOf(levels, missing);
            // A folder on the way that is not there holds nothing to settle;
            // one that is a link leads out of the disk's folder.
            if (!listed) {
                if (!missing) whole = false;
                continue;
            }
            if (forFolders) {
                if (!SettleFolder(*listed, levels.back())) whole = false;
                continue;
            }
            std::string first = FirstName(*listed, levels.back());
            if (first.empty()) {
                // Neither version beside it: whole when it is there, or was
                // never made.
                continue;
            }
            Waiting& inFolder = waiting[listed];
            inFolder.targets.push_back(levels.back());
            inFolder.first.push_back(std::move(first));
        }
    }
    for (const auto& [listed, files] : waiting) {
        listed->folder->OpenEach(files.first, zvos::EntryUse::kChange, [&](size_t i, zvos::HeldEntry& entry) {
            const bool isNew = files.first[i] == files.targets[i] + kNewVersionSuffix;
            if (!SettleFile(*listed, files.targets[i], entry, isNew)) whole = false;
        });
    }
    if (!whole) return -1;
    return journal.Delete() == 0 ? 1 : -1;
}
