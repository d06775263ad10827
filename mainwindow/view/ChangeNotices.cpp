// The main view's side of records added, changed or removed, and the change
// notices from outside components, passed on by the main frame: the changed
// item is taken from the saved database file into the view's database object
// and the views follow.
#include "mainwindow/view/ChangeNotices.h"

#include <cstring>

#include "app/services/ZorvikanDesktopApp.h"
#include "core/items/Record.h"
#include "core/items/RecordList.h"
#include "core/items/UniqueList.h"
#include "core/items/FilterKeys.h"
#include "core/os/ChangeNotify.h"
#include "mainwindow/view/ZorvikanDesktopView.h"

namespace {

CObjectList* ListOf(CDatabaseObj& database, UINT itemClass)
{
    switch (itemClass) {
    case NOTIFY_ITEM_RECORD: return &database.GetRecords();
    case NOTIFY_ITEM_TYPE: return &database.GetTypes();
    case NOTIFY_ITEM_CATEGORY: return &database.GetCategories();
    default: return nullptr;
    }
}

bool SameKey(const uint8_t* a, const uint8_t* b) { return std::memcmp(a, b, kUniqueKeySize) == 0; }

}  // namespace

void CChangeNotices::ShowAddedRecord(CRecord* record, bool select)
{
    if (!record) return;
    // The record list's filter: the list is filled again on a mode switch.
    uint8_t typeFilter[kUniqueKeySize];
    m_view.GetListTypeFilter(typeFilter);
    if (!SameKey(typeFilter, KEY_ALL) && !SameKey(typeFilter, record->GetTypeKey())) return;
    const int row = m_view.InsertRecordSorted(record);
    m_view.RefillCategoryCombo();
    m_view.RefillTypeCombo();
    CRecordListCtrl& list = m_view.GetRecordList();
    if (select && m_view.GetViewMode() == kViewModeList && list.m_hWnd && row < list.GetItemCount()) {
        list.SelectItem(row, TRUE);
        list.EnsureVisible(row, TRUE);
    }
}

void CChangeNotices::ShowUpdatedRecord(CRecord* record)
{
    CRecordListCtrl& list = m_view.GetRecordList();
    if (!record || !list.m_hWnd) return;
    const int row = list.FindRecordRow(record);
    if (row < 0) return;
    list.RedrawItems(row, row);
    list.EnsureVisible(row, TRUE);
    m_view.ShowDetails(record);
    m_view.RefillCategoryCombo();
    m_view.RefillTypeCombo();
}

void CChangeNotices::ShowRemovedRecord(CRecord* record)
{
    CRecordListCtrl& list = m_view.GetRecordList();
    if (!record || !list.m_hWnd) return;
    const int row = list.FindRecordRow(record);
    if (row < 0) return;
    list.DeleteItem(row);
    if (m_view.GetViewMode() == kViewModeList) {
        list.Invalidate();
        list.UpdateWindow();
    }
}

void CChangeNotices::TellRecordChanged(int operation, CRecord* record)
{
    if (CZorvikanDesktopApp* app = CZorvikanDesktopView::App()) {
        if (operation == NOTIFY_ADDED)
            app->OnRecordAdded(record, m_view.GetDatabase().GetRecords());
        else if (operation == NOTIFY_MODIFIED)
            app->OnRecordEdited(record, m_view.GetDatabase().GetRecords());
        else if (operation == NOTIFY_DELETED)
            app->OnRecordDeleted(record, m_view.GetDatabase().GetRecords());
    }
    m_view.GetPluginLink().SignalDatabaseChange();
}

