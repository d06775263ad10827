// The record popup menu, moving the selected records to another type or
// category, and the panel's drag of a record onto a row of the type list.
#include "mainwindow/view/RecordMoves.h"

#include <cstring>

#include "app/res/RecordListRes.h"
#include "app/res/Resource.h"
#include "core/items/FilterKeys.h"
#include "core/items/Record.h"
#include "core/items/TypeItem.h"
#include "framework/ResourceModuleWin.h"
#include "framework/WinApp.h"
#include "mainwindow/MainWindowIds.h"
#include "mainwindow/models/FilterComboModel.h"
#include "mainwindow/models/MoveMenuEntries.h"
#include "mainwindow/records/RecordChangeSequence.h"
#include "mainwindow/records/RecordMoves.h"
#include "mainwindow/view/ZorvikanDesktopView.h"
#include "toolkit/menus/BCMenu.h"

namespace {

// Positions in the popup's template.
constexpr int kTypeSubmenuPos = 1;
// Position of the category submenu in the template, after the type submenu at position 1.
constexpr int kCategorySubmenuPos = 2;
// Where the attachment entry is inserted; its text and image depend on whether the selected record
// has an attachment.
constexpr int kAttachmentEntryPos = 13;

HCURSOR DragCursor()
{
    // The drag cursor is looked up in the resource module first, then in the executable, and falls
    // back to the system arrow.
    HCURSOR cursor = ::LoadCursorA(AfxGetResourceHandle(), MAKEINTRESOURCEA(IDC_RECORD_DRAG));
    if (!cursor) cursor = ::LoadCursorA(AfxGetInstanceHandle(), MAKEINTRESOURCEA(IDC_RECORD_DRAG));
    return cursor ? cursor : ::LoadCursorA(nullptr, IDC_ARROW);
}

// Only menus that are BCMenu objects are cast; any other menu, or null, gives null and the caller
// leaves that submenu as loaded.
BCMenu* AsBCMenu(CMenu* menu) { return menu && BCMenu::IsBCMenu(menu) ? static_cast<BCMenu*>(menu) : nullptr; }

// Entries before "Unfiled", then the editor's entry after it.
void FillMoveSubmenu(BCMenu& submenu, const CMoveMenuEntries& entries, const uint8_t* currentKey, UINT unfiledId,
                     const CString& editText, UINT editId)
{
    // The template's Unfiled entry is checked when the record's key is KEY_UNFILED; a null key
    // checks nothing.
    if (currentKey && std::memcmp(currentKey, KEY_UNFILED, kUniqueKeySize) == 0)
        submenu.CheckMenuItem(unfiledId, MF_BYCOMMAND | MF_CHECKED);
    int n = 0;
    // The entries go in at positions 0, 1, 2 and so on, ahead of the template's own items, in the
    // order CMoveMenuEntries gives.
    for (const CMoveMenuEntries::Entry& entry : entries.Entries()) {
        submenu.InsertMenu((UINT)n, MF_BYPOSITION | MF_STRING | (entry.checked ? MF_CHECKED : 0u), entry.id,
                           (LPCSTR)entry.text);
        ++n;
    }
    // Position n + 1 steps past the template item now at n; with 3 entries they take positions 0
    // to 2, Unfiled sits at 3 and the edit entry goes to 4.
    submenu.InsertMenu((UINT)n + 1, MF_BYPOSITION | MF_STRING, editId, (LPCSTR)editText);
}

}  // namespace

BEGIN_MESSAGE_MAP(CRecordMoves, CViewConcern)
    ON_COMMAND_RANGE(ID_MOVE_TO_TYPE_FIRST, ID_MOVE_TO_TYPE_LAST, &CRecordMoves::OnMoveToType)
    ON_COMMAND(ID_MOVE_TO_UNFILED_TYPE, &CRecordMoves::OnMoveToUnfiledType)
    ON_COMMAND_RANGE(ID_MOVE_TO_CATEGORY_FIRST, ID_MOVE_TO_CATEGORY_LAST, &CRecordMoves::OnMoveToCategory)
    ON_COMMAND(ID_MOVE_TO_UNFILED_CATEGORY, &CRecordMoves::OnMoveToUnfiledCategory)
END_MESSAGE_MAP()

// ---- The popup ---------------------------------------------------------------

