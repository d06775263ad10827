#include "framework/DialogFit.h"

#include <commctrl.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "framework/DialogFitPlan.h"

namespace {

const UINT_PTR kScrollSubclass = 0x5A56;  // "ZV"

struct Child {
    HWND hWnd;
    RECT rect;  // in the window's client pixels
    bool growable;
};

// Lists, trees and many-line edit boxes show as much as they are given.
bool IsGrowable(HWND hWnd)
{
    char name[32] = {};
    ::GetClassNameA(hWnd, name, sizeof name);
    if (_stricmp(name, WC_LISTVIEWA) == 0 || _stricmp(name, WC_TREEVIEWA) == 0 || _stricmp(name, "ListBox") == 0 ||
        _strnicmp(name, "RichEdit", 8) == 0)
        return true;
    return _stricmp(name, "Edit") == 0 && (::GetWindowLongA(hWnd, GWL_STYLE) & ES_MULTILINE);
}

std::vector<Child> ChildrenOf(HWND hWnd)
{
    std::vector<Child> children;
    for (HWND child = ::GetWindow(hWnd, GW_CHILD); child; child = ::GetWindow(child, GW_HWNDNEXT)) {
        RECT r;
        ::GetWindowRect(child, &r);
        ::MapWindowPoints(HWND_DESKTOP, hWnd, reinterpret_cast<POINT*>(&r), 2);
        children.push_back({child, r, IsGrowable(child)});
    }
    return children;
}

// Takes the excess out of one axis of the children; false when it cannot.
bool CutAxis(std::vector<Child>& children, bool horizontal, int extent, int excess)
{
    std::vector<dialogfit::Span> spans;
    for (const Child& c : children)
        spans.push_back(horizontal ? dialogfit::Span{c.rect.left, c.rect.right, c.growable}
                                   : dialogfit::Span{c.rect.top, c.rect.bottom, c.growable});
    const int at = dialogfit::FindCut(spans, extent, excess);
    if (at < 0) return false;
    for (size_t i = 0; i < children.size(); ++i) {
        const dialogfit::Span moved = dialogfit::AfterCut(spans[i], at, excess);
        LONG& from = horizontal ? children[i].rect.left : children[i].rect.top;
        LONG& to = horizontal ? children[i].rect.right : children[i].rect.bottom;
        from = moved.from;
        to = moved.to;
    }
    return true;
}

void Scroll(HWND hWnd, int bar, int position)
{
    SCROLLINFO info{};
    info.cbSize = sizeof info;
    info.fMask = SIF_ALL;
    ::GetScrollInfo(hWnd, bar, &info);
    const int last = std::max<int>(info.nMin, info.nMax - (int)info.nPage + 1);
    position = std::max<int>(info.nMin, std::min<int>(position, last));
    if (position == info.nPos) return;
    const int by = info.nPos - position;
    ::SetScrollPos(hWnd, bar, position, TRUE);
    // Every control moves, those out of sight too, which the system's
    // scrolling of the children would leave where they are.
    for (const Child& c : ChildrenOf(hWnd))
        ::SetWindowPos(c.hWnd, nullptr, c.rect.left + (bar == SB_HORZ ? by : 0), c.rect.top + (bar == SB_VERT ? by : 0),
                       0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    ::InvalidateRect(hWnd, nullptr, TRUE);
}

void ScrollByRequest(HWND hWnd, int bar, WORD request)
{
    SCROLLINFO info{};
    info.cbSize = sizeof info;
    info.fMask = SIF_ALL;
    ::GetScrollInfo(hWnd, bar, &info);
    const int line = ::GetSystemMetrics(bar == SB_HORZ ? SM_CXHSCROLL : SM_CYVSCROLL);
    int position = info.nPos;
    switch (request) {
    case SB_LINEUP: position -= line; break;
    case SB_LINEDOWN: position += line; break;
    case SB_PAGEUP: position -= (int)info.nPage; break;
    case SB_PAGEDOWN: position += (int)info.nPage; break;
    case SB_THUMBTRACK:
    case SB_THUMBPOSITION: position = info.nTrackPos; break;
    case SB_TOP: position = info.nMin; break;
    case SB_BOTTOM: position = info.nMax; break;
    default: return;
    }
    Scroll(hWnd, bar, position);
}

// The window's own scroll bars move its controls.
LRESULT CALLBACK ScrollingProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR, DWORD_PTR)
{
    switch (message) {
    case WM_HSCROLL:
    case WM_VSCROLL:
        if (lParam) break;  // a scroll bar control of the dialog's own
        ScrollByRequest(hWnd, message == WM_HSCROLL ? SB_HORZ : SB_VERT, LOWORD(wParam));
        return 0;
    case WM_MOUSEWHEEL:
        if (::GetWindowLongA(hWnd, GWL_STYLE) & WS_VSCROLL) {
            const int lines = -GET_WHEEL_DELTA_WPARAM(wParam) / WHEEL_DELTA * 3;
            Scroll(hWnd, SB_VERT, ::GetScrollPos(hWnd, SB_VERT) + lines * ::GetSystemMetrics(SM_CYVSCROLL));
            return 0;
        }
        break;
    case WM_NCDESTROY: ::RemoveWindowSubclass(hWnd, ScrollingProc, kScrollSubclass); break;
    default: break;
    }
    return ::DefSubclassProc(hWnd, message, wParam, lParam);
}

void SetScrollRange(HWND hWnd, int bar, int content, int shown)
{
    SCROLLINFO info{};
    info.cbSize = sizeof info;
    info.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
    info.nMin = 0;
    info.nMax = content - 1;
    info.nPage = (UINT)shown;
    info.nPos = 0;
    ::SetScrollInfo(hWnd, bar, &info, TRUE);
}

}  // namespace

