#include "app/reset/ResetDatabase.h"

#include <windows.h>

#include <algorithm>

#include "app/pluginlink/BrowserPlugin.h"
#include "core/os/PathUtils.h"
#include "core/os/ShellFileOps.h"
#include "core/prefs/AppPrefMgr.h"
#include "core/prefs/ProductNames.h"
#include "core/prefs/Registry.h"
#include "core/users/UserItem.h"

namespace {

// The result page has room for this many lines of folders.
const size_t kKeptFoldersShown = 4;

bool PathExistsHere(const CString& path) { return ::GetFileAttributesA(path.GetString()) != INVALID_FILE_ATTRIBUTES; }

// Moves source into the folder; a source that is not there has nothing to
// move.
bool MoveIfThere(const CString& source, const CString& folder)
{
    if (source.IsEmpty() || !PathExistsHere(source)) return true;
    return MovePathSilently(source, folder, nullptr);
}

}  // namespace

CString UniqueArchiveName(const CString& path)
{
    CString name = path + ".old";
    for (int n = 2; PathExistsHere(name); ++n) {
        name.Format("%s.old%d", path.GetString(), n);
    }
    return name;
}

CResetDatabase::CResetDatabase(CUserList& users, CUserItem* currentUser, const CString& dataRoot)
    : m_users(users), m_pCurrentUser(currentUser), m_dataRoot(dataRoot)
{}

int CResetDatabase::UninstallBrowserPlugin()
{
    if (m_removePlugin) return m_removePlugin();
    if (RegisterBrowserPlugin(1, 0) == 0) return 0;
    if (IsInternetExplorerRunning()) RestartInternetExplorer();
    return 1;
}

int CResetDatabase::Reset(bool currentUserOnly, bool archive, bool removePlugin)
{
    if (removePlugin && UninstallBrowserPlugin() == 0) return kResetPluginFailed;
    const bool firstStepDone = !m_firstStep || m_firstStep();
    bool ok;
    if (archive)
        ok = currentUserOnly ? ArchiveUser(m_pCurrentUser) : ArchiveAllUsers();
    else
        ok = currentUserOnly ? DeleteUser(m_pCurrentUser) : DeleteAllUsers();
    return ok && firstStepDone ? kResetDone : kResetIncomplete;
}

bool CResetDatabase::ArchiveUser(CUserItem* user)
{
    if (!user) return false;
    auto manager = CAppPrefMgr::GetInstance();
    const CString userFolder = manager->GetUserDirectory(user);
    if (userFolder.IsEmpty()) return false;
    const CString archive = UniqueArchiveName(userFolder);
    if (!::CreateDirectoryA(archive.GetString(), nullptr)) return false;
    const bool dataMoved = MoveIfThere(userFolder, archive);
    const bool backupMoved = MoveIfThere(manager->GetUserBackupDirectory(user), JoinPath(archive, kBackupFolderName));
    return dataMoved && backupMoved;
}

bool CResetDatabase::ArchiveAllUsers()
{
    if (m_dataRoot.IsEmpty()) return false;
    auto manager = CAppPrefMgr::GetInstance();
    bool ok = true;
    for (POSITION pos = m_users.GetHeadPosition(); pos;) {
        auto* user = static_cast<CUserItem*>(m_users.GetNext(pos));
        if (manager->HasCustomUserDirectory(user)) ok &= MoveIfThere(manager->GetUserDirectory(user), m_dataRoot);
        if (manager->HasCustomBackupDirectory(user))
            ok &= MoveIfThere(manager->GetUserBackupDirectory(user), JoinPath(m_dataRoot, kBackupFolderName));
    }
    return RenamePathSilently(m_dataRoot, UniqueArchiveName(m_dataRoot), nullptr) && ok;
}

bool CResetDatabase::DeleteUser(CUserItem* user)
{
    if (!user) return false;
    return CAppPrefMgr::GetInstance()->DeleteUserData(user, &m_sweep) == 0;
}

bool CResetDatabase::DeleteAllUsers()
{
    if (m_dataRoot.IsEmpty()) return false;
    const LONG registry = DeleteRegistryTree(HKEY_CURRENT_USER, kLegacyRegistryRoot);
    bool ok = registry == ERROR_SUCCESS || registry == ERROR_FILE_NOT_FOUND;
    auto manager = CAppPrefMgr::GetInstance();
    for (POSITION pos = m_users.GetHeadPosition(); pos;) {
        auto* user = static_cast<CUserItem*>(m_users.GetNext(pos));
        if (manager->HasCustomUserDirectory(user) || manager->HasCustomBackupDirectory(user))
            ok &= manager->DeleteUserData(user, &m_sweep) == 0;
    }
    // The users' own files may lie in the program's folders too.
    return m_sweep.Sweep(m_dataRoot, ProgramFolder::kDataRoot) && ok;
}

CString DescribeKeptFolders(const std::vector<CString>& kept)
{
    if (kept.empty()) return CString();
    // By path, so that a folder comes before those in it.
    std::vector<CString> folders = kept;
    std::sort(folders.begin(), folders.end(),
              [](const CString& a, const CString& b) { return a.CompareNoCase(b) < 0; });
    CString text = "Files that Zorvikan did not make were kept where they were, in:";
    const size_t shown = folders.size() <= kKeptFoldersShown ? folders.size() : kKeptFoldersShown - 1;
    for (size_t i = 0; i < shown; ++i) text += "\r\n" + folders[i];
    if (shown < folders.size()) text.AppendFormat("\r\nand %d more folders.", static_cast<int>(folders.size() - shown));
    return text;
}
