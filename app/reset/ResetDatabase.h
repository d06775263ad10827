#pragma once
// CResetDatabase: takes the program back to a clean state: archives or
// erases the data of the current user or of all users, and removes the
// browser plug-in first when asked to (windows only: shell file operations
// and the registry).
#include <functional>
#include <vector>

#include "core/prefs/AppPrefMgr.h"
#include "core/prefs/ProgramFileSweep.h"
#include "core/store/UserFolderMove.h"
#include "framework/CString.h"

class CUserItem;
class CUserList;

enum ResetResult {
    kResetPluginFailed = 0,  // the plug-in could not be removed: nothing done
    kResetDone = 1,          // everything archived or erased
    kResetIncomplete = 2,    // the reset ran, but part of the data stayed
};

class CResetDatabase {
public:
    // dataRoot: the default data root below the documents folder, which the
    // all-users reset archives or deletes.
    CResetDatabase(CUserList& users, CUserItem* currentUser, const CString& dataRoot);

    // Replaces the plug-in removal (tests); the default unregisters the
    // plug-in and restarts Internet Explorer. 1 on success.
    void SetPluginRemoval(std::function<int()> removal) { m_removePlugin = std::move(removal); }

    // A step the program runs first in every archive or erase (the removal
    // of its decrypted copies of opened attachments); false when part of
    // what it takes stayed, which leaves the reset incomplete.
    void SetFirstStep(std::function<bool()> step) { m_firstStep = std::move(step); }

    int Reset(bool currentUserOnly, bool archive, bool removePlugin);
    int UninstallBrowserPlugin();
    // Each true when all of its data went where it should. A folder another
    // user has too stays whole, as the erase keeps it, and is said to. Each
    // archive of a user's folder is written down in the folder first
    // (UserFolderMove.h): one a kill cuts short is undone at the next start.
    bool ArchiveUser(CUserItem* user);
    bool ArchiveAllUsers();
    // An erase takes only what the program made: the user's own files in
    // the folders it empties stay (KeptFolders).
    bool DeleteUser(CUserItem* user);
    bool DeleteAllUsers();

    // The folders an erase left because they hold what the program did not
    // make.
    const std::vector<CString>& KeptFolders() const { return m_sweep.KeptFolders(); }
    // What the reset's sweeps kept, left and kept whole (ProgramFileSweep.h).
    const CProgramFileSweep& Sweep() const { return m_sweep; }

private:
    // A folder of another user, and that user's display name.
    using OtherFolder = CAppPrefMgr::UsersFolder;
    // Every folder of the users but that one.
    std::vector<OtherFolder> OtherUsersFolders(CUserItem* leaving) const;
    // The other user whose folder that is too; null when none.
    static const OtherFolder* SharedWith(const CString& folder, const std::vector<OtherFolder>& others);
    // Whether another user's folder lies in the folder (or is it).
    static bool HoldsOthers(const CString& folder, const std::vector<OtherFolder>& others);
    // Moves the program's files of a folder of the user's own choosing
    // (kind: ProgramFolder) to the same places below destination, leaving
    // the program's roots and the other users' folders in it where they are.
    bool MoveOutOwnFiles(const CString& folder, int kind, const CString& destination,
                         const std::vector<OtherFolder>& others = std::vector<OtherFolder>());
    // Moves a folder of the user's into the archive as destination: whole
    // (the folder is wholly the program's) in one step where it can, else
    // the program's files of it.
    bool ArchiveFolder(const CString& folder, int kind, bool whole, const CString& destination,
                       const std::vector<OtherFolder>& others);

    CUserList& m_users;
    CUserItem* m_pCurrentUser;
    CString m_dataRoot;
    std::function<int()> m_removePlugin;
    std::function<bool()> m_firstStep;
    CProgramFileSweep m_sweep;
};

// What the result of an erase adds when it kept files the program did not
// make: where they are (the first few folders, and how many more). Empty
// when nothing was kept.
CString DescribeKeptFolders(const std::vector<CString>& folders);

// What an erase did not take, and why: the folders whose database could not
// be read (nothing there was taken), the program's files it could not
// delete (the user keeps the settings), folders kept whole because another
// user has them too, and the folders of files the program did not make.
// Empty when everything went.
CString DescribeWhatStayed(const CProgramFileSweep& sweep);

// What the start or a switch tells of an archive a kill had cut short, as
// SettleUserFolderMove settled it: whose, and where the data is (undone) or
// which of the archive's folders still hold some of it (not undone). Empty
// for every other outcome.
CString DescribeArchiveSettled(FolderMoveSettled settled, const CString& userName, const CString& target);

// path + ".old", or, when that exists already, path + ".old2", ".old3", ...:
// an archive never lands inside an older one.
CString UniqueArchiveName(const CString& path);
