// The journal of CReplacingFileSet's commit, and the settling of a commit
// that was stopped part-way from it.
#include <filesystem>
#include <sstream>
#include <system_error>

#include "core/os/FileSystemOs.h"
#include "core/os/PathUtils.h"
#include "core/store/ReplacingFileSet.h"

namespace fs = std::filesystem;

namespace {

const char kJournalHeader[] = "zorvikan replacing set 1";

CString FolderOf(const CString& path)
{
    const int slash = path.ReverseFind('\\');
    return slash > 0 ? path.Left(slash) : CString();
}

// path relative to base; empty when it does not lie below it.
CString Below(const CString& path, const CString& base)
{
    const int n = base.GetLength();
    if (n == 0 || path.GetLength() <= n + 1 || path[n] != '\\' || path.Left(n).CompareNoCase(base) != 0)
        return CString();
    return path.Mid(n + 1);
}

// A name the journal may give: below its folder, never above it, on no
// other drive.
bool IsPlainRelative(const std::string& rel)
{
    if (rel.empty() || rel[0] == '\\' || rel[0] == '/' || rel.find(':') != std::string::npos) return false;
    std::string part;
    std::istringstream parts(rel);
    while (std::getline(parts, part, '\\'))
        if (part.empty() || part == "." || part == ".." || part.find('/') != std::string::npos) return false;
    return true;
}

fs::path Native(const CString& path) { return fs::path(zvos::NativePath(path.Std())); }

// No level from below base down to path is a link: what a link leads to is
// no part of the set.
bool ReachedWithoutLinks(const CString& base, const std::string& rel)
{
    CString at = base;
    std::string part;
    std::istringstream parts(rel);
    while (std::getline(parts, part, '\\')) {
        at = JoinPath(at, part.c_str());
        std::error_code ec;
        if (fs::is_symlink(fs::symlink_status(Native(at), ec))) return false;
    }
    return true;
}

bool IsThere(const CString& path) { return zvos::AccessExists(path.Std()); }

// One file of the set made whole: its waiting new version in place, else
// its old version back; the old version gone. False when it is not whole.
bool SettleFile(const CString& target)
{
    const CString staged = target + kNewVersionSuffix, old = target + kOldVersionSuffix;
    if (IsThere(staged) && !zvos::IsFolder(staged.Std())) {
        if (IsThere(target)) {
            // Not moved aside yet: it is the old version.
            zvos::DeleteFileAt(old.Std());
            if (zvos::MoveFileTo(target.Std(), old.Std()) != 0) return false;
        }
        if (zvos::MoveFileTo(staged.Std(), target.Std()) != 0) return false;
    } else if (!IsThere(target) && IsThere(old)) {
        return zvos::MoveFileTo(old.Std(), target.Std()) == 0;
    }
    if (IsThere(target) && IsThere(old)) zvos::DeleteFileAt(old.Std());
    return IsThere(target) || !IsThere(old);
}

}  // namespace

int CReplacingFileSet::WriteJournal() const
{
    const CString base = FolderOf(m_journal);
    std::string text = std::string(kJournalHeader) + "\r\n";
    for (const Staged& folder : m_folders) {
        const CString rel = Below(folder.target, base);
        if (rel.IsEmpty()) return -1;
        text += "D " + rel.Std() + "\r\n";
    }
    for (const Staged& one : m_staged) {
        const CString rel = Below(one.target, base);
        if (rel.IsEmpty()) return -1;
        text += std::string("F ") + (one.targetWasThere ? "1 " : "0 ") + rel.Std() + "\r\n";
    }
    // Whole or not there: written beside, then put in place by one rename.
    const CString pending = m_journal + kNewVersionSuffix;
    zvos::DeleteFileAt(pending.Std());
    if (const int error = zvos::WriteNewFile(pending.Std(), text)) return error;
    std::string back;
    if (zvos::ReadWholeFile(pending.Std(), back) != 0 || back != text) {
        zvos::DeleteFileAt(pending.Std());
        return -1;
    }
    zvos::DeleteFileAt(m_journal.Std());
    if (const int error = zvos::MoveFileTo(pending.Std(), m_journal.Std())) {
        zvos::DeleteFileAt(pending.Std());
        return error;
    }
    return 0;
}

int CReplacingFileSet::SettleUnfinished(const CString& journalPath)
{
    if (journalPath.IsEmpty()) return 0;
    // One stopped while it was written never began its commit.
    zvos::DeleteFileAt((journalPath + kNewVersionSuffix).Std());
    std::error_code ec;
    const fs::file_status status = fs::symlink_status(Native(journalPath), ec);
    if (!fs::is_regular_file(status)) return 0;
    std::string text;
    if (zvos::ReadWholeFile(journalPath.Std(), text) != 0) return -1;
    std::istringstream lines(text);
    std::string line;
    if (!std::getline(lines, line) || line.rfind(kJournalHeader, 0) != 0) return -1;
    const CString base = FolderOf(journalPath);
    bool whole = true;
    std::vector<CString> files;
    while (std::getline(lines, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.empty()) continue;
        std::string rel;
        if (line.rfind("D ", 0) == 0)
            rel = line.substr(2);
        else if (line.rfind("F 0 ", 0) == 0 || line.rfind("F 1 ", 0) == 0)
            rel = line.substr(4);
        if (!IsPlainRelative(rel) || !ReachedWithoutLinks(base, rel)) {
            whole = false;
            continue;
        }
        const CString target = JoinPath(base, rel.c_str());
        if (line[0] == 'F') {
            files.push_back(target);
            continue;
        }
        // A folder made whole under its new name takes its place, unless
        // one is there by now.
        const CString staged = target + kNewVersionSuffix;
        if (zvos::IsFolder(staged.Std()) && !IsThere(target) && zvos::MoveFileTo(staged.Std(), target.Std()) != 0)
            whole = false;
    }
    for (const CString& target : files)
        if (!SettleFile(target)) whole = false;
    if (!whole) return -1;
    zvos::DeleteFileAt(journalPath.Std());
    return 1;
}
