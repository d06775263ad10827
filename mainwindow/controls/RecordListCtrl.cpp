// The main view's record list.
#include "mainwindow/controls/RecordListCtrl.h"

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <functional>
#include <unordered_map>
#include <unordered_set>
#include <utility>

#include "core/winui/TextFitting.h"
#include "app/res/RecordListRes.h"
#include "core/crypto/SecureZero.h"
#include "core/items/Record.h"
#include "core/values/TolerantSort.h"
#include "framework/DC.h"
#include "framework/ResourceModuleWin.h"
#include "mainwindow/models/RecordColumns.h"
#include "core/store/DatabaseObj.h"
#include "mainwindow/controls/RecordListHost.h"
#include "toolkit/NoRedraw.h"

IMPLEMENT_DYNAMIC(CRecordListCtrl, COwnerListCtrl)

namespace {

// Built-in icons are 0 to 63; custom ones are drawn inset so that their
// pictures, scaled from larger files, keep a margin.
constexpr int kLastBuiltInIcon = 63;
constexpr int kCustomIconInset = 4;
constexpr int kSmallIconSize = 16;
constexpr int kSmallIconLeft = 5;
constexpr int kFitMinimum = 24;
constexpr int kFitPadding = 8;

bool IsPictureColumn(int column)
{
    return column == kColumnIcon || column == kColumnNotes || column == kColumnAttachment;
}

// Each row's state set invalidates that row, a round of the window system's
// own under Wine. More than about a screenful of them are set with the list
// shown not drawing and one repaint after; a few are set as they are, since
// turning drawing back on repaints the whole list.
constexpr size_t kQuietStateRows = 64;

// True only for more than kQuietStateRows rows on a shown list, since a hidden list repaints
// nothing anyway: 65 rows on a visible list stop drawing, 64 do not.
bool StopDrawingFor(const CWnd& list, size_t rows)
{
    return rows > kQuietStateRows && (list.GetStyle() & WS_VISIBLE) != 0;
}

}  // namespace

// Gives null for any row outside the held records, -1 included, so a missing focus or selection
// reads as no record.
CRecord* CRecordListCtrl::GetRecordAt(int row) const
{
    return row >= 0 && row < (int)m_rows.size() ? m_rows[(size_t)row] : nullptr;
}

// A linear search that returns the first row holding the record when it is held more than once,
// and -1 when it is not held.
int CRecordListCtrl::FindRecordRow(const CRecord* record) const
{
    const auto it = std::find(m_rows.begin(), m_rows.end(), record);
    return it == m_rows.end() ? -1 : (int)(it - m_rows.begin());
}

// ---- Rows ---------------------------------------------------------------------

void CRecordListCtrl::SyncRowCount()
{
    // Goes straight to the base window procedure because this class's own WindowProc swallows
    // LVM_SETITEMCOUNT; LVSICF_NOSCROLL keeps the scroll position. Before the window exists it
    // does nothing, and m_rows alone holds the rows.
    if (m_hWnd) COwnerListCtrl::WindowProc(LVM_SETITEMCOUNT, (WPARAM)m_rows.size(), LVSICF_NOSCROLL);
}

// The flag makes OnChildNotify swallow the item-change notifications this state change raises. The
// old value is put back rather than cleared, so a call made while already quiet stays quiet. A row
// of -1 sets the state on every row.
void CRecordListCtrl::SetStateQuietly(int row, UINT state, UINT mask)
{
    LVITEMA item{};
    item.state = state;
    item.stateMask = mask;
    const bool quiet = m_quiet;
    m_quiet = true;
    SendMessage(LVM_SETITEMSTATE, (WPARAM)row, (LPARAM)&item);
    m_quiet = quiet;
}

// m_rows is emptied before LVM_DELETEALLITEMS and the base procedure is called directly, so the
// old records never stay shown against a new count. Selection and focus go with the old rows.
void CRecordListCtrl::SetRecords(std::vector<CRecord*> records)
{
    m_rows.clear();
    if (m_hWnd) COwnerListCtrl::WindowProc(LVM_DELETEALLITEMS, 0, 0);
    m_rows = std::move(records);
    if (m_hWnd) COwnerListCtrl::WindowProc(LVM_SETITEMCOUNT, (WPARAM)m_rows.size(), 0);
}

