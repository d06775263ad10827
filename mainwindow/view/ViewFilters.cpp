// The main view's filters: the frame's type and category combos, their
// entries and counts, the details and mask toggles, the type and category
// editors, new types, and what is dropped on the view.
#include "mainwindow/view/ZorvikanDesktopView.h"

#include <shellapi.h>

#include <cstring>
#include <vector>

#include "app/frame/MainFrm.h"
#include "app/services/ZorvikanDesktopApp.h"
#include "core/items/FilterKeys.h"
#include "core/items/TypeItem.h"
#include "core/os/ChangeNotify.h"
#include "framework/ModalSeam.h"
#include "mainwindow/MainWindowIds.h"
#include "mainwindow/data/DroppedFiles.h"
#include "mainwindow/records/ViewRecordChangeSteps.h"
#include "mainwindow/view/ItemEditorSeam.h"
#include "toolkit/ToolkitIds.h"
#include "toolkit/NoRedraw.h"

namespace {

const UINT kShowDetailsTextId = 130;
const UINT kHideDetailsTextId = 131;
const UINT kMaskCaptionId = 185;
const UINT kUnmaskCaptionId = 186;
const UINT kMaskMenuTextId = 187;
const UINT kUnmaskMenuTextId = 188;
// Import with the format read from the file's content.
const int kFormatFromContent = 13;

CString Loaded(UINT id)
{
    CString text;
    text.LoadString(id);
    return text;
}

bool SameKey(const uint8_t* a, const uint8_t* b) { return std::memcmp(a, b, kUniqueKeySize) == 0; }

// Writes the entries into the combo and selects one (-1: none).
void ShowEntries(CComboBox* combo, const CFilterComboModel& model, int select)
{
    if (!combo) return;
    CNoRedraw quiet(*combo);
    combo->ResetContent();
    for (const FilterComboEntry& entry : model.Entries()) {
        const int index = combo->AddString(entry.text);
        if (index >= 0) combo->SetItemData(index, (DWORD_PTR)entry.item);
    }
    combo->SetCurSel(select);
}

// The entry that shows the filter, wherever a new or renamed item moved it:
// an item that is gone shows as "Unfiled"; while locked, an item (not
// listed) shows nothing.
int EntryToSelect(const CFilterComboModel& model, const uint8_t* filter, bool locked)
{
    if (SameKey(filter, KEY_ALL)) return 0;
    const int index = model.IndexOfKey(filter);
    return index >= 0 || locked ? index : model.GetCount() - 2;
}

}  // namespace

// ---- The combos -------------------------------------------------------------------

CComboBox* CZorvikanDesktopView::TypeCombo()
{
    CFrameWnd* frame = GetParentFrame();
    if (!frame || !frame->IsKindOf(RUNTIME_CLASS(CMainFrame))) return nullptr;
    CDialogToolbar& bar = static_cast<CMainFrame*>(frame)->GetDialogToolbar();
    return bar.m_cbTypes.m_hWnd ? &bar.m_cbTypes : nullptr;
}

CComboBox* CZorvikanDesktopView::CategoryCombo()
{
    CFrameWnd* frame = GetParentFrame();
    if (!frame || !frame->IsKindOf(RUNTIME_CLASS(CMainFrame))) return nullptr;
    CDialogToolbar& bar = static_cast<CMainFrame*>(frame)->GetDialogToolbar();
    return bar.m_cbCategories.m_hWnd ? &bar.m_cbCategories : nullptr;
}

void CZorvikanDesktopView::RefillTypeCombo()
{
    // While locked the combo holds its fixed entries only: no type, no count.
    const bool locked = m_lockState.IsLocked();
    if (locked)
        m_typeEntries.FillFixed();
    else
        m_typeEntries.Refill(m_database.GetTypes(), m_database.GetRecords());
    ShowEntries(TypeCombo(), m_typeEntries, EntryToSelect(m_typeEntries, m_viewState.typeFilter, locked));
}

void CZorvikanDesktopView::RefillCategoryCombo()
{
    const bool locked = m_lockState.IsLocked();
    if (locked)
        m_categoryEntries.FillFixed();
    else
        m_categoryEntries.Refill(m_database.GetCategories(), m_database.GetRecords());
    ShowEntries(CategoryCombo(), m_categoryEntries,
                EntryToSelect(m_categoryEntries, m_viewState.categoryFilter, locked));
}

int CZorvikanDesktopView::InsertTypeIntoCombo(CBaseItem* type)
{
    if (!type) return -1;
    CComboBox* combo = TypeCombo();
    const int selected = combo ? combo->GetCurSel() : -1;
    const int index = m_typeEntries.Insert(*type, m_database.GetRecords());
    ShowEntries(combo, m_typeEntries, selected >= index ? selected + 1 : selected);
    return index;
}

