#include "app/reset/ResetDatabase.h"

#include <windows.h>

#include <algorithm>

#include "app/pluginlink/BrowserPlugin.h"
#include "app/users/StandaloneUsers.h"
#include "core/os/FileUtils.h"
#include "core/os/FolderIdentity.h"
#include "core/os/HeldFolder.h"
#include "core/os/PathUtils.h"
#include "core/os/ShellFileOps.h"
#include "core/prefs/AppPrefMgr.h"
#include "core/prefs/ProductNames.h"
#include "core/prefs/Registry.h"
#include "core/store/UserFolderMove.h"
#include "core/users/UserItem.h"
#include "core/users/UserRecord.h"

namespace {

// The result page has room for this many lines of folders.
const size_t kKeptFoldersShown = 4;

bool PathExistsHere(const CString& path) { return ::GetFileAttributesA(path.GetString()) != INVALID_FILE_ATTRIBUTES; }

// name in the folder, or, when that is taken, "name (2)", "name (3)" ...
CString FreeNameIn(const CString& folder, const CString& name)
{
    CString path = JoinPath(folder, name);
    for (int n = 2; PathExistsHere(path); ++n) path.Format("%s (%d)", JoinPath(folder, name).GetString(), n);
    return path;
}

}  // namespace

const CResetDatabase::OtherFolder* CResetDatabase::SharedWith(const CString& folder,
                                                              const std::vector<OtherFolder>& others)
{
    for (const OtherFolder& other : others)
        if (IsSameFolder(other.folder, folder)) return &other;
    return nullptr;
}

bool CResetDatabase::HoldsOthers(const CString& folder, const std::vector<OtherFolder>& others)
{
    for (const OtherFolder& other : others)
        if (IsSameOrAbove(folder, other.folder)) return true;
    return false;
}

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

std::vector<CResetDatabase::OtherFolder> CResetDatabase::OtherUsersFolders(CUserItem* leaving) const
{
    return CAppPrefMgr::GetInstance()->GetFoldersOfUsers(m_users.UsersBut(), leaving);
}

bool CResetDatabase::MoveOutOwnFiles(const CString& folder, int kind, const CString& destination,
                                     const std::vector<OtherFolder>& others)
{
    // A folder of the user's own choosing holds the user's files too, and
    // may hold the data root or another user's folder: only the program's
    // files go to the archive.
    m_sweep.ClearNeverEnter();
    for (const CString& root : CAppPrefMgr::GetInstance()->GetProgramRootFolders())
        if (!IsSameFolder(root, folder)) m_sweep.NeverEnter(root);
    if (!IsSameFolder(m_dataRoot, folder)) m_sweep.NeverEnter(m_dataRoot);
    for (const OtherFolder& other : others)
        if (!IsSameFolder(other.folder, folder)) m_sweep.NeverEnterOthers(other.folder, other.owner);
    // The moment a kill would leave most apart, for the tests' seam.
    m_sweep.BeforeDatabaseMoves([] { TellFolderMoveMoment("database-next"); });
    const bool moved = m_sweep.MoveOut(folder, static_cast<ProgramFolder>(kind), destination);
    m_sweep.BeforeDatabaseMoves(nullptr);
    m_sweep.ClearNeverEnter();
    return moved;
}

bool CResetDatabase::ArchiveFolder(const CString& folder, int kind, bool whole, const CString& destination,
                                   const std::vector<OtherFolder>& others)
{
    if (folder.IsEmpty() || !PathExistsHere(folder)) return true;
    // A folder wholly the program's goes in one step where it can, so that
    // nothing of it is ever split; elsewhere (another volume, a file held
    // open) file by file, as a folder of the user's own choosing does.
    if (whole) {
        CreateFolderPath(GetDirectoryOfPath(destination, false));
        // The folder itself, reached directly below its own folder: a link
        // in its place is never followed.
        std::string parent, name, toParent, toName;
        if (zvos::SplitLastLevel(folder.Std(), parent, name) &&
            zvos::SplitLastLevel(destination.Std(), toParent, toName)) {
            zvos::HeldEntry entry = zvos::HeldFolder(parent).Open(name, zvos::EntryUse::kChange);
            if (entry.IsOpen() && entry.IsFolder() && entry.MoveTo(zvos::HeldFolder(toParent), toName) == 0)
                return true;
        }
    }
    return MoveOutOwnFiles(folder, kind, destination, others);
}

