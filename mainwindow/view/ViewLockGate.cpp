// The lock gate of the main view: every command (menu, accelerator, tool
// button, tray entry) and control notice routed to the view, the frame or the
// application object passes CZorvikanDesktopView::OnCmdMsg first, and every
// message that would reach a record passes WindowProc; while the program is
// locked the gate refuses them there, in one place, instead of a check per
// handler.
#include "mainwindow/view/ZorvikanDesktopView.h"

#include <shellapi.h>

#include "framework/FrameworkRes.h"
#include "framework/WinApp.h"
#include "mainwindow/MainWindowIds.h"

BOOL CZorvikanDesktopView::OnCmdMsg(UINT nID, int nCode, void* pExtra, ZvHandlerInfo* pHandlerInfo)
{
    if (m_lock.IsLocked()) {
        const UINT code = (UINT)nCode;
        if (HIWORD(code) == WM_NOTIFY) {
            if (m_lock.Gate().Message(CViewLock::Notice((short)LOWORD(code))) == CLockGate::Verdict::Refuse)
                return TRUE;
        } else if (!m_lock.Gate().Passes(nID)) {
            // Refused: neither the view nor the frame nor the application
            // carries it out, and menus show it grey.
            if (code == CN_UPDATE_COMMAND_UI && pExtra) static_cast<CCmdUI*>(pExtra)->Enable(FALSE);
            return TRUE;
        } else if (nID == ID_APP_EXIT && code == CN_COMMAND && !pHandlerInfo && m_lock.Prompt().IsUp()) {
            // The frame cannot close beneath the log-on prompt: its Quit
            // takes the exit road once the prompt has ended.
            m_lock.Prompt().Quit();
            return TRUE;
        }
    }
    for (CViewConcern* concern : m_concerns)
        if (concern->OnCmdMsg(nID, nCode, pExtra, pHandlerInfo)) return TRUE;
    return CMainViewBase::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
}

LRESULT CZorvikanDesktopView::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (m_lock.Gate().Message(message) == CLockGate::Verdict::Refuse) {
        if (message == WM_DROPFILES) ::DragFinish((HDROP)wParam);
        return 0;
    }
    return CMainViewBase::WindowProc(message, wParam, lParam);
}
