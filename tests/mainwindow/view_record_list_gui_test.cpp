// The main view's record list in a window of the program's frame: its
// columns and titles, sorting from the header, column widths, the row
// colour, and cut, copy and paste through the real clipboard.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "app/history/LogEvents.h"
#include "app/services/RecordClipboardText.h"
#include "core/items/FilterKeys.h"
#include "core/items/Record.h"
#include "core/items/TypeItem.h"
#include "core/os/ProcessSeams.h"
#include "core/prefs/AppPrefMgr.h"
#include "core/prefs/AppPrefs.h"
#include "exchange/clipboard/RecordClipboardExchange.h"
#include "mainwindow/MainWindowIds.h"
#include "mainwindow/models/RecordColumns.h"
#include "tests/support/AppWindowTest.h"
#include "tests/support/EnableProbe.h"
#include "tests/support/ScriptedModal.h"
#include "tests/support/WindowTexts.h"

// The global application object, made with the main view's runtime class.
CZorvikanDesktopApp theApp(RUNTIME_CLASS(CZorvikanDesktopView));

namespace {

// Replacements of the database file counted by CountDatabaseSaves; a test sets it to zero before
// installing the hook.
int g_databaseSaves = 0;
// Before-replace hook: it counts a replacement whose target's last 20 characters equal
// "ZorvikanDatabase.zdb", compared without case, and returns 0 for every target, unlike
// FailDatabaseSave below.
int CountDatabaseSaves(const CString&, const CString& target)
{
    if (target.Right(20).CompareNoCase("ZorvikanDatabase.zdb") == 0) ++g_databaseSaves;
    return 0;
}

// The paste itself, without the command's update that comes before it.
struct ClipboardMembers : CRecordClipboard {
    // Deriving gives access to the protected handler through &ClipboardMembers::OnEditPaste, which
    // still names CRecordClipboard's member, so it is called on the clipboard object itself.
    static void Paste(CRecordClipboard& clipboard) { (clipboard.*(&ClipboardMembers::OnEditPaste))(); }
};

// The view's state, reached as its own files reach it.
struct ViewMembers : CZorvikanDesktopView {
    // Same access route to the view's protected m_viewState. It is returned by reference so tests
    // can set the sort key, the type filter and the row colour in place.
    static CViewState& State(CZorvikanDesktopView& view) { return view.*(&ViewMembers::m_viewState); }
    // Runs the paste handler with no command update first, so it runs even while the update would
    // grey the command.
    static void Paste(CZorvikanDesktopView& view) { ClipboardMembers::Paste(view.GetRecordClipboard()); }
};

class RecordList : public zvtest::AppWindowTest {
protected:
    RecordList() : AppWindowTest("zvreclist") {}

    void SetUp() override
    {
        AppWindowTest::SetUp();
        // The fixture's exchange object becomes the program's record clipboard text; TearDown puts
        // the previous one back.
        m_previousExchange = SetRecordClipboardText(&m_exchange);
        // The quit that the last test's frame left behind would end the
        // first modal loop at once.
        zvtest::PumpPendingMessages();
        OpenWindow();
        CRecordListCtrl& list = m_view->GetRecordList();
        // The view may not have made its record list yet. The list is then created at 600 by 300
        // with the ID the view uses, then shown and given its columns.
        if (!list.m_hWnd) {
            ASSERT_TRUE(list.Create(CRect(0, 0, 600, 300), m_view, IDC_RECORD_LIST));
        }
        list.ShowWindow(SW_SHOW);
        m_view->LoadListColumns(true);
    }

    // The clipboard is released before the window is taken down, so a test that failed while
    // holding it does not leave it locked for the next test. The exchange is restored last, after
    // the view is gone.
    void TearDown() override
    {
        ReleaseClipboardHolder();
        AppWindowTest::TearDown();
        SetRecordClipboardText(m_previousExchange);
    }

    CDatabaseObj& Db() { return m_view->GetDatabase(); }
    CRecordListCtrl& List() { return m_view->GetRecordList(); }
    CViewState& State() { return ViewMembers::State(*m_view); }

    // Each of the type's kItemFieldCount labels is its name plus a letter counted from 'A': label
    // 0 of "Bank" is "Bank A" and label 9 is "Bank J". AddSorted files the type among the
    // database's types.
    CTypeItem* AddType(const char* name)
    {
        CTypeItem* type = static_cast<CTypeItem*>(Db().GetTypes().NewItem());
        type->SetName(name);
        for (int i = 0; i < kItemFieldCount; ++i) type->SetField(i, CString(name) + " " + CString(char('A' + i)));
        Db().GetTypes().AddSorted(type);
        return type;
    }

    // The import values are the type name, field 1 and field 2, in that order, and the record goes
    // into the view's own database.
    CRecord* AddRecord(const char* first, const char* second = "", const char* typeName = "Unfiled")
    {
        CStringArray values;
        values.Add(typeName);
        values.Add(first);
        values.Add(second);
        return Db().ImportRecord(values, 0, CStringArray(), CString(), 24, nullptr);
    }

    // Field 1 of every row, top to bottom.
    std::vector<std::string> Rows()
    {
        std::vector<std::string> rows;
        for (int row = 0; row < List().GetItemCount(); ++row)
            rows.push_back(std::string(List().GetRecordAt(row)->GetField(0)));
        return rows;
    }

    // Text of every header item from left to right; a title longer than the 100-character buffer
    // comes back cut short.
    std::vector<std::string> HeaderTitles()
    {
        std::vector<std::string> titles;
        CHeaderCtrl* header = List().GetHeaderCtrl();
        for (int i = 0; i < header->GetItemCount(); ++i) {
            char text[100] = {};
            HDITEMA item{};
            item.mask = HDI_TEXT;
            item.pszText = text;
            item.cchTextMax = sizeof text;
            header->GetItem(i, &item);
            titles.push_back(text);
        }
        return titles;
    }

    int HeaderWidth(int item)
    {
        HDITEMA hd{};
        hd.mask = HDI_WIDTH;
        List().GetHeaderCtrl()->GetItem(item, &hd);
        return hd.cxy;
    }

    // A notice of the list's header as the list passes it to the view.
    LRESULT HeaderNotice(UINT code, int item, int width = 0)
    {
        HDITEMA hd{};
        hd.mask = HDI_WIDTH;
        hd.cxy = width;
        NMHEADERA nm{};
        nm.hdr.hwndFrom = List().GetHeaderCtrl()->m_hWnd;
        nm.hdr.idFrom = (UINT_PTR)::GetDlgCtrlID(nm.hdr.hwndFrom);
        nm.hdr.code = code;
        nm.iItem = item;
        nm.pitem = &hd;
        return ::SendMessageA(m_view->m_hWnd, WM_NOTIFY, nm.hdr.idFrom, (LPARAM)&nm);
    }

