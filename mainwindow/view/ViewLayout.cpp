// The main view's geometry: display and details areas, the button strips,
// the splitters, background and the mouse on the view itself; its fonts and
// row colour; the panel's smart-list entries.
#include <cstring>

#include "app/services/ZorvikanDesktopApp.h"
#include "core/prefs/AppPrefMgr.h"
#include "core/prefs/AppPrefs.h"
#include "framework/CommonDialogs.h"
#include "framework/DC.h"
#include "mainwindow/MainWindowIds.h"
#include "mainwindow/view/ZorvikanDesktopView.h"
#include "toolkit/ToolkitIds.h"
#include "toolkit/NoRedraw.h"
#include "toolkit/dpi/DisplayDpi.h"

namespace {

CRect ToRect(const ViewRect& r) { return CRect(r.left, r.top, r.right, r.bottom); }

}  // namespace

ViewGeometry CZorvikanDesktopView::GetGeometry() const
{
    ViewGeometry g;
    RECT r{};
    // Before the window exists the client rectangle stays all zero, so every area derived from it
    // is empty.
    if (m_hWnd) ::GetClientRect(m_hWnd, &r);
    g.client = {r.left, r.top, r.right, r.bottom};
    // The stored details width is passed through LaidOutDetailsWidth together with the client
    // width, so the width used can differ from the stored one.
    g.detailsWidth = LaidOutDetailsWidth(m_viewState.detailsWidth, r.right - r.left);
    g.showingDetails = m_viewState.showingDetails;
    g.dpi = DisplayDpi();
    return g;
}

DetailsStyle CZorvikanDesktopView::GetDetailsStyle() const
{
    DetailsStyle style;
    style.rowColour = m_viewState.rowColor;
    // The style borrows these font handles; m_fonts keeps the CFont objects.
    style.listFont = static_cast<HFONT>(m_fonts.ListFont().m_hObject);
    style.boldFont = static_cast<HFONT>(m_fonts.BoldFont().m_hObject);
    style.linkFont = static_cast<HFONT>(m_fonts.LinkFont().m_hObject);
    style.boldLinkFont = static_cast<HFONT>(m_fonts.BoldLinkFont().m_hObject);
    style.headingHeight = m_fonts.HeadingHeight();
    return style;
}

CRect CZorvikanDesktopView::GetListRect() const { return ToRect(GetGeometry().DisplayArea()); }

CRect CZorvikanDesktopView::GetDetailsRect() const { return ToRect(GetGeometry().DetailsArea()); }

void CZorvikanDesktopView::DrawPaneBorder(CDC* pDC)
{
    const ViewRect d = GetGeometry().DisplayArea();
    CPen pen;
    pen.CreatePen(PS_SOLID, 1, ::GetSysColor(COLOR_3DSHADOW));
    CPen* old = pDC->SelectObject(&pen);
    // All four edges are drawn just outside the display area, so the frame encloses the list
    // placed there without covering it.
    pDC->MoveTo(d.left - 1, d.top - 1);
    pDC->LineTo(d.right, d.top - 1);
    pDC->LineTo(d.right, d.bottom);
    pDC->LineTo(d.left - 1, d.bottom);
    pDC->LineTo(d.left - 1, d.top - 1);
    pDC->SelectObject(old);
}

void CZorvikanDesktopView::DrawSplitterGrip(CDC* pDC, const CRect& rect)
{
    const CRect strip(rect.left, rect.top, rect.left + kSplitterStripWidth, rect.bottom);
    pDC->FillSolidRect(&strip, ::GetSysColor(COLOR_BTNFACE));
    // Twelve lines three pixels apart, from 18 pixels above the middle.
    CPen pen;
    pen.CreatePen(PS_SOLID, 1, RGB(0, 0, 0));
    CPen* old = pDC->SelectObject(&pen);
    // For example, a strip from y 100 to 300 gets lines at y 182, 185, and so on up to 215, each
    // from left + 2 to left + 10.
    const int first = (strip.top + strip.bottom) / 2 - 18;
    for (int i = 0; i < 12; ++i) {
        pDC->MoveTo(strip.left + 2, first + 3 * i);
        pDC->LineTo(strip.left + 10, first + 3 * i);
    }
    pDC->SelectObject(old);
}

