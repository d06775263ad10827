// The main view's list, tree and panel modes: switching, filling, the
// selected record, reload and refresh.
#include <algorithm>
#include <cstring>
#include <utility>
#include <vector>

#include "app/frame/MainFrm.h"
#include "app/services/ZorvikanDesktopApp.h"
#include "core/items/DefaultItems.h"
#include "core/items/FilterKeys.h"
#include "core/items/Record.h"
#include "app/res/Resource.h"
#include "core/items/TypeItem.h"
#include "core/prefs/AppPrefMgr.h"
#include "core/prefs/AppPrefs.h"
#include "mainwindow/MainWindowIds.h"
#include "mainwindow/models/FilterComboModel.h"
#include "mainwindow/models/FrontInsertOrder.h"
#include "mainwindow/models/RecordGroups.h"
#include "mainwindow/view/ZorvikanDesktopView.h"
#include "toolkit/NoRedraw.h"
#include "toolkit/images/DpiImages.h"

namespace {

// The image of the "Unfiled" node and row.
constexpr int kUnfiledImage = 24;

// Clears the selection row by selected row: the list is not walked for the
// one or few rows selected among thousands.
void DeselectRows(CListCtrl& list)
{
    // GetNextItem from -1 finds the first selected row, and each later search starts after the row
    // just cleared, so clearing rows as the loop goes skips none; the cost follows the selected
    // rows, not the list's length.
    for (int row = list.GetNextItem(-1, LVNI_SELECTED); row >= 0; row = list.GetNextItem(row, LVNI_SELECTED))
        list.SetItemState(row, 0, LVIS_SELECTED);
}

// Leaves at most one row selected and focused. A row below zero only clears, which FillPanelTypes
// uses for a list with no rows.
void SelectListRow(CListCtrl& list, int row)
{
    // Item -1 applies the state to every row, so the old selection and focus go in one call.
    list.SetItemState(-1, 0, LVIS_SELECTED | LVIS_FOCUSED);
    if (row < 0) return;
    list.SetItemState(row, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    // In panel mode GetSelectedRecord and FillPanelRecordList read the selection mark, not the
    // selected state, so the mark is moved with the selection.
    list.SendMessage(LVM_SETSELECTIONMARK, 0, row);
    // FALSE: a row that is only partly in view is scrolled fully into it.
    list.EnsureVisible(row, FALSE);
}

// A type node says it has children before they are made, so that it shows
// its button and can be opened.
HTREEITEM InsertTreeNode(CTreeCtrl& tree, const CString& text, int image, LPARAM data, HTREEITEM parent,
                         bool typeNode = false)
{
    // Zeroed so every field the mask leaves unset reads as empty.
    TVINSERTSTRUCTA insert{};
    insert.hParent = parent;
    insert.hInsertAfter = TVI_LAST;
    // TVIF_CHILDREN goes only with a type node; its cChildren of 1 gives the button before
    // OpenTreeNode makes any child, and record nodes get 0.
    insert.item.mask = TVIF_TEXT | TVIF_IMAGE | TVIF_SELECTEDIMAGE | TVIF_PARAM | (typeNode ? TVIF_CHILDREN : 0);
    insert.item.cChildren = typeNode ? 1 : 0;
    // The tree control copies the text as it inserts, so the CString only has to outlive this
    // call.
    insert.item.pszText = const_cast<LPSTR>((LPCSTR)text);
    insert.item.iImage = image;
    // The same image when selected, so a node's icon does not change as the caret moves onto it.
    insert.item.iSelectedImage = image;
    // A type pointer (null for the Unfiled node) or a record pointer; GetSelectedRecord and
    // TreeNodeRecords read records back from here.
    insert.item.lParam = data;
    return tree.InsertItem(&insert);
}

}  // namespace

RecordSearch CZorvikanDesktopView::GetViewSearch()
{
    RecordSearch search;
    // Without a frame or its search box the text stays as RecordSearch starts it.
    if (CMainFrame* frame = Frame())
        if (frame->GetDialogToolbar().m_edSearch.m_hWnd)
            frame->GetDialogToolbar().m_edSearch.GetWindowText(search.text);
    // Without a current user the case, whole-word and column settings stay RecordSearch's
    // defaults. A set search-columns option gives a field mask of 1, a single bit; an unset one
    // gives 0xFFFF, every bit.
    if (CUserItem* user = CurrentUser()) {
        std::shared_ptr<CAppPrefs> prefs = CAppPrefMgr::GetInstance()->GetPrefs();
        search.caseSensitive = prefs->GetCaseSensitive(user);
        search.wholeWord = prefs->GetWholeWord(user);
        // Read at every search, so the Options sheet's choice counts at once.
        search.fieldMask = prefs->GetSearchColumns(user) ? (WORD)1 : (WORD)0xFFFF;
    }
    return search;
}

// ---- Switching -------------------------------------------------------------

void CZorvikanDesktopView::DestroyTree()
{
    // The records held for unopened nodes are keyed by nodes of this tree, so they go before the
    // window does.
    m_treeUnopened.clear();
    if (m_tree.m_hWnd) m_tree.DestroyWindow();
}

void CZorvikanDesktopView::PutAwayPanelLists()
{
    // Hidden and emptied, not destroyed: MakePanelLists makes them once, and panel mode reuses
    // them.
    for (CListCtrlEx* list : {&m_panelTypes, &m_panelRecords, &m_panelSmartLists}) {
        if (!list->m_hWnd) continue;
        list->ShowWindow(SW_HIDE);
        list->DeleteAllItems();
    }
}

// The lists exist only after the first entry into panel mode; the fills check this before touching
// them.
bool CZorvikanDesktopView::InPanelMode() const { return m_nViewMode == kViewModePanel && m_panelTypes.m_hWnd; }

void CZorvikanDesktopView::SetFrameForMode(int mode)
{
    CMainFrame* frame = Frame();
    // Without the frame or its toolbar there are no buttons or combos to set.
    if (!frame || !frame->GetDialogToolbar().m_hWnd) return;
    CDialogToolbar& bar = frame->GetDialogToolbar();
    // Each mode button with the mode it chooses.
    const std::pair<CBitmapButton*, int> buttons[] = {{&bar.m_btnListView, kViewModeList},
                                                      {&bar.m_btnTreeView, kViewModeTree},
                                                      {&bar.m_btnPanelView, kViewModePanel}};
    for (const auto& button : buttons) {
        if (!button.first->m_hWnd) continue;
        // The button of the mode now shown is disabled and the other two enabled; mode
        // kViewModeTree leaves the list and panel buttons clickable.
        button.first->EnableWindow(button.second != mode);
        button.first->Invalidate();
    }
    // The tree and the panel group by type themselves.
    const int show = mode == kViewModeList ? SW_SHOW : SW_HIDE;
    if (bar.m_cbTypes.m_hWnd) bar.m_cbTypes.ShowWindow(show);
    if (bar.m_stTypes.m_hWnd) bar.m_stTypes.ShowWindow(show);
}

// Kept in the view state and, with a current user, stored as that user's latest view.
void CZorvikanDesktopView::StoreViewMode(int mode)
{
    m_viewState.viewMode = mode;
    if (CUserItem* user = CurrentUser()) CAppPrefMgr::GetInstance()->GetPrefs()->SetLatestView(user, mode);
}

void CZorvikanDesktopView::ShowDetailsPaneByFlag()
{
    // The pane follows the view's showingDetails flag, whatever mode is being entered.
    if (m_details.Pane().m_hWnd) m_details.Pane().ShowWindow(m_viewState.showingDetails ? SW_SHOW : SW_HIDE);
}

void CZorvikanDesktopView::OnListView()
{
    // The auto-fill button is disabled on every switch; UpdateRecordButtons enables it again when
    // row 0 is a web login.
    if (CBitmapButton* autoFill = GetToolButton(ID_AUTO_FILL)) autoFill->EnableWindow(FALSE);
    DestroyTree();
    PutAwayPanelLists();
    m_nViewMode = kViewModeList;
    // The new-type button shows in panel mode only.
    if (CBitmapButton* newType = GetToolButton(ID_NEW_TYPE)) newType->ShowWindow(SW_HIDE);

    PlaceStripButtons();
    // Unlike the tree and panel switches there is no early return here, so choosing list mode
    // again refills the list.
    FillRecordList();
    const CRect display = GetListRect();
    m_recordList.MoveWindow(&display, TRUE);
    m_recordList.ShowWindow(SW_SHOW);
    m_recordList.Invalidate();
    ShowDetailsPaneByFlag();
    SetFrameForMode(kViewModeList);

    StoreViewMode(kViewModeList);
    // Row 0 is selected, and the buttons follow its record; an empty list gives a null record,
    // which disables printing and attachments.
    m_recordList.SelectItem(0, TRUE);
    UpdateRecordButtons(m_recordList.GetItemCount() > 0 ? reinterpret_cast<CRecord*>(m_recordList.GetItemData(0))
                                                        : nullptr);
    // The type combo is shown in list mode alone (SetFrameForMode), so it is refilled on the way
    // in.
    RefillTypeCombo();
    m_recordList.SetFocus();
}

void CZorvikanDesktopView::OnTreeView()
{
    if (CBitmapButton* autoFill = GetToolButton(ID_AUTO_FILL)) autoFill->EnableWindow(FALSE);
    if (CBitmapButton* newType = GetToolButton(ID_NEW_TYPE)) newType->ShowWindow(SW_HIDE);
    // The buttons above are set even when the tree already shows; nothing else runs then.
    if (m_nViewMode == kViewModeTree) return;

    // -1 clears the selected state of every row of the hidden list.
    m_recordList.SetItemState(-1, 0, LVIS_SELECTED);
    m_recordList.ShowWindow(SW_HIDE);
    ShowDetailsPaneByFlag();
    // Each entry into tree mode builds a fresh tree window; leaving the mode destroys it.
    DestroyTree();
    PutAwayPanelLists();
    m_nViewMode = kViewModeTree;
    PlaceStripButtons();
    SetFrameForMode(kViewModeTree);

    const DWORD style = WS_CHILD | WS_VISIBLE | WS_BORDER | WS_TABSTOP | TVS_HASBUTTONS | TVS_HASLINES |
                        TVS_LINESATROOT | TVS_SHOWSELALWAYS | TVS_TRACKSELECT;
    m_tree.Create(style, GetListRect(), this, IDC_CATEGORY_TREE);
    m_tree.SetFont(&m_fonts.ListFont());
    // The user's row colour when there is a current user, else the one in the view state.
    COLORREF back = (COLORREF)m_viewState.rowColor;
    if (CUserItem* user = CurrentUser()) back = (COLORREF)CAppPrefMgr::GetInstance()->GetPrefs()->GetRowColor(user);
    m_tree.SetBkColor(back);
    m_tree.SetImageList(&GetSmallIcons(), TVSIL_NORMAL);

    FillTree(nullptr);
    // FillTree selects itself; this covers a first visible item it could not select.
    if (!m_tree.GetSelectedItem()) m_tree.SelectItem(m_tree.GetNextItem(nullptr, TVGN_FIRSTVISIBLE));
    StoreViewMode(kViewModeTree);
    // The tree opens on a type node, which is no record, so the pane shows none.
    ShowDetails(nullptr);
    m_tree.SetFocus();
}

COLORREF CZorvikanDesktopView::GetPanelRowColour()
{
    // As in tree mode: the current user's row colour, else the view state's.
    if (CUserItem* user = CurrentUser()) return (COLORREF)CAppPrefMgr::GetInstance()->GetPrefs()->GetRowColor(user);
    return (COLORREF)m_viewState.rowColor;
}

void CZorvikanDesktopView::CreatePanelList(CListCtrlEx& list, UINT id, DWORD style, const CRect& rect, LPCSTR heading,
                                           int width, bool icons)
{
    // The view owns its image list: the list must not destroy it with itself.
    list.Create(style | (icons ? LVS_SHAREIMAGELISTS : 0), rect, this, id);
    list.SetFont(&m_fonts.ListFont());
    // One column: the type name or the record's description.
    list.InsertColumn(0, heading, LVCFMT_LEFT, width);
}

// Made at the first entry into panel mode, not at start-up, which every user
// waits for; kept from then on.
void CZorvikanDesktopView::MakePanelLists()
{
    // Already made: the lists are kept between entries.
    if (m_panelTypes.m_hWnd) return;
    const CRect area = GetListRect();
    // Half of the area's right edge: with area.right 800, h is 400, the left lists span from
    // area.left to 395 and the description list from 406 to 800.
    const int h = area.right / 2;
    // Made hidden: panel mode places, fills and shows them.
    const DWORD sorted = WS_CHILD | WS_BORDER | LVS_REPORT | LVS_SINGLESEL | LVS_SHOWSELALWAYS | LVS_SORTASCENDING |
                         LVS_ALIGNLEFT | LVS_NOSORTHEADER;
    const DWORD smart = WS_CHILD | WS_BORDER | LVS_REPORT | LVS_SINGLESEL | LVS_SHOWSELALWAYS | LVS_ALIGNLEFT;
    const CRect left(area.left, area.top, h - 5, area.bottom);
    CreatePanelList(m_panelTypes, IDC_PANEL_TYPES, sorted, left, "Type", h - 5 - area.left, true);
    // Both left lists start in one rectangle; LayoutPanel places them on each entry.
    CreatePanelList(m_panelSmartLists, IDC_PANEL_SMART_LISTS, smart, left, "Smart Types", h - 5 - area.left, true);
    CreatePanelList(m_panelRecords, IDC_PANEL_RECORDS, sorted, CRect(h + 6, area.top, area.right, area.bottom),
                    "Description", 200, false);
    // The icon lists are given once the windows exist.
    GivePanelListsIcons();
}

void CZorvikanDesktopView::OnPanelView()
{
    if (CBitmapButton* autoFill = GetToolButton(ID_AUTO_FILL)) autoFill->EnableWindow(FALSE);
    // Already in panel mode: only the auto-fill button was touched.
    if (m_nViewMode == kViewModePanel) return;

    // Row by row, as DeselectRows explains, not over the whole list.
    DeselectRows(m_recordList);
    m_recordList.ShowWindow(SW_HIDE);
    ShowDetailsPaneByFlag();
    // The panel's lists are already hidden and empty: only the tree goes.
    DestroyTree();
    SetFrameForMode(kViewModePanel);
    MakePanelLists();
    // The lists are kept between entries; the user, or the user's colour,
    // may have changed since the last.
    const COLORREF back = GetPanelRowColour();
    for (CListCtrlEx* list : {&m_panelTypes, &m_panelSmartLists, &m_panelRecords}) {
        list->SetBkColor(back);
        list->SetTextBkColor(back);
    }
    // The mode is set first: the selections of the fills come back as panel
    // notices. The type row the fill chooses comes back so, and its records
    // are listed then; the smart lists are counted last.
    m_nViewMode = kViewModePanel;
    // With no item to select, the first type row is chosen, if there is one.
    FillPanelTypes(nullptr);

    if (CBitmapButton* newType = GetToolButton(ID_NEW_TYPE)) newType->ShowWindow(SW_SHOW);
    StoreViewMode(kViewModePanel);
    // The record selected by the fill's notices, if any.
    ShowDetails(GetSelectedRecord());
    UpdateRecordButtons(nullptr);
    // Only the panel moves: nothing else changed place with the mode.
    LayoutPanel(GetGeometry());
    // Shown once filled and in place: every change to a shown list costs the
    // window system a round of its own.
    for (CListCtrlEx* list : {&m_panelTypes, &m_panelSmartLists, &m_panelRecords}) list->ShowWindow(SW_SHOW);
    // The keyboard starts on the type list.
    m_panelTypes.SetFocus();
}

// ---- Clicks ----------------------------------------------------------------

void CZorvikanDesktopView::ShowRecordAndReport(CRecord* record)
{
    // Only a real record is reported to the application as viewed, with the records it belongs to.
    ShowDetails(record);
    if (record)
        if (CZorvikanDesktopApp* app = App()) app->OnRecordViewed(record, m_database.GetRecords());
}

void CZorvikanDesktopView::OnRecordsClick(NMHDR*, LRESULT* pResult)
{
    // Whatever the current mode selects; a click on empty space shows nothing.
    ShowRecordAndReport(GetSelectedRecord());
    *pResult = 0;
}

void CZorvikanDesktopView::OnRecordsDblClk(NMHDR*, LRESULT* pResult)
{
    // Sent as a command to the view itself, so it passes OnCmdMsg and the lock gate like the
    // menu's Edit.
    SendMessage(WM_COMMAND, ID_EDIT_ITEM, 0);
    *pResult = 0;
}

void CZorvikanDesktopView::OnTreeSelChanged(NMHDR*, LRESULT* pResult)
{
    // Selection changes arrive from the tree while it is being filled or left in other modes; only
    // tree mode shows them.
    if (m_nViewMode == kViewModeTree) ShowRecordAndReport(GetSelectedRecord());
    *pResult = 0;
}

void CZorvikanDesktopView::OnTreeDblClk(NMHDR*, LRESULT* pResult)
{
    HTREEITEM caret = m_tree.m_hWnd ? m_tree.GetSelectedItem() : nullptr;
    // Root nodes are types; only a child node, a record, opens the editor.
    if (caret && m_tree.GetParentItem(caret)) SendMessage(WM_COMMAND, ID_EDIT_ITEM, 0);
    *pResult = 0;
}

void CZorvikanDesktopView::OnPanelRecordsDblClk(NMHDR*, LRESULT* pResult)
{
    SendMessage(WM_COMMAND, ID_EDIT_ITEM, 0);
    *pResult = 0;
}

// A type row's double-click only marks itself handled.
void CZorvikanDesktopView::OnPanelTypesDblClk(NMHDR*, LRESULT* pResult) { *pResult = 0; }

void CZorvikanDesktopView::OnPanelRecordSelected()
{
    // The panel's notices come back during fills and mode switches; outside panel mode they show
    // nothing.
    if (m_nViewMode != kViewModePanel) return;
    CRecord* record = GetSelectedRecord();
    ShowRecordAndReport(record);
    // The smart lists' counts follow what was viewed.
    if (record) FillSmartListEntries();
}

// ---- The selected record ----------------------------------------------------

CRecord* CZorvikanDesktopView::GetSelectedRecord()
{
    // The result depends on the mode: tree caret, panel selection mark, or the list's one selected
    // row.
    if (m_nViewMode == kViewModeTree) {
        if (!m_tree.m_hWnd) return nullptr;
        HTREEITEM caret = m_tree.GetSelectedItem();
        // A node with no parent is a type node, whose data is a type, not a record.
        if (!caret || !m_tree.GetParentItem(caret)) return nullptr;
        return reinterpret_cast<CRecord*>(m_tree.GetItemData(caret));
    }
    if (m_nViewMode == kViewModePanel) {
        if (!m_panelRecords.m_hWnd || m_panelRecords.GetSelectedCount() == 0) return nullptr;
        // The mark can outlast the row it named, so it is checked against the row count.
        const int mark = (int)m_panelRecords.SendMessage(LVM_GETSELECTIONMARK);
        if (mark < 0 || mark >= m_panelRecords.GetItemCount()) return nullptr;
        return reinterpret_cast<CRecord*>(m_panelRecords.GetItemData(mark));
    }
    // Exactly one selected row: with several selected, no record counts as selected.
    if (!m_recordList.m_hWnd || m_recordList.GetSelectedCount() != 1) return nullptr;
    const int row = m_recordList.GetNextItem(-1, LVNI_SELECTED);
    return row < 0 ? nullptr : reinterpret_cast<CRecord*>(m_recordList.GetItemData(row));
}

CRecord* CZorvikanDesktopView::GetSelectedWebLogin()
{
    CRecord* record = GetSelectedRecord();
    // A web login is known by its type key bytes, compared in full.
    return record && std::memcmp(record->GetTypeKey(), kWebLoginsTypeKey, kUniqueKeySize) == 0 ? record : nullptr;
}

void CZorvikanDesktopView::ShowDetails(CRecord* record)
{
    UpdateRecordButtons(record);
    // With the details turned off the pane is shown no record; a line height of zero or less falls
    // back to 16.
    m_details.Pane().ShowRecord(m_viewState.showingDetails ? record : nullptr, GetHeadingHeight(),
                                GetLineHeight() > 0 ? GetLineHeight() : 16);
}

void CZorvikanDesktopView::UpdateRecordButtons(CRecord* record)
{
    // Either button may be missing or not yet made; each is checked before use.
    CBitmapButton* print = GetToolButton(ID_PRINT_RECORD);
    CBitmapButton* attachment = GetToolButton(ID_ADD_ATTACHMENT);
    if (print && print->m_hWnd) print->EnableWindow(record != nullptr);
    if (attachment && attachment->m_hWnd) {
        attachment->EnableWindow(record != nullptr);
        if (record) {
            const bool has = record->HasAttachment();
            // The attachment button offers deletion when the record has an attachment and addition
            // when it has none; with no record it is only disabled, keeping its last face.
            if (has)
                LoadButtonFacesForDisplay(*attachment, IDB_DELETE_ATTACHMENT, IDB_DELETE_ATTACHMENT_DOWN, 0,
                                          IDB_DELETE_ATTACHMENT_DISABLED);
            else
                LoadButtonFacesForDisplay(*attachment, IDB_ADD_ATTACHMENT, IDB_ADD_ATTACHMENT_DOWN, 0,
                                          IDB_ADD_ATTACHMENT_DISABLED);
            if (m_toolButtons.ViewTip().m_hWnd)
                m_toolButtons.ViewTip().UpdateTipText(has ? "Delete Attachment" : "Add Attachment", attachment);
            attachment->Invalidate();
        }
    }
    // Enabled only for a selected web login, in any mode.
    if (CBitmapButton* autoFill = GetToolButton(ID_AUTO_FILL))
        if (autoFill->m_hWnd) autoFill->EnableWindow(GetSelectedWebLogin() != nullptr);
}

// ---- Fills -------------------------------------------------------------------

void CZorvikanDesktopView::FillTree(CRecord* select)
{
    // Without the tree window there is nothing to fill.
    if (!m_tree.m_hWnd) return;
    HTREEITEM selected = nullptr;
    {
        // The quiet scope closes before the selection is set below.
        CNoRedraw quiet(m_tree);
        // Also drops the records held for unopened nodes of the old fill.
        EmptyTree();
        const RecordSearch search = GetViewSearch();
        uint8_t category[kUniqueKeySize];
        GetCategoryFilter(category);
        // The type nodes follow the type combo's entries: types by name.
        CFilterComboModel types(CFilterComboModel::kTypes);
        types.Refill(m_database.GetTypes(), m_database.GetRecords());
        // Only the type nodes are made now, each with its records kept for
        // when it is opened; the record to select opens its node.
        std::vector<RecordGroup> groups = BuildTreeGroups(types, m_database.GetRecords(), category, search);
        HTREEITEM selectedType = nullptr;
        for (RecordGroup& group : groups) {
            // A type with no record passing the filters and search gets no node.
            if (group.records.empty()) continue;
            // A group without a type is the Unfiled one.
            const int image = group.type ? ShownIconOf(*group.type) : kUnfiledImage;
            HTREEITEM node = InsertTreeNode(m_tree, group.text, image, (LPARAM)group.type, TVI_ROOT, true);
            if (!node) continue;
            // Searched before the records are moved away below; the first group holding the record
            // wins.
            if (select && !selectedType &&
                std::find(group.records.begin(), group.records.end(), select) != group.records.end())
                selectedType = node;
            // The group's records move into the unopened list, leaving the group empty.
            m_treeUnopened.emplace_back(node, std::move(group.records));
        }
        if (selectedType) {
            // Only the node holding the record to select gets children now.
            OpenTreeNode(selectedType);
            for (HTREEITEM child = m_tree.GetChildItem(selectedType); child && !selected;
                 child = m_tree.GetNextSiblingItem(child))
                if (reinterpret_cast<CRecord*>(m_tree.GetItemData(child)) == select) selected = child;
        }
    }
    // The record's node if one was found, else the first visible node, usually the first type.
    m_tree.SelectItem(selected ? selected : m_tree.GetNextItem(nullptr, TVGN_FIRSTVISIBLE));
    // The category combo follows what the fill shows.
    RefillCategoryCombo();
}

// Nodes and held records go together, so no held list names a deleted node.
void CZorvikanDesktopView::EmptyTree()
{
    m_treeUnopened.clear();
    if (m_tree.m_hWnd) m_tree.DeleteAllItems();
}

// Children are made the first time a node is opened; after that it has no entry here.
void CZorvikanDesktopView::OpenTreeNode(HTREEITEM node)
{
    auto it = std::find_if(m_treeUnopened.begin(), m_treeUnopened.end(),
                           [node](const auto& unopened) { return unopened.first == node; });
    // An opened node or one that never held records: nothing to make.
    if (it == m_treeUnopened.end()) return;
    // Moved out before the entry is erased, which would destroy the vector.
    const std::vector<CRecord*> records = std::move(it->second);
    m_treeUnopened.erase(it);
    // Made before the node shows as open: the tree does not lay out rows
    // under a closed node for every one made.
    for (CRecord* record : records)
        InsertTreeNode(m_tree, record->GetField(0), ShownIconOf(*record), (LPARAM)record, node);
}

// A copy either way: of the held list for an unopened node, or gathered from the children of an
// opened one.
std::vector<CRecord*> CZorvikanDesktopView::TreeNodeRecords(HTREEITEM node)
{
    for (const auto& unopened : m_treeUnopened)
        if (unopened.first == node) return unopened.second;
    std::vector<CRecord*> records;
    for (HTREEITEM child = m_tree.GetChildItem(node); child; child = m_tree.GetNextSiblingItem(child))
        if (auto* record = reinterpret_cast<CRecord*>(m_tree.GetItemData(child))) records.push_back(record);
    return records;
}

void CZorvikanDesktopView::FillPanelTypes(CBaseItem* select)
{
    // Before the first panel entry the lists do not exist.
    if (!InPanelMode()) return;
    {
        CNoRedraw quiet(m_panelTypes);
        m_panelTypes.DeleteAllItems();
        const RecordSearch search = GetViewSearch();
        uint8_t category[kUniqueKeySize];
        GetCategoryFilter(category);
        // The old Unfiled item is freed here; the rows pointing at it were deleted just above.
        m_panelUnfiled = std::make_unique<CTypeItem>();
        // Its key lets a record's type key find the Unfiled row, and PanelRowsOfType reads it.
        m_panelUnfiled->SetKey(KEY_UNFILED);
        int n = 0;
        for (const RecordGroup& group :
             BuildPanelTypeRows(m_database.GetTypes(), m_database.GetRecords(), category, search)) {
            LVITEMA item{};
            item.mask = LVIF_TEXT | LVIF_IMAGE | LVIF_PARAM;
            // Positions from 1 up; the sorted style places each row anyway.
            item.iItem = ++n;
            item.pszText = const_cast<LPSTR>((LPCSTR)group.text);
            item.iImage = group.type ? ShownIconOf(*group.type) : kUnfiledImage;
            // Every row carries an item, the Unfiled row this fill's own.
            item.lParam = (LPARAM)(group.type ? group.type : m_panelUnfiled.get());
            m_panelTypes.InsertItem(&item);
        }
    }
    // The sorted style moves rows as others come in: look the row up after.
    const int row = FindPanelTypeRow(select);
    // The found row, else the first row, else none when the list is empty.
    SelectListRow(m_panelTypes, row >= 0 ? row : (m_panelTypes.GetItemCount() > 0 ? 0 : -1));
    FillSmartListEntries();
}

int CZorvikanDesktopView::FindPanelTypeRow(CBaseItem* select)
{
    // No item: no row, and FillPanelTypes falls back to the first.
    if (!select) return -1;
    const bool isRecord = select->GetItemKind() == kItemKindRecord;
    const uint8_t* key = isRecord ? static_cast<CRecord*>(select)->GetTypeKey() : nullptr;
    for (int row = 0; row < m_panelTypes.GetItemCount(); ++row) {
        auto* type = reinterpret_cast<CBaseItem*>(m_panelTypes.GetItemData(row));
        if (!type) continue;
        // A record finds the row whose type key equals its own; a type finds its own row by
        // pointer.
        if (isRecord ? std::memcmp(type->GetKey(), key, kUniqueKeySize) == 0 : type == select) return row;
    }
    return -1;
}

// -1: the records of the selected type row, not a smart list.
void CZorvikanDesktopView::FillPanelRecords(CRecord* select) { FillPanelRecordList(select, -1); }

std::vector<CRecord*> CZorvikanDesktopView::PanelRowOrder(std::vector<CRecord*> records)
{
    // The order the sorted list leaves when the records are handed over as
    // they come: by field 1 without case, equal rows newest first.
    struct Row {
        CString text;
        CRecord* record;
    };
    std::vector<Row> rows;
    rows.reserve(records.size());
    // Each row keeps the text the list sorts it by and the record it stands for.
    for (CRecord* record : records) rows.push_back({record->GetField(0), record});
    rows =
        FrontInsertOrder(std::move(rows), [](const Row& a, const Row& b) { return ::lstrcmpiA(a.text, b.text) < 0; });
    // Each landed in front of the ones before it: the last handed is on top.
    records.clear();
    // Reversed so that FillPanelRecordList, handing rows from the back of the vector, hands them
    // in the order modelled above.
    for (auto it = rows.rbegin(); it != rows.rend(); ++it) records.push_back(it->record);
    return records;
}

std::vector<CRecord*> CZorvikanDesktopView::PanelRowsOfType(int typeRow, const RecordSearch& search)
{
    uint8_t typeKey[kUniqueKeySize];
    // A row without an item counts as Unfiled.
    std::memcpy(typeKey, KEY_UNFILED, kUniqueKeySize);
    if (auto* type = reinterpret_cast<CBaseItem*>(m_panelTypes.GetItemData(typeRow)))
        std::memcpy(typeKey, type->GetKey(), kUniqueKeySize);
    uint8_t category[kUniqueKeySize];
    GetCategoryFilter(category);
    // The records of that type and the current category that pass the search, in the list's own
    // order.
    return PanelRowOrder(CollectShownRecords(m_database.GetRecords(), typeKey, category, search));
}

std::vector<CRecord*> CZorvikanDesktopView::GetShownRecords()
{
    std::vector<CRecord*> records;
    // The tree's records include those of unopened nodes, held aside by FillTree.
    if (m_nViewMode == kViewModeTree) {
        if (!m_tree.m_hWnd) return records;
        for (HTREEITEM type = m_tree.GetRootItem(); type; type = m_tree.GetNextSiblingItem(type))
            for (CRecord* record : TreeNodeRecords(type)) records.push_back(record);
    } else if (m_nViewMode == kViewModePanel) {
        // Every type row's records as the description list shows them when
        // that row is chosen, whatever it shows now.
        if (!m_panelTypes.m_hWnd) return records;
        const RecordSearch search = GetViewSearch();
        for (int row = 0; row < m_panelTypes.GetItemCount(); ++row)
            for (CRecord* record : PanelRowsOfType(row, search)) records.push_back(record);
    } else if (m_recordList.m_hWnd) {
        // List rows without a record are left out.
        for (CRecord* record : m_recordList.GetRecords())
            if (record) records.push_back(record);
    }
    return records;
}

void CZorvikanDesktopView::FillPanelRecordList(CRecord* select, int smartList)
{
    // Disabled before the mode check; a later selection in the list enables it again through
    // UpdateRecordButtons.
    if (CBitmapButton* autoFill = GetToolButton(ID_AUTO_FILL))
        if (autoFill->m_hWnd) autoFill->EnableWindow(FALSE);
    if (!InPanelMode()) return;
    int selectRow = -1;
    {
        CNoRedraw quiet(m_panelRecords);
        m_panelRecords.DeleteAllItems();
        const int mark = (int)m_panelTypes.SendMessage(LVM_GETSELECTIONMARK);
        // No type row chosen: the record list stays empty, and the category combo is not refilled.
        if (mark < 0 || mark >= m_panelTypes.GetItemCount()) return;
        const RecordSearch search = GetViewSearch();
        std::vector<CRecord*> records;
        // Below zero lists a type row; otherwise the smart list of that number.
        if (smartList < 0) {
            records = PanelRowsOfType(mark, search);
        } else {
            // No type or category filter applies to a smart list; the search does.
            GetSmartList(smartList, records);
            std::vector<CRecord*> found;
            for (CRecord* record : records)
                if (IsRecordShown(*record, KEY_ALL, KEY_ALL, search)) found.push_back(record);
            records = PanelRowOrder(std::move(found));
        }
        // The list sorts its rows itself, walking the rows it holds for
        // every new one: handed over bottom row first, each lands in front
        // at once.
        for (auto it = records.rbegin(); it != records.rend(); ++it) {
            const CString text = (*it)->GetField(0);
            LVITEMA item{};
            item.mask = LVIF_TEXT | LVIF_PARAM;
            item.iItem = 0;
            item.pszText = const_cast<LPSTR>((LPCSTR)text);
            item.lParam = (LPARAM)*it;
            m_panelRecords.InsertItem(&item);
        }
        // Looked up once all rows are in, since the sorted list moves rows as others arrive.
        if (select)
            for (int row = 0; row < m_panelRecords.GetItemCount(); ++row)
                if (reinterpret_cast<CRecord*>(m_panelRecords.GetItemData(row)) == select) selectRow = row;
    }
    // Selected after the quiet scope has ended.
    if (selectRow >= 0) SelectListRow(m_panelRecords, selectRow);
    if (CMainFrame* frame = Frame()) {
        // Both combos are repainted; the category combo is refilled below too.
        frame->GetDialogToolbar().m_cbCategories.Invalidate();
        frame->GetDialogToolbar().m_cbTypes.Invalidate();
    }
    RefillCategoryCombo();
}

void CZorvikanDesktopView::SelectShownRecord(CRecord* record)
{
    // A missing or deleted record changes no fill; only the details follow the current selection.
    if (record && !record->IsDeleted()) {
        if (m_nViewMode == kViewModeTree) {
            // The tree is rebuilt so the record's node is opened and selected.
            FillTree(record);
        } else if (m_nViewMode == kViewModePanel) {
            // The types first: the records listed depend on the selected type row.
            FillPanelTypes(record);
            FillPanelRecords(record);
        } else if (m_recordList.m_hWnd) {
            // In list mode nothing is refilled; a record not in the list leaves the selection as
            // it was.
            const int row = m_recordList.FindRecordRow(record);
            if (row >= 0) {
                m_recordList.SelectItem(row, TRUE);
                m_recordList.EnsureVisible(row, FALSE);
            }
        }
    }
    // Shows whatever the fills left selected, which may differ from the record asked for.
    ShowDetails(GetSelectedRecord());
}

void CZorvikanDesktopView::FillCurrentMode()
{
    // The same fills as a mode switch, with no record to select.
    if (m_nViewMode == kViewModePanel) {
        FillPanelTypes(nullptr);
        FillPanelRecords(nullptr);
    } else if (m_nViewMode == kViewModeTree) {
        FillTree(nullptr);
    } else {
        FillRecordList();
    }
}

void CZorvikanDesktopView::ReloadAndRefresh(CUserItem*, bool reopen)
{
    // Every reopen goes through the one checked open: a file that does not
    // load is reported and the empty object is never saved over it.
    if (reopen) OpenUserData(true);
    // Reset to KEY_ALL: after a reload every type and category shows.
    std::memcpy(m_viewState.typeFilter, KEY_ALL, kUniqueKeySize);
    std::memcpy(m_viewState.categoryFilter, KEY_ALL, kUniqueKeySize);
    // The list's columns are those of all types again.
    LoadListColumns(true);
    RefillCategoryCombo();
    RefillTypeCombo();
    // The list's sort goes back to the default; Unlock puts the sort from before the lock back
    // afterwards.
    if (m_nViewMode == kViewModeList) m_viewState.sortKey = kDefaultSortKey;
    FillCurrentMode();
    // The details follow the selection the fill made.
    ShowDetails(GetSelectedRecord());
}
