// While the program is locked no road reaches a record: every command of the
// main frame's menus, accelerators, tool bars and tray menu is refused at the
// lock gate, the tray offers only Open and Exit, and a file a second start
// hands over (or a web login of the plug-in) waits for the unlock; files
// handed over at the start's log-on wait for the user's database and are
// asked about one at a time; in the program's main window on a scratch data
// root.
#include <gtest/gtest.h>

#include <windows.h>
#include <winternl.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "app/AppIds.h"
#include "app/logon/LogonRes.h"
#include "app/logon/StartupLogon.h"
#include "app/services/ExchangeService.h"
#include "app/res/Resource.h"
#include "core/crypto/SecretString.h"
#include "core/items/Record.h"
#include "core/link/WebLoginLink.h"
#include "core/prefs/AppPrefMgr.h"
#include "core/prefs/AppPrefs.h"
#include "core/store/MasterPwdMgr.h"
#include "exchange/dialogs/ExchangeService.h"
#include "framework/FrameworkRes.h"
#include "framework/WinApp.h"
#include "mainwindow/MainWindowIds.h"
#include "mainwindow/view/ZorvikanDesktopView.h"
#include "tests/support/AppWindowTest.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/DatabaseWriter.h"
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

// How many handles are open on the object: the running copy's own, and one
// for each second start that waits for the running copy's main window.
ULONG HandlesOn(HANDLE object)
{
    using QueryObject = NTSTATUS(NTAPI*)(HANDLE, OBJECT_INFORMATION_CLASS, PVOID, ULONG, PULONG);
    static const auto query = reinterpret_cast<QueryObject>(
        reinterpret_cast<void*>(::GetProcAddress(::GetModuleHandleA("ntdll.dll"), "NtQueryObject")));
    PUBLIC_OBJECT_BASIC_INFORMATION info{};
    if (!query || query(object, ObjectBasicInformation, &info, sizeof info, nullptr) != 0) return 0;
    return info.HandleCount;
}

// The question of a hand-over, answered as a person does, at its own pace:
// while it is up, its box's loop lets in what other programs send (here,
// until every other second start has handed over). It notes how many
// questions stood at once.
class PersonAtTheQuestions : public zvtest::ScriptedModal {
public:
    std::function<void()> whileUp;
    std::function<bool(const std::string& question)> yes;
    std::function<void(const std::string& question)> noteView;
    int open = 0;
    int most = 0;

    int ShowMessageBox(HWND owner, LPCSTR text, LPCSTR caption, UINT type) override
    {
        const std::string asked = text ? text : "";
        const bool question = asked.rfind("Do you want to import the file ", 0) == 0;
        if (!question) return ScriptedModal::ShowMessageBox(owner, text, caption, type);
        ++open;
        most = std::max(most, open);
        if (noteView) noteView(asked);
        if (open == 1 && whileUp) whileUp();
        AnswerMessageBox(yes(asked) ? IDYES : IDNO);
        const int answer = ScriptedModal::ShowMessageBox(owner, text, caption, type);
        --open;
        return answer;
    }
};