bool CResetDatabase::ArchiveUser(CUserItem* user)
{
    if (!user) return false;
    auto manager = CAppPrefMgr::GetInstance();
    const CString userFolder = manager->GetUserDirectory(user);
    if (userFolder.IsEmpty()) return false;
    const CString backups = manager->GetUserBackupDirectory(user);
    const bool customData = manager->HasCustomUserDirectory(user);
    const bool customBackups = manager->HasCustomBackupDirectory(user);
    const std::vector<OtherFolder> others = OtherUsersFolders(user);
    // A folder of the user's own choosing has its archive in the data root,
    // with the program's files only.
    const CString name = ArchiveEntryName(userFolder, user);
    const CString archive = UniqueArchiveName(customData ? JoinPath(m_dataRoot, name) : userFolder);
    if (!::CreateDirectoryA(archive.GetString(), nullptr)) return false;
    TellFolderMoveMoment("archive-made");

    // A folder another user also has is theirs too: it stays whole, as the
    // erase keeps it.
    const OtherFolder* dataShared = SharedWith(userFolder, others);
    const OtherFolder* backupsShared = backups.IsEmpty() ? nullptr : SharedWith(backups, others);
    if (dataShared) m_sweep.KeepShared(userFolder, dataShared->owner);
    if (backupsShared) m_sweep.KeepShared(backups, backupsShared->owner);
    const CString dataTarget = JoinPath(archive, name);
    const CString backupTarget = customBackups
                                     ? JoinPath(archive, kBackupFolderName)
                                     : JoinPath(JoinPath(archive, kBackupFolderName), ArchiveEntryName(backups, user));
    // Written down before anything moves, in a folder that moves (the
    // user's, or the backup folder when the user's stays): a kill from here
    // on is undone at the next start (SettleUserFolderMove), never left
    // split.
    std::vector<ArchiveMove> moves;
    if (!dataShared) moves.push_back({userFolder, dataTarget});
    const bool backupsMove = !backupsShared && !backups.IsEmpty();
    if (backupsMove) moves.push_back({backups, backupTarget});
    const CString noted = !dataShared ? userFolder : backupsMove && PathExistsHere(backups) ? backups : CString();
    if (!noted.IsEmpty() && WriteArchiveNote(noted, archive, moves) != 0) {
        zvos::RemoveFolderDirect(archive.Std());
        return false;
    }
    TellFolderMoveMoment("archive-noted");
    bool ok = true;
    if (!backupsShared) {
        // One file at a time where it cannot move whole: a kill may come
        // between two.
        m_sweep.AfterFileMoves([] { TellFolderMoveMoment("backup-file-archived"); });
        ok &= ArchiveFolder(backups, static_cast<int>(ProgramFolder::kBackups),
                            !customBackups && !HoldsOthers(backups, others), backupTarget, others);
        m_sweep.AfterFileMoves(nullptr);
    }
    TellFolderMoveMoment("backups-archived");
    if (!dataShared) {
        ok &= ArchiveFolder(userFolder, static_cast<int>(ProgramFolder::kUserData),
                            !customData && !HoldsOthers(userFolder, others), dataTarget, others);
        TellFolderMoveMoment("data-archived");
    }
    // Done: the note goes, wherever it went with its folder; the user's
    // folder too when nothing of anyone's is left in it.
    if (!noted.IsEmpty()) {
        RemoveFolderMoveNote(noted == userFolder ? dataTarget : backupTarget);
        if (ok) RemoveFolderMoveNote(noted);
    }
    if (!dataShared && ok) zvos::RemoveFolderDirect(userFolder.Std());
    return ok;
}