void CChangeNotices::ApplyItemAdded(UINT itemClass, int32_t id)
{
    CObjectList* list = ListOf(m_view.GetDatabase(), itemClass);
    if (!list) return;
    // An item this object already has is brought to its saved state: adding
    // it again would list it twice.
    if (list->FindById(id)) {
        ApplyItemModified(itemClass, id);
        return;
    }
    CBaseItem* item = m_view.GetDatabase().LoadItemFromFile((int)itemClass, id);
    if (!item) return;
    if (itemClass == NOTIFY_ITEM_RECORD) {
        CRecord* record = static_cast<CRecord*>(item);
        m_view.GetDatabase().GetRecords().Add(record);
        ShowAddedRecord(record, false);
        TellRecordChanged(NOTIFY_ADDED, record);
        return;
    }
    static_cast<CUniqueList*>(list)->AddSorted(item);
    if (itemClass == NOTIFY_ITEM_TYPE)
        m_view.RefillTypeCombo();
    else
        m_view.RefillCategoryCombo();
}

void CChangeNotices::ApplyItemModified(UINT itemClass, int32_t id)
{
    CBaseItem* item = m_view.GetDatabase().RevertItem((int)itemClass, id);
    if (!item) return;
    if (itemClass == NOTIFY_ITEM_RECORD) {
        CRecord* record = static_cast<CRecord*>(item);
        if (record->IsDeleted()) {
            ShowRemovedRecord(record);
            TellRecordChanged(NOTIFY_DELETED, record);
            return;
        }
        ShowUpdatedRecord(record);
        TellRecordChanged(NOTIFY_MODIFIED, record);
        return;
    }
    if (itemClass == NOTIFY_ITEM_TYPE)
        m_view.RefillTypeCombo();
    else
        m_view.RefillCategoryCombo();
}

void CChangeNotices::ApplyItemDeleted(UINT itemClass, int32_t id)
{
    CObjectList* list = ListOf(m_view.GetDatabase(), itemClass);
    CBaseItem* item = list ? list->FindById(id) : nullptr;
    if (!item) return;
    // A type or category the filter shows: the filter falls back to "All"
    // and the views follow, before the item goes.
    if (itemClass == NOTIFY_ITEM_TYPE)
        m_view.RemoveTypeFromCombo(item);
    else if (itemClass == NOTIFY_ITEM_CATEGORY)
        m_view.RemoveCategoryFromCombo(item);
    // The saved state is the tombstone the next sync needs; only an item the
    // file no longer holds at all leaves the list. It is kept until the view
    // ends, as an open editor or a view may still point to it.
    CBaseItem* reverted = m_view.GetDatabase().RevertItem((int)itemClass, id);
    if (!reverted) {
        reverted = m_view.GetDatabase().DetachItem((int)itemClass, id);
        if (reverted) m_detachedItems.emplace_back(reverted);
    }
    if (!reverted) return;
    if (itemClass == NOTIFY_ITEM_RECORD) {
        CRecord* record = static_cast<CRecord*>(reverted);
        ShowRemovedRecord(record);
        TellRecordChanged(NOTIFY_DELETED, record);
        return;
    }
    if (itemClass == NOTIFY_ITEM_TYPE)
        m_view.RefillTypeCombo();
    else
        m_view.RefillCategoryCombo();
}

LRESULT CChangeNotices::OnDatabaseNotify(UINT operation, UINT itemClass, LPARAM itemId)
{
    long result = 0;
    if (m_view.GetLockState().TakeNotice((int)operation, result)) return result;
    const int32_t id = static_cast<int32_t>(itemId);
    switch ((int)operation) {
    case NOTIFY_RELOAD:
        if (m_view.GetRecordList().m_hWnd) m_view.GetRecordList().DeleteAllItems();
        m_view.ReloadAndRefresh(CZorvikanDesktopView::CurrentUser(), true);
        break;
    case NOTIFY_ADDED: ApplyItemAdded(itemClass, id); break;
    case NOTIFY_MODIFIED: ApplyItemModified(itemClass, id); break;
    case NOTIFY_DELETED: ApplyItemDeleted(itemClass, id); break;
    default: break;
    }
    if (m_view.GetViewMode() == kViewModeTree) {
        m_view.FillTree(m_view.GetSelectedRecord());
    } else if (m_view.GetViewMode() == kViewModePanel) {
        CRecord* selected = m_view.GetSelectedRecord();
        m_view.FillPanelTypes(selected);
        m_view.FillPanelRecords(selected);
    }
    return 0;
}
