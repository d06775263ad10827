#pragma once
// CRecordMoves: the record popup menu and the moves of the selected records
// to another type or category, from its sub-menus or by a drag in the panel
// from the description list onto a row of the type list. It owns the drag's
// state; the view's map passes it the panel lists' drag messages.
#include <cstdint>
#include <vector>

#include "core/items/UniqueKey.h"
#include "framework/Geometry.h"
#include "mainwindow/view/ViewConcern.h"

class BCMenu;
class CListCtrlEx;
class CMenu;
class CRecord;
class CWnd;

class CRecordMoves : public CViewConcern {
public:
    using CViewConcern::CViewConcern;

    // The record popup at the screen point: the record commands and the Type
    // and Category sub-menus that move the selected records.
    void ShowRecordPopup(CPoint point);
    // Loads and fills the popup for the selection (tree mode: the node under
    // the point becomes the caret); false without its template.
    bool BuildRecordPopup(BCMenu& menu, CPoint point);
    bool IsRecordDragging() const { return m_bRecordDragging; }
    int GetDropRow() const { return m_nDropRow; }

    // The view's window messages: the popup asked for, and the panel lists'
    // drag (each answers 1).
    void OnContextMenu(CWnd* pWnd, CPoint point);
    LRESULT OnListExBeginDrag(WPARAM wParam, LPARAM lParam);
    LRESULT OnListExDragMove(WPARAM wParam, LPARAM lParam);
    LRESULT OnListExDrop(WPARAM wParam, LPARAM lParam);
    LRESULT OnListExCancelDrag(WPARAM wParam, LPARAM lParam);

protected:
    void OnMoveToType(UINT nID);
    void OnMoveToUnfiledType();
    void OnMoveToCategory(UINT nID);
    void OnMoveToUnfiledCategory();
    // One entry per type (category) before "Unfiled", the current one
    // checked, and the editor's entry after it.
    void BuildTypeSubmenu(CMenu* submenu, const uint8_t* typeKey);
    void BuildCategorySubmenu(CMenu* submenu, const uint8_t* categoryKey);
    // The type (category) an entry's id stands for now; false for none.
    bool TypeKeyFromMenuId(UINT id, uint8_t key[kUniqueKeySize]);
    bool CategoryKeyFromMenuId(UINT id, uint8_t key[kUniqueKeySize]);
    // The selection of the current mode moved, saved and told.
    void MoveSelectedToType(const uint8_t key[kUniqueKeySize]);
    void MoveSelectedToCategory(const uint8_t key[kUniqueKeySize]);
    // Ends a record drag on the panel type list's drop row.
    void ChangeTypeByDrop(CListCtrlEx* source, CWnd* target);
    std::vector<CRecord*> RecordsToMove();
    void AfterMove();
    // The panel list under a screen point, or null.
    HWND PanelListUnder(POINT screenPoint) const;
    void ClearDropHighlight();
    bool m_bRecordDragging = false;
    // Row of the description list dragged, row of the type list under it.
    int m_nDragRow = -1;
    int m_nDropRow = -1;
    HWND m_hDragSource = nullptr;
    HWND m_hDropTarget = nullptr;
    DECLARE_MESSAGE_MAP()
};
