// The main view's message map, construction, first update and end. The
// handlers live in the files of their concern (see ZorvikanDesktopView.h).
#include "mainwindow/view/ZorvikanDesktopView.h"

#include <cstring>
#include <utility>

#include "app/AppIds.h"
#include "app/frame/MainFrm.h"
#include "app/history/LogEvents.h"
#include "app/logon/MissingDatabase.h"
#include "app/services/ZorvikanDesktopApp.h"
#include "core/prefs/AppPrefMgr.h"
#include "core/prefs/AppPrefs.h"
#include "core/store/DiskUserFolder.h"
#include "core/store/MasterPwdMgr.h"
#include "core/store/PasswordVerifier.h"
#include "core/link/WebLoginLink.h"
#include "core/users/Platform.h"
#include "framework/FrameworkRes.h"
#include "framework/ModalSeam.h"
#include "mainwindow/MainWindowIds.h"
#include "mainwindow/dialogs/AttachmentDownloadDlg.h"
#include "mainwindow/data/SetAsideTeller.h"
#include "mainwindow/data/UserDatabaseOpen.h"
#include "app/res/Resource.h"
#include "core/os/SystemInfo.h"
#include "core/users/UserItem.h"
#include "toolkit/ToolkitIds.h"
#include "toolkit/dpi/DisplayDpi.h"
#include "toolkit/images/DpiImages.h"
#include "toolkit/progress/ZorvikScreen2.h"

IMPLEMENT_DYNCREATE(CZorvikanDesktopView, CMainViewBase)

