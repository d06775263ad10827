#include "core/store/KeptCopy.h"

#include "core/os/FileSystemOs.h"
#include "core/store/ReplacingFile.h"
#include "core/values/DateValue.h"

namespace {

// Far more copies than anyone keeps; past it something else is wrong.
constexpr int kMaxCopies = 999;

// The name of the n-th copy (from 1): the stem, "-n" after it from 2 on,
// the extension.
CString CopyName(const CString& filePath, const CString& stem, const CString& ext, int n)
{
    CString name = filePath + stem;
    if (n > 1) name.AppendFormat("-%d", n);
    return name + ext;
}

// ".<what>-YYYY-MM-DD" of today (the local clock of CDateValue).
CString DatedStem(const char* what)
{
    const CDateValue today(CDateValue::kNow);
    CString stem;
    stem.Format(".%s-%.4u-%.2u-%.2u", what, today.GetYear(), today.GetMonth(), today.GetDay());
    return stem;
}

}  // namespace

int KeepCopyBeside(const CString& filePath, const CString& stem, const CString& ext, const std::string& bytes,
                   CString& keptPath)
{
    for (int n = 1; n <= kMaxCopies; ++n) {
        const CString name = CopyName(filePath, stem, ext, n);
        const std::string path = name.Std();
        if (!zvos::AccessExists(path)) {
            const int error = zvos::WriteNewFile(path, bytes);
            if (error == 0) {
                keptPath = name;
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

CString DamagedCopyStem() { return DatedStem("damaged"); }

CString FullCopyStem() { return DatedStem("full"); }

CString SetAsideStem() { return DatedStem("set-aside"); }

CString UpgradeCopyStem(int formatVersion)
{
    CString stem;
    stem.Format(".v%d", formatVersion);
    return stem;
}

CBeforeSyncCopy::CBeforeSyncCopy(const CString& filePath)
    : m_copyPath(filePath + kBeforeSyncCopyExt), m_pendingPath(filePath + ".before-sync.new"), m_filePath(filePath)
{}

CBeforeSyncCopy::~CBeforeSyncCopy() { Discard(); }

int CBeforeSyncCopy::Make()
{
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
    if (!replaceEarlier && zvos::AccessExists(m_copyPath.Std())) {
        Discard();
        return 0;
    }
    const int result = CReplacingFile::ReplaceWith(m_pendingPath, m_copyPath);
    if (result == 0) m_made = false;
    return result;
}

void CBeforeSyncCopy::Discard()
{
    if (m_made) zvos::DeleteFileAt(m_pendingPath.Std());
    m_made = false;
}
