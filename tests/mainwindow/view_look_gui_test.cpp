// The main window as drawn on the test display: the view's tool buttons and
// the tool bar's Options button show rendered pictures, the empty search box
// its hint and the one holding text its frame, the record list's header the
// sort arrow, the details pane its copy buttons beside the text.
#include <gtest/gtest.h>

#include <windows.h>
#include <commctrl.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "app/frame/MainFrm.h"
#include "app/logon/LogonRes.h"
#include "app/services/ZorvikanDesktopApp.h"
#include "core/crypto/SecretString.h"
#include "core/items/Record.h"
#include "core/items/TypeItem.h"
#include "core/prefs/AppPrefMgr.h"
#include "core/prefs/AppPrefs.h"
#include "core/store/DatabaseObj.h"
#include "core/store/MasterPwdMgr.h"
#include "mainwindow/MainWindowIds.h"
#include "mainwindow/models/RecordColumns.h"
#include "mainwindow/view/ZorvikanDesktopView.h"
#include "tests/support/AppWindowTest.h"
#include "tests/support/DatabaseWriter.h"
#include "tests/support/RecordBuilder.h"
#include "tests/support/ScriptedModal.h"
#include "toolkit/ToolkitIds.h"
#include "toolkit/toolbar/DialogToolbar.h"

namespace {

using zvtest::TestKey;

// Every pixel of a rectangle of a window as shown, row by row.
std::vector<std::vector<COLORREF>> Pixels(HWND window, RECT r)
{
    std::vector<std::vector<COLORREF>> rows;
    HDC dc = ::GetDC(window);
    for (int y = r.top; y < r.bottom; ++y) {
        rows.emplace_back();
        for (int x = r.left; x < r.right; ++x) rows.back().push_back(::GetPixel(dc, x, y));
    }
    ::ReleaseDC(window, dc);
    return rows;
}

std::vector<std::vector<COLORREF>> Pixels(HWND window)
{
    RECT r{};
    ::GetClientRect(window, &r);
    return Pixels(window, r);
}

size_t DistinctColours(const std::vector<std::vector<COLORREF>>& rows)
{
    std::set<COLORREF> colours;
    for (const auto& row : rows) colours.insert(row.begin(), row.end());
    return colours.size();
}

void Redraw(HWND window)
{
    ::RedrawWindow(window, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW | RDW_ALLCHILDREN);
}

class ViewLook : public zvtest::AppWindowTest {
protected:
    ViewLook() : AppWindowTest("zvlook") {}

    void WriteDatabase()
    {
        CUserItem* user = App().GetCurrentUser();
        CDatabaseObj db;
        ASSERT_EQ(0, db.OpenInFolder(CAppPrefMgr::GetInstance()->GetUserDirectory(user)));
        zvtest::AddType(db, "Bank", 0x41);
        for (const char* name : {"alpha", "Zeta"}) {
            auto* record = static_cast<CRecord*>(db.GetRecords().NewItem());
            record->SetTypeKey(TestKey(0x41).b);
            record->SetField(0, name);
            record->SetField(1, "alice");
            record->SetField(2, "smtp.example.org");
            CStringArray labels;
            for (const char* label : {"Name", "Username", "Host", "", "", "", "", "", "", ""}) labels.Add(label);
            record->SetCustomLabels(labels);
            record->SetNotes(CString("notes of ") + name);
            db.GetRecords().Add(record);
        }
        ASSERT_EQ(0, db.Save());
    }
    void OpenShown()
    {
        OpenWindow();
        m_frame->ShowWindow(SW_SHOW);
        Redraw(m_hFrame);
    }
    CDialogToolbar& Bar() { return m_frame->GetDialogToolbar(); }

