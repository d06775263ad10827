// The main view's start-up on a scratch data root, its list, tree and panel
// modes filled from a database written before the start, the selected record
// in each mode, the per-user view state written and read back, and the small
// handlers: print refusal outside list mode, the row colour of the list.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/frame/MainFrm.h"
#include "app/res/ShellDialogsRes.h"
#include "app/services/ZorvikanDesktopApp.h"
#include "core/items/DefaultItems.h"
#include "core/items/FilterKeys.h"
#include "core/items/Record.h"
#include "core/items/TypeItem.h"
#include "core/prefs/AppPrefMgr.h"
#include "core/prefs/AppPrefs.h"
#include "core/store/DatabaseObj.h"
#include "mainwindow/MainWindowIds.h"
#include "mainwindow/view/ZorvikanDesktopView.h"
#include "tests/support/AppWindowTest.h"
#include "tests/support/DatabaseWriter.h"
#include "tests/support/RecordBuilder.h"
#include "tests/support/ScriptedModal.h"
#include "tests/support/WindowTexts.h"
#include "toolkit/ToolkitIds.h"

// The one application object of this test program, built with the desktop view's runtime class.
// App() and OpenWindow in the fixture work on it, and the other test file defines its own, so each
// file builds into its own executable.
CZorvikanDesktopApp theApp(RUNTIME_CLASS(CZorvikanDesktopView));

namespace {

using zvtest::TestKey;

// Each test starts from the data root named "zvmodes" handed to AppWindowTest. The helpers read
// the current user's preferences and folder, look up records and controls, and drive the view by
// sending it commands.
class ViewModes : public zvtest::AppWindowTest {
protected:
    ViewModes() : AppWindowTest("zvmodes") {}

    // Tests call this before OpenWindow as well, for example to store a sort order or a view mode,
    // so it has to work before any window exists.
    CUserItem* User() { return App().GetCurrentUser(); }
    std::shared_ptr<CAppPrefs> Prefs() { return CAppPrefMgr::GetInstance()->GetPrefs(); }
    // The database file ZorvikanDatabase.zdb in this folder is what the file-writing tests create,
    // overwrite or read back.
    CString UserFolder() { return CAppPrefMgr::GetInstance()->GetUserDirectory(User()); }

    // The user's database before the start (see WriteTwoTypesDatabase).
    void WriteDatabase() { ASSERT_EQ(0, zvtest::WriteTwoTypesDatabase(UserFolder())); }

    // Walks the view's loaded records in list order and returns the first whose field 0 equals
    // field1 exactly. The comparison is case-sensitive, so "alpha" and "Alpha" differ. It returns
    // null when nothing matches, which callers check with ASSERT_NE before they use the pointer.
    CRecord* FindRecord(const char* field1)
    {
        CRecordList& records = m_view->GetDatabase().GetRecords();
        for (POSITION pos = records.GetHeadPosition(); pos;) {
            auto* record = static_cast<CRecord*>(records.GetNext(pos));
            // The field is wrapped in std::string so the strings are compared by contents, not by
            // pointer.
            if (std::string(record->GetField(0)) == field1) return record;
        }
        return nullptr;
    }

    // The expected strings below show the shape this gives: one "Name (count): child child; "
    // group per top node, in tree order.
    std::string TreeText() { return zvtest::TreeText(m_view->GetTree()); }

    // Column 0 text of each row, top to bottom; an empty list gives an empty vector.
    static std::vector<std::string> Rows(CListCtrl& list)
    {
        std::vector<std::string> rows;
        for (int i = 0; i < list.GetItemCount(); ++i) rows.emplace_back(list.GetItemText(i, 0));
        return rows;
    }

    CBitmapButton& FrameButton(UINT id)
    {
        CDialogToolbar& bar = m_frame->GetDialogToolbar();
        // Any id other than the list or tree command gives the panel button, so callers pass only
        // the three mode ids.
        return id == ID_VIEW_LIST ? bar.m_btnListView : id == ID_VIEW_TREE ? bar.m_btnTreeView : bar.m_btnPanelView;
    }

    // SendMessage is synchronous, so the view has handled the command by the time this returns and
    // the assertions that follow see its result.
    void Command(UINT id) { ::SendMessageA(m_view->m_hWnd, WM_COMMAND, id, 0); }

