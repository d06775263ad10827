// The main view's filters: the frame's type and category combos, their
// entries and counts, the details and mask toggles, the type and category
// editors, new types, and what is dropped on the view.
#include "mainwindow/view/ViewFilters.h"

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
#include "mainwindow/view/ZorvikanDesktopView.h"
#include "toolkit/NoRedraw.h"
#include "toolkit/ToolkitIds.h"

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

CZorvikanDesktopApp* TheApp()
{
    CWinApp* app = AfxGetApp();
    return app && app->IsKindOf(RUNTIME_CLASS(CZorvikanDesktopApp)) ? static_cast<CZorvikanDesktopApp*>(app) : nullptr;
}

CDialogToolbar* ToolBarOf(CWnd& view)
{
    CFrameWnd* frame = view.GetParentFrame();
    if (!frame || !frame->IsKindOf(RUNTIME_CLASS(CMainFrame))) return nullptr;
    return &static_cast<CMainFrame*>(frame)->GetDialogToolbar();
}

}  // namespace

BEGIN_MESSAGE_MAP(CViewFilters, CViewConcern)
    ON_CBN_SELCHANGE(IDC_TOOLBAR_CATEGORIES, &CViewFilters::OnCategoryComboChange)
    ON_CBN_SELCHANGE(IDC_TOOLBAR_TYPES, &CViewFilters::OnTypeComboChange)
    ON_CONTROL(CBN_SELENDOK, IDC_TOOLBAR_TYPES, &CViewFilters::OnTypeComboSelEndOk)
    ON_CONTROL(CBN_SELENDOK, IDC_TOOLBAR_CATEGORIES, &CViewFilters::OnCategoryComboSelEndOk)
    ON_CONTROL(CBN_SELENDCANCEL, IDC_TOOLBAR_TYPES, &CViewFilters::OnTypeComboLeft)
    ON_CONTROL(CBN_SELENDCANCEL, IDC_TOOLBAR_CATEGORIES, &CViewFilters::OnCategoryComboLeft)
    ON_CBN_KILLFOCUS(IDC_TOOLBAR_TYPES, &CViewFilters::OnTypeComboLeft)
    ON_CBN_KILLFOCUS(IDC_TOOLBAR_CATEGORIES, &CViewFilters::OnCategoryComboLeft)
    ON_COMMAND(ID_SHOW_DETAILS, &CViewFilters::OnShowDetails)
    ON_UPDATE_COMMAND_UI(ID_SHOW_DETAILS, &CViewFilters::OnUpdateShowDetails)
    ON_COMMAND(ID_TOGGLE_MASK, &CViewFilters::OnToggleMask)
    ON_UPDATE_COMMAND_UI(ID_TOGGLE_MASK, &CViewFilters::OnUpdateToggleMask)
    ON_COMMAND(ID_EDIT_TYPES, &CViewFilters::OnEditTypes)
    ON_COMMAND(ID_EDIT_CATEGORIES, &CViewFilters::OnEditCategories)
    ON_COMMAND(ID_NEW_TYPE, &CViewFilters::OnNewType)
END_MESSAGE_MAP()

// ---- The combos -------------------------------------------------------------------

CComboBox* CViewFilters::TypeCombo()
{
    CDialogToolbar* bar = ToolBarOf(m_view);
    return bar && bar->m_cbTypes.m_hWnd ? &bar->m_cbTypes : nullptr;
}

CComboBox* CViewFilters::CategoryCombo()
{
    CDialogToolbar* bar = ToolBarOf(m_view);
    return bar && bar->m_cbCategories.m_hWnd ? &bar->m_cbCategories : nullptr;
}

void CViewFilters::RefillTypeCombo()
{
    // While locked the combo holds its fixed entries only: no type, no count.
    const bool locked = m_view.IsLocked();
    CDatabaseObj& database = m_view.GetDatabase();
    if (locked)
        m_typeEntries.FillFixed();
    else
        m_typeEntries.Refill(database.GetTypes(), database.GetRecords());
    ShowEntries(TypeCombo(), m_typeEntries, EntryToSelect(m_typeEntries, m_view.GetViewState().typeFilter, locked));
}

void CViewFilters::RefillCategoryCombo()
{
    const bool locked = m_view.IsLocked();
    CDatabaseObj& database = m_view.GetDatabase();
    if (locked)
        m_categoryEntries.FillFixed();
    else
        m_categoryEntries.Refill(database.GetCategories(), database.GetRecords());
    ShowEntries(CategoryCombo(), m_categoryEntries,
                EntryToSelect(m_categoryEntries, m_view.GetViewState().categoryFilter, locked));
}

