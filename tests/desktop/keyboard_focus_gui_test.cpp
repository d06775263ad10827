// The keyboard stays where the user was: once a dialog opened from the main
// window has ended (by its Enter or its Esc, typed as the keyboard gives
// them and handled by the program's own loop), the focus is back on the
// control that had it, the record list, the tree, the panel's lists or the
// search box, and the arrows move on from there (after the lock, the cut's
// put-back and the paste: keyboard_lock_gui_test.cpp). And a dialog that
// scrolls on a small screen shows the control Tab gives the keyboard to, and
// scrolls by the mouse wheel, turned, turned with Shift and tilted. Run at
// 100 and 150 % (tests/support/at_dpi.sh).
#include <gtest/gtest.h>

#include <windows.h>
#include <commctrl.h>

#include <set>
#include <string>

#include "app/res/RecordDialogsRes.h"
#include "app/res/SyncFilesRes.h"
#include "mainwindow/MainWindowIds.h"
#include "mainwindow/details/ZorvikanDetailView.h"
#include "tests/desktop/KeyboardFocusTest.h"
#include "tests/support/KeyPress.h"
#include "tests/support/ScopedWorkArea.h"
#include "tests/support/ScriptedModal.h"
#include "tests/support/TestDpi.h"
#include "toolkit/ToolkitIds.h"

CZorvikanDesktopApp theApp(RUNTIME_CLASS(CZorvikanDesktopView));