    // The arrow of each header item of the record list, by column id: 1 up,
    // -1 down, 0 none.
    std::vector<std::pair<int, int>> HeaderArrows()
    {
        std::vector<std::pair<int, int>> arrows;
        CHeaderCtrl* header = m_view->GetRecordList().GetHeaderCtrl();
        for (int i = 0; header && i < header->GetItemCount(); ++i) {
            HDITEMA item{};
            item.mask = HDI_FORMAT | HDI_LPARAM;
            header->GetItem(i, &item);
            const int arrow = (item.fmt & HDF_SORTUP) ? 1 : (item.fmt & HDF_SORTDOWN) ? -1 : 0;
            if (arrow) arrows.emplace_back((int)item.lParam, arrow);
        }
        return arrows;
    }
    void ClickHeading(int item)
    {
        HDITEMA hd{};
        NMHEADERA nm{};
        nm.hdr.hwndFrom = m_view->GetRecordList().GetHeaderCtrl()->m_hWnd;
        nm.hdr.idFrom = (UINT_PTR)::GetDlgCtrlID(nm.hdr.hwndFrom);
        nm.hdr.code = HDN_ITEMCLICKA;
        nm.iItem = item;
        nm.pitem = &hd;
        ::SendMessageA(m_view->m_hWnd, WM_NOTIFY, nm.hdr.idFrom, (LPARAM)&nm);
    }
    int HeaderIndexOf(int column)
    {
        CHeaderCtrl* header = m_view->GetRecordList().GetHeaderCtrl();
        for (int i = 0; i < header->GetItemCount(); ++i) {
            HDITEMA item{};
            item.mask = HDI_LPARAM;
            header->GetItem(i, &item);
            if (item.lParam == column) return i;
        }
        return -1;
    }
};

// A picture rendered from an icon set shades its edges: each face holds
// many colours, where a glyph of cells had its ink, its ground and its frame.
TEST_F(ViewLook, ToolButtonsAndOptionsShowRenderedPictures)
{
    WriteDatabase();
    OpenShown();
    const UINT ids[] = {ID_EDIT_ITEM,    ID_DELETE_ITEM,    ID_TOGGLE_MASK, ID_EMAIL_ITEMS,    ID_AUTO_FILL,
                        ID_PRINT_RECORD, ID_ADD_ATTACHMENT, ID_NEW_ITEM,    ID_DUPLICATE_ITEM, ID_SHOW_DETAILS};
    for (UINT id : ids) {
        CBitmapButton* button = m_view->GetToolButton(id);
        ASSERT_NE(nullptr, button) << id;
        Redraw(button->m_hWnd);
        EXPECT_GE(DistinctColours(Pixels(button->m_hWnd)), 12u) << "tool button " << id;
    }
    Redraw(Bar().m_btnOptions.m_hWnd);
    EXPECT_GE(DistinctColours(Pixels(Bar().m_btnOptions.m_hWnd)), 12u) << "Options";
}

// The empty box shows the hint where its text goes (anti-aliased letters
// and a magnifier); a box holding text keeps its face's frame and arrow.
TEST_F(ViewLook, TheSearchBoxShowsItsHintAndKeepsItsFrameWithText)
{
    WriteDatabase();
    OpenShown();
    HWND cue = ::GetDlgItem(Bar().m_hWnd, IDC_TOOLBAR_SEARCH_CUE);
    ASSERT_NE(nullptr, cue);
    ASSERT_TRUE(::IsWindowVisible(cue));
    Redraw(cue);
    EXPECT_GE(DistinctColours(Pixels(cue, RECT{2, 3, 108, 18})), 8u);

    HWND box = Bar().m_edSearch.m_hWnd;
    ::SetFocus(box);
    ::SetWindowTextA(box, "a");
    ::UpdateWindow(box);
    RECT r{};
    ::GetClientRect(box, &r);
    ASSERT_EQ(142, r.right);
    ASSERT_EQ(20, r.bottom);
    const auto face = Pixels(box);
    const COLORREF frame = RGB(0x5A, 0x6E, 0xA0);
    int framed = 0, dark = 0;
    for (int x = 0; x < 142; ++x) framed += (face[0][x] == frame) + (face[19][x] == frame);
    for (int y = 0; y < 20; ++y) framed += (face[y][0] == frame) + (face[y][141] == frame);
    // The drop-down arrow of the history button.
    for (int y = 3; y < 18; ++y)
        for (int x = 127; x < 140; ++x) dark += face[y][x] == RGB(0x40, 0x40, 0x40);
    // The letter itself, drawn over the face.
    int ink = 0;
    for (int y = 3; y < 18; ++y)
        for (int x = 2; x < 108; ++x) ink += GetRValue(face[y][x]) < 0x80;
    EXPECT_EQ(2 * 142 + 2 * 20, framed);
    EXPECT_GE(dark, 20);
    EXPECT_GE(ink, 4);
    // Deleting the letter shows the clean empty face under the text area.
    ::SetWindowTextA(box, "");
    ::UpdateWindow(box);
    const auto empty = Pixels(box);
    EXPECT_EQ(frame, empty[0][0]);
    EXPECT_EQ(frame, empty[19][141]);
}

// The sorted column's heading carries the arrow of its direction, through
// clicks, a switch of columns and a lock and unlock.
TEST_F(ViewLook, TheSortedColumnsHeadingShowsTheArrow)
{
    WriteDatabase();
    OpenShown();
    using Arrows = std::vector<std::pair<int, int>>;
    EXPECT_EQ((Arrows{{kColumnFirstField, 1}}), HeaderArrows());
    ClickHeading(HeaderIndexOf(kColumnFirstField));
    EXPECT_EQ((Arrows{{kColumnFirstField, -1}}), HeaderArrows());
    ClickHeading(HeaderIndexOf(kColumnType));
    EXPECT_EQ((Arrows{{kColumnType, 1}}), HeaderArrows());
    ClickHeading(HeaderIndexOf(kColumnType));

    ASSERT_EQ(0, GetMasterPwdMgr()->StoreNewPassword(CSecretString("Look-Pw-1"), m_view->GetDatabase()));
    zvtest::ScriptedModal modal;
    modal.OnModal([](CWnd& dlg) {
        dlg.SetDlgItemText(IDC_PASSWORD, "Look-Pw-1");
        zvtest::ScriptedModal::PressButton(dlg, IDOK);
    });
    ::SendMessageA(m_view->m_hWnd, WM_COMMAND, ID_LOCK_APP, 0);
    EXPECT_FALSE(m_view->IsLocked());
    EXPECT_EQ((Arrows{{kColumnType, -1}}), HeaderArrows());
    // A new column set (the chooser's road) keeps it too.
    m_view->LoadListColumns(true);
    EXPECT_EQ((Arrows{{kColumnType, -1}}), HeaderArrows());
    EXPECT_TRUE(modal.Unanswered().empty());
}

// The details pane at the start: its copy buttons lie inside its client
// area (no scroll bar beneath them), 3 pixels from its right edge, and a
// value keeps a clear gap after its label ("Username:" then "alice").
TEST_F(ViewLook, TheDetailsPaneKeepsItsButtonsInsideAndItsValuesApartFromTheirLabels)
{
    WriteDatabase();
    OpenShown();
    HWND pane = m_view->GetDetailsPane().m_hWnd;
    Redraw(pane);
    RECT client{};
    ::GetClientRect(pane, &client);
    int shown = 0;
    for (int id = 2100; id < 2110; ++id) {
        HWND button = ::GetDlgItem(pane, id);
        if (!button || !::IsWindowVisible(button)) continue;
        ++shown;
        RECT r{};
        ::GetWindowRect(button, &r);
        ::MapWindowPoints(HWND_DESKTOP, pane, reinterpret_cast<POINT*>(&r), 2);
        EXPECT_EQ(client.right - 3, r.right) << id;
        EXPECT_EQ(client.right - 15, r.left) << id;
    }
    EXPECT_EQ(3, shown);
    // Each shows its rendered copy picture.
    HWND copy = ::GetDlgItem(pane, 2100);
    Redraw(copy);
    EXPECT_GE(DistinctColours(Pixels(copy)), 8u);
    const LONG style = ::GetWindowLongA(pane, GWL_STYLE);
    SCROLLBARINFO bar{sizeof bar};
    ::GetScrollBarInfo(pane, OBJID_VSCROLL, &bar);
    EXPECT_TRUE(!(style & WS_VSCROLL) || (bar.rgstate[0] & STATE_SYSTEM_INVISIBLE))
        << "a scroll bar with nothing to scroll";

    // The "Username:" row: the widest gap between inked columns is the one
    // between the label and the value.
    const int line = m_view->GetLineHeight();
    const int top = client.top + m_view->GetHeadingHeight() + 11 + line;
    const auto row = Pixels(pane, RECT{client.left + 8, top, client.right - 20, top + line});
    std::vector<bool> inked(row[0].size(), false);
    for (const auto& pixels : row)
        for (size_t x = 0; x < pixels.size(); ++x) inked[x] = inked[x] || GetRValue(pixels[x]) < 0x80;
    int widest = 0, gap = -1;
    for (size_t x = 0; x < inked.size(); ++x) {
        if (inked[x]) {
            widest = std::max(widest, gap);
            gap = 0;
        } else if (gap >= 0) {
            ++gap;
        }
    }
    EXPECT_GE(widest, 9);
}

// Panel mode: no list shows an empty horizontal scroll bar, and the smart
// lists' counts stand apart from their names as the types' do.
TEST_F(ViewLook, ThePanelsListsShowNoEmptyHorizontalScrollBar)
{
    WriteDatabase();
    OpenShown();
    ::SendMessageA(m_view->m_hWnd, WM_COMMAND, ID_VIEW_PANEL, 0);
    Redraw(m_hFrame);
    for (CListCtrlEx* list : {&m_view->GetPanelTypes(), &m_view->GetPanelRecords(), &m_view->GetPanelSmartLists()}) {
        SCROLLBARINFO bar{sizeof bar};
        ASSERT_TRUE(::GetScrollBarInfo(list->m_hWnd, OBJID_HSCROLL, &bar));
        EXPECT_TRUE(bar.rgstate[0] & STATE_SYSTEM_INVISIBLE) << list->GetDlgCtrlID();
    }
    EXPECT_EQ(std::string("Recently Added (0)"), std::string(m_view->GetPanelSmartLists().GetItemText(0, 0)));
}

// With a large list font the panel's type icons sit in the middle of their
// rows, as much room above as below.
TEST_F(ViewLook, ThePanelsTypeIconsAreCentredInTallRows)
{
    WriteDatabase();
    LOGFONTA large{};
    large.lfHeight = -32;
    large.lfWeight = FW_NORMAL;
    lstrcpyA(large.lfFaceName, "Tahoma");
    BYTE bytes[60] = {};
    std::memcpy(bytes, &large, sizeof bytes);
    CAppPrefMgr::GetInstance()->GetPrefs()->SetFont(App().GetCurrentUser(), bytes);
    OpenShown();
    ::SendMessageA(m_view->m_hWnd, WM_COMMAND, ID_VIEW_PANEL, 0);
    CListCtrlEx& types = m_view->GetPanelTypes();
    ASSERT_GT(types.GetItemCount(), 0);
    types.SetItemState(0, 0, LVIS_SELECTED | LVIS_FOCUSED);
    Redraw(types.m_hWnd);
    RECT row{}, icon{};
    ASSERT_TRUE(types.GetItemRect(0, &row, LVIR_BOUNDS));
    ASSERT_TRUE(types.GetItemRect(0, &icon, LVIR_ICON));
    ASSERT_GT(row.bottom - row.top, 24);
    const COLORREF ground = (COLORREF)types.SendMessage(LVM_GETBKCOLOR);
    const auto pixels = Pixels(types.m_hWnd, RECT{icon.left, row.top, icon.left + 19, row.bottom});
    int first = -1, last = -1;
    for (size_t y = 0; y < pixels.size(); ++y)
        for (COLORREF c : pixels[y])
            if (c != ground) {
                if (first < 0) first = (int)y;
                last = (int)y;
            }
    ASSERT_GE(first, 0);
    const int above = first, below = (int)pixels.size() - 1 - last;
    EXPECT_LE(std::abs(above - below), 3) << above << " above, " << below << " below";
}

}  // namespace