int CViewFilters::InsertTypeIntoCombo(CBaseItem* type)
{
    if (!type) return -1;
    CComboBox* combo = TypeCombo();
    const int selected = combo ? combo->GetCurSel() : -1;
    const int index = m_typeEntries.Insert(*type, m_view.GetDatabase().GetRecords());
    ShowEntries(combo, m_typeEntries, selected >= index ? selected + 1 : selected);
    return index;
}

int CViewFilters::InsertCategoryIntoCombo(CBaseItem* category)
{
    if (!category) return -1;
    CComboBox* combo = CategoryCombo();
    const int selected = combo ? combo->GetCurSel() : -1;
    const int index = m_categoryEntries.Insert(*category, m_view.GetDatabase().GetRecords());
    ShowEntries(combo, m_categoryEntries, selected >= index ? selected + 1 : selected);
    return index;
}

void CViewFilters::ReplaceTypeInCombo(CBaseItem* type)
{
    if (!type) return;
    CComboBox* combo = TypeCombo();
    int selected = combo ? combo->GetCurSel() : -1;
    const int before = selected;
    const bool wasSelected = selected >= 0 && selected == m_typeEntries.Find(*type);
    if (m_typeEntries.Replace(*type, m_view.GetDatabase().GetRecords(), selected) < 0) return;
    ShowEntries(combo, m_typeEntries, selected);
    CRecordListCtrl& list = m_view.GetRecordList();
    if ((wasSelected || before == 0) && list.m_hWnd)
        list.RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
}

void CViewFilters::ReplaceCategoryInCombo(CBaseItem* category)
{
    if (!category) return;
    CComboBox* combo = CategoryCombo();
    int selected = combo ? combo->GetCurSel() : -1;
    const int before = selected;
    const bool wasSelected = selected >= 0 && selected == m_categoryEntries.Find(*category);
    if (m_categoryEntries.Replace(*category, m_view.GetDatabase().GetRecords(), selected) < 0) return;
    ShowEntries(combo, m_categoryEntries, selected);
    CRecordListCtrl& list = m_view.GetRecordList();
    if ((wasSelected || before == 0) && list.m_hWnd)
        list.RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
}

void CViewFilters::RemoveTypeFromCombo(CBaseItem* type)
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

void CViewFilters::RemoveCategoryFromCombo(CBaseItem* category)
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

void CViewFilters::SelectTypeInCombo(const uint8_t key[kUniqueKeySize])
{
    const int index = m_typeEntries.IndexOfKey(key);
    CComboBox* combo = TypeCombo();
    if (index >= 0 && combo) combo->SetCurSel(index);
}

void CViewFilters::SelectCategoryInCombo(const uint8_t key[kUniqueKeySize])
{
    const int index = m_categoryEntries.IndexOfKey(key);
    CComboBox* combo = CategoryCombo();
    if (index >= 0 && combo) combo->SetCurSel(index);
}

void CViewFilters::GetTypeFilter(uint8_t key[kUniqueKeySize])
{
    // The tree and the panel show the chosen type themselves: the caret's
    // type node, the panel's chosen type row. Their "Unfiled" carries no
    // type (the tree) or the placeholder with the zero key (the panel).
    CTreeCtrlEx& tree = m_view.GetTree();
    CListCtrlEx& panelTypes = m_view.GetPanelTypes();
    if (m_view.GetViewMode() == kViewModeTree && tree.m_hWnd) {
        HTREEITEM node = tree.GetSelectedItem();
        if (!node) {
            std::memcpy(key, KEY_ALL, kUniqueKeySize);
            return;
        }
        while (HTREEITEM parent = tree.GetParentItem(node)) node = parent;
        const auto* type = reinterpret_cast<const CBaseItem*>(tree.GetItemData(node));
        std::memcpy(key, type ? type->GetKey() : KEY_UNFILED, kUniqueKeySize);
        return;
    }
    if (m_view.GetViewMode() == kViewModePanel && panelTypes.m_hWnd) {
        const int mark = (int)panelTypes.SendMessage(LVM_GETSELECTIONMARK);
        const auto* type = mark >= 0 && mark < panelTypes.GetItemCount()
                               ? reinterpret_cast<const CBaseItem*>(panelTypes.GetItemData(mark))
                               : nullptr;
        std::memcpy(key, type ? type->GetKey() : KEY_UNFILED, kUniqueKeySize);
        return;
    }
    GetListTypeFilter(key);
}

