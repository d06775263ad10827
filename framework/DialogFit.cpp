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

bool HasBar(HWND hWnd, int bar)
{
    return (::GetWindowLongA(hWnd, GWL_STYLE) & (bar == SB_HORZ ? WS_HSCROLL : WS_VSCROLL)) != 0;
}

// A turn of the wheel, by the system's lines (down) or characters (across)
// a notch, a line as long as a scroll bar's arrow. Positive: down or right.
void ScrollByWheel(HWND hWnd, int bar, int delta)
{
    UINT perNotch = 3;
    ::SystemParametersInfoA(bar == SB_HORZ ? SPI_GETWHEELSCROLLCHARS : SPI_GETWHEELSCROLLLINES, 0, &perNotch, 0);
    if (perNotch == WHEEL_PAGESCROLL) {
        SCROLLINFO info{};
        info.cbSize = sizeof info;
        info.fMask = SIF_PAGE;
        ::GetScrollInfo(hWnd, bar, &info);
        Scroll(hWnd, bar, ::GetScrollPos(hWnd, bar) + delta * (int)info.nPage / WHEEL_DELTA);
        return;
    }
    const int line = ::GetSystemMetrics(bar == SB_HORZ ? SM_CXHSCROLL : SM_CYVSCROLL);
    Scroll(hWnd, bar, ::GetScrollPos(hWnd, bar) + delta * (int)perNotch * line / WHEEL_DELTA);
}

// The control that has the keyboard wholly in sight where it fits, its
// start where it does not: a combo box's edit brings the whole combo.
void BringIntoView(HWND hWnd, HWND control)
{
    char name[16] = {};
    HWND parent = ::GetParent(control);
    if (parent && parent != hWnd && ::GetClassNameA(parent, name, sizeof name) && _stricmp(name, "ComboBox") == 0)
        control = parent;
    RECT r{}, client{};
    ::GetWindowRect(control, &r);
    ::MapWindowPoints(HWND_DESKTOP, hWnd, reinterpret_cast<POINT*>(&r), 2);
    ::GetClientRect(hWnd, &client);
    auto by = [](LONG from, LONG to, LONG end) -> int {
        const LONG move = to > end ? to - end : 0;
        return static_cast<int>(from - move < 0 ? from : move);
    };
    if (HasBar(hWnd, SB_HORZ))
        if (const int across = by(r.left, r.right, client.right))
            Scroll(hWnd, SB_HORZ, ::GetScrollPos(hWnd, SB_HORZ) + across);
    if (HasBar(hWnd, SB_VERT))
        if (const int down = by(r.top, r.bottom, client.bottom))
            Scroll(hWnd, SB_VERT, ::GetScrollPos(hWnd, SB_VERT) + down);
}

LRESULT CALLBACK ScrollingProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR, DWORD_PTR);

// A window in scroll mode carries this property: the hooks of its thread
// that serve it while it lives.
const char kScrollsProperty[] = "ZvScrolls";
struct ScrollHooks {
    HHOOK focus = nullptr;
    HHOOK tilt = nullptr;
};

bool Scrolls(HWND hWnd) { return ::GetPropA(hWnd, kScrollsProperty) != nullptr; }

// Whatever gives a control the keyboard (Tab, an arrow, a mnemonic, a
// click, the program itself), the windows in scroll mode around it show it.
LRESULT CALLBACK FollowFocus(int code, WPARAM wParam, LPARAM lParam)
{
    if (code == HCBT_SETFOCUS && wParam) {
        HWND focus = reinterpret_cast<HWND>(wParam);
        for (HWND up = ::GetAncestor(focus, GA_PARENT); up && up != ::GetDesktopWindow();
             up = ::GetAncestor(up, GA_PARENT))
            if (Scrolls(up)) BringIntoView(up, focus);
    }
    return ::CallNextHookEx(nullptr, code, wParam, lParam);
}