// The program at its log-on prompt; 20 second starts, each with a file to
// import, wait for its main window. After the log-on the window comes and
// they all hand over at once, inside its first update: the files wait until
// the user's database is open, then each is asked about alone; every file
// answered Yes is in the list and in the database's file, none answered No.
TEST_F(ViewLockGate, FilesHandedOverAtTheLogOnWaitForTheDatabaseThenAreAskedOneAtATime)
{
    ASSERT_EQ(nullptr, ::FindWindowA("Zorvikan Desktop", nullptr)) << "a main window is already up";
    // A main window closed by an earlier test asked the thread to quit,
    // which would end the log-on's loop at once.
    MSG quit;
    while (::PeekMessageA(&quit, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE)) {}
    // The import as the program has it.
    CExchangeService exchange;
    struct Installed {
        IExchangeService* previous;
        ~Installed() { SetExchangeService(previous); }
    } installed{SetExchangeService(&exchange)};
    const CString folder = CAppPrefMgr::GetInstance()->GetUserDirectory(User());
    ASSERT_EQ(0, zvtest::WriteOneRecordDatabase(folder, "mine", kPassword));
    const int kStarts = 20;
    std::vector<std::string> paths;
    std::set<std::string> expected{"mine"};
    auto name = [](int i) { return "handed" + std::to_string(100 + i).substr(1); };
    auto refused = [](int i) { return i % 5 == 0; };
    for (int i = 1; i <= kStarts; ++i) {
        const std::string text =
            "Zorvikan Export File\r\nUnfiled," + name(i) + " one,a\r\nUnfiled," + name(i) + " two,b\r\n";
        paths.push_back(m_root.WriteFile(name(i) + ".csv", text).string());
        if (!refused(i)) expected.insert({name(i) + " one", name(i) + " two"});
    }
    // This process plays the running copy from the start of its start-up.
    HANDLE mutex = ::CreateMutexA(nullptr, TRUE, "Local\\Zorvikan Desktop Instance");
    ASSERT_NE(nullptr, mutex);
    std::vector<std::unique_ptr<zvtest::ChildProcess>> starts;
    auto running = [&] {
        int n = 0;
        for (auto& start : starts) n += start->Started() && !start->Finished(0) ? 1 : 0;
        return n;
    };

    PersonAtTheQuestions person;
    bool allWaiting = false;
    person.OnModal([&](CWnd& logOn) {
        for (const std::string& path : paths)
            starts.push_back(
                std::make_unique<zvtest::ChildProcess>(zvtest::SiblingExe("Zorvikan Desktop.exe"), "\"" + path + "\""));
        allWaiting = zvtest::PumpUntil([&] { return HandlesOn(mutex) >= (ULONG)kStarts + 1; }, 180000);
        logOn.SetDlgItemText(IDC_PASSWORD, kPassword);
        zvtest::ScriptedModal::PressButton(logOn, IDOK);
    });
    std::vector<std::string> notOpenAtQuestion;
    person.noteView = [&](const std::string& question) {
        CRecordList* records = m_view ? &m_view->GetDatabase().GetRecords() : nullptr;
        bool mine = false;
        for (POSITION pos = records ? records->GetHeadPosition() : nullptr; pos;) {
            auto* record = static_cast<CRecord*>(records->GetNext(pos));
            mine = mine || std::string(record->GetField(0).GetString()) == "mine";
        }
        if (!mine) notOpenAtQuestion.push_back(question);
    };
    person.whileUp = [&] { zvtest::PumpUntil([&] { return running() <= 1 || person.most > 1; }, 60000); };
    person.yes = [&](const std::string& question) {
        for (int i = 1; i <= kStarts; ++i)
            if (question.find(name(i) + ".csv") != std::string::npos) return !refused(i);
        return false;
    };

    CUserItem* user = User();
    CSecretString password;
    ASSERT_EQ(IDOK, RunStartupLogonDialog(App().GetUsers(), user, password));
    EXPECT_TRUE(allWaiting) << HandlesOn(mutex) - 1 << " of " << kStarts << " second starts waited";
    OpenWindow();
    const bool done = zvtest::PumpUntil(
        [&] {
            return running() == 0 && m_view->GetLockGate().HeldCount() == 0 && !m_view->GetLockGate().IsCarryingOut();
        },
        180000);
    ::ReleaseMutex(mutex);
    ::CloseHandle(mutex);
    ASSERT_TRUE(done) << running() << " second starts still wait";

    EXPECT_EQ(1, person.most) << "questions stood at once";
    EXPECT_TRUE(notOpenAtQuestion.empty())
        << "asked before the database was open: " << ::testing::PrintToString(notOpenAtQuestion);
    std::multiset<std::string> asked;
    for (const std::string& text : person.MessageTexts()) asked.insert(text);
    std::multiset<std::string> each;
    for (int i = 1; i <= kStarts; ++i) each.insert("Do you want to import the file " + name(i) + ".csv?");
    EXPECT_EQ(each, asked) << "every file asked about once, and nothing else said";

    std::set<std::string> listed;
    CRecordListCtrl& list = m_view->GetRecordList();
    for (int row = 0; row < list.GetItemCount(); ++row)
        listed.insert(std::string(list.GetRecordAt(row)->GetField(0).GetString()));
    EXPECT_EQ(expected, listed);
    EXPECT_EQ((int)expected.size(), list.GetItemCount());
    CDatabaseObj saved;
    ASSERT_EQ(0, saved.OpenInFolder(folder));
    std::set<std::string> inFile;
    int liveInFile = 0;
    for (POSITION pos = saved.GetRecords().GetHeadPosition(); pos;) {
        auto* record = static_cast<CRecord*>(saved.GetRecords().GetNext(pos));
        if (record->IsDeleted()) continue;
        ++liveInFile;
        inFile.insert(std::string(record->GetField(0).GetString()));
    }
    EXPECT_EQ(expected, inFile);
    EXPECT_EQ((int)expected.size(), liveInFile);
    EXPECT_TRUE(person.Unanswered().empty()) << ::testing::PrintToString(person.Unanswered());
}

}  // namespace