void CRecordMoves::OnContextMenu(CWnd*, CPoint point)
{
    // In panel mode the popup opens only over a row of the panel's record list; a click on blank
    // space shows nothing.
    if (m_view.GetViewMode() == kViewModePanel) {
        if (!m_view.GetPanelRecords().m_hWnd) return;
        CPoint client = point;
        m_view.GetPanelRecords().ScreenToClient(&client);
        UINT flags = 0;
        if (m_view.GetPanelRecords().HitTest(client, &flags) < 0 || !(flags & LVHT_ONITEM)) return;
    } else if (m_view.GetViewMode() == kViewModeTree) {
        if (!m_view.GetTree().m_hWnd) return;
        CPoint client = point;
        m_view.GetTree().ScreenToClient(&client);
        UINT flags = 0;
        HTREEITEM node = m_view.GetTree().HitTest(client, &flags);
        // In tree mode only nodes with a parent open the popup; a click on a top-level node, or
        // off any node, shows nothing.
        if (!node || !(flags & TVHT_ONITEM) || !m_view.GetTree().GetParentItem(node)) return;
    }
    // List mode reaches this call without a hit test.
    ShowRecordPopup(point);
}

bool CRecordMoves::BuildRecordPopup(BCMenu& menu, CPoint point)
{
    // A missing popup resource, or a first submenu that is not a BCMenu, means no popup is shown.
    if (!menu.LoadMenu(IDR_LIST_POPUP)) return false;
    menu.LoadToolbarImages(IDR_MENU_IMAGES);
    menu.ModifyOwnerDrawnItem((const char*)nullptr, ID_PRINT_RECORD, IDB_POPUP_PRINT);
    menu.ModifyOwnerDrawnItem((const char*)nullptr, ID_EXPORT_ZKV_LIST, IDB_POPUP_EXPORT);
    BCMenu* popup = AsBCMenu(menu.GetSubMenu(0));
    if (!popup) return false;

    // With no selected record both keys stay KEY_ALL and no attachment entry is added.
    const uint8_t* typeKey = KEY_ALL;
    const uint8_t* categoryKey = KEY_ALL;
    if (CRecord* record = m_view.GetSelectedRecord()) {
        typeKey = record->GetTypeKey();
        categoryKey = record->GetCategoryKey();
        CString text;
        const bool has = record->HasAttachment();
        // A string missing from the resources falls back to built-in text.
        if (!text.LoadString(has ? IDS_DELETE_ATTACHMENT : IDS_ADD_ATTACHMENT))
            text = has ? "Delete Attachment" : "Add Attachment";
        popup->InsertMenu(kAttachmentEntryPos, MF_BYPOSITION | MF_STRING, ID_ADD_ATTACHMENT, (LPCSTR)text,
                          has ? IDB_POPUP_DELETE_ATTACHMENT : IDB_POPUP_ADD_ATTACHMENT);
    }
    BuildTypeSubmenu(popup->GetSubMenu(kTypeSubmenuPos), typeKey);
    BuildCategorySubmenu(popup->GetSubMenu(kCategorySubmenuPos), categoryKey);

    // selected counts what the edit commands would act on: all selected rows in list mode, at most
    // 1 in the other modes.
    int selected = 0;
    if (m_view.GetViewMode() == kViewModeList) {
        selected = m_view.GetRecordList().m_hWnd ? (int)m_view.GetRecordList().GetSelectedCount() : 0;
    } else if (m_view.GetViewMode() == kViewModePanel) {
        // In panel mode a selection mark of 0 or more counts as one selected row, and -1 as none.
        selected =
            m_view.GetPanelRecords().m_hWnd && (int)m_view.GetPanelRecords().SendMessage(LVM_GETSELECTIONMARK) >= 0 ? 1
                                                                                                                    : 0;
    } else if (m_view.GetTree().m_hWnd) {
        CPoint client = point;
        m_view.GetTree().ScreenToClient(&client);
        HTREEITEM node = m_view.GetTree().HitTest(client);
        // The node under the click is selected first, so the commands act on it; a top-level node
        // counts as no selection.
        if (node) m_view.GetTree().SelectItem(node);
        selected = node && m_view.GetTree().GetParentItem(node) ? 1 : 0;
    }
    const UINT grey = MF_BYCOMMAND | MF_GRAYED;
    // With nothing selected, the edit, cut, copy, print and delete entries are greyed.
    if (selected == 0)
        for (UINT id : {ID_EDIT_ITEM, ID_DUPLICATE_ITEM, ID_CUSTOMIZE_FIELDS, ID_EDIT_CUT, ID_EDIT_COPY,
                        ID_PRINT_RECORD, ID_DELETE_ITEM})
            popup->EnableMenuItem(id, grey);
    // With several rows selected only the single-record entries are greyed; cut, copy and delete
    // stay enabled.
    if (selected > 1)
        for (UINT id : {ID_EDIT_ITEM, ID_DUPLICATE_ITEM, ID_CUSTOMIZE_FIELDS, ID_PRINT_RECORD})
            popup->EnableMenuItem(id, grey);
    // Paste is greyed unless the clipboard holds the program's text.
    if (!m_view.IsProgramTextOnClipboard()) popup->EnableMenuItem(ID_EDIT_PASTE, grey);
    // Auto-fill needs a selected record under the web-login type.
    if (!m_view.GetSelectedWebLogin()) popup->EnableMenuItem(ID_AUTO_FILL, grey);
    return true;
}

