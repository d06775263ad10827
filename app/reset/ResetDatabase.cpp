#include "app/reset/ResetDatabase.h"

#include <windows.h>

#include <algorithm>

#include "app/pluginlink/BrowserPlugin.h"
#include "app/users/StandaloneUsers.h"
#include "core/os/FolderIdentity.h"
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

// The folder's own name, however its path ends.
CString LastName(const CString& folder)
{
    CString path = folder;
    path.TrimRight("\\/");
    return GetFileNameOfPath(path);
}

// name in the folder, or, when that is taken, "name (2)", "name (3)" ...
CString FreeNameIn(const CString& folder, const CString& name)
{
    CString path = JoinPath(folder, name);
    for (int n = 2; PathExistsHere(path); ++n) path.Format("%s (%d)", JoinPath(folder, name).GetString(), n);
    return path;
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

std::vector<CUserItem*> CResetDatabase::UsersBut(CUserItem* leaving) const
{
    std::vector<CUserItem*> staying;
    for (POSITION pos = m_users.GetHeadPosition(); pos;) {
        auto* user = static_cast<CUserItem*>(m_users.GetNext(pos));
        if (user != leaving) staying.push_back(user);
    }
    return staying;
}

bool CResetDatabase::MoveOutOwnFiles(const CString& folder, int kind, const CString& destination)
{
    // A folder of the user's own choosing holds the user's files too, and
    // may hold the data root: only the program's files go to the archive.
    m_sweep.ClearNeverEnter();
    for (const CString& root : CAppPrefMgr::GetInstance()->GetProgramRootFolders())
        if (!IsSameFolder(root, folder)) m_sweep.NeverEnter(root);
    if (!IsSameFolder(m_dataRoot, folder)) m_sweep.NeverEnter(m_dataRoot);
    const bool moved = m_sweep.MoveOut(folder, static_cast<ProgramFolder>(kind), destination);
    m_sweep.ClearNeverEnter();
    return moved;
}

bool CResetDatabase::ArchiveUser(CUserItem* user)
{
    if (!user) return false;
    auto manager = CAppPrefMgr::GetInstance();
    const CString userFolder = manager->GetUserDirectory(user);
    if (userFolder.IsEmpty()) return false;
    if (manager->HasCustomUserDirectory(user)) {
        // Its archive lies in the data root, with the program's files only.
        const CString archive = UniqueArchiveName(JoinPath(m_dataRoot, LastName(userFolder)));
        if (!::CreateDirectoryA(archive.GetString(), nullptr)) return false;
        bool ok = MoveOutOwnFiles(userFolder, static_cast<int>(ProgramFolder::kUserData),
                                  JoinPath(archive, LastName(userFolder)));
        if (manager->HasCustomBackupDirectory(user))
            ok &= MoveOutOwnFiles(manager->GetUserBackupDirectory(user), static_cast<int>(ProgramFolder::kBackups),
                                  JoinPath(archive, kBackupFolderName));
        else
            ok &= MoveIfThere(manager->GetUserBackupDirectory(user), JoinPath(archive, kBackupFolderName));
        return ok;
    }
    const CString archive = UniqueArchiveName(userFolder);
    if (!::CreateDirectoryA(archive.GetString(), nullptr)) return false;
    const bool dataMoved = MoveIfThere(userFolder, archive);
    bool backupMoved;
    if (manager->HasCustomBackupDirectory(user))
        backupMoved = MoveOutOwnFiles(manager->GetUserBackupDirectory(user), static_cast<int>(ProgramFolder::kBackups),
                                      JoinPath(archive, kBackupFolderName));
    else
        backupMoved = MoveIfThere(manager->GetUserBackupDirectory(user), JoinPath(archive, kBackupFolderName));
    return dataMoved && backupMoved;
}

bool CResetDatabase::ArchiveAllUsers()
{
    if (m_dataRoot.IsEmpty()) return false;
    auto manager = CAppPrefMgr::GetInstance();
    bool ok = true;
    for (POSITION pos = m_users.GetHeadPosition(); pos;) {
        auto* user = static_cast<CUserItem*>(m_users.GetNext(pos));
        if (manager->HasCustomUserDirectory(user)) {
            const CString folder = manager->GetUserDirectory(user);
            ok &= MoveOutOwnFiles(folder, static_cast<int>(ProgramFolder::kUserData),
                                  FreeNameIn(m_dataRoot, LastName(folder)));
        }
        if (manager->HasCustomBackupDirectory(user)) {
            const CString backups = manager->GetUserBackupDirectory(user);
            ok &= MoveOutOwnFiles(backups, static_cast<int>(ProgramFolder::kBackups),
                                  FreeNameIn(JoinPath(m_dataRoot, kBackupFolderName), LastName(backups)));
        }
    }
    return RenamePathSilently(m_dataRoot, UniqueArchiveName(m_dataRoot), nullptr) && ok;
}

bool CResetDatabase::DeleteUser(CUserItem* user)
{
    if (!user) return false;
    return CAppPrefMgr::GetInstance()->DeleteUserData(user, &m_sweep, UsersBut(user)) == 0;
}

bool CResetDatabase::DeleteAllUsers()
{
    if (m_dataRoot.IsEmpty()) return false;
    const LONG registry = DeleteRegistryTree(HKEY_CURRENT_USER, kLegacyRegistryRoot);
    bool ok = registry == ERROR_SUCCESS || registry == ERROR_FILE_NOT_FOUND;
    auto manager = CAppPrefMgr::GetInstance();
    // Every user's folders, wherever they are: one whose erase leaves
    // something of the program's keeps its section.
    bool everyUser = true;
    for (POSITION pos = m_users.GetHeadPosition(); pos;) {
        auto* user = static_cast<CUserItem*>(m_users.GetNext(pos));
        if (manager->DeleteUserData(user, &m_sweep) != 0) everyUser = false;
    }
    // The users' own files may lie in the program's folders too. While a
    // user's erase did not finish, the preferences keep that user's section.
    m_sweep.ClearNeverEnter();
    if (!everyUser) m_sweep.NeverEnter(JoinPath(m_dataRoot, kPreferencesFolderName));
    const bool rootSwept = m_sweep.Sweep(m_dataRoot, ProgramFolder::kDataRoot);
    m_sweep.ClearNeverEnter();
    return rootSwept && everyUser && ok;
}

namespace {

// The folders by path, so that a folder comes before those in it: the first
// few, and how many more.
CString ListFolders(const std::vector<CString>& list)
{
    std::vector<CString> folders = list;
    std::sort(folders.begin(), folders.end(),
              [](const CString& a, const CString& b) { return a.CompareNoCase(b) < 0; });
    folders.erase(std::unique(folders.begin(), folders.end(),
                              [](const CString& a, const CString& b) { return a.CompareNoCase(b) == 0; }),
                  folders.end());
    CString text;
    const size_t shown = folders.size() <= kKeptFoldersShown ? folders.size() : kKeptFoldersShown - 1;
    for (size_t i = 0; i < shown; ++i) text += "\r\n" + folders[i];
    if (shown < folders.size()) text.AppendFormat("\r\nand %d more folders.", static_cast<int>(folders.size() - shown));
    return text;
}

}  // namespace

CString DescribeKeptFolders(const std::vector<CString>& kept)
{
    if (kept.empty()) return CString();
    return "Files that Zorvikan did not make were kept where they were, in:" + ListFolders(kept);
}

CString DescribeWhatStayed(const CProgramFileSweep& sweep)
{
    CString text;
    auto add = [&text](const CString& part) {
        if (part.IsEmpty()) return;
        if (!text.IsEmpty()) text += "\r\n\r\n";
        text += part;
    };
    for (const CProgramFileSweep::UnreadableFolder& unreadable : sweep.UnreadableFolders())
        add("The database " + unreadable.database + " is missing or could not be read, so Zorvikan cannot tell " +
            "which of the files in " + unreadable.folder + " are its own: none of them was deleted or moved, " +
            "and the user keeps the settings.");
    if (!sweep.LeftFolders().empty())
        add("Some of Zorvikan's files could not be erased and are still there, with the user's settings, in:" +
            ListFolders(sweep.LeftFolders()));
    for (const CProgramFileSweep::SharedFolder& shared : sweep.SharedFolders())
        add("The folder " + shared.folder + " is also the folder of the user " + StandaloneShownName(shared.otherUser) +
            ": its database and files were kept for that user.");
    add(DescribeKeptFolders(sweep.KeptFolders()));
    return text;
}
