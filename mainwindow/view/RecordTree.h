#pragma once
// CRecordTree: the tree mode's nodes: a node per type made at every fill,
// each type node's record nodes only when it is first opened. Under Wine each
// node costs the tree some microseconds to make and to let go, seconds for a
// tree of 100,000 records of which a few hundred are ever seen.
#include <utility>
#include <vector>

#include "framework/Controls.h"

class CRecord;
class CTreeCtrlEx;
class CZorvikanDesktopView;

class CRecordTree {
public:
    explicit CRecordTree(CZorvikanDesktopView& view) : m_view(view) {}
    CRecordTree(const CRecordTree&) = delete;
    CRecordTree& operator=(const CRecordTree&) = delete;

    // The type nodes under the filters and the search; the record to select
    // opens its node.
    void FillTree(CRecord* select);
    // The tree emptied; its unopened nodes' records dropped with it.
    void EmptyTree();
    void DestroyTree();
    // A type node's record nodes made, when it has none yet.
    void OpenTreeNode(HTREEITEM node);
    // The records a type node shows, made into nodes or not.
    std::vector<CRecord*> TreeNodeRecords(HTREEITEM node);
    // A notice of the tree's; true when it ends here.
    bool OnTreeNotify(const NMHDR* nm, LPARAM lParam, LRESULT* pResult);

private:
    CTreeCtrlEx& Tree();

    CZorvikanDesktopView& m_view;
    // The records of the type nodes not opened yet, in their order.
    std::vector<std::pair<HTREEITEM, std::vector<CRecord*>>> m_unopened;
};