int CZorvikanDesktopView::InsertCategoryIntoCombo(CBaseItem* category)
{
    if (!category) return -1;
    CComboBox* combo = CategoryCombo();
    const int selected = combo ? combo->GetCurSel() : -1;
    const int index = m_categoryEntries.Insert(*category, m_database.GetRecords());
    ShowEntries(combo, m_categoryEntries, selected >= index ? selected + 1 : selected);
    return index;
}

void CZorvikanDesktopView::ReplaceTypeInCombo(CBaseItem* type)
{
    if (!type) return;
    CComboBox* combo = TypeCombo();
    int selected = combo ? combo->GetCurSel() : -1;
    const int before = selected;
    const bool wasSelected = selected >= 0 && selected == m_typeEntries.Find(*type);
    if (m_typeEntries.Replace(*type, m_database.GetRecords(), selected) < 0) return;
    ShowEntries(combo, m_typeEntries, selected);
    if ((wasSelected || before == 0) && m_recordList.m_hWnd)
        m_recordList.RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
}

void CZorvikanDesktopView::ReplaceCategoryInCombo(CBaseItem* category)
{
    if (!category) return;
    CComboBox* combo = CategoryCombo();
    int selected = combo ? combo->GetCurSel() : -1;
    const int before = selected;
    const bool wasSelected = selected >= 0 && selected == m_categoryEntries.Find(*category);
    if (m_categoryEntries.Replace(*category, m_database.GetRecords(), selected) < 0) return;
    ShowEntries(combo, m_categoryEntries, selected);
    if ((wasSelected || before == 0) && m_recordList.m_hWnd)
        m_recordList.RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
}

void CZorvikanDesktopView::RemoveTypeFromCombo(CBaseItem* type)
{
    if (!type) return;
    CComboBox* combo = TypeCombo();
    const int selected = combo ? combo->GetCurSel() : -1;
    const int removed = m_typeEntries.Remove(*type);
    if (removed < 0) return;
    if (removed == selected) {
        ShowEntries(combo, m_typeEntries, 0);
        OnTypeComboChange();
    } else {
        ShowEntries(combo, m_typeEntries, selected > removed ? selected - 1 : selected);
    }
}

void CZorvikanDesktopView::RemoveCategoryFromCombo(CBaseItem* category)
{
    if (!category) return;
    CComboBox* combo = CategoryCombo();
    const int selected = combo ? combo->GetCurSel() : -1;
    const int removed = m_categoryEntries.Remove(*category);
    if (removed < 0) return;
    if (removed == selected) {
        ShowEntries(combo, m_categoryEntries, 0);
        OnCategoryComboChange();
    } else {
        ShowEntries(combo, m_categoryEntries, selected > removed ? selected - 1 : selected);
    }
}

void CZorvikanDesktopView::SelectTypeInCombo(const uint8_t key[kUniqueKeySize])
{
    const int index = m_typeEntries.IndexOfKey(key);
    CComboBox* combo = TypeCombo();
    if (index >= 0 && combo) combo->SetCurSel(index);
}

void CZorvikanDesktopView::SelectCategoryInCombo(const uint8_t key[kUniqueKeySize])
{
    const int index = m_categoryEntries.IndexOfKey(key);
    CComboBox* combo = CategoryCombo();
    if (index >= 0 && combo) combo->SetCurSel(index);
}

void CZorvikanDesktopView::GetTypeFilter(uint8_t key[kUniqueKeySize])
{
    // The tree and the panel show the chosen type themselves: the caret's
    // type node, the panel's chosen type row. Their "Unfiled" carries no
    // type (the tree) or the placeholder with the zero key (the panel).
    if (m_nViewMode == kViewModeTree && m_tree.m_hWnd) {
        HTREEITEM node = m_tree.GetSelectedItem();
        if (!node) {
            std::memcpy(key, KEY_ALL, kUniqueKeySize);
            return;
        }
        while (HTREEITEM parent = m_tree.GetParentItem(node)) node = parent;
        const auto* type = reinterpret_cast<const CBaseItem*>(m_tree.GetItemData(node));
        std::memcpy(key, type ? type->GetKey() : KEY_UNFILED, kUniqueKeySize);
        return;
    }
    if (m_nViewMode == kViewModePanel && m_panelTypes.m_hWnd) {
        const int mark = (int)m_panelTypes.SendMessage(LVM_GETSELECTIONMARK);
        const auto* type = mark >= 0 && mark < m_panelTypes.GetItemCount()
                               ? reinterpret_cast<const CBaseItem*>(m_panelTypes.GetItemData(mark))
                               : nullptr;
        std::memcpy(key, type ? type->GetKey() : KEY_UNFILED, kUniqueKeySize);
        return;
    }
    GetListTypeFilter(key);
}