void CZorvikanDesktopView::PlaceStripButtons()
{
    const ViewGeometry g = GetGeometry();
    // In panel mode the strip buttons are placed relative to the records list's left edge; in
    // other modes they go along the bottom.
    const bool panel = m_nViewMode == kViewModePanel && m_panelRecords.m_hWnd;
    RECT descriptions{};
    if (panel) {
        m_panelRecords.GetWindowRect(&descriptions);
        ScreenToClient(&descriptions);
    }
    // Slots are numbered from 1, hence i + 1.
    const UINT strip[3] = {ID_NEW_ITEM, ID_DUPLICATE_ITEM, ID_SHOW_DETAILS};
    for (int i = 0; i < 3; ++i) {
        CBitmapButton* button = GetToolButton(strip[i]);
        if (!button || !button->m_hWnd) continue;
        const CRect r = ToRect(panel ? g.PanelStripSlot(i + 1, descriptions.left) : g.BottomSlot(i + 1));
        // Where the button stood is painted over: its picture must not
        // stay behind as a dead second button. One that stays where it is
        // is left alone: the view paints around its children.
        CRect old;
        button->GetWindowRect(&old);
        ScreenToClient(&old);
        // A button that has not moved is skipped, which saves a needless repaint.
        if (old == r) continue;
        InvalidateRect(&old, TRUE);
        button->MoveWindow(&r, FALSE);
        InvalidateRect(&r, FALSE);
        // Moved without repainting: the button draws itself at its new place.
        button->Invalidate(FALSE);
    }
    // Outside panel mode the new-type button takes bottom slot 1, the same slot as the new-item
    // button, and it is moved and repainted on every call.
    if (CBitmapButton* newType = GetToolButton(ID_NEW_TYPE))
        if (newType->m_hWnd) {
            const CRect r = ToRect(g.BottomSlot(1));
            newType->MoveWindow(&r, FALSE);
            newType->Invalidate(FALSE);
        }
    const UINT details[7] = {ID_EDIT_ITEM, ID_DELETE_ITEM,  ID_TOGGLE_MASK,   ID_EMAIL_ITEMS,
                             ID_AUTO_FILL, ID_PRINT_RECORD, ID_ADD_ATTACHMENT};
    for (int i = 0; i < 7; ++i) {
        CBitmapButton* button = GetToolButton(details[i]);
        if (!button || !button->m_hWnd) continue;
        const CRect r = ToRect(g.DetailsSlot(i + 1));
        CRect old;
        button->GetWindowRect(&old);
        ScreenToClient(&old);
        if (old == r) continue;
        button->MoveWindow(&r, FALSE);
        InvalidateRect(&r, FALSE);
        button->Invalidate(FALSE);
    }
}

void CZorvikanDesktopView::OnSize(UINT nType, int cx, int cy)
{
    CView::OnSize(nType, cx, cy);
    // A size message can arrive before the children exist, so nothing is laid out until the record
    // list has a window.
    if (!m_recordList.m_hWnd) return;
    const ViewGeometry g = GetGeometry();

    const CRect display = ToRect(g.DisplayArea());
    // The record list takes the display area in every mode; the tree is placed over the same area
    // only in tree mode.
    m_recordList.MoveWindow(&display, TRUE);
    // In panel mode this reads the records list's old position; LayoutPanel calls
    // PlaceStripButtons again once that list has moved.
    PlaceStripButtons();
    if (m_nViewMode == kViewModeTree && m_tree.m_hWnd) {
        m_tree.MoveWindow(&display, TRUE);
        InvalidateRect(&display, TRUE);
    }
    if (m_nViewMode == kViewModePanel && m_panelTypes.m_hWnd) LayoutPanel(g);
    if (m_details.Pane().m_hWnd) {
        const CRect pane = ToRect(g.DetailsPane());
        m_details.Pane().MoveWindow(&pane, TRUE);
    }
    Invalidate(TRUE);
}

