#include "app/logon/GetPasswordDlg.h"

#include <windows.h>
#include <shlwapi.h>

#include <memory>
#include <vector>

#include "app/AppIds.h"
#include "app/logon/HintDlg.h"
#include "app/logon/LogonAttempts.h"
#include "app/logon/LogonEvents.h"
#include "app/logon/LogonRes.h"
#include "app/logon/PasswordHint.h"
#include "core/prefs/AppPrefMgr.h"
#include "core/prefs/AppPrefs.h"
#include "core/prefs/ProductNames.h"
#include "core/prefs/ProgramFileSweep.h"
#include "core/store/DatabaseHead.h"
#include "core/store/DatabaseSigns.h"
#include "core/store/MasterPwdMgr.h"
#include "core/store/PasswordVerifier.h"
#include "core/os/PathUtils.h"
#include "core/os/SystemInfo.h"
#include "core/users/UserItem.h"
#include "framework/DataExchange.h"
#include "framework/ModalSeam.h"
#include "toolkit/SecretDataExchange.h"

namespace {

const int kMaxPasswordChars = 32;

const char kAccountLocked[] = "Your account is locked.";
const char kUserLockedCaption[] = "User Locked";
const char kUserLockedText[] = "Since you have entered an incorrect password 10 times,\n"
                               "your data will now be deleted. Quit Zorvikan, and you\n"
                               "can start the app again and start entering data from scratch.";
const char kFiveAttemptsLeft[] = "Only 5 attempts left...!!!";
const char kNoHintCaption[] = "No Hint Set";
const char kNoHintText[] = "You have not set any hint.";

std::shared_ptr<CAppPrefs> Prefs() { return CAppPrefMgr::GetInstance()->GetPrefs(); }

}  // namespace

bool DeleteLockedOutUserData(CUserItem* user, CUserList* users, const DatabaseHead& head)
{
    if (!user) return true;
    // Only what the database names can be shown to be the user's: nothing
    // goes while it cannot be read (the lock-out then waits, the count at
    // its limit).
    if (!head.IsRead()) return false;
    const std::vector<CUserItem*> staying = users ? users->UsersBut(user) : std::vector<CUserItem*>();
    CProgramFileSweep sweep;
    return CAppPrefMgr::GetInstance()->DeleteUserData(user, &sweep, staying, CAppPrefMgr::UserDataPart::DataFolder) ==
           0;
}

void CUserChoice::SelectData(LPARAM data)
{
    // Past the list's own refusal.
    const LRESULT count = CWnd::DefWindowProc(CB_GETCOUNT, 0, 0);
    for (LRESULT index = 0; index < count; ++index)
        if (CWnd::DefWindowProc(CB_GETITEMDATA, (WPARAM)index, 0) == data)
            CWnd::DefWindowProc(CB_SETCURSEL, (WPARAM)index, 0);
}

LRESULT CUserChoice::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (m_fixed) {
        switch (message) {
        case CB_SETCURSEL:
        case CB_SELECTSTRING:
        case CB_ADDSTRING:
        case CB_INSERTSTRING:
        case CB_DELETESTRING:
        case CB_RESETCONTENT:
        case CB_SETITEMDATA:
        case CB_DIR:
        case WM_SETTEXT: return CB_ERR;
        default: break;
        }
    }
    return CWnd::WindowProc(message, wParam, lParam);
}

BEGIN_MESSAGE_MAP(CGetPasswordDlg, CDialog)
    ON_CBN_SELCHANGE(IDC_USER_COMBO, &CGetPasswordDlg::OnSelChangeUser)
    ON_BN_CLICKED(IDC_HINT_BUTTON, &CGetPasswordDlg::OnHint)
    ON_WM_SHOWWINDOW()
    ON_MESSAGE(WM_LOGON_NOTICE, &CGetPasswordDlg::OnNotice)
    ON_WM_DESTROY()
END_MESSAGE_MAP()

CGetPasswordDlg::CGetPasswordDlg(CWnd* pParent, bool severalUsers)
    : CDialog(severalUsers ? IDD_GETPASSWORD_USERS : IDD_GETPASSWORD, pParent)
{}

void CGetPasswordDlg::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_USER_COMBO, m_userCombo);
    DDX_Text(pDX, IDC_PASSWORD, m_strPassword);
    DDV_MaxChars(pDX, m_strPassword, kMaxPasswordChars);
}

