// The panel lists' column click, which folds and unfolds the smart-list pane
// (the record popup, moves and the panel's drag are CRecordMoves').
#include "mainwindow/view/ZorvikanDesktopView.h"

// ---- The smart-list pane -------------------------------------------------------

LRESULT CZorvikanDesktopView::OnListExColumnClick(WPARAM, LPARAM lParam)
{
    auto* header = reinterpret_cast<CHeaderCtrl*>(lParam);
    // Only panel mode acts, and only once the header, its window and the smart-list pane exist;
    // otherwise the click changes nothing.
    if (m_nViewMode != kViewModePanel || !header || !header->m_hWnd || !m_panelSmartLists.m_hWnd) return 0;
    HDITEMA item{};
    item.mask = HDI_FORMAT;
    // Column 0's current format is read first, so the sort-arrow bits below change while its other
    // format bits are kept.
    header->GetItem(0, &item);

    // Both rectangles end up in this view's client coordinates, the same frame MoveWindow expects
    // for a child window.
    auto rectInView = [this](const CWnd& list) {
        CRect r;
        list.GetWindowRect(&r);
        ScreenToClient(&r);
        return r;
    };
    const CRect records = rectInView(m_panelRecords);
    CRect types = rectInView(m_panelTypes);
    CRect smart = rectInView(m_panelSmartLists);

    item.fmt |= HDF_BITMAP_ON_RIGHT | HDF_IMAGE;
    // Each click toggles the pane: a down arrow goes with expanded (1) and an up arrow with folded
    // (0).
    if (m_nPanelSmartExpanded == 0) {
        item.fmt = (item.fmt | HDF_SORTDOWN) & ~HDF_SORTUP;
        m_nPanelSmartExpanded = 1;
    } else {
        item.fmt = (item.fmt | HDF_SORTUP) & ~HDF_SORTDOWN;
        m_nPanelSmartExpanded = 0;
    }
    // The types list ends where the smart-list pane begins, and the pane reaches down to the
    // records list's bottom, so the two always share one edge.
    const int boundary = SmartListTop(records.bottom, PanelSmartListMetrics(), m_nPanelSmartExpanded == 1);
    types.bottom = boundary;
    smart.top = boundary;
    smart.bottom = records.bottom;
    m_panelTypes.MoveWindow(&types, TRUE);
    m_panelSmartLists.MoveWindow(&smart, TRUE);
    header->SetItem(0, &item);
    m_panelSmartLists.AutoSizeLastColumn();
    return 0;
}