// An index out of range appends: with 5 rows, an index of 9 or -1 becomes 5. The return value is
// the row actually used.
int CRecordListCtrl::InsertRecord(int index, CRecord* record)
{
    const int count = (int)m_rows.size();
    if (index < 0 || index > count) index = count;
    // The selected rows from the index on and the focus move down with
    // their records: the list view itself only counts the rows.
    std::vector<int> moved;
    int focus = -1;
    if (m_hWnd) {
        // GetNextItem starting from index - 1 finds the selected rows at index and after, which
        // are the ones that shift down.
        if (GetSelectedCount() > 0)
            for (int row = GetNextItem(index - 1, LVNI_SELECTED); row >= 0; row = GetNextItem(row, LVNI_SELECTED))
                moved.push_back(row);
        focus = GetNextItem(-1, LVNI_FOCUSED);
    }
    m_rows.insert(m_rows.begin() + index, record);
    SyncRowCount();
    // The walk goes from the bottom up so that setting row r + 1 is not undone later: with rows 3
    // and 4 selected and an insert at 3, row 4 moves to 5 and then row 3 moves to 4. Walking from
    // the top would clear 4 after it was set.
    for (auto it = moved.rbegin(); it != moved.rend(); ++it) {
        SetStateQuietly(*it, 0, LVIS_SELECTED);
        SetStateQuietly(*it + 1, LVIS_SELECTED, LVIS_SELECTED);
    }
    // A focus of -1 never passes this test, because index is never negative.
    if (focus >= index) SetStateQuietly(focus + 1, LVIS_FOCUSED, LVIS_FOCUSED);
    if (m_hWnd) Invalidate();
    return index;
}

// Places are read in order. Each place.row is the new record's index in the merged list, so places
// asked in rising order land where asked. A place whose row is already passed goes at the current
// end of the merge. Held rows keep their selection and focus, and each new row is selected too.
// The return value is the new rows' indexes.
std::vector<int> CRecordListCtrl::InsertRecordsSelected(const std::vector<RowPlace>& places)
{
    std::vector<int> added;
    if (places.empty()) return added;
    std::vector<int> selected;
    int focus = -1;
    if (m_hWnd) {
        if (GetSelectedCount() > 0)
            for (int row = GetNextItem(-1, LVNI_SELECTED); row >= 0; row = GetNextItem(row, LVNI_SELECTED))
                selected.push_back(row);
        focus = GetNextItem(-1, LVNI_FOCUSED);
    }
    // One merge of the rows held and the new ones; above[k] counts the rows
    // held that end up above new row k. A row past the end goes last.
    std::vector<CRecord*> rows;
    rows.reserve(m_rows.size() + places.size());
    std::vector<size_t> above;
    above.reserve(places.size());
    added.reserve(places.size());
    size_t next = 0;
    for (const RowPlace& place : places) {
        while (rows.size() < place.row && next < m_rows.size()) rows.push_back(m_rows[next++]);
        above.push_back(next);
        added.push_back((int)rows.size());
        rows.push_back(place.record);
    }
    rows.insert(rows.end(), m_rows.begin() + (std::ptrdiff_t)next, m_rows.end());
    m_rows = std::move(rows);
    if (!m_hWnd) return added;

    // A row held moves down by the new rows placed at or above it.
    auto movedTo = [&above](int row) {
        // upper_bound counts the new rows that have no more held rows above them than this row
        // does. In the example, B (row 1) counts both and moves to 3, while A (row 0) counts none
        // and stays at 0.
        return row + (int)(std::upper_bound(above.begin(), above.end(), (size_t)row) - above.begin());
    };
    // The selection is cleared and set again only when some selected row really shifts, which
    // saves a state change per row for inserts below the selection.
    const bool selectionMoves =
        std::any_of(selected.begin(), selected.end(), [&](int row) { return movedTo(row) != row; });
    CNoRedraw quiet(*this, StopDrawingFor(*this, (selectionMoves ? selected.size() : 0) + added.size()));
    SyncRowCount();
    if (selectionMoves) {
        SetStateQuietly(-1, 0, LVIS_SELECTED);
        for (int row : selected) SetStateQuietly(movedTo(row), LVIS_SELECTED, LVIS_SELECTED);
    }
    if (focus >= 0 && movedTo(focus) != focus) SetStateQuietly(movedTo(focus), LVIS_FOCUSED, LVIS_FOCUSED);
    for (int row : added) SetStateQuietly(row, LVIS_SELECTED, LVIS_SELECTED);
    Invalidate();
    return added;
}

