// Moving records in the program's main window: the record popup's contents
// for each selection, the Type and Category commands in list mode, and the
// drag of a record onto a type in panel mode, driven by the messages the
// panel lists send; what reaches the database file and the event log.
#include <gtest/gtest.h>

#include <windows.h>

#include <cstring>
#include <string>
#include <vector>

#include "app/history/LogEvents.h"
#include "app/res/RecordListRes.h"
#include "core/items/DefaultItems.h"
#include "core/items/FilterKeys.h"
#include "core/items/Record.h"
#include "core/items/TypeItem.h"
#include "core/items/Category.h"
#include "core/prefs/AppPrefMgr.h"
#include "core/store/DatabaseObj.h"
#include "mainwindow/MainWindowIds.h"
#include "mainwindow/models/MoveMenuEntries.h"
#include "mainwindow/view/ZorvikanDesktopView.h"
#include "tests/support/AppWindowTest.h"
#include "tests/support/RecordBuilder.h"
#include "tests/support/ScriptedModal.h"
#include "toolkit/ToolkitIds.h"
#include "toolkit/menus/BCMenu.h"

// The application object of this test program, given the desktop view's runtime class like the one
// in the view-mode tests.
CZorvikanDesktopApp theApp(RUNTIME_CLASS(CZorvikanDesktopView));

namespace {

using zvtest::TestKey;

// Keys are compared byte by byte over kUniqueKeySize bytes.
bool SameKey(const uint8_t* a, const uint8_t* b) { return std::memcmp(a, b, kUniqueKeySize) == 0; }

// Each test starts from the data root "zvmove". It writes the database below before opening the
// window, then drives moves through commands, menus and the panel lists' drag messages.
class MoveRecords : public zvtest::AppWindowTest {
protected:
    MoveRecords() : AppWindowTest("zvmove") {}

    CString UserFolder() { return CAppPrefMgr::GetInstance()->GetUserDirectory(App().GetCurrentUser()); }

    // Types Bank (icon 5, mask 0x2) and Mail (icon 9); categories Home and
    // Work; Zeta and alpha are Bank records at Home, Inbox a Mail record,
    // Loose has no type.
    void WriteDatabase()
    {
        // A failed ASSERT here returns only from this helper, so the calling test goes on without
        // a database.
        CDatabaseObj db;
        ASSERT_EQ(0, db.OpenInFolder(UserFolder()));
        // Types use the keys 0x41 and 0x42 and categories 0x51 and 0x52. The record ids run 101 to
        // 104.
        AddType(db, "Bank", 0x41, 5, 0x2);
        AddType(db, "Mail", 0x42, 9, 0);
        AddCategory(db, "Home", 0x51);
        AddCategory(db, "Work", 0x52);
        AddRecord(db, TestKey(0x41).b, TestKey(0x51).b, "Zeta", 101);
        AddRecord(db, TestKey(0x41).b, TestKey(0x51).b, "alpha", 102);
        AddRecord(db, TestKey(0x42).b, KEY_UNFILED, "Inbox", 103);
        AddRecord(db, KEY_UNFILED, KEY_UNFILED, "Loose", 104);
        ASSERT_EQ(0, db.Save());
    }
    static void AddType(CDatabaseObj& db, const char* name, uint8_t key, WORD icon, WORD mask)
    {
        auto* type = static_cast<CTypeItem*>(db.GetTypes().NewItem());
        type->SetName(name);
        type->SetKey(TestKey(key).b);
        type->SetIcon(icon);
        type->SetHiddenMask(mask);
        db.GetTypes().Add(type);
    }
    static void AddCategory(CDatabaseObj& db, const char* name, uint8_t key)
    {
        auto* category = db.GetCategories().NewItem();
        static_cast<CCategory*>(category)->SetName(name);
        category->SetKey(TestKey(key).b);
        db.GetCategories().Add(category);
    }
    static void AddRecord(CDatabaseObj& db, const uint8_t* typeKey, const uint8_t* categoryKey, const char* field1,
                          int32_t id)
    {
        auto* record = static_cast<CRecord*>(db.GetRecords().NewItem());
        record->SetTypeKey(typeKey);
        record->SetCategoryKey(categoryKey);
        record->SetField(0, field1);
        record->SetId(id);
        // Every record gets the custom label "Own label". A type move from the menu clears it,
        // while a category move and a drop both keep it.
        CStringArray labels;
        labels.Add("Own label");
        record->SetCustomLabels(labels);
        db.GetRecords().Add(record);
    }

