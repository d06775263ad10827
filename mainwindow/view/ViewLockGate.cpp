// The lock gate of the main view: every command (menu, accelerator, tool
// button, tray entry) and control notice routed to the view, the frame or the
// application object passes CZorvikanDesktopView::OnCmdMsg first, and every
// message that would reach a record passes WindowProc; while the program is
// locked the gate refuses them there, in one place, instead of a check per
// handler.
#include "mainwindow/view/ZorvikanDesktopView.h"

#include <shellapi.h>

#include "app/AppIds.h"
#include "core/link/WebLoginLink.h"
#include "framework/FrameworkRes.h"
#include "framework/WinApp.h"
#include "mainwindow/MainWindowIds.h"
#include "toolkit/ToolkitIds.h"

namespace {

// A control's WM_NOTIFY code as the gate knows it, apart from message numbers.
constexpr unsigned Notice(int code) { return 0x10000u | (unsigned)(WORD)code; }

}  // namespace

CLockGate CZorvikanDesktopView::MakeLockGate(const CViewLockState& state)
{
    return CLockGate(state,
                     // Exit ends the log-on prompt as its Quit does; Open
                     // brings the prompt forward.
                     {ID_APP_EXIT, ID_TRAY_OPEN},
                     {// Messages that show, select, move, find or take in records.
                      WM_DROPFILES, WM_CHAR, WM_CONTEXTMENU, WM_LISTCTRLEX_SELECTED, WM_LISTCTRLEX_COLUMNCLICK,
                      WM_LISTCTRLEX_BEGINDRAG, WM_LISTCTRLEX_DRAGMOVE, WM_LISTCTRLEX_DROP, WM_SEARCHBOX_UPDATE,
                      WM_SEARCHBOX_CLEAR, WM_SEARCHBOX_HISTORY, WM_SEARCHBOX_LEAVE, WM_SYNC_REFRESH_USER,
                      // Clicks in the record views.
                      Notice(NM_CLICK), Notice(NM_DBLCLK), Notice(NM_RCLICK), Notice(NM_RETURN),
                      Notice(TVN_SELCHANGEDA)});
}

BOOL CZorvikanDesktopView::OnCmdMsg(UINT nID, int nCode, void* pExtra, ZvHandlerInfo* pHandlerInfo)
{
    if (m_lockGate.IsLocked()) {
        const UINT code = (UINT)nCode;
        if (HIWORD(code) == WM_NOTIFY) {
            if (m_lockGate.Message(Notice((short)LOWORD(code))) == CLockGate::Verdict::Refuse) return TRUE;
        } else if (!m_lockGate.Passes(nID)) {
            // Refused: neither the view nor the frame nor the application
            // carries it out, and menus show it grey.
            if (code == CN_UPDATE_COMMAND_UI && pExtra) static_cast<CCmdUI*>(pExtra)->Enable(FALSE);
            return TRUE;
        } else if (nID == ID_APP_EXIT && code == CN_COMMAND && !pHandlerInfo && m_lockPrompt.IsUp()) {
            // The frame cannot close beneath the log-on prompt: its Quit
            // takes the exit road once the prompt has ended.
            m_lockPrompt.Quit();
            return TRUE;
        }
    }
    for (CViewConcern* concern : m_concerns)
        if (concern->OnCmdMsg(nID, nCode, pExtra, pHandlerInfo)) return TRUE;
    return CMainViewBase::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
}

LRESULT CZorvikanDesktopView::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (m_lockGate.Message(message) == CLockGate::Verdict::Refuse) {
        if (message == WM_DROPFILES) ::DragFinish((HDROP)wParam);
        return 0;
    }
    return CMainViewBase::WindowProc(message, wParam, lParam);
}