// The wheel tilted over a control goes to that control, and not every
// system hands it on to the window around when the control does nothing
// with it, as it does a turn: a tilt over a control that does not scroll
// across itself scrolls the window in scroll mode around it instead.
LRESULT CALLBACK PassTilts(int code, WPARAM wParam, LPARAM lParam)
{
    const auto* mouse = reinterpret_cast<const MOUSEHOOKSTRUCTEX*>(lParam);
    if (code == HC_ACTION && wParam == WM_MOUSEHWHEEL && mouse) {
        for (HWND up = mouse->hwnd; up && up != ::GetDesktopWindow(); up = ::GetAncestor(up, GA_PARENT)) {
            if (Scrolls(up)) {
                if (up == mouse->hwnd) break;
                ::SendMessageA(up, WM_MOUSEHWHEEL, MAKEWPARAM(0, HIWORD(mouse->mouseData)),
                               MAKELPARAM(mouse->pt.x, mouse->pt.y));
                return 1;
            }
            if (::GetWindowLongA(up, GWL_STYLE) & WS_HSCROLL) break;
        }
    }
    return ::CallNextHookEx(nullptr, code, wParam, lParam);
}

void StartScrollMode(HWND hWnd)
{
    const DWORD thread = ::GetWindowThreadProcessId(hWnd, nullptr);
    auto* hooks = new ScrollHooks;
    hooks->focus = ::SetWindowsHookExA(WH_CBT, FollowFocus, nullptr, thread);
    hooks->tilt = ::SetWindowsHookExA(WH_MOUSE, PassTilts, nullptr, thread);
    ::SetPropA(hWnd, kScrollsProperty, hooks);
    ::SetWindowSubclass(hWnd, ScrollingProc, kScrollSubclass, 0);
}

void EndScrollMode(HWND hWnd)
{
    auto* hooks = static_cast<ScrollHooks*>(::RemovePropA(hWnd, kScrollsProperty));
    if (hooks) {
        if (hooks->focus) ::UnhookWindowsHookEx(hooks->focus);
        if (hooks->tilt) ::UnhookWindowsHookEx(hooks->tilt);
        delete hooks;
    }
    ::RemoveWindowSubclass(hWnd, ScrollingProc, kScrollSubclass);
}

// The window's own scroll bars and the wheel move its controls, and the
// part shown follows the keyboard.
LRESULT CALLBACK ScrollingProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR, DWORD_PTR)
{
    switch (message) {
    case WM_HSCROLL:
    case WM_VSCROLL:
        if (lParam) break;  // a scroll bar control of the dialog's own
        ScrollByRequest(hWnd, message == WM_HSCROLL ? SB_HORZ : SB_VERT, LOWORD(wParam));
        return 0;
    case WM_MOUSEWHEEL: {
        // Down where the window scrolls down, unless Shift is held; across
        // where it scrolls only across. Turned towards the user: down.
        const bool across = (GET_KEYSTATE_WPARAM(wParam) & MK_SHIFT) || !HasBar(hWnd, SB_VERT);
        const int bar = across ? SB_HORZ : SB_VERT;
        if (!HasBar(hWnd, bar)) break;
        ScrollByWheel(hWnd, bar, -GET_WHEEL_DELTA_WPARAM(wParam));
        return 0;
    }
    case WM_MOUSEHWHEEL:
        // Tilted right: to the right.
        if (!HasBar(hWnd, SB_HORZ)) break;
        ScrollByWheel(hWnd, SB_HORZ, GET_WHEEL_DELTA_WPARAM(wParam));
        return TRUE;
    case WM_NCDESTROY: EndScrollMode(hWnd); break;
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
        if (!Scrolls(hWnd)) StartScrollMode(hWnd);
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
    // A control given the keyboard before the fit is shown too.
    HWND focus = ::GetFocus();
    if ((scrollAcross || scrollDown) && focus && ::IsChild(hWnd, focus)) BringIntoView(hWnd, focus);
}
