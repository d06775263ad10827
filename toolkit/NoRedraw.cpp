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

}  // namespace

CNoRedraw::~CNoRedraw()
{
    if (!m_stopped) return;
    HWND window = m_wnd.m_hWnd;
    if (!window || !(::GetWindowLongA(window, GWL_STYLE) & WS_VISIBLE)) {
        m_wnd.SendMessage(WM_SETREDRAW, TRUE);
        m_wnd.Invalidate();
        return;
    }
    {
        CChildPaints children(window);
        ::DefWindowProcA(window, WM_SETREDRAW, FALSE, 0);
        m_wnd.SendMessage(WM_SETREDRAW, TRUE);
        ::DefWindowProcA(window, WM_SETREDRAW, TRUE, 0);
    }
    // Marked shown again, the window gets its frame painted with its next
    // paint in any case: the scroll bars are drawn there, once.
    ::RedrawWindow(window, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME);
}
