/*
 * Owner-drawn report list. The list asks each row's height through WM_MEASUREITEM, which
 * OnChildNotify passes to MeasureRow, and has each row painted through DrawItem. DrawItem composes
 * the row on the reusable CRowCanvas, fills the background by selection and row parity, and blits
 * the result to the screen. DrawRow cuts the row into cells from ColumnPlaces and calls the
 * DrawCell hook for each one. WindowProc passes keys, double clicks, context menus and mouse moves
 * to hooks, erases only the area outside the rows, and keeps m_painting set during a paint so the
 * column cache is read once per paint.
 */
#include "toolkit/lists/OwnerListCtrl.h"

#include "core/winui/ListSelection.h"
#include "core/winui/TextFitting.h"
#include "framework/DC.h"
#include "toolkit/ToolkitIds.h"
#include "toolkit/lists/TypeAhead.h"

IMPLEMENT_DYNAMIC(COwnerListCtrl, CListCtrl)

COwnerListCtrl::COwnerListCtrl()
    : m_crSelectedBack(::GetSysColor(COLOR_HIGHLIGHT)), m_crSelectedText(::GetSysColor(COLOR_HIGHLIGHTTEXT)),
      m_crOddRow(::GetSysColor(COLOR_WINDOW))
{}

// The style comes from the virtual GetCreateStyle, so a derived class can change it.
BOOL COwnerListCtrl::Create(const RECT& rect, CWnd* pParentWnd, UINT nID)
{
    return CListCtrl::Create(GetCreateStyle(), rect, pParentWnd, nID);
}

void COwnerListCtrl::SelectItem(int nItem, BOOL bClearOthers)
{
    // Item -1 applies the state to every row.
    if (bClearOthers) SetItemState(-1, 0, LVIS_SELECTED);
    if (nItem == -1) return;
    SetItemState(nItem, LVIS_SELECTED, LVIS_SELECTED);
    // Focus is set apart from selection, so keyboard movement continues from this row.
    SetItemState(nItem, LVIS_FOCUSED, LVIS_FOCUSED);
}

void COwnerListCtrl::DrawCellText(CDC* pDC, const RECT& rect, const CString& text, UINT format)
{
    RECT inset = rect;
    inset.left += 3;
    inset.right -= 3;
    DrawTextWithEllipsis(pDC->GetSafeHdc(), text, inset, format | DT_NOPREFIX | DT_VCENTER);
}

int COwnerListCtrl::InsertColumn(int nCol, int nColumnValue, UINT nHeadingId, int nFormat, int nWidth)
{
    CString heading;
    heading.LoadString(nHeadingId);
    return InsertColumn(nCol, nColumnValue, (LPCSTR)heading, nFormat, nWidth);
}

int COwnerListCtrl::InsertColumn(int nCol, int nColumnValue, LPCSTR lpszHeading, int nFormat, int nWidth)
{
    const int index = CListCtrl::InsertColumn(nCol, lpszHeading, nFormat, nWidth, -1);
    if (index < 0) return index;
    // The column's application value goes into its header item's lParam, where ColumnPlaces reads
    // it back; without a header it is not stored.
    if (CHeaderCtrl* header = GetHeaderCtrl()) {
        HDITEMA item{};
        item.mask = HDI_LPARAM;
        item.lParam = nColumnValue;
        header->SetItem(index, &item);
    }
    return index;
}

void COwnerListCtrl::SetColumnImage(int nCol, int nImage)
{
    CHeaderCtrl* header = GetHeaderCtrl();
    if (!header) return;
    HDITEMA item{};
    item.mask = HDI_FORMAT | HDI_IMAGE;
    // The format field replaces the column's own format, so the heading becomes centred along with
    // its image.
    item.fmt = HDF_IMAGE | HDF_CENTER;
    item.iImage = nImage;
    header->SetItem(nCol, &item);
}