    // Works on any database: the view's loaded one or a copy read back from disk.
    CRecord* Find(CDatabaseObj& db, const char* field1)
    {
        for (POSITION pos = db.GetRecords().GetHeadPosition(); pos;) {
            auto* record = static_cast<CRecord*>(db.GetRecords().GetNext(pos));
            if (std::string(record->GetField(0)) == field1) return record;
        }
        return nullptr;
    }
    CRecord* Find(const char* field1) { return Find(m_view->GetDatabase(), field1); }

    // The command id of the sub-menu entry named text.
    UINT MenuId(CMoveMenuEntries::Kind kind, const char* text)
    {
        // Builds a fresh entry list from the view's current types or categories and returns the id
        // of the entry whose text matches exactly. An unknown text fails the test and returns 0.
        CDatabaseObj& db = m_view->GetDatabase();
        CMoveMenuEntries entries(kind);
        entries.Build(kind == CMoveMenuEntries::kTypes ? static_cast<CObjectList&>(db.GetTypes())
                                                       : static_cast<CObjectList&>(db.GetCategories()),
                      nullptr);
        for (const auto& entry : entries.Entries())
            if (entry.text == text) return entry.id;
        ADD_FAILURE() << "no entry " << text;
        return 0;
    }

    void Command(UINT id) { ::SendMessageA(m_view->m_hWnd, WM_COMMAND, id, 0); }

    // Selects exactly the rows of these records in the record list.
    void SelectInList(std::initializer_list<const char*> titles)
    {
        CRecordListCtrl& list = m_view->GetRecordList();
        // Index -1 clears the selection of every row, so only the named rows end up selected. An
        // empty list of names leaves nothing selected.
        list.SetItemState(-1, 0, LVIS_SELECTED);
        for (const char* title : titles)
            for (int row = 0; row < list.GetItemCount(); ++row)
                if (std::string(list.GetRecordAt(row)->GetField(0)) == title)
                    list.SetItemState(row, LVIS_SELECTED, LVIS_SELECTED);
    }

    // The first row whose column-0 text starts with prefix (rfind at position 0), so "Bank" finds
    // "Bank (2)". A missing row fails the test and gives -1.
    int Row(CListCtrl& list, const char* prefix)
    {
        for (int row = 0; row < list.GetItemCount(); ++row)
            if (std::string(list.GetItemText(row, 0)).rfind(prefix, 0) == 0) return row;
        ADD_FAILURE() << "no row " << prefix;
        return -1;
    }

