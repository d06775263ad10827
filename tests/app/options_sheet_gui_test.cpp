// The Options sheet over a stand-in for the main view and a scratch data
// root: what each page shows and what its Apply hands on.
#include <gtest/gtest.h>

#include <windows.h>
#include <commctrl.h>

#include <cstring>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/options/OptionsHost.h"
#include "app/options/PrefSettingPS.h"
#include "app/res/ShellDialogsRes.h"
#include "app/services/SyncCommands.h"
#include "core/items/FilterKeys.h"
#include "core/items/ShowColumns.h"
#include "core/items/TypeItem.h"
#include "core/prefs/AppPrefMgr.h"
#include "core/prefs/AppPrefs.h"
#include "core/store/DatabaseObj.h"
#include "core/users/UserItem.h"
#include "tests/core/UserRecordTestSupport.h"
#include "tests/support/ScratchDir.h"
#include "tests/support/ScriptedModal.h"

namespace {

// Arguments of the last SetClearClipboardOptions call. Tests wrap it in std::optional, so an empty
// value shows that Apply never reached the clipboard setter.
struct ClipboardOptions {
    bool onExit, timerOn;
    int minutes;
};

// Stands in for the main view. Its getters return fixed values for the pages to show, such as an
// Arial font of height -16 and colour RGB(1, 2, 3). Its setters and buttons only record their
// arguments or count calls in public members, which the tests read after DoModal returns.
class FakeHost : public IOptionsHost {
public:
    CUserItem* GetUser() override { return user; }
    bool IsRunAtStartup() override { return runAtStartup; }
    // One entry per call. An empty vector therefore proves the sheet never wrote the setting,
    // which the run-at-startup and Cancel tests rely on.
    void SetRunAtStartup(bool run) override { startupCalls.push_back(run); }
    void SetMinimizeToTray(bool minimize) override { minimizeCalls.push_back(minimize); }
    void SetClearClipboardOptions(bool onExit, bool timerOn, int minutes) override
    {
        clipboard = ClipboardOptions{onExit, timerOn, minutes};
    }
    void ChooseListFont(HWND) override { ++fontChoices; }
    void ChooseRowColour(HWND) override { ++colourChoices; }
    // The Format page test checks only the "Arial - " prefix and the " pt size" suffix, so the
    // point count derived from this height is not pinned.
    LOGFONTA GetListFont() override
    {
        LOGFONTA font{};
        font.lfHeight = -16;
        std::strcpy(font.lfFaceName, "Arial");
        return font;
    }
    COLORREF GetRowColour() override { return RGB(1, 2, 3); }
    // The desktop window gives the sheet a real window handle without a main frame being open.
    HWND GetViewWindow() override { return ::GetDesktopWindow(); }
    // Copies kUniqueKeySize bytes of typeKey. The column-label test overwrites typeKey before each
    // sheet is built to choose whose labels the page shows.
    void GetCurrentTypeKey(uint8_t key[kUniqueKeySize]) override { std::memcpy(key, typeKey, kUniqueKeySize); }
    CDatabaseObj& GetDatabase() override { return database; }
    // Returns columns by value. The Apply test sets a width here beforehand to see whether it
    // survives into what ShowColumnsForEveryType receives.
    CShowColumns GetShownColumns() override { return columns; }
    // Appended on each call, so a size of 1 proves the layout was handed on exactly once.
    void ShowColumnsForEveryType(const CShowColumns& layout) override { applied.push_back(layout); }