    void Command(UINT id) { ::SendMessageA(m_view->m_hWnd, WM_COMMAND, id, 0); }

    // Index -1 first clears the selection on every row, so an empty list leaves nothing selected.
    void SelectRows(std::initializer_list<int> rows)
    {
        List().SetItemState(-1, 0, LVIS_SELECTED);
        for (int row : rows) List().SetItemState(row, LVIS_SELECTED, LVIS_SELECTED);
    }

    static std::string ClipboardText() { return zvtest::ClipboardText(); }

    static void PutOnClipboard(const std::string& text) { ASSERT_TRUE(zvtest::PutClipboardText(text)); }

    // Records of another database, each a type name and field 1, on the
    // clipboard as the program's exchange text, in this order.
    void PutRecordsOnClipboard(const std::vector<std::pair<const char*, const char*>>& records)
    {
        CDatabaseObj other;
        std::vector<const CRecord*> written;
        for (const auto& record : records) {
            CStringArray values;
            values.Add(record.first);
            values.Add(record.second);
            written.push_back(other.ImportRecord(values, 0, CStringArray(), CString(), 24, nullptr));
        }
        PutOnClipboard(m_exchange.WriteRecords(other, written));
    }

    // Field 1 of the selected rows, top to bottom.
    std::vector<std::string> SelectedRows()
    {
        std::vector<std::string> rows;
        for (int row = List().GetNextItem(-1, LVNI_SELECTED); row >= 0; row = List().GetNextItem(row, LVNI_SELECTED))
            rows.push_back(std::string(List().GetRecordAt(row)->GetField(0)));
        return rows;
    }

    // Field 1 of the row with the focus; empty when none has it.
    std::string FocusedRow()
    {
        const CRecord* record = List().GetRecordAt(List().GetNextItem(-1, LVNI_FOCUSED));
        return record ? std::string(record->GetField(0)) : std::string();
    }

    // Another window holds the clipboard open, so no one else can open it.
    void HoldClipboard()
    {
        m_holder = ::CreateWindowExA(0, "STATIC", "holder", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr);
        ASSERT_TRUE(::OpenClipboard(m_holder));
    }

    // Does nothing when no holder exists, so TearDown can call it after every test. The clipboard
    // is closed before the window that opened it is destroyed.
    void ReleaseClipboardHolder()
    {
        if (!m_holder) return;
        ::CloseClipboard();
        ::DestroyWindow(m_holder);
        m_holder = nullptr;
    }

