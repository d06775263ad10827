#pragma once
// CNoRedraw: a window's drawing stopped for a scope, when asked, and turned
// back on with the window invalidated at its end: one repaint for many
// changes instead of one for each.
#include "framework/Wnd.h"

class CNoRedraw {
public:
    explicit CNoRedraw(CWnd& wnd, bool stop = true) : m_wnd(wnd), m_stopped(stop)
    {
        if (m_stopped) m_wnd.SendMessage(WM_SETREDRAW, FALSE);
    }
    ~CNoRedraw()
    {
        if (!m_stopped) return;
        m_wnd.SendMessage(WM_SETREDRAW, TRUE);
        m_wnd.Invalidate();
    }
    CNoRedraw(const CNoRedraw&) = delete;
    CNoRedraw& operator=(const CNoRedraw&) = delete;

private:
    CWnd& m_wnd;
    const bool m_stopped;
};