// Each pointer is counted, so a record named twice takes two of its rows, from the top down. Null
// entries and records not held are ignored, and nothing happens when no row goes. The return value
// is how many rows were taken.
int CRecordListCtrl::RemoveRecords(const std::vector<CRecord*>& records)
{
    std::unordered_map<const CRecord*, int> pending;
    for (const CRecord* record : records)
        if (record) ++pending[record];
    if (pending.empty()) return 0;
    // keptAbove[row]: the rows that stay above the row, which is its new
    // index when it stays and the next staying row's when it goes.
    std::vector<CRecord*> rows;
    rows.reserve(m_rows.size());
    std::vector<int> keptAbove(m_rows.size());
    std::vector<bool> gone(m_rows.size(), false);
    // Example: for rows A B C D with B removed, keptAbove is {0, 1, 1, 2}. C moves from 2 to 1,
    // and B's row points at 1, where C now is.
    for (size_t row = 0; row < m_rows.size(); ++row) {
        keptAbove[row] = (int)rows.size();
        const auto found = pending.find(m_rows[row]);
        if (found != pending.end() && found->second > 0) {
            --found->second;
            gone[row] = true;
        } else {
            rows.push_back(m_rows[row]);
        }
    }
    const int taken = (int)(m_rows.size() - rows.size());
    if (taken == 0) return 0;
    std::vector<int> selected;
    int focus = -1, mark = -1;
    if (m_hWnd) {
        if (GetSelectedCount() > 0)
            for (int row = GetNextItem(-1, LVNI_SELECTED); row >= 0; row = GetNextItem(row, LVNI_SELECTED))
                selected.push_back(row);
        focus = GetNextItem(-1, LVNI_FOCUSED);
        mark = (int)COwnerListCtrl::WindowProc(LVM_GETSELECTIONMARK, 0, 0);
    }
    m_rows = std::move(rows);
    if (!m_hWnd) return taken;

    const int count = (int)m_rows.size();
    auto movedTo = [&](int row) {
        if (row < 0 || row >= (int)gone.size()) return -1;
        // A removed row maps to the next row that stays, clamped to the new last row. Removing D
        // from A B C D gives min(3, 2) = 2. When every row goes, count - 1 is -1, so there is no
        // focus and no mark.
        return gone[(size_t)row] ? std::min(keptAbove[(size_t)row], count - 1) : keptAbove[(size_t)row];
    };
    CNoRedraw quiet(*this, StopDrawingFor(*this, selected.size()));
    // The selection is cleared while the count is still the old one, because the list view keeps
    // selection by index and would otherwise leave it on rows that now hold other records.
    if (!selected.empty()) SetStateQuietly(-1, 0, LVIS_SELECTED);
    SyncRowCount();
    // Selected rows that were removed drop out of the selection; the rest are set again at their
    // new indexes.
    for (int row : selected)
        if (!gone[(size_t)row]) SetStateQuietly(keptAbove[(size_t)row], LVIS_SELECTED, LVIS_SELECTED);
    const int newFocus = movedTo(focus);
    if (newFocus >= 0 && newFocus != focus) SetStateQuietly(newFocus, LVIS_FOCUSED, LVIS_FOCUSED);
    // Set last: taking the focus may set the mark too.
    COwnerListCtrl::WindowProc(LVM_SETSELECTIONMARK, 0, (LPARAM)movedTo(mark));
    Invalidate();
    return taken;
}

