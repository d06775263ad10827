#include "core/store/ReplacingFileSet.h"

#include <atomic>

#include "core/os/FileSystemOs.h"
#include "core/os/PathUtils.h"
#include "core/os/ProcessSeams.h"
#include "core/store/ReplacingFile.h"
#include "core/store/ReplacingFileSetNames.h"

namespace {

using replacingset::Clear;
using replacingset::Key;

std::atomic<ReplacingSetStepHook> g_stepHook{nullptr};

// The next step of a commit, shown to the tests' seam.
void Step(int& step)
{
    ++step;
    if (ReplacingSetStepHook hook = g_stepHook.load()) hook(step);
}

int ErrorOf(const zvos::HeldFolder& folder) { return folder.Error() ? folder.Error() : -1; }

}  // namespace

ReplacingSetStepHook SetReplacingSetStepHook(ReplacingSetStepHook hook) { return g_stepHook.exchange(hook); }

CReplacingFileSet::~CReplacingFileSet() { Discard(); }

std::string replacingset::Key(const std::string& path)
{
    std::string key = path;
    for (char& c : key) {
        if (c == '/') c = '\\';
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    }
    while (key.size() > 1 && key.back() == '\\') key.pop_back();
    return key;
}

int replacingset::Clear(const zvos::HeldFolder& folder, const std::string& name)
{
    zvos::HeldEntry left = folder.Open(name, zvos::EntryUse::kChange);
    if (!left.IsOpen()) return zvos::IsNotThereError(left.Error()) ? 0 : left.Error();
    if (left.IsFolder()) return -1;
    return left.Delete();
}

CReplacingFileSet::Held CReplacingFileSet::Hold(const CString& folder)
{
    // A folder that is not there yet is looked for again once made.
    const auto keep = [this](const std::string& key, Held held) {
        if (held->IsOpen()) m_held[key] = held;
        return held;
    };
    const std::string key = Key(folder.Std());
    auto found = m_held.find(key);
    if (found != m_held.end()) return found->second;
    if (m_root.IsEmpty()) return keep(key, std::make_shared<zvos::HeldFolder>(folder.Std()));
    std::vector<std::string> levels;
    if (!zvos::LevelsBelow(m_root.Std(), folder.Std(), levels)) return std::make_shared<zvos::HeldFolder>();
    if (levels.empty()) return keep(key, std::make_shared<zvos::HeldFolder>(folder.Std()));
    // Below the root, level by level from it.
    Held at = Hold(m_root);
    std::string path = Key(m_root.Std());
    if (!path.empty() && path.back() == '\\') path.pop_back();
    for (const std::string& level : levels) {
        if (!at->IsOpen()) return at;
        path += "\\" + Key(level);
        found = m_held.find(path);
        at = found != m_held.end() ? found->second : keep(path, std::make_shared<zvos::HeldFolder>(*at, level));
    }
    return at;
}

CReplacingFileSet::Held CReplacingFileSet::HoldFolderOf(const CString& path, std::string& name)
{
    std::string folder;
    if (!zvos::SplitLastLevel(path.Std(), folder, name)) return std::make_shared<zvos::HeldFolder>();
    return Hold(CString(folder.c_str()));
}

CString CReplacingFileSet::InNewFolder(const CString& path) const
{
    for (const Staged& folder : m_folders) {
        const int n = folder.target.GetLength();
        if (path.GetLength() > n && path[n] == '\\' && path.Left(n).CompareNoCase(folder.target) == 0)
            return folder.staged + path.Mid(n);
        if (path.CompareNoCase(folder.target) == 0) return folder.staged;
    }
    return CString();
}

int CReplacingFileSet::MakeFolder(const CString& folder)
{
    CString inside = InNewFolder(folder);
    if (inside.IsEmpty()) {
        const Held there = Hold(folder);
        if (there->IsOpen()) return 0;
        // Something else in its place: a file, a link.
        if (!zvos::IsNotThereError(there->Error())) return ErrorOf(*there);
        // The topmost level that is not there is made under its new name;
        // the levels below it inside that.
        CString top = folder;
        for (;;) {
            std::string parent, name;
            if (!zvos::SplitLastLevel(top.Std(), parent, name)) return -1;
            const Held above = Hold(CString(parent.c_str()));
            if (above->IsOpen()) break;
            if (!zvos::IsNotThereError(above->Error())) return ErrorOf(*above);
            top = CString(parent.c_str());
        }
        std::string name;
        const Held parent = HoldFolderOf(top, name);
        const std::string staged = name + kNewVersionSuffix;
        // One left by a copy that was stopped is no one's.
        if (const int error = zvos::RemoveTree(*parent, staged)) return error;
        if (const int error = parent->MakeFolder(staged)) return error;
        m_folders.push_back({top, top + kNewVersionSuffix, false, true});
        inside = InNewFolder(folder);
    }
    // The rest of the levels, from the top, inside the set's own folder.
    std::vector<CString> missing;
    for (CString level = inside; !level.IsEmpty();) {
        const Held held = Hold(level);
        if (held->IsOpen()) break;
        if (!zvos::IsNotThereError(held->Error())) return ErrorOf(*held);
        missing.push_back(level);
        std::string parent, name;
        if (!zvos::SplitLastLevel(level.Std(), parent, name)) return -1;
        level = CString(parent.c_str());
    }
    for (auto it = missing.rbegin(); it != missing.rend(); ++it) {
        std::string name;
        if (const int error = HoldFolderOf(*it, name)->MakeFolder(name)) return error;
    }
    return 0;
}

