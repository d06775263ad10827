// The password generator dialog.
#include "mainwindow/dialogs/GeneratePasswordDlg.h"

#include <windows.h>
#include <commctrl.h>

#include <vector>

#include "app/res/RecordDialogsRes.h"
#include "app/services/ZorvikanDesktopApp.h"
#include "core/crypto/PasswordGenerator.h"
#include "core/crypto/SecureZero.h"
#include "core/prefs/AppPrefMgr.h"
#include "core/prefs/AppPrefs.h"
#include "framework/DC.h"
#include "framework/DataExchange.h"
#include "framework/ModalSeam.h"
#include "toolkit/SecretDataExchange.h"
#include "toolkit/layout/SpinArrows.h"

namespace {

// Runs the password generator: m_choices holds the character sets, flags and length, and
// DoDataExchange moves them to and from the check boxes and the length box. Each control handler
// changes m_choices, rerates the meter and then writes the choices back to the boxes. Generate
// stores the flags for the current user, wipes the old candidates and fills the list with
// kCandidates new ones; OK then takes the picked row, or else the last one generated. Plain copies
// of passwords are wiped once used, and OnPaint draws the meter into the IDC_GEN_METER area.
const int kCandidates = 10;
// The combo box lists these in this order, and ChooseStrength receives the picked row's index,
// with 0 for High.
const char* const kStrengthItems[] = {"High", "Medium", "Low"};

CUserItem* CurrentUser()
{
    // Null when the app is not the desktop app; without a user the flags are neither loaded nor
    // stored per user.
    CWinApp* app = AfxGetApp();
    if (!app || !app->IsKindOf(RUNTIME_CLASS(CZorvikanDesktopApp))) return nullptr;
    return static_cast<CZorvikanDesktopApp*>(app)->GetCurrentUser();
}

}  // namespace

BEGIN_MESSAGE_MAP(CGeneratePasswordDlg, CDialog)
    ON_BN_CLICKED(IDC_GEN_GENERATE, &CGeneratePasswordDlg::OnGenerate)
    ON_CBN_SELCHANGE(IDC_GEN_STRENGTH, &CGeneratePasswordDlg::OnStrengthSelChange)
    ON_BN_CLICKED(IDC_GEN_LATIN1, &CGeneratePasswordDlg::OnLatin1Click)
    ON_BN_CLICKED(IDC_GEN_SYMBOLS, &CGeneratePasswordDlg::OnSymbolsClick)
    ON_NOTIFY(UDN_DELTAPOS, IDC_GEN_LENGTH_SPIN, &CGeneratePasswordDlg::OnLengthSpin)
    ON_WM_PAINT()
    ON_BN_CLICKED(IDC_GEN_LOWER, &CGeneratePasswordDlg::OnCharSetClick)
    ON_BN_CLICKED(IDC_GEN_UPPER, &CGeneratePasswordDlg::OnCharSetClick)
    ON_BN_CLICKED(IDC_GEN_DIGITS, &CGeneratePasswordDlg::OnCharSetClick)
    ON_LBN_SELCHANGE(IDC_GEN_CANDIDATES, &CGeneratePasswordDlg::OnCandidateSelChange)
    ON_WM_DESTROY()
END_MESSAGE_MAP()

CGeneratePasswordDlg::CGeneratePasswordDlg(CWnd* pParent) : CDialog(IDD_GENERATE_PASSWORD, pParent)
{
    // The choices start out zeroed here; OnInitDialog loads the real flags and the start length.
    m_choices.LoadFlags(0);
    m_choices.pronounceable = 0;
    m_choices.length = 0;
}

void CGeneratePasswordDlg::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_GEN_CANDIDATES, m_candidates);
    DDX_Control(pDX, IDC_GEN_LENGTH_SPIN, m_lengthSpin);
    DDX_Check(pDX, IDC_GEN_LATIN1, m_choices.latin1);
    DDX_Check(pDX, IDC_GEN_LOWER, m_choices.lowerCase);
    DDX_Check(pDX, IDC_GEN_DIGITS, m_choices.digits);
    DDX_Check(pDX, IDC_GEN_SYMBOLS, m_choices.symbols);
    DDX_Check(pDX, IDC_GEN_PRONOUNCEABLE, m_choices.pronounceable);
    DDX_Check(pDX, IDC_GEN_UPPER, m_choices.upperCase);
    DDX_Control(pDX, IDC_GEN_STRENGTH, m_strength);
    DDX_Text(pDX, IDC_GEN_LENGTH, m_choices.length);
    // An out-of-range length makes UpdateData(TRUE) fail, which stops OnGenerate and OnOK.
    DDV_MinMaxInt(pDX, m_choices.length, CGeneratorChoices::kMinLength, CGeneratorChoices::kMaxLength);
}

