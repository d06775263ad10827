// The password state of a user: the user's folder comes from the
// preference manager, which only the windows build has.
#include "core/prefs/AppPrefMgr.h"
#include "core/prefs/AppPrefs.h"
#include "core/store/MasterPwdMgr.h"

bool UserHasMasterPassword(CUserItem* user)
{
    return UserHasMasterPassword(CAppPrefMgr::GetInstance()->GetUserDirectory(user));
}

void NoteUserMasterPassword(CUserItem* user, bool hasPassword)
{
    if (!user) return;
    if (std::shared_ptr<CAppPrefs> prefs = CAppPrefMgr::GetInstance()->GetPrefs())
        prefs->SetMasterPasswordNote(user, hasPassword ? 1 : 0);
}
