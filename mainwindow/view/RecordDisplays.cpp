/*
 * Shows the main view's records in one of three modes (a flat list, a category tree, or a panel of
 * type, smart-list and description lists) and keeps the details pane and record buttons in step
 * with the selection. The mode handlers hide the other displays, set the mode, fill the new
 * display and store the mode in the user's preferences. Clicks and selection changes pass through
 * GetSelectedRecord and then ShowDetails, which also updates the print, attachment and auto-fill
 * buttons. Every fill reads the toolbar search and the category filter. Panel mode sets its mode
 * before filling, because the type row the fill selects comes back as a notice that lists that
 * row's records.
 */
#include "mainwindow/view/RecordDisplays.h"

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
#include "toolkit/ToolkitIds.h"
#include "toolkit/NoRedraw.h"
#include "toolkit/images/DpiImages.h"

namespace {

// The image of the "Unfiled" row.
constexpr int kUnfiledImage = 24;

// Clears the selection row by selected row: the list is not walked for the
// one or few rows selected among thousands.
void DeselectRows(CListCtrl& list)
{
    // GetNextItem from -1 finds the first selected row and each later call finds the next one
    // after the given row, so the loop touches only selected rows; clearing a row's state does not
    // stop the search from moving on.
    for (int row = list.GetNextItem(-1, LVNI_SELECTED); row >= 0; row = list.GetNextItem(row, LVNI_SELECTED))
        list.SetItemState(row, 0, LVIS_SELECTED);
}

// Clears selection and focus from every row (-1 means all). For row -1 it stops there and leaves
// the list with nothing selected; otherwise it selects, focuses and scrolls to the row.
void SelectListRow(CListCtrl& list, int row)
{
    list.SetItemState(-1, 0, LVIS_SELECTED | LVIS_FOCUSED);
    if (row < 0) return;
    list.SetItemState(row, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    // GetSelectedRecord and FillPanelRecordList read the panel lists' selection mark, not the
    // selected state, so the mark has to follow the row chosen here.
    list.SendMessage(LVM_SETSELECTIONMARK, 0, row);
    list.EnsureVisible(row, FALSE);
}

}  // namespace

// Sends the three mode commands and the clicks and selection notices of the record list, the
// category tree and the two panel lists to this concern.
BEGIN_MESSAGE_MAP(CRecordDisplays, CViewConcern)
    ON_COMMAND(ID_VIEW_LIST, &CRecordDisplays::OnListView)
    ON_COMMAND(ID_VIEW_TREE, &CRecordDisplays::OnTreeView)
    ON_COMMAND(ID_VIEW_PANEL, &CRecordDisplays::OnPanelView)
    ON_NOTIFY(NM_CLICK, IDC_RECORD_LIST, &CRecordDisplays::OnRecordsClick)
    ON_NOTIFY(NM_DBLCLK, IDC_RECORD_LIST, &CRecordDisplays::OnRecordsDblClk)
    ON_NOTIFY(TVN_SELCHANGEDA, IDC_CATEGORY_TREE, &CRecordDisplays::OnTreeSelChanged)
    ON_NOTIFY(NM_DBLCLK, IDC_CATEGORY_TREE, &CRecordDisplays::OnTreeDblClk)
    ON_NOTIFY(NM_DBLCLK, IDC_PANEL_RECORDS, &CRecordDisplays::OnPanelRecordsDblClk)
    ON_NOTIFY(NM_DBLCLK, IDC_PANEL_TYPES, &CRecordDisplays::OnPanelTypesDblClk)
END_MESSAGE_MAP()

CRecordDisplays::CRecordDisplays(CZorvikanDesktopView& view) : CViewConcern(view), m_tree(view) {}

CRecordDisplays::~CRecordDisplays() = default;

// The tree helper sees the notice first and claims it by returning true. Any notice it does not
// claim goes to the list display's header handler, and false lets normal routing carry on.
bool CRecordDisplays::OnNotify(LPARAM lParam, LRESULT* pResult)
{
    const NMHDR* nm = reinterpret_cast<const NMHDR*>(lParam);
    if (m_tree.OnTreeNotify(nm, lParam, pResult)) return true;
    m_view.GetListDisplay().OnHeaderNotify(nm, lParam);
    return false;
}

// Without a toolbar search box the search text stays empty. Without a current user the case,
// whole-word and field options keep RecordSearch's defaults.
RecordSearch CRecordDisplays::GetViewSearch()
{
    RecordSearch search;
    if (CMainFrame* frame = m_view.Frame())
        if (frame->GetDialogToolbar().m_edSearch.m_hWnd)
            frame->GetDialogToolbar().m_edSearch.GetWindowText(search.text);
    if (CUserItem* user = m_view.CurrentUser()) {
        std::shared_ptr<CAppPrefs> prefs = CAppPrefMgr::GetInstance()->GetPrefs();
        search.caseSensitive = prefs->GetCaseSensitive(user);
        search.wholeWord = prefs->GetWholeWord(user);
        // Read at every search, so the Options sheet's choice counts at once.
        search.fieldMask = prefs->GetSearchColumns(user) ? (WORD)1 : (WORD)0xFFFF;
    }
    return search;
}

// ---- Switching -------------------------------------------------------------

void CRecordDisplays::PutAwayPanelLists()
{
    // The panel lists are skipped until MakePanelLists has created them. Emptying them here means
    // the next panel entry fills them from scratch.
    for (CListCtrlEx* list : {&m_view.GetPanelTypes(), &m_view.GetPanelRecords(), &m_view.GetPanelSmartLists()}) {
        if (!list->m_hWnd) continue;
        list->ShowWindow(SW_HIDE);
        list->DeleteAllItems();
    }
}

bool CRecordDisplays::InPanelMode() const
{
    // True only once the panel lists exist, so the panel fills do nothing if they are called
    // before the first panel entry.
    return m_view.GetViewMode() == kViewModePanel && m_view.GetPanelTypes().m_hWnd;
}

void CRecordDisplays::SetFrameForMode(int mode)
{
    // Each mode button is disabled when it is the current mode and enabled otherwise. For the tree
    // mode, the tree button is greyed and the list and panel buttons stay live. Nothing happens
    // when there is no frame or toolbar.
    CMainFrame* frame = m_view.Frame();
    if (!frame || !frame->GetDialogToolbar().m_hWnd) return;
    CDialogToolbar& bar = frame->GetDialogToolbar();
    const std::pair<CBitmapButton*, int> buttons[] = {{&bar.m_btnListView, kViewModeList},
                                                      {&bar.m_btnTreeView, kViewModeTree},
                                                      {&bar.m_btnPanelView, kViewModePanel}};
    for (const auto& button : buttons) {
        if (!button.first->m_hWnd) continue;
        button.first->EnableWindow(button.second != mode);
        button.first->Invalidate();
    }
    // The tree and the panel group by type themselves.
    const int show = mode == kViewModeList ? SW_SHOW : SW_HIDE;
    if (bar.m_cbTypes.m_hWnd) bar.m_cbTypes.ShowWindow(show);
    if (bar.m_stTypes.m_hWnd) bar.m_stTypes.ShowWindow(show);
}

void CRecordDisplays::StoreViewMode(int mode)
{
    // The view state always takes the mode. The user's latest-view preference is written only when
    // a user is current.
    m_view.ChangeViewState().viewMode = mode;
    if (CUserItem* user = m_view.CurrentUser()) CAppPrefMgr::GetInstance()->GetPrefs()->SetLatestView(user, mode);
}

void CRecordDisplays::ShowDetailsPaneByFlag()
{
    if (m_view.GetDetailsPane().m_hWnd)
        m_view.GetDetailsPane().ShowWindow(m_view.GetViewState().showingDetails ? SW_SHOW : SW_HIDE);
}

// Unlike the tree and panel handlers there is no early return, so choosing list mode again refills
// and reselects the list. The mode is set before the strip buttons are placed and the list is
// filled.
void CRecordDisplays::OnListView()
{
    // Disabled here for the moment of the switch; UpdateRecordButtons below enables it again if
    // the selected record is a web login.
    if (CBitmapButton* autoFill = m_view.GetToolButton(ID_AUTO_FILL)) autoFill->EnableWindow(FALSE);
    m_tree.DestroyTree();
    PutAwayPanelLists();
    m_view.SetViewMode(kViewModeList);
    if (CBitmapButton* newType = m_view.GetToolButton(ID_NEW_TYPE)) newType->ShowWindow(SW_HIDE);

    m_view.PlaceStripButtons();
    m_view.FillRecordList();
    const CRect display = m_view.GetListRect();
    m_view.GetRecordList().MoveWindow(&display, TRUE);
    m_view.GetRecordList().ShowWindow(SW_SHOW);
    m_view.GetRecordList().Invalidate();
    ShowDetailsPaneByFlag();
    SetFrameForMode(kViewModeList);

    StoreViewMode(kViewModeList);
    m_view.GetRecordList().SelectItem(0, TRUE);
    // Row 0 is read directly for the buttons; an empty list passes null, which disables print and
    // attachment.
    UpdateRecordButtons(m_view.GetRecordList().GetItemCount() > 0
                            ? reinterpret_cast<CRecord*>(m_view.GetRecordList().GetItemData(0))
                            : nullptr);
    m_view.RefillTypeCombo();
    m_view.GetRecordList().SetFocus();
}

void CRecordDisplays::OnTreeView()
{
    if (CBitmapButton* autoFill = m_view.GetToolButton(ID_AUTO_FILL)) autoFill->EnableWindow(FALSE);
    if (CBitmapButton* newType = m_view.GetToolButton(ID_NEW_TYPE)) newType->ShowWindow(SW_HIDE);
    // The auto-fill and new-type buttons are reset even when the tree is already shown. Only the
    // rebuild is skipped.
    if (m_view.GetViewMode() == kViewModeTree) return;

    // Index -1 clears the selection on every row of the hidden list.
    m_view.GetRecordList().SetItemState(-1, 0, LVIS_SELECTED);
    m_view.GetRecordList().ShowWindow(SW_HIDE);
    ShowDetailsPaneByFlag();
    m_tree.DestroyTree();
    PutAwayPanelLists();
    m_view.SetViewMode(kViewModeTree);
    m_view.PlaceStripButtons();
    SetFrameForMode(kViewModeTree);

    const DWORD style = WS_CHILD | WS_VISIBLE | WS_BORDER | WS_TABSTOP | TVS_HASBUTTONS | TVS_HASLINES |
                        TVS_LINESATROOT | TVS_SHOWSELALWAYS | TVS_TRACKSELECT;
    m_view.GetTree().Create(style, m_view.GetListRect(), &m_view, IDC_CATEGORY_TREE);
    m_view.GetTree().SetFont(&m_view.GetFonts().ListFont());
    // Uses the user's row colour when a user is current, otherwise the view state's colour, the
    // same rule GetPanelRowColour applies.
    COLORREF back = (COLORREF)m_view.GetViewState().rowColor;
    if (CUserItem* user = m_view.CurrentUser())
        back = (COLORREF)CAppPrefMgr::GetInstance()->GetPrefs()->GetRowColor(user);
    m_view.GetTree().SetBkColor(back);
    m_view.GetTree().SetImageList(&m_view.GetSmallIcons(), TVSIL_NORMAL);

    // When the fill leaves nothing selected, the first visible item is chosen. A type item there
    // has no parent, so GetSelectedRecord still yields null for it.
    m_tree.FillTree(nullptr);
    if (!m_view.GetTree().GetSelectedItem())
        m_view.GetTree().SelectItem(m_view.GetTree().GetNextItem(nullptr, TVGN_FIRSTVISIBLE));
    StoreViewMode(kViewModeTree);
    // Entry into tree mode leaves the details pane and record buttons empty until a record node is
    // selected.
    ShowDetails(nullptr);
    m_view.GetTree().SetFocus();
}

COLORREF CRecordDisplays::GetPanelRowColour()
{
    if (CUserItem* user = m_view.CurrentUser())
        return (COLORREF)CAppPrefMgr::GetInstance()->GetPrefs()->GetRowColor(user);
    return (COLORREF)m_view.GetViewState().rowColor;
}

// Adds a single left-aligned column carrying the heading and width.
void CRecordDisplays::CreatePanelList(CListCtrlEx& list, UINT id, DWORD style, const CRect& rect, LPCSTR heading,
                                      int width, bool icons)
{
    // The view owns its image list: the list must not destroy it with itself.
    list.Create(style | (icons ? LVS_SHAREIMAGELISTS : 0), rect, &m_view, id);
    list.SetFont(&m_view.GetFonts().ListFont());
    list.InsertColumn(0, heading, LVCFMT_LEFT, width);
}

// Made at the first entry into panel mode, not at start-up, which every user
// waits for; kept from then on.
void CRecordDisplays::MakePanelLists()
{
    // Once the types list exists all three lists do, so the lists are created only once.
    if (m_view.GetPanelTypes().m_hWnd) return;
    const CRect area = m_view.GetListRect();
    // h is half the area's right edge. With an area from 0 to 800, h is 400: the left lists span 0
    // to 395 with a 395-wide column, and the description list spans 406 to 800 with a 200-wide
    // column.
    const int h = area.right / 2;
    // Made hidden: panel mode places, fills and shows them.
    const DWORD sorted = WS_CHILD | WS_BORDER | LVS_REPORT | LVS_SINGLESEL | LVS_SHOWSELALWAYS | LVS_SORTASCENDING |
                         LVS_ALIGNLEFT | LVS_NOSORTHEADER;
    // Without LVS_SORTASCENDING the smart lists keep the order they are inserted in. Both left
    // lists start on the same rectangle until the panel layout places them.
    const DWORD smart = WS_CHILD | WS_BORDER | LVS_REPORT | LVS_SINGLESEL | LVS_SHOWSELALWAYS | LVS_ALIGNLEFT;
    const CRect left(area.left, area.top, h - 5, area.bottom);
    CreatePanelList(m_view.GetPanelTypes(), IDC_PANEL_TYPES, sorted, left, "Type", h - 5 - area.left, true);
    CreatePanelList(m_view.GetPanelSmartLists(), IDC_PANEL_SMART_LISTS, smart, left, "Smart Types", h - 5 - area.left,
                    true);
    CreatePanelList(m_view.GetPanelRecords(), IDC_PANEL_RECORDS, sorted,
                    CRect(h + 6, area.top, area.right, area.bottom), "Description", 200, false);
    m_view.GivePanelListsIcons();
}

void CRecordDisplays::OnPanelView()
{
    if (CBitmapButton* autoFill = m_view.GetToolButton(ID_AUTO_FILL)) autoFill->EnableWindow(FALSE);
    // Leaving the current panel untouched keeps its selection when panel mode is chosen again.
    if (m_view.GetViewMode() == kViewModePanel) return;

    // The record list can hold thousands of rows, so only its selected rows are cleared.
    DeselectRows(m_view.GetRecordList());
    m_view.GetRecordList().ShowWindow(SW_HIDE);
    ShowDetailsPaneByFlag();
    // The panel's lists are already hidden and empty: only the tree goes.
    m_tree.DestroyTree();
    SetFrameForMode(kViewModePanel);
    MakePanelLists();
    // The lists are kept between entries; the user, or the user's colour,
    // may have changed since the last.
    const COLORREF back = GetPanelRowColour();
    for (CListCtrlEx* list : {&m_view.GetPanelTypes(), &m_view.GetPanelSmartLists(), &m_view.GetPanelRecords()}) {
        list->SetBkColor(back);
        list->SetTextBkColor(back);
    }
    // The mode is set first: the selections of the fills come back as panel
    // notices. The type row the fill chooses comes back so, and its records
    // are listed then; the smart lists are counted last.
    m_view.SetViewMode(kViewModePanel);
    // With no item to select, the fill selects the first type row when there is one.
    FillPanelTypes(nullptr);

    if (CBitmapButton* newType = m_view.GetToolButton(ID_NEW_TYPE)) newType->ShowWindow(SW_SHOW);
    StoreViewMode(kViewModePanel);
    // Shows the description row that is selected after the fills, or an empty pane when none is.
    ShowDetails(GetSelectedRecord());
    UpdateRecordButtons(nullptr);
    // Only the panel moves: nothing else changed place with the mode.
    m_view.LayoutPanel(m_view.GetGeometry());
    // Shown once filled and in place: every change to a shown list costs the
    // window system a round of its own.
    for (CListCtrlEx* list : {&m_view.GetPanelTypes(), &m_view.GetPanelSmartLists(), &m_view.GetPanelRecords()})
        list->ShowWindow(SW_SHOW);
    m_view.GetPanelTypes().SetFocus();
}

// ---- Clicks ----------------------------------------------------------------

void CRecordDisplays::ShowRecordAndReport(CRecord* record)
{
    // The details are shown even for null, which empties the pane. The app hears of a view only
    // for a real record, together with all of the database's records.
    ShowDetails(record);
    if (record)
        if (CZorvikanDesktopApp* app = m_view.App()) app->OnRecordViewed(record, m_view.GetDatabase().GetRecords());
}

void CRecordDisplays::OnRecordsClick(NMHDR*, LRESULT* pResult)
{
    // In list mode this is null unless exactly one row is selected, so a multiple selection
    // empties the details.
    ShowRecordAndReport(GetSelectedRecord());
    *pResult = 0;
}

void CRecordDisplays::OnRecordsDblClk(NMHDR*, LRESULT* pResult)
{
    // Sending the edit command runs the same handler, with the same checks, as the menu's Edit.
    m_view.SendMessage(WM_COMMAND, ID_EDIT_ITEM, 0);
    *pResult = 0;
}

void CRecordDisplays::OnTreeSelChanged(NMHDR*, LRESULT* pResult)
{
    // Tree notices that arrive in any other mode are ignored.
    if (m_view.GetViewMode() == kViewModeTree) ShowRecordAndReport(GetSelectedRecord());
    *pResult = 0;
}

void CRecordDisplays::OnTreeDblClk(NMHDR*, LRESULT* pResult)
{
    HTREEITEM caret = m_view.GetTree().m_hWnd ? m_view.GetTree().GetSelectedItem() : nullptr;
    // Root items stand for types and have no parent, so double-clicking one opens nothing; only
    // record nodes reach the editor.
    if (caret && m_view.GetTree().GetParentItem(caret)) m_view.SendMessage(WM_COMMAND, ID_EDIT_ITEM, 0);
    *pResult = 0;
}

void CRecordDisplays::OnPanelRecordsDblClk(NMHDR*, LRESULT* pResult)
{
    m_view.SendMessage(WM_COMMAND, ID_EDIT_ITEM, 0);
    *pResult = 0;
}

// A double-click on a type row does nothing.
void CRecordDisplays::OnPanelTypesDblClk(NMHDR*, LRESULT* pResult) { *pResult = 0; }

void CRecordDisplays::OnPanelRecordSelected()
{
    // Outside panel mode the call is ignored. A selection that ends on no record leaves the
    // smart-list counts as they were.
    if (m_view.GetViewMode() != kViewModePanel) return;
    CRecord* record = GetSelectedRecord();
    ShowRecordAndReport(record);
    // The smart lists' counts follow what was viewed.
    if (record) m_view.FillSmartListEntries();
}

// ---- The selected record ----------------------------------------------------

CRecord* CRecordDisplays::GetSelectedRecord()
{
    // In tree mode only child nodes carry a record in their item data; a root item or no selection
    // gives null.
    if (m_view.GetViewMode() == kViewModeTree) {
        if (!m_view.GetTree().m_hWnd) return nullptr;
        HTREEITEM caret = m_view.GetTree().GetSelectedItem();
        if (!caret || !m_view.GetTree().GetParentItem(caret)) return nullptr;
        return reinterpret_cast<CRecord*>(m_view.GetTree().GetItemData(caret));
    }
    if (m_view.GetViewMode() == kViewModePanel) {
        if (!m_view.GetPanelRecords().m_hWnd || m_view.GetPanelRecords().GetSelectedCount() == 0) return nullptr;
        // The selection mark, checked against the row count, picks the record, which is why
        // SelectListRow keeps the mark in step.
        const int mark = (int)m_view.GetPanelRecords().SendMessage(LVM_GETSELECTIONMARK);
        if (mark < 0 || mark >= m_view.GetPanelRecords().GetItemCount()) return nullptr;
        return reinterpret_cast<CRecord*>(m_view.GetPanelRecords().GetItemData(mark));
    }
    // The flat list yields a record only when exactly one row is selected.
    if (!m_view.GetRecordList().m_hWnd || m_view.GetRecordList().GetSelectedCount() != 1) return nullptr;
    const int row = m_view.GetRecordList().GetNextItem(-1, LVNI_SELECTED);
    return row < 0 ? nullptr : reinterpret_cast<CRecord*>(m_view.GetRecordList().GetItemData(row));
}

CRecord* CRecordDisplays::GetSelectedWebLogin()
{
    CRecord* record = GetSelectedRecord();
    // A web login is a record whose type key matches kWebLoginsTypeKey over all kUniqueKeySize
    // bytes.
    return record && std::memcmp(record->GetTypeKey(), kWebLoginsTypeKey, kUniqueKeySize) == 0 ? record : nullptr;
}

void CRecordDisplays::ShowDetails(CRecord* record)
{
    UpdateRecordButtons(record);
    // With details switched off the pane gets null. A line height of zero or less falls back to
    // 16.
    m_view.GetDetailsPane().ShowRecord(m_view.GetViewState().showingDetails ? record : nullptr,
                                       m_view.GetHeadingHeight(),
                                       m_view.GetLineHeight() > 0 ? m_view.GetLineHeight() : 16);
}

// Print and attachment are enabled exactly when a record is given. For null the attachment button
// keeps its last faces and tip and is only disabled.
void CRecordDisplays::UpdateRecordButtons(CRecord* record)
{
    CBitmapButton* print = m_view.GetToolButton(ID_PRINT_RECORD);
    CBitmapButton* attachment = m_view.GetToolButton(ID_ADD_ATTACHMENT);
    if (print && print->m_hWnd) print->EnableWindow(record != nullptr);
    if (attachment && attachment->m_hWnd) {
        attachment->EnableWindow(record != nullptr);
        if (record) {
            const bool has = record->HasAttachment();
            // The faces and tip switch between delete and add according to whether the record
            // already has an attachment.
            if (has)
                LoadButtonFacesForDisplay(*attachment, IDB_DELETE_ATTACHMENT, IDB_DELETE_ATTACHMENT_DOWN, 0,
                                          IDB_DELETE_ATTACHMENT_DISABLED);
            else
                LoadButtonFacesForDisplay(*attachment, IDB_ADD_ATTACHMENT, IDB_ADD_ATTACHMENT_DOWN, 0,
                                          IDB_ADD_ATTACHMENT_DISABLED);
            if (m_view.GetViewTip().m_hWnd)
                m_view.GetViewTip().UpdateTipText(has ? "Delete Attachment" : "Add Attachment", attachment);
            attachment->Invalidate();
        }
    }
    // Auto-fill follows the record that is selected now, not the one passed in, so
    // ShowDetails(nullptr) can still enable it.
    if (CBitmapButton* autoFill = m_view.GetToolButton(ID_AUTO_FILL))
        if (autoFill->m_hWnd) autoFill->EnableWindow(GetSelectedWebLogin() != nullptr);
}

// ---- Fills -------------------------------------------------------------------

void CRecordDisplays::FillPanelTypes(CBaseItem* select)
{
    // The braced block ends the no-redraw guard before the row is selected and the smart lists are
    // counted.
    if (!InPanelMode()) return;
    {
        CNoRedraw quiet(m_view.GetPanelTypes());
        m_view.GetPanelTypes().DeleteAllItems();
        const RecordSearch search = GetViewSearch();
        uint8_t category[kUniqueKeySize];
        m_view.GetCategoryFilter(category);
        // The unfiled item is replaced only after DeleteAllItems has removed the rows that pointed
        // at the old one, so no row keeps a freed pointer.
        m_panelUnfiled = std::make_unique<CTypeItem>();
        m_panelUnfiled->SetKey(KEY_UNFILED);
        int n = 0;
        for (const RecordGroup& group :
             BuildPanelTypeRows(m_view.GetDatabase().GetTypes(), m_view.GetDatabase().GetRecords(), category, search)) {
            LVITEMA item{};
            item.mask = LVIF_TEXT | LVIF_IMAGE | LVIF_PARAM;
            // The ascending numbers are only positions to insert at; the sorted style places each
            // row by its text.
            item.iItem = ++n;
            item.pszText = const_cast<LPSTR>((LPCSTR)group.text);
            item.iImage = group.type ? m_view.ShownIconOf(*group.type) : kUnfiledImage;
            // Every row carries an item with a key: the type, or the unfiled item keyed
            // KEY_UNFILED. PanelRowsOfType and FindPanelTypeRow read that key.
            item.lParam = (LPARAM)(group.type ? group.type : m_panelUnfiled.get());
            m_view.GetPanelTypes().InsertItem(&item);
        }
    }
    // The sorted style moves rows as others come in: look the row up after.
    const int row = FindPanelTypeRow(select);
    // Selects the row found for the item, or the first row, or clears the selection when the list
    // is empty. Per the panel comment, the selection returns as a notice that lists the row's
    // records.
    SelectListRow(m_view.GetPanelTypes(), row >= 0 ? row : (m_view.GetPanelTypes().GetItemCount() > 0 ? 0 : -1));
    m_view.FillSmartListEntries();
}

int CRecordDisplays::FindPanelTypeRow(CBaseItem* select)
{
    // A record is matched by its type key against each row's key; any other item is matched by
    // pointer identity. Null and no match both give -1.
    if (!select) return -1;
    const bool isRecord = select->GetItemKind() == kItemKindRecord;
    const uint8_t* key = isRecord ? static_cast<CRecord*>(select)->GetTypeKey() : nullptr;
    for (int row = 0; row < m_view.GetPanelTypes().GetItemCount(); ++row) {
        auto* type = reinterpret_cast<CBaseItem*>(m_view.GetPanelTypes().GetItemData(row));
        if (!type) continue;
        if (isRecord ? std::memcmp(type->GetKey(), key, kUniqueKeySize) == 0 : type == select) return row;
    }
    return -1;
}

// -1 chooses the selected type row rather than a smart list.
void CRecordDisplays::FillPanelRecords(CRecord* select) { FillPanelRecordList(select, -1); }

std::vector<CRecord*> CRecordDisplays::PanelRowOrder(std::vector<CRecord*> records)
{
    // The order the sorted list leaves when the records are handed over as
    // they come: by field 1 without case, equal rows newest first.
    struct Row {
        CString text;
        CRecord* record;
    };
    std::vector<Row> rows;
    rows.reserve(records.size());
    // Field 0 is also the text inserted into the description list, so the computed order matches
    // the list's own sort.
    for (CRecord* record : records) rows.push_back({record->GetField(0), record});
    rows =
        FrontInsertOrder(std::move(rows), [](const Row& a, const Row& b) { return ::lstrcmpiA(a.text, b.text) < 0; });
    // Each landed in front of the ones before it: the last handed is on top.
    records.clear();
    for (auto it = rows.rbegin(); it != rows.rend(); ++it) records.push_back(it->record);
    return records;
}

std::vector<CRecord*> CRecordDisplays::PanelRowsOfType(int typeRow, const RecordSearch& search)
{
    uint8_t typeKey[kUniqueKeySize];
    // A row without item data is read as the unfiled group.
    std::memcpy(typeKey, KEY_UNFILED, kUniqueKeySize);
    if (auto* type = reinterpret_cast<CBaseItem*>(m_view.GetPanelTypes().GetItemData(typeRow)))
        std::memcpy(typeKey, type->GetKey(), kUniqueKeySize);
    uint8_t category[kUniqueKeySize];
    m_view.GetCategoryFilter(category);
    // The row's type, the category filter and the search all narrow the records before they are
    // put in row order.
    return PanelRowOrder(CollectShownRecords(m_view.GetDatabase().GetRecords(), typeKey, category, search));
}

std::vector<CRecord*> CRecordDisplays::GetShownRecords()
{
    std::vector<CRecord*> records;
    if (m_view.GetViewMode() == kViewModeTree) {
        if (!m_view.GetTree().m_hWnd) return records;
        // The tree's records are collected in the order of its root type nodes.
        for (HTREEITEM type = m_view.GetTree().GetRootItem(); type; type = m_view.GetTree().GetNextSiblingItem(type))
            for (CRecord* record : m_tree.TreeNodeRecords(type)) records.push_back(record);
    } else if (m_view.GetViewMode() == kViewModePanel) {
        // Every type row's records as the description list shows them when
        // that row is chosen, whatever it shows now.
        if (!m_view.GetPanelTypes().m_hWnd) return records;
        // The search is read once for every row rather than once per row.
        const RecordSearch search = GetViewSearch();
        for (int row = 0; row < m_view.GetPanelTypes().GetItemCount(); ++row)
            for (CRecord* record : PanelRowsOfType(row, search)) records.push_back(record);
    } else if (m_view.GetRecordList().m_hWnd) {
        // Rows without a record are left out.
        for (CRecord* record : m_view.GetRecordList().GetRecords())
            if (record) records.push_back(record);
    }
    return records;
}

void CRecordDisplays::FillPanelRecordList(CRecord* select, int smartList)
{
    // The refill drops the record selection, so auto-fill is disabled until a web login is
    // selected again.
    if (CBitmapButton* autoFill = m_view.GetToolButton(ID_AUTO_FILL))
        if (autoFill->m_hWnd) autoFill->EnableWindow(FALSE);
    if (!InPanelMode()) return;
    int selectRow = -1;
    {
        CNoRedraw quiet(m_view.GetPanelRecords());
        m_view.GetPanelRecords().DeleteAllItems();
        const int mark = (int)m_view.GetPanelTypes().SendMessage(LVM_GETSELECTIONMARK);
        // With no type row marked the list stays empty, for smart lists too, and the combos are
        // neither invalidated nor refilled.
        if (mark < 0 || mark >= m_view.GetPanelTypes().GetItemCount()) return;
        const RecordSearch search = GetViewSearch();
        std::vector<CRecord*> records;
        if (smartList < 0) {
            records = PanelRowsOfType(mark, search);
        } else {
            // No type or category filter applies to a smart list; the search does.
            m_view.GetSmartList(smartList, records);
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
            m_view.GetPanelRecords().InsertItem(&item);
        }
        // The row to select is matched by pointer. If the record is not in the new rows, nothing
        // is selected.
        if (select)
            for (int row = 0; row < m_view.GetPanelRecords().GetItemCount(); ++row)
                if (reinterpret_cast<CRecord*>(m_view.GetPanelRecords().GetItemData(row)) == select) selectRow = row;
    }
    if (selectRow >= 0) SelectListRow(m_view.GetPanelRecords(), selectRow);
    if (CMainFrame* frame = m_view.Frame()) {
        frame->GetDialogToolbar().m_cbCategories.Invalidate();
        frame->GetDialogToolbar().m_cbTypes.Invalidate();
    }
    // The category combo is refilled after every description fill that gets this far.
    m_view.RefillCategoryCombo();
}

void CRecordDisplays::SelectShownRecord(CRecord* record)
{
    // A null or deleted record is not reselected; the details then show whatever the current mode
    // still has selected.
    if (record && !record->IsDeleted()) {
        if (m_view.GetViewMode() == kViewModeTree) {
            m_tree.FillTree(record);
        } else if (m_view.GetViewMode() == kViewModePanel) {
            // The type fill selects the row of the record's type first, so the record fill reads
            // that row's mark and can then select the record.
            FillPanelTypes(record);
            FillPanelRecords(record);
        } else if (m_view.GetRecordList().m_hWnd) {
            // List mode does not refill; the record is selected only if it already has a row.
            const int row = m_view.GetRecordList().FindRecordRow(record);
            if (row >= 0) {
                m_view.GetRecordList().SelectItem(row, TRUE);
                m_view.GetRecordList().EnsureVisible(row, FALSE);
            }
        }
    }
    ShowDetails(GetSelectedRecord());
}

void CRecordDisplays::FillCurrentMode()
{
    if (m_view.GetViewMode() == kViewModePanel) {
        // The type fill selects the first row, whose records the second fill lists with no row
        // selected.
        FillPanelTypes(nullptr);
        FillPanelRecords(nullptr);
    } else if (m_view.GetViewMode() == kViewModeTree) {
        m_tree.FillTree(nullptr);
    } else {
        m_view.FillRecordList();
    }
}

void CRecordDisplays::ReloadAndRefresh(CUserItem*, bool reopen)
{
    // Every reopen goes through the one checked open: a file that does not
    // load is reported and the empty object is never saved over it.
    if (reopen) m_view.OpenUserData(true);
    // A reload resets both filters to KEY_ALL, so every type and category is shown again.
    std::memcpy(m_view.ChangeViewState().typeFilter, KEY_ALL, kUniqueKeySize);
    std::memcpy(m_view.ChangeViewState().categoryFilter, KEY_ALL, kUniqueKeySize);
    // The list's columns are those of all types again.
    m_view.LoadListColumns(true);
    m_view.RefillCategoryCombo();
    m_view.RefillTypeCombo();
    // The sort key goes back to its default only in list mode; the other modes keep theirs.
    if (m_view.GetViewMode() == kViewModeList) m_view.ChangeViewState().sortKey = kDefaultSortKey;
    FillCurrentMode();
    ShowDetails(GetSelectedRecord());
}
