/*
 * Widens a spin control to the width of the system's vertical scroll arrows. When the spin is
 * aligned to one side of a buddy, the buddy gives up the added width; otherwise the spin grows to
 * the right. RectInParent and Place read and set rectangles in the parent's client coordinates.
 */
#include "toolkit/layout/SpinArrows.h"

#include <commctrl.h>

namespace {

RECT RectInParent(HWND window)
{
    RECT r{};
    ::GetWindowRect(window, &r);
    ::MapWindowPoints(HWND_DESKTOP, ::GetParent(window), reinterpret_cast<POINT*>(&r), 2);
    return r;
}

void Place(HWND window, const RECT& r)
{
    ::SetWindowPos(window, nullptr, r.left, r.top, r.right - r.left, r.bottom - r.top, SWP_NOZORDER | SWP_NOACTIVATE);
}

}  // namespace

void WidenSpinToScrollArrows(HWND spin)
{
    if (!spin) return;
    RECT r = RectInParent(spin);
    const int width = ::GetSystemMetrics(SM_CXVSCROLL);
    const int more = width - (r.right - r.left);
    if (more <= 0) return;
    HWND buddy = reinterpret_cast<HWND>(::SendMessageA(spin, UDM_GETBUDDY, 0, 0));
    const LONG style = ::GetWindowLongA(spin, GWL_STYLE);
    if (buddy && (style & (UDS_ALIGNRIGHT | UDS_ALIGNLEFT))) {
        RECT b = RectInParent(buddy);
        // Aligned right, the spin grows leftward into the buddy, which narrows by the same amount;
        // aligned left, the spin grows rightward and the buddy's left edge moves right.
        if (style & UDS_ALIGNRIGHT) {
            r.left -= more;
            b.right -= more;
        } else {
            r.right += more;
            b.left += more;
        }
        Place(buddy, b);
    } else {
        r.right += more;
    }
    Place(spin, r);
}