bool CResetDatabase::ArchiveAllUsers()
{
    if (m_dataRoot.IsEmpty()) return false;
    auto manager = CAppPrefMgr::GetInstance();
    // The folders of the users' own choosing, each once however many users
    // name it, with what of the program's it holds.
    struct Gathered {
        CString folder;
        CUserItem* user;
        bool data;
        bool backups;
    };
    std::vector<Gathered> gathered;
    const auto gather = [&gathered](const CString& folder, CUserItem* user, bool data) {
        for (Gathered& known : gathered)
            if (IsSameFolder(known.folder, folder)) {
                (data ? known.data : known.backups) = true;
                return;
            }
        gathered.push_back({folder, user, data, !data});
    };
    for (POSITION pos = m_users.GetHeadPosition(); pos;) {
        auto* user = static_cast<CUserItem*>(m_users.GetNext(pos));
        if (manager->HasCustomUserDirectory(user)) gather(manager->GetUserDirectory(user), user, true);
        if (manager->HasCustomBackupDirectory(user)) gather(manager->GetUserBackupDirectory(user), user, false);
    }
    bool ok = true;
    // They come into the data root first (a backup folder into its backup
    // folder), each with its note until the root is archived: a kill before
    // that undoes a folder's move at the next start of a user it is of.
    std::vector<CString> noted;
    for (const Gathered& each : gathered) {
        // A backup folder not there holds nothing; a user's folder not
        // there cannot be archived.
        if (!PathExistsHere(each.folder)) {
            ok = ok && !each.data;
            continue;
        }
        // The folder they gather in is made first, so that the note can
        // name that very folder.
        const CString parent = each.data ? m_dataRoot : JoinPath(m_dataRoot, kBackupFolderName);
        CreateFolderPath(parent);
        const CString target = FreeNameIn(parent, ArchiveEntryName(each.folder, each.user));
        if (!::CreateDirectoryA(target.GetString(), nullptr)) {
            ok = false;
            continue;
        }
        if (WriteArchiveNote(each.folder, target, {{each.folder, target}}) != 0) {
            zvos::RemoveFolderDirect(target.Std());
            ok = false;
            continue;
        }
        noted.push_back(each.folder);
        TellFolderMoveMoment("custom-folder-noted");
        if (each.data) ok &= MoveOutOwnFiles(each.folder, static_cast<int>(ProgramFolder::kUserData), target);
        if (each.backups) {
            m_sweep.AfterFileMoves([] { TellFolderMoveMoment("backup-file-archived"); });
            ok &= MoveOutOwnFiles(each.folder, static_cast<int>(ProgramFolder::kBackups), target);
            m_sweep.AfterFileMoves(nullptr);
        }
    }
    TellFolderMoveMoment("custom-folders-archived");
    const bool renamed = RenamePathSilently(m_dataRoot, UniqueArchiveName(m_dataRoot), nullptr);
    if (renamed) {
        for (const CString& folder : noted) {
            RemoveFolderMoveNote(folder);
            zvos::RemoveFolderDirect(folder.Std());
        }
    }
    return renamed && ok;
}

bool CResetDatabase::DeleteUser(CUserItem* user)
{
    if (!user) return false;
    return CAppPrefMgr::GetInstance()->DeleteUserData(user, &m_sweep, m_users.UsersBut(user)) == 0;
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

CString DescribeArchiveSettled(FolderMoveSettled settled, const CString& userName, const CString& target)
{
    const CString began = "The reset's archive of the data of " + StandaloneShownName(userName) +
                          " did not finish when Zorvikan last ended";
    if (settled == FolderMoveSettled::ArchiveUndone)
        return began + ", so it was undone: the data is back where it was, in:\r\n" + target;
    if (settled == FolderMoveSettled::ArchiveNotUndone)
        return began + ". Zorvikan could not put all of it back: some of the data is still in:\r\n" + target +
               "\r\n\r\nNothing there was deleted. Zorvikan tries again at its next start.";
    if (settled == FolderMoveSettled::ArchiveGone)
        return began + ", and the folder it was moving the data into is no longer there:\r\n" + target +
               "\r\n\r\nNothing could be put back from it: what the archive had moved there went with it. The "
               "rest of the data is where it was, and Zorvikan no longer looks for that folder.";
    if (settled == FolderMoveSettled::ArchiveRefused)
        return "The note of an unfinished archive of the data of " + StandaloneShownName(userName) +
               " names folders that Zorvikan did not make for an archive, so nothing was moved on its word. The "
               "note was kept:\r\n" +
               target + "\r\n\r\nThe data stays where it is. Delete the note if you did not expect it.";
    return CString();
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
