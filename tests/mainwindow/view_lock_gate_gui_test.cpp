// While the program is locked no road reaches a record: every command of the
// main frame's menus, accelerators, tool bars and tray menu is refused at the
// lock gate, the tray offers only Open and Exit, and a file a second start
// hands over (or a web login of the plug-in) waits for the unlock; in the
// program's main window on a scratch data root.
#include <gtest/gtest.h>

#include <windows.h>

#include <set>
#include <string>
#include <vector>

#include "app/AppIds.h"
#include "app/logon/LogonRes.h"
#include "app/res/Resource.h"
#include "core/crypto/SecretString.h"
#include "core/items/Record.h"
#include "core/link/WebLoginLink.h"
#include "core/prefs/AppPrefMgr.h"
#include "core/prefs/AppPrefs.h"
#include "core/store/MasterPwdMgr.h"
#include "framework/FrameworkRes.h"
#include "framework/WinApp.h"
#include "mainwindow/MainWindowIds.h"
#include "mainwindow/view/ZorvikanDesktopView.h"
#include "tests/support/AppWindowTest.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/ScratchDir.h"
#include "tests/support/ScriptedModal.h"
#include "tests/support/WindowTexts.h"
#include "toolkit/ToolkitIds.h"

namespace {

const char kPassword[] = "Gate-Pw-3";
const char kSentinel[] = "someone else's text";

void CollectMenuIds(HMENU menu, std::set<UINT>& ids)
{
    for (int i = 0; i < ::GetMenuItemCount(menu); ++i) {
        if (HMENU sub = ::GetSubMenu(menu, i)) {
            CollectMenuIds(sub, ids);
            continue;
        }
        const UINT id = ::GetMenuItemID(menu, i);
        if (id != 0 && id != (UINT)-1) ids.insert(id);
    }
}

BOOL CALLBACK CollectButtonId(HWND wnd, LPARAM param)
{
    char className[32] = {};
    ::GetClassNameA(wnd, className, sizeof className);
    if (std::string(className) == "Button") reinterpret_cast<std::vector<HWND>*>(param)->push_back(wnd);
    return TRUE;
}

std::vector<HWND> Buttons(HWND parent)
{
    std::vector<HWND> buttons;
    ::EnumChildWindows(parent, &CollectButtonId, reinterpret_cast<LPARAM>(&buttons));
    return buttons;
}

// The tray menu as it was shown: the ids of its entries (0 a separator),
// read when the frame is told the popup opens, and the menu ended once its
// loop waits for input.
std::vector<UINT> g_trayEntries;
HWND g_trayOwner = nullptr;

LRESULT CALLBACK ReadTrayMenu(int code, WPARAM wParam, LPARAM lParam)
{
    const CWPSTRUCT* sent = reinterpret_cast<const CWPSTRUCT*>(lParam);
    if (code == HC_ACTION && sent->hwnd == g_trayOwner) {
        if (sent->message == WM_INITMENUPOPUP) {
            HMENU menu = reinterpret_cast<HMENU>(sent->wParam);
            g_trayEntries.clear();
            for (int i = 0; i < ::GetMenuItemCount(menu); ++i) g_trayEntries.push_back(::GetMenuItemID(menu, i));
        } else if (sent->message == WM_ENTERIDLE && sent->wParam == MSGF_MENU) {
            ::EndMenu();
        }
    }
    return ::CallNextHookEx(nullptr, code, wParam, lParam);
}

class ViewLockGate : public zvtest::AppWindowTest {
protected:
    ViewLockGate() : AppWindowTest("zvlockgate") {}
    CUserItem* User() { return App().GetCurrentUser(); }

    void OpenProtectedWithRecords()
    {
        OpenWindow();
        ASSERT_EQ(0, GetMasterPwdMgr()->StoreNewPassword(CSecretString(kPassword), m_view->GetDatabase()));
        CAppPrefMgr::GetInstance()->GetPrefs()->SetAutoLock(User(), 0);
        CDatabaseObj& db = m_view->GetDatabase();
        for (const char* name : {"alpha bank", "beta card"}) {
            CRecord* record = static_cast<CRecord*>(db.GetRecords().NewItem());
            record->SetField(0, name);
            record->SetField(1, "4111-secret");
            db.GetRecords().Add(record);
        }
        ASSERT_EQ(0, db.Save());
        m_view->FillRecordList();
        m_view->GetRecordList().SelectItem(0, TRUE);
    }

