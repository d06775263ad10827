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
// marked shown again and invalidated with its frame, and its next paint
// draws the rows and the scroll bars once. Its child windows are invalidated
// with it as an invalidation of the window always takes them: unless it clips
// them (WS_CLIPCHILDREN), as the owner-drawn lists clip their header.
#include "framework/Wnd.h"

class CNoRedraw {
public:
    explicit CNoRedraw(CWnd& wnd, bool stop = true) : m_wnd(wnd), m_stopped(stop)
    {
        if (m_stopped) m_wnd.SendMessage(WM_SETREDRAW, FALSE);
    }
    ~CNoRedraw();
    CNoRedraw(const CNoRedraw&) = delete;
    CNoRedraw& operator=(const CNoRedraw&) = delete;

private:
    CWnd& m_wnd;
    const bool m_stopped;
};
