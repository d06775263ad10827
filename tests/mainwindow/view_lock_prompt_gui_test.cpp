// The lock's log-on prompt: only the locked user's master password ends the
// lock, whichever user the prompt's list shows, and the list shows that user
// whatever another program selects in it; a wrong password leaves the box
// empty, focused and nowhere in memory; and every road that brings the main
// window forward brings the prompt with it, so it is never left behind the
// empty, disabled window. In the program's main window on a scratch data
// root.
#include <gtest/gtest.h>

#include <windows.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "app/logon/LogonRes.h"
#include "core/crypto/SecretString.h"
#include "core/items/Record.h"
#include "core/link/SharedMemory.h"
#include "core/link/WebLoginLink.h"
#include "core/link/WebLoginRecord.h"
#include "core/prefs/AppPrefMgr.h"
#include "core/prefs/AppPrefs.h"
#include "core/store/DatabaseObj.h"
#include "core/store/MasterPwdMgr.h"
#include "core/users/UserItem.h"
#include "framework/CEvent.h"
#include "mainwindow/MainWindowIds.h"
#include "mainwindow/view/ZorvikanDesktopView.h"
#include "tests/support/AppWindowTest.h"
#include "tests/support/DatabaseWriter.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/HiddenText.h"
#include "tests/support/ScriptedModal.h"
#include "toolkit/ToolkitIds.h"

namespace fs = std::filesystem;

