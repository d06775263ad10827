// The details pane's window.
#include "mainwindow/details/ZorvikanDetailView.h"

#include <windows.h>
#include <shellapi.h>

#include <algorithm>

#include "app/res/RecordListRes.h"
#include "core/items/Record.h"
#include "core/items/UniqueList.h"
#include "framework/ResourceModuleWin.h"
#include "mainwindow/details/DetailsLayout.h"
#include "mainwindow/details/DetailsPaneHost.h"
#include "toolkit/ToolkitIds.h"

namespace {

const char kPaneClass[] = "ZorvikanDetailPane";
const int kButtonWidth = 12;

void RegisterPaneClass()
{
    WNDCLASSA wc{};
    // The class is registered once per process: when GetClassInfoA finds it, the function returns
    // early.
    if (::GetClassInfoA(::GetModuleHandleA(nullptr), kPaneClass, &wc)) return;
    // CS_DBLCLKS is needed for WM_LBUTTONDBLCLK to arrive. The redraw styles repaint the whole
    // pane on resize, since wrapping and button places depend on the size.
    wc.style = CS_DBLCLKS | CS_HREDRAW | CS_VREDRAW;
    wc.lpfnWndProc = ::DefWindowProcA;
    wc.hInstance = ::GetModuleHandleA(nullptr);
    wc.hCursor = ::LoadCursorA(nullptr, IDC_ARROW);
    wc.lpszClassName = kPaneClass;
    ::RegisterClassA(&wc);
}

}  // namespace

CZorvikanDetailView::CZorvikanDetailView(IDetailsPaneHost& host) : m_host(host) {}

BOOL CZorvikanDetailView::Create(const RECT& rect, CWnd* pParent, UINT nID)
{
    RegisterPaneClass();
    if (!CreateEx(0, kPaneClass, "CZorvikanDesktopView", WS_CHILD | WS_VISIBLE | WS_VSCROLL, rect, pParent, nID))
        return FALSE;
    const RECT none{0, 0, kButtonWidth, 10};
    // Hidden until a record's rows place them.
    m_copyCategory.Create("", WS_CHILD | BS_OWNERDRAW, none, this, kCopyCategoryId);
    // Button i gets id kCopyFieldFirstId + i; button 0 belongs to the heading.
    for (int i = 0; i < 10; ++i) m_copyFields[i].Create("", WS_CHILD | BS_OWNERDRAW, none, this, kCopyFieldFirstId + i);
    m_copyNote.Create("", WS_CHILD | BS_OWNERDRAW, none, this, kCopyNoteId);
    m_copyAttachment.Create("", WS_CHILD | BS_OWNERDRAW, none, this, kCopyAttachmentId);
    // Nothing to scroll yet: no scroll bar until a record is taller than
    // the pane.
    SetExtent(0);
    return TRUE;
}

CIconListButton& CZorvikanDetailView::CopyButton(UINT id)
{
    if (id == kCopyCategoryId) return m_copyCategory;
    if (id == kCopyNoteId) return m_copyNote;
    if (id == kCopyAttachmentId) return m_copyAttachment;
    // Any other id maps to a field button. The unsigned subtraction wraps ids below the first one
    // to large values, and min sends every offset above 9 to the last button.
    return m_copyFields[std::min<UINT>(id - kCopyFieldFirstId, 9)];
}

