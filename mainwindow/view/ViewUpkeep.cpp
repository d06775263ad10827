// The main view's upkeep: the mode commands' states, the splitter limits and
// cursor, Tab between the panel's lists, the details heading's colour.
#include "mainwindow/view/ZorvikanDesktopView.h"

#include "framework/FrameWnd.h"
#include "mainwindow/MainWindowIds.h"
#include "mainwindow/upkeep/ViewUpkeepRules.h"
#include "toolkit/ToolkitIds.h"

namespace {

// Copies the fields in RECT order: left, top, right, bottom.
ViewRect ToViewRect(const RECT& r) { return {r.left, r.top, r.right, r.bottom}; }

// Each of the three lines is vertical, at x from top to bottom: the current position, the leftmost
// and the rightmost the bar may be dragged to, and the rectangle the drag is clipped to.
void Apply(CSplitterBar& bar, const SplitterLimits& s)
{
    bar.SetLine({s.line.x, s.line.top}, {s.line.x, s.line.bottom});
    bar.SetMinLine({s.minLine.x, s.minLine.top}, {s.minLine.x, s.minLine.bottom});
    bar.SetMaxLine({s.maxLine.x, s.maxLine.top}, {s.maxLine.x, s.maxLine.bottom});
    bar.SetClipRect(RECT{s.clip.left, s.clip.top, s.clip.right, s.clip.bottom});
}

}  // namespace

void CZorvikanDesktopView::OnUpdateTreeView(CCmdUI* pCmdUI)
{
    pCmdUI->Enable(IsModeCommandEnabled(kModeCommandTree, m_nViewMode));
}

// Each mode command is enabled or disabled by IsModeCommandEnabled for the current view mode.
void CZorvikanDesktopView::OnUpdatePanelView(CCmdUI* pCmdUI)
{
    pCmdUI->Enable(IsModeCommandEnabled(kModeCommandPanel, m_nViewMode));
}

void CZorvikanDesktopView::OnUpdateListView(CCmdUI* pCmdUI)
{
    pCmdUI->Enable(IsModeCommandEnabled(kModeCommandList, m_nViewMode));
}

void CZorvikanDesktopView::OnUpdateSelectAll(CCmdUI* pCmdUI)
{
    pCmdUI->Enable(IsModeCommandEnabled(kModeCommandSelectAll, m_nViewMode));
}

void CZorvikanDesktopView::PrepareDetailsSplitter()
{
    RECT client{};
    GetClientRect(&client);
    const ViewRect details = GetGeometry().DetailsArea();
    ViewRect records;
    const bool panel = InPanelMode();
    // In panel mode the records list's rectangle goes into the limits; in the other modes null is
    // passed.
    if (panel) {
        RECT r{};
        m_panelRecords.GetWindowRect(&r);
        // GetWindowRect gives screen coordinates; the limits work in the view's client
        // coordinates.
        ScreenToClient(&r);
        records = ToViewRect(r);
    }
    Apply(m_detailsSplitter, DetailsSplitterLimits(ToViewRect(client), details, panel ? &records : nullptr));
}

void CZorvikanDesktopView::PreparePanelSplitter()
{
    // Without the records list there is nothing to measure, and the bar keeps its previous limits.
    if (!m_panelRecords.m_hWnd) return;
    RECT client{}, r{};
    GetClientRect(&client);
    m_panelRecords.GetWindowRect(&r);
    ScreenToClient(&r);
    Apply(m_panelSplitter, PanelSplitterLimits(ToViewRect(client), ToViewRect(r)));
}

BOOL CZorvikanDesktopView::OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message)
{
    // The details splitter is asked first; the panel splitter only in panel mode, and otherwise
    // the default cursor applies.
    if (m_detailsSplitter.OnSetCursor(this, nHitTest)) return TRUE;
    if (m_nViewMode == kViewModePanel && m_panelSplitter.OnSetCursor(this, nHitTest)) return TRUE;
    return CView::OnSetCursor(pWnd, nHitTest, message);
}