    CUserItem* user = nullptr;
    bool runAtStartup = false;
    std::vector<bool> startupCalls;
    std::vector<bool> minimizeCalls;
    std::optional<ClipboardOptions> clipboard;
    int fontChoices = 0, colourChoices = 0;
    uint8_t typeKey[kUniqueKeySize] = {0, 0, 0, 0, 0, 0, 0xFF, 0xFF};
    CDatabaseObj database;
    CShowColumns columns{CShowColumns::kColumns};
    std::vector<CShowColumns> applied;
};

// OpenSyncSettings always cancels and RunAutoSyncs always fails. mode and saved are what the Sync
// page reads. They start different (0 and 1), so the test can tell which one a control reflects.
// setModes and savedModes record what Apply writes.
class FakeSync : public ISyncCommands {
public:
    intptr_t OpenSyncSettings(CDatabaseObj*, CUserItem*, CWnd*, bool&) override { return IDCANCEL; }
    bool RunAutoSyncs(CDatabaseObj*, CUserItem*, bool, CWnd*) override { return false; }
    int GetSyncMode() override { return mode; }
    void SetSyncMode(int m) override { setModes.push_back(m); }
    int GetSavedSyncMode() override { return saved; }
    void SaveSyncMode(int m) override { savedModes.push_back(m); }
    int mode = 0, saved = 1;
    std::vector<int> setModes, savedModes;
};

class OptionsSheet : public ::testing::Test {
protected:
    // The preference manager over this test's scratch root replaces the process-wide instance, and
    // the fake sync commands replace the global ones. Both previous values are kept so TearDown
    // can put them back.
    void SetUp() override
    {
        m_manager = std::make_shared<CAppPrefMgr>(CString(m_root.Path().string().c_str()));
        m_previous = CAppPrefMgr::ReplaceInstance(m_manager);
        m_user = std::make_unique<CUserItem>(zvtest::MakeUserRecord("Ann", "ann", 3));
        m_host.user = m_user.get();
        m_previousSync = SetSyncCommands(&m_sync);
    }
    // Restores in the reverse order of SetUp, so later tests see the instances that were there
    // before.
    void TearDown() override
    {
        SetSyncCommands(m_previousSync);
        CAppPrefMgr::ReplaceInstance(m_previous);
    }
    // Runs the sheet on the page; step acts on the page, then OK.
    void Run(int page, const std::function<void(CPrefSettingPS&, CWnd&)>& step, int end = PSBTN_OK)
    {
        // The OnModal step runs once the sheet is modal. It must press a button itself (OK by
        // default), which is what lets DoModal return into m_result.
        zvtest::ScriptedModal modal;
        modal.OnModal([&](CWnd& wnd) {
            CPrefSettingPS& sheet = *m_sheet;
            sheet.SetActivePage(page);
            // Lets the messages produced by activating the page be handled before step reads or
            // clicks its controls.
            zvtest::PumpPendingMessages();
            step(sheet, *sheet.GetActivePage());
            sheet.PressButton(end);
        });
        m_result = m_sheet->DoModal();
    }
    static bool Visible(CWnd& page, int id) { return ::IsWindowVisible(::GetDlgItem(page.m_hWnd, id)) != FALSE; }
    static bool Enabled(CWnd& page, int id) { return ::IsWindowEnabled(::GetDlgItem(page.m_hWnd, id)) != FALSE; }
    // Only BST_CHECKED counts, so an indeterminate box reads as unchecked.
    static bool Checked(CWnd& page, int id) { return page.IsDlgButtonChecked(id) == BST_CHECKED; }
    static std::string Text(CWnd& page, int id)
    {
        CString text;
        page.GetDlgItemText(id, text);
        return text.GetString();
    }
    // BM_CLICK is sent, not posted, so the page's click handler has already run when Click
    // returns. Tests read the page's state straight after a click.
    static void Click(CWnd& page, int id)
    {
        HWND button = ::GetDlgItem(page.m_hWnd, id);
        ::SendMessageA(button, BM_CLICK, 0, 0);
    }