namespace {

const char kPassword[] = "Prompt-Pw-5";
const char kBobsPassword[] = "Bobs-Pw-6";

class ViewLockPrompt : public zvtest::AppWindowTest {
protected:
    ViewLockPrompt() : AppWindowTest("zvlockprompt") {}
    CUserItem* User() { return App().GetCurrentUser(); }
    CString Folder(CUserItem* user) { return CAppPrefMgr::GetInstance()->GetUserDirectory(user); }
    void OpenProtected()
    {
        OpenWindow();
        Protect(CSecretString(kPassword));
        CDatabaseObj& db = m_view->GetDatabase();
        CRecord* record = static_cast<CRecord*>(db.GetRecords().NewItem());
        record->SetField(0, "mine");
        db.GetRecords().Add(record);
        ASSERT_EQ(0, db.Save());
        m_view->FillRecordList();
    }
    static void Type(CWnd& dlg, const char* password)
    {
        dlg.SetDlgItemText(IDC_PASSWORD, password);
        zvtest::ScriptedModal::PressButton(dlg, IDOK);
    }
};

// With a second user, the prompt's list offers both (disabled); a second
// user picked there with that user's password, or an empty one for a user
// without password, is refused as a wrong password: the program stays
// locked, and neither user's file changes. The locked user's password
// unlocks.
TEST_F(ViewLockPrompt, OnlyTheLockedUsersPasswordEndsTheLockWhicheverUserTheListShows)
{
    CUserItem* bob = App().GetUsers().AddNewUser("Bob", "Bob");
    ASSERT_NE(nullptr, bob);
    CUserItem* eve = App().GetUsers().AddNewUser("Eve", "Eve");
    ASSERT_NE(nullptr, eve);
    ASSERT_EQ(0, zvtest::WriteOneRecordDatabase(Folder(bob), "bob's", kBobsPassword));
    ASSERT_EQ(0, zvtest::WriteOneRecordDatabase(Folder(eve), "eve's", nullptr));
    OpenProtected();
    CUserItem* me = User();
    const fs::path myFile(std::string(m_view->GetDatabase().GetFilePath()));
    const fs::path bobsFile = fs::path(Folder(bob).GetString()) / kDatabaseFileName;
    const std::string bobsBytes = zvtest::ReadFileBytes(bobsFile);
    std::string myBytes;  // as the lock saved it

    const struct {
        CUserItem* chosen;
        const char* password;
    } tries[] = {{bob, kBobsPassword}, {eve, ""}};
    zvtest::ScriptedModal modal;
    for (size_t i = 0; i < sizeof tries / sizeof tries[0]; ++i) modal.AnswerMessageBox(IDOK);
    std::vector<std::string> outcomes;
    modal.OnModal([&](CWnd& dlg) {
        myBytes = zvtest::ReadFileBytes(myFile);
        HWND list = ::GetDlgItem(dlg.m_hWnd, IDC_USER_COMBO);
        for (const auto& attempt : tries) {
            // The list picks the other user, as a message to it would.
            for (int i = 0; i < (int)::SendMessageA(list, CB_GETCOUNT, 0, 0); ++i)
                if ((CUserItem*)::SendMessageA(list, CB_GETITEMDATA, i, 0) == attempt.chosen)
                    ::SendMessageA(list, CB_SETCURSEL, i, 0);
            ::SendMessageA(dlg.m_hWnd, WM_COMMAND, MAKEWPARAM(IDC_USER_COMBO, CBN_SELCHANGE), (LPARAM)list);
            const size_t asked = modal.MessageTexts().size();
            Type(dlg, attempt.password);
            std::string outcome = modal.MessageTexts().size() > asked ? modal.MessageTexts().back() : "no message";
            if (!dlg.ContinueModal()) outcome += ", prompt ended";
            if (!m_view->IsLocked()) outcome += ", unlocked";
            if (GetMasterPwdMgr()->HasPassword()) outcome += ", a key";
            const LRESULT shown = ::SendMessageA(list, CB_GETCURSEL, 0, 0);
            if ((CUserItem*)::SendMessageA(list, CB_GETITEMDATA, shown, 0) != me) outcome += ", list shows another";
            outcomes.push_back(outcome);
        }
        Type(dlg, kPassword);
    });
    LockByCommand();
    EXPECT_EQ((std::vector<std::string>{"That is not the correct password.", "That is not the correct password."}),
              outcomes);
    EXPECT_FALSE(m_view->IsLocked());
    EXPECT_EQ(me, User());
    EXPECT_EQ(1, m_view->GetRecordList().GetItemCount());
    EXPECT_EQ(std::string("mine"), std::string(m_view->GetRecordList().GetRecordAt(0)->GetField(0)));
    EXPECT_EQ(bobsBytes, zvtest::ReadFileBytes(bobsFile));
    EXPECT_EQ(myBytes, zvtest::ReadFileBytes(myFile));
    // The failures counted against the locked user, not the others.
    EXPECT_EQ(0, CAppPrefMgr::GetInstance()->GetPrefs()->GetLoginAttemptCount(bob));
    EXPECT_EQ(0, CAppPrefMgr::GetInstance()->GetPrefs()->GetLoginAttemptCount(eve));
    EXPECT_TRUE(modal.Unanswered().empty());
}

// A wrong password typed into the prompt key by key: after "That is not the
// correct password." the box is empty and has the focus for the next try,
// and the wrong text is nowhere in the process's memory (a near miss of the
// password tells much of it).
TEST_F(ViewLockPrompt, AWrongPasswordLeavesTheBoxEmptyFocusedAndNowhereInMemory)
{
    static const zvtest::HiddenText wrong = ZV_HIDDEN_TEXT("Prompt-Pw-5x!near");
    OpenProtected();
    zvtest::ScriptedModal modal;
    modal.AnswerMessageBox(IDOK);
    int left = -1;
    bool focused = false;
    std::vector<std::string> found{"not asked"};
    std::string told;
    modal.OnModal([&](CWnd& dlg) {
        HWND box = ::GetDlgItem(dlg.m_hWnd, IDC_PASSWORD);
        wrong.TypeInto(box);
        zvtest::ScriptedModal::PressButton(dlg, IDOK);
        told = modal.MessageTexts().empty() ? "" : modal.MessageTexts().back();
        left = ::GetWindowTextLengthA(box);
        focused = ::GetFocus() == box;
        found = wrong.Found();
        Type(dlg, kPassword);
    });
    LockByCommand();
    EXPECT_EQ("That is not the correct password.", told);
    EXPECT_EQ(0, left) << "characters left in the box";
    EXPECT_TRUE(focused);
    EXPECT_TRUE(found.empty()) << ::testing::PrintToString(found);
    EXPECT_FALSE(m_view->IsLocked());
    EXPECT_TRUE(modal.Unanswered().empty());
}

// Another program selects another entry of the prompt's disabled list, by
// each message that selects one, without the notice a person's choice
// sends: the list still shows the locked user.
TEST_F(ViewLockPrompt, TheDisabledListShowsTheLockedUserWhateverAnotherProgramSelects)
{
    CUserItem* bob = App().GetUsers().AddNewUser("Bob", "Bob");
    ASSERT_NE(nullptr, bob);
    OpenProtected();
    CUserItem* me = User();
    zvtest::ScriptedModal modal;
    std::vector<std::string> shown;
    modal.OnModal([&](CWnd& dlg) {
        HWND list = ::GetDlgItem(dlg.m_hWnd, IDC_USER_COMBO);
        int bobsEntry = -1;
        for (int i = 0; i < (int)::SendMessageA(list, CB_GETCOUNT, 0, 0); ++i)
            if ((CUserItem*)::SendMessageA(list, CB_GETITEMDATA, i, 0) == bob) bobsEntry = i;
        const struct {
            const char* how;
            UINT message;
            WPARAM wParam;
            LPARAM lParam;
        } selections[] = {
            {"CB_SETCURSEL", CB_SETCURSEL, (WPARAM)bobsEntry, 0},
            {"CB_SELECTSTRING", CB_SELECTSTRING, (WPARAM)-1, (LPARAM) "Bob"},
            {"WM_SETTEXT", WM_SETTEXT, 0, (LPARAM) "Bob"},
        };
        for (const auto& selection : selections) {
            ::SendMessageA(list, selection.message, selection.wParam, selection.lParam);
            const LRESULT entry = ::SendMessageA(list, CB_GETCURSEL, 0, 0);
            char text[64] = {};
            ::GetWindowTextA(list, text, sizeof text);
            shown.push_back(std::string(selection.how) + ": " + text +
                            ((CUserItem*)::SendMessageA(list, CB_GETITEMDATA, entry, 0) == me ? "" : " (another)"));
        }
        Type(dlg, kPassword);
    });
    LockByCommand();
    const std::string mine(me->GetDisplayName());
    EXPECT_EQ((std::vector<std::string>{"CB_SETCURSEL: " + mine, "CB_SELECTSTRING: " + mine, "WM_SETTEXT: " + mine}),
              shown);
    EXPECT_FALSE(m_view->IsLocked());
    EXPECT_TRUE(modal.Unanswered().empty());
}

// Another window in front; then a road that brings the main window forward
// while locked: the prompt is the foreground window.
TEST_F(ViewLockPrompt, EveryRoadThatBringsTheMainWindowForwardBringsThePrompt)
{
    OpenProtected();
    // This process plays the running copy for a second start.
    HANDLE mutex = ::CreateMutexA(nullptr, TRUE, "Local\\Zorvikan Desktop Instance");
    ASSERT_NE(nullptr, mutex);
    HWND other = ::CreateWindowExA(0, "STATIC", "another program", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 50, 50, 300, 200,
                                   nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(nullptr, other);
    const struct {
        const char* road;
        std::function<void()> bringForward;
    } roads[] = {
        {"a second start",
         [] {
             zvtest::ChildProcess second(zvtest::SiblingExe("Zorvikan Desktop.exe"), "");
             const DWORD end = ::GetTickCount() + 60000;
             while (second.Started() && !second.Finished(20) && (LONG)(end - ::GetTickCount()) > 0)
                 zvtest::PumpPendingMessages();
         }},
        {"the plug-in handing over a web login",
         [] {
             const WebLoginLinkNames names;
             CSharedMemory memory(names.sharedMemory);
             CEvent added(FALSE, FALSE, names.eventAdded);
             WebLoginRecord record;
             record.SetTexts("Shop", "https://shop.example/");
             memory.Write(&record);
             added.SetEvent();
         }},
        {"a restore from the task bar",
         [this] {
             ::ShowWindow(m_hFrame, SW_MINIMIZE);
             zvtest::PumpPendingMessages();
             ::SendMessageA(m_hFrame, WM_SYSCOMMAND, SC_RESTORE, 0);
         }},
    };
    zvtest::ScriptedModal modal;
    std::vector<std::string> missed;
    modal.OnModal([&](CWnd& dlg) {
        for (const auto& road : roads) {
            ::SetForegroundWindow(other);
            zvtest::PumpPendingMessages();
            if (::GetForegroundWindow() != other) missed.push_back(std::string(road.road) + ": not behind");
            road.bringForward();
            if (!zvtest::PumpUntil([&] { return ::GetForegroundWindow() == dlg.m_hWnd; }, 5000))
                missed.push_back(road.road);
        }
        Type(dlg, kPassword);
    });
    // The web login handed over meanwhile, after the unlock.
    modal.OnModal([](CWnd& editor) { zvtest::ScriptedModal::PressButton(editor, IDCANCEL); });
    LockByCommand();
    ::ReleaseMutex(mutex);
    ::CloseHandle(mutex);
    ::DestroyWindow(other);
    EXPECT_TRUE(missed.empty()) << ::testing::PrintToString(missed);
    EXPECT_FALSE(m_view->IsLocked());
    EXPECT_TRUE(modal.Unanswered().empty());
}

}  // namespace
