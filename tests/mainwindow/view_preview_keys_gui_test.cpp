// Keys act where the focus is, also while the print preview covers the main
// window: the preview holds the keyboard and the commands. Keys typed as the
// keyboard gives them, handled by the program's own loop (its accelerators
// included), and the menus' commands as choosing them sends them, reach no
// record beneath the preview; the preview's own Esc ends it, and then the
// keys act on the list again.
#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>
#include <cstring>
#include <initializer_list>
#include <string>
#include <vector>

#include "app/AppIds.h"
#include "app/logon/LogonRes.h"
#include "app/services/RecordClipboardText.h"
#include "core/items/Record.h"
#include "core/store/DatabaseObj.h"
#include "exchange/clipboard/RecordClipboardExchange.h"
#include "framework/FrameworkRes.h"
#include "framework/PrintPreview.h"
#include "mainwindow/MainWindowIds.h"
#include "tests/mainwindow/RecordTitles.h"
#include "tests/support/AppWindowTest.h"
#include "tests/support/DefaultPrinter.h"
#include "tests/support/EnableProbe.h"
#include "tests/support/KeyPress.h"
#include "tests/support/ScratchDir.h"
#include "tests/support/ScriptedModal.h"
#include "tests/support/WindowTexts.h"

CZorvikanDesktopApp theApp(RUNTIME_CLASS(CZorvikanDesktopView));

namespace {

using Names = std::vector<std::string>;

const Names kTitles = {"Alpha", "Bravo", "Charlie", "Delta"};

// What the clipboard holds when the preview opens.
const char kClipboard[] = "another program's text";

class PreviewKeys : public zvtest::AppWindowTest {
protected:
    PreviewKeys() : AppWindowTest("zvpreviewkeys") {}

    void SetUp() override
    {
        AppWindowTest::SetUp();
        // The program's own clipboard text of records, as the program has it.
        m_previousExchange = SetRecordClipboardText(&m_exchange);
        if (const std::string why = zvtest::NoDefaultPrinter(); !why.empty())
            GTEST_SKIP() << "preview test skipped: " << why;
        CDatabaseObj db;
        ASSERT_EQ(0, db.OpenInFolder(CAppPrefMgr::GetInstance()->GetUserDirectory(App().GetCurrentUser())));
        for (const std::string& title : kTitles) {
            auto* record = static_cast<CRecord*>(db.GetRecords().NewItem());
            record->SetField(0, title.c_str());
            db.GetRecords().Add(record);
        }
        ASSERT_EQ(0, db.Save());
        zvtest::PumpPendingMessages();
        // The main window in front on the user's list, "Bravo" selected.
        OpenWindow();
        m_frame->ShowWindow(SW_SHOW);
        ASSERT_TRUE(BringToFront(m_hFrame));
        List().SetFocus();
        SelectOnly("Bravo");
    }

    void TearDown() override
    {
        AppWindowTest::TearDown();
        SetRecordClipboardText(m_previousExchange);
    }

    CDatabaseObj& Db() { return m_view->GetDatabase(); }
    CRecordListCtrl& List() { return m_view->GetRecordList(); }

    static bool BringToFront(HWND window)
    {
        ::SetForegroundWindow(window);
        return zvtest::PumpUntil([&] { return ::GetForegroundWindow() == window; }, 10000);
    }
    Names Records() { return zvtest::RecordTitles(Db()); }
    Names SelectedRows() { return zvtest::SelectedTitles(List()); }
    void SelectOnly(const char* title) { zvtest::SelectOnlyTitle(List(), title); }

    // File > Print Preview, chosen from the menu.
    CPreviewWnd* OpenPreview()
    {
        MenuCommand(ID_FILE_PRINT_PREVIEW);
        return m_view->GetPrintPreview();
    }
    bool FocusInPreview()
    {
        CPreviewWnd* preview = m_view->GetPrintPreview();
        const HWND focus = ::GetFocus();
        return preview && focus && (focus == preview->m_hWnd || ::IsChild(preview->m_hWnd, focus));
    }
    // A command of a menu, as choosing it sends it to the frame.
    void MenuCommand(UINT id) { ::SendMessageA(m_hFrame, WM_COMMAND, id, 0); }
    bool MenuEnabled(UINT id)
    {
        zvtest::EnableProbe ui;
        ui.m_nID = id;
        ui.DoUpdate(m_frame, TRUE);
        return ui.on;
    }
    // Every command of the main menu, by the menu's title and its own.
    static void Commands(HMENU menu, const std::string& path, std::vector<std::pair<std::string, UINT>>& out)
    {
        for (int i = 0; i < ::GetMenuItemCount(menu); ++i) {
            char shown[128] = {};
            ::GetMenuStringA(menu, (UINT)i, shown, sizeof shown, MF_BYPOSITION);
            // "&Delete Item...\tDel" as "Delete Item..."
            std::string text(shown, std::strcspn(shown, "\t"));
            text.erase(std::remove(text.begin(), text.end(), '&'), text.end());
            if (HMENU sub = ::GetSubMenu(menu, i)) {
                Commands(sub, path + text + " > ", out);
                continue;
            }
            const UINT id = ::GetMenuItemID(menu, i);
            if (id != 0 && id != (UINT)-1) out.emplace_back(path + text, id);
        }
    }

