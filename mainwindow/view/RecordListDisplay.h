#pragma once
// CRecordListDisplay: the record list of the main view: its rows picked from
// the kept sorted order, its columns through the one owner of the column
// layouts, its header (sorting, widths), its keys and its selection (cut, copy
// and paste of the selected records: RecordClipboard.h). The list asks it, as
// its host, for the sort key, the names, the mask and the icons of its cells.
#include <string>
#include <vector>

#include "mainwindow/controls/RecordListHost.h"
#include "mainwindow/models/ListColumnLayouts.h"
#include "mainwindow/models/RecordFilter.h"
#include "mainwindow/view/ViewConcern.h"

class CCmdUI;
class CRecord;
class CRecordListCtrl;
class CShowColumns;
class CTypeItem;

class CRecordListDisplay : public CViewConcern, public IRecordListHost {
public:
    explicit CRecordListDisplay(CZorvikanDesktopView& view);
    ~CRecordListDisplay() override;

    // The shown records as the rows, already in the current sort order.
    void FillRecordList();
    // The rows under this search (FillRecordList: the box's).
    void FillRecordListWith(const RecordSearch& search, bool applyFilters);
    int InsertRecordSorted(CRecord* record);
    // Sorts the record list by the current sort key.
    void SortRecordList();
    // With reload the type filter's layout first; a layout change is kept
    // (every type with everyType) and shown at once, a failed save said.
    void LoadListColumns(bool reload);
    void ChangeListColumns(const CShowColumns& layout, bool everyType);
    // The chosen type when it exists (null for all types and "Unfiled").
    CTypeItem* GetChosenType() const { return m_columnLayouts.ShownType(); }
    // The record list's column set of the chosen type (or of all types).
    const CShowColumns& GetListColumns() const { return m_columnLayouts.Shown(); }
    // A notice the list passes on from its header.
    void OnHeaderNotify(const NMHDR* nm, LPARAM lParam);
    // The selected rows' records in row order (list mode), or the selected
    // record of the other modes.
    std::vector<CRecord*> GetSelectedRecords();
    // A character typed on the view: the list's type-ahead.
    void OnChar(UINT nChar, UINT nRepCnt, UINT nFlags);

    // What the list asks.
    uint32_t GetListSortKey() const override;
    bool IsListShown() const override;
    CDatabaseObj& GetListDatabase() override;
    bool IsListRevealing() const override;
    int ShownIconOf(const CBaseItem& item) const override;
    uint32_t GetListRowColor() const override;

protected:
    void OnColumnChooser();
    void OnPageUp();
    void OnPageDown();
    void OnSelectAll();
    void OnRecordListItemChanged(NMHDR* pNMHDR, LRESULT* pResult);
    void OnRecordListRClick(NMHDR* pNMHDR, LRESULT* pResult);
    DECLARE_MESSAGE_MAP()

private:
    CRecordListCtrl& List();
    void OnHeaderItemClick(int item);
    void OnHeaderEndTrack(int item, int width);
    void OnHeaderDividerDblClick(int item);

    // The one owner of the list's column layouts (ListColumnLayouts.h).
    // A layout's save changes no record: the list's kept order stays.
    CListColumnLayouts m_columnLayouts;
};