void CZorvikanDesktopView::LayoutPanel(const ViewGeometry& g)
{
    CRect left = ToRect(g.PanelLeftColumn());
    // The smart lists take the bottom of the left column, at a height that depends on their
    // measured frame, header and rows and on whether m_nPanelSmartExpanded is 1; the types list
    // fills the space above.
    const int top = SmartListTop(left.bottom, PanelSmartListMetrics(), m_nPanelSmartExpanded == 1);
    const CRect smart(left.left, top, left.right, left.bottom);
    m_panelSmartLists.MoveWindow(&smart, TRUE);
    m_panelSmartLists.AutoSizeLastColumn();
    const CRect types(left.left, left.top, left.right, top);
    m_panelTypes.MoveWindow(&types, TRUE);
    const CRect right = ToRect(g.PanelRightColumn());
    m_panelRecords.MoveWindow(&right, TRUE);
    PlaceStripButtons();
    Invalidate(TRUE);
    // Columns are fitted only after every list has its new size.
    FitPanelColumns();
}

SmartListMetrics CZorvikanDesktopView::PanelSmartListMetrics()
{
    SmartListMetrics list;
    CListCtrlEx& smart = m_panelSmartLists;
    if (!smart.m_hWnd) return list;
    RECT window{}, client{}, row{};
    smart.GetWindowRect(&window);
    smart.GetClientRect(&client);
    // The frame height is the window height minus the client height, which covers the borders and
    // any horizontal bar; the row height is taken from the first row, so it stays unset in an
    // empty list.
    list.frame = (window.bottom - window.top) - client.bottom;
    if (CHeaderCtrl* header = smart.GetHeaderCtrl()) {
        RECT r{};
        header->GetWindowRect(&r);
        list.header = r.bottom - r.top;
    }
    list.rows = smart.GetItemCount();
    if (list.rows > 0 && smart.GetItemRect(0, &row, LVIR_BOUNDS)) list.row = row.bottom - row.top;
    return list;
}

void CZorvikanDesktopView::FitPanelColumns()
{
    for (CListCtrlEx* list : {&m_panelTypes, &m_panelRecords}) {
        if (!list->m_hWnd) continue;
        // The column fills the list inside its border, so that no empty
        // horizontal scroll bar appears; room for the vertical one when the
        // rows do not fit on one page and it is not there yet.
        RECT r{};
        list->GetClientRect(&r);
        int width = r.right;
        const bool barShown = (list->GetStyle() & WS_VSCROLL) != 0;
        // For example, with a client width of 200, 30 rows, 20 rows per page and no bar yet, the
        // column gets 200 minus the scroll bar width.
        if (!barShown && list->GetItemCount() > list->GetCountPerPage()) width -= ::GetSystemMetrics(SM_CXVSCROLL);
        list->SetColumnWidth(0, width);
    }
}

BOOL CZorvikanDesktopView::OnEraseBkgnd(CDC* pDC)
{
    const ViewGeometry g = GetGeometry();
    CRect client;
    GetClientRect(&client);
    // SaveDC and RestoreDC undo the clip exclusions, so the DC is handed back with the clipping it
    // came with.
    pDC->SaveDC();
    // The view draws under its children (no WS_CLIPCHILDREN): leave out the
    // details pane and every child shown, so that none is painted over.
    if (m_viewState.showingDetails) {
        const CRect pane = ToRect(g.DetailsPane());
        pDC->ExcludeClipRect(&pane);
    }
    // Each visible child is left out by its window rectangle, converted to client coordinates.
    for (HWND child = ::GetWindow(m_hWnd, GW_CHILD); child; child = ::GetWindow(child, GW_HWNDNEXT)) {
        if (!(::GetWindowLongA(child, GWL_STYLE) & WS_VISIBLE)) continue;
        RECT r{};
        ::GetWindowRect(child, &r);
        ScreenToClient(&r);
        pDC->ExcludeClipRect(&r);
    }
    CRect fill(client.left, client.top, client.right + 1, client.bottom + 1);
    pDC->FillSolidRect(&fill, ::GetSysColor(COLOR_3DFACE));
    pDC->RestoreDC(-1);
    // Returning TRUE reports the background as erased.
    return TRUE;
}

