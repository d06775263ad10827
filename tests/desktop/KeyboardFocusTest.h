#pragma once
// The main window of the keyboard tests: four records, the window in front
// at the text size asked for, the layers beside it installed; keys typed as
// the keyboard gives them (tests/support/KeyPress.h). Windows build only.
#include <gtest/gtest.h>

#include <windows.h>
#include <commctrl.h>

#include <functional>
#include <string>
#include <utility>

#include "app/logon/LogonRes.h"
#include "core/items/Record.h"
#include "core/prefs/AppPrefMgr.h"
#include "core/store/DatabaseObj.h"
#include "tests/desktop/InstalledServices.h"
#include "tests/support/AppWindowTest.h"
#include "tests/support/KeyPress.h"
#include "tests/support/ScriptedModal.h"
#include "toolkit/ToolkitIds.h"

namespace zvtest {

inline const char* const kKeyboardTitles[] = {"Alpha", "Bravo", "Charlie", "Delta"};
inline const char kKeyboardPassword[] = "pw";

// Where the user has the keyboard: the record list, the tree, the panel's
// record list or its type list, the search box (the list shown).
enum class KeyboardPlace { List, Tree, PanelRecords, PanelTypes, SearchBox };
inline const KeyboardPlace kKeyboardPlaces[] = {KeyboardPlace::List, KeyboardPlace::Tree, KeyboardPlace::PanelRecords,
                                                KeyboardPlace::PanelTypes, KeyboardPlace::SearchBox};
inline const char* NameOf(KeyboardPlace place)
{
    switch (place) {
    case KeyboardPlace::List: return "the record list";
    case KeyboardPlace::Tree: return "the tree";
    case KeyboardPlace::PanelRecords: return "the panel's record list";
    case KeyboardPlace::PanelTypes: return "the panel's type list";
    default: return "the search box";
    }
}

// The lock's prompt answered the moment it is made: shown over the window,
// its password typed and its OK posted, which comes before the lock's
// let-go of the records whatever the machine's load (a queued message
// always comes before a timer's). seen runs then, while the records are
// still held.
class PromptAnsweredAtOnce {
public:
    explicit PromptAnsweredAtOnce(std::function<void()> seen) : m_seen(std::move(seen))
    {
        Current() = this;
        m_hook = ::SetWindowsHookExA(WH_CALLWNDPROCRET, &Hook, nullptr, ::GetCurrentThreadId());
    }
    ~PromptAnsweredAtOnce()
    {
        if (m_hook) ::UnhookWindowsHookEx(m_hook);
        Current() = nullptr;
    }
    PromptAnsweredAtOnce(const PromptAnsweredAtOnce&) = delete;
    PromptAnsweredAtOnce& operator=(const PromptAnsweredAtOnce&) = delete;
    bool Hooked() const { return m_hook != nullptr; }
    bool Answered() const { return m_answered; }

private:
    static PromptAnsweredAtOnce*& Current()
    {
        static PromptAnsweredAtOnce* current = nullptr;
        return current;
    }
    static LRESULT CALLBACK Hook(int code, WPARAM wParam, LPARAM lParam)
    {
        const auto* call = reinterpret_cast<const CWPRETSTRUCT*>(lParam);
        PromptAnsweredAtOnce* self = Current();
        if (code == HC_ACTION && self && !self->m_answered && call->message == WM_INITDIALOG &&
            ::GetDlgItem(call->hwnd, IDC_PASSWORD)) {
            self->m_answered = true;
            if (self->m_seen) self->m_seen();
            ::SetDlgItemTextA(call->hwnd, IDC_PASSWORD, kKeyboardPassword);
            ::ShowWindow(call->hwnd, SW_SHOWNORMAL);
            ::PostMessageA(call->hwnd, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED),
                           (LPARAM)::GetDlgItem(call->hwnd, IDOK));
        }
        return ::CallNextHookEx(nullptr, code, wParam, lParam);
    }

    std::function<void()> m_seen;
    HHOOK m_hook = nullptr;
    bool m_answered = false;
};

// A window as a failure names it: its class, its id and its text.
inline std::string NameOf(HWND window)
{
    if (!window) return "no window";
    char name[64] = {}, text[64] = {};
    ::GetClassNameA(window, name, sizeof name);
    ::GetWindowTextA(window, text, sizeof text);
    return std::string(name) + " " + std::to_string(::GetDlgCtrlID(window)) + " \"" + text + "\"";
}

class KeyboardFocusTest : public AppWindowTest {
protected:
    KeyboardFocusTest() : AppWindowTest("zvkeyfocus") {}

    void SetUp() override
    {
        AppWindowTest::SetUp();
        WriteDatabase();
        OpenWindowAtTheAskedDpi();
        ::SetForegroundWindow(m_hFrame);
        ASSERT_TRUE(PumpUntil([&] { return ::GetForegroundWindow() == m_hFrame; }, 10000));
    }

