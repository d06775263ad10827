// The main view's lock (by command and by the countdown), the countdown's
// restarts, the dialogs a lock ends before it starts, and the clearing of the
// program's own text from the clipboard, in the program's main window on a
// scratch data root.
#include <gtest/gtest.h>

#include <windows.h>

#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "app/history/LogEvents.h"
#include "app/logon/LogonRes.h"
#include "app/res/RecordDialogsRes.h"
#include "core/crypto/SecretString.h"
#include "core/items/FilterKeys.h"
#include "core/items/Record.h"
#include "core/prefs/AppPrefMgr.h"
#include "core/prefs/AppPrefs.h"
#include "core/store/MasterPwdMgr.h"
#include "exchange/backup/ExchangeBackupService.h"
#include "framework/FrameworkRes.h"
#include "framework/PropertySheet.h"
#include "framework/WinApp.h"
#include "mainwindow/MainWindowIds.h"
#include "mainwindow/dialogs/DetailViewDlg.h"
#include "mainwindow/view/ZorvikanDesktopView.h"
#include "tests/support/AppWindowTest.h"
#include "tests/support/ScratchDir.h"
#include "tests/support/ScriptedModal.h"
#include "tests/support/WindowTexts.h"
#include "toolkit/ToolkitIds.h"

namespace {

const char kPassword[] = "Lock-Pw-7";

// The view as the log-on dialog of a lock finds it.
struct WhileLocked {
    bool asked = false;
    bool locked = false;
    bool hasKey = true;
    bool readOnly = false;
    int busy = -1;
    int rows = -1;
    bool userChoiceEnabled = true;
};

class ViewLocking : public zvtest::AppWindowTest {
protected:
    ViewLocking() : AppWindowTest("zvlocking") {}
    void SetUp() override { AppWindowTest::SetUp(); }
    // A click on the heading of the list's column, as the header sends it.
    void ClickHeading(CRecordListCtrl& list, int column)
    {
        HDITEMA hd{};
        NMHEADERA nm{};
        nm.hdr.hwndFrom = list.GetHeaderCtrl()->m_hWnd;
        nm.hdr.idFrom = (UINT_PTR)::GetDlgCtrlID(nm.hdr.hwndFrom);
        nm.hdr.code = HDN_ITEMCLICKA;
        nm.iItem = column;
        nm.pitem = &hd;
        ::SendMessageA(m_view->m_hWnd, WM_NOTIFY, nm.hdr.idFrom, (LPARAM)&nm);
    }
    void TearDown() override
    {
        AppWindowTest::TearDown();
        if (::OpenClipboard(nullptr)) {
            ::EmptyClipboard();
            ::CloseClipboard();
        }
    }

    CUserItem* User() { return App().GetCurrentUser(); }
    std::shared_ptr<CAppPrefs> Prefs() { return CAppPrefMgr::GetInstance()->GetPrefs(); }

    // The user's database gets a master password; the countdown is on.
    void Protect(bool autoLock = true)
    {
        ASSERT_EQ(0, GetMasterPwdMgr()->StoreNewPassword(CSecretString(kPassword), m_view->GetDatabase()));
        Prefs()->SetAutoLock(User(), autoLock ? 1 : 0);
    }
    void AddRecords(std::initializer_list<const char*> names)
    {
        CDatabaseObj& db = m_view->GetDatabase();
        for (const char* name : names) {
            CRecord* record = static_cast<CRecord*>(db.GetRecords().NewItem());
            record->SetField(0, name);
            db.GetRecords().Add(record);
        }
        ASSERT_EQ(0, db.Save());
        m_view->FillRecordList();
    }
    int Rows() { return m_view->GetRecordList().GetItemCount(); }
    void Command(UINT id) { ::SendMessageA(m_view->m_hWnd, WM_COMMAND, id, 0); }
    void Expire() { ::SendMessageA(m_view->m_hWnd, WM_TIMER, ZV_TIMER_AUTO_LOCK, 0); }

