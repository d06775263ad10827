#pragma once
// CRecordDisplays: the main view's list, tree and panel modes: switching
// between them, their fills under the filters and the search, the selected
// and the shown records, the details and buttons that follow the selection,
// reload and refresh. The tree's nodes are its CRecordTree's.
#include <memory>
#include <vector>

#include "mainwindow/models/RecordFilter.h"
#include "mainwindow/view/RecordTree.h"
#include "mainwindow/view/ViewConcern.h"

class CBaseItem;
class CListCtrlEx;
class CRecord;
class CTypeItem;
class CUserItem;

class CRecordDisplays : public CViewConcern {
public:
    explicit CRecordDisplays(CZorvikanDesktopView& view);
    ~CRecordDisplays() override;

    CRecordTree& GetRecordTree() { return m_tree; }
    // The search box's text with the user's search options.
    RecordSearch GetViewSearch();
    // The selected record of the current mode, or null (list mode: only when
    // exactly one row is selected).
    CRecord* GetSelectedRecord();
    // The record under the web-login type that is selected, or null.
    CRecord* GetSelectedWebLogin();
    void FillPanelTypes(CBaseItem* select);
    void FillPanelRecords(CRecord* select);
    // The fills of the panel's description list: a type's records (index
    // -1) or one of the three smart lists (0, 1, 2).
    void FillPanelRecordList(CRecord* select, int smartList);
    void OnPanelRecordSelected();
    // The records the current mode shows, top to bottom: the list's rows;
    // the tree's records type node by type node; in panel mode each type
    // row's records in turn, as the description list shows them.
    std::vector<CRecord*> GetShownRecords();
    void ReloadAndRefresh(CUserItem* user, bool reopen);
    // The current mode's records filled again under the current filters.
    void FillCurrentMode();
    // The record selected in the current mode when it is shown there; the
    // details follow the selection.
    void SelectShownRecord(CRecord* record);
    // Shows the record (or nothing) in the details area and updates the
    // view's buttons for it.
    void ShowDetails(CRecord* record);
    void UpdateRecordButtons(CRecord* record);
    // Panel mode, its lists made (the fills of the lists ask it).
    bool InPanelMode() const;
    // A notice of a child: the tree's and the list header's; true when it
    // ends here.
    bool OnNotify(LPARAM lParam, LRESULT* pResult);

    // The mode commands; the first update enters the stored mode by them.
    void OnListView();
    void OnTreeView();
    void OnPanelView();

protected:
    void OnRecordsClick(NMHDR* pNMHDR, LRESULT* pResult);
    void OnRecordsDblClk(NMHDR* pNMHDR, LRESULT* pResult);
    void OnTreeSelChanged(NMHDR* pNMHDR, LRESULT* pResult);
    void OnTreeDblClk(NMHDR* pNMHDR, LRESULT* pResult);
    void OnPanelRecordsDblClk(NMHDR* pNMHDR, LRESULT* pResult);
    void OnPanelTypesDblClk(NMHDR* pNMHDR, LRESULT* pResult);
    DECLARE_MESSAGE_MAP()

private:
    // The panel's lists are made once, hidden, and kept between the entries
    // into panel mode: made anew each time, they cost more than all they
    // show. Outside panel mode they are hidden and hold no row, so nothing
    // points into the records between entries; every entry fills them from
    // the database as it is then.
    void MakePanelLists();
    void PutAwayPanelLists();
    void CreatePanelList(CListCtrlEx& list, UINT id, DWORD style, const CRect& rect, LPCSTR heading, int width,
                         bool icons);
    // The user's row colour, else the view's.
    COLORREF GetPanelRowColour();
    void ShowRecordAndReport(CRecord* record);
    // The frame's view buttons (the mode's disabled) and type combo.
    void SetFrameForMode(int mode);
    void StoreViewMode(int mode);
    void ShowDetailsPaneByFlag();
    // The panel type row of the item, or of the record's type; -1 when none.
    int FindPanelTypeRow(CBaseItem* select);
    // The records of a panel type row under the filters and the search, in
    // the description list's order.
    std::vector<CRecord*> PanelRowsOfType(int typeRow, const RecordSearch& search);
    static std::vector<CRecord*> PanelRowOrder(std::vector<CRecord*> records);

    CRecordTree m_tree;
    // Behind the panel's "Unfiled" row; made anew at every fill.
    std::unique_ptr<CTypeItem> m_panelUnfiled;
};