    // Writes exchange text for the tests' clipboards, and SetUp installs it as the program's
    // clipboard text.
    CRecordClipboardExchange m_exchange;
    IRecordClipboardText* m_previousExchange = nullptr;
    HWND m_holder = nullptr;
};

// The header has fifteen items. Under all types the fields are titled by number and the untitled
// items hold pictures. With a type chosen, items 3 to 12 take its labels A to J ('A' + 9), while
// item 12 reads "Date Mod" under all types.
TEST_F(RecordList, AllTypesTitlesTheFieldsByNumberAndATypeByItsLabels)
{
    CTypeItem* bank = AddType("Bank");
    m_view->LoadListColumns(true);
    const std::vector<std::string> all = HeaderTitles();
    ASSERT_EQ(all.size(), 15u);
    EXPECT_EQ(all,
              (std::vector<std::string>{"", "Type", "Category", "Field 1", "Field 2", "Field 3", "Field 4", "Field 5",
                                        "Field 6", "Field 7", "Field 8", "Field 9", "Date Mod", "", ""}));
    // Copying a type's key into the view state's filter is how these tests choose a type;
    // LoadListColumns(true) then rebuilds the header for it.
    std::memcpy(State().typeFilter, bank->GetKey(), kUniqueKeySize);
    m_view->LoadListColumns(true);
    const std::vector<std::string> typed = HeaderTitles();
    ASSERT_EQ(typed.size(), 15u);
    EXPECT_EQ(typed[3], "Bank A");
    EXPECT_EQ(typed[12], "Bank J");
    EXPECT_EQ(typed[1], "Type");
    // "Unfiled" titles by number, as all types do.
    std::memcpy(State().typeFilter, KEY_UNFILED, kUniqueKeySize);
    m_view->LoadListColumns(true);
    EXPECT_EQ(HeaderTitles()[3], "Field 1");
}

// Hiding Type drops one header item, leaving 14. Each item's lParam is its column number, so the
// IDs skip 1, the hidden Type.
TEST_F(RecordList, ColumnsTakeTheirFixedWidthsAndCarryTheirIds)
{
    CShowColumns layout = m_view->GetListColumns();
    layout.SetColumnVisible(kColumnType, 0);
    layout.SetColumnWidth(kColumnCategory, 77);
    m_view->ChangeListColumns(layout, false);
    CHeaderCtrl* header = List().GetHeaderCtrl();
    ASSERT_EQ(header->GetItemCount(), 14);
    const int expectIds[] = {0, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14};
    for (int i = 0; i < 14; ++i) {
        HDITEMA item{};
        item.mask = HDI_LPARAM;
        header->GetItem(i, &item);
        EXPECT_EQ(item.lParam, expectIds[i]) << i;
    }
    // Item 0 and the last two have widths of 27, 24 and 30 here. Category follows the layout's 77,
    // and Field 1 keeps the default width.
    EXPECT_EQ(HeaderWidth(0), 27);
    EXPECT_EQ(HeaderWidth(1), 77);
    EXPECT_EQ(HeaderWidth(2), DefaultShowColumns().GetColumnWidth(kColumnFirstField));
    EXPECT_EQ(HeaderWidth(12), 24);
    EXPECT_EQ(HeaderWidth(13), 30);

    // The same columns loaded again with another width: the header follows
    // and the picture columns keep their images.
    layout.SetColumnWidth(kColumnCategory, 88);
    // Reloading the same column set with only Category's width changed updates that header item.
    // The picture items keep their images and IDs.
    m_view->ChangeListColumns(layout, false);
    ASSERT_EQ(header->GetItemCount(), 14);
    EXPECT_EQ(HeaderWidth(1), 88);
    EXPECT_EQ(HeaderWidth(0), 27);
    for (int i : {0, 12, 13}) {
        HDITEMA item{};
        item.mask = HDI_FORMAT | HDI_IMAGE | HDI_LPARAM;
        header->GetItem(i, &item);
        EXPECT_TRUE(item.fmt & HDF_IMAGE) << i;
        EXPECT_EQ(item.lParam, expectIds[i]) << i;
    }
}

// sortKey holds the column in its low bits and 0x10000 for ascending. A click on column 3, already
// ascending, gives 0x00003 and c, b, a; a second click returns to 0x10003. Column 4 starts
// ascending at 0x10004, ordering by field 2 as c(1), b(2), a(3). Both the ANSI and the wide notice
// codes are handled.
TEST_F(RecordList, AHeaderClickTwiceRestoresTheDirectionAnotherColumnStartsAscending)
{
    AddRecord("b", "2");
    AddRecord("a", "3");
    AddRecord("c", "1");
    m_view->FillRecordList();
    EXPECT_EQ(Rows(), (std::vector<std::string>{"a", "b", "c"}));
    HeaderNotice(HDN_ITEMCLICKA, 3);
    EXPECT_EQ(State().sortKey, 0x00003u);
    EXPECT_EQ(Rows(), (std::vector<std::string>{"c", "b", "a"}));
    HeaderNotice(HDN_ITEMCLICKW, 3);
    EXPECT_EQ(State().sortKey, 0x10003u);
    EXPECT_EQ(Rows(), (std::vector<std::string>{"a", "b", "c"}));
    HeaderNotice(HDN_ITEMCLICKA, 4);
    EXPECT_EQ(State().sortKey, 0x10004u);
    EXPECT_EQ(Rows(), (std::vector<std::string>{"c", "b", "a"}));
}

// A real button press and release at the middle of header item 3 must reach the view as a header
// click, sorting field 1 descending to b, a.
TEST_F(RecordList, AClickOnTheHeaderItselfReachesTheView)
{
    AddRecord("b");
    AddRecord("a");
    m_view->FillRecordList();
    CHeaderCtrl* header = List().GetHeaderCtrl();
    RECT item{};
    ASSERT_TRUE(header->GetItemRect(3, &item));
    // MAKELPARAM packs the centre's x and y in the header's client coordinates.
    const LPARAM at = MAKELPARAM((item.left + item.right) / 2, (item.top + item.bottom) / 2);
    ::SendMessageA(header->m_hWnd, WM_LBUTTONDOWN, MK_LBUTTON, at);
    ::SendMessageA(header->m_hWnd, WM_LBUTTONUP, 0, at);
    EXPECT_EQ(State().sortKey, 0x00003u);
    EXPECT_EQ(Rows(), (std::vector<std::string>{"b", "a"}));
}

// "a" moves from row 0 to row 2 under the descending sort and stays the only selected row.
TEST_F(RecordList, SortingKeepsTheSelectionWithItsRecords)
{
    AddRecord("b");
    AddRecord("a");
    AddRecord("c");
    m_view->FillRecordList();
    SelectRows({0});  // "a"
    HeaderNotice(HDN_ITEMCLICKA, 3);
    ASSERT_EQ(Rows(), (std::vector<std::string>{"c", "b", "a"}));
    EXPECT_EQ(List().GetNextItem(-1, LVNI_SELECTED), 2);
    EXPECT_EQ(List().GetSelectedCount(), 1u);
}

// A divider double-click sizes a text column to its longest cell, as the list measures it, plus 8
// pixels. The picture items 0, 13 and 14 get 24, and the layout records the same widths.
TEST_F(RecordList, ADividerDoubleClickFitsTheColumnPictureColumnsGet24)
{
    AddRecord("short");
    AddRecord("a much longer first field");
    m_view->FillRecordList();
    // LVM_GETSTRINGWIDTH measures in the list's current font, the same measure the expected width
    // uses.
    const int longest = (int)List().SendMessage(LVM_GETSTRINGWIDTHA, 0, (LPARAM) "a much longer first field");
    HeaderNotice(HDN_DIVIDERDBLCLICKA, 3);
    EXPECT_EQ(HeaderWidth(3), longest + 8);
    EXPECT_EQ(m_view->GetListColumns().GetColumnWidth(kColumnFirstField), longest + 8);
    for (int item : {0, 13, 14}) {
        HeaderNotice(HDN_DIVIDERDBLCLICKW, item);
        EXPECT_EQ(HeaderWidth(item), 24) << item;
        // With every column shown, header item numbers equal column numbers, so the item also
        // serves as the column ID.
        EXPECT_EQ(m_view->GetListColumns().GetColumnWidth((uint16_t)item), 24) << item;
    }
    // Kept where the layout lives at once: no type switch is needed to store it.
    EXPECT_EQ(CAppPrefMgr::GetInstance()
                  ->GetPrefs()
                  ->GetShowColumns(CZorvikanDesktopApp::GetPrefsSection(), App().GetCurrentUser())
                  .GetColumnWidth(kColumnFirstField),
              longest + 8);
}

// The widest cell as the list itself measures its texts, in the list's own
// font, whichever column and however often a text repeats.
TEST_F(RecordList, ADividerDoubleClickMeasuresTheCellsInTheListsFont)
{
    // Field 1 holds "WWWW" twice and the type column holds the longer type name, so a repeated
    // text and a second column are both measured.
    CTypeItem* bank = AddType("Bank with a long name");
    AddType("Mail");
    AddRecord("WWWW", "x", "Mail");
    AddRecord("iiiiiii", "y", "Mail");
    AddRecord("WWWW", "z", "Bank with a long name");
    AddRecord("mmmm", "", "Mail");
    m_view->FillRecordList();
    auto listWidth = [&](const char* text) { return (int)List().SendMessage(LVM_GETSTRINGWIDTHA, 0, (LPARAM)text); };
    const int before = listWidth("WWWW");
    LOGFONTA lf{};
    // A character height of 23 units in Tahoma makes the strings wider than in the list's default
    // font; the first assert checks this.
    lf.lfHeight = -23;
    std::strcpy(lf.lfFaceName, "Tahoma");
    HFONT font = ::CreateFontIndirectA(&lf);
    List().SendMessage(WM_SETFONT, (WPARAM)font, FALSE);
    ASSERT_GT(listWidth("WWWW"), before);
    // "WWWW" has fewer characters than "iiiiiii" but is wider, so a fit by character count would
    // pick the wrong cell.
    ASSERT_GT(listWidth("WWWW"), listWidth("iiiiiii")) << "the font's widths decide, not the number of characters";

    HeaderNotice(HDN_DIVIDERDBLCLICKA, 3);
    EXPECT_EQ(HeaderWidth(3), listWidth("WWWW") + 8);
    HeaderNotice(HDN_DIVIDERDBLCLICKA, 1);
    // The type column fits "Bank with a long name", its widest cell, and the layout's Type width
    // follows it.
    EXPECT_EQ(HeaderWidth(1), listWidth(bank->GetName()) + 8);
    EXPECT_EQ(m_view->GetListColumns().GetColumnWidth(kColumnType), listWidth(bank->GetName()) + 8);
    // The list goes back to its default font before the created font is deleted, so it never holds
    // a deleted handle.
    List().SendMessage(WM_SETFONT, 0, FALSE);
    ::DeleteObject(font);
}

// With no rows the longest cell is 0 wide, so the header gets 0 + 8 = 8, while the layout stores
// 24 for that column.
TEST_F(RecordList, ADividerDoubleClickInAnEmptyListGivesTheHeader8AndStores24)
{
    m_view->FillRecordList();
    HeaderNotice(HDN_DIVIDERDBLCLICKA, 5);
    EXPECT_EQ(HeaderWidth(5), 8);
    EXPECT_EQ(m_view->GetListColumns().GetColumnWidth(5), 24);
}

// A drag that ends at width 10 is stored as 24 and one that ends at 90 is stored as 90. Both
// widths are in the preferences' set for all types right after the drag.
TEST_F(RecordList, DraggingAColumnNarrowKeepsTheHeaderStores24AndSaves)
{
    HeaderNotice(HDN_ENDTRACKA, 4, 10);
    EXPECT_EQ(m_view->GetListColumns().GetColumnWidth(4), 24);
    HeaderNotice(HDN_ENDTRACKW, 5, 90);
    const CShowColumns stored = CAppPrefMgr::GetInstance()->GetPrefs()->GetShowColumns(
        CZorvikanDesktopApp::GetPrefsSection(), App().GetCurrentUser());
    EXPECT_EQ(stored.GetColumnWidth(4), 24);
    EXPECT_EQ(stored.GetColumnWidth(5), 90);
}

// With a type chosen, a width change goes into that type's own columns and the database file is
// replaced once. The same width a second time writes nothing.
TEST_F(RecordList, AChosenTypeKeepsItsOwnColumnsWrittenOnceForEachChange)
{
    CTypeItem* bank = AddType("Bank");
    std::memcpy(State().typeFilter, bank->GetKey(), kUniqueKeySize);
    m_view->LoadListColumns(true);
    g_databaseSaves = 0;
    // From here until it is put back, the hook counts each replacement of the database file.
    const BeforeReplaceHook previous = SetBeforeReplaceHook(&CountDatabaseSaves);
    HeaderNotice(HDN_ENDTRACKA, 3, 120);
    EXPECT_EQ(1, g_databaseSaves);
    // The same width again changes nothing, and writes nothing.
    HeaderNotice(HDN_ENDTRACKA, 3, 120);
    EXPECT_EQ(1, g_databaseSaves);
    SetBeforeReplaceHook(previous);
    EXPECT_EQ(bank->GetColumns().GetColumnWidth(3), 120);
    CDatabaseObj saved;
    ASSERT_EQ(0, saved.Load(Db().GetFilePath()));
    const auto* stored = static_cast<CTypeItem*>(saved.GetTypes().FindByKey(bank->GetKey()));
    ASSERT_NE(nullptr, stored);
    EXPECT_EQ(stored->GetColumns().GetColumnWidth(3), 120);
    // The preferences' set (all types) is untouched.
    EXPECT_EQ(CAppPrefMgr::GetInstance()
                  ->GetPrefs()
                  ->GetShowColumns(CZorvikanDesktopApp::GetPrefsSection(), App().GetCurrentUser())
                  .GetColumnWidth(3),
              DefaultShowColumns().GetColumnWidth(3));
}

// FillRecordList copies the view state's row colour to the list's even rows; m_crOddRow keeps its
// own colour.
TEST_F(RecordList, EvenRowsFollowTheRowColour)
{
    AddRecord("a");
    AddRecord("b");
    State().rowColor = RGB(200, 220, 240);
    m_view->FillRecordList();
    EXPECT_EQ(List().m_crEvenRow, RGB(200, 220, 240));
    // A colour chosen later shows at the next paint, without a refill.
    State().rowColor = RGB(10, 120, 30);
    // The rows are drawn into a 200 by 20 bitmap selected into a memory DC, so their pixels can be
    // read without a paint on screen.
    HDC screen = ::GetDC(nullptr);
    HDC memory = ::CreateCompatibleDC(screen);
    HBITMAP bitmap = ::CreateCompatibleBitmap(screen, 200, 20);
    HGDIOBJ old = ::SelectObject(memory, bitmap);
    for (UINT row : {0u, 1u}) {
        DRAWITEMSTRUCT dis{};
        dis.CtlType = ODT_LISTVIEW;
        dis.itemID = row;
        dis.itemAction = ODA_DRAWENTIRE;
        dis.hDC = memory;
        dis.rcItem = {0, 0, 200, 20};
        List().DrawItem(&dis);
        // Inside the icon cell, where a record without a picture leaves the
        // row's back colour.
        const COLORREF expect = row == 0 ? RGB(10, 120, 30) : List().m_crOddRow;
        // Row 0 is even and takes the colour set after the fill; row 1 is odd.
        EXPECT_EQ(::GetPixel(memory, 2, 2), expect) << row;
    }
    ::SelectObject(memory, old);
    ::DeleteObject(bitmap);
    ::DeleteDC(memory);
    ::ReleaseDC(nullptr, screen);
}

// Only rows 0 and 2 are copied, alpha before gamma, after the exchange header lines that open the
// text. rfind from position 0 checks that prefix.
TEST_F(RecordList, CopyPutsTheSelectedRecordsOnTheClipboardAsExchangeText)
{
    AddRecord("alpha", "one");
    AddRecord("beta", "two");
    AddRecord("gamma", "three");
    m_view->FillRecordList();
    SelectRows({0, 2});
    Command(ID_EDIT_COPY);
    const std::string text = ClipboardText();
    EXPECT_EQ(text.rfind("Zorvikan Zkv File -v3.0\r\nF\r\n", 0), 0u) << text;
    const size_t alpha = text.find("alpha"), gamma = text.find("gamma");
    EXPECT_NE(alpha, std::string::npos);
    EXPECT_NE(gamma, std::string::npos);
    EXPECT_LT(alpha, gamma);
    EXPECT_EQ(text.find("beta"), std::string::npos);
    EXPECT_TRUE(m_view->IsProgramTextOnClipboard());
    // Nothing is deleted by a copy.
    EXPECT_EQ(List().GetItemCount(), 3);
}

// While another window holds the clipboard, the cut cannot put beta there, so beta is not deleted
// and the clipboard keeps "keep me". Once the clipboard is released, the same cut deletes beta and
// places it on the clipboard.
TEST_F(RecordList, CutDeletesOnlyWhatReachedTheClipboard)
{
    CRecord* alpha = AddRecord("alpha");
    CRecord* beta = AddRecord("beta");
    m_view->FillRecordList();
    PutOnClipboard("keep me");
    SelectRows({1});
    HoldClipboard();
    Command(ID_EDIT_CUT);
    ReleaseClipboardHolder();
    EXPECT_EQ(Rows(), (std::vector<std::string>{"alpha", "beta"}));
    EXPECT_FALSE(beta->IsDeleted());
    EXPECT_EQ(ClipboardText(), "keep me");

    SelectRows({1});
    Command(ID_EDIT_CUT);
    EXPECT_EQ(Rows(), (std::vector<std::string>{"alpha"}));
    EXPECT_TRUE(beta->IsDeleted());
    EXPECT_FALSE(alpha->IsDeleted());
    EXPECT_NE(ClipboardText().find("beta"), std::string::npos);
}

// EnableProbe runs the view's update handler for one command ID and reports whether it was
// enabled. Copy and cut follow the selection; paste follows the program's own clipboard text, not
// plain text.
TEST_F(RecordList, CopyAndCutAreEnabledBySelectedRowsPasteByTheProgramsText)
{
    AddRecord("alpha");
    m_view->FillRecordList();
    auto enabled = [&](UINT id) {
        zvtest::EnableProbe ui;
        ui.m_nID = id;
        ui.DoUpdate(m_view, FALSE);
        return ui.on;
    };
    SelectRows({});
    EXPECT_FALSE(enabled(ID_EDIT_COPY));
    EXPECT_FALSE(enabled(ID_EDIT_CUT));
    SelectRows({0});
    EXPECT_TRUE(enabled(ID_EDIT_COPY));
    EXPECT_TRUE(enabled(ID_EDIT_CUT));
    PutOnClipboard("some other text");
    EXPECT_FALSE(enabled(ID_EDIT_PASTE));
    Command(ID_EDIT_COPY);
    EXPECT_TRUE(enabled(ID_EDIT_PASTE));
}

// Two clicks on column 4 first sort it ascending, then descending (0x00004), giving delta(4),
// bravo(2). A paste resets the sort to the default key, field 1 ascending, and saves the new
// records.
TEST_F(RecordList, PasteAddsTheRecordsAndSortsByField1Ascending)
{
    AddRecord("delta", "4");
    AddRecord("bravo", "2");
    m_view->FillRecordList();
    HeaderNotice(HDN_ITEMCLICKA, 4);
    HeaderNotice(HDN_ITEMCLICKA, 4);  // field 2, descending
    ASSERT_EQ(State().sortKey, 0x00004u);
    ASSERT_EQ(Rows(), (std::vector<std::string>{"delta", "bravo"}));

    CDatabaseObj other;
    CStringArray values;
    values.Add("Unfiled");
    values.Add("charlie");
    values.Add("3");
    CRecord* charlie = other.ImportRecord(values, 0, CStringArray(), CString(), 24, nullptr);
    values[1] = "alpha";
    values[2] = "9";
    CRecord* alpha = other.ImportRecord(values, 0, CStringArray(), CString(), 24, nullptr);
    PutOnClipboard(m_exchange.WriteRecords(other, {charlie, alpha}));

    Command(ID_EDIT_PASTE);
    EXPECT_EQ(State().sortKey, kDefaultSortKey);
    EXPECT_EQ(Rows(), (std::vector<std::string>{"alpha", "bravo", "charlie", "delta"}));
    EXPECT_EQ(Db().GetRecords().GetCount(), 4);
    // The new records reached the file.
    CDatabaseObj saved;
    ASSERT_EQ(0, saved.Load(Db().GetFilePath()));
    EXPECT_EQ(saved.GetRecords().GetCount(), 4);
}

// With LVS_OWNERDATA the control keeps only a row count. An LVM_GETITEM for LVIF_PARAM is answered
// with that row's record pointer: alpha at 0, bravo at 1.
TEST_F(RecordList, TheListViewHoldsOnlyTheRowCountItsItemsAnswerWithTheirRecords)
{
    CRecord* bravo = AddRecord("bravo");
    CRecord* alpha = AddRecord("alpha");
    m_view->FillRecordList();
    // Filled, sorted and emptied without a list view item per record.
    EXPECT_TRUE(List().GetStyle() & LVS_OWNERDATA);
    ASSERT_EQ((int)List().SendMessage(LVM_GETITEMCOUNT), 2);
    for (const auto& row : {std::make_pair(0, alpha), std::make_pair(1, bravo)}) {
        LVITEMA item{};
        item.mask = LVIF_PARAM;
        item.iItem = row.first;
        ASSERT_TRUE(List().SendMessage(LVM_GETITEMA, 0, (LPARAM)&item));
        EXPECT_EQ(reinterpret_cast<CRecord*>(item.lParam), row.second) << row.first;
    }
    // Clearing the items also empties the list's own record array.
    List().DeleteAllItems();
    EXPECT_EQ(List().GetItemCount(), 0);
    EXPECT_TRUE(List().GetRecords().empty());
}

// delta starts selected. After the paste, only the pasted charlie and alpha are selected, at rows
// 2 and 0.
TEST_F(RecordList, PastedRecordsAreSelectedWhereverTheyLand)
{
    AddRecord("delta");
    AddRecord("bravo");
    m_view->FillRecordList();
    SelectRows({1});  // "delta": a paste selects only what it adds
    CDatabaseObj other;
    CStringArray values;
    values.Add("Unfiled");
    values.Add("charlie");
    CRecord* charlie = other.ImportRecord(values, 0, CStringArray(), CString(), 24, nullptr);
    values[1] = "alpha";
    CRecord* alpha = other.ImportRecord(values, 0, CStringArray(), CString(), 24, nullptr);
    PutOnClipboard(m_exchange.WriteRecords(other, {charlie, alpha}));

    // "charlie" lands between the rows, then "alpha" above it all.
    Command(ID_EDIT_PASTE);
    ASSERT_EQ(Rows(), (std::vector<std::string>{"alpha", "bravo", "charlie", "delta"}));
    std::vector<int> selected;
    for (int row = List().GetNextItem(-1, LVNI_SELECTED); row >= 0; row = List().GetNextItem(row, LVNI_SELECTED))
        selected.push_back(row);
    EXPECT_EQ(selected, (std::vector<int>{0, 2}));
}

// The focus stays on its record; of several pasted records the first, as
// it was selected alone for a moment, counts as viewed, and none is the
// selected record.
TEST_F(RecordList, APasteKeepsTheFocusOnItsRecordAndCountsTheFirstPastedAsViewed)
{
    // Row 4, "b50", has the focus and rows 1 and 3 are selected. The four pasted records land at
    // rows 0, 4, 7 and 9, the selection becomes only theirs, and the focus follows b50 to row 6.
    for (const char* name : {"b10", "b20", "b30", "b40", "b50", "b60"}) AddRecord(name);
    m_view->FillRecordList();
    List().SetItemState(4, LVIS_FOCUSED, LVIS_FOCUSED);  // "b50"
    SelectRows({1, 3});
    PutRecordsOnClipboard({{"Unfiled", "b35"}, {"Unfiled", "b05"}, {"Unfiled", "b55"}, {"Unfiled", "b70"}});

    Command(ID_EDIT_PASTE);
    EXPECT_EQ(Rows(), (std::vector<std::string>{"b05", "b10", "b20", "b30", "b35", "b40", "b50", "b55", "b60", "b70"}));
    EXPECT_EQ(SelectedRows(), (std::vector<std::string>{"b05", "b35", "b55", "b70"}));
    EXPECT_EQ(FocusedRow(), "b50");
    for (int row = 0; row < List().GetItemCount(); ++row) {
        const CRecord* record = List().GetRecordAt(row);
        const std::string text(record->GetField(0));
        const bool pasted = text == "b05" || text == "b35" || text == "b55" || text == "b70";
        if (pasted) {
            // b35 is first on the clipboard, so it alone has a view count of 1; the other three
            // stay at 0.
            EXPECT_EQ(text == "b35" ? 1 : 0, record->GetViewCount()) << text;
        }
    }
    // With four rows selected there is no single selected record.
    EXPECT_EQ(nullptr, m_view->GetSelectedRecord());
}

// One pasted record lands at row 1, between alpha and gamma. It becomes the selected record and is
// counted as viewed once.
TEST_F(RecordList, ASinglePastedRecordIsTheSelectedRecordCountedAsViewedOnce)
{
    AddRecord("alpha");
    AddRecord("gamma");
    m_view->FillRecordList();
    PutRecordsOnClipboard({{"Unfiled", "beta"}});
    Command(ID_EDIT_PASTE);
    CRecord* beta = m_view->GetSelectedRecord();
    ASSERT_NE(nullptr, beta);
    EXPECT_EQ(List().GetRecordAt(1), beta);
    EXPECT_EQ(beta->GetField(0), "beta");
    EXPECT_EQ(1, beta->GetViewCount());
}

// Under the Bank filter, the pasted Unfiled b30 joins the database (2 + 3 = 5 records) but not the
// list. b50 and b10 are listed and selected.
TEST_F(RecordList, UnderATypeFilterOnlyPastedRecordsOfThatTypeJoinTheList)
{
    CTypeItem* bank = AddType("Bank");
    AddRecord("b20", "", "Bank");
    AddRecord("b40");
    std::memcpy(State().typeFilter, bank->GetKey(), kUniqueKeySize);
    m_view->FillRecordList();
    ASSERT_EQ(Rows(), (std::vector<std::string>{"b20"}));
    PutRecordsOnClipboard({{"Unfiled", "b30"}, {"Bank", "b50"}, {"Bank", "b10"}});
    Command(ID_EDIT_PASTE);
    EXPECT_EQ(Rows(), (std::vector<std::string>{"b10", "b20", "b50"}));
    EXPECT_EQ(SelectedRows(), (std::vector<std::string>{"b10", "b50"}));
    EXPECT_EQ(Db().GetRecords().GetCount(), 5);
    // The listed ones are logged as added, in the clipboard's order, and
    // the log's file holds them.
    CLogEvents saved(CAppPrefMgr::GetInstance()->GetEventsLogPath());
    // The log is read back from its file path, so this checks what reached the disk.
    saved.Load();
    std::vector<std::string> logged;
    for (const auto& event : saved.GetEvents())
        if (event->GetAction() == "Record added") logged.push_back(event->GetDescription().Std());
    EXPECT_EQ(logged, (std::vector<std::string>{"b50", "b10"}));
}

// The row a shift-click extends the selection from.
int SelectionMark(CRecordListCtrl& list) { return (int)list.SendMessage(LVM_GETSELECTIONMARK); }

// Delete takes the selected rows away; the focus and the selection mark on
// a row that goes pass to the next row that stays, as the list view moves
// them when its rows go one by one.
TEST_F(RecordList, DeleteTakesTheSelectedRowsAndHandsTheFocusToTheNextRowThatStays)
{
    // Rows 1, 2, 5 and 7 (b20, b30, b60, b80) are selected. The focused b20 and the row below it
    // both go, so the focus lands on b40. The mark on b60 passes to b70, row 3 of b10, b40, b50,
    // b70.
    for (const char* name : {"b10", "b20", "b30", "b40", "b50", "b60", "b70", "b80"}) AddRecord(name);
    m_view->FillRecordList();
    SelectRows({1, 2, 5, 7});
    List().SetItemState(1, LVIS_FOCUSED, LVIS_FOCUSED);  // "b20", and "b30" below it goes too
    List().SendMessage(LVM_SETSELECTIONMARK, 0, 5);      // "b60"
    zvtest::ScriptedModal modal;
    // The confirmation is answered Yes, so the delete goes ahead.
    modal.AnswerMessageBox(IDYES);

    Command(ID_DELETE_ITEM);
    EXPECT_EQ(modal.MessageTexts(),
              (std::vector<std::string>{"Are you really sure you want to delete the selected item(s)?"}));
    EXPECT_EQ(Rows(), (std::vector<std::string>{"b10", "b40", "b50", "b70"}));
    EXPECT_TRUE(SelectedRows().empty());
    EXPECT_EQ(FocusedRow(), "b40");
    EXPECT_EQ(SelectionMark(List()), 3);  // "b70"
    // Deleted records stay in the database flagged as deleted, so only unflagged records are
    // counted: 8 - 4 = 4.
    int live = 0;
    for (POSITION pos = Db().GetRecords().GetHeadPosition(); pos;)
        if (!static_cast<const CBaseItem*>(Db().GetRecords().GetNext(pos))->IsDeleted()) ++live;
    EXPECT_EQ(live, 4);
    // Each deletion is logged, top to bottom, and the log's file holds them.
    CLogEvents saved(CAppPrefMgr::GetInstance()->GetEventsLogPath());
    saved.Load();
    std::vector<std::string> logged;
    for (const auto& event : saved.GetEvents())
        if (event->GetAction() == "Record deleted") logged.push_back(event->GetDescription().Std());
    EXPECT_EQ(logged, (std::vector<std::string>{"b20", "b30", "b60", "b80"}));
}

// With no row left below, the focus and the mark go to the last row.
TEST_F(RecordList, DeletingTheLastRowsHandsTheFocusToTheLastRowThatStays)
{
    // Rows 0, 3, 4 and 5 go, leaving b20 and b30. No row stays below the focused b50 or the marked
    // b60, so both move to b30, row 1.
    for (const char* name : {"b10", "b20", "b30", "b40", "b50", "b60"}) AddRecord(name);
    m_view->FillRecordList();
    SelectRows({0, 3, 4, 5});
    List().SetItemState(4, LVIS_FOCUSED, LVIS_FOCUSED);  // "b50"
    List().SendMessage(LVM_SETSELECTIONMARK, 0, 5);      // "b60"
    zvtest::ScriptedModal modal;
    modal.AnswerMessageBox(IDYES);

    Command(ID_DELETE_ITEM);
    EXPECT_EQ(Rows(), (std::vector<std::string>{"b20", "b30"}));
    EXPECT_TRUE(SelectedRows().empty());
    EXPECT_EQ(FocusedRow(), "b30");
    EXPECT_EQ(SelectionMark(List()), 1);

    // Every row gone: no focus and no mark.
    Command(ID_SELECT_ALL);
    // The second delete asks again, so another Yes is scripted for it.
    modal.AnswerMessageBox(IDYES);
    Command(ID_DELETE_ITEM);
    EXPECT_TRUE(Rows().empty());
    EXPECT_EQ(FocusedRow(), "");
    // LVM_GETSELECTIONMARK gives -1 when no row holds the mark.
    EXPECT_EQ(SelectionMark(List()), -1);
}

// ShowRemovedRecord takes alpha's row away; charlie moves from row 2 to row 1 and stays the only
// selected row.
TEST_F(RecordList, DeletingARecordKeepsTheOtherSelectedRowsOnTheirRecords)
{
    CRecord* alpha = AddRecord("alpha");
    AddRecord("bravo");
    CRecord* charlie = AddRecord("charlie");
    m_view->FillRecordList();
    SelectRows({2});  // "charlie"
    m_view->ShowRemovedRecord(alpha);
    ASSERT_EQ(Rows(), (std::vector<std::string>{"bravo", "charlie"}));
    EXPECT_EQ(List().GetSelectedCount(), 1u);
    EXPECT_EQ(List().GetRecordAt(List().GetNextItem(-1, LVNI_SELECTED)), charlie);
}

// Before-replace hook that returns 112, a failure, when the target is the database file and 0 for
// any other target.
int FailDatabaseSave(const CString&, const CString& target)
{
    return target.Right(20).CompareNoCase("ZorvikanDatabase.zdb") == 0 ? 112 : 0;
}

TEST_F(RecordList, APasteTellsTheLinesItLeftOutAndASaveThatFailed)
{
    AddRecord("alpha");
    m_view->FillRecordList();
    // Three records, each cut inside its labels.
    PutOnClipboard("Zorvikan Zkv File -v3.0\r\nF\r\nF,24,one,,,,,,,,,,0,l1\r\nF,24,two,,,,,,,,,,0,l1\r\n"
                   "F,24,three,,,,,,,,,,0,l1\r\n");
    zvtest::ScriptedModal modal;
    modal.AnswerMessageBox(IDOK);
    Command(ID_EDIT_PASTE);
    EXPECT_EQ(Db().GetRecords().GetCount(), 1);
    EXPECT_EQ(modal.MessageTexts(),
              (std::vector<std::string>{"0 item(s) were imported.\r\n3 line(s) were damaged or cut short and were not "
                                        "imported: line(s) 3, 4, 5."}));

    // Whole records whose save fails: kept in memory, and said.
    CDatabaseObj other;
    CStringArray values;
    values.Add("Unfiled");
    values.Add("zulu");
    CRecord* zulu = other.ImportRecord(values, 0, CStringArray(), CString(), 24, nullptr);
    PutOnClipboard(m_exchange.WriteRecords(other, {zulu}));
    // While this hook is installed every replacement of the database file fails. The pasted zulu
    // stays in memory, two records in all, and a second message reports the failed save.
    const BeforeReplaceHook previous = SetBeforeReplaceHook(&FailDatabaseSave);
    modal.AnswerMessageBox(IDOK);
    Command(ID_EDIT_PASTE);
    SetBeforeReplaceHook(previous);
    EXPECT_EQ(Db().GetRecords().GetCount(), 2);
    ASSERT_EQ(modal.MessageTexts().size(), 2u);
    EXPECT_EQ(modal.MessageTexts()[1],
              "The database could not be saved. The change is kept only until the program ends.\r\n\r\nDisk full.");
    EXPECT_TRUE(modal.Unanswered().empty());
}

// The update handler greys paste while the clipboard is held, but the handler run directly must
// still fail without importing: one error message, and the count stays at 1.
TEST_F(RecordList, PasteWhenTheClipboardCannotBeOpenedSaysSoAndImportsNothing)
{
    AddRecord("alpha");
    m_view->FillRecordList();
    CDatabaseObj other;
    CStringArray values;
    values.Add("Unfiled");
    values.Add("zulu");
    CRecord* zulu = other.ImportRecord(values, 0, CStringArray(), CString(), 24, nullptr);
    PutOnClipboard(m_exchange.WriteRecords(other, {zulu}));
    zvtest::ScriptedModal modal;
    modal.AnswerMessageBox(IDOK);
    HoldClipboard();
    // The command is greyed while the clipboard cannot be read; the paste
    // may still find it taken by the time it runs.
    zvtest::EnableProbe ui;
    ui.m_nID = ID_EDIT_PASTE;
    ui.DoUpdate(m_view, FALSE);
    EXPECT_FALSE(ui.on);
    ViewMembers::Paste(*m_view);
    ReleaseClipboardHolder();
    EXPECT_EQ(modal.MessageTexts(), (std::vector<std::string>{"There was an error opening the Windows clipboard."}));
    EXPECT_EQ(Db().GetRecords().GetCount(), 1);
}

// 60 rows are more than a page, as the asserts on perPage check, so page down moves the top row by
// exactly one page and page up moves it back to 0.
TEST_F(RecordList, SelectAllSelectsEveryRowPageDownScrollsAPage)
{
    for (int i = 0; i < 60; ++i) {
        char name[8];
        std::snprintf(name, sizeof name, "r%02d", i);
        AddRecord(name);
    }
    m_view->FillRecordList();
    Command(ID_SELECT_ALL);
    EXPECT_EQ(List().GetSelectedCount(), 60u);
    const int perPage = List().GetCountPerPage();
    ASSERT_GT(perPage, 0);
    ASSERT_LT(perPage, 60);
    Command(ID_PAGE_DOWN);
    EXPECT_EQ(List().GetTopIndex(), perPage);
    Command(ID_PAGE_UP);
    EXPECT_EQ(List().GetTopIndex(), 0);
}

// Typing "m" with field 1 sorted ascending (apple, mango, melon) selects the first match, mango at
// row 1. The character is sent to the view, not to the list.
TEST_F(RecordList, TypedCharactersFindARowByTheSortedColumn)
{
    AddRecord("apple");
    AddRecord("melon");
    AddRecord("mango");
    m_view->FillRecordList();
    ::SendMessageA(m_view->m_hWnd, WM_CHAR, 'm', 0);
    EXPECT_EQ(List().GetNextItem(-1, LVNI_SELECTED), 1);  // "mango"
}

// With Bank chosen, the chooser's caption reads "Show Bank A", its first field label. The change
// goes into the type's own columns without a question, and the header drops to 14 items.
TEST_F(RecordList, TheColumnChooserNamesATypesFieldsAndHidesWhatIsUnchecked)
{
    CTypeItem* bank = AddType("Bank");
    std::memcpy(State().typeFilter, bank->GetKey(), kUniqueKeySize);
    m_view->LoadListColumns(true);
    zvtest::ScriptedModal modal;
    std::string caption;
    modal.OnModal([&](CWnd& dialog) {
        char text[100] = {};
        ::GetDlgItemTextA(dialog.m_hWnd, 1033, text, sizeof text);
        caption = text;
        ::CheckDlgButton(dialog.m_hWnd, 1030, BST_UNCHECKED);
        zvtest::ScriptedModal::PressButton(dialog, IDOK);
    });
    Command(ID_COLUMN_CHOOSER);
    EXPECT_EQ(caption, "Show Bank A");
    EXPECT_TRUE(modal.MessageBoxes().empty());  // asked only for all types
    EXPECT_FALSE(bank->GetColumns().IsColumnVisible(kColumnType));
    EXPECT_EQ(List().GetHeaderCtrl()->GetItemCount(), 14);
}

// Under all types the caption reads "Show Column 1". A Yes/No question, with No as the default,
// asks whether to apply the set to every type; Yes writes it into both types, the file and the
// preferences.
TEST_F(RecordList, TheColumnChooserForAllTypesMayCopyTheSetToEveryType)
{
    CTypeItem* bank = AddType("Bank");
    CTypeItem* mail = AddType("Mail");
    zvtest::ScriptedModal modal;
    modal.OnModal([&](CWnd& dialog) {
        char text[100] = {};
        ::GetDlgItemTextA(dialog.m_hWnd, 1033, text, sizeof text);
        EXPECT_STREQ(text, "Show Column 1");
        ::CheckDlgButton(dialog.m_hWnd, 1032, BST_UNCHECKED);
        zvtest::ScriptedModal::PressButton(dialog, IDOK);
    });
    modal.AnswerMessageBox(IDYES);
    Command(ID_COLUMN_CHOOSER);
    ASSERT_EQ(modal.MessageBoxes().size(), 1u);
    EXPECT_EQ(modal.MessageBoxes()[0].text, "Do you want the current column settings to be applied to all views?");
    // Masking with MB_YESNO | MB_DEFBUTTON2 checks both the buttons and that No is the default.
    EXPECT_EQ(modal.MessageBoxes()[0].type & (MB_YESNO | MB_DEFBUTTON2), (UINT)(MB_YESNO | MB_DEFBUTTON2));
    EXPECT_FALSE(bank->GetColumns().IsColumnVisible(kColumnCategory));
    EXPECT_FALSE(mail->GetColumns().IsColumnVisible(kColumnCategory));
    // In the file at once, not only with some later save.
    CDatabaseObj saved;
    ASSERT_EQ(0, saved.Load(Db().GetFilePath()));
    for (CTypeItem* type : {bank, mail}) {
        const auto* stored = static_cast<CTypeItem*>(saved.GetTypes().FindByKey(type->GetKey()));
        ASSERT_NE(nullptr, stored) << type->GetName();
        EXPECT_FALSE(stored->GetColumns().IsColumnVisible(kColumnCategory)) << type->GetName();
    }
    EXPECT_FALSE(CAppPrefMgr::GetInstance()
                     ->GetPrefs()
                     ->GetShowColumns(CZorvikanDesktopApp::GetPrefsSection(), App().GetCurrentUser())
                     .IsColumnVisible(kColumnCategory));
}

// Unchecking a box and then cancelling leaves the Type column shown and all 15 header items in
// place.
TEST_F(RecordList, CancellingTheColumnChooserChangesNothing)
{
    zvtest::ScriptedModal modal;
    modal.OnModal([&](CWnd& dialog) {
        ::CheckDlgButton(dialog.m_hWnd, 1030, BST_UNCHECKED);
        zvtest::ScriptedModal::PressButton(dialog, IDCANCEL);
    });
    Command(ID_COLUMN_CHOOSER);
    EXPECT_TRUE(m_view->GetListColumns().IsColumnVisible(kColumnType));
    EXPECT_EQ(List().GetHeaderCtrl()->GetItemCount(), 15);
}

}  // namespace