BEGIN_MESSAGE_MAP(CZorvikanDesktopView, CMainViewBase)
    ON_WM_CREATE()
    ON_WM_DESTROY()
    ON_WM_DROPFILES()
    ON_MESSAGE(WM_BRING_TO_FRONT, &CZorvikanDesktopView::OnBringToFront)
    ON_MESSAGE(WM_ADD_WEB_LOGIN, &CZorvikanDesktopView::OnPluginAddLogin)
    // ViewLayout.cpp
    ON_WM_SIZE()
    ON_WM_ERASEBKGND()
    ON_WM_MOUSEMOVE()
    ON_WM_LBUTTONDOWN()
    ON_WM_LBUTTONUP()
    ON_WM_LBUTTONDBLCLK()
    ON_MESSAGE(WM_LISTCTRLEX_SELECTED, &CZorvikanDesktopView::OnListExSelect)
    // RecordListDisplay.cpp
    ON_WM_CHAR()
    ON_MESSAGE(WM_CLIPBOARDUPDATE, &CZorvikanDesktopView::OnClipboardUpdate)
    // ViewFilters.cpp
    ON_MESSAGE(WM_EDITOR_OPEN_ITEM_LIST, &CZorvikanDesktopView::OnOpenFilterEditor)
    // ZorvikanDesktopView.cpp
    ON_WM_DRAWITEM()
    ON_COMMAND(ID_FIND, &CZorvikanDesktopView::OnFind)
    ON_COMMAND(ID_FILE_NEW, &CZorvikanDesktopView::OnNothing)
    ON_COMMAND(ID_FILE_OPEN, &CZorvikanDesktopView::OnNothing)
    ON_COMMAND(ID_IGNORED_1091, &CZorvikanDesktopView::OnNothing)
    ON_UPDATE_COMMAND_UI(ID_NEW_ITEM, &CZorvikanDesktopView::OnUpdateAlwaysEnabled)
    ON_UPDATE_COMMAND_UI(ID_PRINT_RECORD, &CZorvikanDesktopView::OnUpdateAlwaysEnabled)
    ON_WM_SETFOCUS()
    ON_WM_RBUTTONDOWN()
    ON_NOTIFY_RANGE(ZV_NOTIFY_IGNORED_CODE, IDC_IGNORED_FIRST, IDC_IGNORED_LAST,
                    &CZorvikanDesktopView::OnControlNotifyNothing)
    // ViewLayout.cpp
    ON_MESSAGE(WM_CHILDLIST_MOUSEMOVE, &CZorvikanDesktopView::OnChildListMouseMove)
    // ViewSearch.cpp
    ON_MESSAGE(WM_SEARCHBOX_UPDATE, &CZorvikanDesktopView::OnSearchTextChanged)
    ON_MESSAGE(WM_SEARCHBOX_LEAVE, &CZorvikanDesktopView::OnSearchLeave)
    ON_MESSAGE(WM_SEARCHBOX_CLEAR, &CZorvikanDesktopView::OnSearchClear)
    ON_MESSAGE(WM_SEARCHBOX_HISTORY, &CZorvikanDesktopView::OnSearchHistoryMenu)
    ON_NOTIFY(LVN_DELETEALLITEMS, IDC_PANEL_TYPES, &CZorvikanDesktopView::OnPanelListDeleteAll)
    ON_NOTIFY(LVN_DELETEALLITEMS, IDC_PANEL_RECORDS, &CZorvikanDesktopView::OnPanelListDeleteAll)
    ON_NOTIFY(LVN_DELETEALLITEMS, IDC_PANEL_SMART_LISTS, &CZorvikanDesktopView::OnPanelListDeleteAll)
    // ViewLock.cpp, ModalGuard.cpp
    ON_WM_TIMER()
    ON_MESSAGE(WM_MODALS_DUE, &CZorvikanDesktopView::OnModalsDue)
    ON_MESSAGE(WM_TELL_SET_ASIDE_FILES, &CZorvikanDesktopView::OnTellSetAsideFiles)
    ON_MESSAGE(WM_HAND_OVERS_DUE, &CZorvikanDesktopView::OnHandOversDue)
    ON_MESSAGE(WM_CUT_PUT_BACK_DUE, &CZorvikanDesktopView::OnCutPutBackDue)
    // ViewMoveRecords.cpp
    ON_WM_CONTEXTMENU()
    ON_MESSAGE(WM_LISTCTRLEX_COLUMNCLICK, &CZorvikanDesktopView::OnListExColumnClick)
    ON_MESSAGE(WM_LISTCTRLEX_BEGINDRAG, &CZorvikanDesktopView::OnListExBeginDrag)
    ON_MESSAGE(WM_LISTCTRLEX_DRAGMOVE, &CZorvikanDesktopView::OnListExDragMove)
    ON_MESSAGE(WM_LISTCTRLEX_DROP, &CZorvikanDesktopView::OnListExDrop)
    ON_MESSAGE(WM_LISTCTRLEX_ESCAPE, &CZorvikanDesktopView::OnListExCancelDrag)
    // ViewSyncMessages.cpp
    ON_MESSAGE(WM_SYNC_STARTING, &CZorvikanDesktopView::OnSyncCloseDetailDialog)
    ON_MESSAGE(WM_SYNC_MERGE_NOTIFY, &CZorvikanDesktopView::OnSyncClearIcons)
    ON_MESSAGE(WM_SYNC_REFRESH_USER, &CZorvikanDesktopView::OnSyncReloadDatabase)
    ON_MESSAGE(WM_SYNC_USER_DONE, &CZorvikanDesktopView::OnSyncReloadIcons)
    ON_MESSAGE(WM_SYNC_CLOSE, &CZorvikanDesktopView::OnSyncSessionClosed)
    ON_MESSAGE(WM_SYNC_USER_NAME, &CZorvikanDesktopView::OnSyncStatusIgnored)
    ON_MESSAGE(WM_SYNC_STATE, &CZorvikanDesktopView::OnSyncStatusIgnored)
    // ViewUpkeep.cpp
    ON_UPDATE_COMMAND_UI(ID_VIEW_TREE, &CZorvikanDesktopView::OnUpdateTreeView)
    ON_UPDATE_COMMAND_UI(ID_VIEW_PANEL, &CZorvikanDesktopView::OnUpdatePanelView)
    ON_UPDATE_COMMAND_UI(ID_VIEW_LIST, &CZorvikanDesktopView::OnUpdateListView)
    ON_UPDATE_COMMAND_UI(ID_SELECT_ALL, &CZorvikanDesktopView::OnUpdateSelectAll)
    ON_WM_SETCURSOR()
    ON_MESSAGE(WM_CLOSE_FOR_ICON_DELETION, &CZorvikanDesktopView::OnCloseForIconDeletion)