void CRecordMoves::ShowRecordPopup(CPoint point)
{
    BCMenu menu;
    if (!BuildRecordPopup(menu, point)) return;
    // The view is the popup's owner and receives the chosen command.
    if (CMenu* popup = menu.GetSubMenu(0))
        popup->TrackPopupMenu(TPM_LEFTALIGN | TPM_RIGHTBUTTON, point.x, point.y, &m_view);
}

void CRecordMoves::BuildTypeSubmenu(CMenu* submenu, const uint8_t* typeKey)
{
    BCMenu* menu = AsBCMenu(submenu);
    if (!menu) return;
    CMoveMenuEntries entries(CMoveMenuEntries::kTypes);
    entries.Build(m_view.GetDatabase().GetTypes(), typeKey);
    FillMoveSubmenu(*menu, entries, typeKey, ID_MOVE_TO_UNFILED_TYPE,
                    CFilterComboModel::EditText(CFilterComboModel::kTypes), ID_EDIT_TYPES);
}

void CRecordMoves::BuildCategorySubmenu(CMenu* submenu, const uint8_t* categoryKey)
{
    BCMenu* menu = AsBCMenu(submenu);
    if (!menu) return;
    CMoveMenuEntries entries(CMoveMenuEntries::kCategories);
    entries.Build(m_view.GetDatabase().GetCategories(), categoryKey);
    FillMoveSubmenu(*menu, entries, categoryKey, ID_MOVE_TO_UNFILED_CATEGORY,
                    CFilterComboModel::EditText(CFilterComboModel::kCategories), ID_EDIT_CATEGORIES);
}

// ---- Moving ------------------------------------------------------------------

bool CRecordMoves::TypeKeyFromMenuId(UINT id, uint8_t key[kUniqueKeySize])
{
    // A menu id is mapped back to a key through a fresh CMoveMenuEntries over the current types;
    // false means no type matches, and the handler then moves nothing.
    return CMoveMenuEntries(CMoveMenuEntries::kTypes).KeyFromId(m_view.GetDatabase().GetTypes(), id, key);
}

bool CRecordMoves::CategoryKeyFromMenuId(UINT id, uint8_t key[kUniqueKeySize])
{
    return CMoveMenuEntries(CMoveMenuEntries::kCategories).KeyFromId(m_view.GetDatabase().GetCategories(), id, key);
}

void CRecordMoves::OnMoveToType(UINT nID)
{
    uint8_t key[kUniqueKeySize];
    if (TypeKeyFromMenuId(nID, key)) MoveSelectedToType(key);
}

void CRecordMoves::OnMoveToUnfiledType() { MoveSelectedToType(KEY_UNFILED); }

void CRecordMoves::OnMoveToCategory(UINT nID)
{
    uint8_t key[kUniqueKeySize];
    if (CategoryKeyFromMenuId(nID, key)) MoveSelectedToCategory(key);
}

void CRecordMoves::OnMoveToUnfiledCategory() { MoveSelectedToCategory(KEY_UNFILED); }

std::vector<CRecord*> CRecordMoves::RecordsToMove()
{
    // In list mode every selected row moves; the other modes move the one selected record, or
    // nothing.
    if (m_view.GetViewMode() == kViewModeList) return m_view.GetSelectedRecords();
    std::vector<CRecord*> records;
    if (CRecord* record = m_view.GetSelectedRecord()) records.push_back(record);
    return records;
}