    // What shows a record now: rows, tree and panel entries, the details.
    int Shown()
    {
        return m_view->GetRecordList().GetItemCount() + (int)m_view->GetTree().GetCount() +
               m_view->GetPanelTypes().GetItemCount() + m_view->GetPanelRecords().GetItemCount() +
               (m_view->GetSelectedRecord() ? 1 : 0);
    }
    std::string Values()
    {
        std::string all;
        CRecordList& records = m_view->GetDatabase().GetRecords();
        for (POSITION pos = records.GetHeadPosition(); pos;) {
            auto* record = static_cast<CRecord*>(records.GetNext(pos));
            for (int f = 0; f < 10; ++f) all += std::string(record->GetField(f).GetString()) + "|";
            all += "\n";
        }
        return all;
    }
    void Unlock(CWnd& dlg)
    {
        dlg.SetDlgItemText(IDC_PASSWORD, kPassword);
        zvtest::ScriptedModal::PressButton(dlg, IDOK);
    }
    void Lock() { ::SendMessageA(m_hFrame, WM_COMMAND, ID_LOCK_APP, 0); }
};

// Every command id of the menus, the accelerators, both tool bars and the
// tray menu, sent while locked by the road each takes: nothing shows a
// record, reaches the clipboard or changes one, nothing modal comes up and
// the frame stays disabled.
TEST_F(ViewLockGate, NoCommandOfAnyMenuToolBarAcceleratorOrTrayEntryReachesARecordWhileLocked)
{
    OpenProtectedWithRecords();
    if (!::GetMenu(m_hFrame)) m_frame->InstallMainMenu(m_frame->BuildMainMenu());
    std::set<UINT> commands;
    CollectMenuIds(::GetMenu(m_hFrame), commands);
    HMENU tray = ::LoadMenuA(AfxGetResourceHandle(), MAKEINTRESOURCEA(IDR_TRAY_MENU));
    ASSERT_NE(nullptr, tray);
    CollectMenuIds(tray, commands);
    ::DestroyMenu(tray);
    HACCEL accelerators = ::LoadAcceleratorsA(AfxGetResourceHandle(), MAKEINTRESOURCEA(IDR_MAINFRAME));
    std::vector<ACCEL> keys((size_t)::CopyAcceleratorTableA(accelerators, nullptr, 0));
    ::CopyAcceleratorTableA(accelerators, keys.data(), (int)keys.size());
    for (const ACCEL& key : keys) commands.insert(key.cmd);
    ASSERT_GT(commands.size(), 60u);
    // Exit ends the lock's prompt (a test of its own); the lock is on.
    commands.erase(ID_APP_EXIT);
    commands.erase(ID_LOCK_APP);
    const std::vector<HWND> viewButtons = Buttons(m_view->m_hWnd);
    const std::vector<HWND> frameButtons = Buttons(m_frame->GetDialogToolbar().m_hWnd);
    ASSERT_FALSE(viewButtons.empty());
    ASSERT_FALSE(frameButtons.empty());
    const std::string before = Values();
    const std::filesystem::path file(std::string(m_view->GetDatabase().GetFilePath()));
    // As the lock saved it.
    std::string fileBytes;
    ASSERT_TRUE(zvtest::PutClipboardText(kSentinel));

    zvtest::ScriptedModal modal;
    std::vector<std::string> reached;
    bool enabled = false;
    modal.OnModal([&](CWnd& dlg) {
        EXPECT_TRUE(WaitForLetGo());
        fileBytes = zvtest::ReadFileBytes(file);
        auto check = [&](const std::string& road, UINT id) {
            std::string what;
            if (Shown() != 0) what += " shown";
            if (zvtest::ClipboardText() != kSentinel) what += " clipboard";
            if (m_view->GetDatabase().GetRecords().GetCount() != 0) what += " records in memory";
            if (zvtest::ReadFileBytes(file) != fileBytes) what += " file changed";
            if (::IsWindowEnabled(m_hFrame)) what += " frame enabled";
            if (!modal.Unanswered().empty() || !modal.MessageBoxes().empty()) what += " modal";
            if (!what.empty()) reached.push_back(road + " " + std::to_string(id) + what);
        };
        for (UINT id : commands) {
            ::SendMessageA(m_hFrame, WM_COMMAND, MAKEWPARAM(id, 0), 0);
            check("menu", id);
            ::SendMessageA(m_hFrame, WM_COMMAND, MAKEWPARAM(id, 1), 0);
            check("accelerator", id);
        }
        for (HWND button : viewButtons) {
            const int id = ::GetDlgCtrlID(button);
            ::SendMessageA(m_view->m_hWnd, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), (LPARAM)button);
            check("view button", (UINT)id);
        }
        for (HWND button : frameButtons) {
            const int id = ::GetDlgCtrlID(button);
            ::SendMessageA(m_frame->GetDialogToolbar().m_hWnd, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), (LPARAM)button);
            check("tool bar button", (UINT)id);
        }
        enabled = ::IsWindowEnabled(m_hFrame) != FALSE;
        Unlock(dlg);
    });
    Lock();
    EXPECT_TRUE(reached.empty()) << ::testing::PrintToString(reached);
    EXPECT_FALSE(enabled);
    EXPECT_FALSE(m_view->IsLocked());
    EXPECT_EQ(before, Values());
    EXPECT_EQ(2, m_view->GetRecordList().GetItemCount());
    // Unlocked, the commands work again.
    ::SendMessageA(m_hFrame, WM_COMMAND, ID_COPY_FIELD2, 0);
    EXPECT_EQ("4111-secret", zvtest::ClipboardText());
}