BOOL CGetPasswordDlg::OnInitDialog()
{
    CDialog::OnInitDialog();

    // The users, each entry carrying its user; the preselected one selected.
    auto add = [this](CUserItem* user) {
        CString name = user->GetDisplayName();
        LRESULT index = m_userCombo.SendMessage(CB_ADDSTRING, 0, (LPARAM)name.GetString());
        if (index >= 0) {
            m_userCombo.SendMessage(CB_SETITEMDATA, (WPARAM)index, (LPARAM)user);
            if (user == m_pUser) m_userCombo.SendMessage(CB_SETCURSEL, (WPARAM)index);
        }
    };
    if (m_pUsers) {
        for (POSITION pos = m_pUsers->GetHeadPosition(); pos;) add(static_cast<CUserItem*>(m_pUsers->GetNext(pos)));
    } else if (m_pUser) {
        add(m_pUser);
    }

    if (m_bLockUser) {
        m_userCombo.EnableWindow(FALSE);
        m_userCombo.Fix();
    }
    if (m_bCancelCaption) SetDlgItemText(IDCANCEL, "Cancel");
    if (IsWindowsXP()) SendDlgItemMessage(IDC_PASSWORD, EM_SETPASSWORDCHAR, (WPARAM)'*');

    if (m_labelFont.CreatePointFont(100, "Comic Sans MS")) GetDlgItem(IDC_ATTEMPTS_LABEL)->SetFont(&m_labelFont);
    ReadAttemptCount();
    ShowAttemptsLabel(ShowsAttemptsLabel(m_nAttemptCount));

    // The password box, not the user choice ahead of it in the tab order,
    // starts with the focus: a password typed at once must not pick another
    // user by its first letter and log on as that user with an empty one.
    GotoDlgCtrl(GetDlgItem(IDC_PASSWORD));
    return FALSE;
}

void CGetPasswordDlg::ShowFixedUser() { m_userCombo.SelectData(reinterpret_cast<LPARAM>(m_pUser)); }

void CGetPasswordDlg::OnShowWindow(BOOL bShow, UINT nStatus)
{
    CDialog::OnShowWindow(bShow, nStatus);
    // Told once the dialog stands on the screen, not before.
    if (bShow && !m_strNotice.IsEmpty()) PostMessage(WM_LOGON_NOTICE);
}

LRESULT CGetPasswordDlg::OnNotice(WPARAM, LPARAM)
{
    const CString notice = m_strNotice;
    m_strNotice.Empty();
    if (!notice.IsEmpty()) AfxMessageBox(notice, MB_OK | MB_ICONEXCLAMATION);
    GotoDlgCtrl(GetDlgItem(IDC_PASSWORD));
    return 0;
}

void CGetPasswordDlg::OnDestroy()
{
    // The box's buffer, freed with it, keeps no password.
    WipeEditBoxes(m_hWnd);
    CDialog::OnDestroy();
}

CUserItem* CGetPasswordDlg::SelectedUser() const
{
    LRESULT index = m_userCombo.SendMessage(CB_GETCURSEL);
    if (index == CB_ERR) return m_pUser;
    return reinterpret_cast<CUserItem*>(m_userCombo.SendMessage(CB_GETITEMDATA, (WPARAM)index));
}

void CGetPasswordDlg::ReadAttemptCount()
{
    m_nAttemptCount = Prefs()->GetLoginAttemptCount(m_pUser);
    m_nAttemptsLeft = kLoginAttemptLimit - m_nAttemptCount;
}

void CGetPasswordDlg::ShowAttemptsLabel(bool show)
{
    CWnd* label = GetDlgItem(IDC_ATTEMPTS_LABEL);
    if (!label) return;
    if (show) label->SetWindowText(AttemptsLeftText(m_nAttemptsLeft));
    label->ShowWindow(show ? SW_SHOW : SW_HIDE);
}

void CGetPasswordDlg::OnSelChangeUser()
{
    if (m_bLockUser) {
        // The list shows the fixed user again, whatever chose another.
        ShowFixedUser();
        return;
    }
    m_pUser = SelectedUser();
    ReadAttemptCount();
    ShowAttemptsLabel(ShowsAttemptsLabel(m_nAttemptCount));
}

LogonCheck CGetPasswordDlg::CheckPassword(CString& cause, DatabaseHead& head) const
{
    // The database in memory was read when it opened; its file is read for
    // what a lock-out could take.
    if (m_pVerifier) {
        head = ReadDatabaseHead(CAppPrefMgr::GetInstance()->GetDatabasePath(m_pUser));
        return PasswordMatchesVerifier(m_strPassword, m_pVerifier) ? LogonCheck::Right : LogonCheck::Wrong;
    }
    switch (CheckUserPassword(m_pUser, m_strPassword, &cause, &head)) {
    case PasswordCheck::Right: return LogonCheck::Right;
    case PasswordCheck::Wrong: return LogonCheck::Wrong;
    case PasswordCheck::NotRead: break;
    }
    return LogonCheck::NotRead;
}