void CRecordMoves::AfterMove()
{
    if (m_view.GetViewMode() == kViewModePanel) {
        // Panel and tree are refilled because a moved record may now belong under another row or
        // node; null selects nothing.
        m_view.FillPanelTypes(nullptr);
        m_view.FillPanelRecords(nullptr);
    } else if (m_view.GetViewMode() == kViewModeTree) {
        m_view.FillTree(nullptr);
    } else if (m_view.GetRecordList().m_hWnd) {
        // The rows stay; their type and category cells change.
        m_view.GetRecordList().Invalidate();
    }
}

void CRecordMoves::MoveSelectedToType(const uint8_t key[kUniqueKeySize])
{
    // A key that IsMoveTargetKey rejects ends the move at once.
    if (!IsMoveTargetKey(key)) return;
    const CTypeItem* type = nullptr;
    // An Unfiled move passes a null type; any other key must name an existing type that is not
    // deleted, or nothing moves.
    if (std::memcmp(key, KEY_UNFILED, kUniqueKeySize) != 0) {
        type = dynamic_cast<const CTypeItem*>(m_view.GetDatabase().GetTypes().FindByKey(key));
        if (!type || type->IsDeleted()) return;
    }
    const std::vector<CRecord*> records = RecordsToMove();
    CRecordChangeSequence change;
    // When no record changes, nothing is refilled or committed.
    if (MoveRecordsToType(records, type, change) == 0) return;
    // The displays are refilled before the change is committed; the type combo and the details
    // follow after it.
    AfterMove();
    m_view.CommitRecordChange(change);
    m_view.RefillTypeCombo();
    m_view.ShowDetails(m_view.GetSelectedRecord());
    m_view.Invalidate();
}

void CRecordMoves::MoveSelectedToCategory(const uint8_t key[kUniqueKeySize])
{
    if (!IsMoveTargetKey(key)) return;
    const std::vector<CRecord*> records = RecordsToMove();
    CRecordChangeSequence change;
    if (MoveRecordsToCategory(records, key, change) == 0) return;
    AfterMove();
    m_view.CommitRecordChange(change);
    m_view.ShowDetails(m_view.GetSelectedRecord());
    m_view.RefillCategoryCombo();
    m_view.Invalidate();
}

// ---- Drag and drop in the panel ---------------------------------------------

HWND CRecordMoves::PanelListUnder(POINT screenPoint) const
{
    // The screen point is made relative to the view to find the child under it; CWP_SKIPINVISIBLE
    // keeps hidden panel lists from matching.
    POINT client = screenPoint;
    ::ScreenToClient(m_view.m_hWnd, &client);
    HWND child = ::ChildWindowFromPointEx(m_view.m_hWnd, client, CWP_SKIPINVISIBLE);
    // Only the three panel lists count; any other child, or the view itself, gives null.
    for (const CListCtrlEx* list : {&m_view.GetPanelTypes(), &m_view.GetPanelRecords(), &m_view.GetPanelSmartLists()})
        if (list->m_hWnd && child == list->m_hWnd) return child;
    return nullptr;
}

void CRecordMoves::ClearDropHighlight()
{
    CListCtrlEx& types = m_view.GetPanelTypes();
    // There is nothing to clear without a type list window, or when the drop row is -1 or past the
    // last row.
    if (!types.m_hWnd || m_nDropRow < 0 || m_nDropRow >= types.GetItemCount()) return;
    types.SetItemState(m_nDropRow, 0, LVIS_DROPHILITED);
    types.RedrawItems(m_nDropRow, m_nDropRow);
}

LRESULT CRecordMoves::OnListExBeginDrag(WPARAM wParam, LPARAM)
{
    const auto* notice = reinterpret_cast<const NMLISTVIEW*>(wParam);
    // Notices outside panel mode, or without a type list window, start no drag; 1 is returned
    // either way.
    if (!notice || m_view.GetViewMode() != kViewModePanel || !m_view.GetPanelTypes().m_hWnd) return 1;
    m_nDragRow = notice->iItem;
    m_bRecordDragging = true;
    m_nDropRow = -1;
    // Source and target both start as the record list.
    m_hDragSource = m_hDropTarget = m_view.GetPanelRecords().m_hWnd;
    ::SetCursor(DragCursor());
    // The type list's mouse moves and button release drive the drag.
    m_view.GetPanelTypes().SetCapture();
    return 1;
}