    // Turns a child's screen rectangle into the view's client coordinates so it can be compared
    // with the ViewGeometry rectangles.
    CRect ChildRect(CWnd& child)
    {
        CRect r;
        child.GetWindowRect(&r);
        m_view->ScreenToClient(&r);
        return r;
    }
};

TEST_F(ViewModes, StartUpBuildsTheListButtonsTooltipsAndDetailsArea)
{
    OpenWindow();
    CRecordListCtrl& list = m_view->GetRecordList();
    ASSERT_TRUE(list.IsWindow());
    EXPECT_EQ(IDC_RECORD_LIST, list.GetDlgCtrlID());
    EXPECT_TRUE(list.GetStyle() & WS_VISIBLE);
    // No view mode is stored for the fresh user here, and the view comes up in list mode.
    EXPECT_EQ(kViewModeList, m_view->GetViewMode());

    // Ten buttons shown, New Type hidden until panel mode, Auto-Fill disabled.
    const UINT shown[] = {ID_NEW_ITEM,    ID_DUPLICATE_ITEM, ID_SHOW_DETAILS, ID_EDIT_ITEM,    ID_DELETE_ITEM,
                          ID_TOGGLE_MASK, ID_EMAIL_ITEMS,    ID_AUTO_FILL,    ID_PRINT_RECORD, ID_ADD_ATTACHMENT};
    // Each of the ten buttons has to exist as a window, be visible, use its command id as its
    // control id and have both its normal and its selected bitmap loaded.
    for (UINT id : shown) {
        CBitmapButton* button = m_view->GetToolButton(id);
        ASSERT_NE(nullptr, button) << id;
        ASSERT_TRUE(button->IsWindow()) << id;
        EXPECT_TRUE(button->GetStyle() & WS_VISIBLE) << id;
        EXPECT_EQ((int)id, button->GetDlgCtrlID());
        EXPECT_NE(nullptr, button->m_bitmap.m_hObject) << id;
        EXPECT_NE(nullptr, button->m_bitmapSel.m_hObject) << id;
    }
    // ID_NEW_TYPE is not in the shown set: its button exists but stays hidden in list mode, and
    // panel mode shows it.
    EXPECT_FALSE(m_view->GetToolButton(ID_NEW_TYPE)->GetStyle() & WS_VISIBLE);
    EXPECT_FALSE(m_view->GetToolButton(ID_AUTO_FILL)->IsWindowEnabled());

    // Positions: New Item bottom slot 1, Edit Item details slot 1.
    const ViewGeometry g = m_view->GetGeometry();
    // Only the New Item button's top-left corner and the Edit Item button's left edge are
    // compared; button sizes are not checked.
    const CRect newItem = ChildRect(*m_view->GetToolButton(ID_NEW_ITEM));
    EXPECT_EQ(g.BottomSlot(1).left, newItem.left);
    EXPECT_EQ(g.BottomSlot(1).top, newItem.top);
    const CRect edit = ChildRect(*m_view->GetToolButton(ID_EDIT_ITEM));
    EXPECT_EQ(g.DetailsSlot(1).left, edit.left);
    const CRect pane = ChildRect(m_view->GetDetailsPane());
    EXPECT_EQ(g.DetailsPane().left, pane.left);
    EXPECT_EQ(g.DetailsPane().right, pane.right);
    // The list's right edge has to meet the right edge of the display area.
    EXPECT_EQ(g.DisplayArea().right, ChildRect(list).right);

    // The list font is at least 15 pixels high; the caption names the user.
    EXPECT_LE(m_view->GetListFontDescription().lfHeight, -15);
    // A negative LOGFONT height gives the character height in pixels, which is why "at least 15
    // pixels" above is lfHeight <= -15. The row line height only has to be positive.
    EXPECT_GT(m_view->GetLineHeight(), 0);
    char caption[256] = {};
    ::GetWindowTextA(m_hFrame, caption, sizeof caption);
    // The frame caption has to contain " - " followed by the user's display name, wherever that
    // appears.
    EXPECT_NE(std::string::npos, std::string(caption).find(" - " + std::string(User()->GetDisplayName())));
    // The small image list has to hold at least 64 images.
    EXPECT_GE(m_view->GetSmallIcons().GetImageCount(), 64);
}

TEST_F(ViewModes, TheListStartsInTheStoredSortOrder)
{
    WriteDatabase();
    Prefs()->SetSortInfo(User(), 0x00003);  // field 1, descending
    OpenWindow();
    std::string rows;
    // This reads the order the list control holds, not the order of the database.
    for (CRecord* record : m_view->GetRecordList().GetRecords()) rows += std::string(record->GetField(0)) + ";";
    // Descending on field 1 puts lowercase "alpha" last, after "Inbox". That fits a
    // case-insensitive compare, because plain byte order would place "alpha" before "Zeta".
    EXPECT_EQ("Zeta;Shop;Loose;Inbox;alpha;", rows);
    // The stored sort key reaches the view state unchanged.
    EXPECT_EQ(0x00003u, m_view->GetViewState().sortKey);
}

TEST_F(ViewModes, TreeModeGroupsByTypeNameWithUnfiledLastAndTheListComesBack)
{
    WriteDatabase();
    OpenWindow();
    Command(ID_VIEW_TREE);
    ASSERT_EQ(kViewModeTree, m_view->GetViewMode());
    ASSERT_TRUE(m_view->GetTree().IsWindow());
    EXPECT_EQ(IDC_CATEGORY_TREE, m_view->GetTree().GetDlgCtrlID());
    EXPECT_FALSE(m_view->GetRecordList().GetStyle() & WS_VISIBLE);
    // Type nodes come by name with "Unfiled" last. Each node shows its record count, and Bank's
    // records read "alpha Zeta", which is again text order regardless of case.
    EXPECT_EQ("Bank (2): alpha Zeta; Mail (1): Inbox; Web Logins (1): Shop; Unfiled (1): Loose; ", TreeText());
    // The button of the mode being shown is disabled and the other two stay enabled.
    EXPECT_FALSE(FrameButton(ID_VIEW_TREE).IsWindowEnabled());
    EXPECT_TRUE(FrameButton(ID_VIEW_LIST).IsWindowEnabled());
    // The frame toolbar's types combo is hidden in tree mode and comes back in list mode.
    EXPECT_FALSE(m_frame->GetDialogToolbar().m_cbTypes.GetStyle() & WS_VISIBLE);
    // The mode reaches the preferences when it is switched, not only when the window closes.
    EXPECT_EQ(kViewModeTree, Prefs()->GetLatestView(User()));

    // Tree mode again changes nothing.
    HTREEITEM first = m_view->GetTree().GetRootItem();
    // The first child is expanded and selected before the repeated command. Any rebuild of the
    // tree would lose that selection, so the unchanged selection shows the repeat did nothing.
    m_view->GetTree().Expand(first, TVE_EXPAND);
    m_view->GetTree().SelectItem(m_view->GetTree().GetChildItem(first));
    Command(ID_VIEW_TREE);
    EXPECT_EQ(m_view->GetTree().GetChildItem(first), m_view->GetTree().GetSelectedItem());

    Command(ID_VIEW_LIST);
    EXPECT_EQ(kViewModeList, m_view->GetViewMode());
    // Leaving tree mode destroys the tree window. The panel lists, by contrast, are kept hidden.
    EXPECT_FALSE(m_view->GetTree().IsWindow());
    EXPECT_TRUE(m_view->GetRecordList().GetStyle() & WS_VISIBLE);
    EXPECT_FALSE(FrameButton(ID_VIEW_LIST).IsWindowEnabled());
    EXPECT_TRUE(m_frame->GetDialogToolbar().m_cbTypes.GetStyle() & WS_VISIBLE);
    EXPECT_EQ(kViewModeList, Prefs()->GetLatestView(User()));
}

TEST_F(ViewModes, ATreeRefillSelectsTheGivenRecordAndEveryNodeCarriesItsItem)
{
    WriteDatabase();
    OpenWindow();
    Command(ID_VIEW_TREE);
    CTreeCtrl& tree = m_view->GetTree();
    const std::string before = TreeText();

    CRecord* inbox = FindRecord("Inbox");
    ASSERT_NE(nullptr, inbox);
    // The refill with a record to select has to give exactly the same text as the snapshot taken
    // before it.
    m_view->FillTree(inbox);
    EXPECT_EQ(before, TreeText());
    EXPECT_EQ(inbox, m_view->GetSelectedRecord());
    HTREEITEM caret = tree.GetSelectedItem();
    ASSERT_NE(nullptr, caret);
    EXPECT_EQ("Inbox", std::string(tree.GetItemText(caret)));
    // The selected record's parent type node is expanded, so the caret is not hidden inside a
    // closed node.
    EXPECT_TRUE(tree.GetItemState(tree.GetParentItem(caret), TVIS_EXPANDED) & TVIS_EXPANDED);

    // A type node holds its type (none for "Unfiled"), a record node its record.
    int records = 0;
    for (HTREEITEM node = tree.GetRootItem(); node; node = tree.GetNextSiblingItem(node)) {
        const std::string text(tree.GetItemText(node));
        // A top node's item data is a CTypeItem pointer, or zero for the "Unfiled" node; it is
        // cast back here to check that.
        auto* type = reinterpret_cast<CTypeItem*>(tree.GetItemData(node));
        // find returning 0 means the text starts with the type's name followed by " (".
        if (type)
            EXPECT_EQ(0u, text.find(std::string(type->GetName()) + " (")) << text;
        else
            EXPECT_EQ(0u, text.find("Unfiled (")) << text;
        // Each child's item data has to be a record whose field 0 is the node's text.
        for (HTREEITEM child = tree.GetChildItem(node); child; child = tree.GetNextSiblingItem(child)) {
            auto* record = reinterpret_cast<CRecord*>(tree.GetItemData(child));
            ASSERT_NE(nullptr, record);
            EXPECT_EQ(std::string(record->GetField(0)), std::string(tree.GetItemText(child)));
            ++records;
        }
    }
    // Five is every record WriteDatabase wrote (alpha, Zeta, Inbox, Shop, Loose), so each of them
    // has a node under some type here.
    EXPECT_EQ(5, records);

    // A refill with nothing to select lands on the first node again.
    m_view->FillTree(nullptr);
    EXPECT_EQ(before, TreeText());
    // With no record given, the first type node is selected, and because a type node carries no
    // record, there is no selected record.
    EXPECT_EQ(tree.GetRootItem(), tree.GetSelectedItem());
    EXPECT_EQ(nullptr, m_view->GetSelectedRecord());
}

TEST_F(ViewModes, ATypeNodeGetsItsRecordNodesWhenItsButtonIsClicked)
{
    WriteDatabase();
    OpenWindow();
    Command(ID_VIEW_TREE);
    CTreeCtrl& tree = m_view->GetTree();
    // Fails the test for any child without item data. A node whose record nodes were not made yet
    // gives "".
    auto childTexts = [&](HTREEITEM node) {
        std::string text;
        for (HTREEITEM child = tree.GetChildItem(node); child; child = tree.GetNextSiblingItem(child)) {
            EXPECT_NE(0u, tree.GetItemData(child));
            text += std::string(tree.GetItemText(child)) + ";";
        }
        return text;
    };
    // Every type node shows a button before its record nodes are made, and
    // the shown records are all there in the tree's order.
    HTREEITEM bank = tree.GetRootItem();
    ASSERT_NE(nullptr, bank);
    // cChildren of 1 makes the tree draw an expand button although no child item exists yet.
    for (HTREEITEM node = bank; node; node = tree.GetNextSiblingItem(node)) {
        TVITEMA item{};
        item.mask = TVIF_CHILDREN;
        item.hItem = node;
        ASSERT_TRUE(tree.GetItem(&item));
        EXPECT_EQ(1, item.cChildren) << tree.GetItemText(node);
        EXPECT_EQ("", childTexts(node)) << tree.GetItemText(node);
    }
    std::string shown;
    for (CRecord* record : m_view->GetShownRecords()) shown += std::string(record->GetField(0)) + ";";
    // The shown records follow the tree's grouping: Bank (alpha, Zeta), Mail, Web Logins, then
    // Unfiled.
    EXPECT_EQ("alpha;Zeta;Inbox;Shop;Loose;", shown);

    // A click on the first node's button, found by the tree's own hit test.
    RECT text{};
    // The label rectangle (TRUE gives the text part only) fixes the row's vertical middle and the
    // left limit for the search below.
    ASSERT_TRUE(tree.GetItemRect(bank, &text, TRUE));
    const int y = (text.top + text.bottom) / 2;
    int x = -1;
    // Steps x from 0 up to the label's left edge and stops at the first point the tree's hit test
    // reports as this node's button, so no indent or button size is hard-coded.
    for (int at = 0; at < text.left && x < 0; ++at) {
        UINT flags = 0;
        if (tree.HitTest(CPoint(at, y), &flags) == bank && (flags & TVHT_ONITEMBUTTON)) x = at;
    }
    ASSERT_GE(x, 0) << "no button";
    // A button-down then button-up at that point, sent synchronously to the tree window.
    tree.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(x, y));
    tree.SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(x, y));
    EXPECT_TRUE(tree.GetItemState(bank, TVIS_EXPANDED) & TVIS_EXPANDED);
    EXPECT_EQ("alpha;Zeta;", childTexts(bank));
    // Only Bank got record nodes; the next type node still has none.
    EXPECT_EQ("", childTexts(tree.GetNextSiblingItem(bank)));
    // Closed and opened again, it keeps the same record nodes.
    tree.Expand(bank, TVE_COLLAPSE);
    // A collapse followed by an expand must not add the record nodes a second time.
    tree.Expand(bank, TVE_EXPAND);
    EXPECT_EQ("alpha;Zeta;", childTexts(bank));
    shown.clear();
    for (CRecord* record : m_view->GetShownRecords()) shown += std::string(record->GetField(0)) + ";";
    // Opening a node leaves the view's list of shown records as it was.
    EXPECT_EQ("alpha;Zeta;Inbox;Shop;Loose;", shown);
}