namespace {

using KeyboardFocus = zvtest::KeyboardFocusTest;
using zvtest::NameOf;
using zvtest::ScriptedModal;

// The dialogs the user met, each ended by the key named: the list
// has the focus after them, and Down selects the next record.
TEST_F(KeyboardFocus, TheArrowsMoveOnInTheListAfterEveryDialog)
{
    const struct {
        const char* name;
        UINT command;
        BYTE key;
    } cases[] = {{"the record editor, by Enter", ID_EDIT_ITEM, VK_RETURN},
                 {"the record editor, by Esc", ID_EDIT_ITEM, VK_ESCAPE},
                 {"Options, by Esc", ID_OPTIONS, VK_ESCAPE},
                 {"Options, by Enter", ID_OPTIONS, VK_RETURN},
                 {"File Synchronization, by Esc", ID_DATABASE_SYNC, VK_ESCAPE}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        FocusTheFirstRow();
        RunAndEndByKey(c.command, c.key);
        EXPECT_EQ(NameOf(List().m_hWnd), NameOf(::GetFocus()));
        const int before = SelectedRow();
        ASSERT_GE(before, 0);
        zvtest::PressKeys({}, VK_DOWN);
        EXPECT_EQ(before + 1, SelectedRow()) << "Down selects the next record";
    }
}

// Wherever the focus was, the tree, a panel list or the search box, it is
// there again after the dialog.
TEST_F(KeyboardFocus, TheFocusGoesBackWhereItWas)
{
    // The search box.
    FocusTheFirstRow();
    ::SetFocus(SearchBox());
    ASSERT_EQ(SearchBox(), ::GetFocus());
    RunAndEndByKey(ID_OPTIONS, VK_ESCAPE);
    EXPECT_EQ(NameOf(SearchBox()), NameOf(::GetFocus()));

    // The tree, where Down then moves on.
    Command(ID_VIEW_TREE);
    CTreeCtrlEx& tree = m_view->GetTree();
    tree.SetFocus();
    ASSERT_EQ(tree.m_hWnd, ::GetFocus());
    const HTREEITEM selected = tree.GetSelectedItem();
    ASSERT_NE(nullptr, selected);
    tree.Expand(selected, TVE_EXPAND);  // its records below it
    RunAndEndByKey(ID_OPTIONS, VK_ESCAPE);
    EXPECT_EQ(NameOf(tree.m_hWnd), NameOf(::GetFocus()));
    zvtest::PressKeys({}, VK_DOWN);
    EXPECT_NE(selected, tree.GetSelectedItem()) << "Down moves in the tree";

    // The panel's record list.
    Command(ID_VIEW_PANEL);
    CListCtrlEx& records = m_view->GetPanelRecords();
    ASSERT_TRUE(m_view->FocusNextPane());
    ASSERT_EQ(records.m_hWnd, ::GetFocus());
    RunAndEndByKey(ID_EDIT_ITEM, VK_ESCAPE);
    EXPECT_EQ(NameOf(records.m_hWnd), NameOf(::GetFocus()));
}

// A click on a tool button, the view's, the tool bar's or a copy button of
// the details pane, leaves the keyboard on the list, with the dialog the
// button opened or without one.
TEST_F(KeyboardFocus, AClickOnAToolButtonLeavesTheKeyboardWhereItWas)
{
    const HWND view = m_view->m_hWnd, pane = m_view->GetDetailsPane().m_hWnd;
    const struct {
        const char* name;
        HWND parent;
        UINT id;
        bool opensDialog;
    } cases[] = {{"Edit Item", view, ID_EDIT_ITEM, true},
                 {"Options", m_frame->GetDialogToolbar().m_hWnd, ID_OPTIONS, true},
                 {"Copy Field 1", pane, CZorvikanDetailView::kCopyFieldFirstId, false},
                 {"Show / Hide Details", view, ID_SHOW_DETAILS, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        FocusTheFirstRow();
        zvtest::PumpPendingMessages();
        const HWND button = ::GetDlgItem(c.parent, c.id);
        ASSERT_TRUE(button && ::IsWindowVisible(button));
        if (c.opensDialog) {
            ScriptedModal modal;
            bool ended = false;
            modal.OnModal([&](CWnd&) {
                zvtest::PressKeys({}, VK_ESCAPE);
                ended = true;
            });
            zvtest::SendClickOn(button);
            ASSERT_TRUE(zvtest::PumpUntil([&] { return ended && !m_view->GetModalGuard().IsModalOpen(); }, 10000));
        } else {
            zvtest::ClickOn(button);
        }
        EXPECT_EQ(NameOf(List().m_hWnd), NameOf(::GetFocus()));
        zvtest::PressKeys({}, VK_DOWN);
        EXPECT_EQ(1, SelectedRow()) << "Down selects the next record";
    }
}

// A focus the view itself is given (the frame activated with nothing of
// its own to go back to) goes on to the records shown.
TEST_F(KeyboardFocus, TheViewHandsItsFocusToTheRecordsShown)
{
    FocusTheFirstRow();
    m_view->SetFocus();
    EXPECT_EQ(NameOf(List().m_hWnd), NameOf(::GetFocus()));
    Command(ID_VIEW_TREE);
    m_view->SetFocus();
    EXPECT_EQ(NameOf(m_view->GetTree().m_hWnd), NameOf(::GetFocus()));
    // In panel mode its records, where the arrows move between records, not
    // its types, where they would change the filter.
    Command(ID_VIEW_PANEL);
    m_view->SetFocus();
    EXPECT_EQ(NameOf(m_view->GetPanelRecords().m_hWnd), NameOf(::GetFocus()));
}

// Lies wholly inside the client area of the dialog, a combo box's edit with
// its combo; along an axis where it is larger than that area, from its start.
bool InSight(HWND dialog, HWND control)
{
    char name[16] = {};
    HWND parent = ::GetParent(control);
    if (parent != dialog && ::GetClassNameA(parent, name, sizeof name) && lstrcmpiA(name, "ComboBox") == 0)
        control = parent;
    RECT r{}, client{};
    ::GetWindowRect(control, &r);
    ::MapWindowPoints(HWND_DESKTOP, dialog, reinterpret_cast<POINT*>(&r), 2);
    ::GetClientRect(dialog, &client);
    auto shown = [](LONG from, LONG to, LONG end) { return to - from > end ? from == 0 : from >= 0 && to <= end; };
    return shown(r.left, r.right, client.right) && shown(r.top, r.bottom, client.bottom);
}

int TabStops(HWND dialog)
{
    int stops = 0;
    for (HWND c = ::GetWindow(dialog, GW_CHILD); c; c = ::GetWindow(c, GW_HWNDNEXT))
        if ((::GetWindowLongA(c, GWL_STYLE) & WS_TABSTOP) && ::IsWindowVisible(c) && ::IsWindowEnabled(c)) ++stops;
    return stops;
}

// On a screen as small for the text size as 1024 x 768 is at 150 %, File
// Synchronization and the record editor open within it and scroll: Tab
// round every control shows each as it gets the keyboard, the buttons at
// the far end among them, and the wheel scrolls the dialog.
TEST_F(KeyboardFocus, ADialogThatScrollsShowsTheFocusedControlAndScrollsByTheWheel)
{
    const int dpi = zvtest::AskedDpi();
    const RECT work{0, 0, ::MulDiv(1024, dpi, 144), ::MulDiv(768, dpi, 144)};
    const zvtest::ScopedWorkArea small(work);
    const struct {
        const char* name;
        UINT command;
        std::set<int> buttons;  // the buttons Tab must show
        int beyond;             // one beyond the part first shown
    } cases[] = {{"File Synchronization", ID_DATABASE_SYNC, {IDC_SYNC_OK, IDCANCEL, IDC_SYNC_APPLY}, IDCANCEL},
                 {"the record editor", ID_EDIT_ITEM, {IDOK, IDCANCEL, IDC_DV_PRINT}, IDC_DV_PRINT}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        FocusTheFirstRow();
        ScriptedModal modal;
        modal.OnModal([&](CWnd& wnd) {
            HWND dialog = wnd.m_hWnd;
            RECT r{};
            ::GetWindowRect(dialog, &r);
            EXPECT_TRUE(r.left >= work.left && r.top >= work.top && r.right <= work.right && r.bottom <= work.bottom)
                << "within the work area";
            const LONG style = ::GetWindowLongA(dialog, GWL_STYLE);
            ASSERT_TRUE(style & (WS_HSCROLL | WS_VSCROLL)) << "the dialog scrolls on this screen";

            std::set<int> shown;
            for (int tab = 0; tab <= TabStops(dialog); ++tab) {
                HWND focus = ::GetFocus();
                ASSERT_TRUE(focus && ::IsChild(dialog, focus)) << "tab " << tab;
                if (InSight(dialog, focus))
                    shown.insert(::GetDlgCtrlID(focus));
                else
                    ADD_FAILURE() << NameOf(focus) << " has the keyboard out of sight";
                zvtest::PressKeys({}, VK_TAB);
            }
            for (int id : c.buttons) EXPECT_TRUE(shown.count(id)) << "button " << id << " shown with the keyboard";

            // The wheel, with the keyboard on a button beyond the part first
            // shown, the part that shows it in sight and the pointer kept
            // where it shows (a list under the pointer would scroll itself):
            // turned or tilted back towards the start and forth again.
            HWND beyond = ::GetDlgItem(dialog, c.beyond);
            auto pointAtBeyond = [beyond] {
                RECT button{};
                ::GetWindowRect(beyond, &button);
                ::SetCursorPos((button.left + button.right) / 2, (button.top + button.bottom) / 2);
            };
            const int bar = (style & WS_VSCROLL) ? SB_VERT : SB_HORZ;
            const struct {
                const char* how;
                std::initializer_list<BYTE> held;
                DWORD wheel;
                int back;  // the delta towards the start
                int bar;
            } turns[] = {{"turned", {}, MOUSEEVENTF_WHEEL, WHEEL_DELTA, bar},
                         {"turned with Shift", {VK_SHIFT}, MOUSEEVENTF_WHEEL, WHEEL_DELTA, SB_HORZ},
                         {"tilted", {}, MOUSEEVENTF_HWHEEL, -WHEEL_DELTA, SB_HORZ}};
            for (const auto& turn : turns) {
                if (!(style & (turn.bar == SB_HORZ ? WS_HSCROLL : WS_VSCROLL))) continue;
                ::SendMessageA(dialog, turn.bar == SB_HORZ ? WM_HSCROLL : WM_VSCROLL, SB_TOP, 0);
                // From the control before it, as by Shift+Tab from there.
                ::SetFocus(::GetNextDlgTabItem(dialog, beyond, TRUE));
                ::SetFocus(beyond);
                const int shown = ::GetScrollPos(dialog, turn.bar);
                ASSERT_GT(shown, 0) << NameOf(beyond) << " lies beyond the part first shown";
                pointAtBeyond();
                zvtest::TurnWheel(turn.held, turn.wheel, turn.back);
                EXPECT_LT(::GetScrollPos(dialog, turn.bar), shown) << "the wheel " << turn.how << " back";
                zvtest::TurnWheel(turn.held, turn.wheel, -turn.back);
                EXPECT_EQ(shown, ::GetScrollPos(dialog, turn.bar)) << "the wheel " << turn.how << " forth";
            }
            zvtest::PressKeys({}, VK_ESCAPE);
        });
        Command(c.command);
        EXPECT_EQ(0u, modal.PendingAnswers());
    }
}

}  // namespace