END_MESSAGE_MAP()

CZorvikanDesktopApp* CZorvikanDesktopView::App()
{
    CWinApp* app = AfxGetApp();
    return app && app->IsKindOf(RUNTIME_CLASS(CZorvikanDesktopApp)) ? static_cast<CZorvikanDesktopApp*>(app) : nullptr;
}

CUserItem* CZorvikanDesktopView::CurrentUser()
{
    CZorvikanDesktopApp* app = App();
    return app ? app->GetCurrentUser() : nullptr;
}

int CZorvikanDesktopView::OnCreate(LPCREATESTRUCTA lpcs)
{
    if (CView::OnCreate(lpcs) == -1) return -1;
    CFrameWnd* frame = GetParentFrame();
    if (frame && frame->IsKindOf(RUNTIME_CLASS(CMainFrame))) static_cast<CMainFrame*>(frame)->SetMainView(this);
    // The Edit menu's text commands act on the search box, or any edit box
    // of the window, while it has the focus; on the records otherwise.
    if (frame) {
        frame->RouteToFocusedEditBox(ID_EDIT_CUT, EditBoxCommand::Cut);
        frame->RouteToFocusedEditBox(ID_EDIT_COPY, EditBoxCommand::Copy);
        frame->RouteToFocusedEditBox(ID_EDIT_PASTE, EditBoxCommand::Paste);
        frame->RouteToFocusedEditBox(ID_SELECT_ALL, EditBoxCommand::SelectAll);
        // While the print preview is up it alone takes commands, but the
        // program can still be locked (the preview goes with the records)
        // and ended, and the tray can bring its window back.
        frame->PassPastPreview(ID_LOCK_APP);
        frame->PassPastPreview(ID_APP_EXIT);
        frame->PassPastPreview(ID_TRAY_OPEN);
    }
    return 0;
}

