#pragma once
// CAppPrefMgr: where the program's data lives. At first use it picks the data
// root (the current directory when that lies on a removable drive, else
// Documents\Corvantide\Zorvikan), creates "Preferences", "Backup",
// "SmartTypes" and "SearchHistory" under it, owns the one preferences object
// and computes every per-user folder and file.
#include <memory>
#include <vector>

#include "core/os/ProcessWide.h"
#include "framework/ZvTypes.h"

#include "framework/CString.h"

class CAppPrefs;
class CLegacyPrefs;
class CProgramFileSweep;
class CUserItem;

class CAppPrefMgr {
public:
    // The process-wide instance, built on the first call.
    static std::shared_ptr<CAppPrefMgr> GetInstance();
    // Puts another instance in place and returns the one it replaces; tests
    // use it to run against a scratch data root.
    static std::shared_ptr<CAppPrefMgr> ReplaceInstance(std::shared_ptr<CAppPrefMgr> instance);

    // Picks the data root as the program does.
    CAppPrefMgr();
    // Uses the given data root (creating the four fixed folders under it).
    explicit CAppPrefMgr(const CString& dataRoot, int removable = 0);

    // The data root the program runs with: the current directory when it lies
    // on a removable drive, else the root under the documents folder (made
    // level by level). removable tells which was taken.
    static CString ChooseDataRoot(const CString& currentDirectory, bool currentIsRemovable,
                                  const CString& documentsFolder, int& removable);
    // The default data root under the documents folder, each level created.
    static CString GetDocumentsDataRoot();
    // The same below a given documents folder.
    static CString MakeDataRootUnder(const CString& documentsFolder);

    // The preferences object, read from the preferences file at first use.
    std::shared_ptr<CAppPrefs> GetPrefs();
    // Installs another preferences object (the start-up's migration does).
    void SetPrefs(std::shared_ptr<CAppPrefs> prefs);

    const CString& GetDataRoot() const { return m_dataRoot; }
    int IsRemovable() const { return m_removable; }
    const CString& GetPreferencesFilePath() const { return m_prefsPath; }
    const CString& GetEventsLogPath() const { return m_eventsLogPath; }
    const CString& GetSmartTypesRoot() const { return m_smartTypesRoot; }
    const CString& GetSearchHistoryRoot() const { return m_searchHistoryRoot; }
    const CString& GetBackupRoot() const { return m_backupRoot; }

    // Per-user paths; empty for a null user. A user whose key name cannot name
    // a folder (IsUsableKeyName) has no default folders: those paths are empty.
    CString GetUserDirectory(CUserItem* user);
    CString GetDatabasePath(CUserItem* user);
    CString GetAttachmentsDirectory(CUserItem* user);
    CString GetIconsDirectory(CUserItem* user);
    // The default one is made unless only its name is asked (make false).
    CString GetUserBackupDirectory(CUserItem* user, bool make = true);
    CString GetBackupFolderOrDocuments(CUserItem* user);
    CString GetSmartTypesPath(CUserItem* user);
    CString GetSearchHistoryPath(CUserItem* user);
    CString GetUserSmartTypesFolder(CUserItem* user);
    CString GetUserSearchHistoryFolder(CUserItem* user);
    static CString GetTempDirectory();
    bool HasCustomUserDirectory(CUserItem* user);
    bool HasCustomBackupDirectory(CUserItem* user);