    void WriteDatabase()
    {
        CDatabaseObj db;
        ASSERT_EQ(0, db.OpenInFolder(CAppPrefMgr::GetInstance()->GetUserDirectory(App().GetCurrentUser())));
        for (const char* title : kKeyboardTitles) {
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
            PressKeys({}, key);
        });
        Command(command);
        PumpPendingMessagesPreTranslated();
        EXPECT_TRUE(shown) << "the dialog had the keyboard";
        EXPECT_EQ(0u, modal.PendingAnswers());
        EXPECT_TRUE(modal.Unanswered().empty());
    }

    // The keyboard put there by the user, with a row selected where there
    // are rows; the control that has it.
    HWND PutKeyboardOn(KeyboardPlace place)
    {
        switch (place) {
        case KeyboardPlace::Tree: {
            Command(ID_VIEW_TREE);
            m_view->GetTree().SetFocus();
            return m_view->GetTree().m_hWnd;
        }
        case KeyboardPlace::PanelRecords:
            Command(ID_VIEW_PANEL);
            m_view->GetPanelTypes().SetFocus();
            m_view->FocusNextPane();  // Tab: row 0 of the records
            return m_view->GetPanelRecords().m_hWnd;
        case KeyboardPlace::PanelTypes:
            Command(ID_VIEW_PANEL);
            m_view->GetPanelRecords().SetFocus();
            m_view->FocusPreviousPane();  // Shift+Tab: the selected type
            return m_view->GetPanelTypes().m_hWnd;
        default:
            Command(ID_VIEW_LIST);
            FocusTheFirstRow();
            if (place == KeyboardPlace::SearchBox) ::SetFocus(SearchBox());
            return place == KeyboardPlace::SearchBox ? SearchBox() : List().m_hWnd;
        }
    }

    // The keys act there: Down moves on from the row or node selected, a
    // letter goes into the search box.
    void ExpectTheKeysActOn(KeyboardPlace place)
    {
        switch (place) {
        case KeyboardPlace::Tree: {
            CTreeCtrlEx& tree = m_view->GetTree();
            const HTREEITEM selected = tree.GetSelectedItem();
            ASSERT_NE(nullptr, selected);
            tree.Expand(selected, TVE_EXPAND);  // its records below it
            PressKeys({}, VK_DOWN);
            EXPECT_NE(selected, tree.GetSelectedItem()) << "Down moves in the tree";
            break;
        }
        case KeyboardPlace::PanelRecords: {
            CListCtrlEx& list = m_view->GetPanelRecords();
            const int before = list.GetNextItem(-1, LVNI_SELECTED);
            ASSERT_LT(before + 1, list.GetItemCount()) << "a row below the selected one";
            PressKeys({}, VK_DOWN);
            EXPECT_NE(before, list.GetNextItem(-1, LVNI_SELECTED)) << "Down moves in the list";
            break;
        }
        case KeyboardPlace::PanelTypes: {
            // One type holds the records: Down stays on it, in the list.
            CListCtrlEx& list = m_view->GetPanelTypes();
            const int before = list.GetNextItem(-1, LVNI_SELECTED);
            PressKeys({}, VK_DOWN);
            EXPECT_EQ(list.m_hWnd, ::GetFocus());
            if (before + 1 < list.GetItemCount())
                EXPECT_NE(before, list.GetNextItem(-1, LVNI_SELECTED)) << "Down moves in the list";
            break;
        }
        case KeyboardPlace::SearchBox: {
            char text[64] = {};
            ::GetWindowTextA(SearchBox(), text, sizeof text);
            PressKeys({}, 'Z');
            char after[64] = {};
            ::GetWindowTextA(SearchBox(), after, sizeof after);
            EXPECT_EQ(std::string(text) + "z", after) << "the letter goes into the search box";
            ::SetWindowTextA(SearchBox(), "");
            break;
        }
        default: {
            const int before = SelectedRow();
            ASSERT_GE(before, 0);
            PressKeys({}, VK_DOWN);
            EXPECT_EQ(before + 1, SelectedRow()) << "Down selects the next record";
        }
        }
    }

    // The Lock command, its prompt answered by the password and Enter once
    // the lock has let go of the records (its own sign); what comes up after
    // the unlock is the modal's to answer.
    void LockAndUnlockAfterTheLetGo()
    {
        ScriptedModal modal;
        LockAndUnlockAfterTheLetGo(modal);
        EXPECT_TRUE(modal.Unanswered().empty());
    }
    void LockAndUnlockAfterTheLetGo(ScriptedModal& modal)
    {
        bool letGo = false;
        modal.OnModal([&](CWnd& prompt) {
            letGo = WaitForLetGo();
            ::SetDlgItemTextA(prompt.m_hWnd, IDC_PASSWORD, kKeyboardPassword);
            PressKeys({}, VK_RETURN);
        });
        LockByCommand();
        PumpPendingMessagesPreTranslated();
        EXPECT_TRUE(letGo) << "the records were let go of under the prompt";
        EXPECT_FALSE(m_view->IsLocked());
    }

    // The Lock command, its prompt answered before the lock lets go of the
    // records: the displays it hid are still hidden and full.
    void LockAndUnlockBeforeTheLetGo()
    {
        ScriptedModal modal;  // nothing else may come up
        bool held = false;
        PromptAnsweredAtOnce answer([&] {
            held = !m_view->GetLock().HasLetGoOfRecords();
            CTreeCtrlEx& tree = m_view->GetTree();
            if (tree.m_hWnd) held = held && !tree.IsWindowVisible() && tree.GetCount() > 0;
            CListCtrlEx& records = m_view->GetPanelRecords();
            if (records.m_hWnd && m_view->GetViewMode() == kViewModePanel)
                held = held && !records.IsWindowVisible() && records.GetItemCount() > 0;
        });
        ASSERT_TRUE(answer.Hooked());
        LockByCommand();
        PumpPendingMessagesPreTranslated();
        EXPECT_TRUE(answer.Answered());
        EXPECT_TRUE(held) << "answered while the records were held";
        EXPECT_FALSE(m_view->IsLocked());
        EXPECT_TRUE(modal.Unanswered().empty());
    }

    InstalledServices m_services;
};

}  // namespace zvtest