    // The log-on dialog of the lock: notes the view, then unlocks.
    zvtest::ScriptedModal::ModalStep Unlock(WhileLocked& seen, const char* password = kPassword)
    {
        return [this, &seen, password](CWnd& dlg) {
            seen.asked = true;
            seen.locked = m_view->IsLocked();
            seen.hasKey = GetMasterPwdMgr()->HasPassword();
            seen.readOnly = m_view->GetDatabase().IsReadOnly();
            seen.busy = m_view->GetPluginLink().GetBusy();
            seen.rows = Rows();
            HWND combo = ::GetDlgItem(dlg.m_hWnd, IDC_USER_COMBO);
            seen.userChoiceEnabled = combo && ::IsWindowEnabled(combo);
            dlg.SetDlgItemText(IDC_PASSWORD, password);
            zvtest::ScriptedModal::PressButton(dlg, IDOK);
        };
    }

    static std::string ClipboardText() { return zvtest::ClipboardText("<none>"); }
    // Text put there by someone else (a window that is not the program's).
    static void PutForeignText(const char* text)
    {
        HWND other = ::CreateWindowExA(0, "STATIC", "other", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr);
        ASSERT_TRUE(::OpenClipboard(other));
        ::EmptyClipboard();
        const size_t size = std::strlen(text) + 1;
        HGLOBAL memory = ::GlobalAlloc(GMEM_MOVEABLE, size);
        std::memcpy(::GlobalLock(memory), text, size);
        ::GlobalUnlock(memory);
        ::SetClipboardData(CF_TEXT, memory);
        ::CloseClipboard();
        ::DestroyWindow(other);
    }
};

TEST_F(ViewLocking, TheLockCommandEmptiesTheViewsDropsTheKeyAndTheUnlockRestoresThem)
{
    OpenWindow();
    Protect(false);
    AddRecords({"alpha", "beta"});
    ASSERT_EQ(2, Rows());
    const uint8_t* before = m_view->GetViewState().typeFilter;
    const std::vector<uint8_t> filter(before, before + kUniqueKeySize);
    zvtest::ScriptedModal modal;
    WhileLocked seen;
    modal.OnModal(Unlock(seen));
    Command(ID_LOCK_APP);

    ASSERT_TRUE(seen.asked);
    EXPECT_TRUE(seen.locked);
    EXPECT_FALSE(seen.hasKey);
    EXPECT_TRUE(seen.readOnly);
    // The plug-in is not kept busy: the lock gate holds its web logins.
    EXPECT_EQ(0, seen.busy);
    EXPECT_EQ(0, seen.rows);
    EXPECT_FALSE(seen.userChoiceEnabled);

    EXPECT_FALSE(m_view->IsLocked());
    EXPECT_TRUE(GetMasterPwdMgr()->HasPassword());
    EXPECT_FALSE(m_view->GetDatabase().IsReadOnly());
    EXPECT_EQ(0, m_view->GetPluginLink().GetBusy());
    EXPECT_EQ(2, Rows());
    const uint8_t* after = m_view->GetViewState().typeFilter;
    EXPECT_EQ(filter, std::vector<uint8_t>(after, after + kUniqueKeySize));
    bool logged = false;
    for (const auto& event : CLogEvents::GetInstance()->GetEvents())
        logged |= event->GetName() == "Lock application" && event->GetAction() == "Application locked";
    EXPECT_TRUE(logged);
    EXPECT_TRUE(modal.Unanswered().empty());
}

// Under the prompt nothing of the records is in sight at once (the tree and
// the panel's lists hidden), whether or not the lock has let go of them yet;
// once it has (its own sign), they are empty.
TEST_F(ViewLocking, TheLockEmptiesTheTreeAndThePanelAndTheUnlockFillsThemAgain)
{
    for (UINT mode : {(UINT)ID_VIEW_TREE, (UINT)ID_VIEW_PANEL}) {
        OpenWindow();
        Protect(false);
        AddRecords({"alpha", "beta"});
        Command(mode);
        std::vector<CWnd*> displays;
        if (m_view->GetViewMode() == kViewModeTree)
            displays = {&m_view->GetTree()};
        else
            displays = {&m_view->GetPanelTypes(), &m_view->GetPanelRecords()};
        const auto held = [this](CWnd* display) {
            return display == &m_view->GetTree() ? (int)m_view->GetTree().GetCount()
                                                 : static_cast<CListCtrlEx*>(display)->GetItemCount();
        };
        const auto shown = [&](bool inSightOnly) {
            int count = 0;
            for (CWnd* display : displays)
                if (!inSightOnly || display->IsWindowVisible()) count += held(display);
            return count;
        };
        const int before = shown(false);
        ASSERT_GT(before, 0) << mode;
        zvtest::ScriptedModal modal;
        int inSight = -1, whileLocked = -1;
        bool letGo = false;
        modal.OnModal([&](CWnd& dlg) {
            inSight = shown(true);
            letGo = WaitForLetGo();
            whileLocked = shown(false);
            dlg.SetDlgItemText(IDC_PASSWORD, kPassword);
            zvtest::ScriptedModal::PressButton(dlg, IDOK);
        });
        Command(ID_LOCK_APP);
        EXPECT_EQ(0, inSight) << mode;
        EXPECT_TRUE(letGo) << mode;
        EXPECT_EQ(0, whileLocked) << mode;
        EXPECT_EQ(before, shown(true)) << mode;
        EXPECT_FALSE(m_view->IsLocked()) << mode;
        CloseWindow();
    }
}

TEST_F(ViewLocking, WithoutAPasswordTheLockCommandOnlySaysSo)
{
    OpenWindow();
    Prefs()->SetAutoLock(User(), 1);
    zvtest::ScriptedModal modal;
    Command(ID_LOCK_APP);
    EXPECT_EQ(std::vector<std::string>{"You need to set a password first."}, modal.MessageTexts());
    EXPECT_FALSE(m_view->IsLocked());
    // Nor does the countdown run without a password.
    m_view->RestartAutoLockTimer();
    EXPECT_FALSE(m_view->IsAutoLockArmed());
}

TEST_F(ViewLocking, TheCountdownLocksAtItsEndAndTheUnlockReopensWithAllFilters)
{
    OpenWindow();
    Protect();
    AddRecords({"alpha", "beta", "gamma"});
    zvtest::ScriptedModal modal;
    WhileLocked seen;
    modal.OnModal(Unlock(seen));
    m_view->GetLockState().SetFixedCountdownMs(200);
    m_view->RestartAutoLockTimer();
    ASSERT_TRUE(m_view->IsAutoLockArmed());
    EXPECT_TRUE(zvtest::PumpUntil([&] { return seen.asked && !m_view->IsLocked(); }, 10000));

    EXPECT_TRUE(seen.locked);
    EXPECT_FALSE(seen.hasKey);
    EXPECT_EQ(0, seen.rows);
    EXPECT_EQ(3, Rows());
    EXPECT_FALSE(m_view->GetDatabase().IsReadOnly());
    const uint8_t* type = m_view->GetViewState().typeFilter;
    EXPECT_EQ(0, std::memcmp(type, KEY_ALL, kUniqueKeySize));
}

// The reopen after the countdown's lock resets the filters only: the list
// keeps its sort and the selected record, and the sort is stored at the end.
TEST_F(ViewLocking, TheCountdownsUnlockKeepsTheSortAndTheSelectedRecord)
{
    OpenWindow();
    Protect();
    AddRecords({"alpha", "beta", "gamma"});
    CRecordListCtrl& list = m_view->GetRecordList();
    // A click on the field 1 heading: now descending.
    ClickHeading(list, 3);
    const uint32_t sortKey = m_view->GetViewState().sortKey;
    ASSERT_NE(kDefaultSortKey, sortKey);
    auto rows = [&] {
        std::vector<std::string> texts;
        for (int row = 0; row < list.GetItemCount(); ++row) texts.emplace_back(list.GetRecordAt(row)->GetField(0));
        return texts;
    };
    ASSERT_EQ((std::vector<std::string>{"gamma", "beta", "alpha"}), rows());
    list.SelectItem(1, TRUE);
    ASSERT_EQ(std::string("beta"), std::string(m_view->GetSelectedRecord()->GetField(0)));

    zvtest::ScriptedModal modal;
    WhileLocked seen;
    modal.OnModal(Unlock(seen));
    m_view->GetLockState().SetFixedCountdownMs(200);
    m_view->RestartAutoLockTimer();
    ASSERT_TRUE(zvtest::PumpUntil([&] { return seen.asked && !m_view->IsLocked(); }, 10000));

    EXPECT_EQ(sortKey, m_view->GetViewState().sortKey);
    EXPECT_EQ((std::vector<std::string>{"gamma", "beta", "alpha"}), rows());
    ASSERT_NE(nullptr, m_view->GetSelectedRecord());
    EXPECT_EQ(std::string("beta"), std::string(m_view->GetSelectedRecord()->GetField(0)));
    CloseWindow();
    EXPECT_EQ((int)sortKey, Prefs()->GetSortInfo(User()));
}

// Quit in the lock's log-on dialog ends the program as Exit does, without
// the key: the view state is stored; no automatic backup is written (there
// is no key for it) and none is rotated away, the counter as it was.
TEST_F(ViewLocking, QuitFromTheLockTakesTheRoadOfExit)
{
    CExchangeBackupService backups;
    CScopedBackupService installed(&backups);
    OpenWindow();
    Protect(false);
    AddRecords({"alpha", "beta"});
    CRecordListCtrl& list = m_view->GetRecordList();
    ClickHeading(list, 3);
    const uint32_t sortKey = m_view->GetViewState().sortKey;
    ASSERT_NE((int)sortKey, Prefs()->GetSortInfo(User()));
    const std::filesystem::path backupFolder(std::string(CAppPrefMgr::GetInstance()->GetUserBackupDirectory(User())));
    const int counter = Prefs()->GetBackupFileCounter(User());

    zvtest::ScriptedModal modal;
    modal.OnModal([](CWnd& dlg) { zvtest::ScriptedModal::PressButton(dlg, IDCANCEL); });
    const HWND frame = m_hFrame;
    Command(ID_LOCK_APP);
    EXPECT_TRUE(zvtest::PumpUntil([&] { return !::IsWindow(frame); }, 10000));
    m_frame = nullptr;
    m_view = nullptr;

    EXPECT_EQ((int)sortKey, Prefs()->GetSortInfo(User()));
    std::vector<std::string> written;
    std::error_code error;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(backupFolder, error))
        written.push_back(entry.path().filename().string());
    EXPECT_TRUE(written.empty()) << ::testing::PrintToString(written);
    EXPECT_EQ(counter, Prefs()->GetBackupFileCounter(User()));
    EXPECT_TRUE(modal.Unanswered().empty());
}

