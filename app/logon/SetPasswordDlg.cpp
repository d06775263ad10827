/*
 * Dialogs that collect a new master password check it in a fixed order: confirmation first, then
 * (for the first-password dialog) the required check, then acceptability and the installer's
 * requirements. Each failed check shows a message and keeps the dialog open. The changing dialog
 * first verifies the old password against the user's database through the master password manager.
 * The strength meter is rated from the password control on every edit and repainted in its own
 * rectangle. The hint is taken on OK by TakeHint; StoreHint writes it at once unless
 * m_bHintAfterOK leaves StoreTakenHint to the opener, after the database exists.
 */
#include "app/logon/SetPasswordDlg.h"

#include <windows.h>

#include <memory>

#include "app/logon/LogonRes.h"
#include "app/logon/PasswordHint.h"
#include "app/logon/PasswordRules.h"
#include "core/prefs/AppPrefMgr.h"
#include "core/prefs/AppPrefs.h"
#include "core/prefs/ProductNames.h"
#include "core/os/PathUtils.h"
#include "core/store/DatabaseHead.h"
#include "core/store/MasterPwdMgr.h"
#include "core/os/SystemInfo.h"
#include "framework/DataExchange.h"
#include "framework/DC.h"
#include "framework/ModalSeam.h"
#include "toolkit/SecretDataExchange.h"

namespace {

// These are the DDV limits. Longer text fails UpdateData(TRUE), and OnOK returns with the dialog
// open.
const int kMaxPasswordChars = 32;
const int kMaxAnswerChars = 16;
const char kHintFailed[] = "Failed to set Hint for the user";
const char kPasswordRequired[] = "Your database had a master password, so the new one takes one too.";

std::shared_ptr<CAppPrefs> Prefs() { return CAppPrefMgr::GetInstance()->GetPrefs(); }

// The password, confirmation and old-password fields all go through this pair, so they share one
// length limit.
void ExchangePassword(CDataExchange* pDX, int nID, CSecretString& value)
{
    DDX_Text(pDX, nID, value);
    DDV_MaxChars(pDX, value, kMaxPasswordChars);
}

}  // namespace

// ----- shared -----

BEGIN_MESSAGE_MAP(CNewPasswordDlgBase, CDialog)
    ON_WM_PAINT()
    ON_EN_CHANGE(IDC_PASSWORD, &CNewPasswordDlgBase::OnChangeNewPassword)
END_MESSAGE_MAP()

BOOL CNewPasswordDlgBase::OnInitDialog()
{
    CDialog::OnInitDialog();
    // On Windows XP the mask character is set to '*' on whichever of the three password edits the
    // template has.
    if (IsWindowsXP()) {
        for (int id : {IDC_OLD_PASSWORD, IDC_PASSWORD, IDC_CONFIRM_PASSWORD}) {
            if (GetDlgItem(id)) SendDlgItemMessage(id, EM_SETPASSWORDCHAR, (WPARAM)'*');
        }
    }
    FillHintQuestionCombo(m_questionCombo);
    CPasswordStrengthMeter::CreateLabelFont(m_labelFont);
    return TRUE;
}

void CNewPasswordDlgBase::ExchangeHintQuestion(CDataExchange* pDX)
{
    DDX_Control(pDX, IDC_HINT_QUESTION, m_questionCombo);
    DDX_Text(pDX, IDC_HINT_ANSWER, m_strAnswer);
    DDV_MaxChars(pDX, m_strAnswer, kMaxAnswerChars);
}

bool CNewPasswordDlgBase::CheckConfirmation(const CSecretString& password, const CSecretString& confirmation)
{
    if (password.Compare(confirmation) == 0) return true;
    AfxMessageBox(IDS_PASSWORDS_DONT_MATCH, MB_OK);
    return false;
}

bool CNewPasswordDlgBase::CheckAcceptable(const CSecretString& password)
{
    if (IsAcceptablePassword(password)) return true;
    AfxMessageBox(IDS_PASSWORD_TOO_SIMPLE, MB_OK);
    return false;
}

// A zeroed block is filled by the preferences. A section that stores no block imposes nothing;
// otherwise the section's own error text explains the failure.
bool CNewPasswordDlgBase::CheckRequirements(const CSecretString& password)
{
    std::shared_ptr<CAppPrefs> prefs = Prefs();
    BYTE block[kPasswordRequirementsSize] = {0};
    // No block stored: no requirements.
    if (!prefs->GetPasswordRequirements(m_strPrefsSection, block)) return true;
    if (MeetsPasswordRequirements(block, password)) return true;
    AfxMessageBox(prefs->GetPasswordRequirementsError(m_strPrefsSection), MB_OK);
    return false;
}

