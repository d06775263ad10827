/*
 * Drives the main view's record list as its host: the list control asks it for the sort key, row
 * colour, icons and database, and it fills the rows from the open database's kept sorted order
 * under the view's type and category filters and search. Column layouts belong to m_columnLayouts.
 * LoadListColumns turns the shown layout into header columns and reuses the existing ones when
 * their ids match. Header clicks, drags and divider double clicks write the sort key or widths
 * back through the layouts, and a failed save is shown in a message box. The constructor registers
 * this object as the list's host and the destructor clears it. Selection changes show the details
 * and tell the app which record was viewed.
 */
#include "mainwindow/view/RecordListDisplay.h"

#include <cstdint>
#include <cstring>
#include <vector>

#include "app/history/LogEvents.h"
#include "app/services/RecordClipboardText.h"
#include "app/services/ZorvikanDesktopApp.h"
#include "core/crypto/SecureZero.h"
#include "core/items/FilterKeys.h"
#include "core/items/Record.h"
#include "core/items/TypeItem.h"
#include "core/os/ChangeNotify.h"
#include "core/os/SystemErrorText.h"
#include "core/prefs/AppPrefMgr.h"
#include "core/prefs/AppPrefs.h"
#include "framework/ModalSeam.h"
#include "framework/Question.h"
#include "mainwindow/MainWindowIds.h"
#include "mainwindow/dialogs/ShowColumnsDlg.h"
#include "mainwindow/models/RecordColumns.h"
#include "mainwindow/records/RecordChangeSequence.h"
#include "mainwindow/records/ViewRecordChangeSteps.h"
#include "mainwindow/view/ZorvikanDesktopView.h"
#include "toolkit/NoRedraw.h"
#include "toolkit/dpi/DpiScale.h"

namespace {

// Bundles the database's type and category collections, which the sort and insert helpers need in
// order to sort by type or category names.
RecordNames NamesOf(CDatabaseObj& db) { return RecordNames{db.GetTypes(), db.GetCategories()}; }

// The header's arrow follows the sort key: up on the sorted column when
// ascending, down when descending, none on the others. Each header item
// carries its column id; only items whose arrow changes are set.
void ShowSortArrow(CHeaderCtrl* header, uint32_t sortKey)
{
    // A missing header, or one without a window, leaves nothing to mark.
    if (!header || !header->m_hWnd) return;
    const int count = header->GetItemCount();
    for (int i = 0; i < count; ++i) {
        HDITEMA item{};
        item.mask = HDI_FORMAT | HDI_LPARAM;
        if (!header->GetItem(i, &item)) continue;
        // Both arrow flags are cleared first, so a column that lost the sort loses its arrow; the
        // sorted column then gets exactly one of them.
        int fmt = item.fmt & ~(HDF_SORTUP | HDF_SORTDOWN);
        if (item.lParam == SortColumnOf(sortKey)) fmt |= IsSortAscending(sortKey) ? HDF_SORTUP : HDF_SORTDOWN;
        // On a sort switch only the old and the new sorted column differ, so every other item
        // skips SetItem here.
        if (fmt == item.fmt) continue;
        // Only the format is written back, so the column id kept in lParam stays as read.
        item.mask = HDI_FORMAT;
        item.fmt = fmt;
        header->SetItem(i, &item);
    }
}

// A layout change that could not reach the file is kept in memory only, and
// said so.
void SayIfNotSaved(const CString& failed)
{
    // An empty text means the save went through; any other text is shown as an error.
    if (!failed.IsEmpty()) AfxMessageBox(failed, MB_OK | MB_ICONERROR);
}

}  // namespace

BEGIN_MESSAGE_MAP(CRecordListDisplay, CViewConcern)
    ON_COMMAND(ID_COLUMN_CHOOSER, &CRecordListDisplay::OnColumnChooser)
    ON_COMMAND(ID_PAGE_UP, &CRecordListDisplay::OnPageUp)
    ON_COMMAND(ID_PAGE_DOWN, &CRecordListDisplay::OnPageDown)
    ON_COMMAND(ID_SELECT_ALL, &CRecordListDisplay::OnSelectAll)
    ON_NOTIFY(LVN_ITEMCHANGED, IDC_RECORD_LIST, &CRecordListDisplay::OnRecordListItemChanged)
    ON_NOTIFY(NM_RCLICK, IDC_RECORD_LIST, &CRecordListDisplay::OnRecordListRClick)
