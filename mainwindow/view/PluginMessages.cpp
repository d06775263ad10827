#include "mainwindow/view/PluginMessages.h"

#include "core/items/FilterKeys.h"
#include "framework/WinApp.h"
#include "mainwindow/view/ZorvikanDesktopView.h"

LRESULT CPluginMessages::OnBringToFront(WPARAM, LPARAM)
{
    CWnd* main = AfxGetMainWnd();
    HWND hWnd = main ? main->GetSafeHwnd() : ::GetAncestor(m_view.m_hWnd, GA_ROOT);
    const UINT flags = SWP_NOMOVE | SWP_NOSIZE;
    ::SetWindowPos(hWnd, HWND_TOPMOST, 0, 0, 0, 0, flags);
    ::SetWindowPos(hWnd, HWND_NOTOPMOST, 0, 0, 0, 0, flags);
    return 1;
}

LRESULT CPluginMessages::OnPluginAddLogin(WPARAM wParam, LPARAM lParam)
{
    const CString title = wParam ? CString((LPCSTR)wParam) : CString();
    const CString address = lParam ? CString((LPCSTR)lParam) : CString();
    // Before the database is open and while locked the login waits.
    m_view.GetLockGate().CarryOutOrHold([this, title, address] { AddWebLogin(title, address); });
    return 1;
}

void CPluginMessages::AddWebLogin(const CString& title, const CString& address)
{
    // The run keeps the link busy: further logins are dropped while the
    // editor is open.
    CZorvikanDesktopView::ModalRun run(m_view);
    ++m_nWebLoginsHandedOn;
    m_view.RunNewItemDialog(KEY_ALL, KEY_ALL, title, address);
}