// m_hint is reset first so a question or answer from an earlier, failed OK cannot survive. A
// question above 0 needs an answer and question 0 forbids one. For example, selection 0 with
// answer "abc" shows the message and returns false. Empty hint text is taken as is, and
// StoreTakenHint then removes the stored hint.
bool CNewPasswordDlgBase::TakeHint(const CString& hintText)
{
    m_hint = HintToStore();
    m_hint.text = hintText;
    if (hintText.IsEmpty()) return true;
    int question = (int)m_questionCombo.SendMessage(CB_GETCURSEL);
    if (question == CB_ERR) {
        AfxMessageBox(kHintFailed, MB_OK);
        return false;
    }
    if ((question >= 1 && m_strAnswer.IsEmpty()) || (question == 0 && !m_strAnswer.IsEmpty())) {
        AfxMessageBox(IDS_HINT_QUESTION_AND_ANSWER, MB_OK);
        return false;
    }
    m_hint.question = question;
    m_hint.answer = m_strAnswer;
    return true;
}

bool CNewPasswordDlgBase::StoreHint(const CString& hintText)
{
    if (!TakeHint(hintText)) return false;
    if (!m_bHintAfterOK) StoreTakenHint();
    return true;
}

// A SetHint failure is only shown. The caller gets no result, so the password change still goes
// ahead.
void CNewPasswordDlgBase::StoreTakenHint()
{
    CPasswordHint hint(m_pUser);
    if (m_hint.text.IsEmpty()) {
        hint.ClearHint();
        return;
    }
    if (!hint.SetHint(m_hint.question, m_hint.answer, m_hint.text))
        AfxMessageBox(kHintFailed, MB_OK);  // reported; the dialog still closes
}

// The check refuses only when the dialog was told a password is required; otherwise an empty
// password passes and means no password.
bool CNewPasswordDlgBase::CheckRequired(const CSecretString& password)
{
    if (!m_bPasswordRequired || !password.IsEmpty()) return true;
    AfxMessageBox(kPasswordRequired, MB_OK | MB_ICONINFORMATION);
    return false;
}

// The label font is selected only if OnInitDialog created it, and the previous font is put back
// before the DC is released.
void CNewPasswordDlgBase::OnPaint()
{
    CPaintDC dc(this);
    CWnd* area = GetDlgItem(IDC_STRENGTH_METER);
    if (!area) return;
    CRect rect;
    area->GetWindowRect(&rect);
    ScreenToClient(&rect);
    CFont* oldFont = m_labelFont.m_hObject ? dc.SelectObject(&m_labelFont) : nullptr;
    m_meter.DrawBackground(&dc, rect);
    m_meter.DrawBar(&dc, rect);
    if (oldFont) dc.SelectObject(oldFont);
}

// The text is read straight from the control because m_strNewPassword changes only on UpdateData.
// Only the meter's rectangle is invalidated, so OnPaint redraws just the bar.
void CNewPasswordDlgBase::OnChangeNewPassword()
{
    m_meter.UpdateFromPassword(GetSecretWindowText(::GetDlgItem(m_hWnd, IDC_PASSWORD)));
    if (CWnd* area = GetDlgItem(IDC_STRENGTH_METER)) {
        CRect rect;
        area->GetWindowRect(&rect);
        ScreenToClient(&rect);
        InvalidateRect(&rect, TRUE);
    }
}

// ----- changing a password -----

CSetPasswordDlg::CSetPasswordDlg(CWnd* pParent) : CNewPasswordDlgBase(IDD_SETPASSWORD, pParent) {}

void CSetPasswordDlg::DoDataExchange(CDataExchange* pDX)
{
    CNewPasswordDlgBase::DoDataExchange(pDX);
    ExchangePassword(pDX, IDC_PASSWORD, m_strNewPassword);
    ExchangePassword(pDX, IDC_CONFIRM_PASSWORD, m_strConfirmation);
    ExchangePassword(pDX, IDC_OLD_PASSWORD, m_strOldPassword);
    DDX_Text(pDX, IDC_HINT_TEXT, m_strHint);
    ExchangeHintQuestion(pDX);
}

