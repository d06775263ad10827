#include "sync/session/NewUserFolder.h"

#include <filesystem>
#include <system_error>

#include "core/os/FileSystemOs.h"
#include "core/prefs/ProductNames.h"
#include "core/store/DatabaseObj.h"
#include "core/store/KeptCopy.h"
#include "sync/session/SessionFileCopy.h"

namespace fs = std::filesystem;

namespace {

fs::path Native(const CString& path) { return fs::path(zvos::NativePath(path.Std())); }

CString DatabaseIn(const CString& folder) { return folder + "\\" + kDatabaseFileName; }

// Renames the folder to "<folder>.damaged-YYYY-MM-DD", or "-2", "-3" ...
// after it when that is taken. 0, or -1.
int SetAside(const CString& folder)
{
    std::error_code error;
    for (int n = 1; n < 1000; ++n) {
        CString name = folder + DamagedCopyStem();
        if (n > 1) name.AppendFormat("-%d", n);
        if (fs::exists(Native(name), error)) continue;
        fs::rename(Native(folder), Native(name), error);
        return error ? -1 : 0;
    }
    return -1;
}

}  // namespace

CNewUserFolder::CNewUserFolder(const CString& folder) : m_folder(folder), m_aside(folder + ".new-user") {}

CNewUserFolder::~CNewUserFolder()
{
    if (!m_placed) Discard();
}

bool CNewUserFolder::HoldsDatabase(const CString& folder)
{
    std::error_code error;
    if (folder.IsEmpty() || !fs::exists(Native(DatabaseIn(folder)), error)) return false;
    // Read only and under no key: only the file's shape and its records
    // count are looked at.
    CDatabaseObj database;
    database.SetReadOnly();
    return database.Load(DatabaseIn(folder), nullptr) == 0 && !database.GetRecords().IsEmpty();
}

void CNewUserFolder::Discard()
{
    std::error_code error;
    if (!m_aside.IsEmpty()) fs::remove_all(Native(m_aside), error);
}

int CNewUserFolder::Prepare()
{
    if (m_folder.IsEmpty()) return -1;
    Discard();
    std::error_code error;
    if (fs::exists(Native(m_aside), error)) return -1;
    const bool holds = HoldsDatabase(m_folder);
    if (!holds && fs::exists(Native(m_folder), error)) {
        // Left by an attempt that did not complete. One whose database file
        // does not read is kept, set aside with all it holds.
        const CString database = DatabaseIn(m_folder);
        CDatabaseObj probe;
        probe.SetReadOnly();
        if (fs::exists(Native(database), error) && probe.Load(database, nullptr) != 0) {
            if (SetAside(m_folder) != 0) return -1;
        } else {
            fs::remove_all(Native(m_folder), error);
            if (error) return -1;
        }
    }
    const bool made = holds ? CopyFolderOver(Native(m_folder), Native(m_aside))
                            : (fs::create_directories(Native(m_aside), error), !error);
    m_prepared = made;
    return made ? 0 : -1;
}

int CNewUserFolder::PutInPlace()
{
    if (!m_prepared || m_placed) return -1;
    std::error_code error;
    const fs::path folder = Native(m_folder);
    // The earlier contents step aside under a name of their own until the
    // new folder is in place (a name taken is left alone).
    fs::path old = Native(m_folder + ".replaced");
    for (int n = 2; fs::exists(old, error) && n < 1000; ++n)
        old = Native(m_folder + ".replaced-" + std::to_string(n).c_str());
    const bool hadFolder = fs::exists(folder, error);
    if (hadFolder) {
        fs::rename(folder, old, error);
        if (error) return -1;
    }
    fs::rename(Native(m_aside), folder, error);
    if (error) {
        if (hadFolder) fs::rename(old, folder, error);
        return -1;
    }
    m_placed = true;
    fs::remove_all(old, error);
    return 0;
}
