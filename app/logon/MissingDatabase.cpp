#include "app/logon/MissingDatabase.h"

#include <memory>
#include <utility>

#include "app/logon/SetPasswordDlg.h"
#include "core/os/FileUtils.h"
#include "core/os/PathUtils.h"
#include "core/os/SystemErrorText.h"
#include "core/prefs/AppPrefMgr.h"
#include "core/prefs/ProductNames.h"
#include "core/store/DatabaseObj.h"
#include "core/store/DatabaseSigns.h"
#include "core/store/KeptDatabaseCopies.h"
#include "core/store/MasterPwdMgr.h"
#include "framework/ModalSeam.h"
#include "framework/Question.h"

namespace {

// Makes the folder's database under the password (empty: none), the key
// the program's from then on. 0 or the failure.
int MakeDatabase(const CString& folder, const CSecretString& password)
{
    CDatabaseObj database;
    return GetMasterPwdMgr()->StoreNewPassword(password,
                                               [&](const uint8_t verifier[kVerifierSize], const BlowfishContext* key) {
                                                   return database.CreateInFolder(folder, verifier, key);
                                               });
}

}  // namespace

MissingDatabase SettleMissingDatabase(CUserItem* user, CWnd* owner, const CString& prefsSection, const CString& onNo)
{
    if (!user) return MissingDatabase::There;
    auto manager = CAppPrefMgr::GetInstance();
    const CString folder = manager->GetUserDirectory(user);
    // No folder at all: the opening says so; nothing is made here.
    if (folder.IsEmpty() || !manager->GetPrefs()) return MissingDatabase::There;
    const CString path = JoinPath(folder, kDatabaseFileName);
    if (PathExists(path)) return MissingDatabase::There;

    const DatabaseSignsFound found = FindDatabaseSigns(user);
    const DatabaseSigns signs = WeighDatabaseSigns(found);

    if (!signs.hadDatabase) {
        // A new user's first database. When it cannot be made, the opening
        // tells why.
        if (MakeDatabase(folder, CSecretString()) != 0) return MissingDatabase::There;
        NoteUserMasterPassword(user, false);
        return MissingDatabase::Made;
    }

    CString text = DescribeMissingDatabase(path, found.copies, found.movingTo, signs.hadPassword);
    if (!onNo.IsEmpty()) text += "\n\n" + onNo;
    if (CQuestion(text).Icon(MB_ICONWARNING).Owner(owner ? owner->GetSafeHwnd() : nullptr).Ask() != Answer::Yes)
        return MissingDatabase::Left;

    // Never an unprotected database in a protected one's place: the dialog
    // takes no empty password then. Its hint waits until the database is
    // made: until then nothing is written.
    CSecretString password;
    std::unique_ptr<CSetPasswordNoOldDlg> dlg;
    if (signs.hadPassword) {
        dlg = std::make_unique<CSetPasswordNoOldDlg>(owner, false);
        dlg->m_pUser = user;
        dlg->m_strPrefsSection = prefsSection;
        dlg->m_bPasswordRequired = true;
        dlg->m_bHintAfterOK = true;
        if (dlg->DoModal() != IDOK) return MissingDatabase::Left;
        password = std::move(dlg->m_strNewPassword);
        if (password.IsEmpty()) return MissingDatabase::Left;
    }
    if (const int result = MakeDatabase(folder, password)) {
        AfxMessageBox(WithSystemReason("The new database could not be made. Nothing was written.", result),
                      MB_OK | MB_ICONERROR);
        return MissingDatabase::Left;
    }
    NoteUserMasterPassword(user, signs.hadPassword);
    if (dlg) dlg->StoreTakenHint();
    return MissingDatabase::Made;
}