TEST_F(ViewLocking, LeftPressesMovesKeysAndMenusRestartTheCountdownRightClicksAndTheWheelDoNot)
{
    OpenWindow();
    Protect();
    m_view->RestartAutoLockTimer();
    ASSERT_NE(nullptr, App().m_pMainWnd);
    const struct {
        UINT message;
        bool restarts;
    } cases[] = {
        {WM_LBUTTONDOWN, true}, {WM_MOUSEMOVE, true},   {WM_KEYDOWN, true},     {WM_RBUTTONDOWN, false},
        {WM_RBUTTONUP, false},  {WM_MOUSEWHEEL, false}, {WM_SYSKEYDOWN, false}, {WM_LBUTTONUP, false},
    };
    for (const auto& c : cases) {
        const int before = m_view->GetLockState().GetCountdownStarts();
        MSG msg{};
        msg.hwnd = m_view->GetRecordList().m_hWnd;
        msg.message = c.message;
        // Offered to the filters as the message loop offers it; not dispatched.
        AfxPreTranslateMessage(&msg);
        EXPECT_EQ(c.restarts ? before + 1 : before, m_view->GetLockState().GetCountdownStarts()) << c.message;
        EXPECT_TRUE(m_view->IsAutoLockArmed()) << c.message;
    }
    const int before = m_view->GetLockState().GetCountdownStarts();
    ::SendMessageA(m_hFrame, WM_MENUSELECT, MAKEWPARAM(ID_NEW_ITEM, MF_STRING), (LPARAM)::GetMenu(m_hFrame));
    EXPECT_EQ(before + 1, m_view->GetLockState().GetCountdownStarts());
}