int CReplacingFileSet::Stage(const CString& target, CString& stagedPath)
{
    stagedPath = InNewFolder(target);
    // In a new folder it is written in place: the folder's rename takes it.
    if (!stagedPath.IsEmpty()) return 0;
    std::string name;
    const Held folder = HoldFolderOf(target, name);
    if (!folder->IsOpen()) return ErrorOf(*folder);
    const zvos::HeldEntry there = folder->Open(name, zvos::EntryUse::kLook);
    if (!there.IsOpen() && !zvos::IsNotThereError(there.Error())) return there.Error();
    if (there.IsOpen() && (there.IsFolder() || there.IsReadOnly())) return -1;
    if (const int error = Clear(*folder, name + kNewVersionSuffix)) return error;
    stagedPath = target + kNewVersionSuffix;
    // Written by the caller: whether it was is seen at the commit.
    m_staged.push_back({target, stagedPath, there.IsOpen(), false});
    return 0;
}

int CReplacingFileSet::CopyIn(const CString& source, const CString& target)
{
    // The source as its folder is reached (each folder once), the file
    // itself no link.
    std::string sourceName, folderPath;
    if (!zvos::SplitLastLevel(source.Std(), folderPath, sourceName)) return -1;
    Held& sourceFolder = m_sources[Key(folderPath)];
    if (!sourceFolder) {
        // One below the root is the disk's: reached from the root, never
        // through a link there; any other as its path leads.
        const std::string root = Key(m_root.Std()), key = Key(folderPath);
        const bool belowRoot = !root.empty() && (key == root || (key.size() > root.size() && key[root.size()] == '\\' &&
                                                                 key.compare(0, root.size(), root) == 0));
        sourceFolder = belowRoot ? Hold(CString(folderPath.c_str())) : std::make_shared<zvos::HeldFolder>(folderPath);
    }
    const zvos::HeldEntry from = sourceFolder->Open(sourceName, zvos::EntryUse::kRead);
    if (!from.IsOpen() || from.IsFolder()) return -1;
    CString staged = InNewFolder(target);
    const bool inNewFolder = !staged.IsEmpty();
    bool there = false;
    std::string name;
    if (!inNewFolder) {
        const Held folder = HoldFolderOf(target, name);
        if (!folder->IsOpen()) return ErrorOf(*folder);
        const zvos::HeldEntry old = folder->Open(name, zvos::EntryUse::kRead);
        if (!old.IsOpen() && !zvos::IsNotThereError(old.Error())) return old.Error();
        there = old.IsOpen();
        if (there && old.IsFolder()) return -1;
        if (there && zvos::SameBytes(from, old)) return 0;
        if (there && old.IsReadOnly()) return -1;
        staged = target + kNewVersionSuffix;
    }
    const Held into = HoldFolderOf(staged, name);
    if (!into->IsOpen()) return ErrorOf(*into);
    // A new version left by a copy that was stopped is no one's: it goes,
    // and the copy is made again.
    int error = from.CopyTo(*into, name);
    if (zvos::IsExistsError(error) && !(error = Clear(*into, name))) error = from.CopyTo(*into, name);
    if (error) return error;
    if (!inNewFolder) m_staged.push_back({target, staged, there, true});
    return 0;
}

int CReplacingFileSet::WriteIn(const CString& target, const std::string& bytes)
{
    CString staged = InNewFolder(target);
    const bool inNewFolder = !staged.IsEmpty();
    bool there = false;
    std::string name;
    if (!inNewFolder) {
        const Held folder = HoldFolderOf(target, name);
        if (!folder->IsOpen()) return ErrorOf(*folder);
        const zvos::HeldEntry old = folder->Open(name, zvos::EntryUse::kRead);
        if (!old.IsOpen() && !zvos::IsNotThereError(old.Error())) return old.Error();
        there = old.IsOpen();
        if (there && old.IsFolder()) return -1;
        std::string held;
        if (there && old.Size() == bytes.size() && old.Read(held) == 0 && held == bytes) return 0;
        if (there && old.IsReadOnly()) return -1;
        staged = target + kNewVersionSuffix;
    }
    const Held into = HoldFolderOf(staged, name);
    if (!into->IsOpen()) return ErrorOf(*into);
    // A new version left by a copy that was stopped is no one's.
    if (const int error = Clear(*into, name)) return error;
    if (const int error = into->WriteNew(name, bytes)) return error;
    // What landed is read back: a disk that fills is not always told.
    std::string written;
    if (into->Open(name, zvos::EntryUse::kRead).Read(written) != 0 || written != bytes) {
        Clear(*into, name);
        return -1;
    }
    if (!inNewFolder) m_staged.push_back({target, staged, there, true});
    return 0;
}