const std::vector<COwnerListCtrl::ColumnPlace>& COwnerListCtrl::ColumnPlaces()
{
    // Inside a paint, the list built by the first call is reused; outside one it is built again on
    // every call.
    if (m_painting && !m_columnPlaces.empty()) return m_columnPlaces;
    m_columnPlaces.clear();
    CHeaderCtrl* header = GetHeaderCtrl();
    const int count = header ? header->GetItemCount() : 0;
    for (int i = 0; i < count; ++i) {
        HDITEMA item{};
        item.mask = HDI_LPARAM;
        header->GetItem(i, &item);
        // Columns are taken in header item order, each paired with its stored value and current
        // width.
        m_columnPlaces.push_back({(int)item.lParam, GetColumnWidth(i)});
    }
    return m_columnPlaces;
}

void COwnerListCtrl::DrawRow(CDC* pDC, const RECT& rowRect, BOOL, DWORD_PTR data, int nRow)
{
    int left = rowRect.left;
    // Cells are laid out left to right, each as wide as its column, and DrawCell gets the column's
    // value rather than its position.
    for (const ColumnPlace& column : ColumnPlaces()) {
        RECT cell{left, rowRect.top, left + column.width, rowRect.bottom};
        DrawCell(pDC, cell, column.value, data, nRow);
        left += column.width;
    }
}

// The default hooks do nothing, and the default cell text is empty.
void COwnerListCtrl::DrawCell(CDC*, const RECT&, int, DWORD_PTR, int) {}
void COwnerListCtrl::OnSelectionChanged(int, BOOL) {}
CString COwnerListCtrl::GetCellText(DWORD_PTR, int) { return CString(); }
void COwnerListCtrl::OnItemDblClk(int) {}
void COwnerListCtrl::OnKeyUp(UINT, UINT, UINT) {}
void COwnerListCtrl::OnContextMenu(CPoint) {}

void COwnerListCtrl::DrawItem(LPDRAWITEMSTRUCT dis)
{
    // Any action carrying ODA_SELECT is skipped; rows are painted in full under ODA_DRAWENTIRE,
    // which picks the selection colours itself.
    if (dis->itemAction & ODA_SELECT) return;
    CDC* target = CDC::FromHandle(dis->hDC);
    // No item: only the focus rectangle is drawn.
    if ((int)dis->itemID == -1) {
        target->DrawFocusRect(&dis->rcItem);
        return;
    }
    if (dis->itemAction & ODA_DRAWENTIRE) {
        const int row = (int)dis->itemID;
        const int width = dis->rcItem.right - dis->rcItem.left;
        const int height = dis->rcItem.bottom - dis->rcItem.top;
        const DWORD_PTR data = GetItemData(row);
        // The canvas can be larger than the row; only its top-left width by height is used. When
        // no canvas can be made, the row is not painted, but its focus rectangle still is.
        if (HDC mem = m_rowCanvas.Get(dis->hDC, width, height, (HFONT)SendMessage(WM_GETFONT))) {
            // Saved before drawing so that RestoreDC below undoes whatever DrawRow changed.
            const int savedDC = ::SaveDC(mem);
            CDC memDC;
            // Detached before the CDC is destroyed, because a CDC deletes a device context still
            // attached to it, and the canvas keeps this one.
            memDC.Attach(mem);
            const RECT rowRect{0, 0, width, height};
            if (dis->itemState & ODS_SELECTED) {
                memDC.FillSolidRect(&rowRect, m_crSelectedBack);
                memDC.SetTextColor(m_crSelectedText);
                memDC.SetBkColor(m_crSelectedBack);
                DrawRow(&memDC, rowRect, TRUE, data, row);
            } else {
                // Rows 0, 2, 4 and so on take m_crEvenRow; the others take m_crOddRow.
                const COLORREF back = (row % 2 == 0) ? m_crEvenRow : m_crOddRow;
                memDC.SetBkColor(back);
                memDC.FillSolidRect(&rowRect, back);
                DrawRow(&memDC, rowRect, FALSE, data, row);
            }
            ::BitBlt(dis->hDC, dis->rcItem.left, dis->rcItem.top, width, height, mem, 0, 0, SRCCOPY);
            // The list hands the rows a rectangle a margin in from its left
            // edge, which the erase leaves to the rows: the margin gets the
            // list's ground, or it shows black on every row.
            if (dis->rcItem.left > 0) {
                const RECT margin{0, dis->rcItem.top, dis->rcItem.left, dis->rcItem.bottom};
                ::FillRect(dis->hDC, &margin, ::GetSysColorBrush(COLOR_WINDOW));
            }
            memDC.Detach();
            // The next row starts from the same state: the list's font, the
            // rest as in a new context.
            ::RestoreDC(mem, savedDC);
        }
        // Drawn on the screen after the blit, so the focus rectangle sits on top of the row.
        if (dis->itemState & ODS_FOCUS) target->DrawFocusRect(&dis->rcItem);
    } else if (dis->itemAction & ODA_FOCUS) {
        target->DrawFocusRect(&dis->rcItem);
    }
}

