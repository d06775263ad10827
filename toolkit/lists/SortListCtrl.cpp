/*
 * Report list that keeps its own copy of each row's column texts in a SortRowData attached as item
 * data, and sorts the rows through SortItems and CompareRows. A header click sorts on that column
 * and toggles the direction on repeat clicks. The list's header is subclassed into m_header as
 * soon as the list has one; it is told of inserted and deleted columns and shows the sort arrow.
 * The text copies are freed by DeleteAllItems, on WM_DESTROY and in the destructor.
 */
#include "toolkit/lists/SortListCtrl.h"

#include <cstdarg>
#include <cstring>

#include "toolkit/dpi/DisplayDpi.h"
#include "toolkit/lists/SortCompare.h"

IMPLEMENT_DYNAMIC(CSortListCtrl, CListCtrl)

namespace {

char* CopyText(const char* text)
{
    // A null text is copied as an empty string.
    const size_t length = text ? std::strlen(text) : 0;
    char* copy = new char[length + 1];
    if (length) std::memcpy(copy, text, length);
    copy[length] = 0;
    return copy;
}

// lstrcmpA compares by the user's locale.
int LocaleCompare(const char* a, const char* b) { return ::lstrcmpA(a, b); }

}  // namespace

CSortListCtrl::~CSortListCtrl()
{
    // The texts are reached through the items' data, so they can be freed only while the window
    // still exists.
    if (m_hWnd && ::IsWindow(m_hWnd)) FreeAllRows();
}

void CSortListCtrl::PreSubclassWindow()
{
    CListCtrl::PreSubclassWindow();
    AttachHeader();
}

void CSortListCtrl::AttachHeader()
{
    // A list made here has no header until its own creation has run.
    HWND header = m_hWnd ? (HWND)SendMessage(LVM_GETHEADER) : nullptr;
    // Subclassed only once, however often this is called.
    if (header && !m_header.m_hWnd) m_header.SubclassWindow(header);
}

BOOL CSortListCtrl::SetHeadings(const CString& headings)
{
    for (const SortHeading& heading : ParseSortHeadings(headings)) {
        // The column count grows before the column is inserted.
        const int index = m_nColumnCount++;
        // The widths are pixels at the 100 % text size: the columns grow
        // with the text they show.
        if (InsertColumn(index, heading.title, LVCFMT_LEFT, ForDisplay(heading.width)) < 0) return FALSE;
    }
    return TRUE;
}

int CSortListCtrl::AddItem(LPCSTR first, ...)
{
    if (m_nColumnCount <= 0) return -1;
    // The first text is also the item's own label.
    const int row = InsertItem(GetItemCount(), first);
    if (row < 0) return -1;
    char** texts = new char*[(size_t)m_nColumnCount];
    va_list args;
    va_start(args, first);
    const char* text = first;
    // Exactly m_nColumnCount - 1 more const char* arguments must follow the first. Column 0 takes
    // its text from the label; columns 1 and up are set as sub-item texts.
    for (int i = 0; i < m_nColumnCount; ++i) {
        texts[i] = CopyText(text);
        if (i >= 1) SetItemText(row, i, text);
        if (i + 1 < m_nColumnCount) text = va_arg(args, const char*);
    }
    va_end(args);
    auto* data = new SortRowData{texts, 0};
    // When the data cannot be attached, the copies are freed and the row stays without data, which
    // sorts it first.
    if (!SetItemData(row, reinterpret_cast<DWORD_PTR>(data))) {
        for (int i = 0; i < m_nColumnCount; ++i) delete[] texts[i];
        delete[] texts;
        delete data;
    }
    return row;
}

void CSortListCtrl::FreeRow(int nItem)
{
    auto* data = reinterpret_cast<SortRowData*>(CListCtrl::GetItemData(nItem));
    if (!data) return;
    for (int i = 0; i < m_nColumnCount; ++i) delete[] data->texts[i];
    delete[] data->texts;
    delete data;
    // Zeroed, so freeing the same row again does nothing.
    SetItemData(nItem, 0);
}

