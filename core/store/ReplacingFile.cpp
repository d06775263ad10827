/*
 * Writes a file's new contents to "<target>.tmp" and only then puts that file in the target's
 * place in one replacement. Open creates the temporary file, the caller writes through GetFile,
 * and Commit closes it and replaces the target. Discard, also run by the destructor, deletes a
 * temporary file not yet put in place. A hook set for the whole process may refuse each
 * replacement.
 */
#include "core/store/ReplacingFile.h"

#include <atomic>

#include "core/os/FileSystemOs.h"
#include "core/os/ProcessSeams.h"
#include "framework/CException.h"

namespace {
std::atomic<BeforeReplaceHook> g_beforeReplace{nullptr};

int OsErrorOf(const CFileException& e) { return e.m_lOsError > 0 ? static_cast<int>(e.m_lOsError) : -1; }

CString TempPathOf(const CString& targetPath) { return targetPath + ".tmp"; }
}  // namespace

// Returns the hook set before, so a caller can put it back.
BeforeReplaceHook SetBeforeReplaceHook(BeforeReplaceHook hook) { return g_beforeReplace.exchange(hook); }

CReplacingFile::CReplacingFile(const CString& targetPath) : m_target(targetPath), m_temp(TempPathOf(targetPath)) {}

bool CReplacingFile::RemoveLeftover(const CString& targetPath)
{
    const std::string temp = TempPathOf(targetPath).Std();
    return zvos::AccessExists(temp) && zvos::DeleteFileAt(temp);
}

CReplacingFile::~CReplacingFile() { Discard(); }

int CReplacingFile::Open()
{
    // Reopening drops any earlier unfinished temporary file; modeCreate empties a file already at
    // that path.
    Discard();
    CFileException error;
    if (!m_file.Open(zvos::NativePath(m_temp.Std()).c_str(),
                     CFile::modeCreate | CFile::modeWrite | CFile::shareExclusive | CFile::typeBinary, &error))
        return OsErrorOf(error);
    m_created = true;
    return 0;
}

int CReplacingFile::Commit()
{
    if (!m_created) return -1;
    try {
        m_file.Flush();
        m_file.Close();
    } catch (const CFileException& e) {
        Discard();
        return OsErrorOf(e);
    }
    const int result = ReplaceWith(m_temp, m_target);
    if (result != 0) {
        Discard();
        return result;
    }
    m_created = false;
    return 0;
}

int CReplacingFile::ReplaceWith(const CString& tempPath, const CString& targetPath)
{
    // A nonzero answer from the hook stops the replacement and is returned as its error.
    if (int result = AskBeforeReplace(tempPath, targetPath)) return result;
    return zvos::ReplaceFileAtomically(tempPath.Std(), targetPath.Std());
}

int CReplacingFile::AskBeforeReplace(const CString& tempPath, const CString& targetPath)
{
    if (BeforeReplaceHook hook = g_beforeReplace.load()) return hook(tempPath, targetPath);
    return 0;
}

void CReplacingFile::Discard()
{
    // Abort closes without throwing, even when the file was never opened.
    m_file.Abort();
    if (m_created) {
        zvos::DeleteFileAt(m_temp.Std());
        m_created = false;
    }
}

int CReplacingFile::WriteWhole(const CString& targetPath, const std::string& bytes)
{
    CReplacingFile out(targetPath);
    if (int error = out.Open()) return error;
    try {
        out.GetFile().Write(bytes.data(), static_cast<UINT>(bytes.size()));
    } catch (const CFileException& e) {
        // On a failed write, out's destructor deletes the temporary file; the target is left as it
        // was.
        return e.m_lOsError > 0 ? static_cast<int>(e.m_lOsError) : -1;
    }
    return out.Commit();
}