// Moves the focus and the selection mark to the first selected row. The old focus is cleared
// first. Without a window or a selection, nothing changes.
void CRecordListCtrl::FocusFirstSelectedRow()
{
    if (!m_hWnd) return;
    const int row = GetNextItem(-1, LVNI_SELECTED);
    if (row < 0) return;
    const int focus = GetNextItem(-1, LVNI_FOCUSED);
    if (focus >= 0 && focus != row) SetStateQuietly(focus, 0, LVIS_FOCUSED);
    SetStateQuietly(row, LVIS_FOCUSED, LVIS_FOCUSED);
    // Set last: taking the focus may set the mark too.
    COwnerListCtrl::WindowProc(LVM_SETSELECTIONMARK, 0, (LPARAM)row);
}

// An order of the same size is taken as the same records rearranged, so selection and focus follow
// the records by pointer. An order of any other size replaces the rows through SetRecords and
// drops both.
void CRecordListCtrl::ReorderRecords(std::vector<CRecord*> order)
{
    if (order.size() != m_rows.size()) {
        SetRecords(std::move(order));
        return;
    }
    std::unordered_set<const CRecord*> selected;
    const CRecord* focused = nullptr;
    bool hadFocus = false;
    if (m_hWnd) {
        if (GetSelectedCount() > 0)
            for (int row = GetNextItem(-1, LVNI_SELECTED); row >= 0; row = GetNextItem(row, LVNI_SELECTED))
                selected.insert(GetRecordAt(row));
        const int focus = GetNextItem(-1, LVNI_FOCUSED);
        hadFocus = focus >= 0;
        focused = GetRecordAt(focus);
    }
    m_rows = std::move(order);
    if (!m_hWnd) return;
    CNoRedraw quiet(*this, StopDrawingFor(*this, selected.size()));
    if (!selected.empty() || hadFocus) {
        SetStateQuietly(-1, 0, LVIS_SELECTED | LVIS_FOCUSED);
        for (size_t row = 0; row < m_rows.size(); ++row) {
            if (selected.count(m_rows[row])) SetStateQuietly((int)row, LVIS_SELECTED, LVIS_SELECTED);
            // Focus goes to the first row holding the focused record; clearing hadFocus stops a
            // duplicate of that record from taking it.
            if (hadFocus && m_rows[row] == focused) {
                SetStateQuietly((int)row, LVIS_FOCUSED, LVIS_FOCUSED);
                hadFocus = false;
            }
        }
    }
    Invalidate();
}

// The comparator gets record pointers as its two lParams, as LVM_SORTITEMS hands item data, and
// less than zero means the first comes first. A copy of the rows is sorted and applied through
// ReorderRecords, so selection and focus follow the records. A null comparator returns FALSE and
// leaves the order alone.
BOOL CRecordListCtrl::SortRows(PFNLVCOMPARE compare, LPARAM context)
{
    if (!compare) return FALSE;
    std::vector<CRecord*> order = m_rows;
    StableSortTolerant(order.begin(), order.end(),
                       [&](CRecord* a, CRecord* b) { return compare((LPARAM)a, (LPARAM)b, context) < 0; });
    ReorderRecords(std::move(order));
    return TRUE;
}

// LVITEMA and LVITEMW differ only in the type of the text pointer.
LRESULT CRecordListCtrl::OnGetItem(UINT message, WPARAM wParam, LPARAM lParam)
{
    auto* item = reinterpret_cast<LVITEMA*>(lParam);
    // The record pointer comes from m_rows. Any other fields asked for come from the base list
    // view, with LVIF_PARAM masked out for that call and the caller's mask restored afterwards. A
    // request for the record pointer alone never reaches the base and returns TRUE.
    if (!item || item->iItem < 0 || item->iItem >= (int)m_rows.size()) return FALSE;
    const UINT mask = item->mask;
    LRESULT result = TRUE;
    if (mask & ~LVIF_PARAM) {
        item->mask = mask & ~LVIF_PARAM;
        result = COwnerListCtrl::WindowProc(message, wParam, lParam);
        item->mask = mask;
    }
    if (mask & LVIF_PARAM) item->lParam = (LPARAM)m_rows[(size_t)item->iItem];
    return result;
}