LRESULT CRecordMoves::OnListExDragMove(WPARAM wParam, LPARAM lParam)
{
    // wParam points to the mouse point in the sender's client coordinates and lParam is the
    // sender's control id; without a drag under way both are ignored.
    if (!m_bRecordDragging || !wParam) return 1;
    POINT screen = *reinterpret_cast<const POINT*>(wParam);
    HWND sender = ::GetDlgItem(m_view.m_hWnd, (int)lParam);
    if (!sender) return 1;
    ::ClientToScreen(sender, &screen);
    HWND target = PanelListUnder(screen);
    m_hDropTarget = target;
    // Over no panel list, or over the smart lists, the no-entry cursor shows and the drop row from
    // the last move is kept.
    if (!target || target == m_view.GetPanelSmartLists().m_hWnd) {
        ::SetCursor(::LoadCursorA(nullptr, IDC_NO));
        return 1;
    }
    ::SetCursor(DragCursor());
    CListCtrlEx& types = m_view.GetPanelTypes();
    if (target == types.m_hWnd) {
        // The old highlight is cleared before the hit test, so at most one type row is
        // highlighted.
        ClearDropHighlight();
        POINT client = screen;
        types.ScreenToClient(&client);
        UINT flags = 0;
        const int row = types.HitTest(CPoint(client.x, client.y), &flags);
        // Only a hit on the row itself counts; the blank area below the last row gives -1.
        m_nDropRow = row >= 0 && (flags & LVHT_ONITEM) ? row : -1;
        if (m_nDropRow >= 0) {
            types.SetItemState(m_nDropRow, LVIS_DROPHILITED, LVIS_DROPHILITED);
            types.RedrawItems(m_nDropRow, m_nDropRow);
        }
    }
    return 1;
}

LRESULT CRecordMoves::OnListExDrop(WPARAM wParam, LPARAM)
{
    if (!m_bRecordDragging) return 1;
    // The drag flag is cleared and the capture released before any check, so a drop without a
    // point still ends the drag.
    m_bRecordDragging = false;
    ::ReleaseCapture();
    if (!wParam || !m_view.GetPanelTypes().m_hWnd) return 1;
    // The type list holds the capture, so the point is in its coordinates.
    POINT screen = *reinterpret_cast<const POINT*>(wParam);
    m_view.GetPanelTypes().ClientToScreen(&screen);
    // A drop outside the panel lists does nothing here.
    if (HWND target = PanelListUnder(screen)) {
        m_hDropTarget = target;
        ChangeTypeByDrop(&m_view.GetPanelRecords(), CWnd::FromHandle(target));
    }
    return 1;
}

LRESULT CRecordMoves::OnListExCancelDrag(WPARAM, LPARAM)
{
    // A cancel that arrives after the drag has ended is ignored.
    if (!m_bRecordDragging) return 1;
    m_bRecordDragging = false;
    ::ReleaseCapture();
    ClearDropHighlight();
    m_nDropRow = -1;
    return 1;
}

void CRecordMoves::ChangeTypeByDrop(CListCtrlEx* source, CWnd*)
{
    // The drop row is read and then reset to -1 before any check, so every return below leaves no
    // highlight and no stale drop row.
    ClearDropHighlight();
    const int dropRow = m_nDropRow;
    m_nDropRow = -1;
    CListCtrlEx& records = m_view.GetPanelRecords();
    CListCtrlEx& types = m_view.GetPanelTypes();
    if (!source || source != &records || !types.m_hWnd) return;
    if (dropRow < 0 || dropRow >= types.GetItemCount()) return;
    CRecord* record = nullptr;
    // The dragged row's record is used while that row index is still in range; otherwise the
    // selected record is taken.
    if (m_nDragRow >= 0 && m_nDragRow < records.GetItemCount())
        record = reinterpret_cast<CRecord*>(records.GetItemData(m_nDragRow));
    if (!record) record = m_view.GetSelectedRecord();
    // Each type row carries its item pointer as item data; a row without one stops the drop.
    const auto* type = reinterpret_cast<const CBaseItem*>(types.GetItemData(dropRow));
    if (!record || !type) return;
    CRecordChangeSequence change;
    // DropRecordOnType tells whether anything changed; an unchanged drop leaves the lists as they
    // are.
    if (!DropRecordOnType(*record, *type, change)) return;
    // The panel is refilled with the moved record selected and its details shown, then the change
    // is committed and the type combo refilled.
    m_view.FillPanelTypes(record);
    m_view.FillPanelRecords(record);
    m_view.ShowDetails(record);
    m_view.CommitRecordChange(change);
    m_view.RefillTypeCombo();
}