END_MESSAGE_MAP()

CRecordListDisplay::CRecordListDisplay(CZorvikanDesktopView& view)
    : CViewConcern(view), m_columnLayouts{view.GetDatabase(), MakeUserAllTypesColumns(),
                                          [&view] { return view.GetOpenDatabase().SaveRecordChanges({}); }}
{
    // Registers as the list's host; the destructor sets it back to null, so the list is not left
    // pointing at this object once it is gone.
    view.GetRecordList().SetHost(this);
}

CRecordListDisplay::~CRecordListDisplay() { m_view.GetRecordList().SetHost(nullptr); }

CRecordListCtrl& CRecordListDisplay::List() { return m_view.GetRecordList(); }

// ---- What the list asks ---------------------------------------------------------

uint32_t CRecordListDisplay::GetListSortKey() const { return m_view.GetViewState().sortKey; }

// Only list mode counts as shown; tree and panel modes answer false.
bool CRecordListDisplay::IsListShown() const { return m_view.GetViewMode() == kViewModeList; }

CDatabaseObj& CRecordListDisplay::GetListDatabase() { return m_view.GetDatabase(); }

bool CRecordListDisplay::IsListRevealing() const { return m_view.IsRevealing(); }

int CRecordListDisplay::ShownIconOf(const CBaseItem& item) const { return m_view.ShownIconOf(item); }

uint32_t CRecordListDisplay::GetListRowColor() const { return m_view.GetViewState().rowColor; }

// ---- Rows and their order ---------------------------------------------------

// The same search as the tree and the panel: the search box's text, the
// user's options and the searched fields.
void CRecordListDisplay::FillRecordList() { FillRecordListWith(m_view.GetViewSearch(), true); }

void CRecordListDisplay::FillRecordListWith(const RecordSearch& search, bool applyFilters)
{
    // Before the list window exists no rows are made.
    if (!List().m_hWnd) return;
    // The even-row colour is taken from the view state at every fill, so a changed row colour
    // shows at the next fill.
    List().m_crEvenRow = m_view.GetViewState().rowColor;
    // With applyFilters false, the type and category filters below are replaced by KEY_ALL, so
    // only the search narrows the rows.
    CNoRedraw quiet(List());
    // The shown records, picked from the kept sorted order, become the rows
    // in one step.
    std::vector<CRecord*> shown = m_view.GetOpenDatabase().GetKeptOrder().ShownSorted(
        m_view.GetDatabase().GetRecords(), m_view.GetDatabase().GetChangeCount(), m_view.GetViewState().sortKey,
        NamesOf(m_view.GetDatabase()), applyFilters ? m_view.GetViewState().typeFilter : KEY_ALL,
        applyFilters ? m_view.GetViewState().categoryFilter : KEY_ALL, search);
    List().SetRecords(std::move(shown));
    // The arrow is marked again after each fill because the sort key may have changed since the
    // header was last marked.
    ShowSortArrow(List().GetHeaderCtrl(), m_view.GetViewState().sortKey);
}

int CRecordListDisplay::InsertRecordSorted(CRecord* record)
{
    // Outside list mode, without a window or with a null record, nothing is inserted and 0 is
    // returned.
    if (m_view.GetViewMode() != kViewModeList || !List().m_hWnd || !record) return 0;
    // The place among the current rows is found with the same sort key and names a full sort uses,
    // so the rows stay sorted without a re-sort.
    const size_t index =
        SortedInsertIndex(List().GetRecords(), *record, m_view.GetViewState().sortKey, NamesOf(m_view.GetDatabase()));
    return List().InsertRecord((int)index, record);
}

void CRecordListDisplay::SortRecordList()
{
    if (!List().m_hWnd) return;
    // The records are sorted once, each one's values taken once; selection
    // and focus stay with their records and no row reports a change. Rows
    // without a record go last.
    std::vector<CRecord*> records;
    // Null rows are only counted, not sorted; for example rows {A, null, C}, with a key that puts
    // C first, become {C, A, null}.
    size_t empty = 0;
    for (CRecord* record : List().GetRecords()) {
        if (record)
            records.push_back(record);
        else
            ++empty;
    }
    SortRecords(records, m_view.GetViewState().sortKey, NamesOf(m_view.GetDatabase()));
    // The counted empty rows go back at the end as nulls, so ReorderRecords gets as many entries
    // as there were rows.
    records.insert(records.end(), empty, nullptr);
    List().ReorderRecords(std::move(records));
    ShowSortArrow(List().GetHeaderCtrl(), m_view.GetViewState().sortKey);
}