LRESULT CRecordListCtrl::OnSetItem(UINT message, WPARAM wParam, LPARAM lParam)
{
    const auto* given = reinterpret_cast<const LVITEMA*>(lParam);
    if (!given || given->iItem < 0 || given->iItem >= (int)m_rows.size()) return FALSE;
    // Only the item itself (sub-item 0) carries a record; a new lParam there replaces that row's
    // pointer.
    if (given->iSubItem == 0 && (given->mask & LVIF_PARAM))
        m_rows[(size_t)given->iItem] = reinterpret_cast<CRecord*>(given->lParam);
    // The rest goes on as a copy without LVIF_PARAM, so the caller's structure is left unchanged.
    // When nothing is left, the result is TRUE.
    LVITEMA rest;
    std::memcpy(&rest, given, sizeof rest);
    rest.mask &= ~LVIF_PARAM;
    return rest.mask ? COwnerListCtrl::WindowProc(message, wParam, (LPARAM)&rest) : TRUE;
}

LRESULT CRecordListCtrl::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    // Keeps m_rows the one source of the rows: messages that add, remove, read, write or order
    // items are answered from it or kept in step with it before the base list view sees them.
    switch (message) {
    case LVM_INSERTITEMA:
    case LVM_INSERTITEMW: {
        const auto* item = reinterpret_cast<const LVITEMA*>(lParam);
        if (!item) return -1;
        const int row =
            InsertRecord(item->iItem, (item->mask & LVIF_PARAM) ? reinterpret_cast<CRecord*>(item->lParam) : nullptr);
        // Goes through SetItemState rather than SetStateQuietly, so this state change sends its
        // notifications.
        if ((item->mask & LVIF_STATE) && item->stateMask) SetItemState(row, item->state, item->stateMask);
        return row;
    }
    case LVM_DELETEITEM: {
        const int row = (int)wParam;
        if (row < 0 || row >= (int)m_rows.size()) return FALSE;
        m_rows.erase(m_rows.begin() + row);
        // The list view moves the selection and the focus below up.
        return COwnerListCtrl::WindowProc(message, wParam, lParam);
    }
    case LVM_DELETEALLITEMS:
    // Only empties m_rows; the break lets the base list view clear its own items or destroy the
    // window too.
    case WM_DESTROY: m_rows.clear(); break;
    case LVM_GETITEMA:
    case LVM_GETITEMW: return OnGetItem(message, wParam, lParam);
    case LVM_SETITEMA:
    case LVM_SETITEMW: return OnSetItem(message, wParam, lParam);
    // The number of rows is the number of records held.
    case LVM_SETITEMCOUNT: return TRUE;
    // As LVM_SORTITEMS defines it, wParam is the comparator's context and lParam is the
    // comparator.
    case LVM_SORTITEMS: return SortRows(reinterpret_cast<PFNLVCOMPARE>(lParam), (LPARAM)wParam);
    default: break;
    }
    return COwnerListCtrl::WindowProc(message, wParam, lParam);
}

BOOL CRecordListCtrl::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    if (message == WM_NOTIFY) {
        const auto* nm = reinterpret_cast<const NMHDR*>(lParam);
        // The notifications of changes made through SetStateQuietly are answered here and never
        // reach the handlers that act on selection changes.
        if (m_quiet &&
            (nm->code == LVN_ITEMCHANGING || nm->code == LVN_ITEMCHANGED || nm->code == LVN_ODSTATECHANGED)) {
            if (pResult) *pResult = 0;
            return TRUE;
        }
        // The rows hold no texts: the cells are painted from the records.
        if (nm->code == LVN_GETDISPINFOA || nm->code == LVN_GETDISPINFOW) {
            auto* info = reinterpret_cast<NMLVDISPINFOA*>(lParam);
            if ((info->item.mask & LVIF_TEXT) && info->item.pszText && info->item.cchTextMax > 0) {
                // The same structure serves both forms; the wide one needs a two-byte terminator,
                // written through a WCHAR pointer.
                if (nm->code == LVN_GETDISPINFOW)
                    reinterpret_cast<WCHAR*>(info->item.pszText)[0] = 0;
                else
                    info->item.pszText[0] = 0;
            }
            if (pResult) *pResult = 0;
            return TRUE;
        }
    }
    return COwnerListCtrl::OnChildNotify(message, wParam, lParam, pResult);
}