void CGetPasswordDlg::OnOK()
{
    if (!UpdateData(TRUE)) return;
    // A fixed user is the one checked, whatever the list says: a disabled
    // list still takes a selection sent to it.
    if (!m_bLockUser) m_pUser = SelectedUser();
    std::shared_ptr<CAppPrefs> prefs = Prefs();
    ReadAttemptCount();

    // The database is read first, also for a locked account: nothing is
    // counted nor deleted while it cannot be read.
    CString cause;
    // The one reading of the database this check makes: the lock-out below
    // goes by it too.
    DatabaseHead head;
    const LogonCheck check = CheckPassword(cause, head);
    LogonStep step = NextLogonStep(m_nAttemptCount, check);

    if (step.outcome == LogonOutcome::NotRead) {
        // Nothing stored and no event: the password was not tried. It stays
        // in the box, for when the file can be read again.
        AfxMessageBox(cause, MB_OK | MB_ICONEXCLAMATION);
        GotoDlgCtrl(GetDlgItem(IDC_PASSWORD));
        return;
    }

    if (step.outcome == LogonOutcome::LoggedOn) {
        prefs->SetLoginAttemptCount(m_pUser, 0);
        RecordLogonEvent(m_pUser, true);
        GetMasterPwdMgr()->SetPassword(m_strPassword);
        EndDialog(IDOK);
        return;
    }

    RecordLogonEvent(m_pUser, false);
    // Stored before anything is shown, so ending the program at a message
    // never forgets the failure.
    prefs->SetLoginAttemptCount(m_pUser, step.countAfterCheck);
    m_nAttemptCount = step.countAfterCheck;
    m_nAttemptsLeft = step.attemptsLeft;

    if (step.outcome == LogonOutcome::LockOut) {
        const int count = CountAfterLockOut(LockOut(m_pUser, head));
        prefs->SetLoginAttemptCount(m_pUser, count);
        m_nAttemptCount = count;
        return;
    }

    // The next try starts in an empty box: the wrong text is overwritten
    // where the box keeps it, and the dialog's own copy wiped.
    WipeSecretWindowText(GetDlgItem(IDC_PASSWORD)->m_hWnd);
    m_strPassword.Empty();
    GotoDlgCtrl(GetDlgItem(IDC_PASSWORD));
    GetDlgItem(IDC_ATTEMPTS_LABEL)->SetWindowText(AttemptsLeftText(m_nAttemptsLeft));
    AfxMessageBox(IDS_WRONG_PASSWORD, MB_OK);
    if (step.fiveLeftWarning) {
        AfxMessageBox(kFiveAttemptsLeft, MB_OK);
        GetDlgItem(IDC_ATTEMPTS_LABEL)->ShowWindow(SW_SHOW);
    }
}

bool CGetPasswordDlg::LockOut(CUserItem* user, const DatabaseHead& head)
{
    AfxMessageBox(kAccountLocked, MB_OK);
    AfxGetModalSeam().MessageBox(m_hWnd, kUserLockedText, kUserLockedCaption, MB_OK | MB_ICONEXCLAMATION);
    const bool deleted = DeleteLockedOutUserData(user, m_pUsers, head);
    // OK is off now: the focus goes where a key still acts (the way out).
    GotoDlgCtrl(GetDlgItem(IDCANCEL));
    GetDlgItem(IDOK)->EnableWindow(FALSE);
    GetDlgItem(IDC_ATTEMPTS_LABEL)->SetWindowText(kAttemptLimitText);
    return deleted;
}

void CGetPasswordDlg::OnHint()
{
    CPasswordHint hint(m_pUser);
    switch (hint.GetHintState()) {
    case kHintNone:
        AfxGetModalSeam().MessageBox(m_hWnd, kNoHintText, kNoHintCaption, MB_OK | MB_ICONEXCLAMATION);
        break;
    case kHintWithoutQuestion: AfxMessageBox(hint.GetHint(CPasswordHint::kFallbackKey, kHintKeyFallback), MB_OK); break;
    default: {
        CHintDlg dlg(this);
        dlg.m_pHint = &hint;
        dlg.DoModal();
        break;
    }
    }
    // What is typed next is the password again.
    GotoDlgCtrl(GetDlgItem(IDC_PASSWORD));
}