void CZorvikanDesktopView::OnInitialUpdate()
{
    CUserItem* user = CurrentUser();
    std::shared_ptr<CAppPrefs> prefs = CAppPrefMgr::GetInstance()->GetPrefs();
    CMainFrame* frame = Frame();

    // Attachments opened in an earlier run that a kill ended.
    m_details.RemoveOpenedCopies(CDetailsConcern::CopiesMoment::Start);
    // The record list's callbacks find the view through the frame.
    const CRect details = GetDetailsRect();
    m_details.Pane().Create(details, this, IDC_DETAILS_PANE);
    if (frame) frame->SetMainView(this);
    {
        CZorvikScreen2 screen;
        screen.DoModal();
    }
    CView::OnInitialUpdate();

    m_viewState.dpi = DisplayDpi();
    if (user) m_viewState.Read(*prefs, user);
    m_recordList.Create(GetListRect(), this, IDC_RECORD_LIST);
    m_recordList.ShowWindow(SW_SHOW);
    // Every other row of the list is drawn on the user's row colour.
    m_recordList.m_crEvenRow = (COLORREF)m_viewState.rowColor;
    m_fonts.SetUpFonts();
    m_toolButtons.CreateToolButtons();
    if (frame) {
        CDialogToolbar& bar = frame->GetDialogToolbar();
        if (bar.m_cbCategories.m_hWnd) bar.m_cbCategories.SetFont(&m_fonts.ControlFont());
        if (bar.m_cbTypes.m_hWnd) bar.m_cbTypes.SetFont(&m_fonts.ControlFont());
        // The combos' font sets how narrow they may become.
        frame->KeepToolbarInWindow();
    }

    OpenUserData(false);
    ReloadCustomIcons();
    CLogEvents::GetInstance()->Load();
    if (CZorvikanDesktopApp* app = App()) {
        // The user's smart lists are read now too, so that a damaged file of
        // theirs is told with the others at the start.
        app->OpenHistories();
        m_search.LoadRecentSearches(*app);
    }
    RebuildIconImageList();

    // File syncs set to run at the start, before the filters are checked.
    RunFileSyncs(false);
    m_viewState.DropMissingFilters(m_database);
    RefillTypeCombo();
    RefillCategoryCombo();
    FillRecordList();
    const uint32_t filledSortKey = m_viewState.sortKey;
    UpdateCaption(user);
    SelectTypeInCombo(m_viewState.typeFilter);
    SelectCategoryInCombo(m_viewState.categoryFilter);
    LoadListColumns(true);

    // No handler takes this command yet; the platform's wish is passed on.
    if (PlatformWantsAutoSync()) PostMessage(WM_COMMAND, ID_AUTO_SYNC_AT_START, 0);
    DragAcceptFiles();
    RestartAutoLockTimer();
    const std::pair<bool, int> clearing = GetClearClipboardTimerSetting();
    SetClipboardTimer(clearing.first, clearing.second);
    m_recordList.SelectItem(0, TRUE);
    m_recordList.SetFocus();

    if (frame) {
        CDialogToolbar& bar = frame->GetDialogToolbar();
        for (CBitmapButton* b : {&bar.m_btnListView, &bar.m_btnTreeView, &bar.m_btnPanelView})
            if (b->m_hWnd) b->EnableWindow(TRUE);
    }
    const int mode = m_viewState.viewMode;
    if (mode == kViewModeTree) {
        OnTreeView();
    } else if (mode == kViewModePanel) {
        OnPanelView();
    } else {
        m_nViewMode = kViewModeList;
        if (frame && frame->GetDialogToolbar().m_btnListView.m_hWnd)
            frame->GetDialogToolbar().m_btnListView.EnableWindow(FALSE);
        SelectTypeInCombo(m_viewState.typeFilter);
        SelectCategoryInCombo(m_viewState.categoryFilter);
    }
    if (frame) {
        CDialogToolbar& bar = frame->GetDialogToolbar();
        for (CBitmapButton* b : {&bar.m_btnListView, &bar.m_btnTreeView, &bar.m_btnPanelView})
            if (b->m_hWnd) b->Invalidate();
    }

    m_toolButtons.CreateTooltips();
    RegisterWithSync();
    // The fill above put the rows in this order and nothing has moved them
    // since: sorting them again would only cost a pass over every record.
    if (m_viewState.sortKey != filledSortKey) SortRecordList();
    if (user && frame) frame->SetMinimizeToTray(prefs->GetMinimizeToSystemTray(user) ? 1 : 0);
    // The windows made above take their places.
    RECT client{};
    GetClientRect(&client);
    OnSize(SIZE_RESTORED, client.right, client.bottom);
    // Damaged files found so far are told now, later ones when they come.
    StartTellingSetAsideFiles(m_hWnd);
    OnTellSetAsideFiles();
    // What second starts and the plug-in handed over meanwhile (the log-on,
    // this update) has its turns now, from the message loop.
    m_lock.Gate().SetDatabaseOpen();
}

void CZorvikanDesktopView::UpdateCaption(CUserItem* user)
{
    CString text = AfxGetAppName();
    if (text.IsEmpty()) {
        // A host without a name of its own: the template's window title.
        text.LoadString(IDR_MAINFRAME);
        const int end = text.Find('\n');
        if (end >= 0) text = text.Left(end);
    }
    if (user) text += " - " + user->GetDisplayName();
    // The frame's own title too: it puts its title back after the first update.
    CFrameWnd* frame = GetParentFrame();
    if (frame) frame->SetTitle(text);
    CWnd* main = AfxGetMainWnd();
    if (!main) main = frame;
    if (main && main->m_hWnd) main->SetWindowText(text);
}

