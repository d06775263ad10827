/*
 * Manages the standalone users other than the current one in a list box. Each row carries a
 * pointer to a CUserItem held in m_users. New and Edit take a name from CEditUserDlg and check it
 * with CheckNewName. They then add the user to m_users or rename it through the preference
 * manager. Delete asks first, refuses the current user, and removes the user's data while keeping
 * what the remaining users still need. After each change UpdateButtons enables Edit and Delete
 * only while a row is selected.
 */
#include "app/users/EditUsersDlg.h"

#include <windows.h>

#include <vector>

#include "app/res/ShellDialogsRes.h"
#include "app/reset/ResetDatabase.h"
#include "app/services/ZorvikanDesktopApp.h"
#include "app/users/EditUserDlg.h"
#include "app/users/StandaloneUsers.h"
#include "core/prefs/AppPrefMgr.h"
#include "core/prefs/AppPrefs.h"
#include "core/prefs/ProgramFileSweep.h"
#include "core/os/SystemErrorText.h"
#include "core/users/UserItem.h"
#include "framework/DataExchange.h"
#include "framework/ModalSeam.h"
#include "framework/Question.h"

namespace {
const char kInvalidNameCaption[] = "Invalid Username";
const char kBlankNameText[] = "Blank user name is not allowed.";
const char kNameExistsText[] = "Username already exists.";
}  // namespace

BEGIN_MESSAGE_MAP(CEditUsersDlg, CDialog)
    ON_LBN_SELCHANGE(IDC_USERS_LIST, &CEditUsersDlg::OnSelChange)
    ON_LBN_DBLCLK(IDC_USERS_LIST, &CEditUsersDlg::OnEdit)
    ON_BN_CLICKED(IDC_USERS_EDIT, &CEditUsersDlg::OnEdit)
    ON_BN_CLICKED(IDC_USERS_NEW, &CEditUsersDlg::OnNew)
    ON_BN_CLICKED(IDC_USERS_DELETE, &CEditUsersDlg::OnDelete)
END_MESSAGE_MAP()

CEditUsersDlg::CEditUsersDlg(CUserList& users, CUserItem* currentUser, CWnd* pParent)
    : CDialog(IDD_EDIT_USERS, pParent), m_users(users), m_pCurrentUser(currentUser)
{}

void CEditUsersDlg::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_USERS_LIST, m_list);
}

BOOL CEditUsersDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    // Users with the current user's display name are left out, so the current user is never listed
    // here to be renamed or deleted.
    const CString current = m_pCurrentUser ? m_pCurrentUser->GetDisplayName() : CString();
    for (POSITION pos = m_users.GetHeadPosition(); pos;) {
        auto* user = static_cast<CUserItem*>(m_users.GetNext(pos));
        if (!user || !user->IsStandalone() || user->GetDisplayName() == current) continue;
        const int row = m_list.AddString(StandaloneShownName(user->GetDisplayName()));
        // The row keeps the user's address, which OnEdit and OnDelete read back; it stays usable
        // only while the user stays in m_users.
        m_list.SetItemData(row, (DWORD_PTR)user);
    }
    UpdateButtons();
    return TRUE;
}

void CEditUsersDlg::UpdateButtons()
{
    // GetCurSel gives LB_ERR when no row is selected, which disables both buttons.
    const BOOL selected = m_list.GetCurSel() != LB_ERR;
    ::EnableWindow(::GetDlgItem(m_hWnd, IDC_USERS_EDIT), selected);
    ::EnableWindow(::GetDlgItem(m_hWnd, IDC_USERS_DELETE), selected);
}

void CEditUsersDlg::OnSelChange() { UpdateButtons(); }

// Trims typed into name and refuses, with a message, a blank result or one that
// IsStandaloneNameTaken reports as taken in m_users, with except passed through; true means name
// may be used.
bool CEditUsersDlg::CheckNewName(const CString& typed, const CUserItem* except, CString& name)
{
    name = TrimUserName(typed);
    if (name.IsEmpty()) {
        AfxGetModalSeam().MessageBox(m_hWnd, kBlankNameText, kInvalidNameCaption, MB_OK);
        return false;
    }
    if (IsStandaloneNameTaken(m_users, name, except)) {
        AfxGetModalSeam().MessageBox(m_hWnd, kNameExistsText, kInvalidNameCaption, MB_OK);
        return false;
    }
    return true;
}

