#include "app/logon/HintMigration.h"

#include "app/logon/PasswordHint.h"
#include "core/prefs/AppPrefMgr.h"
#include "core/prefs/AppPrefs.h"
#include "core/users/UserItem.h"

void MigrateHints(CUserList& users)
{
    std::shared_ptr<CAppPrefs> prefs = CAppPrefMgr::GetInstance()->GetPrefs();
    for (POSITION pos = users.GetHeadPosition(); pos;) {
        CUserItem* user = static_cast<CUserItem*>(users.GetNext(pos));
        if (!user) continue;
        const CString hint = prefs->GetHint(user);
        CPasswordHint passwordHint(user);
        // A hint the older version kept in the hint form came over whole and
        // stays; only a plain hint, alone, is moved into that form.
        if (hint.IsEmpty() || passwordHint.GetHintState() != kHintNone) continue;
        if (passwordHint.SetHint(0, CString(), hint)) prefs->SetHint(user, CString());
    }
}