int CZorvikanDesktopView::OpenUserData(bool clearFirst)
{
    CUserItem* user = CurrentUser();
    if (!user) return m_nOpenResult;
    // On a removable disk, a user's folder that is not the disk's own (one
    // the log-on chose) is not opened: nothing is shown, nothing saved.
    const CString strangers = DescribeStrangersUserFolder(user);
    if (!strangers.IsEmpty()) {
        m_nOpenResult = m_openDatabase.Open(CString(), clearFirst);
        AfxMessageBox(strangers, MB_OK | MB_ICONERROR);
        return m_nOpenResult;
    }
    // A file that is not there is said, and a new one made only on the
    // user's Yes (never one without a password for a user who had one).
    SettleMissingDatabase(user, this, CZorvikanDesktopApp::GetPrefsSection());
    const CString folder = CAppPrefMgr::GetInstance()->GetUserDirectory(user);
    m_nOpenResult = m_openDatabase.Open(folder, clearFirst);
    if (m_nOpenResult == 0) NoteUserMasterPassword(user, !VerifierIsZero(m_database.GetVerifier()));
    // Cuts waiting beside the data, and what a kill left of one.
    if (m_nOpenResult == 0 && !IsLocked()) m_recordClipboard.SettleCuts();
    if (m_nOpenResult != 0) {
        const CString path = m_database.GetFilePath().IsEmpty() ? folder : m_database.GetFilePath();
        AfxMessageBox(DescribeOpenFailure(path, m_nOpenResult), MB_OK | MB_ICONERROR);
    }
    return m_nOpenResult;
}

CZorvikanDesktopView::CZorvikanDesktopView()
{
    m_openDatabase.SetLetGo([this] { LetGoOfRecords(); });
    m_lock.Gate().SetScheduler([this] {
        if (m_hWnd) PostMessage(WM_HAND_OVERS_DUE);
    });
    // The small buttons' pictures, shared by every window that has them.
    LoadProgramStrip(0, IDB_COPY_BUTTONS, 1, 2, 12, 13, 1, RGB(0xFF, 0x99, 0x33));
    LoadProgramStrip(1, IDB_ATTACHMENT_PRESSED, 1, 1, 14, 14, 1, RGB(0xEB, 0xEB, 0xEC));
}

CZorvikanDesktopView::~CZorvikanDesktopView()
{
    // Decrypted copies of attachments never outlive the program: they go
    // before the slower work of the end, which the system may cut short.
    m_details.RemoveOpenedCopies(m_sessionEnding ? CDetailsConcern::CopiesMoment::SessionEnd
                                                 : CDetailsConcern::CopiesMoment::End);
    RunFileSyncs(true);
    BackupOnExit();
    UnregisterFromSync();
}

void CZorvikanDesktopView::NoteSessionEnding()
{
    m_sessionEnding = true;
    // Ended while locked, the end has no key, as the prompt's Quit.
    m_lock.Prompt().ExitRoad().NoteEndWhileLocked();
    // The system may end the process at any moment from here: what shows a
    // secret goes first, before the window's end and the exit's syncs and
    // backup.
    m_details.RemoveOpenedCopies(CDetailsConcern::CopiesMoment::SessionEnd);
    ClearClipboardAtEnd();
}

void CZorvikanDesktopView::ClearClipboardAtEnd()
{
    CUserItem* user = CurrentUser();
    if (user && CAppPrefMgr::GetInstance()->GetPrefs()->GetClearClipboardOnExit(user)) ClearProgramClipboard();
}

void CZorvikanDesktopView::OnDestroy()
{
    if (CUserItem* user = CurrentUser()) m_viewState.WriteOnClose(*CAppPrefMgr::GetInstance()->GetPrefs(), user);
    CFrameWnd* frame = GetParentFrame();
    if (frame && frame->IsKindOf(RUNTIME_CLASS(CMainFrame))) {
        // The bar's own style: the frame is already hidden on its way out.
        CStatusBar& bar = static_cast<CMainFrame*>(frame)->GetStatusBar();
        if (bar.m_hWnd)
            CAppPrefMgr::GetInstance()->GetPrefs()->SetShowStatusBar(CZorvikanDesktopApp::GetPrefsSection(),
                                                                     (bar.GetStyle() & WS_VISIBLE) ? 1 : 0);
    }
    StopAutoLockTimer();
    UnregisterFromSync();
    // The smart lists and recent searches write their files as they go.
    if (CZorvikanDesktopApp* app = App()) app->ReleaseHistories();
    CLogEvents::GetInstance()->SaveAll();
    StopTellingSetAsideFiles();
    // A file these last writes could not write is told before the window
    // goes, as any other is while it lives.
    OnTellSetAsideFiles();
    SetClipboardTimer(false, 0);
    ClearClipboardAtEnd();
    CView::OnDestroy();
}

