/*
 * Routes the tray menu's Open and event viewer commands to the main view: Open shows the main
 * window and raises the lock prompt, and the viewer runs as a dialog owned by the view.
 */
#include "mainwindow/view/TrayCommands.h"

#include "app/AppIds.h"
#include "app/history/EventViewerDlg.h"
#include "framework/WinApp.h"
#include "mainwindow/MainWindowIds.h"
#include "mainwindow/view/ZorvikanDesktopView.h"

BEGIN_MESSAGE_MAP(CTrayCommands, CViewConcern)
    ON_COMMAND(ID_TRAY_OPEN, &CTrayCommands::OnTrayOpen)
    ON_COMMAND(ID_EVENT_VIEWER, &CTrayCommands::OnEventViewer)
END_MESSAGE_MAP()

void CTrayCommands::OnTrayOpen()
{
    // With no main window, only the lock prompt is brought forward.
    if (CWnd* main = AfxGetMainWnd()) main->ShowWindow(SW_SHOW);
    // While locked, Open is the way back to the log-on prompt.
    m_view.GetLockPrompt().BringForward();
}

void CTrayCommands::OnEventViewer()
{
    CEventViewerDlg dlg(&m_view);
    m_view.RunModal(dlg);
}