    zvtest::ScratchDir m_root{"options"};
    std::shared_ptr<CAppPrefMgr> m_manager, m_previous;
    std::unique_ptr<CUserItem> m_user;
    FakeHost m_host;
    FakeSync m_sync;
    ISyncCommands* m_previousSync = nullptr;
    // Declared after m_host, so it is destroyed before the host it points to. Tests that need a
    // fresh sheet per run, or one in another state, replace it.
    std::unique_ptr<CPrefSettingPS> m_sheet = std::make_unique<CPrefSettingPS>("Options", &m_host);
    INT_PTR m_result = 0;
};

TEST_F(OptionsSheet, WithoutAPasswordTheAutoLockControlsAreHidden)
{
    // A new sheet for each case. m_bHasPassword is set before DoModal so the page sees it when it
    // starts.
    for (int hasPassword : {0, 1}) {
        m_sheet = std::make_unique<CPrefSettingPS>("Options", &m_host);
        m_sheet->m_security.m_bHasPassword = hasPassword;
        bool shown[3] = {};
        Run(0, [&](CPrefSettingPS&, CWnd& page) {
            shown[0] = Visible(page, IDC_PREF_AUTO_LOCK);
            shown[1] = Visible(page, IDC_PREF_SLEEP_MINUTES);
            shown[2] = Visible(page, IDC_PREF_MINUTES_LABEL);
        });
        EXPECT_EQ(m_result, IDOK);
        // Each of the three controls must be visible exactly when hasPassword is 1.
        for (bool s : shown) EXPECT_EQ(s, hasPassword == 1);
    }
}

TEST_F(OptionsSheet, ClipboardTimerOffDisablesTheSpinUntilAfterIsTicked)
{
    // Timer off with 7 minutes stored.
    m_manager->GetPrefs()->SetClearClipboardTimer(m_user.get(), CAppPrefs::TimerPair{0, 7});
    bool before = true, after = false;
    std::string shown, stepped;
    Run(0, [&](CPrefSettingPS&, CWnd& page) {
        before = Enabled(page, IDC_PREF_CLEAR_SPIN);
        Click(page, IDC_PREF_CLEAR_AFTER);
        after = Enabled(page, IDC_PREF_CLEAR_SPIN);
        shown = Text(page, IDC_PREF_CLEAR_MINUTES);
        // Two steps up, as the up-down control reports them.
        NMUPDOWN change{};
        // A hand-built UDN_DELTAPOS notification carrying iDelta 2. Traced: the page shows 1, adds
        // 2 and shows 3. Apply then hands on timerOn true with 3 minutes, and onExit stays false.
        change.hdr.hwndFrom = ::GetDlgItem(page.m_hWnd, IDC_PREF_CLEAR_SPIN);
        change.hdr.idFrom = IDC_PREF_CLEAR_SPIN;
        change.hdr.code = UDN_DELTAPOS;
        change.iDelta = 2;
        ::SendMessageA(page.m_hWnd, WM_NOTIFY, IDC_PREF_CLEAR_SPIN, reinterpret_cast<LPARAM>(&change));
        stepped = Text(page, IDC_PREF_CLEAR_MINUTES);
    });
    EXPECT_FALSE(before);
    EXPECT_TRUE(after);
    EXPECT_EQ(shown, "1");  // a timer that is off keeps no minutes
    EXPECT_EQ(stepped, "3");
    ASSERT_TRUE(m_host.clipboard.has_value());
    EXPECT_TRUE(m_host.clipboard->timerOn);
    EXPECT_EQ(m_host.clipboard->minutes, 3);
    EXPECT_FALSE(m_host.clipboard->onExit);
}

// Starts at 59. Traced: +5 would give 64, shown as 60. Then -100 from 60 would give -40, shown as
// 1. Both ends of the range are clamped, not rejected.
TEST_F(OptionsSheet, ClipboardMinutesStayWithinOneToSixty)
{
    m_manager->GetPrefs()->SetClearClipboardTimer(m_user.get(), CAppPrefs::TimerPair{1, 59});
    std::string up, down;
    Run(0, [&](CPrefSettingPS&, CWnd& page) {
        NMUPDOWN change{};
        change.hdr.hwndFrom = ::GetDlgItem(page.m_hWnd, IDC_PREF_CLEAR_SPIN);
        change.hdr.idFrom = IDC_PREF_CLEAR_SPIN;
        change.hdr.code = UDN_DELTAPOS;
        change.iDelta = 5;
        ::SendMessageA(page.m_hWnd, WM_NOTIFY, IDC_PREF_CLEAR_SPIN, reinterpret_cast<LPARAM>(&change));
        up = Text(page, IDC_PREF_CLEAR_MINUTES);
        change.iDelta = -100;
        ::SendMessageA(page.m_hWnd, WM_NOTIFY, IDC_PREF_CLEAR_SPIN, reinterpret_cast<LPARAM>(&change));
        down = Text(page, IDC_PREF_CLEAR_MINUTES);
    });
    EXPECT_EQ(up, "60");
    EXPECT_EQ(down, "1");
}

TEST_F(OptionsSheet, RunAtStartupIsWrittenOnlyWhenItsBoxWasClicked)
{
    // A run with no clicks: startup is not written, but minimize-to-tray is written once (false).
    // One setter runs on every OK, the other only after its box was clicked.
    Run(0, [&](CPrefSettingPS&, CWnd&) {});
    EXPECT_TRUE(m_host.startupCalls.empty());
    EXPECT_EQ(m_host.minimizeCalls, std::vector<bool>{false});

    m_sheet = std::make_unique<CPrefSettingPS>("Options", &m_host);
    // The box shows unchecked, and one click hands on true exactly once.
    m_host.runAtStartup = false;
    bool shownBefore = true;
    Run(0, [&](CPrefSettingPS&, CWnd& page) {
        shownBefore = Checked(page, IDC_PREF_RUN_AT_STARTUP);
        Click(page, IDC_PREF_RUN_AT_STARTUP);
    });
    EXPECT_FALSE(shownBefore);
    EXPECT_EQ(m_host.startupCalls, std::vector<bool>{true});
}

TEST_F(OptionsSheet, SleepMinutesOutOfRangeKeepTheSheetOpen)
{
    // 30 is the largest value accepted. 31 is one over it, so the first OK is refused after one
    // message box, answered IDOK. The second scripted step enters 30, which is accepted, so the
    // upper bound is inclusive.
    m_sheet->m_security.m_bHasPassword = 1;
    m_sheet->m_security.m_nMaxMinutes = 30;
    zvtest::ScriptedModal modal;
    modal.AnswerMessageBox(IDOK);  // the range message
    modal.OnModal([&](CWnd&) {
        m_sheet->GetActivePage()->SetDlgItemText(IDC_PREF_SLEEP_MINUTES, "31");
        m_sheet->PressButton(PSBTN_OK);
    });
    modal.OnModal([&](CWnd&) {
        CWnd& page = *m_sheet->GetActivePage();
        page.SetDlgItemText(IDC_PREF_SLEEP_MINUTES, "30");
        m_sheet->PressButton(PSBTN_OK);
    });
    EXPECT_EQ(m_sheet->DoModal(), IDOK);
    EXPECT_EQ(modal.MessageBoxes().size(), 1u);
    EXPECT_EQ(m_sheet->m_security.m_nSleepMinutes, 30);
}

TEST_F(OptionsSheet, ShowColumnTextsFollowTheShownType)
{
    // A type whose key ends in 9 and names only field 0 ("Account"). Field 1 is left without a
    // label.
    auto* type = new CTypeItem;
    type->SetName("Bank");
    const uint8_t key[kUniqueKeySize] = {0, 0, 0, 0, 0, 0, 0, 9};
    type->SetKey(key);
    type->SetField(0, "Account");
    m_host.database.GetTypes().Add(type);
    struct Case {
        const uint8_t* key;
        const char* column1;
    } cases[] = {{KEY_ALL, "Show Column 1"}, {KEY_UNFILED, "Show Column 1"}, {key, "Show Account"}};
    for (const Case& c : cases) {
        // Set before the sheet is built and run, so page 3 takes its labels from this key's type.
        std::memcpy(m_host.typeKey, c.key, kUniqueKeySize);
        m_sheet = std::make_unique<CPrefSettingPS>("Options", &m_host);
        std::string column1, column2;
        Run(3, [&](CPrefSettingPS&, CWnd& page) {
            column1 = Text(page, 1033);
            column2 = Text(page, 1034);
        });
        EXPECT_EQ(column1, c.column1);
        // A type's empty label reads as its default one.
        EXPECT_EQ(column2, std::memcmp(c.key, key, kUniqueKeySize) == 0 ? "Show Field 2" : "Show Column 2");
    }
}

TEST_F(OptionsSheet, ShowColumnApplyHandsTheShownLayoutOnForEveryTypeOnce)
{
    m_host.columns.SetColumnWidth(2, 77);
    bool typeShownBefore = false;
    // The type box starts checked; clicking each of the two boxes turns it off.
    Run(3, [&](CPrefSettingPS&, CWnd& page) {
        typeShownBefore = Checked(page, IDC_PREF_SHOW_TYPE);
        Click(page, IDC_PREF_SHOW_TYPE);        // layout column 1 off
        Click(page, IDC_PREF_SHOW_ATTACHMENT);  // layout column 14 off
    });
    // The type box starts checked, so one click leaves it off.
    EXPECT_TRUE(typeShownBefore);
    ASSERT_EQ(m_host.applied.size(), 1u);
    const CShowColumns& applied = m_host.applied[0];
    EXPECT_EQ(applied.IsColumnVisible(1), 0);
    EXPECT_EQ(applied.IsColumnVisible(14), 0);
    EXPECT_EQ(applied.IsColumnVisible(2), 1);
    EXPECT_EQ(applied.IsColumnVisible(0), 1);  // not on the page
    EXPECT_EQ(applied.GetColumnWidth(2), 77) << "the shown layout with the page's choices";
}

TEST_F(OptionsSheet, SyncPageShowsAndStoresModeAndDefaultApart)
{
    m_sync.mode = 0;   // desktop overwrites handheld
    m_sync.saved = 1;  // handheld overwrites desktop
    bool modeShown = false, defaultShown = false;
    // Traced: mode 0 checks the desktop radio, and saved 1 checks the handheld default. Clicking
    // the Sync mode makes Apply hand on 2 to SetSyncMode, while SaveSyncMode still receives the
    // untouched default 1.
    Run(4, [&](CPrefSettingPS&, CWnd& page) {
        modeShown = Checked(page, IDC_PREF_SYNC_MODE_DESKTOP);
        defaultShown = Checked(page, IDC_PREF_SYNC_DEFAULT_HANDHELD);
        Click(page, IDC_PREF_SYNC_MODE_SYNC);
    });
    EXPECT_TRUE(modeShown);
    EXPECT_TRUE(defaultShown);
    EXPECT_EQ(m_sync.setModes, std::vector<int>{2});
    EXPECT_EQ(m_sync.savedModes, std::vector<int>{1});
}

// The clipboard minutes show in a framed box with their up-down control
// against its right edge, at its height; the Sync page's reminder stands on
// one line.
TEST_F(OptionsSheet, ClipboardMinutesAreFramedWithTheirSpinAndTheReminderFitsItsLine)
{
    RECT box{}, spin{};
    LONG style = 0, exStyle = 0;
    // Both rects are in screen coordinates, so their edges can be compared directly.
    Run(0, [&](CPrefSettingPS&, CWnd& page) {
        HWND minutes = ::GetDlgItem(page.m_hWnd, IDC_PREF_CLEAR_MINUTES);
        ::GetWindowRect(minutes, &box);
        ::GetWindowRect(::GetDlgItem(page.m_hWnd, IDC_PREF_CLEAR_SPIN), &spin);
        style = ::GetWindowLongA(minutes, GWL_STYLE);
        exStyle = ::GetWindowLongA(minutes, GWL_EXSTYLE);
    });
    // The frame may come from the window style (border or sunken) or from the extended style
    // (client or static edge). Any one of these counts.
    EXPECT_TRUE((style & (WS_BORDER | SS_SUNKEN)) || (exStyle & (WS_EX_CLIENTEDGE | WS_EX_STATICEDGE)))
        << "the minutes have no frame";
    EXPECT_EQ(box.right, spin.left);
    EXPECT_EQ(box.top, spin.top);
    EXPECT_EQ(box.bottom, spin.bottom);

    int textWidth = 0, room = 0;
    Run(4, [&](CPrefSettingPS&, CWnd& page) {
        // The child whose text starts with "Reminder:" is measured with its own font selected from
        // WM_GETFONT, so the width matches what the control draws. The old font is restored before
        // the device context is released.
        for (HWND child = ::GetWindow(page.m_hWnd, GW_CHILD); child; child = ::GetWindow(child, GW_HWNDNEXT)) {
            char text[256] = {};
            ::GetWindowTextA(child, text, sizeof text);
            if (std::string(text).rfind("Reminder:", 0) != 0) continue;
            RECT client{};
            ::GetClientRect(child, &client);
            HDC dc = ::GetDC(child);
            HGDIOBJ old = ::SelectObject(dc, (HFONT)::SendMessageA(child, WM_GETFONT, 0, 0));
            SIZE size{};
            ::GetTextExtentPoint32A(dc, text, (int)std::strlen(text), &size);
            ::SelectObject(dc, old);
            ::ReleaseDC(child, dc);
            textWidth = size.cx;
            room = client.right;
        }
    });
    // If no child starts with "Reminder:", textWidth stays 0 and this assertion stops the test.
    ASSERT_GT(textWidth, 0);
    EXPECT_LE(textWidth, room);
}

// The colours of a line of pixels of the page as shown: count of them from
// (x, y) on, a step of (dx, dy) each.
std::vector<COLORREF> Line(HWND page, int x, int y, int dx, int dy, int count)
{
    std::vector<COLORREF> colours;
    HDC dc = ::GetDC(page);
    // Reads the page's own device context, so points are in page client coordinates, as RectInPage
    // gives them.
    for (int i = 0; i < count; ++i) colours.push_back(::GetPixel(dc, x + i * dx, y + i * dy));
    ::ReleaseDC(page, dc);
    return colours;
}

// Maps the control's screen rect into page client coordinates. The RECT is treated as two POINTs.
RECT RectInPage(HWND page, int id)
{
    RECT r{};
    ::GetWindowRect(::GetDlgItem(page, id), &r);
    ::MapWindowPoints(nullptr, page, reinterpret_cast<POINT*>(&r), 2);
    return r;
}

// The clipboard minutes' box is drawn whole, as the auto-lock minutes' edit
// box above it is: its right and lower edges look as the edit box's do, not
// only its upper and left ones.
TEST_F(OptionsSheet, TheClipboardMinutesBoxIsDrawnWholeAsTheAutoLockBox)
{
    // A password makes the auto-lock edit box visible, so it can serve as the reference drawing.
    m_sheet->m_security.m_bHasPassword = 1;
    std::vector<COLORREF> boxRight, editRight, boxBottom, editBottom, boxTop, editTop;
    Run(0, [&](CPrefSettingPS&, CWnd& page) {
        ::RedrawWindow(page.m_hWnd, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW | RDW_ALLCHILDREN);
        const RECT box = RectInPage(page.m_hWnd, IDC_PREF_CLEAR_MINUTES);
        const RECT edit = RectInPage(page.m_hWnd, IDC_PREF_SLEEP_MINUTES);
        // Across each edge, from outside in, clear of the right-aligned digits.
        boxRight = Line(page.m_hWnd, box.right - 1, box.top + 3, -1, 0, 4);
        // Traced: right edges start at the rect's last inside column (right - 1) and step 4 pixels
        // left. Bottom edges start one row below the rect and step 5 rows up. Top edges start one
        // row above and step 5 rows down.
        editRight = Line(page.m_hWnd, edit.right - 1, edit.top + 3, -1, 0, 4);
        boxBottom = Line(page.m_hWnd, box.left + 3, box.bottom, 0, -1, 5);
        editBottom = Line(page.m_hWnd, edit.left + 3, edit.bottom, 0, -1, 5);
        boxTop = Line(page.m_hWnd, box.left + 3, box.top - 1, 0, 1, 5);
        editTop = Line(page.m_hWnd, edit.left + 3, edit.top - 1, 0, 1, 5);
    });
    ASSERT_FALSE(editRight.empty());
    EXPECT_EQ(editTop, boxTop);
    EXPECT_EQ(editRight, boxRight) << "the right edge differs from the auto-lock box's";
    EXPECT_EQ(editBottom, boxBottom) << "the lower edge differs from the auto-lock box's";
}

TEST_F(OptionsSheet, CancelAppliesNothing)
{
    // The startup box is clicked, but Cancel ends the sheet. Neither the startup setter nor the
    // clipboard setter may run, and DoModal returns IDCANCEL.
    Run(
        0, [&](CPrefSettingPS&, CWnd& page) { Click(page, IDC_PREF_RUN_AT_STARTUP); }, PSBTN_CANCEL);
    EXPECT_EQ(m_result, IDCANCEL);
    EXPECT_TRUE(m_host.startupCalls.empty());
    EXPECT_FALSE(m_host.clipboard.has_value());
}

TEST_F(OptionsSheet, FormatPageShowsFontAndPassesTheButtonsOn)
{
    std::string font;
    // Page 2. Font and colour buttons only forward to the host, which counts one call each.
    Run(2, [&](CPrefSettingPS&, CWnd& page) {
        font = Text(page, IDC_PREF_FONT_TEXT);
        Click(page, IDC_PREF_CHOOSE_FONT);
        Click(page, IDC_PREF_CHOOSE_COLOUR);
    });
    EXPECT_EQ(font.rfind("Arial - ", 0), 0u) << font;
    EXPECT_NE(font.find(" pt size"), std::string::npos);
    EXPECT_EQ(m_host.fontChoices, 1);
    EXPECT_EQ(m_host.colourChoices, 1);
}

TEST_F(OptionsSheet, UserDataPageTakesTheChosenFolderIntoItsMember)
{
    // Page 1. The scripted folder dialog answers with a path containing a space. The member must
    // take it whole, replacing "C:\\old", and the dialog is opened once with the given title.
    m_sheet->m_userData.m_strDatabaseLocation = "C:\\old";
    zvtest::ScriptedModal modal;
    modal.AnswerFolder("C:\\new place");
    modal.OnModal([&](CWnd&) {
        m_sheet->SetActivePage(1);
        Click(*m_sheet->GetActivePage(), IDC_PREF_CHOOSE_DATABASE);
        m_sheet->PressButton(PSBTN_OK);
    });
    EXPECT_EQ(m_sheet->DoModal(), IDOK);
    EXPECT_STREQ(m_sheet->m_userData.m_strDatabaseLocation.GetString(), "C:\\new place");
    EXPECT_EQ(modal.FolderTitles(), std::vector<std::string>{"Choose the location for the Zorvikan database."});
}

}  // namespace