CMainFrame* CZorvikanDesktopView::Frame() const
{
    CFrameWnd* frame = GetParentFrame();
    return frame && frame->IsKindOf(RUNTIME_CLASS(CMainFrame)) ? static_cast<CMainFrame*>(frame) : nullptr;
}

BOOL CZorvikanDesktopView::PreCreateWindow(CREATESTRUCTA& cs)
{
    // The view paints around its children itself (OnEraseBkgnd).
    cs.style &= ~WS_CLIPCHILDREN;
    return CView::PreCreateWindow(cs);
}

BOOL CZorvikanDesktopView::PreTranslateMessage(MSG* pMsg)
{
    if (m_filters.ChooseEditEntryOnEnter(*pMsg)) return TRUE;
    if (pMsg->message == WM_KEYDOWN && pMsg->wParam == VK_TAB) {
        const bool back = ::GetKeyState(VK_SHIFT) < 0;
        if (back ? FocusPreviousPane() : FocusNextPane()) return TRUE;
    }
    if (pMsg->message == WM_MOUSEMOVE || pMsg->message == WM_LBUTTONDOWN || pMsg->message == WM_LBUTTONUP)
        m_toolButtons.RelayToTips(*pMsg);
    if (pMsg->message == WM_KEYDOWN && pMsg->wParam == VK_ESCAPE && IsRecordDragging()) OnListExCancelDrag(0, 0);
    return CView::PreTranslateMessage(pMsg);
}

void CZorvikanDesktopView::OnDraw(CDC* pDC)
{
    m_printCommands.OnViewDrawn();
    const ViewGeometry g = GetGeometry();
    if (m_viewState.showingDetails && pDC) {
        const ViewRect d = g.DetailsArea();
        DrawSplitterGrip(pDC, CRect(d.left, d.top, d.right, d.bottom));
        DrawPaneBorder(pDC);
        CPen pen;
        pen.CreatePen(PS_SOLID, 1, ::GetSysColor(COLOR_3DSHADOW));
        CPen* old = pDC->SelectObject(&pen);
        pDC->MoveTo(d.left + kSplitterStripWidth, d.bottom);
        pDC->LineTo(d.right, d.bottom);
        pDC->SelectObject(old);
    }
    if (m_nViewMode == kViewModePanel && pDC && m_panelRecords.m_hWnd) {
        RECT records{};
        m_panelRecords.GetWindowRect(&records);
        ScreenToClient(&records);
        const ViewRect d = g.DisplayArea();
        DrawSplitterGrip(pDC, CRect(records.left - kSplitterStripWidth, d.top, records.left + 2, d.bottom));
    }
    if (m_nViewMode == kViewModePanel) FitPanelColumns();
}

void CZorvikanDesktopView::OnDrawItem(int nIDCtl, LPDRAWITEMSTRUCT lpDrawItemStruct)
{
    // The tree draws itself.
    if (nIDCtl == IDC_CATEGORY_TREE) return;
    CView::OnDrawItem(nIDCtl, lpDrawItemStruct);
}

void CZorvikanDesktopView::OnFind()
{
    if (CMainFrame* frame = Frame())
        if (frame->GetDialogToolbar().m_edSearch.m_hWnd) frame->GetDialogToolbar().m_edSearch.SetFocus();
}

void CZorvikanDesktopView::OnUpdateAlwaysEnabled(CCmdUI*) {}
void CZorvikanDesktopView::OnSetFocus(CWnd*)
{
    // The view takes no keys of its own: they go to the records it shows.
    FocusShownDisplay();
}
void CZorvikanDesktopView::OnRButtonDown(UINT nFlags, CPoint point) { CView::OnRButtonDown(nFlags, point); }
void CZorvikanDesktopView::OnControlNotifyNothing(UINT, NMHDR*, LRESULT* pResult) { *pResult = 0; }