void CZorvikanDesktopView::SelectPanelRow(CListCtrlEx& list, int row)
{
    // A negative row, such as the -1 GetNextItem returns when nothing is selected, becomes row 0.
    if (row < 0) row = 0;
    list.SetItemState(row, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    list.SetFocus();
}

namespace {

// Focus that is null or on none of the three lists, such as the search box, gives kPaneNone.
PanelPane PaneOf(HWND focus, HWND types, HWND records, HWND smart)
{
    if (focus && focus == types) return kPaneTypes;
    if (focus && focus == records) return kPaneRecords;
    if (focus && focus == smart) return kPaneSmartLists;
    return kPaneNone;
}

}  // namespace

bool CZorvikanDesktopView::FocusNextPane()
{
    // Outside panel mode Tab has no panes to walk and just puts focus on the tree or the record
    // list.
    if (m_nViewMode != kViewModePanel) return FocusModeDisplay();
    if (!m_panelTypes.m_hWnd) return false;
    const PanelPane from = PaneOf(::GetFocus(), m_panelTypes.m_hWnd, m_panelRecords.m_hWnd, m_panelSmartLists.m_hWnd);
    switch (NextPanelPane(from, true)) {
    case kPaneRecords: SelectPanelRow(m_panelRecords, 0); break;
    case kPaneSmartLists:
        SelectPanelRow(m_panelSmartLists, 0);
        ShowDetails(GetSelectedRecord());
        UpdateRecordButtons(GetSelectedRecord());
        break;
    default:
        // The types list keeps its selected row (row 0 when none), and the records list is
        // refilled for that type before details are shown.
        SelectPanelRow(m_panelTypes, m_panelTypes.GetNextItem(-1, LVNI_SELECTED));
        FillPanelRecords(nullptr);
        ShowDetails(GetSelectedRecord());
        break;
    }
    return true;
}

bool CZorvikanDesktopView::FocusPreviousPane()
{
    if (m_nViewMode != kViewModePanel) return FocusModeDisplay();
    if (!m_panelTypes.m_hWnd) return false;
    const PanelPane from = PaneOf(::GetFocus(), m_panelTypes.m_hWnd, m_panelRecords.m_hWnd, m_panelSmartLists.m_hWnd);
    switch (NextPanelPane(from, false)) {
    case kPaneSmartLists: {
        // Backwards into the smart lists keeps their current selection, or row 0, and shows that
        // list.
        int row = m_panelSmartLists.GetNextItem(-1, LVNI_SELECTED);
        if (row < 0) row = 0;
        SelectPanelRow(m_panelSmartLists, row);
        ShowSmartList(row);
        break;
    }
    case kPaneTypes:
        SelectPanelRow(m_panelTypes, m_panelTypes.GetNextItem(-1, LVNI_SELECTED));
        FillPanelRecords(nullptr);
        ShowDetails(GetSelectedRecord());
        UpdateRecordButtons(GetSelectedRecord());
        break;
    default:
        // Any other target lands on the records list's first row.
        SelectPanelRow(m_panelRecords, 0);
        ShowDetails(GetSelectedRecord());
        break;
    }
    return true;
}

bool CZorvikanDesktopView::FocusModeDisplay()
{
    // The tree in tree mode; the record list in every other mode.
    CWnd& display = m_nViewMode == kViewModeTree ? static_cast<CWnd&>(m_tree) : static_cast<CWnd&>(m_recordList);
    if (!display.m_hWnd) return false;
    display.SetFocus();
    return true;
}

namespace {

// Shown and taking keys: a window the keyboard may be given to.
bool TakesKeys(HWND window) { return window && ::IsWindowVisible(window) && ::IsWindowEnabled(window); }

HWND DisplayOf(RecordDisplay display, HWND list, HWND tree, HWND panelRecords)
{
    // Any display value other than tree or panel records maps to the record list.
    return display == kDisplayTree ? tree : display == kDisplayPanelRecords ? panelRecords : list;
}

}  // namespace

void CZorvikanDesktopView::FocusShownDisplay()
{
    // Hidden (the lock, a change of mode on its way), it is left alone.
    const HWND display =
        DisplayOf(KeyboardDisplayOf(m_nViewMode), m_recordList.m_hWnd, m_tree.m_hWnd, m_panelRecords.m_hWnd);
    if (TakesKeys(display)) ::SetFocus(display);
}

HWND CZorvikanDesktopView::GetKeyboardControl() const
{
    // The frame remembers which of its controls had the keyboard; without a frame there is none.
    CFrameWnd* frame = GetParentFrame();
    return frame ? frame->GetFocusedControl() : nullptr;
}

void CZorvikanDesktopView::GiveKeyboardBack(HWND before)
{
    CFrameWnd* frame = GetParentFrame();
    if (!frame) return;
    // The view's own window takes no keys: it stands for the records shown.
    if (before && before != m_hWnd && ::IsChild(frame->m_hWnd, before) && TakesKeys(before)) {
        frame->GiveFocusBack(before);
        return;
    }
    const HWND display =
        DisplayOf(KeyboardDisplayOf(m_nViewMode), m_recordList.m_hWnd, m_tree.m_hWnd, m_panelRecords.m_hWnd);
    if (TakesKeys(display)) frame->GiveFocusBack(display);
}

COLORREF CZorvikanDesktopView::GetHeadingColour() const
{
    // The heading colour is derived from the row colour by HeadingColourOf.
    return (COLORREF)HeadingColourOf((uint32_t)m_viewState.rowColor);
}
