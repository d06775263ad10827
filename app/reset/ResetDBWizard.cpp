/*
 * Runs the three-page reset wizard over a CResetDatabase. The sheet makes one bold step font in
 * its constructor and lends the handle to every page; the first page to initialise shrinks it to
 * fit and hands the result back to all three. Page 1 reads the two radio choices into the sheet
 * and asks before an erase. Page 2 enables Next only when the browser plug-in is absent or its
 * uninstall box is checked, then runs the reset through RunReset. Page 3 reports the result and
 * leaves only Finish.
 */
#include "app/reset/ResetDBWizard.h"

#include <windows.h>
#include <prsht.h>

#include <algorithm>
#include <climits>
#include <cstring>

#include "app/res/ShellDialogsRes.h"
#include "app/reset/ResetDatabase.h"
#include "core/os/SystemInfo.h"
#include "core/winui/TextFitting.h"
#include "framework/ModalSeam.h"
#include "framework/Question.h"
#include "toolkit/dpi/DisplayDpi.h"

namespace ResetDBWizard {

namespace {

const char kPluginToolbarKey[] = "Software\\Microsoft\\Internet Explorer\\Toolbar";
const char kPluginClassId[] = "{6490AEFB-281C-405C-BE19-F59AA38DF56A}";
// The sheet's Next and Cancel buttons.
const int kSheetNextButton = 0x3024;
// The step lines of every page.
const int kStepIds[] = {IDC_RESET_STEP1, IDC_RESET_STEP2, IDC_RESET_STEP3};
// The step font's height at the 100 % text size, and the least it is made
// to keep the step names on their lines.
const int kStepFontHeight = 16;
const int kLeastStepFontHeight = 10;

HFONT MakeStepFont(int height)
{
    // Bold, with the face chosen by IsWindowsXP; the height is the cell height in logical units.
    return ::CreateFontA(height, 0, 0, 0, FW_BOLD, FALSE, FALSE, FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
                         CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH | FF_DONTCARE,
                         IsWindowsXP() ? "Arial" : "Calibri");
}

// The widest of the page's step names in the font, and the room of the
// narrowest step line.
void MeasureSteps(HWND page, HFONT font, int& widest, int& room)
{
    // With no step line found, widest stays 0 and room INT_MAX, so FitStepFont never shrinks the
    // font.
    widest = 0;
    room = INT_MAX;
    HDC dc = ::GetDC(page);
    HGDIOBJ old = ::SelectObject(dc, font);
    for (int id : kStepIds) {
        HWND line = ::GetDlgItem(page, id);
        if (!line) continue;
        // Step names longer than 63 characters are measured cut at 63.
        char text[64] = {};
        ::GetWindowTextA(line, text, sizeof text);
        SIZE size{};
        ::GetTextExtentPoint32A(dc, text, (int)std::strlen(text), &size);
        RECT client{};
        ::GetClientRect(line, &client);
        widest = std::max<int>(widest, size.cx);
        // The client rectangle's left is 0, so its right edge is the line's width.
        room = std::min<int>(room, client.right);
    }
    ::SelectObject(dc, old);
    ::ReleaseDC(page, dc);
}

CString LoadText(UINT id)
{
    CString text;
    text.LoadString(id);
    return text;
}

// "%s" of a string-table text replaced as text.
CString ReplacePercentS(const CString& text, const CString& value)
{
    // Only the first "%s" is replaced, and the value goes in as plain text, so a '%' in it is
    // never read as a format: "a%sb" with "X" gives at = 1, then "a" + "X" + "b".
    const int at = text.Find("%s");
    return at < 0 ? text : text.Left(at) + value + text.Mid(at + 2);
}

}  // namespace

// ---- Pages ------------------------------------------------------------------

CResetDBWizard& CResetPage::Wizard() const { return *static_cast<CResetDBWizard*>(GetSheet()); }

BOOL CResetPage::OnInitDialog()
{
    CPropertyPage::OnInitDialog();
    // FitStepFont may have deleted the handle this page was given, so the page takes the one it
    // returns before setting it on its step lines.
    if (m_hStepFont) m_hStepFont = Wizard().FitStepFont(m_hWnd);
    for (int id : kStepIds)
        if (m_hStepFont) SendDlgItemMessage(id, WM_SETFONT, (WPARAM)m_hStepFont, TRUE);
    return TRUE;
}

CResetDBPP1::CResetDBPP1() : CResetPage(IDD_RESET_PAGE1) {}

void CResetDBPP1::ReadChoices()
{
    // Only the All Users and Erase buttons are tested; any other state counts as 0, current user
    // and archive.
    m_nUsers = IsDlgButtonChecked(IDC_RESET_ALL_USERS) ? 1 : 0;
    m_nData = IsDlgButtonChecked(IDC_RESET_ERASE) ? 1 : 0;
}

void CResetDBPP1::ShowChoices()
{
    CheckRadioButton(IDC_RESET_CURRENT_USER, IDC_RESET_ALL_USERS,
                     m_nUsers == 1 ? IDC_RESET_ALL_USERS : IDC_RESET_CURRENT_USER);
    CheckRadioButton(IDC_RESET_ARCHIVE, IDC_RESET_ERASE, m_nData == 1 ? IDC_RESET_ERASE : IDC_RESET_ARCHIVE);
    SetDlgItemText(IDC_RESET_WARNING, m_strWarning);
}

BOOL CResetDBPP1::OnInitDialog()
{
    CResetPage::OnInitDialog();
    m_strWarning = LoadText(IDS_RESET_WARN_CURRENT_ARCHIVE);
    ShowChoices();
    return TRUE;
}

BOOL CResetDBPP1::OnSetActive()
{
    Wizard().SetWizardButtons(PSWIZB_NEXT);
    return CResetPage::OnSetActive();
}

BOOL CResetDBPP1::OnCommand(WPARAM wParam, LPARAM lParam)
{
    const int id = LOWORD(wParam);
    // Any click on a control whose id lies between the first and last radio ids re-reads both
    // groups and swaps in the matching warning.
    if (HIWORD(wParam) == BN_CLICKED && id >= IDC_RESET_CURRENT_USER && id <= IDC_RESET_ERASE) {
        ReadChoices();
        static const UINT kWarnings[2][2] = {
            {IDS_RESET_WARN_CURRENT_ARCHIVE, IDS_RESET_WARN_CURRENT_ERASE},
            {IDS_RESET_WARN_ALL_ARCHIVE, IDS_RESET_WARN_ALL_ERASE},
        };
        // Rows are users and columns are data: All Users with Erase gives kWarnings[1][1],
        // IDS_RESET_WARN_ALL_ERASE.
        m_strWarning = LoadText(kWarnings[m_nUsers][m_nData]);
        ShowChoices();
    }
    return CResetPage::OnCommand(wParam, lParam);
}

LRESULT CResetDBPP1::OnWizardNext()
{
    ReadChoices();
    const bool currentOnly = m_nUsers == 0;
    if (m_nData == 1) {
        // The question's "%s" becomes "this" for the current user and "these" for all users.
        const CString question = ReplacePercentS(LoadText(IDS_RESET_ERASE_ASK), currentOnly ? "this" : "these");
        // Returning -1 keeps the wizard on this page, so a declined erase stores nothing in the
        // sheet.
        if (CQuestion(question).Caption("Reset Wizard").Owner(GetSheet()->m_hWnd).Ask() != Answer::Yes) return -1;
    }
    Wizard().SetCurrentUserOnly(currentOnly ? 1 : 0);
    Wizard().SetArchive(m_nData == 0 ? 1 : 0);
    return 0;
}

CResetDBPP2::CResetDBPP2() : CResetPage(IDD_RESET_PAGE2) {}

bool CResetDBPP2::IsPluginRegistered()
{
    HKEY key = nullptr;
    // A missing toolbar key means the plug-in is treated as not registered.
    if (::RegOpenKeyExA(HKEY_LOCAL_MACHINE, kPluginToolbarKey, 0, KEY_QUERY_VALUE, &key) != ERROR_SUCCESS) return false;
    BYTE buffer[4096];
    DWORD size = sizeof buffer;
    // Only whether the value named by the class id can be read matters; its contents are ignored.
    const bool found = ::RegQueryValueExA(key, kPluginClassId, nullptr, nullptr, buffer, &size) == ERROR_SUCCESS;
    ::RegCloseKey(key);
    return found;
}

BOOL CResetDBPP2::OnInitDialog()
{
    // Set before the base initialisation, so the state is known before any page code reads it.
    m_bPluginRegistered = IsPluginRegistered() ? 1 : 0;
    CResetPage::OnInitDialog();
    ::EnableWindow(::GetDlgItem(m_hWnd, IDC_RESET_UNINSTALL_PLUGIN), m_bPluginRegistered ? TRUE : FALSE);
    return TRUE;
}

void CResetDBPP2::UpdateButtons()
{
    // Next is offered when there is no plug-in to remove, or when the user has agreed to remove
    // it.
    const bool mayReset = !m_bPluginRegistered || IsDlgButtonChecked(IDC_RESET_UNINSTALL_PLUGIN);
    // The buttons' state is asked for at once, not posted, so a test or a
    // quick click sees it.
    ::SendMessageA(GetSheet()->m_hWnd, PSM_SETWIZBUTTONS, 0, mayReset ? (PSWIZB_BACK | PSWIZB_NEXT) : PSWIZB_BACK);
}

BOOL CResetDBPP2::OnSetActive()
{
    BOOL result = CResetPage::OnSetActive();
    ::SetDlgItemTextA(GetSheet()->m_hWnd, kSheetNextButton, "Reset");
    UpdateButtons();
    return result;
}

BOOL CResetDBPP2::OnCommand(WPARAM wParam, LPARAM lParam)
{
    if (HIWORD(wParam) == BN_CLICKED && LOWORD(wParam) == IDC_RESET_UNINSTALL_PLUGIN) UpdateButtons();
    return CResetPage::OnCommand(wParam, lParam);
}

LRESULT CResetDBPP2::OnWizardNext()
{
    // The same rule as UpdateButtons, checked again here, so the reset cannot start while a
    // registered plug-in is left unchecked.
    if (m_bPluginRegistered && !IsDlgButtonChecked(IDC_RESET_UNINSTALL_PLUGIN)) return -1;
    const int result = Wizard().RunReset(m_bPluginRegistered != 0);
    // The plug-in failure stays on this page; RunReset has not marked the reset as run, so another
    // click retries it.
    if (result == kResetPluginFailed) {
        AfxGetModalSeam().MessageBox(GetSheet()->m_hWnd, "Unable to reset database", "Reset Error",
                                     MB_OK | MB_ICONERROR);
        return -1;
    }
    // An incomplete reset is reported but still moves on; page 3 shows the same text.
    if (result == kResetIncomplete)
        AfxGetModalSeam().MessageBox(GetSheet()->m_hWnd, LoadText(IDS_RESET_INCOMPLETE), "Reset Error",
                                     MB_OK | MB_ICONERROR);
    return 0;
}

CResetDBPP3::CResetDBPP3() : CResetPage(IDD_RESET_PAGE3) {}

BOOL CResetDBPP3::OnInitDialog()
{
    CResetPage::OnInitDialog();
    CResetDBWizard& wizard = Wizard();
    // Only kResetIncomplete gets the failure text; every other result is described from the
    // sheet's archive and user choices.
    if (wizard.GetResetResult() == kResetIncomplete) {
        m_strResult = LoadText(IDS_RESET_INCOMPLETE);
    } else {
        m_strResult = "You successfully ";
        m_strResult += wizard.GetArchive() ? "archived the data for " : "erased the data for ";
        m_strResult += wizard.GetCurrentUserOnly() ? wizard.GetCurrentUserName() + "." : CString("all users.");
    }
    // What the erase left is never told as erased.
    const CString kept = DescribeWhatStayed(wizard.GetSweep());
    if (!kept.IsEmpty()) m_strResult += "\r\n\r\n" + kept;
    // A folder path wider than the label breaks at its separators, where
    // the label would cut it at its right edge.
    if (CWnd* label = GetDlgItem(IDC_RESET_RESULT)) {
        CRect client;
        label->GetClientRect(&client);
        HDC dc = ::GetDC(label->m_hWnd);
        HGDIOBJ old = ::SelectObject(dc, (HGDIOBJ)label->SendMessage(WM_GETFONT));
        // The label's client width is the limit BreakWordsToFit breaks the text to.
        m_strResult = BreakWordsToFit(dc, m_strResult, client.Width());
        ::SelectObject(dc, old);
        ::ReleaseDC(label->m_hWnd, dc);
    }
    SetDlgItemText(IDC_RESET_RESULT, m_strResult);
    return TRUE;
}

BOOL CResetDBPP3::OnSetActive()
{
    BOOL result = CResetPage::OnSetActive();
    ::EnableWindow(::GetDlgItem(GetSheet()->m_hWnd, IDCANCEL), FALSE);
    ::SendMessageA(GetSheet()->m_hWnd, PSM_SETWIZBUTTONS, 0, PSWIZB_FINISH);
    return result;
}

// ---- Sheet ----------------------------------------------------------------------

CResetDBWizard::CResetDBWizard(LPCSTR caption, CWnd* pParent, UINT firstPage, CResetDatabase& reset,
                               const CString& currentUserName)
    : CPropertySheet(caption, pParent, firstPage), m_reset(reset), m_strCurrentUserName(currentUserName)
{
    // The pages are added in the order the wizard shows them.
    AddPage(&m_page1);
    AddPage(&m_page2);
    AddPage(&m_page3);
    // The font is made before any page window exists, so each page's OnInitDialog already has a
    // handle.
    CreateStepFont();
}

CResetDBWizard::~CResetDBWizard()
{
    // The sheet owns the font; the pages only hold copies of its handle.
    if (m_hStepFont) ::DeleteObject(m_hStepFont);
}

void CResetDBWizard::CreateStepFont()
{
    // As tall, beside the pages' text, at every text size.
    m_nStepFontHeight = ForDisplay(kStepFontHeight);
    m_hStepFont = MakeStepFont(m_nStepFontHeight);
    m_page1.SetStepFont(m_hStepFont);
    m_page2.SetStepFont(m_hStepFont);
    m_page3.SetStepFont(m_hStepFont);
}

HFONT CResetDBWizard::FitStepFont(HWND page)
{
    // Where the face asked for is missing, a wider one stands in for it. The
    // first page fits the font; the others have the same step lines.
    if (m_bStepFontFitted || !m_hStepFont) return m_hStepFont;
    // Set before measuring, so only the first page to initialise fits the font and later pages
    // take the result unchanged.
    m_bStepFontFitted = true;
    int widest = 0, room = 0;
    MeasureSteps(page, m_hStepFont, widest, room);
    // Shrinks one unit at a time until the widest name fits, the height reaches 10, or a font
    // cannot be made: widest 180 against room 160 at height 20 tries 19, then 18, and so on.
    while (widest > room && m_nStepFontHeight > kLeastStepFontHeight) {
        HFONT smaller = MakeStepFont(--m_nStepFontHeight);
        if (!smaller) break;
        ::DeleteObject(m_hStepFont);
        m_hStepFont = smaller;
        MeasureSteps(page, m_hStepFont, widest, room);
    }
    // Every page gets the new handle, since the one they held may have been deleted.
    m_page1.SetStepFont(m_hStepFont);
    m_page2.SetStepFont(m_hStepFont);
    m_page3.SetStepFont(m_hStepFont);
    return m_hStepFont;
}

BOOL CResetDBWizard::OnInitDialog()
{
    BOOL result = CPropertySheet::OnInitDialog();
    // Removing the system menu takes away the title bar's close box.
    ModifyStyle(WS_SYSMENU, 0);
    return result;
}

const std::vector<CString>& CResetDBWizard::GetKeptFolders() const { return m_reset.KeptFolders(); }

const CProgramFileSweep& CResetDBWizard::GetSweep() const { return m_reset.Sweep(); }

int CResetDBWizard::RunReset(bool removePlugin)
{
    // A second call returns the first run's result without resetting again.
    if (m_bResetRan) return m_nResetResult;
    const int result = m_reset.Reset(m_bCurrentUserOnly != 0, m_bArchive != 0, removePlugin);
    // A plug-in failure is not recorded as a run, so the reset can be tried again and the callback
    // does not fire.
    if (result != kResetPluginFailed) {
        m_bResetRan = true;
        m_nResetResult = result;
        if (m_onResetRan) m_onResetRan();
    }
    return result;
}

}  // namespace ResetDBWizard
