// The all-types layout in the preferences of the windows build.
#include "core/prefs/AppPrefMgr.h"
#include "core/prefs/AppPrefs.h"
#include "mainwindow/models/ListColumnLayouts.h"

bool CPrefsAllTypesColumns::ReadAllTypesColumns(CShowColumns& columns)
{
    CUserItem* user = m_currentUser ? m_currentUser() : nullptr;
    if (!user) return false;
    columns = CAppPrefMgr::GetInstance()->GetPrefs()->GetShowColumns(m_section(), user);
    return true;
}

void CPrefsAllTypesColumns::WriteAllTypesColumns(const CShowColumns& columns)
{
    if (CUserItem* user = m_currentUser ? m_currentUser() : nullptr)
        CAppPrefMgr::GetInstance()->GetPrefs()->SetShowColumns(m_section(), user, columns);
}
