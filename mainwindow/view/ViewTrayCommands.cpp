// Commands of the tray icon's menu.
#include "mainwindow/view/ZorvikanDesktopView.h"

#include "app/history/EventViewerDlg.h"
#include "framework/WinApp.h"

void CZorvikanDesktopView::OnTrayOpen()
{
    if (CWnd* main = AfxGetMainWnd()) main->ShowWindow(SW_SHOW);
    // While locked, Open is the way back to the log-on prompt.
    m_lockPrompt.BringForward();
}

void CZorvikanDesktopView::OnEventViewer()
{
    CEventViewerDlg dlg(this);
    RunModal(dlg);
}
