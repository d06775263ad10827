#include "toolkit/NoRedraw.h"

#include <vector>

namespace {

// The window's children across the control's own WM_SETREDRAW TRUE, told
// while the window is marked not shown. The default WM_SETREDRAW FALSE
// validates the window and every child: what a child had waiting to be
// painted is put back. A child the control moves or sizes then (a list's
// header, when a scroll bar comes or goes) is not invalidated by the move,
// since nothing of a window marked not shown is: it is painted again whole.
class CChildPaints {
public:
    explicit CChildPaints(HWND window) { ::EnumChildWindows(window, Keep, (LPARAM)this); }
    ~CChildPaints()
    {
        for (Child& child : m_children) {
            RECT now{};
            ::GetWindowRect(child.hwnd, &now);
            if (!::EqualRect(&now, &child.rect))
                ::InvalidateRect(child.hwnd, nullptr, TRUE);
            else if (child.waiting)
                ::InvalidateRgn(child.hwnd, child.waiting, TRUE);
            if (child.waiting) ::DeleteObject(child.waiting);
        }
    }
    CChildPaints(const CChildPaints&) = delete;
    CChildPaints& operator=(const CChildPaints&) = delete;

private:
    struct Child {
        HWND hwnd;
        RECT rect;
        HRGN waiting;
    };
    static BOOL CALLBACK Keep(HWND hwnd, LPARAM self)
    {
        Child child{hwnd, {}, nullptr};
        ::GetWindowRect(hwnd, &child.rect);
        if (::GetUpdateRect(hwnd, nullptr, FALSE)) {
            child.waiting = ::CreateRectRgn(0, 0, 0, 0);
            if (child.waiting && ::GetUpdateRgn(hwnd, child.waiting, FALSE) <= NULLREGION) {
                ::DeleteObject(child.waiting);
                child.waiting = nullptr;
            }
        }
        reinterpret_cast<CChildPaints*>(self)->m_children.push_back(child);
        return TRUE;
    }

    std::vector<Child> m_children;
};

bool SameScroll(const SCROLLINFO& a, const SCROLLINFO& b)
{
    return a.nMin == b.nMin && a.nMax == b.nMax && a.nPage == b.nPage && a.nPos == b.nPos;
}

}  // namespace

CNoRedraw::ScrollBars CNoRedraw::ScrollBars::Of(HWND window)
{
    ScrollBars bars;
    bars.style = ::GetWindowLongPtrA(window, GWL_STYLE) & (WS_HSCROLL | WS_VSCROLL);
    for (SCROLLINFO* info : {&bars.vertical, &bars.horizontal}) {
        info->cbSize = sizeof(SCROLLINFO);
        info->fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
    }
    if (bars.style & WS_VSCROLL) ::GetScrollInfo(window, SB_VERT, &bars.vertical);
    if (bars.style & WS_HSCROLL) ::GetScrollInfo(window, SB_HORZ, &bars.horizontal);
    return bars;
}

CNoRedraw::CNoRedraw(CWnd& wnd, bool stop) : m_wnd(wnd), m_stopped(stop)
{
    if (!m_stopped) return;
    if (m_wnd.m_hWnd) m_scrollBars = ScrollBars::Of(m_wnd.m_hWnd);
    m_wnd.SendMessage(WM_SETREDRAW, FALSE);
}

CNoRedraw::~CNoRedraw()
{
    if (!m_stopped) return;
    HWND window = m_wnd.m_hWnd;
    if (!window || !(::GetWindowLongA(window, GWL_STYLE) & WS_VISIBLE)) {
        m_wnd.SendMessage(WM_SETREDRAW, TRUE);
        m_wnd.Invalidate();
        return;
    }
    // What was waiting to be painted, frame included, is validated below
    // with the rest and so is painted again whole.
    const bool waiting = ::GetUpdateRect(window, nullptr, FALSE) != FALSE;
    {
        CChildPaints children(window);
        ::DefWindowProcA(window, WM_SETREDRAW, FALSE, 0);
        m_wnd.SendMessage(WM_SETREDRAW, TRUE);
        ::DefWindowProcA(window, WM_SETREDRAW, TRUE, 0);
    }
    // A scroll bar shown or taken away changes the frame, and what waited to
    // be painted was validated with the rest: the frame is painted again
    // whole. Otherwise the frame's paint that marking the window shown asks
    // for is taken back, and only a scroll bar whose range, page or place
    // changed is drawn again, as setting it draws it: drawing the two of a
    // list through the theme is the dearest part of its paint.
    const ScrollBars now = ScrollBars::Of(window);
    UINT frame = 0;
    if (waiting || now.style != m_scrollBars.style) {
        frame = RDW_FRAME;
    } else {
        ::RedrawWindow(window, nullptr, nullptr, RDW_VALIDATE | RDW_NOFRAME | RDW_NOCHILDREN);
        if ((now.style & WS_VSCROLL) && !SameScroll(now.vertical, m_scrollBars.vertical))
            ::SetScrollInfo(window, SB_VERT, &now.vertical, TRUE);
        if ((now.style & WS_HSCROLL) && !SameScroll(now.horizontal, m_scrollBars.horizontal))
            ::SetScrollInfo(window, SB_HORZ, &now.horizontal, TRUE);
    }
    ::RedrawWindow(window, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | frame);
}