void CViewFilters::GetListTypeFilter(uint8_t key[kUniqueKeySize])
{
    CComboBox* combo = TypeCombo();
    if (combo && combo->GetCurSel() >= 0) {
        m_typeEntries.KeyAt(combo->GetCurSel(), key);
        return;
    }
    std::memcpy(key, m_view.GetViewState().typeFilter, kUniqueKeySize);
}

void CViewFilters::GetCategoryFilter(uint8_t key[kUniqueKeySize])
{
    CComboBox* combo = CategoryCombo();
    if (combo && combo->GetCurSel() >= 0) {
        m_categoryEntries.KeyAt(combo->GetCurSel(), key);
        return;
    }
    std::memcpy(key, m_view.GetViewState().categoryFilter, kUniqueKeySize);
}

// ---- Filter changes -------------------------------------------------------------------

void CViewFilters::RefillViewsForFilter()
{
    switch (m_view.GetViewMode()) {
    case kViewModeTree: m_view.FillTree(nullptr); break;
    case kViewModePanel:
        m_view.FillPanelTypes(nullptr);
        m_view.FillPanelRecords(nullptr);
        break;
    default: m_view.FillRecordList(); break;
    }
}

void CViewFilters::OnCategoryComboChange()
{
    uint8_t key[kUniqueKeySize];
    GetCategoryFilter(key);
    // Passed over, the editing entry changes nothing (see OnCategoryComboSelEndOk).
    if (SameKey(key, KEY_EDIT_ENTRY)) return;
    CViewState& state = m_view.ChangeViewState();
    std::memcpy(state.categoryFilter, key, kUniqueKeySize);
    RefillViewsForFilter();
    if (state.showingDetails) m_view.ShowDetails(nullptr);
}

void CViewFilters::OnTypeComboChange()
{
    uint8_t key[kUniqueKeySize];
    GetListTypeFilter(key);
    // Passed over, the editing entry changes nothing (see OnTypeComboSelEndOk).
    if (SameKey(key, KEY_EDIT_ENTRY)) return;
    // Browsing reads: the layout shown is the new type's, and nothing is written.
    CViewState& state = m_view.ChangeViewState();
    std::memcpy(state.typeFilter, key, kUniqueKeySize);
    m_view.LoadListColumns(true);
    m_view.FillRecordList();
    if (state.showingDetails) m_view.ShowDetails(nullptr);
}

// ---- The editing entries ----------------------------------------------------------

bool CViewFilters::ShowsEditEntry(CComboBox* combo)
{
    return combo && combo->GetCount() > 0 && combo->GetCurSel() == combo->GetCount() - 1;
}

// A click or Enter in the dropped list confirms the entry while the list is
// still down; the keyboard on the closed box confirms nothing. The editor
// opens once the list has closed.
void CViewFilters::OnTypeComboSelEndOk()
{
    CComboBox* combo = TypeCombo();
    if (ShowsEditEntry(combo) && combo->GetDroppedState()) m_view.PostMessage(WM_EDITOR_OPEN_ITEM_LIST, 1);
}

void CViewFilters::OnCategoryComboSelEndOk()
{
    CComboBox* combo = CategoryCombo();
    if (ShowsEditEntry(combo) && combo->GetDroppedState()) m_view.PostMessage(WM_EDITOR_OPEN_ITEM_LIST, 0);
}

// Left without a choice, the box shows the filter again.
void CViewFilters::OnTypeComboLeft()
{
    if (ShowsEditEntry(TypeCombo())) SelectTypeInCombo(m_view.GetViewState().typeFilter);
}

void CViewFilters::OnCategoryComboLeft()
{
    if (ShowsEditEntry(CategoryCombo())) SelectCategoryInCombo(m_view.GetViewState().categoryFilter);
}

bool CViewFilters::ChooseEditEntryOnEnter(const MSG& msg)
{
    // Enter on a closed combo showing its editing entry chooses it.
    if (msg.message != WM_KEYDOWN || msg.wParam != VK_RETURN) return false;
    for (CComboBox* combo : {TypeCombo(), CategoryCombo()})
        if (combo && msg.hwnd == combo->m_hWnd && !combo->GetDroppedState() && ShowsEditEntry(combo)) {
            ChooseEditEntry(combo == TypeCombo());
            return true;
        }
    return false;
}