// ---- Columns ------------------------------------------------------------------

void CRecordListDisplay::LoadListColumns(bool reload)
{
    // With reload, the layout switches to the type filter's even without a list window, so it is
    // ready when the list appears.
    if (reload) m_columnLayouts.ShowLayoutOf(m_view.GetViewState().typeFilter);
    if (!List().m_hWnd) return;
    // The chosen type, null for all types or "Unfiled", is passed to RecordColumnTitle for every
    // title.
    const CTypeItem* type = GetChosenType();
    const CShowColumns& shown = m_columnLayouts.Shown();
    struct Column {
        uint16_t id;
        int width;
        CString title;
    };
    std::vector<Column> columns;
    // Column ids are walked in increasing order, so the visible columns appear left to right by
    // id.
    for (uint16_t id = 0; id < CShowColumns::kColumns; ++id) {
        if (!shown.IsColumnVisible(id)) continue;
        // Stored as at the 100 % text size; shown as wide as the text has
        // grown. The picture columns hold pictures of a fixed size.
        int width = ScaleToDpi(shown.GetColumnWidth(id), m_view.GetViewState().dpi);
        // The three picture columns ignore the stored width and take the list's fixed widths; for
        // example, a stored icon width of 80 would scale to 120 at 150 % but is replaced.
        if (id == kColumnIcon) width = CRecordListCtrl::kIconColumnWidth;
        if (id == kColumnNotes) width = CRecordListCtrl::kNotesColumnWidth;
        if (id == kColumnAttachment) width = CRecordListCtrl::kAttachmentColumnWidth;
        columns.push_back({id, width, RecordColumnTitle(id, type)});
    }
    // The same columns in the same places (a type switch mostly keeps them):
    // only titles and widths that differ are set. Under Wine, taking every
    // column out and putting it back costs a few milliseconds a column.
    if (CHeaderCtrl* header = List().GetHeaderCtrl()) {
        // The header counts as the same only when the item counts match and each item's lParam
        // holds the wanted id at the same position.
        bool same = header->GetItemCount() == (int)columns.size();
        for (size_t i = 0; same && i < columns.size(); ++i) {
            HDITEMA item{};
            item.mask = HDI_LPARAM;
            same = header->GetItem((int)i, &item) && item.lParam == columns[i].id;
        }
        if (same) {
            for (size_t i = 0; i < columns.size(); ++i) {
                // A 256-byte buffer reads the current title; a longer title is cut off, compares
                // unequal and is simply set again.
                char title[256] = {};
                LVCOLUMNA column{};
                column.mask = LVCF_TEXT;
                column.pszText = title;
                column.cchTextMax = (int)sizeof(title);
                // A failed read or a different title sets the text; the mask stays LVCF_TEXT, so
                // only the title is written.
                if (!List().GetColumn((int)i, &column) || columns[i].title != title) {
                    column.pszText = const_cast<LPSTR>((LPCSTR)columns[i].title);
                    List().SetColumn((int)i, &column);
                }
                if (List().GetColumnWidth((int)i) != columns[i].width) List().SetColumnWidth((int)i, columns[i].width);
            }
            // The early return skips the rebuild, but the sort arrow is still marked.
            ShowSortArrow(header, m_view.GetViewState().sortKey);
            return;
        }
    }
    CNoRedraw quiet(List());
    // DeleteColumn(0) fails once no column is left, which ends the loop.
    while (List().DeleteColumn(0)) {}
    int position = 0;
    for (const Column& wanted : columns) {
        const uint16_t id = wanted.id;
        const int index = List().InsertColumn(position, id, (LPCSTR)wanted.title, LVCFMT_LEFT, wanted.width);
        // A failed insert does not advance position, so the next column takes that place.
        if (index < 0) continue;
        ++position;
        if (id == kColumnIcon) List().SetColumnImage(index, CRecordListCtrl::kIconHeaderImage);
        if (id == kColumnNotes) List().SetColumnImage(index, CRecordListCtrl::kNotesHeaderImage);
        // The attachment column's header image is set on the header item itself, with a
        // left-aligned image format, rather than through SetColumnImage.
        if (id == kColumnAttachment) {
            if (CHeaderCtrl* header = List().GetHeaderCtrl()) {
                HDITEMA item{};
                item.mask = HDI_FORMAT | HDI_IMAGE;
                item.fmt = HDF_IMAGE | HDF_LEFT;
                item.iImage = CRecordListCtrl::kAttachmentHeaderImage;
                header->SetItem(index, &item);
            }
        }
    }
    ShowSortArrow(List().GetHeaderCtrl(), m_view.GetViewState().sortKey);
}