void CZorvikanDesktopView::GetListTypeFilter(uint8_t key[kUniqueKeySize])
{
    CComboBox* combo = TypeCombo();
    if (combo && combo->GetCurSel() >= 0) {
        m_typeEntries.KeyAt(combo->GetCurSel(), key);
        return;
    }
    std::memcpy(key, m_viewState.typeFilter, kUniqueKeySize);
}

void CZorvikanDesktopView::GetCategoryFilter(uint8_t key[kUniqueKeySize])
{
    CComboBox* combo = CategoryCombo();
    if (combo && combo->GetCurSel() >= 0) {
        m_categoryEntries.KeyAt(combo->GetCurSel(), key);
        return;
    }
    std::memcpy(key, m_viewState.categoryFilter, kUniqueKeySize);
}

// ---- Filter changes -------------------------------------------------------------------

void CZorvikanDesktopView::RefillViewsForFilter()
{
    switch (m_nViewMode) {
    case kViewModeTree: FillTree(nullptr); break;
    case kViewModePanel:
        FillPanelTypes(nullptr);
        FillPanelRecords(nullptr);
        break;
    default: FillRecordList(); break;
    }
}

void CZorvikanDesktopView::OnCategoryComboChange()
{
    uint8_t key[kUniqueKeySize];
    GetCategoryFilter(key);
    // Passed over, the editing entry changes nothing (see OnCategoryComboSelEndOk).
    if (SameKey(key, KEY_EDIT_ENTRY)) return;
    std::memcpy(m_viewState.categoryFilter, key, kUniqueKeySize);
    RefillViewsForFilter();
    if (m_viewState.showingDetails) ShowDetails(nullptr);
}

void CZorvikanDesktopView::OnTypeComboChange()
{
    uint8_t key[kUniqueKeySize];
    GetListTypeFilter(key);
    // Passed over, the editing entry changes nothing (see OnTypeComboSelEndOk).
    if (SameKey(key, KEY_EDIT_ENTRY)) return;
    // Browsing reads: the layout shown is the new type's, and nothing is written.
    std::memcpy(m_viewState.typeFilter, key, kUniqueKeySize);
    LoadListColumns(true);
    FillRecordList();
    if (m_viewState.showingDetails) ShowDetails(nullptr);
}

// ---- The editing entries ----------------------------------------------------------

bool CZorvikanDesktopView::ShowsEditEntry(CComboBox* combo)
{
    return combo && combo->GetCount() > 0 && combo->GetCurSel() == combo->GetCount() - 1;
}

// A click or Enter in the dropped list confirms the entry while the list is
// still down; the keyboard on the closed box confirms nothing. The editor
// opens once the list has closed.
void CZorvikanDesktopView::OnTypeComboSelEndOk()
{
    CComboBox* combo = TypeCombo();
    if (ShowsEditEntry(combo) && combo->GetDroppedState()) PostMessage(WM_EDITOR_OPEN_ITEM_LIST, 1);
}

void CZorvikanDesktopView::OnCategoryComboSelEndOk()
{
    CComboBox* combo = CategoryCombo();
    if (ShowsEditEntry(combo) && combo->GetDroppedState()) PostMessage(WM_EDITOR_OPEN_ITEM_LIST, 0);
}

// Left without a choice, the box shows the filter again.
void CZorvikanDesktopView::OnTypeComboLeft()
{
    if (ShowsEditEntry(TypeCombo())) SelectTypeInCombo(m_viewState.typeFilter);
}

void CZorvikanDesktopView::OnCategoryComboLeft()
{
    if (ShowsEditEntry(CategoryCombo())) SelectCategoryInCombo(m_viewState.categoryFilter);
}

LRESULT CZorvikanDesktopView::OnOpenFilterEditor(WPARAM wParam, LPARAM)
{
    ChooseFilterEditEntry(wParam != 0);
    return 0;
}

bool CZorvikanDesktopView::ChooseFilterEditEntryOnEnter(const MSG& msg)
{
    // Enter on a closed combo showing its editing entry chooses it.
    if (msg.message != WM_KEYDOWN || msg.wParam != VK_RETURN) return false;
    for (CComboBox* combo : {TypeCombo(), CategoryCombo()})
        if (combo && msg.hwnd == combo->m_hWnd && !combo->GetDroppedState() && ShowsEditEntry(combo)) {
            ChooseFilterEditEntry(combo == TypeCombo());
            return true;
        }
    return false;
}

void CZorvikanDesktopView::ChooseFilterEditEntry(bool types)
{
    if (types)
        SelectTypeInCombo(m_viewState.typeFilter);
    else
        SelectCategoryInCombo(m_viewState.categoryFilter);
    // As a command, so that it passes the lock gate as the menu's does.
    SendMessage(WM_COMMAND, types ? ID_EDIT_TYPES : ID_EDIT_CATEGORIES);
}

