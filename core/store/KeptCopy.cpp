/*
 * Names and makes copies kept beside a file, whose names are the file's path, a stem (dated, or
 * versioned for upgrade copies), an optional "-n" and an extension. KeepCopyBeside and
 * MoveAsideBeside walk n from 1 to the first usable name, and IsKeptCopyName tells by its form
 * whether a name is such a copy, or a temporary or before-sync file, of a given file.
 * CBeforeSyncCopy copies the file to a pending path in Make and puts it in place as the
 * before-sync copy in Commit, deleting the pending file otherwise.
 */
#include "core/store/KeptCopy.h"

#include "core/os/FileSystemOs.h"
#include "core/store/ReplacingFile.h"
#include "core/store/ReplacingFileSet.h"
#include "core/values/DateValue.h"

namespace {

// Far more copies than anyone keeps; past it something else is wrong.
constexpr int kMaxCopies = 999;

// The name of the n-th copy (from 1): the stem, "-n" after it from 2 on,
// the extension.
CString CopyName(const CString& filePath, const CString& stem, const CString& ext, int n)
{
    // Example with stem ".v3" and ext ".x": n 1 gives "<path>.v3.x", n 2 gives "<path>.v3-2.x".
    CString name = filePath + stem;
    if (n > 1) name.AppendFormat("-%d", n);
    return name + ext;
}

// ".<what>-YYYY-MM-DD" of today (the local clock of CDateValue).
CString DatedStem(const char* what)
{
    const CDateValue today(CDateValue::kNow);
    CString stem;
    // Zero-padded to four, two and two digits, the counts IsKeptCopyName checks.
    stem.Format(".%s-%.4u-%.2u-%.2u", what, today.GetYear(), today.GetMonth(), today.GetDay());
    return stem;
}

}  // namespace

int KeepCopyBeside(const CString& filePath, const CString& stem, const CString& ext, const std::string& bytes,
                   CString& keptPath, bool* made)
{
    if (made) *made = false;
    // A free name gets the bytes as a new file; a taken one holding exactly these bytes is reused
    // with made left false, so repeated calls with the same bytes make one copy; -1 once all 999
    // names hold other contents.
    for (int n = 1; n <= kMaxCopies; ++n) {
        const CString name = CopyName(filePath, stem, ext, n);
        const std::string path = name.Std();
        if (!zvos::AccessExists(path)) {
            const int error = zvos::WriteNewFile(path, bytes);
            if (error == 0) {
                keptPath = name;
                if (made) *made = true;
                return 0;
            }
            // Someone took the name meanwhile: try the next one.
            if (!zvos::AccessExists(path)) return error;
        }
        std::string existing;
        if (zvos::ReadWholeFile(path, existing) == 0 && existing == bytes) {
            keptPath = name;
            return 0;
        }
    }
    return -1;
}

int MoveAsideBeside(const CString& filePath, const CString& stem, const CString& ext, CString& keptPath)
{
    // Unlike KeepCopyBeside, every existing name is skipped, since the file itself is moved there.
    for (int n = 1; n <= kMaxCopies; ++n) {
        const CString name = CopyName(filePath, stem, ext, n);
        if (zvos::AccessExists(name.Std())) continue;
        const int error = zvos::MoveFileTo(filePath.Std(), name.Std());
        if (error == 0) {
            keptPath = name;
            return 0;
        }
        // Someone took the name meanwhile: try the next one.
        if (!zvos::AccessExists(name.Std())) return error;
    }
    return -1;
}