void CEditUsersDlg::OnNew()
{
    CEditUserDlg dlg(this);
    if (dlg.DoModal() != IDOK) return;
    CString name;
    if (!CheckNewName(dlg.m_strName, nullptr, name)) return;
    // A null user is reported to the user as a name that already exists.
    CUserItem* user = MakeStandaloneUser(name);
    if (!user) {
        AfxGetModalSeam().MessageBox(m_hWnd, kNameExistsText, kInvalidNameCaption, MB_OK);
        return;
    }
    // A nonzero result from AddUser is a system error code, which WithSystemReason turns into part
    // of the message.
    if (const int error = m_users.AddUser(user)) {
        // A user without its section would be gone at the next start.
        delete user;
        AfxMessageBox(
            WithSystemReason("The user \"" + name + "\" could not be added: the preferences file could not be written.",
                             error),
            MB_OK | MB_ICONEXCLAMATION);
        return;
    }
    // The user gets a row only after it is stored, so the list never shows a user that m_users
    // lacks.
    const int row = m_list.AddString(StandaloneShownName(user->GetDisplayName()));
    m_list.SetItemData(row, (DWORD_PTR)user);
    UpdateButtons();
}

void CEditUsersDlg::OnEdit()
{
    const int row = m_list.GetCurSel();
    if (row == LB_ERR) return;
    auto* user = reinterpret_cast<CUserItem*>(m_list.GetItemData(row));
    const CString oldName = StandaloneShownName(user->GetDisplayName());
    CEditUserDlg dlg(this);
    dlg.m_strName = oldName;
    if (dlg.DoModal() != IDOK) return;
    // An unchanged name, compared as shown, needs no rename.
    if (dlg.m_strName == oldName) return;
    // The user's own names take part, so a change of letter case alone is
    // refused: it would rename the folder onto itself.
    CString name;
    if (!CheckNewName(dlg.m_strName, nullptr, name)) return;
    // RenameUser gets the display and key names derived from the trimmed name; a nonzero result
    // leaves everything as it was.
    if (CAppPrefMgr::GetInstance()->RenameUser(user, StandaloneDisplayName(name), StandaloneKeyName(name)) != 0)
        return;  // the user, its folders and section stay as they were
    // Deleting and inserting at the same index keeps the row in place. The new row has no item
    // data until SetItemData restores the pointer.
    m_list.DeleteString(row);
    m_list.InsertString(row, StandaloneShownName(user->GetDisplayName()));
    m_list.SetItemData(row, (DWORD_PTR)user);
    m_list.SetCurSel(row);
    UpdateButtons();
    // After a rename, the current user's key name is written again as the current user in the
    // application's preferences section.
    if (m_pCurrentUser)
        CAppPrefMgr::GetInstance()->GetPrefs()->SetCurrentUser(CZorvikanDesktopApp::GetPrefsSection(),
                                                               m_pCurrentUser->GetKeyName());
}

void CEditUsersDlg::OnDelete()
{
    const int row = m_list.GetCurSel();
    if (row == LB_ERR) return;
    if (CQuestion(IDS_DELETE_SELECTED_ASK).Ask() != Answer::Yes) return;
    auto* user = reinterpret_cast<CUserItem*>(m_list.GetItemData(row));
    // Display names are compared here as well, although OnInitDialog leaves the current user out
    // of the list.
    if (m_pCurrentUser && user->GetDisplayName() == m_pCurrentUser->GetDisplayName()) {
        AfxMessageBox(IDS_CANNOT_DELETE_ACTIVE_USER, MB_OK | MB_ICONSTOP);
        return;
    }
    // Everything of the users that stay stays, whatever folder they share.
    const std::vector<CUserItem*> staying = m_users.UsersBut(user);
    CProgramFileSweep sweep;
    // The shown name is taken now because the user is deleted before the final message uses it.
    const CString name = StandaloneShownName(user->GetDisplayName());
    if (CAppPrefMgr::GetInstance()->DeleteUserData(user, &sweep, staying) != 0) {
        // The user keeps the section, and with it the way to what stayed.
        AfxMessageBox("The user \"" + name + "\" was not deleted.\r\n\r\n" + DescribeWhatStayed(sweep),
                      MB_OK | MB_ICONEXCLAMATION);
        return;
    }
    // Once its data is gone, the user leaves m_users and is freed. The row is removed after that;
    // it still held the user's address until then.
    POSITION pos = m_users.Find(user);
    if (pos) m_users.RemoveAt(pos);
    delete user;
    m_list.DeleteString(row);
    UpdateButtons();
    const CString stayed = DescribeWhatStayed(sweep);
    // The sweep describes what could not be removed; when nothing stayed, deletion ends without a
    // message.
    if (!stayed.IsEmpty())
        AfxMessageBox("The user \"" + name + "\" was deleted.\r\n\r\n" + stayed, MB_OK | MB_ICONINFORMATION);
}
