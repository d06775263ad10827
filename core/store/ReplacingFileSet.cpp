#include "core/store/ReplacingFileSet.h"

#include <atomic>
#include <filesystem>
#include <fstream>
#include <system_error>

#include "core/os/FileSystemOs.h"
#include "core/os/ProcessSeams.h"
#include "core/os/PathUtils.h"
#include "core/store/ReplacingFile.h"

namespace fs = std::filesystem;

namespace {

fs::path Native(const CString& path) { return fs::path(zvos::NativePath(path.Std())); }

// The two files hold the same bytes (their sizes are known to be equal).
bool SameContents(const CString& a, const CString& b, uintmax_t size)
{
    std::ifstream first(Native(a), std::ios::binary), second(Native(b), std::ios::binary);
    if (!first || !second) return false;
    static const size_t kChunk = 1 << 16;
    std::string x(kChunk, '\0'), y(kChunk, '\0');
    for (uintmax_t left = size; left > 0;) {
        const std::streamsize n = static_cast<std::streamsize>(left < kChunk ? left : kChunk);
        if (!first.read(&x[0], n) || !second.read(&y[0], n)) return false;
        if (x.compare(0, static_cast<size_t>(n), y, 0, static_cast<size_t>(n)) != 0) return false;
        left -= static_cast<uintmax_t>(n);
    }
    return true;
}

std::atomic<ReplacingSetStepHook> g_stepHook{nullptr};

// The next step of a commit, shown to the tests' seam.
void Step(int& step)
{
    ++step;
    if (ReplacingSetStepHook hook = g_stepHook.load()) hook(step);
}

// A file the system would not let be written over (read-only): the set
// does not replace it either.
bool IsReadOnlyFile(const fs::file_status& status)
{
    return fs::is_regular_file(status) && (status.permissions() & fs::perms::owner_write) == fs::perms::none;
}

}  // namespace

ReplacingSetStepHook SetReplacingSetStepHook(ReplacingSetStepHook hook) { return g_stepHook.exchange(hook); }

CReplacingFileSet::~CReplacingFileSet() { Discard(); }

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
        if (zvos::AccessExists(folder.Std())) return zvos::IsFolder(folder.Std()) ? 0 : -1;
        // The topmost level that is not there is made under its new name;
        // the levels below it inside that.
        CString top = folder;
        for (CString parent = GetDirectoryOfPath(top, false);
             !parent.IsEmpty() && parent != top && !zvos::AccessExists(parent.Std());
             parent = GetDirectoryOfPath(top, false))
            top = parent;
        const CString staged = top + kNewVersionSuffix;
        // One left by a copy that was stopped is no one's.
        std::error_code ec;
        fs::remove_all(Native(staged), ec);
        if (const int error = zvos::MakeDirectory(staged.Std())) return error;
        m_folders.push_back({top, staged, false, true});
        inside = InNewFolder(folder);
    }
    // The rest of the levels, from the top.
    std::vector<CString> missing;
    for (CString level = inside; !level.IsEmpty() && !zvos::AccessExists(level.Std());) {
        missing.push_back(level);
        const CString parent = GetDirectoryOfPath(level, false);
        if (parent == level) break;
        level = parent;
    }
    for (auto it = missing.rbegin(); it != missing.rend(); ++it)
        if (const int error = zvos::MakeDirectory(it->Std())) return error;
    return 0;
}

int CReplacingFileSet::Stage(const CString& target, CString& stagedPath)
{
    stagedPath = InNewFolder(target);
    // In a new folder it is written in place: the folder's rename takes it.
    if (!stagedPath.IsEmpty()) return 0;
    std::error_code ec;
    const fs::file_status status = fs::status(Native(target), ec);
    if (fs::is_directory(status) || IsReadOnlyFile(status)) return -1;
    stagedPath = target + kNewVersionSuffix;
    // Written by the caller: whether it was is seen at the commit.
    m_staged.push_back({target, stagedPath, fs::exists(status), false});
    return 0;
}