void CSortListCtrl::FreeAllRows()
{
    const int count = GetItemCount();
    for (int i = 0; i < count; ++i) FreeRow(i);
}

BOOL CSortListCtrl::DeleteAllItems()
{
    FreeAllRows();
    return CListCtrl::DeleteAllItems();
}

void CSortListCtrl::Sort(int nColumn, BOOL bAscending)
{
    m_nSortColumn = nColumn;
    m_bAscending = bAscending;
    if (m_header.m_hWnd) m_header.ShowSortArrow(nColumn, bAscending);
    // this is passed as the sort parameter; SortItems hands CompareRows each row's item data as
    // its other two parameters.
    SortItems(&CSortListCtrl::CompareRows, reinterpret_cast<DWORD_PTR>(this));
}

int CALLBACK CSortListCtrl::CompareRows(LPARAM lParam1, LPARAM lParam2, LPARAM lParamSort)
{
    const auto* list = reinterpret_cast<const CSortListCtrl*>(lParamSort);
    const auto* a = reinterpret_cast<const SortRowData*>(lParam1);
    const auto* b = reinterpret_cast<const SortRowData*>(lParam2);
    const int column = list->m_nSortColumn;
    // An out-of-range column compares every pair as equal.
    if (column < 0 || column >= list->m_nColumnCount) return 0;
    // Rows without texts (added some other way) sort first.
    if (!a || !b) return (a ? 1 : 0) - (b ? 1 : 0);
    const char* first = a->texts[column];
    const char* second = b->texts[column];
    // Descending order swaps the arguments rather than negating the result.
    return list->m_bAscending ? CompareSortCells(first, second, &LocaleCompare)
                              : CompareSortCells(second, first, &LocaleCompare);
}

BOOL CSortListCtrl::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    if (message == WM_NOTIFY && reinterpret_cast<const NMHDR*>(lParam)->code == (UINT)LVN_COLUMNCLICK) {
        const int column = reinterpret_cast<const NMLISTVIEW*>(lParam)->iSubItem;
        // A new column sorts ascending; the same column again flips ascending to descending and
        // descending back to ascending.
        Sort(column, column != m_nSortColumn || !m_bAscending);
        if (pResult) *pResult = 0;
        return TRUE;
    }
    return CListCtrl::OnChildNotify(message, wParam, lParam, pResult);
}

LRESULT CSortListCtrl::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_CREATE: {
        const LRESULT result = CListCtrl::WindowProc(message, wParam, lParam);
        // -1 means the list failed to create.
        if (result != -1) AttachHeader();
        return result;
    }
    case LVM_INSERTCOLUMNA:
    case LVM_INSERTCOLUMNW: {
        // Attached before the insert, so the header exists in m_header when it is told of the new
        // column.
        AttachHeader();
        const LRESULT index = CListCtrl::WindowProc(message, wParam, lParam);
        if (index >= 0 && m_header.m_hWnd) {
            const auto* column = reinterpret_cast<const LVCOLUMNA*>(lParam);
            // The width is passed only when the column's mask says it carries one; otherwise it is
            // 0.
            m_header.OnColumnInserted((int)index, (column->mask & LVCF_WIDTH) ? column->cx : 0);
        }
        return index;
    }
    case LVM_DELETECOLUMN: {
        // Looked up before the delete, while the header still has that column.
        HeaderColumnInfo* info = m_header.m_hWnd ? m_header.GetColumnInfo((int)wParam) : nullptr;
        const LRESULT done = CListCtrl::WindowProc(message, wParam, lParam);
        if (done) m_header.OnColumnDeleted(info);
        return done;
    }
    // The row data is freed, and the message then goes on to the base class.
    case WM_DESTROY: FreeAllRows(); break;
    default: break;
    }
    return CListCtrl::WindowProc(message, wParam, lParam);
}
