#pragma once
// The records of the main window's tests by their titles (field 0): those
// the database holds, those the list has selected, and a selection of one.
#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>
#include <string>
#include <vector>

#include "core/items/Record.h"
#include "core/store/DatabaseObj.h"
#include "mainwindow/controls/RecordListCtrl.h"

namespace zvtest {

using Titles = std::vector<std::string>;

// The titles of the records not deleted, sorted.
inline Titles RecordTitles(CDatabaseObj& db)
{
    Titles titles;
    for (POSITION pos = db.GetRecords().GetHeadPosition(); pos;) {
        auto* record = static_cast<CRecord*>(db.GetRecords().GetNext(pos));
        if (!record->IsDeleted()) titles.push_back(record->GetField(0).Std());
    }
    std::sort(titles.begin(), titles.end());
    return titles;
}

// The titles of the selected rows, top to bottom.
inline Titles SelectedTitles(CRecordListCtrl& list)
{
    Titles titles;
    for (int row = list.GetNextItem(-1, LVNI_SELECTED); row != -1; row = list.GetNextItem(row, LVNI_SELECTED))
        titles.push_back(list.GetRecordAt(row)->GetField(0).Std());
    return titles;
}

// Only the row of this title selected, with the focus.
inline void SelectOnlyTitle(CRecordListCtrl& list, const char* title)
{
    list.SetItemState(-1, 0, LVIS_SELECTED);
    for (int row = 0; row < list.GetItemCount(); ++row)
        if (list.GetRecordAt(row)->GetField(0) == title)
            list.SetItemState(row, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    ASSERT_EQ(SelectedTitles(list), Titles{title});
}

}  // namespace zvtest