// A user who walks away from an open dialog finds the program locked: the
// dialog is cancelled (never left open beneath the log-on dialog) and the
// lock follows once its command has returned.
TEST_F(ViewLocking, AnExpiredCountdownCancelsAnyOtherDialogThenLocks)
{
    const UINT commands[] = {ID_OPTIONS,          ID_EDIT_USERS,     ID_EDIT_TYPES,
                             ID_EDIT_CATEGORIES,  ID_COLUMN_CHOOSER, ID_EVENT_VIEWER,
                             ID_CUSTOMIZE_FIELDS, ID_SET_PASSWORD,   ID_APP_ABOUT};
    for (const UINT command : commands) {
        OpenWindow();
        Protect();
        AddRecords({"alpha"});
        const int rows = Rows();
        m_view->GetRecordList().SelectItem(0, TRUE);
        zvtest::ScriptedModal modal;
        bool lockedBeneath = true, openAfter = true;
        HWND dialog = nullptr;
        modal.OnModal([&](CWnd& dlg) {
            dialog = dlg.m_hWnd;
            Expire();
            lockedBeneath = m_view->IsLocked();
            openAfter = dlg.ContinueModal() != FALSE;
        });
        WhileLocked seen;
        modal.OnModal(Unlock(seen));
        ::SendMessageA(m_hFrame, WM_COMMAND, command, 0);
        EXPECT_FALSE(lockedBeneath) << command;
        EXPECT_FALSE(openAfter) << command;
        EXPECT_FALSE(::IsWindow(dialog)) << command;
        EXPECT_TRUE(zvtest::PumpUntil([&] { return seen.asked && !m_view->IsLocked(); }, 10000)) << command;
        EXPECT_TRUE(seen.locked) << command;
        EXPECT_FALSE(seen.hasKey) << command;
        EXPECT_EQ(0, seen.rows) << command;
        EXPECT_EQ(rows, Rows()) << command;
        EXPECT_TRUE(modal.Unanswered().empty()) << command;
        CloseWindow();
    }
}