BOOL CGeneratePasswordDlg::OnInitDialog()
{
    std::shared_ptr<CAppPrefs> prefs = CAppPrefMgr::GetInstance()->GetPrefs();
    CUserItem* user = CurrentUser();
    // Without prefs or a current user, the default flags are used.
    m_choices.LoadFlags(prefs && user ? prefs->GetPasswordGeneratorFlags(user) : CGeneratorChoices::kDefaultFlags);
    m_choices.length = CGeneratorChoices::kStartLength;
    // The choices are set before the base init, and UpdateData(FALSE) below puts them in the
    // boxes; m_strength and m_lengthSpin are used only after it.
    CDialog::OnInitDialog();
    for (const char* item : kStrengthItems) m_strength.AddString(item);
    m_lengthSpin.SetRange32(CGeneratorChoices::kMinLength, CGeneratorChoices::kMaxLength);
    m_lengthSpin.SetPos(CGeneratorChoices::kStartLength);
    WidenSpinToScrollArrows(m_lengthSpin.m_hWnd);
    UpdateData(FALSE);
    ShowPronounceableState();
    // The label font is made before the first meter paint, and OnPaint uses it only if it exists.
    CPasswordStrengthMeter::CreateLabelFont(m_labelFont);
    UpdateMeter();
    return TRUE;
}

void CGeneratePasswordDlg::ShowPronounceableState()
{
    if (CWnd* box = GetDlgItem(IDC_GEN_PRONOUNCEABLE)) box->EnableWindow(m_choices.pronounceableEnabled);
}

void CGeneratePasswordDlg::UpdateMeter()
{
    // The bar with its name, as Set Password shows it, for the passwords the
    // choices make.
    if (!m_generated) {
        ShowMeter(0, CString());
        return;
    }
    // Once passwords exist, the settings are what is rated, not any single candidate.
    const int score = CPasswordStrengthMeter::ScoreGeneratorSettings(m_choices.MeterSettings());
    ShowMeter(score, CPasswordStrengthMeter::LabelForScore(score));
}

void CGeneratePasswordDlg::OnCandidateSelChange()
{
    // A picked password is rated itself.
    const int selected = m_candidates.GetCurSel();
    if (selected < 0) return;
    CString text;
    m_candidates.GetText(selected, text);
    // The picked text is scored as a CSecretString, and its plain copy is wiped straight
    // afterwards.
    const int score = CPasswordStrengthMeter::ScorePassword(CSecretString(text));
    SecureWipe(text);
    ShowMeter(score, CPasswordStrengthMeter::LabelForScore(score));
}

void CGeneratePasswordDlg::ShowMeter(int score, const CString& label)
{
    m_meter.SetScore(score);
    m_meter.SetLabel(label);
    // Only the meter's area is repainted: its screen rectangle is turned into dialog client
    // coordinates, where OnPaint draws.
    if (CWnd* area = GetDlgItem(IDC_GEN_METER)) {
        CRect rect;
        area->GetWindowRect(&rect);
        ScreenToClient(&rect);
        InvalidateRect(&rect, TRUE);
    }
}

void CGeneratePasswordDlg::StoreFlags(int flags)
{
    std::shared_ptr<CAppPrefs> prefs = CAppPrefMgr::GetInstance()->GetPrefs();
    CUserItem* user = CurrentUser();
    // Nothing is stored without prefs or a current user.
    if (prefs && user) prefs->SetPasswordGeneratorFlags(user, flags);
}

void CGeneratePasswordDlg::OnCharSetClick()
{
    // The ticks are read into m_choices, rated, and then written back as the choices hold them.
    UpdateData(TRUE);
    UpdateMeter();
    UpdateData(FALSE);
}