bool IsKeptCopyName(const std::string& name, const std::string& fileName)
{
    auto lower = [](std::string text) {
        for (char& c : text) c = (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
        return text;
    };
    auto digits = [](const std::string& text, size_t from, size_t count) {
        if (from + count > text.size() || count == 0) return false;
        for (size_t i = from; i < from + count; ++i)
            if (text[i] < '0' || text[i] > '9') return false;
        return true;
    };
    // "-<n>" of a second or later copy, or nothing.
    auto copyNumber = [&](const std::string& text, size_t from) {
        // Either the end of the text or '-' followed only by digits to the end; "-" alone fails
        // because digits rejects a count of 0.
        return from == text.size() || (text[from] == '-' && digits(text, from + 1, text.size() - from - 1));
    };
    // The name must be longer than fileName and begin with it, letters compared without case, e.g.
    // "DB.XML.tmp" for "db.xml".
    if (name.size() <= fileName.size() || lower(name.substr(0, fileName.size())) != lower(fileName)) return false;
    const std::string rest = lower(name.substr(fileName.size()));
    if (rest == ".tmp" || rest == kBeforeSyncCopyExt || rest == kBeforeSyncNewExt) return true;
    // A file's two versions while a set of files is put in place together
    // (ReplacingFileSet.h): what a commit stopped part-way may leave.
    if (rest == kOldVersionSuffix || rest == kNewVersionSuffix) return true;
    // ".full-" followed by digits as 4-2-2 matches, with or without a trailing "-2"; the first
    // stem that begins rest decides the answer.
    for (const char* what : {"damaged", "replaced", "full", "set-aside"}) {
        const std::string stem = std::string(".") + what + "-";
        if (rest.compare(0, stem.size(), stem) != 0) continue;
        const size_t date = stem.size();
        return digits(rest, date, 4) && rest[date + 4] == '-' && digits(rest, date + 5, 2) && rest[date + 7] == '-' &&
               digits(rest, date + 8, 2) && copyNumber(rest, date + 10);
    }
    const std::string ext = kUpgradeCopyExt;
    // An upgrade copy is ".v", the version digits, an optional "-n", then kUpgradeCopyExt; a rest
    // with no room between ".v" and the extension is rejected.
    if (rest.compare(0, 2, ".v") != 0 || rest.size() <= ext.size() + 2 ||
        rest.compare(rest.size() - ext.size(), ext.size(), ext) != 0)
        return false;
    const std::string version = rest.substr(2, rest.size() - ext.size() - 2);
    size_t end = 0;
    while (end < version.size() && version[end] >= '0' && version[end] <= '9') ++end;
    return end > 0 && copyNumber(version, end);
}

CString DamagedCopyStem() { return DatedStem("damaged"); }

CString FullCopyStem() { return DatedStem("full"); }

CString SetAsideStem() { return DatedStem("set-aside"); }

CString ReplacedCopyStem() { return DatedStem("replaced"); }

CString UpgradeCopyStem(int formatVersion)
{
    CString stem;
    stem.Format(".v%d", formatVersion);
    return stem;
}

CBeforeSyncCopy::CBeforeSyncCopy(const CString& filePath)
    : m_copyPath(filePath + kBeforeSyncCopyExt), m_pendingPath(filePath + kBeforeSyncNewExt), m_filePath(filePath)
{}

CBeforeSyncCopy::~CBeforeSyncCopy() { Discard(); }

int CBeforeSyncCopy::Make()
{
    // An earlier pending copy is dropped first; a missing file returns 0 with nothing made, so
    // Commit then does nothing.
    Discard();
    if (!zvos::AccessExists(m_filePath.Std())) return 0;
    if (!zvos::CopyFileOverwrite(m_filePath.Std(), m_pendingPath.Std())) {
        zvos::DeleteFileAt(m_pendingPath.Std());
        return -1;
    }
    m_made = true;
    return 0;
}

int CBeforeSyncCopy::Commit(bool replaceEarlier)
{
    if (!m_made) return 0;
    // An earlier before-sync copy is kept unless replaceEarlier is set, and the pending one is
    // deleted.
    if (!replaceEarlier && zvos::AccessExists(m_copyPath.Std())) {
        Discard();
        return 0;
    }
    const int result = CReplacingFile::ReplaceWith(m_pendingPath, m_copyPath);
    // On failure m_made stays set, so Discard or the destructor still deletes the pending file.
    if (result == 0) m_made = false;
    return result;
}

void CBeforeSyncCopy::Discard()
{
    if (m_made) zvos::DeleteFileAt(m_pendingPath.Std());
    m_made = false;
}