void CRecordListDisplay::ChangeListColumns(const CShowColumns& layout, bool everyType)
{
    // The save result is held until the list is updated, so the new layout shows before any error
    // box.
    const int saved = m_columnLayouts.Change(layout, everyType);
    LoadListColumns(false);
    // Invalidate(TRUE) erases and repaints the rows so the cells match the new columns.
    if (List().m_hWnd) List().Invalidate(TRUE);
    SayIfNotSaved(m_view.SaveFailedText(saved));
}

void CRecordListDisplay::OnColumnChooser()
{
    // Without a chosen type the dialog still gets kItemFieldCount labels, all of them empty.
    CStringArray labels;
    if (CTypeItem* type = GetChosenType())
        m_view.GetDatabase().GetTypes().GetFieldLabels(type->GetKey(), labels);
    else
        for (int i = 0; i < kItemFieldCount; ++i) labels.Add(CString());
    // The dialog edits a copy; the kept layout changes only on OK, through ChangeListColumns.
    CShowColumns chosen = m_columnLayouts.Shown();
    CShowColumnsDlg dialog(&m_view, chosen, labels);
    const INT_PTR answer = m_view.RunModal(dialog);
    if (answer != IDOK) return;
    // The all-views question is asked only when the type filter is KEY_ALL; with a type chosen,
    // everyType stays false without asking.
    const bool everyType =
        IsSameUniqueKey(m_view.GetViewState().typeFilter, KEY_ALL) &&
        CQuestion("Do you want the current column settings to be applied to all views?").Ask() == Answer::Yes;
    ChangeListColumns(chosen, everyType);
}

// ---- Header ---------------------------------------------------------------------

void CRecordListDisplay::OnHeaderNotify(const NMHDR* nm, LPARAM lParam)
{
    // Notices from other windows, or arriving when the list or header has no window, are ignored.
    CHeaderCtrl* header = List().m_hWnd ? List().GetHeaderCtrl() : nullptr;
    if (!nm || !header || nm->hwndFrom != header->m_hWnd) return;
    // The list passes its header's notices on; the item index and the width
    // lie at the same places in the ANSI and wide forms.
    const NMHEADERA* hd = reinterpret_cast<const NMHEADERA*>(lParam);
    switch (nm->code) {
    case HDN_ITEMCLICKA:
    case HDN_ITEMCLICKW: OnHeaderItemClick(hd->iItem); break;
    case HDN_ENDTRACKA:
    case HDN_ENDTRACKW:
        // An end of drag whose item carries no width leaves the stored width alone.
        if (hd->pitem && (hd->pitem->mask & HDI_WIDTH)) OnHeaderEndTrack(hd->iItem, hd->pitem->cxy);
        break;
    case HDN_DIVIDERDBLCLICKA:
    case HDN_DIVIDERDBLCLICKW: OnHeaderDividerDblClick(hd->iItem); break;
    default: break;
    }
}

void CRecordListDisplay::OnHeaderItemClick(int item)
{
    // The header position is turned into a column id through the shown layout, because hidden
    // columns make positions and ids differ; with ids 0, 2 and 5 visible, position 2 is id 5.
    const int column = m_columnLayouts.Shown().GetVisibleColumnId(item);
    // The new sort key is stored in every mode, but only list mode re-sorts here.
    m_view.ChangeViewState().sortKey = SortKeyAfterHeaderClick(m_view.GetViewState().sortKey, column);
    if (m_view.GetViewMode() == kViewModeList) SortRecordList();
}