void CGeneratePasswordDlg::OnSymbolsClick()
{
    // ClickSymbols applies the click to the choices itself, so no UpdateData(TRUE) comes first,
    // and the boxes then show what it decided.
    m_choices.ClickSymbols();
    ShowPronounceableState();
    UpdateMeter();
    UpdateData(FALSE);
}

void CGeneratePasswordDlg::OnLatin1Click()
{
    m_choices.ClickLatin1();
    ShowPronounceableState();
    UpdateMeter();
    UpdateData(FALSE);
}

void CGeneratePasswordDlg::OnStrengthSelChange()
{
    const int item = m_strength.GetCurSel();
    if (item < 0) return;
    // The boxes then show whatever sets and length ChooseStrength leaves in the choices.
    m_choices.ChooseStrength(item);
    ShowPronounceableState();
    UpdateMeter();
    UpdateData(FALSE);
}

void CGeneratePasswordDlg::OnLengthSpin(NMHDR* pNMHDR, LRESULT* pResult)
{
    // The notice comes before the spinner moves: the new length is the
    // position plus the step, kept within the spinner's range.
    const NMUPDOWN* change = reinterpret_cast<const NMUPDOWN*>(pNMHDR);
    // For example, position 8 with the up arrow gives iDelta 1 and a length of 9, which
    // UpdateData(FALSE) then writes into the length box.
    m_choices.SetLength(change->iPos + change->iDelta);
    UpdateMeter();
    UpdateData(FALSE);
    *pResult = 0;
}

void CGeneratePasswordDlg::OnGenerate()
{
    // A length outside the range stops the generation here.
    if (!UpdateData(TRUE)) return;
    const int sets = m_choices.CharSetFlags();
    // With no character set ticked there is nothing to draw characters from.
    if (sets == 0) {
        AfxMessageBox(IDS_NEED_CHAR_SET, MB_OK);
        return;
    }
    const int flags = m_choices.AllFlags();
    // The flags are stored at every Generate, not only on OK.
    StoreFlags(flags);
    // The last ones go without a trace.
    WipeListBox(m_candidates.m_hWnd);
    // Pronounceable passwords may run to 30 characters whatever the length.
    std::vector<char> buffer(static_cast<size_t>(m_choices.length > 30 ? m_choices.length : 30) + 1);
    for (int i = 0; i < kCandidates; ++i) {
        GeneratePassword(static_cast<WORD>(m_choices.length), static_cast<UINT>(flags), buffer.data());
        // m_password ends up as the last candidate, so OK with no row picked returns that one.
        m_password = CSecretString(buffer.data());
        m_candidates.AddString(buffer.data());
        UpdateData(FALSE);
    }
    // The buffer held every candidate in turn and is zeroed before it is freed.
    SecureZero(buffer.data(), buffer.size());
    // From now on the meter rates the settings instead of staying empty.
    m_generated = true;
    UpdateMeter();
}

void CGeneratePasswordDlg::OnOK()
{
    if (!UpdateData(TRUE)) return;
    // Storing the flags again keeps any ticks changed since the last Generate.
    StoreFlags(m_choices.AllFlags());
    const int selected = m_candidates.GetCurSel();
    // A picked row replaces m_password. With none picked it keeps the last generated password, or
    // what SetPassword gave it if Generate never ran.
    if (selected >= 0) {
        CString text;
        m_candidates.GetText(selected, text);
        m_password = CSecretString(text);
        SecureWipe(text);
    }
    EndDialog(IDOK);
}

void CGeneratePasswordDlg::OnDestroy()
{
    // Its candidates and the password box, whether it was closed by the
    // user or ended by the lock.
    WipeEditBoxes(m_hWnd);
    CDialog::OnDestroy();
}

void CGeneratePasswordDlg::OnPaint()
{
    CPaintDC dc(this);
    CWnd* area = GetDlgItem(IDC_GEN_METER);
    if (!area) return;
    CRect rect;
    area->GetWindowRect(&rect);
    ScreenToClient(&rect);
    // The label font is selected only if it was made, and the old font goes back after drawing.
    CFont* oldFont = m_labelFont.m_hObject ? dc.SelectObject(&m_labelFont) : nullptr;
    m_meter.DrawBackground(&dc, rect);
    m_meter.DrawBar(&dc, rect);
    if (oldFont) dc.SelectObject(oldFont);
}