TEST_F(ViewModes, PanelModeListsTypesTheirRecordsAndTheSmartLists)
{
    WriteDatabase();
    OpenWindow();
    Command(ID_VIEW_PANEL);
    ASSERT_EQ(kViewModePanel, m_view->GetViewMode());
    ASSERT_TRUE(m_view->GetPanelTypes().IsWindow());
    EXPECT_EQ(IDC_PANEL_TYPES, m_view->GetPanelTypes().GetDlgCtrlID());
    EXPECT_EQ(IDC_PANEL_RECORDS, m_view->GetPanelRecords().GetDlgCtrlID());
    EXPECT_EQ(IDC_PANEL_SMART_LISTS, m_view->GetPanelSmartLists().GetDlgCtrlID());
    // Unlike the tree, the panel sorts "Unfiled" among the other type names by text.
    EXPECT_EQ((std::vector<std::string>{"Bank (2)", "Mail (1)", "Unfiled (1)", "Web Logins (1)"}),
              Rows(m_view->GetPanelTypes()));
    // The first type row is chosen and its records listed in text order.
    EXPECT_EQ((std::vector<std::string>{"alpha", "Zeta"}), Rows(m_view->GetPanelRecords()));
    // The list's first row, selected at the start, was viewed.
    EXPECT_EQ((std::vector<std::string>{"Recently Added (0)", "Recently Viewed (1)", "Most Viewed (1)"}),
              Rows(m_view->GetPanelSmartLists()));
    // The New Type button appears only in panel mode and is hidden again when the view returns to
    // list mode.
    EXPECT_TRUE(m_view->GetToolButton(ID_NEW_TYPE)->GetStyle() & WS_VISIBLE);
    EXPECT_FALSE(FrameButton(ID_VIEW_PANEL).IsWindowEnabled());
    EXPECT_EQ(kViewModePanel, Prefs()->GetLatestView(User()));

    // Choosing another type row lists its records.
    CListCtrl& types = m_view->GetPanelTypes();
    // Row 2 is "Unfiled (1)". Selection, focus and the selection mark are all set before
    // WM_LISTCTRLEX_SELECTED tells the view, with the type list's id, that the choice changed.
    types.SetItemState(2, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    types.SendMessage(LVM_SETSELECTIONMARK, 0, 2);
    ::SendMessageA(m_view->m_hWnd, WM_LISTCTRLEX_SELECTED, IDC_PANEL_TYPES, 0);
    // Only Loose has no type.
    EXPECT_EQ((std::vector<std::string>{"Loose"}), Rows(m_view->GetPanelRecords()));

    // The lists are kept for the next entry, hidden and empty.
    Command(ID_VIEW_LIST);
    // All three panel lists survive leaving panel mode, but each is hidden and emptied.
    for (CListCtrlEx* list : {&m_view->GetPanelTypes(), &m_view->GetPanelRecords(), &m_view->GetPanelSmartLists()}) {
        EXPECT_FALSE(list->GetStyle() & WS_VISIBLE);
        EXPECT_EQ(0, list->GetItemCount());
    }
    EXPECT_FALSE(m_view->GetToolButton(ID_NEW_TYPE)->GetStyle() & WS_VISIBLE);
}

TEST_F(ViewModes, TheSelectedRecordIsKnownInEveryMode)
{
    WriteDatabase();
    OpenWindow();
    CRecord* shop = FindRecord("Shop");
    CRecord* inbox = FindRecord("Inbox");
    ASSERT_NE(nullptr, shop);
    ASSERT_NE(nullptr, inbox);

    // List mode: one selected row gives its record, two give none.
    CRecordListCtrl& list = m_view->GetRecordList();
    // The rows are built by hand with item data pointing at the records. The view then finds the
    // selected record through item data, with no fill of its own.
    list.DeleteAllItems();
    list.InsertItem(0, "");
    list.SetItemData(0, (DWORD_PTR)shop);
    list.InsertItem(1, "");
    list.SetItemData(1, (DWORD_PTR)inbox);
    list.SelectItem(0, TRUE);
    EXPECT_EQ(shop, m_view->GetSelectedRecord());
    // Shop, filed under Web Logins, also counts as the selected web login; Inbox below does not.
    EXPECT_EQ(shop, m_view->GetSelectedWebLogin());
    // A second selected row makes the choice ambiguous, and the view then gives no record.
    list.SetItemState(1, LVIS_SELECTED, LVIS_SELECTED);
    EXPECT_EQ(nullptr, m_view->GetSelectedRecord());

    // Tree mode: a record node gives its record, a type node none.
    Command(ID_VIEW_TREE);
    CTreeCtrl& tree = m_view->GetTree();
    // The root's next sibling is Mail, since the tree reads Bank, Mail, Web Logins, Unfiled.
    HTREEITEM mail = tree.GetNextSiblingItem(tree.GetRootItem());
    tree.SelectItem(mail);
    EXPECT_EQ(nullptr, m_view->GetSelectedRecord());
    tree.Expand(mail, TVE_EXPAND);
    tree.SelectItem(tree.GetChildItem(mail));
    EXPECT_EQ(inbox, m_view->GetSelectedRecord());
    EXPECT_EQ(nullptr, m_view->GetSelectedWebLogin());

    // Panel mode: the description row at the selection mark.
    Command(ID_VIEW_PANEL);
    // Right after the switch to panel mode, no description row counts as selected.
    EXPECT_EQ(nullptr, m_view->GetSelectedRecord());
    // Filling the types and then the records for Shop makes Shop's type the current one and lists
    // Shop alone.
    m_view->FillPanelTypes(shop);
    m_view->FillPanelRecords(shop);
    EXPECT_EQ((std::vector<std::string>{"Shop"}), Rows(m_view->GetPanelRecords()));
    EXPECT_EQ(shop, m_view->GetSelectedRecord());
    // The selection came back as a panel notice: a web login enables
    // Auto-Fill and counts as viewed.
    EXPECT_TRUE(m_view->GetToolButton(ID_AUTO_FILL)->IsWindowEnabled());
    // Only a lower bound is checked, because earlier selections may already have counted views of
    // Shop.
    EXPECT_GE(shop->GetViewCount(), 1);
}

TEST_F(ViewModes, ViewStateIsWrittenAtCloseAndReadAtTheNextStart)
{
    WriteDatabase();
    OpenWindow();
    Command(ID_VIEW_PANEL);
    // Closing the window is what writes the view state checked below.
    CloseWindow();
    EXPECT_EQ(kViewModePanel, Prefs()->GetLatestView(User()));
    // No sort order was set, so the default key is what gets stored.
    EXPECT_EQ((int)kDefaultSortKey, Prefs()->GetSortInfo(User()));
    EXPECT_TRUE(Prefs()->GetShowingDetails(User()));
    // 250 is the details pane width a fresh user ends with.
    EXPECT_EQ(250, Prefs()->GetDetailsPaneWidth(User()));

    // Changed while no window is open, so the next start has to read these values.
    Prefs()->SetDetailsPaneWidth(User(), 300);
    Prefs()->SetShowingDetails(User(), 0);
    OpenWindow();
    EXPECT_EQ(kViewModePanel, m_view->GetViewMode());
    EXPECT_FALSE(m_view->IsShowingDetails());
    EXPECT_FALSE(m_view->GetDetailsPane().GetStyle() & WS_VISIBLE);
    const ViewGeometry g = m_view->GetGeometry();
    // The stored width of 300 is read even though the pane is hidden.
    EXPECT_EQ(300, g.detailsWidth);
    // With the details pane hidden, the display area reaches to 5 pixels from the client's right
    // edge.
    EXPECT_EQ(g.client.right - 5, g.DisplayArea().right);
}

TEST_F(ViewModes, AStoredViewModeOutOfRangeStartsInListMode)
{
    // 7 lies outside the three view modes, and the start falls back to list mode with the toolbar
    // buttons set to match.
    Prefs()->SetLatestView(User(), 7);
    OpenWindow();
    EXPECT_EQ(kViewModeList, m_view->GetViewMode());
    EXPECT_FALSE(FrameButton(ID_VIEW_LIST).IsWindowEnabled());
    EXPECT_TRUE(FrameButton(ID_VIEW_TREE).IsWindowEnabled());
    EXPECT_TRUE(FrameButton(ID_VIEW_PANEL).IsWindowEnabled());
}

TEST_F(ViewModes, AStoredTypeThatNoLongerExistsFallsBackToAllTypes)
{
    WriteDatabase();
    // No type or category in the written database has the keys 0x77 and 0x78, while 0x42 is a type
    // there, as the second half of the test relies on.
    Prefs()->SetCurrentType(User(), TestKey(0x77).b);
    Prefs()->SetCurrentCategory(User(), TestKey(0x78).b);
    OpenWindow();
    // Keys are fixed-size byte arrays, so they are compared with memcmp over kUniqueKeySize bytes.
    EXPECT_EQ(0, std::memcmp(KEY_ALL, m_view->GetViewState().typeFilter, kUniqueKeySize));
    EXPECT_EQ(0, std::memcmp(KEY_ALL, m_view->GetViewState().categoryFilter, kUniqueKeySize));
    // A type that exists is kept.
    CloseWindow();
    // Set between two windows, as in the view-state test above, so the following start reads it.
    Prefs()->SetCurrentType(User(), TestKey(0x42).b);
    OpenWindow();
    EXPECT_EQ(0, std::memcmp(TestKey(0x42).b, m_view->GetViewState().typeFilter, kUniqueKeySize));
}

TEST_F(ViewModes, TheListsEvenRowsAndThePanelFollowTheRowColour)
{
    Prefs()->SetRowColor(User(), RGB(0xE0, 0xF0, 0xFF));
    OpenWindow();
    // In the record list the row colour goes to the even rows only.
    EXPECT_EQ(RGB(0xE0, 0xF0, 0xFF), m_view->GetRecordList().m_crEvenRow);
    Command(ID_VIEW_PANEL);
    // In the panel the row colour becomes the whole background of the lists.
    EXPECT_EQ(RGB(0xE0, 0xF0, 0xFF), (COLORREF)m_view->GetPanelTypes().SendMessage(LVM_GETBKCOLOR));

    // The scripted modal answers the colour dialog that ChooseRowColour opens, so no real dialog
    // waits for input.
    zvtest::ScriptedModal modal;
    modal.AnswerColor(RGB(0x10, 0x20, 0x30));
    m_view->ChooseRowColour();
    // One choice is stored in the preferences and reaches both the record list and the panel lists
    // at once.
    EXPECT_EQ(RGB(0x10, 0x20, 0x30), (COLORREF)Prefs()->GetRowColor(User()));
    EXPECT_EQ(RGB(0x10, 0x20, 0x30), m_view->GetRecordList().m_crEvenRow);
    EXPECT_EQ(RGB(0x10, 0x20, 0x30), (COLORREF)m_view->GetPanelRecords().SendMessage(LVM_GETBKCOLOR));
}

// The Options sheet's Format page: the font and the row colour chosen there
// reach the lists of the mode shown at once, kept after the sheet is left.
TEST_F(ViewModes, TheOptionsFontAndRowColourReachTheListsAtOnce)
{
    WriteDatabase();
    OpenWindow();
    // The chosen font's base values. Its height is lowered by one on each pass below.
    LOGFONTA chosen{};
    chosen.lfHeight = -21;
    chosen.lfWeight = FW_NORMAL;
    lstrcpyA(chosen.lfFaceName, "Courier New");
    // Reads a control's current font through WM_GETFONT and GetObject and returns it as "face
    // height".
    auto faceOf = [](CWnd& control) {
        LOGFONTA font{};
        ::GetObjectA((HFONT)control.SendMessage(WM_GETFONT), sizeof font, &font);
        return std::string(font.lfFaceName) + " " + std::to_string(font.lfHeight);
    };
    // Each mode: the sheet's two buttons, then Cancel, which keeps them.
    struct Case {
        UINT mode;
        COLORREF colour;
    };
    // Tree, panel and list in turn, each with its own colour, so every pass can tell its result
    // apart from the one before.
    for (const Case& c : {Case{ID_VIEW_TREE, RGB(0x10, 0x20, 0x30)}, Case{ID_VIEW_PANEL, RGB(0x40, 0x50, 0x60)},
                          Case{ID_VIEW_LIST, RGB(0x70, 0x80, 0x90)}}) {
        SCOPED_TRACE(c.mode);
        Command(c.mode);
        // The heights become -22, -23 and -24, so each pass checks a font the earlier passes never
        // set.
        chosen.lfHeight -= 1;
        zvtest::ScriptedModal modal;
        modal.OnModal([](CWnd& sheet) {
            // Page index 2 of the sheet is the page holding the font and colour buttons.
            sheet.SendMessage(PSM_SETCURSEL, 2, 0);
            const HWND page = (HWND)sheet.SendMessage(PSM_GETCURRENTPAGEHWND);
            ::SendMessageA(::GetDlgItem(page, IDC_PREF_CHOOSE_FONT), BM_CLICK, 0, 0);
            ::SendMessageA(::GetDlgItem(page, IDC_PREF_CHOOSE_COLOUR), BM_CLICK, 0, 0);
            // Cancel closes the sheet, and the checks after the sheet show the font and colour
            // chosen on it are still applied.
            sheet.SendMessage(PSM_PRESSBUTTON, PSBTN_CANCEL, 0);
        });
        // The answers are queued in the order the two dialogs open: font first, then colour.
        modal.AnswerFont(chosen);
        modal.AnswerColor(c.colour);
        ::SendMessageA(m_hFrame, WM_COMMAND, ID_OPTIONS, 0);
        // Every dialog that opened was answered, and every queued answer was used.
        EXPECT_TRUE(modal.Unanswered().empty());
        EXPECT_EQ(0u, modal.PendingAnswers());
        const std::string face = "Courier New " + std::to_string(chosen.lfHeight);
        EXPECT_EQ(face, faceOf(m_view->GetRecordList()));
        EXPECT_EQ(c.colour, m_view->GetRecordList().m_crEvenRow);
        // The tree exists only in tree mode, and the panel lists are emptied outside panel mode,
        // so each is checked only in its own pass.
        if (c.mode == ID_VIEW_TREE) {
            EXPECT_EQ(face, faceOf(m_view->GetTree()));
            EXPECT_EQ(c.colour, (COLORREF)m_view->GetTree().SendMessage(TVM_GETBKCOLOR));
        }
        if (c.mode == ID_VIEW_PANEL)
            for (CListCtrl* list : {&m_view->GetPanelTypes(), &m_view->GetPanelRecords()}) {
                EXPECT_EQ(face, faceOf(*list));
                EXPECT_EQ(c.colour, (COLORREF)list->SendMessage(LVM_GETBKCOLOR));
            }
        // The colour chosen on the sheet is in the preferences despite the Cancel.
        EXPECT_EQ(c.colour, (COLORREF)Prefs()->GetRowColor(User()));
    }
}

TEST_F(ViewModes, AStoredFontKeepsItsOwnHeight)
{
    LOGFONTA stored{};
    stored.lfHeight = -11;
    stored.lfWeight = FW_NORMAL;
    lstrcpyA(stored.lfFaceName, "Tahoma");
    // sizeof(LOGFONTA) is 60 bytes (five LONGs, eight BYTEs and a 32-character face name), so the
    // buffer holds the whole structure.
    BYTE bytes[60] = {};
    std::memcpy(bytes, &stored, sizeof bytes);
    Prefs()->SetFont(User(), bytes);
    OpenWindow();
    // -11 is kept as stored, although a fresh start uses a font of at least 15 pixels.
    EXPECT_EQ(-11, m_view->GetListFontDescription().lfHeight);
    EXPECT_EQ(std::string("Tahoma"), m_view->GetListFontDescription().lfFaceName);
}

TEST_F(ViewModes, PrintAndPreviewOutsideListModeAreRefused)
{
    OpenWindow();
    Command(ID_VIEW_TREE);
    zvtest::ScriptedModal modal;
    // Two answers are queued, one for the refusal of print preview and one for the refusal of
    // printing, used in that order.
    modal.AnswerMessageBox(IDOK);
    modal.AnswerMessageBox(IDOK);
    Command(ID_FILE_PRINT_PREVIEW);
    Command(ID_FILE_PRINT);
    EXPECT_EQ((std::vector<std::string>{"Print preview is available only in \"List View\".",
                                        "Printing is available only in \"List View\"."}),
              modal.MessageTexts());
    // A refusal starts nothing: the busy flag stays at zero and no preview object exists.
    EXPECT_EQ(0, m_view->GetPluginLink().GetBusy());
    EXPECT_EQ(nullptr, m_view->GetPrintPreview());

    // In list mode the preview holds the busy flag until the view is drawn.
    Command(ID_VIEW_LIST);
    Command(ID_FILE_PRINT_PREVIEW);
    // In list mode, print preview raises the busy flag and disables the frame toolbar.
    EXPECT_EQ(1, m_view->GetPluginLink().GetBusy());
    EXPECT_FALSE(m_frame->GetDialogToolbar().IsWindowEnabled());
    // A forced synchronous redraw of the view clears the flag and enables the toolbar again.
    m_view->RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
    EXPECT_EQ(0, m_view->GetPluginLink().GetBusy());
    EXPECT_TRUE(m_frame->GetDialogToolbar().IsWindowEnabled());
}

TEST_F(ViewModes, AReloadOfAFileThatNoLongerLoadsIsReportedAndNeverSaved)
{
    WriteDatabase();
    OpenWindow();
    Command(ID_VIEW_TREE);
    ASSERT_FALSE(TreeText().empty());
    const std::filesystem::path file = std::filesystem::path(std::string(UserFolder())) / "ZorvikanDatabase.zdb";
    // 300 identical bytes overwrite the database file, which the test expects to fail to load.
    const std::string garbage(300, '\x5A');
    // The temporary stream writes and closes the file at the end of this statement, before the
    // reload reads it.
    std::ofstream(file, std::ios::binary | std::ios::trunc) << garbage;
    zvtest::ScriptedModal modal;
    modal.AnswerMessageBox(IDOK);
    m_view->ReloadAndRefresh(User(), true);
    // The failed load gives exactly one message box.
    ASSERT_EQ(1u, modal.MessageBoxes().size());
    EXPECT_NE(std::string::npos, modal.MessageBoxes()[0].text.find("could not be opened"));
    // After the failed load the database is read-only and the tree is left empty.
    EXPECT_TRUE(m_view->GetDatabase().IsReadOnly());
    EXPECT_EQ("", TreeText());
    CloseWindow();
    // Closing the window leaves the file's bytes as written, so the read-only database was not
    // saved over them.
    EXPECT_EQ(garbage, zvtest::ReadFileBytes(file));
}

TEST_F(ViewModes, TheSampleDatabaseOfTheScreenshotRunShowsInEveryMode)
{
    std::filesystem::create_directories(std::string(UserFolder()));
    // The fixture file is copied into the user folder before the window opens.
    std::ofstream(std::filesystem::path(std::string(UserFolder())) / "ZorvikanDatabase.zdb", std::ios::binary)
        << zvtest::ReadFileBytes(zvtest::FixturePath("db/sample.zdb"));
    // Created before OpenWindow, so any message box during start-up would be recorded, and the
    // test expects none.
    zvtest::ScriptedModal modal;
    OpenWindow();
    EXPECT_EQ(0, m_view->GetOpenResult());
    EXPECT_TRUE(modal.MessageBoxes().empty());
    // Twelve is the sum of the tree's counts below: 1+1+2+1+1+1+4+1.
    EXPECT_EQ(12, (int)m_view->GetDatabase().GetRecords().GetCount());
    Command(ID_VIEW_TREE);
    EXPECT_EQ(
        std::string("Bank Accts (1): Savings; Combinations (1): Garage door; Credit Cards (2): Company card Visa; "
                    "Email Accts (1): Home mail; Phone Numbers (1): Dentist; Serial Numbers (1): Office suite; "
                    "Web Logins (4): Book shop Intranet Mail Online bank; Unfiled (1): Loose note; "),
        TreeText());
    Command(ID_VIEW_PANEL);
    // The eight type rows match the tree's eight top nodes, "Unfiled" included.
    EXPECT_EQ(8, m_view->GetPanelTypes().GetItemCount());
}

TEST_F(ViewModes, AReloadRefillsTheModeWithEveryFilter)
{
    WriteDatabase();
    OpenWindow();
    Command(ID_VIEW_PANEL);
    CRecord* zeta = FindRecord("Zeta");
    // Zeta is only marked deleted in memory; the reload then has to leave it out of every count.
    m_view->GetDatabase().GetRecords().SoftDelete(zeta);
    m_view->ReloadAndRefresh(User(), false);
    // Bank's count drops from 2 to 1 after the reload.
    EXPECT_EQ((std::vector<std::string>{"Bank (1)", "Mail (1)", "Unfiled (1)", "Web Logins (1)"}),
              Rows(m_view->GetPanelTypes()));
    // After the reload the type filter is set to all types.
    EXPECT_EQ(0, std::memcmp(KEY_ALL, m_view->GetViewState().typeFilter, kUniqueKeySize));
}

}  // namespace
