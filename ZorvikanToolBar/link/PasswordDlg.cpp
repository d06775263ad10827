/*
 * Shows the security-option dialog, fills its controls from members set before it opens, and
 * copies them back through ReadControls. The timeout spin and OK both read the controls first. OK
 * closes the dialog only when CDesktopData judges the password Right. Otherwise it either shows
 * the unreadable database's cause or draws the mismatch text, then reselects the password.
 */
#include "ZorvikanToolBar/link/PasswordDlg.h"

#include <windows.h>
#include <commctrl.h>

#include "ZorvikanToolBar/link/DesktopData.h"
#include "ZorvikanToolBar/res/ToolBarResource.h"
#include "framework/DataExchange.h"
#include "framework/ModalSeam.h"

BEGIN_MESSAGE_MAP(CPasswordDlg, CDialog)
    ON_NOTIFY(UDN_DELTAPOS, IDC_TIMEOUT_SPIN, &CPasswordDlg::OnDeltaPosSpin)
END_MESSAGE_MAP()

CPasswordDlg::CPasswordDlg() : CDialog(IDD_SECURITY_OPTION) {}

void CPasswordDlg::SetTimeout(int enabled, int minutes)
{
    // Any nonzero value is stored as 1.
    m_timeoutEnabled = enabled ? 1 : 0;
    m_minutes = minutes;
}

int CPasswordDlg::StepMinutes(int minutes, int delta)
{
    // The step wraps within 1 to 999. Minutes 1 with delta -1 gives 999, 999 with +1 gives 1, and
    // 0 with -1 gives 999.
    if (delta < 0) return minutes <= 1 ? 999 : minutes - 1;
    return minutes >= 999 ? 1 : minutes + 1;
}

BOOL CPasswordDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    ::SendDlgItemMessageA(m_hWnd, IDC_TIMEOUT_SPIN, UDM_SETRANGE32, 1, 999);
    ::SendDlgItemMessageA(m_hWnd, IDC_TIMEOUT_MINUTES, EM_LIMITTEXT, 3, 0);
    ShowMembers();
    HWND password = ::GetDlgItem(m_hWnd, IDC_SECURITY_PASSWORD);
    ::SetFocus(password);
    ::SendMessageA(password, EM_SETSEL, 0, -1);
    // FALSE keeps the focus on the password edit instead of the dialog's default control.
    return FALSE;
}

void CPasswordDlg::ReadControls()
{
    HWND password = ::GetDlgItem(m_hWnd, IDC_SECURITY_PASSWORD);
    int length = ::GetWindowTextLengthA(password);
    char* buffer = m_password.GetBufferSetLength(length);
    int read = ::GetWindowTextA(password, buffer, length + 1);
    // Keeps only the characters actually read, which can be fewer than the length asked first.
    m_password.Truncate(read);
    m_timeoutEnabled = ::IsDlgButtonChecked(m_hWnd, IDC_TIMEOUT_CHECK) == BST_CHECKED ? 1 : 0;
    // A signed read: text that is not a number gives 0.
    m_minutes = static_cast<int>(::GetDlgItemInt(m_hWnd, IDC_TIMEOUT_MINUTES, nullptr, TRUE));
}

void CPasswordDlg::ShowMembers()
{
    ::SetDlgItemTextA(m_hWnd, IDC_SECURITY_USER, m_userName);
    ::SetDlgItemTextA(m_hWnd, IDC_SECURITY_PASSWORD, m_password.c_str());
    ::CheckDlgButton(m_hWnd, IDC_TIMEOUT_CHECK, m_timeoutEnabled ? BST_CHECKED : BST_UNCHECKED);
    ::SetDlgItemInt(m_hWnd, IDC_TIMEOUT_MINUTES, m_minutes, TRUE);
}

void CPasswordDlg::OnDeltaPosSpin(NMHDR* header, LRESULT* result)
{
    // Reads the controls first, so a typed password or tick is not overwritten when ShowMembers
    // rewrites them.
    ReadControls();
    // Only the sign of iDelta is used, so each notification moves by exactly one minute.
    m_minutes = StepMinutes(m_minutes, reinterpret_cast<NMUPDOWN*>(header)->iDelta);
    ShowMembers();
    // The control's own position is not used.
    *result = 1;
}

void CPasswordDlg::OnOK()
{
    ReadControls();
    CString cause;
    // One reading of the database judges the entry, an empty one too.
    const PasswordCheck check = m_data ? m_data->CheckPassword(m_password, cause) : PasswordCheck::Wrong;
    HWND password = ::GetDlgItem(m_hWnd, IDC_SECURITY_PASSWORD);
    if (check == PasswordCheck::Right) {
        // The edit's copy of the password goes with the dialog.
        ::SetDlgItemTextA(m_hWnd, IDC_SECURITY_PASSWORD, "");
        EndDialog(IDOK);
        return;
    }
    // A database that could not be read says why: the password may be right.
    if (check == PasswordCheck::NotRead)
        AfxGetModalSeam().MessageBox(m_hWnd, cause, "Zorvikan", MB_OK | MB_ICONEXCLAMATION);
    else
        ShowMismatch();
    ::SetFocus(password);
    ::SendMessageA(password, EM_SETSEL, 0, -1);
}

void CPasswordDlg::ShowMismatch()
{
    HWND marker = ::GetDlgItem(m_hWnd, IDC_MISMATCH_MARK);
    // With no marker control nothing is drawn.
    if (!marker) return;
    RECT rect = {};
    ::GetWindowRect(marker, &rect);
    ::MapWindowPoints(nullptr, m_hWnd, reinterpret_cast<POINT*>(&rect), 2);
    HDC dc = ::GetDC(m_hWnd);
    ::SetTextColor(dc, RGB(255, 0, 0));
    ::SetBkColor(dc, ::GetSysColor(COLOR_BTNFACE));
    // Draws in the dialog's font, straight onto the window rather than into a control, so a
    // repaint clears it.
    HGDIOBJ old = ::SelectObject(dc, reinterpret_cast<HGDIOBJ>(::SendMessageA(m_hWnd, WM_GETFONT, 0, 0)));
    static const char kText[] = "Password mismatch";
    ::TextOutA(dc, rect.left, rect.top, kText, sizeof(kText) - 1);
    ::SelectObject(dc, old);
    ::ReleaseDC(m_hWnd, dc);
}
