/*
 * Reads the desktop program's users into a list, picks the current user from the preferences and
 * loads that user's web-login database. The constructor, LoadUsers and ReloadForCurrentUser all
 * fill lists through LoadInto. FindCurrentUser may swap a freshly read list into the one it was
 * given. m_current always points into the list in m_users, so that list is replaced only together
 * with a new current user.
 */
#include "ZorvikanToolBar/link/DesktopData.h"

#include "core/prefs/AppPrefMgr.h"
#include "core/prefs/AppPrefs.h"
#include "core/prefs/ProductNames.h"
#include "core/store/DatabaseSigns.h"
#include "core/store/MasterPwdMgr.h"
#include "core/users/UserItem.h"

namespace {

void LoadInto(CUserList& users, const CString& edition)
{
    // With the default edition "iPhone" the prefix is "software\corvantide\zorvikan desktop\iPhone
    // - ".
    CString prefix;
    prefix.Format("software\\corvantide\\zorvikan desktop\\%s - ", edition.GetString());
    users.LoadUsers("Zorvikan", prefix);
}

}  // namespace

CDesktopData::CDesktopData(CUserItem* user) : m_users(new CUserList())
{
    // LoadUsers resets m_current to null, so the given user must be set after it.
    LoadUsers();
    if (user) {
        m_current = user;
        return;
    }
    try {
        m_current = FindCurrentUser(m_users);
    } catch (const CNoDesktopUser&) {
        m_current = nullptr;
    }
}

CDesktopData::~CDesktopData() = default;

void CDesktopData::LoadUsers()
{
    m_users->DeleteAll();
    m_current = nullptr;
    LoadInto(*m_users, m_edition);
}

CUserItem* CDesktopData::FindCurrentUser(std::unique_ptr<CUserList>& users)
{
    CString section;
    section.Format("Preferences %s", m_edition.GetString());
    CString stored = CAppPrefMgr::GetInstance()->GetPrefs()->GetCurrentUser(section);
    // Falls back to the first user when the stored name matches none, so a differing key name
    // means the stored name is stale.
    CUserItem* user = users->FindByKeyNameOrFirst(stored);
    if (user && user->GetKeyName().CompareNoCase(stored) != 0) {
        std::unique_ptr<CUserList> fresh(new CUserList());
        LoadInto(*fresh, m_edition);
        user = fresh->FindByKeyNameOrFirst(stored);
        // The fresh list replaces the caller's only when it holds a user, since that user belongs
        // to the fresh list.
        if (user) users.swap(fresh);
    }
    if (!user) throw CNoDesktopUser();
    return user;
}

CUserItem* CDesktopData::GetCurrentUser()
{
    CUserItem* user = FindCurrentUser(m_users);
    m_current = user;
    return user;
}

bool CDesktopData::ReloadForCurrentUser()
{
    // Read into a list of its own, so a failure leaves the users, the
    // current user and the database as they were.
    std::unique_ptr<CUserList> users(new CUserList());
    CUserItem* user = nullptr;
    try {
        LoadInto(*users, m_edition);
        user = FindCurrentUser(users);
    } catch (...) {
        return false;
    }
    m_users.swap(users);
    m_current = user;
    // Its result does not change the return: true means the users and current user were replaced.
    ReloadDatabase();
    return true;
}

bool CDesktopData::ReloadDatabase()
{
    if (!m_current) return false;
    return m_db.Load(CAppPrefMgr::GetInstance()->GetDatabasePath(m_current));
}

PasswordCheck CDesktopData::CheckPassword(const CSecretString& password, CString& cause, DatabaseHead* head)
{
    // With no user, only an empty password counts as Right.
    if (!m_current) return password.IsEmpty() ? PasswordCheck::Right : PasswordCheck::Wrong;
    return CheckUserPassword(m_current, password, &cause, head);
}

void CDesktopData::SetPassword(const CSecretString& password) { GetMasterPwdMgr()->SetPassword(password); }

CString CDesktopData::GetCurrentUserName() { return m_current ? m_current->GetDisplayName() : CString(); }
