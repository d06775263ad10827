#include "mainwindow/view/RecordTree.h"

#include <algorithm>
#include <utility>

#include "core/items/Record.h"
#include "core/items/TypeItem.h"
#include "mainwindow/models/FilterComboModel.h"
#include "mainwindow/models/RecordGroups.h"
#include "mainwindow/view/ZorvikanDesktopView.h"
#include "toolkit/NoRedraw.h"

namespace {

// The image of the "Unfiled" node.
constexpr int kUnfiledImage = 24;

// A type node says it has children before they are made, so that it shows
// its button and can be opened.
HTREEITEM InsertTreeNode(CTreeCtrl& tree, const CString& text, int image, LPARAM data, HTREEITEM parent,
                         bool typeNode = false)
{
    TVINSERTSTRUCTA insert{};
    insert.hParent = parent;
    insert.hInsertAfter = TVI_LAST;
    insert.item.mask = TVIF_TEXT | TVIF_IMAGE | TVIF_SELECTEDIMAGE | TVIF_PARAM | (typeNode ? TVIF_CHILDREN : 0);
    insert.item.cChildren = typeNode ? 1 : 0;
    insert.item.pszText = const_cast<LPSTR>((LPCSTR)text);
    insert.item.iImage = image;
    insert.item.iSelectedImage = image;
    insert.item.lParam = data;
    return tree.InsertItem(&insert);
}

}  // namespace

CTreeCtrlEx& CRecordTree::Tree() { return m_view.GetTree(); }

void CRecordTree::DestroyTree()
{
    m_unopened.clear();
    if (Tree().m_hWnd) Tree().DestroyWindow();
}

void CRecordTree::FillTree(CRecord* select)
{
    if (!Tree().m_hWnd) return;
    HTREEITEM selected = nullptr;
    {
        CNoRedraw quiet(Tree());
        EmptyTree();
        const RecordSearch search = m_view.GetViewSearch();
        uint8_t category[kUniqueKeySize];
        m_view.GetCategoryFilter(category);
        // The type nodes follow the type combo's entries: types by name.
        CFilterComboModel types(CFilterComboModel::kTypes);
        types.Refill(m_view.GetDatabase().GetTypes(), m_view.GetDatabase().GetRecords());
        // Only the type nodes are made now, each with its records kept for
        // when it is opened; the record to select opens its node.
        std::vector<RecordGroup> groups = BuildTreeGroups(types, m_view.GetDatabase().GetRecords(), category, search);
        HTREEITEM selectedType = nullptr;
        for (RecordGroup& group : groups) {
            if (group.records.empty()) continue;
            const int image = group.type ? m_view.ShownIconOf(*group.type) : kUnfiledImage;
            HTREEITEM node = InsertTreeNode(Tree(), group.text, image, (LPARAM)group.type, TVI_ROOT, true);
            if (!node) continue;
            if (select && !selectedType &&
                std::find(group.records.begin(), group.records.end(), select) != group.records.end())
                selectedType = node;
            m_unopened.emplace_back(node, std::move(group.records));
        }
        if (selectedType) {
            OpenTreeNode(selectedType);
            for (HTREEITEM child = Tree().GetChildItem(selectedType); child && !selected;
                 child = Tree().GetNextSiblingItem(child))
                if (reinterpret_cast<CRecord*>(Tree().GetItemData(child)) == select) selected = child;
        }
    }
    Tree().SelectItem(selected ? selected : Tree().GetNextItem(nullptr, TVGN_FIRSTVISIBLE));
    m_view.RefillCategoryCombo();
}

void CRecordTree::EmptyTree()
{
    m_unopened.clear();
    if (Tree().m_hWnd) Tree().DeleteAllItems();
}

void CRecordTree::OpenTreeNode(HTREEITEM node)
{
    auto it = std::find_if(m_unopened.begin(), m_unopened.end(),
                           [node](const auto& unopened) { return unopened.first == node; });
    if (it == m_unopened.end()) return;
    const std::vector<CRecord*> records = std::move(it->second);
    m_unopened.erase(it);
    // Made before the node shows as open: the tree does not lay out rows
    // under a closed node for every one made.
    for (CRecord* record : records)
        InsertTreeNode(Tree(), record->GetField(0), m_view.ShownIconOf(*record), (LPARAM)record, node);
}

std::vector<CRecord*> CRecordTree::TreeNodeRecords(HTREEITEM node)
{
    for (const auto& unopened : m_unopened)
        if (unopened.first == node) return unopened.second;
    std::vector<CRecord*> records;
    for (HTREEITEM child = Tree().GetChildItem(node); child; child = Tree().GetNextSiblingItem(child))
        if (auto* record = reinterpret_cast<CRecord*>(Tree().GetItemData(child))) records.push_back(record);
    return records;
}

bool CRecordTree::OnTreeNotify(const NMHDR* nm, LPARAM lParam, LRESULT* pResult)
{
    if (!nm || !Tree().m_hWnd || nm->hwndFrom != Tree().m_hWnd) return false;
    // The tree tells of every node it lets go, one notice each when emptied
    // or destroyed: nothing here keeps anything per node made, so they end
    // here.
    if (nm->code == TVN_DELETEITEMA || nm->code == TVN_DELETEITEMW) {
        *pResult = 0;
        return true;
    }
    // A type node opened for the first time gets its record nodes; the item
    // lies at the same place in the ANSI and wide forms.
    if (nm->code == TVN_ITEMEXPANDINGA || nm->code == TVN_ITEMEXPANDINGW) {
        const auto* tv = reinterpret_cast<const NMTREEVIEWA*>(lParam);
        if (tv->action & TVE_EXPAND) OpenTreeNode(tv->itemNew.hItem);
        *pResult = 0;
        return true;
    }
    return false;
}