void CRecordListDisplay::OnHeaderEndTrack(int item, int width)
{
    // The header keeps what was dragged; the set, as at the 100 % text size,
    // never goes below 24.
    const int stored = ScaleFromDpi(width, m_view.GetViewState().dpi);
    SayIfNotSaved(m_view.SaveFailedText(
        m_columnLayouts.SetColumnWidth(m_columnLayouts.Shown().GetVisibleColumnId(item), stored)));
}

void CRecordListDisplay::OnHeaderDividerDblClick(int item)
{
    const uint16_t column = m_columnLayouts.Shown().GetVisibleColumnId(item);
    // The fitted width is in current pixels: the header gets it as it is, while the layout stores
    // it scaled back.
    const int width = List().GetColumnFitWidth(column);
    const int saved = m_columnLayouts.SetColumnWidth(column, ScaleFromDpi(width, m_view.GetViewState().dpi));
    if (CHeaderCtrl* header = List().GetHeaderCtrl()) {
        HDITEMA hd{};
        hd.mask = HDI_WIDTH;
        hd.cxy = width;
        header->SetItem(item, &hd);
    }
    m_view.Invalidate();
    SayIfNotSaved(m_view.SaveFailedText(saved));
}

// ---- Keys and selection -----------------------------------------------------------

void CRecordListDisplay::OnPageUp()
{
    // An empty list has no row 0 to measure, so paging does nothing.
    if (!List().m_hWnd || List().GetItemCount() == 0) return;
    RECT row{};
    List().GetItemRect(0, &row, LVIR_BOUNDS);
    // One page up in pixels is the rows per page times the first row's height; 20 rows of 18
    // pixels scroll 360 pixels up.
    List().Scroll(CSize(0, -List().GetCountPerPage() * (row.bottom - row.top)));
}

void CRecordListDisplay::OnPageDown()
{
    if (!List().m_hWnd || List().GetItemCount() == 0) return;
    RECT row{};
    List().GetItemRect(0, &row, LVIR_BOUNDS);
    // The same page height as OnPageUp, scrolled down.
    List().Scroll(CSize(0, List().GetCountPerPage() * (row.bottom - row.top)));
}

void CRecordListDisplay::OnSelectAll()
{
    // Index -1 sets the selected state on every row.
    if (List().m_hWnd) List().SetItemState(-1, LVIS_SELECTED, LVIS_SELECTED);
    // The buttons follow GetSelectedRecord, which in list mode gives null once more than one row
    // is selected.
    m_view.UpdateRecordButtons(m_view.GetSelectedRecord());
}

void CRecordListDisplay::OnChar(UINT nChar, UINT nRepCnt, UINT nFlags)
{
    if (List().m_hWnd) List().OnChar(nChar, nRepCnt, nFlags);
}

void CRecordListDisplay::OnRecordListItemChanged(NMHDR* pNMHDR, LRESULT* pResult)
{
    const NMLISTVIEW* lv = reinterpret_cast<const NMLISTVIEW*>(pNMHDR);
    // Only changes that set the selected state act; deselections and focus-only changes pass
    // through.
    if ((lv->uChanged & LVIF_STATE) && (lv->uNewState & LVIS_SELECTED)) {
        // The record comes from the view rather than the notice's row, so with several rows
        // selected the details get null.
        CRecord* record = m_view.GetSelectedRecord();
        m_view.ShowDetails(record);
        // Only a real record is reported to the app as viewed, together with the database's record
        // set.
        if (record)
            if (CZorvikanDesktopApp* app = m_view.App()) app->OnRecordViewed(record, m_view.GetDatabase().GetRecords());
    }
    *pResult = 0;
}

// The popup comes from the list's own context menu.
void CRecordListDisplay::OnRecordListRClick(NMHDR*, LRESULT* pResult) { *pResult = 0; }

// ---- The selection ----------------------------------------------------------------

std::vector<CRecord*> CRecordListDisplay::GetSelectedRecords()
{
    std::vector<CRecord*> records;
    // In list mode, each selected row that has a record counts, in row order; rows without a
    // record are skipped.
    if (m_view.GetViewMode() == kViewModeList) {
        if (!List().m_hWnd) return records;
        for (int row = List().GetNextItem(-1, LVNI_SELECTED); row != -1; row = List().GetNextItem(row, LVNI_SELECTED))
            if (CRecord* record = List().GetRecordAt(row)) records.push_back(record);
    } else if (CRecord* record = m_view.GetSelectedRecord()) {
        records.push_back(record);
    }
    return records;
}