// ---- Details and mask --------------------------------------------------------------

void CZorvikanDesktopView::LayOutForDetails()
{
    // The layout places every pane of the mode by the details flag.
    CRect client;
    GetClientRect(&client);
    SendMessage(WM_SIZE, SIZE_RESTORED, MAKELPARAM(client.Width(), client.Height()));
}

void CZorvikanDesktopView::OnShowDetails()
{
    m_viewState.showingDetails = !m_viewState.showingDetails;
    LayOutForDetails();
    ShowDetails(GetSelectedRecord());
    RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW | RDW_ALLCHILDREN);
    if (m_recordList.m_hWnd) m_recordList.SetFocus();
}

void CZorvikanDesktopView::OnUpdateShowDetails(CCmdUI* pCmdUI)
{
    pCmdUI->Enable(TRUE);
    pCmdUI->SetText(m_viewState.showingDetails ? Loaded(kHideDetailsTextId) : Loaded(kShowDetailsTextId));
}

void CZorvikanDesktopView::OnToggleMask()
{
    m_bReveal = !m_bReveal;
    SetMaskButtonText(m_bReveal ? Loaded(kMaskCaptionId) : Loaded(kUnmaskCaptionId));
    ShowDetails(GetSelectedRecord());
    // The child displays too: rows drawn in clear must not stay so.
    RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
}

void CZorvikanDesktopView::OnUpdateToggleMask(CCmdUI* pCmdUI)
{
    pCmdUI->Enable(TRUE);
    pCmdUI->SetText(m_bReveal ? Loaded(kMaskMenuTextId) : Loaded(kUnmaskMenuTextId));
}

// ---- Types and categories --------------------------------------------------------

void CZorvikanDesktopView::OnEditTypes()
{
    {
        ModalRun run(*this);
        GetItemEditorSeam().EditItems(*this, m_database, m_database.GetTypes());
    }
    // Label changes of the chosen type reach the column titles.
    if (!SameKey(m_viewState.typeFilter, KEY_ALL)) LoadListColumns(true);
    if (m_recordList.m_hWnd) m_recordList.RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
    if (m_nViewMode == kViewModePanel) {
        FillPanelTypes(nullptr);
        FillPanelRecords(nullptr);
    } else if (m_nViewMode == kViewModeTree) {
        FillTree(nullptr);
    }
}

void CZorvikanDesktopView::OnEditCategories()
{
    ModalRun run(*this);
    GetItemEditorSeam().EditItems(*this, m_database, m_database.GetCategories());
    if (m_recordList.m_hWnd) m_recordList.RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
}

void CZorvikanDesktopView::OnNewType()
{
    // From the list, so it has an id no other type has.
    auto* type = static_cast<CTypeItem*>(m_database.GetTypes().NewItem());
    if (!type) return;
    type->GetColumns() = DefaultShowColumns();
    if (GetItemEditorSeam().DefineType(*this, m_database, *type, true) != IDOK) {
        delete type;
        return;
    }
    m_database.GetTypes().AddSorted(type);
    // A new type is a change like any other: saved, told to the platform's
    // listener and to the browser plug-in, in that order.
    CRecordChangeSequence change;
    change.Add(NOTIFY_ADDED, NOTIFY_ITEM_TYPE, type->GetId());
    CViewRecordChangeSteps steps(m_openDatabase, m_pluginLink, App());
    change.Run(steps);
    InsertTypeIntoCombo(type);
    if (m_nViewMode == kViewModePanel) {
        FillPanelTypes(nullptr);
        FillPanelRecords(nullptr);
    }
}

// ---- Dropped files -------------------------------------------------------------------

void CZorvikanDesktopView::OnDropFiles(HDROP hDropInfo)
{
    std::vector<CRecord*> imported;
    CString leftOut;
    bool lastImportRan = false;
    const UINT count = ::DragQueryFileA(hDropInfo, 0xFFFFFFFF, nullptr, 0);
    for (UINT i = 0; i < count; ++i) {
        char path[MAX_PATH + 1] = {};
        if (!::DragQueryFileA(hDropInfo, i, path, sizeof path)) continue;
        if (IsImportableDroppedFile(path))
            lastImportRan = ImportFile(kFormatFromContent, path, imported, leftOut, false);
        else
            AfxMessageBox(DroppedFileRefusalText(), MB_OK);
    }
    ::DragFinish(hDropInfo);
    // Lines left out of any of the files are told even when the last one
    // could not be read.
    if (lastImportRan || !leftOut.IsEmpty()) ShowImportedRecords(imported, leftOut);
}