void CReplacingFileSet::Adopt(const CString& path) { m_adopted.push_back(path); }

int CReplacingFileSet::Commit(CString& failedTarget, bool& restored)
{
    failedTarget.Empty();
    restored = true;
    int step = 0;
    // Written whole before anything moves: a commit stopped part-way is
    // finished from it (SettleUnfinished).
    const bool journal = !m_journal.IsEmpty() && (!m_staged.empty() || !m_folders.empty());
    if (journal) {
        Step(step);
        if (const int error = WriteJournal()) {
            failedTarget = m_journal;
            Discard();
            return error;
        }
    }
    // Held again as the commit goes: a folder with one of its own folders
    // held could not be renamed.
    m_held.clear();
    // Moves the entry from at its folder to the name to beside it (a folder
    // of the set may go to another folder): never over anything there.
    const auto move = [this](const CString& from, const CString& to) {
        std::string fromName, toName;
        const Held source = HoldFolderOf(from, fromName);
        const Held destination = HoldFolderOf(to, toName);
        zvos::HeldEntry entry = source->Open(fromName, zvos::EntryUse::kChange);
        if (!entry.IsOpen()) return entry.Error() ? entry.Error() : -1;
        return entry.MoveTo(*destination, toName);
    };
    const auto remove = [this](const CString& path) {
        std::string name;
        return Clear(*HoldFolderOf(path, name), name);
    };
    struct Placed {
        CString target;
        CString old;     // empty: there was no old version
        CString staged;  // a folder's new name, to take it back to
    };
    std::vector<Placed> placed;
    int error = 0;
    // The new folders first: one made meanwhile by another is not replaced.
    for (const Staged& folder : m_folders) {
        Step(step);
        error = move(folder.staged, folder.target);
        if (error) {
            failedTarget = folder.target;
            break;
        }
        placed.push_back({folder.target, CString(), folder.staged});
    }
    for (size_t i = 0; !error && i < m_staged.size(); ++i) {
        const Staged& one = m_staged[i];
        std::string stagedName;
        const Held folder = HoldFolderOf(one.staged, stagedName);
        // A new version the caller did not write leaves its target as it is.
        if (!one.written && !folder->HoldsFile(stagedName)) continue;
        Placed placing{one.target, CString(), CString()};
        if (one.targetWasThere) {
            placing.old = one.target + kOldVersionSuffix;
            remove(placing.old);
            Step(step);
            error = move(one.target, placing.old);
            if (error) {
                failedTarget = one.target;
                break;
            }
        }
        Step(step);
        error = CReplacingFile::AskBeforeReplace(one.staged, one.target);
        if (!error) error = move(one.staged, one.target);
        if (error) {
            failedTarget = one.target;
            if (!placing.old.IsEmpty() && move(placing.old, one.target) != 0) restored = false;
            break;
        }
        placed.push_back(placing);
    }
    if (error) {
        // Everything back as it was, the last placed first: a folder to its
        // new name (Discard takes it away), a file's old version to its place.
        for (auto it = placed.rbegin(); it != placed.rend(); ++it) {
            if (!it->staged.IsEmpty()) {
                if (move(it->target, it->staged) != 0) restored = false;
                continue;
            }
            remove(it->target);
            if (!it->old.IsEmpty() && move(it->old, it->target) != 0) restored = false;
        }
        Discard();
        // Put back whole, nothing is left for a later start to settle.
        if (restored && journal) remove(m_journal);
        return error;
    }
    for (const Placed& one : placed) {
        if (one.old.IsEmpty()) continue;
        Step(step);
        remove(one.old);
    }
    if (journal) {
        Step(step);
        remove(m_journal);
    }
    m_staged.clear();
    m_folders.clear();
    m_adopted.clear();
    m_held.clear();
    return 0;
}

void CReplacingFileSet::Discard()
{
    m_held.clear();
    std::string name;
    for (const Staged& one : m_staged) Clear(*HoldFolderOf(one.staged, name), name);
    m_held.clear();
    // A folder under its new name is the set's own, made whole by it.
    for (const Staged& folder : m_folders) zvos::RemoveTree(*HoldFolderOf(folder.staged, name), name);
    for (const CString& path : m_adopted) zvos::DeleteDirect(path.Std());
    m_staged.clear();
    m_folders.clear();
    m_adopted.clear();
    m_held.clear();
    m_sources.clear();
}