// The record editor holding a dialog of its own: that dialog is cancelled
// first, then the editor closed by its OK, then the program locks.
TEST_F(ViewLocking, AnExpiredCountdownUnderTheEditorsOwnDialogEndsBothKeepsTheEditsAndLocks)
{
    const struct {
        int button;
        const char* caption;
    } cases[] = {{IDC_DV_ICON_BUTTON, "Choose Icon"}, {IDC_DV_PASSWORD, "Generate Password"}};
    for (const auto& c : cases) {
        OpenWindow();
        Protect();
        // Each case edits a record of its own.
        const std::string name = std::string("record of ") + c.caption;
        AddRecords({name.c_str()});
        const int rows = Rows();
        for (int row = 0; row < rows; ++row)
            if (m_view->GetRecordList().GetRecordAt(row)->GetField(0) == name.c_str())
                m_view->GetRecordList().SelectItem(row, TRUE);
        zvtest::ScriptedModal modal;
        std::string inner;
        bool lockedBeneath = true;
        modal.OnModal([&](CWnd& editor) {
            editor.SetDlgItemText(CDetailViewDlg::FieldEditId(0), (name + " edited").c_str());
            // The generator fills the field that had the focus last.
            for (int field : {1, 2})
                ::SendMessageA(editor.m_hWnd, WM_NEXTDLGCTL,
                               (WPARAM)::GetDlgItem(editor.m_hWnd, CDetailViewDlg::FieldEditId(field)), TRUE);
            zvtest::ScriptedModal::PressButton(editor, c.button);
        });
        modal.OnModal([&](CWnd& dlg) {
            char caption[64] = {};
            ::GetWindowTextA(dlg.m_hWnd, caption, sizeof caption);
            inner = caption;
            Expire();
            lockedBeneath = m_view->IsLocked();
        });
        WhileLocked seen;
        modal.OnModal(Unlock(seen));
        Command(ID_EDIT_ITEM);
        EXPECT_EQ(c.caption, inner);
        EXPECT_FALSE(lockedBeneath);
        EXPECT_TRUE(zvtest::PumpUntil([&] { return seen.asked && !m_view->IsLocked(); }, 10000)) << c.caption;
        EXPECT_TRUE(seen.locked);
        ASSERT_EQ(rows, Rows());
        int edited = 0;
        for (int row = 0; row < rows; ++row)
            edited += m_view->GetRecordList().GetRecordAt(row)->GetField(0) == (name + " edited").c_str();
        EXPECT_EQ(1, edited) << c.caption;
        EXPECT_TRUE(modal.Unanswered().empty()) << c.caption;
        CloseWindow();
    }
}

