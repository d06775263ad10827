#pragma once
// CNoRedraw: a window's drawing stopped for a scope, when asked, and turned
// back on with the window invalidated at its end: one repaint for many
// changes instead of one for each, and that one from the message loop.
//
// Turning a control's drawing back on is not left to paint by itself: a list
// view or a tree view answers WM_SETREDRAW TRUE by setting its scroll bars
// again, and each scroll bar set with redrawing on is drawn there and then
// (under Wine four times a list, each through the theme's pictures). The
// control is told while the window is marked not shown, as the default
// WM_SETREDRAW FALSE marks it, so that nothing is drawn then; the window is
// marked shown again and invalidated, and its next paint draws the rows
// once. Marking it shown also asks for its frame to be painted again: that
// is taken back unless a scroll bar came or went, and a scroll bar whose
// range, page or place changed is drawn once instead. Its child windows are
// invalidated with it as an invalidation of the window always takes them,
// unless it clips them (WS_CLIPCHILDREN), as the owner-drawn lists clip
// their header.
#include "framework/Wnd.h"

class CNoRedraw {
public:
    explicit CNoRedraw(CWnd& wnd, bool stop = true);
    ~CNoRedraw();
    CNoRedraw(const CNoRedraw&) = delete;
    CNoRedraw& operator=(const CNoRedraw&) = delete;

private:
    // Which scroll bars a window shows, and their ranges, pages and places.
    struct ScrollBars {
        LONG_PTR style = 0;
        SCROLLINFO vertical{};
        SCROLLINFO horizontal{};
        static ScrollBars Of(HWND window);
    };

    CWnd& m_wnd;
    const bool m_stopped;
    ScrollBars m_scrollBars;
};