void CViewFilters::ChooseEditEntry(bool types)
{
    if (types)
        SelectTypeInCombo(m_view.GetViewState().typeFilter);
    else
        SelectCategoryInCombo(m_view.GetViewState().categoryFilter);
    // As a command, so that it passes the lock gate as the menu's does.
    m_view.SendMessage(WM_COMMAND, types ? ID_EDIT_TYPES : ID_EDIT_CATEGORIES);
}

// ---- Details and mask --------------------------------------------------------------

void CViewFilters::LayOutForDetails()
{
    // The layout places every pane of the mode by the details flag.
    CRect client;
    m_view.GetClientRect(&client);
    m_view.SendMessage(WM_SIZE, SIZE_RESTORED, MAKELPARAM(client.Width(), client.Height()));
}

void CViewFilters::OnShowDetails()
{
    CViewState& state = m_view.ChangeViewState();
    state.showingDetails = !state.showingDetails;
    LayOutForDetails();
    m_view.ShowDetails(m_view.GetSelectedRecord());
    m_view.RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW | RDW_ALLCHILDREN);
    // The records shown, the tree and the panel's too: never the list they
    // hide.
    m_view.FocusShownDisplay();
}

void CViewFilters::OnUpdateShowDetails(CCmdUI* pCmdUI)
{
    pCmdUI->Enable(TRUE);
    pCmdUI->SetText(m_view.GetViewState().showingDetails ? Loaded(kHideDetailsTextId) : Loaded(kShowDetailsTextId));
}

void CViewFilters::OnToggleMask()
{
    m_bReveal = !m_bReveal;
    m_view.SetMaskButtonText(m_bReveal ? Loaded(kMaskCaptionId) : Loaded(kUnmaskCaptionId));
    m_view.ShowDetails(m_view.GetSelectedRecord());
    // The child displays too: rows drawn in clear must not stay so.
    m_view.RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
}

void CViewFilters::OnUpdateToggleMask(CCmdUI* pCmdUI)
{
    pCmdUI->Enable(TRUE);
    pCmdUI->SetText(m_bReveal ? Loaded(kMaskMenuTextId) : Loaded(kUnmaskMenuTextId));
}

// ---- Types and categories --------------------------------------------------------

void CViewFilters::OnEditTypes()
{
    CDatabaseObj& database = m_view.GetDatabase();
    {
        CZorvikanDesktopView::ModalRun run(m_view);
        GetItemEditorSeam().EditItems(m_view, database, database.GetTypes());
    }
    // Label changes of the chosen type reach the column titles.
    if (!SameKey(m_view.GetViewState().typeFilter, KEY_ALL)) m_view.LoadListColumns(true);
    CRecordListCtrl& list = m_view.GetRecordList();
    if (list.m_hWnd) list.RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
    if (m_view.GetViewMode() == kViewModePanel) {
        m_view.FillPanelTypes(nullptr);
        m_view.FillPanelRecords(nullptr);
    } else if (m_view.GetViewMode() == kViewModeTree) {
        m_view.FillTree(nullptr);
    }
}

void CViewFilters::OnEditCategories()
{
    CDatabaseObj& database = m_view.GetDatabase();
    CZorvikanDesktopView::ModalRun run(m_view);
    GetItemEditorSeam().EditItems(m_view, database, database.GetCategories());
    CRecordListCtrl& list = m_view.GetRecordList();
    if (list.m_hWnd) list.RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
}

void CViewFilters::OnNewType()
{
    CDatabaseObj& database = m_view.GetDatabase();
    // From the list, so it has an id no other type has.
    auto* type = static_cast<CTypeItem*>(database.GetTypes().NewItem());
    if (!type) return;
    type->GetColumns() = DefaultShowColumns();
    if (GetItemEditorSeam().DefineType(m_view, database, *type, true) != IDOK) {
        delete type;
        return;
    }
    database.GetTypes().AddSorted(type);
    // A new type is a change like any other: saved, told to the platform's
    // listener and to the browser plug-in, in that order.
    CRecordChangeSequence change;
    change.Add(NOTIFY_ADDED, NOTIFY_ITEM_TYPE, type->GetId());
    CViewRecordChangeSteps steps(m_view.GetOpenDatabase(), m_view.GetPluginLink(), TheApp());
    change.Run(steps);
    InsertTypeIntoCombo(type);
    if (m_view.GetViewMode() == kViewModePanel) {
        m_view.FillPanelTypes(nullptr);
        m_view.FillPanelRecords(nullptr);
    }
}

// ---- Dropped files (the view's window message) -----------------------------------------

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
