#include "exchange/dialogs/ConfirmationDlg.h"

#include <windows.h>

#include <algorithm>

#include "app/res/ExchangeRes.h"
#include "core/items/BaseItem.h"
#include "exchange/ExchangeIds.h"
#include "framework/DialogFit.h"
#include "framework/MessageFit.h"

namespace {

// Moves a child right by dx and down by dy pixels.
void MoveBy(HWND dialog, int id, int dx, int dy)
{
    const HWND child = ::GetDlgItem(dialog, id);
    RECT r;
    if (!child || !::GetWindowRect(child, &r)) return;
    ::MapWindowPoints(nullptr, dialog, reinterpret_cast<POINT*>(&r), 2);
    ::SetWindowPos(child, nullptr, r.left + dx, r.top + dy, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

}  // namespace

CConfirmationDlg::CConfirmationDlg(CWnd* pParent) : CDialog(IDD_CONFIRMATION, pParent) {}

BOOL CConfirmationDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    const int count = (int)m_items.size();
    CString text;
    if (m_bImportMode) {
        SetWindowText("Import Confirmation");
        text.Format(kTextImportedItems, count);
        if (!m_strLeftOut.IsEmpty()) text += "\r\n" + m_strLeftOut;
        if (CWnd* yes = GetDlgItem(IDOK)) yes->ShowWindow(SW_HIDE);
        SetDlgItemText(IDCANCEL, "OK");
    } else {
        text.Format("%d duplicate item(s) found. Do you want to delete these item(s)?", count);
    }
    FitText(text);
    const HWND list = ::GetDlgItem(m_hWnd, IDC_CONFIRMATION_LIST);
    for (CBaseItem* item : m_items)
        if (item) ::SendMessageA(list, LB_ADDSTRING, 0, (LPARAM)(LPCSTR)item->GetField(0));
    return TRUE;
}

void CConfirmationDlg::FitText(const CString& text)
{
    const HWND label = ::GetDlgItem(m_hWnd, IDC_CONFIRMATION_TEXT);
    RECT r, frame;
    if (!label || !::GetWindowRect(label, &r) || !::GetWindowRect(m_hWnd, &frame)) return;
    ::MapWindowPoints(nullptr, m_hWnd, reinterpret_cast<POINT*>(&r), 2);
    const HDC dc = ::GetDC(label);
    const HGDIOBJ old = ::SelectObject(dc, (HGDIOBJ)::SendMessageA(label, WM_GETFONT, 0, 0));
    TEXTMETRICA tm = {};
    ::GetTextMetricsA(dc, &tm);
    // The text may take what the screen leaves beside the rest of the
    // dialog, the half of the list that gives way when the dialog is fitted
    // to the screen included: a longer one shows its first lines and counts
    // the others.
    const RECT area = WorkAreaOf(m_hWnd);
    RECT list = {};
    const HWND listWnd = ::GetDlgItem(m_hWnd, IDC_CONFIRMATION_LIST);
    if (listWnd) ::GetWindowRect(listWnd, &list);
    const int listGives = std::max(0, (int)(list.bottom - list.top) / 2 - 1);
    const int room = (r.bottom - r.top) + (area.bottom - area.top) - (frame.bottom - frame.top) + listGives;
    const int mostLines = room / std::max(1, (int)tm.tmHeight);
    auto heightOf = [&](const CString& lines, int width) {
        RECT need = {0, 0, width, 0};
        ::DrawTextA(dc, lines, lines.GetLength(), &need, DT_CALCRECT | DT_WORDBREAK | DT_NOPREFIX);
        return (int)need.bottom;
    };
    // The text as a label of the width shows it: a word wider than the label
    // (a long file name) is broken over lines, never cut off at its edge.
    auto shownAt = [&](int width, bool& whole) {
        const CString broken =
            BreakLongWords(text, mostLines, width / std::max(1, (int)tm.tmMaxCharWidth), [&](const CString& piece) {
                SIZE size = {};
                return ::GetTextExtentPoint32A(dc, piece, piece.GetLength(), &size) && size.cx <= width;
            });
        const CString shown =
            FitMessageText(broken, mostLines, [&](const CString& lines) { return heightOf(lines, width) <= room; });
        whole = shown == broken;
        return shown;
    };
    // A text that does not fit the template's width takes the screen's when
    // it then fits whole (lines that wrap; not a list too long for any).
    int width = r.right - r.left;
    bool whole = true;
    CString shown = shownAt(width, whole);
    const int widest = width + (area.right - area.left) - (frame.right - frame.left) - 2 * tm.tmAveCharWidth;
    if (!whole && widest > width) {
        const CString wider = shownAt(widest, whole);
        if (whole) {
            width = widest;
            shown = wider;
        }
    }
    const int height = heightOf(shown, width);
    ::SelectObject(dc, old);
    ::ReleaseDC(label, dc);
    ::SetWindowTextA(label, shown);
    // A report of lines left out may need more lines than the template
    // gives: the text grows, the list gives up to half its height where the
    // screen is short, and the buttons and the dialog move with them.
    const int dx = width - (r.right - r.left);
    const int dy = std::max(0, height - (int)(r.bottom - r.top));
    if (dx <= 0 && dy <= 0) return;
    const int tall = frame.bottom - frame.top + dy;
    const int shrink = std::min(listGives, std::max(0, tall - (int)(area.bottom - area.top)));
    ::SetWindowPos(label, nullptr, 0, 0, width, std::max(height, (int)(r.bottom - r.top)),
                   SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    if (listWnd && ::GetWindowRect(listWnd, &list)) {
        ::MapWindowPoints(nullptr, m_hWnd, reinterpret_cast<POINT*>(&list), 2);
        ::SetWindowPos(listWnd, nullptr, list.left, list.top + dy, list.right - list.left + dx,
                       list.bottom - list.top - shrink, SWP_NOZORDER | SWP_NOACTIVATE);
    }
    for (int id : {IDOK, IDCANCEL}) MoveBy(m_hWnd, id, dx, dy - shrink);
    // Still centred where it was, and on the screen.
    const int newWidth = frame.right - frame.left + dx, newHeight = tall - shrink;
    const int left = std::max((int)area.left, std::min((int)frame.left - dx / 2, (int)area.right - newWidth));
    const int top = std::max((int)area.top, std::min((int)frame.top, (int)area.bottom - newHeight));
    ::SetWindowPos(m_hWnd, nullptr, left, top, newWidth, newHeight, SWP_NOZORDER | SWP_NOACTIVATE);
}