RECT WorkAreaOf(HWND hWnd)
{
    MONITORINFO monitor = {};
    monitor.cbSize = sizeof monitor;
    RECT area = {};
    const bool known = ::GetMonitorInfoA(::MonitorFromWindow(hWnd, MONITOR_DEFAULTTONEAREST), &monitor) != FALSE;
    if ((!known || (monitor.dwFlags & MONITORINFOF_PRIMARY)) && ::SystemParametersInfoA(SPI_GETWORKAREA, 0, &area, 0))
        return area;
    return monitor.rcWork;
}

void FitDialogToWorkArea(HWND hWnd) { FitWindowToArea(hWnd, WorkAreaOf(hWnd)); }

void FitWindowToArea(HWND hWnd, const RECT& area)
{
    if (!::IsWindow(hWnd)) return;
    RECT window, client;
    ::GetWindowRect(hWnd, &window);
    ::GetClientRect(hWnd, &client);
    const int areaWidth = area.right - area.left, areaHeight = area.bottom - area.top;
    const int frameWidth = (window.right - window.left) - client.right;
    const int frameHeight = (window.bottom - window.top) - client.bottom;
    int contentWidth = client.right, contentHeight = client.bottom;

    // First the growable parts give way, then what is still too large scrolls.
    std::vector<Child> children = ChildrenOf(hWnd);
    bool cut = false;
    if (contentWidth + frameWidth > areaWidth &&
        CutAxis(children, true, contentWidth, contentWidth + frameWidth - areaWidth)) {
        contentWidth = areaWidth - frameWidth;
        cut = true;
    }
    if (contentHeight + frameHeight > areaHeight &&
        CutAxis(children, false, contentHeight, contentHeight + frameHeight - areaHeight)) {
        contentHeight = areaHeight - frameHeight;
        cut = true;
    }
    // A scroll bar takes room from the other axis, which may then need one.
    bool scrollAcross = false, scrollDown = false;
    for (int pass = 0; pass < 2; ++pass) {
        const int roomWidth = areaWidth - frameWidth - (scrollDown ? ::GetSystemMetrics(SM_CXVSCROLL) : 0);
        const int roomHeight = areaHeight - frameHeight - (scrollAcross ? ::GetSystemMetrics(SM_CYHSCROLL) : 0);
        scrollAcross = contentWidth > roomWidth;
        scrollDown = contentHeight > roomHeight;
    }
    const int barWidth = scrollDown ? ::GetSystemMetrics(SM_CXVSCROLL) : 0;
    const int barHeight = scrollAcross ? ::GetSystemMetrics(SM_CYHSCROLL) : 0;
    const int width = std::min(contentWidth + frameWidth + barWidth, areaWidth);
    const int height = std::min(contentHeight + frameHeight + barHeight, areaHeight);
    if (scrollAcross || scrollDown) {
        const LONG style = ::GetWindowLongA(hWnd, GWL_STYLE);
        ::SetWindowLongA(hWnd, GWL_STYLE, style | (scrollAcross ? WS_HSCROLL : 0) | (scrollDown ? WS_VSCROLL : 0));
        ::SetWindowSubclass(hWnd, ScrollingProc, kScrollSubclass, 0);
    }
    // Where it was, as far as the area lets it.
    const int centreX = (window.left + window.right) / 2, centreY = (window.top + window.bottom) / 2;
    const int x = std::max<int>(area.left, std::min<int>(centreX - width / 2, area.right - width));
    const int y = std::max<int>(area.top, std::min<int>(centreY - height / 2, area.bottom - height));
    const bool resized = width != window.right - window.left || height != window.bottom - window.top;
    if (resized || x != window.left || y != window.top || scrollAcross || scrollDown)
        ::SetWindowPos(hWnd, nullptr, x, y, width, height,
                       SWP_NOZORDER | SWP_NOACTIVATE | ((scrollAcross || scrollDown) ? SWP_FRAMECHANGED : 0));
    // The controls are placed after the window took its size: a dialog that
    // lays itself out on a change of size has done so, and they land where
    // the cut puts them.
    if (cut) {
        for (const Child& c : children)
            ::SetWindowPos(c.hWnd, nullptr, c.rect.left, c.rect.top, c.rect.right - c.rect.left,
                           c.rect.bottom - c.rect.top, SWP_NOZORDER | SWP_NOACTIVATE);
    }
    if (scrollAcross) SetScrollRange(hWnd, SB_HORZ, contentWidth, width - frameWidth - barWidth);
    if (scrollDown) SetScrollRange(hWnd, SB_VERT, contentHeight, height - frameHeight - barHeight);
}