void CZorvikanDetailView::ShowRecord(const CRecord* record, int headingHeight, int lineHeight)
{
    if (!m_hWnd) return;
    CRect client;
    GetClientRect(&client);
    // The width is remembered so that WM_SIZE re-places the buttons only when the width changes.
    m_placedWidth = client.Width();
    // The buttons span from 15 to 3 pixels left of the right edge, which is next to the values the
    // painter stops at rect.right - 15.
    const int left = client.right - 15;
    // Converts document positions to client ones: with scroll 40, the heading's button at top + 3
    // lands at -37.
    const int top = client.top - m_scrollY;
    const int body = top + headingHeight + 11;
    // Every field button is hidden first, so buttons left over from the previous record disappear.
    for (CIconListButton& button : m_copyFields) button.ShowWindow(SW_HIDE);
    m_copyCategory.ShowWindow(record ? SW_SHOW : SW_HIDE);
    m_copyCategory.MoveWindow(left, body, kButtonWidth, lineHeight);
    // Row 0 is the category row, and each filled field from 1 on takes the next row and the button
    // with the same index. With fields 0, 2 and 5 filled, button 1 sits on field 2 and button 2 on
    // field 5, the mapping FieldOfCopyButton reverses.
    int row = 0;
    if (record) {
        // Field 1 on the heading, the other non-empty fields on the rows
        // below the category, as the pane draws them.
        if (record->HasFieldText(0)) {
            // The heading's button sits 3 pixels down, matching the painter's 3-pixel inset of the
            // heading band.
            m_copyFields[0].MoveWindow(left, top + 3, kButtonWidth, headingHeight);
            m_copyFields[0].ShowWindow(SW_SHOW);
        }
        for (int i = 1; i < kItemFieldCount; ++i) {
            if (!record->HasFieldText(i)) continue;
            ++row;
            CIconListButton& button = m_copyFields[row];
            button.MoveWindow(left, body + row * lineHeight, kButtonWidth, lineHeight);
            button.ShowWindow(SW_SHOW);
        }
        if (record->HasAttachment()) {
            ++row;
            m_copyAttachment.MoveWindow(left, body + row * lineHeight, kButtonWidth, lineHeight);
        }
    }
    m_copyAttachment.ShowWindow(record && record->HasAttachment() ? SW_SHOW : SW_HIDE);
    m_copyNote.MoveWindow(left, body + (row + 1) * lineHeight + 12, kButtonWidth, lineHeight);
    m_copyNote.ShowWindow(record && !record->GetNotes().IsEmpty() ? SW_SHOW : SW_HIDE);
    Invalidate();
}

void CZorvikanDetailView::SetExtent(int extent)
{
    m_extent = extent;
    CRect client;
    GetClientRect(&client);
    SCROLLINFO info{};
    info.cbSize = sizeof info;
    info.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
    info.nMax = std::max(0, extent);
    info.nPage = (UINT)std::max<long>(1, client.Height());
    // Clamps the position to the new range: with extent 500 and height 300, a position of 350
    // becomes 200. When the page covers the whole range, Windows hides the bar.
    if (m_scrollY > std::max(0, extent - (int)client.Height())) m_scrollY = std::max(0, extent - (int)client.Height());
    info.nPos = m_scrollY;
    ::SetScrollInfo(m_hWnd, SB_VERT, &info, TRUE);
}

void CZorvikanDetailView::Scroll(int to)
{
    CRect client;
    GetClientRect(&client);
    const int most = std::max(0, m_extent - (int)client.Height());
    // The target is kept within 0 to extent minus height, so for extent 500 and height 300 it
    // stays in 0–200.
    to = std::max(0, std::min(to, most));
    if (to == m_scrollY) return;
    m_scrollY = to;
    ::SetScrollPos(m_hWnd, SB_VERT, m_scrollY, TRUE);
    // The host shows the record again, which per its interface re-places the copy buttons for the
    // new scroll position.
    m_host.ShowSelectedRecord();
}

void CZorvikanDetailView::Paint()
{
    PAINTSTRUCT ps;
    HDC dc = ::BeginPaint(m_hWnd, &ps);
    CRect client;
    GetClientRect(&client);
    const int extent = m_host.DrawPane(dc, client, m_scrollY);
    ::EndPaint(m_hWnd, &ps);
    // SetExtent runs after EndPaint and only on a change, so the scroll range follows the last
    // layout.
    if (extent != m_extent) SetExtent(extent);
}