void CZorvikanDesktopView::OnMouseMove(UINT nFlags, CPoint point)
{
    const ViewGeometry g = GetGeometry();
    // Each splitter is prepared only when its layout is shown and the pointer is over its strip.
    if (m_viewState.showingDetails && g.InDetailsSplitter(point.x)) PrepareDetailsSplitter();
    if (InPanelSplitterStrip(point.x)) PreparePanelSplitter();
    CView::OnMouseMove(nFlags, point);
}

void CZorvikanDesktopView::OnLButtonDown(UINT nFlags, CPoint point)
{
    const ViewGeometry g = GetGeometry();
    if (m_viewState.showingDetails && g.InDetailsSplitter(point.x)) {
        // m_nSplitterDrag records which splitter took the press, 1 for details and 2 for panel; if
        // OnLButtonDown declines, the flag keeps its previous value.
        if (m_detailsSplitter.OnLButtonDown(this, this, point.x, point.y)) m_nSplitterDrag = 1;
        Invalidate();
        UpdateWindow();
    } else if (InPanelSplitterStrip(point.x)) {
        if (m_panelSplitter.OnLButtonDown(this, this, point.x, point.y)) m_nSplitterDrag = 2;
        Invalidate();
        UpdateWindow();
    } else {
        // A click on the background discards a drag not yet applied.
        m_nSplitterDrag = 0;
    }
    CView::OnLButtonDown(nFlags, point);
}

bool CZorvikanDesktopView::InPanelSplitterStrip(int x)
{
    // Outside panel mode, or before the records list exists, there is no panel splitter.
    if (m_nViewMode != kViewModePanel || !m_panelRecords.m_hWnd) return false;
    RECT records{};
    m_panelRecords.GetWindowRect(&records);
    ScreenToClient(&records);
    return InPanelSplitter(x, records.left);
}

void CZorvikanDesktopView::ApplyPanelSplitter()
{
    if (!m_panelRecords.m_hWnd || !m_panelTypes.m_hWnd || !m_panelSmartLists.m_hWnd) return;
    POINT start{}, end{};
    m_panelSplitter.GetLine(start, end);
    // Only the line's x is used; the records list starts 7 pixels to its right and both left lists
    // end 5 pixels to its left, so x 300 gives records.left 307 and types.right 295.
    const int x = start.x;
    auto clientRect = [this](CWnd& child) {
        CRect r;
        child.GetWindowRect(&r);
        ScreenToClient(&r);
        return r;
    };
    CRect records = clientRect(m_panelRecords);
    CRect types = clientRect(m_panelTypes);
    CRect smart = clientRect(m_panelSmartLists);
    records.left = x + 7;
    types.right = x - 5;
    smart.right = x - 5;
    m_panelRecords.MoveWindow(&records, TRUE);
    m_panelTypes.MoveWindow(&types, TRUE);
    m_panelSmartLists.MoveWindow(&smart, TRUE);
    PlaceStripButtons();
    // The smart list's first column is set to the list's full width, and AutoSizeLastColumn then
    // adjusts the last column.
    m_panelSmartLists.SetColumnWidth(0, smart.Width());
    m_panelSmartLists.AutoSizeLastColumn();
    FitPanelColumns();
    Invalidate(TRUE);
}

void CZorvikanDesktopView::OnLButtonUp(UINT nFlags, CPoint point)
{
    // Capture is released only while a drag is marked; the drag is applied later in
    // OnChildListMouseMove, not here.
    if (m_nSplitterDrag && ::GetCapture() == m_hWnd) ::ReleaseCapture();
    CView::OnLButtonUp(nFlags, point);
}