HDC COwnerListCtrl::CRowCanvas::Get(HDC target, int width, int height, HFONT font)
{
    // A zero or negative size becomes 1, so a bitmap can still be made.
    width = width > 0 ? width : 1;
    height = height > 0 ? height : 1;
    // Reused while the row fits: with a 500 by 20 canvas, a 400 by 20 row reuses it, while a 600
    // by 20 row has it made again at exactly 600 by 20.
    if (m_dc && width <= m_width && height <= m_height) {
        SelectFont(font);
        return m_dc;
    }
    Release();
    m_dc = ::CreateCompatibleDC(target);
    // Made compatible with the target, not with the memory context, which would give a monochrome
    // bitmap.
    m_bitmap = m_dc ? ::CreateCompatibleBitmap(target, width, height) : nullptr;
    if (!m_bitmap) {
        Release();
        return nullptr;
    }
    // The context's own bitmap is kept so Release can select it back before deleting ours.
    m_oldBitmap = ::SelectObject(m_dc, m_bitmap);
    m_width = width;
    m_height = height;
    SelectFont(font);
    return m_dc;
}

void COwnerListCtrl::CRowCanvas::SelectFont(HFONT font)
{
    if (!m_dc || font == m_font) return;
    HGDIOBJ old = ::SelectObject(m_dc, font ? (HGDIOBJ)font : m_oldFont);
    // The context's original font is recorded only on the first selection, while no font is held,
    // so a null font can always put it back. For example, selecting A then B then null restores
    // the original font.
    if (!m_font) m_oldFont = old;
    m_font = font;
}

void COwnerListCtrl::CRowCanvas::Release()
{
    // Our objects are selected out first, so the bitmap and font are no longer in the context when
    // it is deleted.
    if (m_dc && m_font && m_oldFont) ::SelectObject(m_dc, m_oldFont);
    if (m_dc && m_oldBitmap) ::SelectObject(m_dc, m_oldBitmap);
    if (m_bitmap) ::DeleteObject(m_bitmap);
    if (m_dc) ::DeleteDC(m_dc);
    m_dc = nullptr;
    m_bitmap = nullptr;
    m_oldBitmap = nullptr;
    m_font = nullptr;
    m_oldFont = nullptr;
    m_width = m_height = 0;
}

void COwnerListCtrl::MeasureRow(LPMEASUREITEMSTRUCT mis)
{
    HDC screen = ::GetDC(nullptr);
    HFONT font = (HFONT)SendMessage(WM_GETFONT);
    // Measured on the screen with the list's font; with none, the screen context's default font is
    // used.
    HGDIOBJ old = font ? ::SelectObject(screen, font) : nullptr;
    TEXTMETRICA tm{};
    ::GetTextMetricsA(screen, &tm);
    if (old) ::SelectObject(screen, old);
    ::ReleaseDC(nullptr, screen);
    // Text height plus external leading, then the hook's padding: 16 + 0 + 4 gives rows 20 pixels
    // high by default.
    mis->itemHeight = (UINT)AdjustRowHeight(tm.tmHeight + tm.tmExternalLeading);
}