    // The records in memory, the selected ones and the database file.
    struct State {
        Names records, selected;
        std::string file;
    };
    State Now() { return {Records(), SelectedRows(), zvtest::ReadFileBytes(Db().GetFilePath().Std())}; }
    // Before a key or a command: one record selected (a failure before may
    // have changed that) and the clipboard as another program left it.
    State Ready()
    {
        if (SelectedRows().size() != 1 && List().GetItemCount() > 0)
            SelectOnly(List().GetRecordAt(0)->GetField(0).GetString());
        EXPECT_TRUE(zvtest::PutClipboardText(kClipboard));
        return Now();
    }
    // Nothing of the records changed since before: the same records in
    // memory and in the file, the same selection, the clipboard as it was,
    // and nothing asked or opened.
    void ExpectUntouched(const State& before, const zvtest::ScriptedModal& modal)
    {
        const State after = Now();
        EXPECT_EQ(after.records, before.records);
        EXPECT_EQ(after.selected, before.selected);
        EXPECT_TRUE(after.file == before.file) << "the database file changed";
        EXPECT_EQ(zvtest::ClipboardText(), kClipboard);
        EXPECT_EQ(modal.MessageTexts(), Names{});
        EXPECT_EQ(modal.Unanswered(), Names{});
    }

    CRecordClipboardExchange m_exchange;
    IRecordClipboardText* m_previousExchange = nullptr;
};

// Each record key of the main window, and the keys of the list beneath,
// typed while the preview has the focus: the records, the selection, the
// file and the clipboard stay, nothing is asked (a question would be
// answered Yes), and the preview keeps the keyboard. Its Esc ends it, and
// the keys act on the list again.
TEST_F(PreviewKeys, KeysWhileThePreviewIsUpAreThePreviewsAlone)
{
    ASSERT_NE(nullptr, OpenPreview());
    ASSERT_TRUE(FocusInPreview());
    const struct {
        const char* name;
        BYTE modifier;  // held down around the key, 0 for none
        BYTE key;
    } cases[] = {
        {"Del", 0, VK_DELETE},       {"Ctrl+E", VK_CONTROL, 'E'}, {"Ctrl+X", VK_CONTROL, 'X'},
        {"Ctrl+C", VK_CONTROL, 'C'}, {"Ctrl+V", VK_CONTROL, 'V'}, {"Ctrl+A", VK_CONTROL, 'A'},
        {"Ctrl+D", VK_CONTROL, 'D'}, {"Ctrl+N", VK_CONTROL, 'N'}, {"Ctrl+Enter", VK_CONTROL, VK_RETURN},
        {"Ctrl+1", VK_CONTROL, '1'}, {"Ctrl+O", VK_CONTROL, 'O'}, {"Ctrl+B", VK_CONTROL, 'B'},
        {"Ctrl+F", VK_CONTROL, 'F'}, {"Ctrl+T", VK_CONTROL, 'T'}, {"Page Down", 0, VK_NEXT},
        {"Down", 0, VK_DOWN},        {"a letter", 0, 'D'},        {"Tab", 0, VK_TAB},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const State before = Ready();
        zvtest::ScriptedModal modal;
        modal.AnswerMessageBox(IDYES);
        if (c.modifier)
            zvtest::PressKeys({c.modifier}, c.key);
        else
            zvtest::PressKeys({}, c.key);
        ExpectUntouched(before, modal);
        ASSERT_NE(nullptr, m_view->GetPrintPreview());
        EXPECT_TRUE(FocusInPreview());
        // The next key as the preview has it.
        if (!FocusInPreview()) m_view->GetPrintPreview()->SetFocus();
    }
    EXPECT_EQ(Records(), kTitles);

    zvtest::PressKeys({}, VK_ESCAPE);
    EXPECT_EQ(nullptr, m_view->GetPrintPreview());
    const HWND back = ::GetFocus();
    EXPECT_TRUE(back == m_view->m_hWnd || ::IsChild(m_view->m_hWnd, back)) << "the keyboard is back in the view";
    zvtest::ScriptedModal modal;
    modal.RefuseMessageBox(zvtest::ScriptedModal::Refusal::ClickNo);
    zvtest::PressKeys({}, VK_DELETE);
    EXPECT_EQ(modal.MessageTexts(), Names{"Are you really sure you want to delete the selected item(s)?"});
    EXPECT_EQ(Records(), kTitles);
}

// Another window in front, then the program again, as Alt+Tab does: the
// keyboard is back in the preview, not on the list it covers.
TEST_F(PreviewKeys, TheProgramBackInFrontGivesTheKeyboardToThePreview)
{
    ASSERT_NE(nullptr, OpenPreview());
    const HWND other = ::CreateWindowExA(0, "STATIC", "Another program", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 10, 10, 200,
                                         100, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(nullptr, other);
    ASSERT_TRUE(BringToFront(other));
    ASSERT_TRUE(BringToFront(m_hFrame));
    ::DestroyWindow(other);
    EXPECT_TRUE(FocusInPreview());
    for (BYTE key : {VK_DOWN, VK_DELETE}) {
        const State before = Ready();
        zvtest::ScriptedModal modal;
        modal.AnswerMessageBox(IDYES);
        zvtest::PressKeys({}, key);
        ExpectUntouched(before, modal);
    }
    EXPECT_EQ(Records(), kTitles);
    EXPECT_NE(nullptr, m_view->GetPrintPreview());
}

// While the preview is up every command of the menu bar is grey but Lock
// and Exit, and each command of the Edit and Item menus, sent as choosing
// it sends it, reaches no record. The tray menu offers Open and Exit only;
// Open still brings the window back.
TEST_F(PreviewKeys, WhileThePreviewIsUpTheMenusOfferOnlyLockAndExitAndReachNoRecord)
{
    std::vector<std::pair<std::string, UINT>> commands;
    Commands(::GetMenu(m_hFrame), "", commands);
    ASSERT_GT(commands.size(), 50u);
    // Without the preview, the record commands are offered.
    for (UINT id : {ID_EDIT_COPY, ID_DELETE_ITEM, ID_SELECT_ALL, ID_COPY_FIELD1}) EXPECT_TRUE(MenuEnabled(id)) << id;
    ASSERT_NE(nullptr, OpenPreview());

    for (const auto& [name, id] : commands) EXPECT_EQ(MenuEnabled(id), id == ID_LOCK_APP || id == ID_APP_EXIT) << name;
    EXPECT_TRUE(MenuEnabled(ID_TRAY_OPEN));
    EXPECT_FALSE(MenuEnabled(ID_TRAY_ADD));
    EXPECT_FALSE(MenuEnabled(ID_TRAY_PREFERENCES));

    for (const auto& [name, id] : commands) {
        if (name.rfind("Edit > ", 0) != 0 && name.rfind("Item > ", 0) != 0) continue;
        SCOPED_TRACE(name);
        const State before = Ready();
        zvtest::ScriptedModal modal;
        modal.AnswerMessageBox(IDYES);
        MenuCommand(id);
        ExpectUntouched(before, modal);
        ASSERT_NE(nullptr, m_view->GetPrintPreview());
    }
    {
        const State before = Ready();
        zvtest::ScriptedModal modal;
        MenuCommand(ID_TRAY_ADD);
        ExpectUntouched(before, modal);
    }
    EXPECT_EQ(Records(), kTitles);
    m_frame->ShowWindow(SW_HIDE);
    MenuCommand(ID_TRAY_OPEN);
    EXPECT_TRUE(::IsWindowVisible(m_hFrame));
    EXPECT_NE(nullptr, m_view->GetPrintPreview());
}

// The lock's key passes the preview, as the lock's command does: Ctrl+L
// typed in the preview locks the program, and the preview goes with the
// records before the log-on prompt shows.
TEST_F(PreviewKeys, CtrlLInThePreviewLocksAndThePreviewGoesWithTheRecords)
{
    const char kPassword[] = "Preview-Keys-7";
    Protect(CSecretString(kPassword));
    ASSERT_NE(nullptr, OpenPreview());
    zvtest::ScriptedModal modal;
    bool asked = false, previewGone = false;
    modal.OnModal([&](CWnd& prompt) {
        asked = true;
        previewGone = m_view->GetPrintPreview() == nullptr;
        prompt.SetDlgItemText(IDC_PASSWORD, kPassword);
        zvtest::ScriptedModal::PressButton(prompt, IDOK);
    });
    // The prompt's own loop takes the keys that follow, so the wait is for
    // the prompt answered.
    ::keybd_event(VK_CONTROL, 0, 0, 0);
    ::keybd_event('L', 0, 0, 0);
    ::keybd_event('L', 0, KEYEVENTF_KEYUP, 0);
    ::keybd_event(VK_CONTROL, 0, KEYEVENTF_KEYUP, 0);
    EXPECT_TRUE(zvtest::PumpUntil([&] { return asked && !m_view->IsLocked(); }, 10000));
    EXPECT_TRUE(previewGone);
    EXPECT_EQ(Records(), kTitles);
    EXPECT_EQ(modal.Unanswered(), Names{});
}

}  // namespace