TEST_F(ViewLockGate, WhileLockedTheTrayOffersOnlyOpenAndExit)
{
    OpenProtectedWithRecords();
    auto showTray = [&] {
        g_trayEntries.clear();
        g_trayOwner = m_hFrame;
        HHOOK hook = ::SetWindowsHookExA(WH_CALLWNDPROC, &ReadTrayMenu, nullptr, ::GetCurrentThreadId());
        ::SendMessageA(m_hFrame, WM_TRAY_NOTIFY, ZV_TRAY_ICON_ID, WM_RBUTTONDOWN);
        if (hook) ::UnhookWindowsHookEx(hook);
        return g_trayEntries;
    };
    const std::vector<UINT> all{ID_TRAY_OPEN, ID_TRAY_ADD, ID_TRAY_PREFERENCES, 0, ID_APP_EXIT};
    EXPECT_EQ(all, showTray());
    zvtest::ScriptedModal modal;
    std::vector<UINT> whileLocked;
    modal.OnModal([&](CWnd& dlg) {
        whileLocked = showTray();
        Unlock(dlg);
    });
    Lock();
    EXPECT_EQ((std::vector<UINT>{ID_TRAY_OPEN, 0, ID_APP_EXIT}), whileLocked);
    EXPECT_EQ(all, showTray());
    EXPECT_TRUE(modal.Unanswered().empty());
}

// The tray's Exit while locked ends the log-on prompt as its Quit does: the
// program takes the exit road.
TEST_F(ViewLockGate, TheTraysExitWhileLockedTakesTheRoadOfQuit)
{
    OpenProtectedWithRecords();
    zvtest::ScriptedModal modal;
    modal.OnModal([&](CWnd&) { ::SendMessageA(m_hFrame, WM_COMMAND, ID_APP_EXIT, 0); });
    const HWND frame = m_hFrame;
    Lock();
    EXPECT_TRUE(zvtest::PumpUntil([&] { return !::IsWindow(frame); }, 10000));
    m_frame = nullptr;
    m_view = nullptr;
    EXPECT_TRUE(modal.MessageBoxes().empty());
}

// A second start of the program with a file on its command line (as a
// double click on an exchange file does) while this one is locked: the file
// waits for the unlock, and nothing comes up over the log-on prompt.
TEST_F(ViewLockGate, ASecondStartsFileWaitsForTheUnlock)
{
    OpenProtectedWithRecords();
    // This process plays the running copy: it holds the copy's mutex.
    HANDLE mutex = ::CreateMutexA(nullptr, TRUE, "Local\\Zorvikan Desktop Instance");
    ASSERT_NE(nullptr, mutex);
    zvtest::ScriptedModal modal;
    modal.AnswerMessageBox(IDNO);
    std::vector<std::string> asked;
    bool handedOver = false, enabled = true;
    int shown = -1;
    modal.OnModal([&](CWnd& dlg) {
        zvtest::ChildProcess second(zvtest::SiblingExe("Zorvikan Desktop.exe"), "\"C:\\My Data\\some.zkv\"");
        if (second.Started()) {
            const DWORD end = ::GetTickCount() + 60000;
            while (!second.Finished(20) && (LONG)(end - ::GetTickCount()) > 0) zvtest::PumpPendingMessages();
            handedOver = second.Finished(0);
        }
        zvtest::PumpPendingMessages();
        asked = modal.MessageTexts();
        enabled = ::IsWindowEnabled(m_hFrame) != FALSE;
        shown = Shown();
        Unlock(dlg);
    });
    Lock();
    ::ReleaseMutex(mutex);
    ::CloseHandle(mutex);
    EXPECT_TRUE(handedOver);
    EXPECT_TRUE(asked.empty()) << ::testing::PrintToString(asked);
    EXPECT_FALSE(enabled);
    EXPECT_EQ(0, shown);
    // At the unlock the question comes, and No leaves the database alone.
    EXPECT_EQ(std::vector<std::string>{"Do you want to import the file some.zkv?"}, modal.MessageTexts());
    EXPECT_EQ(2, m_view->GetRecordList().GetItemCount());
    EXPECT_TRUE(modal.Unanswered().empty());
}

// A web login the plug-in hands over while locked opens the record editor
// only after the unlock.
TEST_F(ViewLockGate, APluginsWebLoginWaitsForTheUnlock)
{
    OpenProtectedWithRecords();
    zvtest::ScriptedModal modal;
    bool editorWhileLocked = false;
    modal.OnModal([&](CWnd& dlg) {
        modal.OnModal([&](CWnd& editor) {
            editorWhileLocked = m_view->IsLocked();
            zvtest::ScriptedModal::PressButton(editor, IDCANCEL);
        });
        ::SendMessageA(m_view->m_hWnd, WM_ADD_WEB_LOGIN, (WPARAM) "Shop", (LPARAM) "https://shop.example/");
        Unlock(dlg);
    });
    Lock();
    EXPECT_FALSE(m_view->IsLocked());
    EXPECT_EQ(1, m_view->GetWebLoginsHandedOn());
    EXPECT_FALSE(editorWhileLocked);
}

}  // namespace