// The host's sort key is mapped to its column; without a host the first field column is used.
int CRecordListCtrl::GetKeyColumn()
{
    IRecordListHost* host = Host();
    return host ? SortColumnOf(host->GetListSortKey()) : kColumnFirstField;
}

// The type and category names and the reveal flag are read from the host once and captured in the
// returned function, so a loop over the rows does not ask the host for each row. With no host, or
// a list that is not shown, every cell text is empty.
std::function<CString(const CRecord&, int)> CRecordListCtrl::CellTexts() const
{
    IRecordListHost* host = Host();
    if (!host || !host->IsListShown()) return [](const CRecord&, int) { return CString(); };
    CDatabaseObj& db = host->GetListDatabase();
    const RecordNames names{db.GetTypes(), db.GetCategories()};
    const bool reveal = host->IsListRevealing();
    return [names, reveal](const CRecord& record, int column) { return RecordCellText(record, column, names, reveal); };
}

// Builds a new CellTexts for each cell, so each call asks the host again.
CString CRecordListCtrl::GetCellText(DWORD_PTR data, int nColumnValue)
{
    const CRecord* record = reinterpret_cast<const CRecord*>(data);
    return record ? CellTexts()(*record, nColumnValue) : CString();
}

void CRecordListCtrl::DrawCell(CDC* pDC, const RECT& cellRect, int nColumnValue, DWORD_PTR data, int)
{
    const CRecord* record = reinterpret_cast<const CRecord*>(data);
    if (!record) return;
    // The picture columns draw icons; every other column draws the record's text.
    switch (nColumnValue) {
    case kColumnIcon: DrawRecordIcon(pDC, cellRect, *record); break;
    case kColumnNotes:
        if (record->HasMainText()) DrawSmallIcon(pDC, cellRect, IDI_RECORD_NOTES);
        break;
    case kColumnAttachment:
        if (record->HasAttachment()) DrawSmallIcon(pDC, cellRect, IDI_RECORD_ATTACHMENT);
        break;
    default: {
        // A copy of the record's field: freed as it is it would stay in the heap.
        CString text = GetCellText(data, nColumnValue);
        const ScopedWipe wipe(text);
        DrawCellText(pDC, cellRect, text, DT_LEFT);
        break;
    }
    }
}

void CRecordListCtrl::DrawRecordIcon(CDC* pDC, const RECT& cell, const CRecord& record)
{
    // The view's small-icon list is the header's: its image index is the
    // icon id.
    CHeaderCtrl* header = GetHeaderCtrl();
    HIMAGELIST images = header ? (HIMAGELIST)header->SendMessage(HDM_GETIMAGELIST) : nullptr;
    // A custom icon whose picture is missing shows as its type's.
    const IRecordListHost* host = Host();
    const int icon = host ? host->ShownIconOf(record) : record.GetIcon();
    // An icon index at or past the image count draws nothing.
    if (!images || icon >= ImageList_GetImageCount(images)) return;
    RECT box = cell;
    // Example: a 32×32 custom icon in a 40×40 cell is inset to a 32×32 box and drawn at left + 4,
    // top + 4.
    if (icon > kLastBuiltInIcon) ::InflateRect(&box, -kCustomIconInset, -kCustomIconInset);
    int cx = 0, cy = 0;
    ImageList_GetIconSize(images, &cx, &cy);
    // The image is shrunk to fit the box when needed and centred: a 16×16 built-in icon in a 40×20
    // cell is drawn at left + 12, top + 2.
    const int width = std::min<int>(cx, box.right - box.left), height = std::min<int>(cy, box.bottom - box.top);
    if (width <= 0 || height <= 0) return;
    const int x = box.left + (box.right - box.left - width) / 2;
    const int y = box.top + (box.bottom - box.top - height) / 2;
    ImageList_DrawEx(images, icon, pDC->GetSafeHdc(), x, y, width, height, CLR_NONE, CLR_NONE, ILD_TRANSPARENT);
}