void CSetPasswordDlg::OnOK()
{
    if (!UpdateData(TRUE)) return;
    if (!CheckConfirmation(m_strNewPassword, m_strConfirmation)) return;
    CString folder = CAppPrefMgr::GetInstance()->GetUserDirectory(m_pUser);
    DatabaseHead head;
    // CheckPassword's result decides the case: Right goes on, Wrong reports a bad old password,
    // and NotRead describes why the file could not be read. In every case but Right the dialog
    // stays open.
    switch (GetMasterPwdMgr()->CheckPassword(folder, m_strOldPassword, &head)) {
    case PasswordCheck::Right: break;
    case PasswordCheck::Wrong: AfxMessageBox(IDS_OLD_PASSWORD_WRONG, MB_OK); return;
    case PasswordCheck::NotRead:
        // The old password cannot be told right or wrong: the file says why.
        AfxMessageBox(DescribeUnreadDatabase(JoinPath(folder, kDatabaseFileName), head), MB_OK | MB_ICONEXCLAMATION);
        return;
    }
    // Rules on the new password run only after the old password is confirmed, and the hint is
    // stored last, so a rejected change writes nothing.
    if (!CheckAcceptable(m_strNewPassword) || !CheckRequirements(m_strNewPassword)) return;
    if (!StoreHint(m_strHint)) return;
    EndDialog(IDOK);
}

// ----- setting a first password -----

BEGIN_MESSAGE_MAP(CSetPasswordNoOldDlg, CNewPasswordDlgBase)
    ON_BN_CLICKED(IDC_DONT_SET_PASSWORD, &CSetPasswordNoOldDlg::OnDontSet)
END_MESSAGE_MAP()

CSetPasswordNoOldDlg::CSetPasswordNoOldDlg(CWnd* pParent, bool welcomeForm)
    : CNewPasswordDlgBase(welcomeForm ? IDD_SETPASSWORD_WELCOME : IDD_SETPASSWORD_NOOLD, pParent),
      m_bWelcome(welcomeForm)
{}

void CSetPasswordNoOldDlg::DoDataExchange(CDataExchange* pDX)
{
    CNewPasswordDlgBase::DoDataExchange(pDX);
    ExchangePassword(pDX, IDC_CONFIRM_PASSWORD, m_strConfirmation);
    ExchangePassword(pDX, IDC_PASSWORD, m_strNewPassword);
    // The don't-set box is exchanged only in the welcome form, the only template that has it.
    if (m_bWelcome) DDX_Check(pDX, IDC_DONT_SET_PASSWORD, m_bDontSet);
    ExchangeHintQuestion(pDX);
}

BOOL CSetPasswordNoOldDlg::OnInitDialog()
{
    BOOL result = CNewPasswordDlgBase::OnInitDialog();
    if (m_bWelcome) {
        // The installer's requirements message replaces the template's text only when the section
        // supplies one.
        CString message = Prefs()->GetPasswordRequirementsMessage(m_strPrefsSection);
        if (!message.IsEmpty()) SetDlgItemText(IDC_REQUIREMENTS_TEXT, message);
    }
    return result;
}

// The member is toggled directly rather than through UpdateData. The password and hint controls
// are then disabled while it is set, and enabled again when it is cleared.
void CSetPasswordNoOldDlg::OnDontSet()
{
    m_bDontSet = m_bDontSet ? 0 : 1;
    for (int id : {IDC_PASSWORD, IDC_CONFIRM_PASSWORD, IDC_HINT_TEXT, IDC_HINT_QUESTION, IDC_HINT_ANSWER}) {
        if (CWnd* control = GetDlgItem(id)) control->EnableWindow(m_bDontSet ? FALSE : TRUE);
    }
}

void CSetPasswordNoOldDlg::OnOK()
{
    if (!UpdateData(TRUE)) return;
    if (!CheckConfirmation(m_strNewPassword, m_strConfirmation)) return;
    if (!CheckRequired(m_strNewPassword) || !CheckAcceptable(m_strNewPassword) || !CheckRequirements(m_strNewPassword))
        return;
    CString hintText;
    // This dialog exchanges no member for the hint edit, so the text is read from the control
    // itself.
    GetDlgItemText(IDC_HINT_TEXT, hintText);
    if (!StoreHint(hintText)) return;
    EndDialog(IDOK);
}