LRESULT CZorvikanDesktopView::OnChildListMouseMove(WPARAM, LPARAM)
{
    // A finished drag takes effect once the mouse is over a child display.
    if (m_nSplitterDrag == 1) {
        POINT start{}, end{};
        m_detailsSplitter.GetLine(start, end);
        RECT client{};
        GetClientRect(&client);
        // The width runs from the client's right edge to the middle of the splitter strip; with a
        // client width of 1000, the line at x 700 and a strip 10 wide, it is 1000 - 695 = 305.
        const int width = client.right - (start.x - kSplitterStripWidth / 2);
        if (width > 0) m_viewState.detailsWidth = width;
        // OnSize lays out every child again with the new details width.
        OnSize(SIZE_RESTORED, client.right, client.bottom);
    } else if (m_nSplitterDrag == 2) {
        ApplyPanelSplitter();
    }
    // The flag is cleared on every call, so later mouse moves over a child change nothing.
    m_nSplitterDrag = 0;
    return 0;
}

void CZorvikanDesktopView::OnLButtonDblClk(UINT nFlags, CPoint point)
{
    const CRect details = GetDetailsRect();
    // A double-click inside the shown details area is sent on as the edit command.
    if (m_viewState.showingDetails && details.PtInRect(point)) SendMessage(WM_COMMAND, ID_EDIT_ITEM, 0);
    CView::OnLButtonDblClk(nFlags, point);
}

LRESULT CZorvikanDesktopView::OnListExSelect(WPARAM wParam, LPARAM)
{
    // Selections in the panel's lists are acted on only in panel mode.
    if (!InPanelMode()) return 0;
    switch ((int)wParam) {
    case IDC_PANEL_TYPES:
        // A new type selection refills the records list, and the details then show whatever
        // GetSelectedRecord returns.
        FillPanelRecords(nullptr);
        ShowDetails(GetSelectedRecord());
        break;
    case IDC_PANEL_RECORDS: OnPanelRecordSelected(); break;
    case IDC_PANEL_SMART_LISTS: {
        const int row = m_panelSmartLists.GetNextItem(-1, LVNI_SELECTED);
        // A smart list is shown only when a row is selected; with no selection nothing changes.
        if (row >= 0) ShowSmartList(row);
        break;
    }
    default: break;
    }
    return 0;
}

void CZorvikanDesktopView::SetMaskButtonText(const CString& text)
{
    if (CBitmapButton* mask = GetToolButton(ID_TOGGLE_MASK))
        if (mask->m_hWnd) mask->SetWindowText(text);
}

void CZorvikanDesktopView::GetSmartList(int row, std::vector<CRecord*>& records)
{
    // Row 0 is recently added, row 1 recently viewed and row 2 most viewed; any other row, or no
    // app, leaves records empty.
    records.clear();
    CZorvikanDesktopApp* app = App();
    if (!app) return;
    CRecordPtrArray found;
    if (row == 0)
        app->GetRecentlyAdded(m_database.GetRecords(), found);
    else if (row == 1)
        app->GetRecentlyViewed(m_database.GetRecords(), found);
    else if (row == 2)
        app->GetMostViewed(m_database.GetRecords(), found);
    // Only the pointers are copied into the vector.
    for (INT_PTR i = 0; i < found.GetSize(); ++i) records.push_back(found[i]);
}

void CZorvikanDesktopView::FillSmartListEntries()
{
    if (!InPanelMode()) return;
    // Drawn once when filled, not after every row.
    CNoRedraw quiet(m_panelSmartLists);
    m_panelSmartLists.DeleteAllItems();
    const char* names[3] = {"Recently Added", "Recently Viewed", "Most Viewed"};
    std::vector<CRecord*> records;
    for (int row = 0; row < 3; ++row) {
        GetSmartList(row, records);
        CString text;
        // Each entry shows its count, for example "Recently Viewed (12)"; the full query runs for
        // every row to get that count.
        text.Format("%s (%d)", names[row], (int)records.size());
        m_panelSmartLists.InsertItem(row, text);
    }
}

void CZorvikanDesktopView::ShowSmartList(int row) { FillPanelRecordList(nullptr, row); }