void CRecordListCtrl::DrawSmallIcon(CDC* pDC, const RECT& cell, UINT iconId)
{
    // Loaded once for the rows: under Wine each load asks the server three
    // times whether the display changed. Shared icons stay while their
    // module does.
    HINSTANCE module = AfxGetResourceHandle();
    HICON icon = nullptr;
    // Icons are looked up by module and id, so a change of resource module loads its own copy. A
    // failed load is not cached and is tried again on the next row.
    for (const SmallIcon& known : m_smallIcons)
        if (known.module == module && known.id == iconId) icon = known.icon;
    if (!icon) {
        icon = (HICON)::LoadImageA(module, MAKEINTRESOURCEA(iconId), IMAGE_ICON, kSmallIconSize, kSmallIconSize,
                                   LR_SHARED);
        if (!icon) return;
        m_smallIcons.push_back({module, iconId, icon});
    }
    const int y = cell.top + (cell.bottom - cell.top - kSmallIconSize) / 2;
    ::DrawIconEx(pDC->GetSafeHdc(), cell.left + kSmallIconLeft, y, icon, kSmallIconSize, kSmallIconSize, 0, nullptr,
                 DI_NORMAL);
}

void CRecordListCtrl::OnContextMenu(CPoint point)
{
    // Passes the menu to the parent, with the list as the window and the point unchanged, so the
    // parent builds and shows the menu.
    if (CWnd* parent = GetParent()) parent->SendMessage(WM_CONTEXTMENU, (WPARAM)m_hWnd, MAKELPARAM(point.x, point.y));
}

void CRecordListCtrl::DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct)
{
    // The even-row colour is read again before each row, so a change in the host shows on the next
    // paint.
    if (IRecordListHost* host = Host()) m_crEvenRow = host->GetListRowColor();
    COwnerListCtrl::DrawItem(lpDrawItemStruct);
}

int CRecordListCtrl::GetColumnFitWidth(int column)
{
    // Picture columns fit to a fixed 24; every other column fits to its widest distinct, non-empty
    // text plus 8, and an empty list gives 8.
    if (IsPictureColumn(column)) return kFitMinimum;
    const std::function<CString(const CRecord&, int)> cellText = CellTexts();

    // Measured as LVM_GETSTRINGWIDTH measures, in the list's font on a DC of
    // the list, but on one DC for every row and each distinct text once:
    // a message per row costs seconds at 100,000 rows under Wine.
    HFONT font = (HFONT)SendMessage(WM_GETFONT);
    // With no font there is no DC, and each text is measured by LVM_GETSTRINGWIDTHA instead.
    HDC dc = font ? ::GetDC(m_hWnd) : nullptr;
    HGDIOBJ old = dc ? ::SelectObject(dc, font) : nullptr;
    auto width = [&](const CString& text) {
        if (!dc) return (int)SendMessage(LVM_GETSTRINGWIDTHA, 0, (LPARAM)(LPCSTR)text);
        const char* chars = text;
        return MeasureTextWidth(dc, chars, (int)std::strlen(chars));
    };
    std::unordered_set<CString> measured;
    int widest = 0;
    for (const CRecord* record : m_rows) {
        if (!record) continue;
        const CString text = cellText(*record, column);
        // Texts already measured are skipped: the cells "ab", "ab" and "abc" take two
        // measurements.
        if (text.IsEmpty() || !measured.insert(text).second) continue;
        widest = std::max(widest, width(text));
    }
    // The old font is put back into the DC before it is released.
    if (dc) {
        ::SelectObject(dc, old);
        ::ReleaseDC(m_hWnd, dc);
    }
    return widest + kFitPadding;
}