// Real message boxes, shown by the system as the program shows them; a box
// still open after ten seconds is answered here, and said so.
class RealMessageBoxes : public zvtest::ScriptedModal {
public:
    std::vector<std::string> shown;
    int leftOpen = 0;
    int ShowMessageBox(HWND owner, LPCSTR text, LPCSTR caption, UINT type) override
    {
        shown.push_back(text ? text : "");
        s_self = this;
        const UINT_PTR timer = ::SetTimer(nullptr, 0, 10000, &AnswerLeftOpen);
        const int answer = CModalSeam::ShowMessageBox(owner, text, caption, type);
        ::KillTimer(nullptr, timer);
        s_self = nullptr;
        return answer;
    }

private:
    static RealMessageBoxes* s_self;
    static BOOL CALLBACK EndBox(HWND wnd, LPARAM)
    {
        char className[16] = {};
        ::GetClassNameA(wnd, className, sizeof className);
        if (std::strcmp(className, "#32770") == 0 && ::IsWindowVisible(wnd)) {
            ::PostMessageA(wnd, WM_COMMAND, IDNO, 0);
            ::PostMessageA(wnd, WM_COMMAND, IDOK, 0);
        }
        return TRUE;
    }
    static void CALLBACK AnswerLeftOpen(HWND, UINT, UINT_PTR, DWORD)
    {
        if (s_self) ++s_self->leftOpen;
        ::EnumThreadWindows(::GetCurrentThreadId(), &EndBox, 0);
    }
};
RealMessageBoxes* RealMessageBoxes::s_self = nullptr;

// The countdown running out while a message box waits for an answer: a
// question is answered No, a notice taken as read, then the program locks.
TEST_F(ViewLocking, AnExpiredCountdownAnswersAnOpenMessageBoxThenLocks)
{
    const struct {
        UINT command;
        const char* text;
    } cases[] = {{ID_DELETE_DUPLICATES, "No duplicate records found"}, {ID_DELETE_ITEM, "delete"}};
    for (const auto& c : cases) {
        OpenWindow();
        Protect();
        AddRecords({"alpha", "beta"});
        const int rows = Rows();
        m_view->GetRecordList().SelectItem(0, TRUE);
        RealMessageBoxes modal;
        WhileLocked seen;
        modal.OnModal(Unlock(seen));
        m_view->GetLockState().SetFixedCountdownMs(300);
        m_view->RestartAutoLockTimer();
        ::SendMessageA(m_hFrame, WM_COMMAND, c.command, 0);
        m_view->GetLockState().SetFixedCountdownMs(0);
        ASSERT_EQ(1u, modal.shown.size()) << c.command;
        EXPECT_NE(std::string::npos, modal.shown[0].find(c.text)) << modal.shown[0];
        EXPECT_EQ(0, modal.leftOpen) << c.command;
        EXPECT_TRUE(zvtest::PumpUntil([&] { return seen.asked && !m_view->IsLocked(); }, 10000)) << c.command;
        EXPECT_TRUE(seen.locked) << c.command;
        EXPECT_EQ(rows, Rows()) << "nothing was deleted: " << c.command;
        EXPECT_TRUE(modal.Unanswered().empty()) << c.command;
        CloseWindow();
    }
}