BOOL COwnerListCtrl::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    if (message == WM_MEASUREITEM) {
        MeasureRow(reinterpret_cast<LPMEASUREITEMSTRUCT>(lParam));
        if (pResult) *pResult = TRUE;
        return TRUE;
    }
    if (message == WM_NOTIFY) {
        const auto* nm = reinterpret_cast<const NMHDR*>(lParam);
        if (nm->code == LVN_ITEMCHANGED) {
            const auto* lv = reinterpret_cast<const NMLISTVIEW*>(lParam);
            // Only changes whose mask is exactly LVIF_STATE count, and each one reports whether
            // the row is now selected, focus-only changes included.
            if (lv->uChanged == LVIF_STATE) OnSelectionChanged(lv->iItem, (lv->uNewState & LVIS_SELECTED) != 0);
        } else if (nm->code == LVN_BEGINDRAG) {
            OnBeginDrag();
        }
    }
    // Notifications still reach the base class after the hooks.
    return CListCtrl::OnChildNotify(message, wParam, lParam, pResult);
}

void COwnerListCtrl::OnChar(UINT nChar, UINT nRepCnt, UINT nFlags)
{
    std::shared_ptr<CTypeAhead> typed = CTypeAhead::GetInstance();
    // The prefix comes from the shared type-ahead state, given this character, the current tick
    // count and the double-click time.
    const CString prefix = typed->Type((char)(nChar & 0xFF), ::GetTickCount(), ::GetDoubleClickTime());
    const int count = GetItemCount();
    // The first row from the top whose key-column text matches wins; rows without data are
    // skipped. When nothing matches, the character gets the default handling.
    for (int row = 0; row < count; ++row) {
        const DWORD_PTR data = GetItemData(row);
        if (!data) continue;
        if (!CTypeAhead::Matches(GetCellText(data, GetKeyColumn()), prefix)) continue;
        SelectAllListItems(m_hWnd, false);
        SelectListItem(m_hWnd, row, true);
        // FALSE asks that the row be scrolled fully into view.
        EnsureVisible(row, FALSE);
        return;
    }
    DefWindowProc(WM_CHAR, nChar, MAKELPARAM(nRepCnt, nFlags));
}

void COwnerListCtrl::OnKeyDownNoSelection(UINT nChar, UINT nRepCnt, UINT nFlags)
{
    // With no row selected, Up and Down scroll instead of moving a selection, and Enter is
    // swallowed; with a selection, the keys get the default handling.
    if ((nChar == VK_DOWN || nChar == VK_UP || nChar == VK_RETURN) && GetNextItem(-1, LVNI_SELECTED) == -1) {
        const int perPage = GetCountPerPage();
        // Scrolling happens only when there are more rows than fit on a page.
        if (nChar != VK_RETURN && GetItemCount() > perPage) {
            POINT top{};
            GetItemPosition(GetTopIndex(), &top);
            const int step = perPage * top.y;
            Scroll(CSize(0, nChar == VK_DOWN ? step : -step));
        }
        return;
    }
    DefWindowProc(WM_KEYDOWN, nChar, MAKELPARAM(nRepCnt, nFlags));
}

