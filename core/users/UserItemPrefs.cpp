// The parts of the users that reach the program's preferences and folders.
#include <windows.h>

#include "core/prefs/AppPrefMgr.h"
#include "core/prefs/AppPrefs.h"
#include "core/os/FileUtils.h"
#include "core/os/PathUtils.h"
#include "core/users/Platform.h"
#include "core/os/ShellFileOps.h"
#include "core/users/UserItem.h"

void CUserList::LoadUsers(const CString& productName, const CString& legacyKeyPrefix)
{
    CAppPrefMgr::GetInstance()->GetPrefs()->EnumUsers(productName, legacyKeyPrefix, *this);
}

CUserItem* CUserList::AddNewUser(const CString& displayName, const CString& keyName)
{
    CUserItem* user = MakeNewUser(displayName, keyName);
    // AddUser does not take a user it could not write, so it is deleted here.
    if (user && AddUser(user) != 0) {
        delete user;
        return nullptr;
    }
    return user;
}

CUserItem* CUserList::MakeNewUser(const CString& displayName, const CString& keyName)
{
    // Empty or unusable names are refused before any record is built.
    if (displayName.IsEmpty() || keyName.IsEmpty() || !IsUsableKeyName(keyName)) return nullptr;
    UserRecord record = MakeEmptyUserRecord();
    // A platform name that does not fit the record is left out.
    SetUserRecordText(record.platformName, sizeof(record.platformName), PlatformGetPlatformName());
    // SetUserRecordText reports false when the text does not fit; then no item is made.
    if (!SetUserRecordText(record.displayName, sizeof(record.displayName), displayName) ||
        !SetUserRecordText(record.keyName, sizeof(record.keyName), keyName))
        return nullptr;
    record.platformType = PlatformGetPlatform();
    return new CUserItem(record);
}

int CUserList::AddUser(CUserItem* user)
{
    if (!user) return -1;
    // A user without its section would be gone at the next start.
    if (const int error = CAppPrefMgr::GetInstance()->GetPrefs()->AddUser(user)) return error;
    AddTail(user);
    return 0;
}

CString CUserItem::GetNextBackupFilePath()
{
    std::shared_ptr<CAppPrefMgr> manager = CAppPrefMgr::GetInstance();
    CString folder = manager->GetUserBackupDirectory(this);
    // Without a backup folder the counter stays as it was.
    if (folder.IsEmpty()) return CString();
    std::shared_ptr<CAppPrefs> prefs = manager->GetPrefs();
    int next = prefs->GetBackupFileCounter(this) + 1;
    // The counter wraps after 4: stored 4 gives 5, then 0; a stored 3 gives 4. A negative counter
    // also gives 0.
    if (next > 4 || next < 0) next = 0;
    CString name;
    name.Format("Backup-%d.zkv", next);
    CString path = JoinPath(folder, name);
    if (FileExists(path)) DeletePathSilently(path, nullptr);
    // Saved only once the path is settled, so the next call moves on to the following slot.
    prefs->SetBackupFileCounter(this, next);
    return path;
}