TEST_F(ViewLocking, AnExpiredCountdownClosesTheRecordEditorWithItsEditsThenLocks)
{
    OpenWindow();
    Protect();
    AddRecords({"alpha"});
    m_view->GetRecordList().SelectItem(0, TRUE);
    zvtest::ScriptedModal modal;
    bool lockedInEditor = true;
    modal.OnModal([&](CWnd& dlg) {
        dlg.SetDlgItemText(CDetailViewDlg::FieldEditId(0), "alpha edited");
        Expire();
        lockedInEditor = m_view->IsLocked();
    });
    WhileLocked seen;
    modal.OnModal(Unlock(seen));
    Command(ID_EDIT_ITEM);
    EXPECT_FALSE(lockedInEditor) << "the editor's caller still held its record";
    EXPECT_TRUE(zvtest::PumpUntil([&] { return seen.asked && !m_view->IsLocked(); }, 10000));
    EXPECT_TRUE(seen.locked);
    ASSERT_EQ(1, Rows());
    CRecord* record = m_view->GetRecordList().GetRecordAt(0);
    ASSERT_NE(nullptr, record);
    EXPECT_EQ("alpha edited", std::string(record->GetField(0).GetString()));
    EXPECT_TRUE(modal.Unanswered().empty());
}

TEST_F(ViewLocking, ClearingRemovesOnlyTheProgramsOwnText)
{
    OpenWindow();
    // Someone else's text, with nothing copied by the program.
    PutForeignText("shopping list");
    EXPECT_FALSE(m_view->IsProgramTextOnClipboard());
    Command(ID_CLEAR_CLIPBOARD);
    EXPECT_EQ("shopping list", ClipboardText());

    // A field value the program copied is cleared by the command...
    ASSERT_TRUE(m_view->CopyTextToClipboard("s3cret"));
    EXPECT_TRUE(m_view->IsProgramTextOnClipboard());
    Command(ID_CLEAR_CLIPBOARD);
    EXPECT_EQ("<none>", ClipboardText());
    EXPECT_TRUE(m_view->IsClipboardClean());

    // ...and by the timer...
    ASSERT_TRUE(m_view->CopyTextToClipboard("s3cret"));
    ::SendMessageA(m_view->m_hWnd, WM_TIMER, ZV_TIMER_CLEAR_CLIPBOARD, 0);
    EXPECT_EQ("<none>", ClipboardText());

    // ...but not once another program has put its own text over it.
    ASSERT_TRUE(m_view->CopyTextToClipboard("s3cret"));
    PutForeignText("my own note");
    EXPECT_FALSE(m_view->IsProgramTextOnClipboard());
    Command(ID_CLEAR_CLIPBOARD);
    ::SendMessageA(m_view->m_hWnd, WM_TIMER, ZV_TIMER_CLEAR_CLIPBOARD, 0);
    EXPECT_EQ("my own note", ClipboardText());

    // The program's exchange text is its own wherever it came from.
    PutForeignText("Zorvikan Zkv File -v3.0\r\nF\r\n");
    EXPECT_TRUE(m_view->IsProgramTextOnClipboard());
    Command(ID_CLEAR_CLIPBOARD);
    EXPECT_EQ("<none>", ClipboardText());
}

TEST_F(ViewLocking, AtTheEndOnlyTheProgramsTextIsCleared)
{
    Prefs()->SetClearClipboardOnExit(User(), 1);
    OpenWindow();
    PutForeignText("keep me");
    CloseWindow();
    EXPECT_EQ("keep me", ClipboardText());

    OpenWindow();
    ASSERT_TRUE(m_view->CopyTextToClipboard("s3cret"));
    CloseWindow();
    EXPECT_EQ("<none>", ClipboardText());
}

TEST_F(ViewLocking, TheClipboardTimerFollowsTheUsersSettingAndTheOptions)
{
    Prefs()->SetClearClipboardTimer(User(), CAppPrefs::TimerPair{1, 2});
    OpenWindow();
    EXPECT_TRUE(m_view->IsClipboardTimerSet());
    m_view->SetClearClipboardOptions(true, false, 2);
    EXPECT_FALSE(m_view->IsClipboardTimerSet());
    EXPECT_TRUE(Prefs()->GetClearClipboardOnExit(User()));
    EXPECT_EQ(0, Prefs()->GetClearClipboardTimer(User()).enabled);
    // No minutes: no timer that would clear as fast as timers run.
    m_view->SetClearClipboardOptions(false, true, 0);
    EXPECT_FALSE(m_view->IsClipboardTimerSet());
    m_view->SetClearClipboardOptions(false, true, 5);
    EXPECT_TRUE(m_view->IsClipboardTimerSet());
}

}  // namespace