int CReplacingFileSet::CopyIn(const CString& source, const CString& target)
{
    std::error_code ec;
    const uintmax_t size = fs::file_size(Native(source), ec);
    if (ec) return -1;
    CString staged = InNewFolder(target);
    const bool inNewFolder = !staged.IsEmpty();
    bool there = false;
    if (!inNewFolder) {
        const fs::file_status status = fs::status(Native(target), ec);
        if (fs::is_directory(status)) return -1;
        there = fs::is_regular_file(status);
        if (there && fs::file_size(Native(target), ec) == size && !ec && SameContents(source, target, size)) return 0;
        if (IsReadOnlyFile(status)) return -1;
        staged = target + kNewVersionSuffix;
    }
    // A copy cut short by a full disk is not always told as a failure.
    if (!zvos::CopyFileOverwrite(source.Std(), staged.Std()) || fs::file_size(Native(staged), ec) != size || ec) {
        zvos::DeleteFileAt(staged.Std());
        return -1;
    }
    if (!inNewFolder) m_staged.push_back({target, staged, there, true});
    return 0;
}

int CReplacingFileSet::WriteIn(const CString& target, const std::string& bytes)
{
    CString staged = InNewFolder(target);
    const bool inNewFolder = !staged.IsEmpty();
    bool there = false;
    if (!inNewFolder) {
        std::error_code ec;
        const fs::file_status status = fs::status(Native(target), ec);
        if (fs::is_directory(status)) return -1;
        there = fs::exists(status);
        std::string held;
        if (there && fs::file_size(Native(target), ec) == bytes.size() && !ec &&
            zvos::ReadWholeFile(target.Std(), held) == 0 && held == bytes)
            return 0;
        if (IsReadOnlyFile(status)) return -1;
        staged = target + kNewVersionSuffix;
    }
    // A new version left by a copy that was stopped is no one's.
    zvos::DeleteFileAt(staged.Std());
    if (const int error = zvos::WriteNewFile(staged.Std(), bytes)) return error;
    // What landed is read back: a disk that fills is not always told.
    std::string written;
    if (zvos::ReadWholeFile(staged.Std(), written) != 0 || written != bytes) {
        zvos::DeleteFileAt(staged.Std());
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
        error = zvos::MoveFileTo(folder.staged.Std(), folder.target.Std());
        if (error) {
            failedTarget = folder.target;
            break;
        }
        placed.push_back({folder.target, CString(), folder.staged});
    }
    for (size_t i = 0; !error && i < m_staged.size(); ++i) {
        const Staged& one = m_staged[i];
        // A new version the caller did not write leaves its target as it is.
        if (!one.written && !zvos::AccessExists(one.staged.Std())) continue;
        Placed placing{one.target, CString(), CString()};
        if (one.targetWasThere) {
            placing.old = one.target + kOldVersionSuffix;
            zvos::DeleteFileAt(placing.old.Std());
            Step(step);
            error = zvos::MoveFileTo(one.target.Std(), placing.old.Std());
            if (error) {
                failedTarget = one.target;
                break;
            }
        }
        Step(step);
        error = CReplacingFile::ReplaceWith(one.staged, one.target);
        if (error) {
            failedTarget = one.target;
            if (!placing.old.IsEmpty() && zvos::MoveFileTo(placing.old.Std(), one.target.Std()) != 0) restored = false;
            break;
        }
        placed.push_back(placing);
    }
    if (error) {
        // Everything back as it was, the last placed first: a folder to its
        // new name (Discard takes it away), a file's old version to its place.
        for (auto it = placed.rbegin(); it != placed.rend(); ++it) {
            if (!it->staged.IsEmpty()) {
                if (zvos::MoveFileTo(it->target.Std(), it->staged.Std()) != 0) restored = false;
                continue;
            }
            zvos::DeleteFileAt(it->target.Std());
            if (!it->old.IsEmpty() && zvos::MoveFileTo(it->old.Std(), it->target.Std()) != 0) restored = false;
        }
        Discard();
        // Put back whole, nothing is left for a later start to settle.
        if (restored && journal) zvos::DeleteFileAt(m_journal.Std());
        return error;
    }
    for (const Placed& one : placed) {
        if (one.old.IsEmpty()) continue;
        Step(step);
        zvos::DeleteFileAt(one.old.Std());
    }
    if (journal) {
        Step(step);
        zvos::DeleteFileAt(m_journal.Std());
    }
    m_staged.clear();
    m_folders.clear();
    m_adopted.clear();
    return 0;
}

void CReplacingFileSet::Discard()
{
    for (const Staged& one : m_staged) zvos::DeleteFileAt(one.staged.Std());
    // A folder under its new name is the set's own, made whole by it.
    for (const Staged& folder : m_folders) {
        std::error_code ec;
        fs::remove_all(Native(folder.staged), ec);
    }
    for (const CString& path : m_adopted) zvos::DeleteFileAt(path.Std());
    m_staged.clear();
    m_folders.clear();
    m_adopted.clear();
}