void COwnerListCtrl::EraseOutsideRows(HDC hdc)
{
    RECT client{};
    GetClientRect(&client);
    RECT rows{};
    bool haveRows = false;
    const int count = GetItemCount();
    if (count > 0) {
        RECT last{};
        if (GetItemRect(count - 1, &last, LVIR_BOUNDS)) {
            int width = 0;
            if (CHeaderCtrl* header = GetHeaderCtrl()) {
                for (int i = 0; i < header->GetItemCount(); ++i) width += GetColumnWidth(i);
            }
            // The rows' area runs from the client's top left to the total column width across and
            // to the last row's bottom down.
            rows = {client.left, client.top, client.left + width, last.bottom};
            haveRows = true;
        }
    }
    const int saved = ::SaveDC(hdc);
    // The rows' area is left out of the erase; DrawItem paints it, so it is not painted twice.
    if (haveRows) ::ExcludeClipRect(hdc, rows.left, rows.top, rows.right, rows.bottom);
    HGDIOBJ oldPen = ::SelectObject(hdc, ::GetStockObject(NULL_PEN));
    HGDIOBJ oldBrush = ::SelectObject(hdc, ::GetSysColorBrush(COLOR_WINDOW));
    ::Rectangle(hdc, client.left, client.top, client.right + 2, client.bottom + 2);
    ::SelectObject(hdc, oldBrush);
    ::SelectObject(hdc, oldPen);
    ::RestoreDC(hdc, saved);
}

LRESULT COwnerListCtrl::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_CHAR: OnChar((UINT)wParam, LOWORD(lParam), HIWORD(lParam)); return 0;
    case WM_KEYDOWN: OnKeyDownNoSelection((UINT)wParam, LOWORD(lParam), HIWORD(lParam)); return 0;
    case WM_KEYUP: OnKeyUp((UINT)wParam, LOWORD(lParam), HIWORD(lParam)); return 0;
    case WM_LBUTTONDBLCLK: {
        LVHITTESTINFO hit{};
        hit.pt = {(short)LOWORD(lParam), (short)HIWORD(lParam)};
        const int row = HitTest(&hit);
        if (row < 0) return 0;  // empty space: nothing, not even the default
        OnItemDblClk(row);
        // After the hook, the list's default handling still runs on a row.
        return DefWindowProc(message, wParam, lParam);
    }
    case WM_CONTEXTMENU: OnContextMenu(CPoint((short)LOWORD(lParam), (short)HIWORD(lParam))); return 0;
    case WM_MOUSEMOVE:
        // The parent is told of every mouse move over the list.
        if (CWnd* parent = GetParent()) parent->SendMessage(WM_CHILDLIST_MOUSEMOVE, 0, 0);
        return DefWindowProc(message, wParam, lParam);
    // TRUE tells the list its background has been erased.
    case WM_ERASEBKGND: EraseOutsideRows((HDC)wParam); return TRUE;
    case WM_PAINT:
    case WM_PRINTCLIENT: {
        // The columns stay as they are while the rows are drawn.
        const bool outer = !m_painting;
        // A paint nested inside another, such as a print during a paint, keeps the outer paint's
        // cache and leaves the flag for the outer paint to reset.
        m_painting = true;
        // Cleared at the start, so each paint sees column changes made since the last one.
        if (outer) m_columnPlaces.clear();
        const LRESULT result = CListCtrl::WindowProc(message, wParam, lParam);
        if (outer) m_painting = false;
        return result;
    }
    // The canvas's bitmap and context go with the window.
    case WM_DESTROY: m_rowCanvas.Release(); return CListCtrl::WindowProc(message, wParam, lParam);
    case WM_SETFONT: {
        // The font the rows were drawn in may be deleted once replaced.
        m_rowCanvas.SelectFont(nullptr);
        const LRESULT result = DefWindowProc(message, wParam, lParam);
        // The list asks its rows' height again only when its size changes.
        RECT window{};
        GetWindowRect(&window);
        WINDOWPOS pos{};
        pos.hwnd = m_hWnd;
        pos.cx = window.right - window.left;
        pos.cy = window.bottom - window.top;
        pos.flags = SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOOWNERZORDER;
        // The current size is sent unchanged, with no move, so the list measures again and
        // MeasureRow sees the new font.
        SendMessage(WM_WINDOWPOSCHANGED, 0, (LPARAM)&pos);
        return result;
    }
    default: break;
    }
    return CListCtrl::WindowProc(message, wParam, lParam);
}
