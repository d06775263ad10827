/*
 * Checks and splits paths into single-level names, then works on them through HeldFolder and
 * HeldEntry. The last level is opened from its folder, never as a full path; LiesDirectlyBelow
 * opens each level from the one before it. The *Direct functions open one entry from its folder
 * and refuse a folder where a file is meant. RemoveTree walks a tree depth-first through held
 * folders.
 */
#include "core/os/HeldFolder.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <thread>

namespace zvos {

bool IsLinkReparseTag(uint32_t tag)
{
    // The system's own test of a name surrogate: the tag's bit 29.
    const uint32_t kNameSurrogate = 0x20000000u;
    // A zero tag counts as a link here too.
    return tag == 0 || (tag & kNameSurrogate) != 0;
}

bool IsOneLevelName(const std::string& name)
{
    // Rejects empty names, "." and "..", control characters and the characters Windows forbids in
    // names: "report.txt" passes, "a:b" or "a\b" do not.
    if (name.empty() || name == "." || name == "..") return false;
    for (const char c : name)
        if (static_cast<unsigned char>(c) < 32 || std::strchr("\\/:*?\"<>|", c)) return false;
    return true;
}

bool SplitLastLevel(const std::string& path, std::string& folder, std::string& name)
{
    std::string trimmed = path;
    while (trimmed.size() > 1 && (trimmed.back() == '\\' || trimmed.back() == '/')) trimmed.pop_back();
    const size_t cut = trimmed.find_last_of("\\/");
    // "C:\dir\file" splits into folder "C:\dir" and name "file".
    if (cut == std::string::npos || cut + 1 == trimmed.size()) return false;
    name = trimmed.substr(cut + 1);
    // "C:\x" lies in "C:\", not in "C:" (the drive's current folder); "/x"
    // in "/".
    if (cut == 0 || (cut == 2 && trimmed[1] == ':'))
        folder = trimmed.substr(0, cut + 1);
    else
        folder = trimmed.substr(0, cut);
    // Folder and name are filled in even when the name then fails the check.
    return IsOneLevelName(name);
}

namespace {

char Upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

bool IsSeparator(char c) { return c == '\\' || c == '/'; }

}  // namespace

bool LevelsBelow(const std::string& root, const std::string& path, std::vector<std::string>& levels)
{
    levels.clear();
    std::string base = root, rest = path;
    while (!base.empty() && IsSeparator(base.back())) base.pop_back();
    while (!rest.empty() && IsSeparator(rest.back())) rest.pop_back();
    // The root must be a prefix, compared letter case and separator kind aside, and must end where
    // a separator follows. Root "C:\A" with path "c:/a/b/c" gives {"b","c"}, while "C:\AB" fails.
    // An equal path succeeds with no levels.
    if (base.empty() || rest.size() < base.size()) return false;
    for (size_t i = 0; i < base.size(); ++i) {
        const char a = IsSeparator(base[i]) ? '\\' : Upper(base[i]);
        const char b = IsSeparator(rest[i]) ? '\\' : Upper(rest[i]);
        if (a != b) return false;
    }
    if (rest.size() == base.size()) return true;
    if (!IsSeparator(rest[base.size()])) return false;
    std::vector<std::string> names;
    for (size_t start = base.size() + 1; start <= rest.size();) {
        size_t end = start;
        while (end < rest.size() && !IsSeparator(rest[end])) ++end;
        // An empty level inside the path is no level.
        const std::string name = rest.substr(start, end - start);
        if (!IsOneLevelName(name)) return false;
        names.push_back(name);
        start = end + 1;
    }
    levels = std::move(names);
    return true;
}

bool LiesDirectlyBelow(const std::string& root, const std::string& path, std::vector<std::string>* levels)
{
    std::vector<std::string> names;
    // A path equal to the root is not below it.
    if (!LevelsBelow(root, path, names) || names.empty()) return false;
    std::string base = root;
    while (!base.empty() && IsSeparator(base.back())) base.pop_back();
    // Each level is opened from the previous held folder, so the walk stops at the first level
    // that cannot be opened that way.
    HeldFolder level(base);
    for (const std::string& next : names) {
        level = HeldFolder(level, next);
        if (!level.IsOpen()) return false;
    }
    // levels is written only on success.
    if (levels) *levels = names;
    return true;
}

bool HeldFolder::Refuses(const std::string& name, HeldEntry& entry) const
{
    // True means refuse: without a handle the stored error (or -1) is reported, and a name of more
    // than one level gets kErrorNotReachedDirectly.
    if (!m_handle)
        entry.m_error = m_error ? m_error : -1;
    else if (!IsOneLevelName(name))
        entry.m_error = kErrorNotReachedDirectly;
    else
        return false;
    return true;
}

void HeldFolder::OpenEach(const std::vector<std::string>& names, EntryUse use,
                          const std::function<void(size_t index, HeldEntry& entry)>& act) const
{
    // Below this many, threads cost more than they save.
    constexpr size_t kPerThread = 64;
    constexpr unsigned kMostThreads = 4;
    // The shared counter hands each index to exactly one worker. act may run on several threads at
    // once and in no fixed index order.
    std::atomic<size_t> next{0};
    const auto work = [&] {
        for (size_t i; (i = next.fetch_add(1)) < names.size();) {
            HeldEntry entry = Open(names[i], use);
            act(i, entry);
        }
    };
    const unsigned cores = std::max(1u, std::thread::hardware_concurrency());
    // 300 names on 8 cores give min(4, 3, 7) = 3 helpers beside the calling thread; 100 names give
    // 1; under 64 names give none.
    const size_t helpers = std::min<size_t>({names.size() / kPerThread, kMostThreads - 1, cores - 1});
    std::vector<std::thread> threads;
    for (size_t i = 0; i < helpers; ++i) threads.emplace_back(work);
    work();
    for (std::thread& thread : threads) thread.join();
}

bool SameBytes(const HeldEntry& a, const HeldEntry& b)
{
    // Unopened entries, folders or differing sizes give false; two empty files give true, since
    // the loop never runs.
    if (!a.IsOpen() || !b.IsOpen() || a.IsFolder() || b.IsFolder() || a.Size() != b.Size()) return false;
    constexpr size_t kPiece = 64 * 1024;
    std::string x, y;
    for (uint64_t at = 0; at < a.Size(); at += kPiece) {
        // An empty piece before the size is reached counts as a mismatch.
        if (a.ReadAt(at, kPiece, x) != 0 || b.ReadAt(at, kPiece, y) != 0 || x.empty() || x != y) return false;
    }
    return true;
}

int RemoveTree(const HeldFolder& parent, const std::string& name)
{
    HeldEntry entry = parent.Open(name, EntryUse::kChange);
    // An entry that is already not there counts as removed.
    if (!entry.IsOpen()) return IsNotThereError(entry.Error()) ? 0 : entry.Error();
    if (!entry.IsFolder()) return entry.Delete();
    entry.Close();
    int error = 0;
    {
        const HeldFolder folder(parent, name);
        if (!folder.IsOpen()) return folder.Error();
        std::vector<ListedEntry> entries;
        error = folder.List(entries);
        for (const ListedEntry& inner : entries) {
            const int failed =
                inner.name.empty() || inner.markedLink ? kErrorNotReachedDirectly : RemoveTree(folder, inner.name);
            if (failed && !error) error = failed;
        }
    }
    // The folder's hold ended with the block above; it is opened again by name for its own
    // deletion.
    if (error) return error;
    HeldEntry self = parent.Open(name, EntryUse::kChange);
    return self.IsOpen() ? self.Delete() : self.Error();
}

namespace {

HeldEntry OpenOne(const std::string& path, EntryUse use)
{
    std::string folder, name;
    // A path that cannot be split still yields an entry, from a default-made HeldFolder, for the
    // caller to test.
    if (!SplitLastLevel(path, folder, name)) return HeldFolder().Open(name, use);
    return HeldFolder(folder).Open(name, use);
}

}  // namespace

bool IsReachedDirectly(const std::string& path)
{
    const HeldEntry entry = OpenOne(path, EntryUse::kLook);
    // True only for an entry that opens for looking and is not a folder.
    return entry.IsOpen() && !entry.IsFolder();
}

int ReadDirect(const std::string& path, std::string& bytes)
{
    bytes.clear();
    const HeldEntry entry = OpenOne(path, EntryUse::kRead);
    if (!entry.IsOpen()) return entry.Error();
    if (entry.IsFolder()) return ErrorOfAFolder();
    return entry.Read(bytes);
}

int DeleteDirect(const std::string& path)
{
    HeldEntry entry = OpenOne(path, EntryUse::kChange);
    if (!entry.IsOpen()) return entry.Error();
    if (entry.IsFolder()) return ErrorOfAFolder();
    return entry.Delete();
}

int MoveDirect(const std::string& from, const std::string& to)
{
    HeldEntry entry = OpenOne(from, EntryUse::kChange);
    if (!entry.IsOpen()) return entry.Error();
    if (entry.IsFolder()) return ErrorOfAFolder();
    std::string folder, name;
    // The destination is split too, and the entry is moved into its opened folder under the new
    // name.
    if (!SplitLastLevel(to, folder, name)) return kErrorNotReachedDirectly;
    return entry.MoveTo(HeldFolder(folder), name);
}

int RemoveFolderDirect(const std::string& path)
{
    std::string folder, name;
    if (!SplitLastLevel(path, folder, name)) return kErrorNotReachedDirectly;
    HeldEntry entry = HeldFolder(folder).Open(name, EntryUse::kChange);
    if (!entry.IsOpen()) return entry.Error();
    // A file at the path is refused; only folders go on to Delete.
    if (!entry.IsFolder()) return kErrorNotReachedDirectly;
    return entry.Delete();
}

}  // namespace zvos