    // Renames the user, its data folder, its default backup folder and its
    // preference section. 0 on success. A refused name (see
    // CUserItem::SetNames) or a folder that cannot be renamed gives -1 and
    // leaves the user, its folders and its section as they were.
    int RenameUser(CUserItem* user, const CString& displayName, const CString& keyName);
    // Deletes the user's data, backup, smart-list and search-history
    // folders and preference section. From each folder only what the
    // program made goes (the database with the files kept beside it, the
    // attachments and pictures the database names, the automatic backups,
    // the lists: see ProgramFileSweep.h); a folder goes only when that
    // leaves it empty. Never touched, however their paths are spelled: the
    // data root and its fixed folders (a user's folder may be the documents
    // folder the data root lies in), and every folder of the users that
    // stay: a folder that is also one of theirs is left whole and the sweep
    // notes it (KeepShared). kUserDeleted when everything of the program's
    // went, and only then is the section deleted; kUserPartlyKept when
    // something stayed (the sweep tells where): the user keeps its section,
    // so a later erase reaches it; kUserDatabaseUnreadable when the user's
    // database could not be read (CProgramFileSweep::UnreadableFolders):
    // nothing at all is taken, from none of the four folders, and the user
    // keeps its section. sweep, when given, gathers what was kept and left.
    //
    // part DataFolder (the log-on's lock-out): only the user's data folder
    // is swept, the same way; the section and the other folders stay.
    enum class UserDataPart { Everything, DataFolder };
    int DeleteUserData(CUserItem* user, CProgramFileSweep* sweep = nullptr,
                       const std::vector<CUserItem*>& staying = std::vector<CUserItem*>(),
                       UserDataPart part = UserDataPart::Everything);
    static constexpr int kUserDeleted = 0;
    static constexpr int kUserPartlyKept = -1;
    static constexpr int kUserDatabaseUnreadable = -2;
    // The four folders of the user that an erase sweeps, with their kinds
    // (ProgramFolder of ProgramFileSweep.h); empty paths for those it has
    // none of.
    struct UserFolder {
        CString path;
        int kind;
    };
    std::vector<UserFolder> GetUserFolders(CUserItem* user);
    // Every folder the settings of those users point to (GetUserFolders),
    // but except's, each with its user's shown name: what an erase or an
    // archive of another user keeps whole, and what no undo of an archive
    // takes from.
    struct UsersFolder {
        CString folder;
        CString owner;
    };
    std::vector<UsersFolder> GetFoldersOfUsers(const std::vector<CUserItem*>& users, CUserItem* except = nullptr);
    // Folders no erase of a user's data goes into: the data roots (this
    // one and the one below the documents folder) and their fixed folders.
    std::vector<CString> GetProgramRootFolders() const;
    // What a move of the user's folders leaves where it is, wherever it lies
    // in them: every folder of the other users (GetFoldersOfUsers), then the
    // program's roots (owner empty).
    std::vector<UsersFolder> GetFoldersNotTheUsers(const std::vector<CUserItem*>& users, CUserItem* user);

    // True when deleting path would take the data root, a folder above it or
    // one of the fixed folders under it.
    bool IsProtectedPath(const CString& path) const;

    // ---- Preference copy (windows build) ----
    // Installs a fresh preferences-file object; when the older versions'
    // registry key exists and the preferences file does not, moves every
    // registry user and setting into it. 1 when it migrated, else 0.
    int MigrateLegacyPreferences(const CString& section, std::shared_ptr<CLegacyPrefs> legacy);
    // Copies the application section and the user (all users when null) from
    // this manager's preferences file into another one: 1, or -1 when
    // something could not be written there (the user's section among them).
    int CopyPreferencesTo(const CString& section, const CString& targetPath, CUserItem* user);
    // Copies every user the source enumerates (mode: kPrefCopyMigrate or
    // kPrefCopyCopy of PreferenceCopy.h).
    void CopyAllUsers(const CString& section, int mode, CAppPrefs& source, CAppPrefs& target);

    // ---- Installer prompts (windows build) ----
    // Asks whether to install, finds the installer (the given path, else
    // Locate...), runs it and waits. 0 when the user says No or nothing ran.
    int OfferBonjourInstall(HWND parent, const CString& installerPath);
    int OfferWebUpdateInstall(HWND parent, const CString& installerPath);
    // The installer on a removable disk's "Installers" folder, else one the
    // user chooses; empty when there is none.
    CString LocateBonjourInstaller(HWND parent);
    CString LocateWebUpdateInstaller(HWND parent);

private:
    void MakeFixedFolders();
    CString SafeKeyFolder(const CString& root, CUserItem* user, bool create);
    std::shared_ptr<CAppPrefs> MakePrefs() const;

    CProcessWide<CAppPrefs> m_prefs{[this] { return MakePrefs(); }};
    CString m_dataRoot;
    CString m_prefsPath;
    CString m_eventsLogPath;
    CString m_smartTypesRoot;
    CString m_searchHistoryRoot;
    CString m_backupRoot;
    int m_removable = 0;
};