void CZorvikanDetailView::OnCommand(UINT id)
{
    CRecord* record = m_host.SelectedRecord();
    if (!record) return;
    if (id == kCopyNoteId) {
        m_host.CopyText(record->GetNotes());
    } else if (id == kCopyCategoryId) {
        m_host.CopyText(m_host.CategoryNameOf(*record));
    } else if (id == kCopyAttachmentId) {
        m_host.SaveAttachment(record);
    } else if (id >= kCopyFieldFirstId && id <= kCopyFieldFirstId + 10) {
        const int field = FieldOfCopyButton(*record, (int)(id - kCopyFieldFirstId));
        // Passing false gives the field's display text without masking, whatever the reveal
        // setting. A result of -1 means no field belongs to that button, so nothing is copied.
        if (field >= 0) m_host.CopyText(record->GetFieldDisplayText(field, false));
    }
}

LRESULT CZorvikanDetailView::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_PAINT: Paint(); return 0;
    // Returning 1 skips erasing: Draw fills the whole rectangle itself.
    case WM_ERASEBKGND: return 1;
    case WM_SIZE: {
        // A scroll bar that comes or goes changes the width: the copy
        // buttons keep to the right edge of what is left.
        const LRESULT result = CWnd::WindowProc(message, wParam, lParam);
        // During CreateEx the buttons do not exist yet, and the m_hWnd check skips that case.
        if (m_copyCategory.m_hWnd && LOWORD(lParam) != m_placedWidth) m_host.ShowSelectedRecord();
        return result;
    }
    case WM_COMMAND:
        if (HIWORD(wParam) == BN_CLICKED) OnCommand(LOWORD(wParam));
        return 0;
    case WM_VSCROLL: {
        CRect client;
        GetClientRect(&client);
        switch (LOWORD(wParam)) {
        // A line scrolls 16 pixels; a page scrolls the client height.
        case SB_LINEUP: Scroll(m_scrollY - 16); break;
        case SB_LINEDOWN: Scroll(m_scrollY + 16); break;
        case SB_PAGEUP: Scroll(m_scrollY - client.Height()); break;
        case SB_PAGEDOWN: Scroll(m_scrollY + client.Height()); break;
        case SB_THUMBTRACK:
        // The thumb position comes from HIWORD, so it is limited to 16 bits.
        case SB_THUMBPOSITION: Scroll(HIWORD(wParam)); break;
        default: break;
        }
        return 0;
    }
    // One notch of 120 scrolls 48 pixels, and turning the wheel forward scrolls up. Integer
    // division makes any delta under a notch scroll 0.
    case WM_MOUSEWHEEL: Scroll(m_scrollY - GET_WHEEL_DELTA_WPARAM(wParam) / WHEEL_DELTA * 48); return 0;
    case WM_LBUTTONDBLCLK:
        if (CRecord* record = m_host.SelectedRecord()) m_host.EditRecord(record);
        return 0;
    case WM_MOUSEMOVE: {
        // The short casts keep coordinates left of or above the pane negative.
        const POINT point{(short)LOWORD(lParam), (short)HIWORD(lParam)};
        if (m_host.LinkAt(point)) ::SetCursor(::LoadCursorA(AfxGetResourceHandle(), MAKEINTRESOURCEA(IDC_LINK_HAND)));
        // A splitter drag that ends over the pane takes effect now.
        if (CWnd* parent = GetParent()) parent->SendMessage(WM_CHILDLIST_MOUSEMOVE, 0, 0);
        break;
    }
    case WM_LBUTTONUP: {
        const POINT point{(short)LOWORD(lParam), (short)HIWORD(lParam)};
        // Only web, ftp and mail addresses are ever opened.
        if (const CString* address = m_host.LinkAt(point))
            ::ShellExecuteA(m_hWnd, "open", *address, nullptr, nullptr, SW_SHOWNORMAL);
        break;
    }
    default: break;
    }
    return CWnd::WindowProc(message, wParam, lParam);
}