void CZorvikanDesktopView::ChooseListFont(CWnd* owner)
{
    LOGFONTA lf = m_fonts.Description();
    // Owned by the view, the dialog would belong to the main window: the
    // sheet that asked would stay usable, and the main window be enabled
    // beneath the sheet once the dialog closes.
    CFontDialog dialog(&lf, CF_SCREENFONTS | CF_EFFECTS, nullptr, owner ? owner : this);
    // On cancel, the font and the preferences are left as they were.
    if (RunModal(dialog) != IDOK) return;
    LOGFONTA chosen{};
    dialog.GetCurrentFont(&chosen);
    m_fonts.SetDescription(chosen);
    // The font is stored in the user's preferences and in the view state; without a user, only the
    // description changes.
    if (CUserItem* user = CurrentUser()) {
        BYTE stored[kLogFontSize] = {};
        // The LOGFONTA is stored as kLogFontSize raw bytes.
        std::memcpy(stored, &chosen, kLogFontSize);
        CAppPrefMgr::GetInstance()->GetPrefs()->SetFont(user, stored);
        std::memcpy(m_viewState.font, stored, kLogFontSize);
        m_viewState.hasFont = true;
    }
    // The fonts are built again from the new description before any control is sent the list font.
    m_fonts.BuildFonts();
    for (CWnd* control :
         {static_cast<CWnd*>(&m_recordList), static_cast<CWnd*>(&m_tree), static_cast<CWnd*>(&m_panelTypes),
          static_cast<CWnd*>(&m_panelRecords), static_cast<CWnd*>(&m_panelSmartLists)}) {
        if (!control->m_hWnd) continue;
        // WM_SETFONT with TRUE redraws each existing control in the new font; controls without a
        // window are skipped.
        control->SendMessage(WM_SETFONT, (WPARAM)(HFONT)m_fonts.ListFont(), TRUE);
        control->Invalidate();
    }
    RECT client{};
    GetClientRect(&client);
    // OnSize lays the children out again at the current client size after the font change.
    OnSize(SIZE_RESTORED, client.right, client.bottom);
    const CRect details = GetDetailsRect();
    InvalidateRect(&details);
    if (m_details.Pane().m_hWnd) m_details.Pane().Invalidate();
}

void CZorvikanDesktopView::ChooseRowColour(CWnd* owner)
{
    CUserItem* user = CurrentUser();
    std::shared_ptr<CAppPrefs> prefs = CAppPrefMgr::GetInstance()->GetPrefs();
    // The dialog starts from the user's stored colour, or from the view state's colour when there
    // is no user.
    CColorDialog dialog(user ? (COLORREF)prefs->GetRowColor(user) : (COLORREF)m_viewState.rowColor, 0,
                        owner ? owner : this);
    if (RunModal(dialog) != IDOK) return;
    const COLORREF colour = dialog.GetColor();
    if (user) prefs->SetRowColor(user, colour);
    m_viewState.rowColor = colour;
    // The record list's even-row colour is set in every mode, while the other controls are
    // recoloured only for the current mode.
    m_recordList.m_crEvenRow = colour;
    if (m_nViewMode == kViewModeList) {
        m_recordList.Invalidate();
    } else if (m_nViewMode == kViewModeTree && m_tree.m_hWnd) {
        // The tree keeps the list font the user chose.
        m_tree.SetBkColor(colour);
        m_tree.Invalidate();
    } else if (m_nViewMode == kViewModePanel) {
        for (CListCtrlEx* list : {&m_panelTypes, &m_panelRecords, &m_panelSmartLists}) {
            if (!list->m_hWnd) continue;
            list->SetBkColor(colour);
            // Both the background and the text background are set, so the rows and the text behind
            // them share the colour.
            list->SetTextBkColor(colour);
            list->Invalidate();
        }
    }
    const CRect details = GetDetailsRect();
    InvalidateRect(&details);
    if (m_details.Pane().m_hWnd) m_details.Pane().Invalidate();
}
