#include "core/store/ReplacingFileSet.h"

#include <filesystem>
#include <fstream>
#include <system_error>

#include "core/os/FileSystemOs.h"
#include "core/os/PathUtils.h"
#include "core/store/ReplacingFile.h"

namespace fs = std::filesystem;

namespace {

fs::path Native(const CString& path) { return fs::path(zvos::NativePath(path.Std())); }

// Both files are there and hold the same bytes.
bool SameBytes(const CString& a, const CString& b)
{
    std::error_code ec;
    const uintmax_t size = fs::file_size(Native(a), ec);
    if (ec || fs::file_size(Native(b), ec) != size || ec) return false;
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

}  // namespace

CReplacingFileSet::~CReplacingFileSet() { Discard(); }

int CReplacingFileSet::MakeFolder(const CString& folder)
{
    // The missing levels, the deepest first.
    std::vector<CString> missing;
    for (CString level = folder; !level.IsEmpty() && !zvos::AccessExists(level.Std());) {
        missing.push_back(level);
        const CString parent = GetDirectoryOfPath(level, false);
        if (parent == level) break;
        level = parent;
    }
    for (auto it = missing.rbegin(); it != missing.rend(); ++it) {
        if (const int error = zvos::MakeDirectory(it->Std())) return error;
        m_folders.push_back(*it);
    }
    return 0;
}

int CReplacingFileSet::Stage(const CString& target, CString& stagedPath)
{
    if (zvos::IsFolder(target.Std())) return -1;
    stagedPath = target + kNewVersionSuffix;
    for (const Staged& one : m_staged)
        if (one.target.CompareNoCase(target) == 0) return 0;
    m_staged.push_back({target, stagedPath});
    return 0;
}

int CReplacingFileSet::CopyIn(const CString& source, const CString& target)
{
    if (SameBytes(source, target)) return 0;
    CString staged;
    if (const int error = Stage(target, staged)) return error;
    // A copy cut short by a full disk is not always told as a failure.
    std::error_code ec;
    const uintmax_t size = fs::file_size(Native(source), ec);
    if (!ec && zvos::CopyFileOverwrite(source.Std(), staged.Std()) && fs::file_size(Native(staged), ec) == size && !ec)
        return 0;
    zvos::DeleteFileAt(staged.Std());
    return -1;
}

int CReplacingFileSet::WriteIn(const CString& target, const std::string& bytes)
{
    CString staged;
    if (const int error = Stage(target, staged)) return error;
    // A new version left by a copy that was stopped is no one's.
    zvos::DeleteFileAt(staged.Std());
    return zvos::WriteNewFile(staged.Std(), bytes);
}

void CReplacingFileSet::Adopt(const CString& path) { m_adopted.push_back(path); }

int CReplacingFileSet::Commit(CString& failedTarget, bool& restored)
{
    failedTarget.Empty();
    restored = true;
    struct Placed {
        CString target;
        CString old;  // empty: there was no old version
    };
    std::vector<Placed> placed;
    int error = 0;
    for (const Staged& one : m_staged) {
        // A target whose new version was not written (the same bytes were
        // there) stays as it is.
        if (!zvos::AccessExists(one.staged.Std())) continue;
        Placed step{one.target, CString()};
        if (zvos::AccessExists(one.target.Std())) {
            step.old = one.target + kOldVersionSuffix;
            zvos::DeleteFileAt(step.old.Std());
            error = zvos::MoveFileTo(one.target.Std(), step.old.Std());
            if (error) {
                failedTarget = one.target;
                break;
            }
        }
        error = CReplacingFile::ReplaceWith(one.staged, one.target);
        if (error) {
            failedTarget = one.target;
            if (!step.old.IsEmpty() && zvos::MoveFileTo(step.old.Std(), one.target.Std()) != 0) restored = false;
            break;
        }
        placed.push_back(step);
    }
    if (error) {
        // Every target back as it was, the last placed first.
        for (auto it = placed.rbegin(); it != placed.rend(); ++it) {
            zvos::DeleteFileAt(it->target.Std());
            if (!it->old.IsEmpty() && zvos::MoveFileTo(it->old.Std(), it->target.Std()) != 0) restored = false;
        }
        Discard();
        return error;
    }
    for (const Placed& step : placed)
        if (!step.old.IsEmpty()) zvos::DeleteFileAt(step.old.Std());
    m_staged.clear();
    m_adopted.clear();
    m_folders.clear();
    return 0;
}

void CReplacingFileSet::Discard()
{
    for (const Staged& one : m_staged) zvos::DeleteFileAt(one.staged.Std());
    for (const CString& path : m_adopted) zvos::DeleteFileAt(path.Std());
    // The deepest first; one that holds anything else stays.
    for (auto it = m_folders.rbegin(); it != m_folders.rend(); ++it) {
        std::error_code ec;
        fs::remove(Native(*it), ec);
    }
    m_staged.clear();
    m_adopted.clear();
    m_folders.clear();
}
