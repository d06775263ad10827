#pragma once
// CChangeNotices: the main view's side of records added, changed or removed,
// and the change notices from outside components that the main frame passes
// on: the changed item is taken from the saved database file into the view's
// database object and the views follow. It keeps the items a deletion notice
// took out of their lists until the view ends.
#include <cstdint>
#include <memory>
#include <vector>

#include "mainwindow/view/ViewConcern.h"

class CBaseItem;
class CRecord;

class CChangeNotices : public CViewConcern {
public:
    using CViewConcern::CViewConcern;

    LRESULT OnDatabaseNotify(UINT operation, UINT itemClass, LPARAM itemId);
    // The views' side of a record added, changed or removed.
    void ShowAddedRecord(CRecord* record, bool select);
    void ShowUpdatedRecord(CRecord* record);
    void ShowRemovedRecord(CRecord* record);

protected:
    // A notice from outside applied to the database object and the views.
    void ApplyItemAdded(UINT itemClass, int32_t id);
    void ApplyItemModified(UINT itemClass, int32_t id);
    void ApplyItemDeleted(UINT itemClass, int32_t id);
    // The event log and smart lists, then the plug-in, told of a record
    // changed elsewhere.
    void TellRecordChanged(int operation, CRecord* record);
    // Items a deletion notice took out of their list, kept until the view
    // ends: an open editor or a view may still point to them.
    std::vector<std::unique_ptr<CBaseItem>> m_detachedItems;
};
