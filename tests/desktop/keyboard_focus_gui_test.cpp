// The keyboard stays where the user was: once a dialog opened from the main
// window has ended (by its Enter or its Esc, typed as the keyboard gives
// them and handled by the program's own loop), the focus is back on the
// control that had it, the record list, the tree, the panel's lists or the
// search box, and the arrows move on from there. Run at 100 and 150 %
// (tests/support/at_dpi.sh).
#include <gtest/gtest.h>

#include <windows.h>
#include <commctrl.h>

#include <string>

#include "core/items/Record.h"
#include "core/prefs/AppPrefMgr.h"
#include "core/store/DatabaseObj.h"
#include "mainwindow/MainWindowIds.h"
#include "tests/desktop/InstalledServices.h"
#include "tests/support/AppWindowTest.h"
#include "tests/support/KeyPress.h"
#include "tests/support/ScriptedModal.h"
#include "toolkit/ToolkitIds.h"

CZorvikanDesktopApp theApp(RUNTIME_CLASS(CZorvikanDesktopView));

namespace {

using zvtest::ScriptedModal;

const char* const kTitles[] = {"Alpha", "Bravo", "Charlie", "Delta"};

std::string NameOf(HWND window)
{
    if (!window) return "no window";
    char name[64] = {}, text[64] = {};
    ::GetClassNameA(window, name, sizeof name);
    ::GetWindowTextA(window, text, sizeof text);
    return std::string(name) + " " + std::to_string(::GetDlgCtrlID(window)) + " \"" + text + "\"";
}

class KeyboardFocus : public zvtest::AppWindowTest {
protected:
    KeyboardFocus() : AppWindowTest("zvkeyfocus") {}

    void SetUp() override
    {
        AppWindowTest::SetUp();
        WriteDatabase();
        OpenWindowAtTheAskedDpi();
        ::SetForegroundWindow(m_hFrame);
        ASSERT_TRUE(zvtest::PumpUntil([&] { return ::GetForegroundWindow() == m_hFrame; }, 10000));
    }

    void WriteDatabase()
    {
        CDatabaseObj db;
        ASSERT_EQ(0, db.OpenInFolder(CAppPrefMgr::GetInstance()->GetUserDirectory(App().GetCurrentUser())));
        for (const char* title : kTitles) {
            auto* record = static_cast<CRecord*>(db.GetRecords().NewItem());
            record->SetField(0, title);
            db.GetRecords().Add(record);
        }
        ASSERT_EQ(0, db.Save());
    }

    // The menu's command, as the menu sends it to the main window.
    void Command(UINT id) { ::SendMessageA(m_hFrame, WM_COMMAND, id, 0); }

    CRecordListCtrl& List() { return m_view->GetRecordList(); }
    HWND SearchBox() { return m_frame->GetDialogToolbar().m_edSearch.m_hWnd; }

    // The list's first row alone selected, the list with the focus.
    void FocusTheFirstRow()
    {
        List().SetItemState(-1, 0, LVIS_SELECTED);
        List().SetItemState(0, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
        List().SetFocus();
        ASSERT_EQ(List().m_hWnd, ::GetFocus());
    }
    int SelectedRow() { return List().GetNextItem(-1, LVNI_SELECTED); }

    // The dialog the command opens, ended by the key once it is up.
    void RunAndEndByKey(UINT command, BYTE key)
    {
        ScriptedModal modal;
        bool shown = false;
        modal.OnModal([&](CWnd& dialog) {
            shown = ::GetFocus() && (::GetFocus() == dialog.m_hWnd || ::IsChild(dialog.m_hWnd, ::GetFocus()));
            zvtest::PressKeys({}, key);
        });
        Command(command);
        zvtest::PumpPendingMessagesPreTranslated();
        EXPECT_TRUE(shown) << "the dialog had the keyboard";
        EXPECT_EQ(0u, modal.PendingAnswers());
        EXPECT_TRUE(modal.Unanswered().empty());
    }

    zvtest::InstalledServices m_services;
};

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
}

}  // namespace