    static void SelectRow(CListCtrl& list, int row)
    {
        list.SetItemState(row, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
        // The selection mark is set along with the state, since the panel reads its chosen row at
        // the mark.
        list.SendMessage(LVM_SETSELECTIONMARK, 0, row);
    }

    // The middle of a row, in the list's client coordinates.
    static POINT RowPoint(CListCtrl& list, int row)
    {
        RECT r{};
        list.GetItemRect(row, &r, LVIR_LABEL);
        // The centre of the row's label rectangle.
        return POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
    }

    // Panel mode with the Bank row chosen and alpha selected in the
    // description list.
    void PanelWithAlphaSelected()
    {
        // An ASSERT failure returns from this helper only, so the tests that call it go on from
        // wherever it stopped.
        Command(ID_VIEW_PANEL);
        ASSERT_EQ(kViewModePanel, m_view->GetViewMode());
        CListCtrl& types = m_view->GetPanelTypes();
        SelectRow(types, Row(types, "Bank"));
        ::SendMessageA(m_view->m_hWnd, WM_LISTCTRLEX_SELECTED, IDC_PANEL_TYPES, 0);
        CListCtrl& records = m_view->GetPanelRecords();
        SelectRow(records, Row(records, "alpha"));
    }

    void BeginDrag(int row)
    {
        // An LVN_BEGINDRAG notice filled as the description list would fill it, passed by pointer
        // in wParam. The view has to return 1.
        NMLISTVIEW notice{};
        notice.hdr.hwndFrom = m_view->GetPanelRecords().m_hWnd;
        notice.hdr.idFrom = IDC_PANEL_RECORDS;
        notice.hdr.code = LVN_BEGINDRAG;
        notice.iItem = row;
        EXPECT_EQ(1, ::SendMessageA(m_view->m_hWnd, WM_LISTCTRLEX_BEGINDRAG, (WPARAM)&notice, 0));
    }
    // A mouse move over the panel type list at the point (its coordinates).
    void DragOverTypes(POINT pt)
    {
        // The point is in the type list's client coordinates, and the type list's id goes in
        // lParam.
        EXPECT_EQ(1, ::SendMessageA(m_view->m_hWnd, WM_LISTCTRLEX_DRAGMOVE, (WPARAM)&pt, IDC_PANEL_TYPES));
    }
    // The drop point is read in the same coordinates as a drag move.
    void DropOnTypes(POINT pt) { EXPECT_EQ(1, ::SendMessageA(m_view->m_hWnd, WM_LISTCTRLEX_DROP, (WPARAM)&pt, 0)); }

    // Together with LastEvent, this shows how many entries a move added to the event log and what
    // the newest one is.
    int EventCount() { return CLogEvents::GetInstance()->GetCount(); }
    std::string LastEvent()
    {
        const auto events = CLogEvents::GetInstance()->GetEvents();
        // The action text of the newest event, or "" when the log is empty.
        return events.empty() ? std::string() : std::string(events.back()->GetAction());
    }
};

// ---- The popup ------------------------------------------------------------------

struct MenuItemState {
    // A snapshot of one menu item: its text, id and checked and greyed flags.
    std::string text;
    UINT id;
    bool checked;
    bool grey;
};

// Reads every item by position. Text is read only from a BCMenu, so plain menus give "".
// GetMenuItemID gives 0 for a separator and (UINT)-1 for a sub-menu.
std::vector<MenuItemState> Items(CMenu& menu)
{
    std::vector<MenuItemState> items;
    for (int i = 0; i < (int)menu.GetMenuItemCount(); ++i) {
        CString text;
        if (BCMenu::IsBCMenu(&menu)) static_cast<BCMenu&>(menu).GetItemText((UINT)i, text, MF_BYPOSITION);
        const UINT state = menu.GetMenuState((UINT)i, MF_BYPOSITION);
        items.push_back(MenuItemState{std::string(text), menu.GetMenuItemID(i), (state & MF_CHECKED) != 0,
                                      (state & MF_GRAYED) != 0});
    }
    return items;
}

// Counts only the items not marked deleted, which is the number the move sub-menus are expected to
// list.
int LiveCount(const CObjectList& list)
{
    int n = 0;
    for (POSITION pos = list.GetHeadPosition(); pos;)
        if (!static_cast<const CBaseItem*>(list.GetNext(pos))->IsDeleted()) ++n;
    return n;
}

// The first item with this id, or null if the menu has none.
const MenuItemState* ItemOf(const std::vector<MenuItemState>& items, UINT id)
{
    for (const MenuItemState& item : items)
        if (item.id == id) return &item;
    return nullptr;
}

TEST_F(MoveRecords, ThePopupChecksTheRecordsTypeAndCategoryAndHoldsTheRecordCommands)
{
    WriteDatabase();
    OpenWindow();
    SelectInList({"Zeta"});
    BCMenu menu;
    ASSERT_TRUE(m_view->BuildRecordPopup(menu, CPoint(10, 10)));
    CMenu* popup = menu.GetSubMenu(0);
    ASSERT_NE(nullptr, popup);

    const std::vector<MenuItemState> top = Items(*popup);
    // With one record selected, the popup has 14 top items; the sub-menus for types and categories
    // sit at positions 1 and 2.
    ASSERT_EQ(14u, top.size());
    EXPECT_EQ((UINT)ID_EDIT_ITEM, top[0].id);
    EXPECT_EQ((UINT)ID_CUSTOMIZE_FIELDS, top[3].id);
    EXPECT_EQ((UINT)ID_PRINT_RECORD, top[12].id);
    EXPECT_EQ((UINT)ID_ADD_ATTACHMENT, top[13].id);
    EXPECT_EQ("Add Attachment", top[13].text);
    for (UINT id : {ID_EDIT_ITEM, ID_DUPLICATE_ITEM, ID_CUSTOMIZE_FIELDS, ID_EDIT_CUT, ID_PRINT_RECORD})
        EXPECT_FALSE(ItemOf(top, id)->grey) << id;
    EXPECT_TRUE(ItemOf(top, ID_AUTO_FILL)->grey) << "not a web login";

    // Types in list order, Unfiled, then the editor; the record's type
    // checked.
    const std::vector<MenuItemState> types = Items(*popup->GetSubMenu(1));
    // The types sub-menu lists each live type, then the Unfiled entry, then the editor, hence
    // typeCount + 2.
    const int typeCount = LiveCount(m_view->GetDatabase().GetTypes());
    ASSERT_EQ((size_t)typeCount + 2, types.size());
    // Type entries take consecutive ids from ID_MOVE_TO_TYPE_FIRST in list order.
    for (int i = 0; i < typeCount; ++i) EXPECT_EQ((UINT)ID_MOVE_TO_TYPE_FIRST + i, types[i].id) << types[i].text;
    EXPECT_EQ((UINT)ID_MOVE_TO_UNFILED_TYPE, types[typeCount].id);
    EXPECT_EQ((UINT)ID_EDIT_TYPES, types[typeCount + 1].id);
    EXPECT_EQ("Edit Types...", types[typeCount + 1].text);
    // Across all entries, the Unfiled entry and the editor included, only Bank is checked.
    for (int i = 0; i < typeCount + 2; ++i) EXPECT_EQ(types[i].text == "Bank", types[i].checked) << types[i].text;

    const std::vector<MenuItemState> categories = Items(*popup->GetSubMenu(2));
    const int categoryCount = LiveCount(m_view->GetDatabase().GetCategories());
    ASSERT_EQ((size_t)categoryCount + 2, categories.size());
    for (int i = 0; i < categoryCount; ++i)
        EXPECT_EQ(categories[i].text == "Home", categories[i].checked) << categories[i].text;
    EXPECT_EQ((UINT)ID_MOVE_TO_UNFILED_CATEGORY, categories[categoryCount].id);
    // Zeta is filed under Home, so the Unfiled category entry is not checked.
    EXPECT_FALSE(categories[categoryCount].checked);
    EXPECT_EQ((UINT)ID_EDIT_CATEGORIES, categories[categoryCount + 1].id);
}

TEST_F(MoveRecords, ThePopupFollowsHowManyRecordsAreSelected)
{
    WriteDatabase();
    OpenWindow();
    struct Case {
        std::initializer_list<const char*> selected;
        bool editGrey, cutGrey, deleteGrey;
        bool unfiledTypeChecked;
        size_t topCount;
    };
    // No selection gives 13 items, all four of these greyed. Loose alone gives 14, with its
    // Unfiled type checked. Two records give 13, with Edit and Print greyed but Cut and Delete
    // enabled.
    const Case cases[] = {
        {{}, true, true, true, false, 13},
        {{"Loose"}, false, false, false, true, 14},
        {{"Zeta", "Inbox"}, true, false, false, false, 13},
    };
    for (const Case& c : cases) {
        SelectInList(c.selected);
        BCMenu menu;
        ASSERT_TRUE(m_view->BuildRecordPopup(menu, CPoint(10, 10)));
        CMenu* popup = menu.GetSubMenu(0);
        const std::vector<MenuItemState> top = Items(*popup);
        const size_t n = c.selected.size();
        EXPECT_EQ(c.topCount, top.size()) << n;
        EXPECT_EQ(c.editGrey, ItemOf(top, ID_EDIT_ITEM)->grey) << n;
        EXPECT_EQ(c.editGrey, ItemOf(top, ID_PRINT_RECORD)->grey) << n;
        EXPECT_EQ(c.cutGrey, ItemOf(top, ID_EDIT_CUT)->grey) << n;
        EXPECT_EQ(c.deleteGrey, ItemOf(top, ID_DELETE_ITEM)->grey) << n;
        const std::vector<MenuItemState> types = Items(*popup->GetSubMenu(1));
        int checked = 0;
        for (const MenuItemState& item : types) checked += item.checked ? 1 : 0;
        EXPECT_EQ(c.unfiledTypeChecked, ItemOf(types, ID_MOVE_TO_UNFILED_TYPE)->checked) << n;
        // A check mark appears only for a single selected record, so an empty or mixed selection
        // checks nothing.
        EXPECT_EQ(c.unfiledTypeChecked ? 1 : 0, checked) << "no selection, no check mark";
    }
}

TEST_F(MoveRecords, NoPopupOnAnEmptySpotOfThePanelOrTheTree)
{
    WriteDatabase();
    OpenWindow();
    zvtest::ScriptedModal modal;
    for (UINT mode : {ID_VIEW_PANEL, ID_VIEW_TREE}) {
        Command(mode);
        // The bottom of the last row; a shown popup would wait for a click,
        // so the spot must be empty before the test asks.
        int lastBottom = 0;
        // Whichever control shows the records in this mode receives the right-click.
        CWnd* display = nullptr;
        if (mode == ID_VIEW_PANEL) {
            CListCtrl& list = m_view->GetPanelRecords();
            RECT r{};
            if (list.GetItemCount() > 0 && list.GetItemRect(list.GetItemCount() - 1, &r, LVIR_BOUNDS))
                lastBottom = r.bottom;
            display = &list;
        } else {
            CTreeCtrl& tree = m_view->GetTree();
            RECT r{};
            HTREEITEM last = tree.GetNextItem(nullptr, TVGN_LASTVISIBLE);
            if (last && tree.GetItemRect(last, &r, FALSE)) lastBottom = r.bottom;
            display = &tree;
        }
        RECT client{};
        display->GetClientRect(&client);
        // At least 4 pixels have to be free under the last row before the click is sent.
        ASSERT_LT(lastBottom + 4, client.bottom) << "no empty spot under the rows";
        // Two pixels above the bottom of the client area, halfway across, turned into screen
        // coordinates as WM_CONTEXTMENU expects.
        POINT below{client.right / 2, client.bottom - 2};
        display->ClientToScreen(&below);
        ::SendMessageA(m_view->m_hWnd, WM_CONTEXTMENU, (WPARAM)display->m_hWnd, MAKELPARAM(below.x, below.y));
    }
}

// ---- Move commands -----------------------------------------------------------------

TEST_F(MoveRecords, ThreeListRowsMovedToATypeTakeItAllAndAreSavedWithOneEvent)
{
    WriteDatabase();
    OpenWindow();
    SelectInList({"Zeta", "alpha", "Loose"});
    const int events = EventCount();

    // All three selected records go to Mail through its type sub-menu id.
    Command(MenuId(CMoveMenuEntries::kTypes, "Mail"));

    for (const char* title : {"Zeta", "alpha", "Loose"}) {
        CRecord* record = Find(title);
        EXPECT_TRUE(SameKey(TestKey(0x42).b, record->GetTypeKey())) << title;
        // A type move from the menu takes the new type's icon (9) and mask (0) and clears the
        // custom labels.
        EXPECT_EQ(9, record->GetIcon()) << title;
        EXPECT_EQ(0, record->GetHiddenMask()) << title;
        EXPECT_TRUE(record->GetCustomLabel(0).IsEmpty()) << title;
    }
    EXPECT_TRUE(SameKey(TestKey(0x51).b, Find("Zeta")->GetCategoryKey())) << "the category stays";
    // The list shows all types, so the moved rows stay in it.
    EXPECT_EQ(4, m_view->GetRecordList().GetItemCount()) << "the rows stay in the list";
    // One event is logged for the three records together.
    EXPECT_EQ(events + 1, EventCount());
    EXPECT_EQ("Record edited", LastEvent());

    CDatabaseObj saved;
    // The file is read back into a separate object, so these checks see what reached the disk.
    ASSERT_EQ(0, saved.Load(UserFolder() + "\\ZorvikanDatabase.zdb"));
    for (const char* title : {"Zeta", "alpha", "Loose"})
        EXPECT_TRUE(SameKey(TestKey(0x42).b, Find(saved, title)->GetTypeKey())) << title;
    EXPECT_TRUE(SameKey(TestKey(0x42).b, Find(saved, "Inbox")->GetTypeKey()));
    // Read back from disk, Zeta is found again under the filter of Mail and Home.
    EXPECT_TRUE(Find(saved, "Zeta")->MatchesFilter(TestKey(0x42).b, TestKey(0x51).b));
}

TEST_F(MoveRecords, UnfiledTypeAndCategoryEntriesAndCategoryMovesKeepTheType)
{
    WriteDatabase();
    OpenWindow();
    SelectInList({"Zeta"});

    Command(MenuId(CMoveMenuEntries::kCategories, "Work"));
    CRecord* zeta = Find("Zeta");
    EXPECT_TRUE(SameKey(TestKey(0x52).b, zeta->GetCategoryKey()));
    EXPECT_TRUE(SameKey(TestKey(0x41).b, zeta->GetTypeKey())) << "still found by its type";
    // A category move leaves the type and the custom labels alone.
    EXPECT_EQ(CString("Own label"), zeta->GetCustomLabel(0));

    Command(ID_MOVE_TO_UNFILED_CATEGORY);
    EXPECT_TRUE(SameKey(KEY_UNFILED, zeta->GetCategoryKey()));

    Command(ID_MOVE_TO_UNFILED_TYPE);
    EXPECT_TRUE(SameKey(KEY_UNFILED, zeta->GetTypeKey()));
    // Moving to the Unfiled type gives the icon 24 and the mask 0 this test expects.
    EXPECT_EQ(24, zeta->GetIcon());
    EXPECT_EQ(0, zeta->GetHiddenMask());

    // An id past the types (the list shrank since the menu was shown) moves
    // nothing to "Unfiled" or anywhere else.
    SelectInList({"Inbox"});
    Command(ID_MOVE_TO_TYPE_LAST);
    EXPECT_TRUE(SameKey(TestKey(0x42).b, Find("Inbox")->GetTypeKey()));

    CDatabaseObj saved;
    ASSERT_EQ(0, saved.Load(UserFolder() + "\\ZorvikanDatabase.zdb"));
    // Zeta went first to Work, then to the Unfiled category, then to the Unfiled type, and the
    // file on disk holds both unfiled keys.
    EXPECT_TRUE(SameKey(KEY_UNFILED, Find(saved, "Zeta")->GetTypeKey()));
    EXPECT_TRUE(SameKey(KEY_UNFILED, Find(saved, "Zeta")->GetCategoryKey()));
}

// ---- Drag and drop in panel mode ---------------------------------------------------

TEST_F(MoveRecords, ARecordDraggedOntoATypeRowTakesThatType)
{
    WriteDatabase();
    OpenWindow();
    PanelWithAlphaSelected();
    CListCtrl& types = m_view->GetPanelTypes();
    const int mailRow = Row(types, "Mail");
    const int events = EventCount();
    // A mask changed only in memory before the drag, so the test can see whether the drop keeps
    // it, where the menu move set the new type's mask.
    Find("alpha")->SetHiddenMask(0x8);

    BeginDrag(Row(m_view->GetPanelRecords(), "alpha"));
    EXPECT_TRUE(m_view->IsRecordDragging());
    // During the drag the type list holds the mouse capture.
    EXPECT_EQ(types.m_hWnd, ::GetCapture());
    DragOverTypes(RowPoint(types, mailRow));
    // The drag move records the row under the point and gives it the drop highlight.
    EXPECT_EQ(mailRow, m_view->GetDropRow());
    EXPECT_TRUE(types.GetItemState(mailRow, LVIS_DROPHILITED) & LVIS_DROPHILITED);
    DropOnTypes(RowPoint(types, mailRow));

    // The drop ends the drag and releases the capture.
    EXPECT_FALSE(m_view->IsRecordDragging());
    EXPECT_EQ(nullptr, ::GetCapture());
    CRecord* alpha = Find("alpha");
    EXPECT_TRUE(SameKey(TestKey(0x42).b, alpha->GetTypeKey()));
    EXPECT_EQ(9, alpha->GetIcon());
    EXPECT_EQ(0x8, alpha->GetHiddenMask()) << "a drop keeps the mask";
    EXPECT_EQ(CString("Own label"), alpha->GetCustomLabel(0)) << "and the labels";
    // The panel follows the record to its new type.
    EXPECT_EQ(alpha, m_view->GetSelectedRecord());
    // The row is looked up again, since the panel refill after the drop may have changed the rows.
    const int newMailRow = Row(types, "Mail");
    EXPECT_TRUE(types.GetItemState(newMailRow, LVIS_SELECTED) & LVIS_SELECTED);
    for (int row = 0; row < types.GetItemCount(); ++row)
        EXPECT_FALSE(types.GetItemState(row, LVIS_DROPHILITED) & LVIS_DROPHILITED) << row;
    // Marked, logged and saved.
    EXPECT_EQ(events + 1, EventCount());
    EXPECT_EQ("Record edited", LastEvent());
    CDatabaseObj saved;
    ASSERT_EQ(0, saved.Load(UserFolder() + "\\ZorvikanDatabase.zdb"));
    EXPECT_TRUE(SameKey(TestKey(0x42).b, Find(saved, "alpha")->GetTypeKey()));
}

TEST_F(MoveRecords, ADropOnItsOwnTypeOrAnEscapeChangesNothing)
{
    WriteDatabase();
    OpenWindow();
    PanelWithAlphaSelected();
    CListCtrl& types = m_view->GetPanelTypes();
    const int events = EventCount();
    const std::string path = std::string(UserFolder()) + "\\ZorvikanDatabase.zdb";
    WIN32_FILE_ATTRIBUTE_DATA before{};
    // The file's last-write time, taken before the drags, is compared at the end to prove nothing
    // was saved.
    ASSERT_TRUE(::GetFileAttributesExA(path.c_str(), GetFileExInfoStandard, &before));

    // Its own type: nothing saved.
    const int bankRow = Row(types, "Bank");
    // Bank is alpha's own type already, so this drop changes nothing.
    BeginDrag(Row(m_view->GetPanelRecords(), "alpha"));
    DragOverTypes(RowPoint(types, bankRow));
    DropOnTypes(RowPoint(types, bankRow));
    EXPECT_TRUE(SameKey(TestKey(0x41).b, Find("alpha")->GetTypeKey()));

    // Esc while over another type: the highlight goes, the type stays.
    const int mailRow = Row(types, "Mail");
    BeginDrag(Row(m_view->GetPanelRecords(), "alpha"));
    DragOverTypes(RowPoint(types, mailRow));
    ASSERT_TRUE(types.GetItemState(mailRow, LVIS_DROPHILITED) & LVIS_DROPHILITED);
    // The view has to return 1 for the escape, end the drag and release the capture.
    EXPECT_EQ(1, ::SendMessageA(m_view->m_hWnd, WM_LISTCTRLEX_ESCAPE, 0, 0));
    EXPECT_FALSE(m_view->IsRecordDragging());
    EXPECT_EQ(nullptr, ::GetCapture());
    EXPECT_FALSE(types.GetItemState(mailRow, LVIS_DROPHILITED) & LVIS_DROPHILITED);
    // A drop message after the end of the drag does nothing.
    DropOnTypes(RowPoint(types, mailRow));
    // Neither the drop on Bank nor the drop after the escape moved alpha.
    EXPECT_TRUE(SameKey(TestKey(0x41).b, Find("alpha")->GetTypeKey()));

    // No event is logged and the file's last-write time stays the same.
    EXPECT_EQ(events, EventCount());
    WIN32_FILE_ATTRIBUTE_DATA after{};
    ASSERT_TRUE(::GetFileAttributesExA(path.c_str(), GetFileExInfoStandard, &after));
    EXPECT_EQ(0, ::CompareFileTime(&before.ftLastWriteTime, &after.ftLastWriteTime)) << "not saved";
}

TEST_F(MoveRecords, ReleasingOverTheDescriptionsAppliesTheLastTypeRowPassed)
{
    WriteDatabase();
    OpenWindow();
    PanelWithAlphaSelected();
    CListCtrl& types = m_view->GetPanelTypes();
    CListCtrl& records = m_view->GetPanelRecords();
    const int unfiledRow = Row(types, "Unfiled");

    BeginDrag(Row(records, "alpha"));
    // The last type row passed before leaving the type list is "Unfiled".
    DragOverTypes(RowPoint(types, unfiledRow));
    // Back over the description list, in the type list's coordinates (it
    // holds the capture).
    POINT over = RowPoint(records, 0);
    // From the description list's client coordinates, through screen coordinates, into the type
    // list's client coordinates.
    records.ClientToScreen(&over);
    types.ScreenToClient(&over);
    DropOnTypes(over);

    CRecord* alpha = Find("alpha");
    EXPECT_TRUE(SameKey(KEY_UNFILED, alpha->GetTypeKey()));
    // The release over the descriptions still applied the Unfiled type, icon 24 included.
    EXPECT_EQ(24, alpha->GetIcon());
}

// ---- The smart-list pane -------------------------------------------------------------

// Unfolded, the pane shows its header and its three rows whole ("Most
// Viewed" too), at any window size; folded, it gives the room to the types.
TEST_F(MoveRecords, AColumnClickFoldsTheSmartListPaneAndASecondUnfoldsIt)
{
    WriteDatabase();
    OpenWindow();
    Command(ID_VIEW_PANEL);
    ASSERT_TRUE(m_view->IsSmartListPaneUnfolded());
    CListCtrl& smart = m_view->GetPanelSmartLists();
    CHeaderCtrl* header = smart.GetHeaderCtrl();
    ASSERT_NE(nullptr, header);
    // A window's rectangle in the view's client coordinates.
    auto rectOf = [this](CWnd& wnd) {
        CRect r;
        wnd.GetWindowRect(&r);
        m_view->ScreenToClient(&r);
        return r;
    };
    // The sort arrow of the header's first column shows the fold state: up when folded, down when
    // unfolded.
    auto format = [header] {
        HDITEMA item{};
        item.mask = HDI_FORMAT;
        header->GetItem(0, &item);
        return item.fmt;
    };
    // Every row inside the list's client area, below its header, and no
    // scroll bar asked for.
    auto rowsShownWhole = [&smart, header] {
        RECT client{}, headerRect{}, row{};
        smart.GetClientRect(&client);
        header->GetWindowRect(&headerRect);
        // A row's top is compared with the header's height, because the list's client area
        // includes the part under the header.
        for (int i = 0; i < smart.GetItemCount(); ++i)
            if (!smart.GetItemRect(i, &row, LVIR_BOUNDS) || row.bottom > client.bottom ||
                row.top < headerRect.bottom - headerRect.top)
                return false;
        // Exactly three rows, and room for at least three per page, so the list needs no vertical
        // scrolling.
        return smart.GetItemCount() == 3 && smart.GetCountPerPage() >= 3;
    };
    EXPECT_TRUE(rowsShownWhole()) << "the pane opens with a row cut";

    // The view has to return 0 for the column click.
    EXPECT_EQ(0, ::SendMessageA(m_view->m_hWnd, WM_LISTCTRLEX_COLUMNCLICK, IDC_PANEL_SMART_LISTS, (LPARAM)header));
    EXPECT_FALSE(m_view->IsSmartListPaneUnfolded());
    EXPECT_TRUE(format() & HDF_SORTUP);
    EXPECT_FALSE(format() & HDF_SORTDOWN);
    const CRect bottom = rectOf(m_view->GetPanelRecords());
    CRect headerRect;
    header->GetWindowRect(&headerRect);
    // Folded, the pane is under two header heights tall. Its bottom stays level with the
    // description list's bottom and its top meets the type list's bottom, so the type list takes
    // the freed room.
    EXPECT_LT(rectOf(smart).Height(), 2 * headerRect.Height()) << "folded, the pane keeps room for rows";
    EXPECT_EQ(bottom.bottom, rectOf(smart).bottom);
    EXPECT_EQ(rectOf(smart).top, rectOf(m_view->GetPanelTypes()).bottom);

    EXPECT_EQ(0, ::SendMessageA(m_view->m_hWnd, WM_LISTCTRLEX_COLUMNCLICK, IDC_PANEL_SMART_LISTS, (LPARAM)header));
    EXPECT_TRUE(m_view->IsSmartListPaneUnfolded());
    EXPECT_TRUE(format() & HDF_SORTDOWN);
    EXPECT_FALSE(format() & HDF_SORTUP);
    EXPECT_TRUE(rowsShownWhole()) << "unfolded, the pane cuts a row";
    // At another window size too.
    RECT frame{};
    ::GetWindowRect(m_hFrame, &frame);
    ::SetWindowPos(m_hFrame, nullptr, 0, 0, frame.right - frame.left + 37, frame.bottom - frame.top - 53,
                   SWP_NOMOVE | SWP_NOZORDER);
    // The frame is now 37 pixels wider and 53 pixels shorter; SWP_NOMOVE and SWP_NOZORDER change
    // only its size.
    EXPECT_TRUE(rowsShownWhole()) << "after a resize the pane cuts a row";
}

}  // namespace
