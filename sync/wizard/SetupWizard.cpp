#include "sync/wizard/SetupWizard.h"

#include <string>

#include "app/AppIds.h"
#include "app/res/Resource.h"
#include "app/res/SyncFilesRes.h"
#include "core/os/SystemInfo.h"
#include "framework/DC.h"
#include "framework/MessageMap.h"
#include "framework/WinApp.h"
#include "framework/WndMessages.h"
#include "sync/SyncIds.h"
#include "sync/server/SyncServer.h"
#include "toolkit/dpi/DisplayDpi.h"

namespace iPhoneSetupWizard {

namespace {

// Arial on Windows XP, Calibri on the others.
const char* FontFace()
{
    OSVERSIONINFOA version = {};
    version.dwOSVersionInfoSize = sizeof version;
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
    ::GetVersionExA(&version);
#pragma GCC diagnostic pop
    return version.dwMajorVersion == 5 && version.dwMinorVersion == 1 ? "Arial" : "Calibri";
}

HFONT MakeFont(int height, int weight)
{
    return ::CreateFontA(height, 0, 0, 0, weight, FALSE, FALSE, FALSE, ANSI_CHARSET, OUT_DEFAULT_PRECIS,
                         CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH | FF_SWISS, FontFace());
}

bool IsHeading(int id)
{
    return id == IDC_WIZARD_TITLE || id == IDC_WIZARD_STEP1 || id == IDC_WIZARD_STEP2 || id == IDC_WIZARD_STEP3;
}

// The average character width of the pages' own font (Arial of 10 points)
// at a height in pixels, as dialog units are measured.
double PageFontAverageWidth(HDC dc, int height)
{
    HFONT font = ::CreateFontA(-height, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
                               CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH | FF_SWISS, "Arial");
    HGDIOBJ old = ::SelectObject(dc, font);
    static const char kLetters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
    SIZE size{};
    ::GetTextExtentPoint32A(dc, kLetters, 52, &size);
    ::SelectObject(dc, old);
    ::DeleteObject(font);
    return size.cx / 52.0;
}

// How much the pages' font has grown at the display's text size from its
// size at 100 %: the pages' dialog units grow with it, and so must what the
// sheet draws in pixels, or the texts no longer fit the room the pages give
// them.
double PageGrowth()
{
    const int dpi = DisplayDpi();
    if (dpi == kDesignDpi) return 1.0;
    HDC screen = ::GetDC(nullptr);
    const double now = PageFontAverageWidth(screen, ::MulDiv(10, dpi, 72));
    const double design = PageFontAverageWidth(screen, ::MulDiv(10, kDesignDpi, 72));
    ::ReleaseDC(nullptr, screen);
    return design > 0 && now > 0 ? now / design : dpi / static_cast<double>(kDesignDpi);
}

// A tip's words as one paragraph: a line break, with the blanks around it,
// becomes one blank, and so does the seam between a tip's two parts.
CString Paragraph(const CString& first, const CString& rest)
{
    const std::string text = rest.IsEmpty() ? std::string(first) : std::string(first) + "\n" + std::string(rest);
    std::string words;
    for (size_t i = 0; i < text.size();) {
        if (text[i] != '\r' && text[i] != '\n') {
            words += text[i++];
            continue;
        }
        while (!words.empty() && words.back() == ' ') words.pop_back();
        while (i < text.size() && (text[i] == ' ' || text[i] == '\r' || text[i] == '\n')) ++i;
        if (!words.empty() && i < text.size()) words += ' ';
    }
    return CString(words.c_str());
}

}  // namespace

// ---- Pages ------------------------------------------------------------------

BOOL CSetupWizardPage::OnInitDialog()
{
    CPropertyPage::OnInitDialog();
    for (HWND child = ::GetWindow(m_hWnd, GW_CHILD); child; child = ::GetWindow(child, GW_HWNDNEXT)) {
        const HFONT font = IsHeading(::GetDlgCtrlID(child)) ? m_wizard->HeadingFont() : m_wizard->TextFont();
        if (font) ::SendMessageA(child, WM_SETFONT, reinterpret_cast<WPARAM>(font), TRUE);
    }
    return TRUE;
}

void CSetupWizardPage::SetButtons(DWORD buttons) const
{
    if (!m_wizard->m_hWnd) return;
    m_wizard->SetWizardButtons(buttons);
    // The button just pressed may be hidden or disabled now, and the focus
    // gone with it: the default button takes it once the page is shown.
    m_wizard->PostMessage(WM_WIZARD_FOCUS_DEFAULT);
}

BEGIN_MESSAGE_MAP(CSetupWizardPicturePage, CPropertyPage)
    ON_WM_PAINT()
END_MESSAGE_MAP()

CSetupWizardPicturePage::CSetupWizardPicturePage(UINT nIDTemplate, CSetupWizardPS* sheet, UINT pictureId, POINT at)
    : CSetupWizardPage(nIDTemplate, sheet), m_pictureId(pictureId), m_at(at)
{}

BOOL CSetupWizardPicturePage::OnInitDialog()
{
    CSetupWizardPage::OnInitDialog();
    m_picture.Load(AfxGetResourceHandle(), m_pictureId);
    return TRUE;
}

POINT CSetupWizardPicturePage::PictureOrigin() const { return POINT{m_wizard->Grown(m_at.x), m_wizard->Grown(m_at.y)}; }

int CSetupWizardPicturePage::PictureSide() const { return m_wizard->Grown(CWizardPicture::kSide); }

void CSetupWizardPicturePage::OnPaint()
{
    CPaintDC dc(this);
    const POINT at = PictureOrigin();
    m_picture.Draw(dc.GetSafeHdc(), at.x, at.y, PictureSide());
}

CSetupWizardPP1::CSetupWizardPP1(CSetupWizardPS* sheet)
    : CSetupWizardPicturePage(IDD_SETUP_WIZARD_WELCOME, sheet, IDR_WIZARD_WELCOME_PICTURE, POINT{180, 160})
{}

BOOL CSetupWizardPP1::OnSetActive()
{
    SetButtons(PSWIZB_NEXT);
    return CSetupWizardPage::OnSetActive();
}

CSetupWizardPP2::CSetupWizardPP2(CSetupWizardPS* sheet)
    : CSetupWizardPicturePage(IDD_SETUP_WIZARD_CREATE_USER, sheet, IDR_WIZARD_CREATE_USER_PICTURE, POINT{260, 175})
{}

BOOL CSetupWizardPP2::OnInitDialog()
{
    CSetupWizardPicturePage::OnInitDialog();
    const CString address = GetLocalIPAddress();
    CString line;
    if (!address.IsEmpty()) line = CString("Your Desktop IP address is : ") + address;
    ::SetDlgItemTextA(m_hWnd, IDC_WIZARD_IP_ADDRESS, line);
    return TRUE;
}

BOOL CSetupWizardPP2::OnSetActive()
{
    SetButtons(m_sessionEnded ? (PSWIZB_BACK | PSWIZB_NEXT) : PSWIZB_BACK);
    return CSetupWizardPage::OnSetActive();
}

void CSetupWizardPP2::SessionEnded()
{
    if (m_hWnd && m_wizard->m_hWnd && m_wizard->GetActivePage() == this) {
        SetButtons(PSWIZB_NEXT);
        return;
    }
    m_sessionEnded = true;
}

CSetupWizardPP3::CSetupWizardPP3(CSetupWizardPS* sheet) : CSetupWizardPage(IDD_SETUP_WIZARD_FINISH, sheet) {}

BOOL CSetupWizardPP3::OnInitDialog()
{
    CSetupWizardPage::OnInitDialog();
    if (!m_title.IsEmpty()) ::SetDlgItemTextA(m_hWnd, IDC_WIZARD_TITLE, m_title);
    LayoutTips();
    return TRUE;
}

void CSetupWizardPP3::LayoutTips()
{
    // Each tip is one paragraph in the column's width, as tall as its lines
    // in the page's font, half a line below the one before.
    static const int kTips[3][2] = {{IDC_WIZARD_TIP1, 0}, {IDC_WIZARD_TIP2, 0}, {IDC_WIZARD_TIP3, IDC_WIZARD_TIP3_END}};
    HWND first = ::GetDlgItem(m_hWnd, IDC_WIZARD_TIP1);
    if (!first) return;
    RECT column{};
    ::GetWindowRect(first, &column);
    ::MapWindowPoints(nullptr, m_hWnd, reinterpret_cast<POINT*>(&column), 2);
    HDC dc = ::GetDC(first);
    HGDIOBJ old = ::SelectObject(dc, reinterpret_cast<HFONT>(::SendMessageA(first, WM_GETFONT, 0, 0)));
    TEXTMETRICA metrics{};
    ::GetTextMetricsA(dc, &metrics);
    int top = column.top;
    for (const auto& tip : kTips) {
        HWND shown = ::GetDlgItem(m_hWnd, tip[0]);
        HWND end = tip[1] ? ::GetDlgItem(m_hWnd, tip[1]) : nullptr;
        if (!shown) continue;
        char text[512] = {};
        char rest[512] = {};
        ::GetWindowTextA(shown, text, sizeof text);
        if (end) {
            ::GetWindowTextA(end, rest, sizeof rest);
            ::ShowWindow(end, SW_HIDE);
        }
        const CString paragraph = Paragraph(text, rest);
        ::SetWindowTextA(shown, paragraph);
        RECT lines{0, 0, column.right - column.left, 0};
        ::DrawTextA(dc, paragraph, -1, &lines, DT_CALCRECT | DT_WORDBREAK | DT_EXPANDTABS);
        ::MoveWindow(shown, column.left, top, column.right - column.left, lines.bottom, TRUE);
        top += lines.bottom + metrics.tmHeight / 2;
    }
    ::SelectObject(dc, old);
    ::ReleaseDC(first, dc);
}

BOOL CSetupWizardPP3::OnSetActive()
{
    ShowButtons();
    return CSetupWizardPage::OnSetActive();
}

BOOL CSetupWizardPP3::OnWizardFinish()
{
    // Only a user that a completed sync created or found can be finished with.
    return m_succeeded ? CSetupWizardPage::OnWizardFinish() : FALSE;
}

void CSetupWizardPP3::ShowButtons() const { SetButtons(m_succeeded ? PSWIZB_FINISH : PSWIZB_BACK); }

void CSetupWizardPP3::SetSyncResult(bool succeeded, const CString& name)
{
    m_succeeded = succeeded;
    if (succeeded)
        m_title = CString("Congratulations! You have created ") + (name.IsEmpty() ? CString("<User>") : name);
    else
        m_title = "The sync failed. Click Back to try again.";
    if (!m_hWnd) return;
    ::SetDlgItemTextA(m_hWnd, IDC_WIZARD_TITLE, m_title);
    if (m_wizard->m_hWnd && m_wizard->GetActivePage() == this) ShowButtons();
}

// ---- Sheet ------------------------------------------------------------------

BEGIN_MESSAGE_MAP(CSetupWizardPS, CPropertySheet)
    ON_WM_DESTROY()
    ON_MESSAGE(WM_SYNC_CLOSE, &CSetupWizardPS::OnSyncClose)
    ON_MESSAGE(WM_SYNC_USER_NAME, &CSetupWizardPS::OnSyncUserName)
    ON_MESSAGE(WM_WIZARD_FOCUS_DEFAULT, &CSetupWizardPS::OnFocusDefault)
END_MESSAGE_MAP()

CSetupWizardPS::CSetupWizardPS(LPCSTR caption, CSyncServer* server, CWnd* parent, UINT firstPage)
    : CPropertySheet(caption, parent, firstPage), m_server(server), m_parent(parent), m_page1(this), m_page2(this),
      m_page3(this)
{
    AddPage(&m_page1);
    AddPage(&m_page2);
    AddPage(&m_page3);
    // The heights are those of the 100 % text size.
    m_growth = PageGrowth();
    m_heading = MakeFont(Grown(17), FW_BOLD);
    m_text = MakeFont(Grown(16), FW_NORMAL);
}

int CSetupWizardPS::Grown(int length) const { return static_cast<int>(length * m_growth + (length < 0 ? -0.5 : 0.5)); }

CSetupWizardPS::~CSetupWizardPS()
{
    if (m_heading) ::DeleteObject(m_heading);
    if (m_text) ::DeleteObject(m_text);
}

BOOL CSetupWizardPS::OnInitDialog()
{
    ::SetForegroundWindow(m_hWnd);
    if (HICON icon = ::LoadIconA(AfxGetResourceHandle(), MAKEINTRESOURCEA(IDR_MAINFRAME)))
        ::SendMessageA(m_hWnd, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(icon));
    CPropertySheet::OnInitDialog();
    if (m_server) m_server->AddProgressWindow(m_hWnd);
    return TRUE;
}

BOOL CSetupWizardPS::PreTranslateMessage(MSG* pMsg)
{
    // Esc cancels wherever the focus is: with none (a page whose focused
    // button was disabled) the key comes as a system key to the sheet, which
    // the dialog manager leaves alone.
    const bool keyDown = pMsg->message == WM_KEYDOWN || pMsg->message == WM_SYSKEYDOWN;
    if (keyDown && pMsg->wParam == VK_ESCAPE && (pMsg->hwnd == m_hWnd || ::IsChild(m_hWnd, pMsg->hwnd))) {
        PressButton(PSBTN_CANCEL);
        return TRUE;
    }
    return CPropertySheet::PreTranslateMessage(pMsg);
}

void CSetupWizardPS::OnDestroy()
{
    if (m_server) m_server->RemoveProgressWindow(m_hWnd);
    CPropertySheet::OnDestroy();
}

LRESULT CSetupWizardPS::OnSyncClose(WPARAM wParam, LPARAM lParam)
{
    const bool succeeded = wParam == kSyncClosedSucceeded;
    if (succeeded) {
        const char* id = reinterpret_cast<const char*>(lParam);
        m_createdId = id ? CString(id) : m_userId;
    }
    // A user once created stays: a later failed session (a port probe, a
    // second try) does not take it back.
    if (succeeded || m_createdId.IsEmpty()) m_page3.SetSyncResult(succeeded, m_userName);
    m_page2.SessionEnded();
    return 1;
}

LRESULT CSetupWizardPS::OnFocusDefault(WPARAM, LPARAM)
{
    const LRESULT defaultId = ::SendMessageA(m_hWnd, DM_GETDEFID, 0, 0);
    HWND button = HIWORD(defaultId) == DC_HASDEFID ? ::GetDlgItem(m_hWnd, LOWORD(defaultId)) : nullptr;
    if (button && ::IsWindowVisible(button) && ::IsWindowEnabled(button))
        ::SendMessageA(m_hWnd, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(button), TRUE);
    return 0;
}

LRESULT CSetupWizardPS::OnSyncUserName(WPARAM wParam, LPARAM lParam)
{
    const char* name = reinterpret_cast<const char*>(wParam);
    const char* id = reinterpret_cast<const char*>(lParam);
    m_userName = name ? name : "";
    m_userId = id ? id : "";
    return 1;
}

}  // namespace iPhoneSetupWizard
