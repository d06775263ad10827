#include "app/logon/MissingDatabase.h"

#include <memory>
#include <utility>

#include "app/logon/SetPasswordDlg.h"
#include "core/os/FileUtils.h"
#include "core/os/PathUtils.h"
#include "core/os/SystemErrorText.h"
#include "core/prefs/AppPrefMgr.h"
#include "core/prefs/AppPrefs.h"
#include "core/prefs/ProductNames.h"
#include "core/store/DatabaseObj.h"
#include "core/store/KeptDatabaseCopies.h"
#include "core/store/MasterPwdMgr.h"
#include "core/store/UserFolderMove.h"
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

bool HasStoredHint(CAppPrefs& prefs, CUserItem* user)
{
    CAppPrefs::HeldBuffer hint(prefs.GetHintBuffer(user));
    return hint.length > 0 || !prefs.GetHint(user).IsEmpty();
}

}  // namespace

MissingDatabase SettleMissingDatabase(CUserItem* user, CWnd* owner, const CString& prefsSection)
{
    if (!user) return MissingDatabase::There;
    auto manager = CAppPrefMgr::GetInstance();
    std::shared_ptr<CAppPrefs> prefs = manager->GetPrefs();
    const CString folder = manager->GetUserDirectory(user);
    // No folder at all: the opening says so; nothing is made here.
    if (folder.IsEmpty() || !prefs) return MissingDatabase::There;
    const CString path = JoinPath(folder, kDatabaseFileName);
    if (PathExists(path)) return MissingDatabase::There;

    const std::vector<CString> copies = KeptDatabaseCopies(folder);
    const CString movingTo = ReadFolderMoveNote(folder);
    const int note = prefs->GetMasterPasswordNote(user);
    const bool hadPassword = note == 1 || AnyKeptCopyHasPassword(folder, copies) || HasStoredHint(*prefs, user);
    const bool madeBefore = note != -1 || hadPassword || !copies.empty() || !movingTo.IsEmpty();

    if (!madeBefore) {
        // A new user's first database. When it cannot be made, the opening
        // tells why.
        if (MakeDatabase(folder, CSecretString()) != 0) return MissingDatabase::There;
        NoteUserMasterPassword(user, false);
        return MissingDatabase::Made;
    }

    const CString text = DescribeMissingDatabase(path, copies, movingTo, hadPassword);
    if (CQuestion(text).Icon(MB_ICONWARNING).Owner(owner ? owner->GetSafeHwnd() : nullptr).Ask() != Answer::Yes)
        return MissingDatabase::Left;

    CSecretString password;
    // Never an unprotected database in a protected one's place: until a
    // password is given or the dialog is cancelled.
    while (hadPassword && password.IsEmpty()) {
        CSetPasswordNoOldDlg dlg(owner, false);
        dlg.m_pUser = user;
        dlg.m_strPrefsSection = prefsSection;
        if (dlg.DoModal() != IDOK) return MissingDatabase::Left;
        password = std::move(dlg.m_strNewPassword);
        if (password.IsEmpty())
            AfxMessageBox("Your database had a master password, so the new one takes one too.",
                          MB_OK | MB_ICONINFORMATION);
    }
    if (const int result = MakeDatabase(folder, password)) {
        AfxMessageBox(WithSystemReason("The new database could not be made. Nothing was written.", result),
                      MB_OK | MB_ICONERROR);
        return MissingDatabase::Left;
    }
    NoteUserMasterPassword(user, hadPassword);
    return MissingDatabase::Made;
}
