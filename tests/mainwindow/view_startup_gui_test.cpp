// The main view's first update in this process, made by the program's
// document template on a scratch data root: a database that cannot be loaded
// is reported and never saved over, and web logins that the plug-in hands
// over before the database is open are held until it is.
#include <gtest/gtest.h>

#include <shlobj.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <cstring>
#include <string>
#include <vector>

#include "app/frame/MainFrm.h"
#include "app/frame/ZorvikanDesktopDoc.h"
#include "app/history/LogEvents.h"
#include "app/history/SmartTypesSerializer.h"
#include "app/res/Resource.h"
#include "app/xml/SetAsideFiles.h"
#include "app/services/SyncViewRegistry.h"
#include "app/services/ZorvikanDesktopApp.h"
#include "core/link/WebLoginLink.h"
#include "core/prefs/AppPrefMgr.h"
#include "core/store/KeptCopy.h"
#include "framework/DocTemplate.h"
#include "mainwindow/dialogs/DetailViewDlg.h"
#include "mainwindow/view/ZorvikanDesktopView.h"
#include "core/prefs/AppPrefs.h"
#include "tests/support/AppWindowTest.h"
#include "tests/support/DatabaseWriter.h"
#include "tests/support/ScratchDir.h"
#include "tests/support/ScriptedModal.h"

CZorvikanDesktopApp theApp(RUNTIME_CLASS(CZorvikanDesktopView));

namespace {

class ViewStartup : public zvtest::AppWindowTest {
protected:
    ViewStartup() : AppWindowTest("zvview") {}

    std::filesystem::path DatabasePath() const { return m_root.Path() / "_Standalone_" / "ZorvikanDatabase.zdb"; }
};

TEST_F(ViewStartup, ADatabaseThatDoesNotLoadIsReportedHeldReadOnlyAndNeverSaved)
{
    const std::string bytes(400, '\x33');
    std::filesystem::create_directories(DatabasePath().parent_path());
    m_root.WriteFile("_Standalone_/ZorvikanDatabase.zdb", bytes);
    zvtest::ScriptedModal modal;
    modal.AnswerMessageBox(IDOK);
    OpenWindow();
    EXPECT_NE(0, m_view->GetOpenResult());
    EXPECT_TRUE(m_view->GetDatabase().IsReadOnly());
    ASSERT_EQ(1u, modal.MessageBoxes().size());
    EXPECT_NE(std::string::npos, modal.MessageBoxes()[0].text.find("could not be opened"));
    EXPECT_NE(0, m_view->GetDatabase().Save());
    ::SendMessageA(m_hFrame, WM_CLOSE, 0, 0);
    EXPECT_EQ(bytes, zvtest::ReadFileBytes(DatabasePath()));
}

TEST_F(ViewStartup, ADatabaseThatLoadsShowsNothing)
{
    zvtest::ScriptedModal modal;
    OpenWindow();
    EXPECT_EQ(0, m_view->GetOpenResult());
    EXPECT_FALSE(m_view->GetDatabase().IsReadOnly());
    EXPECT_TRUE(modal.MessageBoxes().empty());
}

// The event log, the smart lists and the search history, each damaged as a
// user's machine leaves it, in place at the start: every file's bytes are
// kept beside it, what stood whole before the damage is read back, and the
// user is told once, in one message, before anything is written in their
// place; the next start finds them whole and says nothing.
TEST_F(ViewStartup, DamagedHistoryFilesAreKeptReadBackAndToldOnceAtTheStart)
{
    auto files = std::make_shared<CSetAsideFiles>();
    auto previous = CSetAsideFiles::ReplaceInstance(files);
    CLogEvents::ReplaceInstance(nullptr);
    std::shared_ptr<CAppPrefMgr> manager = CAppPrefMgr::GetInstance();
    CUserItem* user = App().GetCurrentUser();
    struct Damaged {
        std::string path;
        const char* fixture;
        std::string bytes;
    } damaged[] = {
        {manager->GetEventsLogPath().Std(), "EventsLog-torn.xml", ""},
        {manager->GetSmartTypesPath(user).Std(), "SmartTypes-cut.xml", ""},
        {manager->GetSearchHistoryPath(user).Std(), "SearchHistory-middle.xml", ""},
    };
    for (Damaged& d : damaged) {
        d.bytes = zvtest::ReadFileBytes(zvtest::FixturePath(std::string("xml/damaged/") + d.fixture));
        std::filesystem::create_directories(std::filesystem::path(d.path).parent_path());
        std::filesystem::copy_file(zvtest::FixturePath(std::string("xml/damaged/") + d.fixture), d.path);
    }
    const std::string keptStem = DamagedCopyStem().Std();

    zvtest::ScriptedModal modal;
    OpenWindow();
    ASSERT_EQ(1u, modal.MessageBoxes().size());
    const std::string& told = modal.MessageBoxes()[0].text;
    for (const Damaged& d : damaged) {
        SCOPED_TRACE(d.fixture);
        EXPECT_NE(std::string::npos, told.find(d.path + keptStem)) << told;
        EXPECT_EQ(d.bytes, zvtest::ReadFileBytes(d.path + keptStem));
    }
    // The log's six events before the torn write.
    std::vector<std::string> events;
    for (const auto& e : CLogEvents::GetInstance()->GetEvents()) events.push_back(e->GetDescription().Std());
    EXPECT_EQ((std::vector<std::string>{"Record 1", "Record 2", "Record 3", "Record 4", "Record 5", "Record 6"}),
              events);
    CStringArray searches;
    App().GetRecentSearches(searches);
    ASSERT_EQ(4, searches.GetSize());
    EXPECT_EQ("text 4", searches[3]);
    CloseWindow();
    {
        CSmartTypesSerializer smart(manager->GetSmartTypesPath(user));
        CDWordArray ids;
        smart.GetIds(kSmartRecentlyViewed, ids);
        EXPECT_EQ(3, ids.GetSize()) << "21, 22 and 23, whole before the cut";
    }

    // Told once: the files are whole now.
    CLogEvents::ReplaceInstance(nullptr);
    zvtest::ScriptedModal again;
    OpenWindow();
    EXPECT_TRUE(again.MessageBoxes().empty());
    EXPECT_TRUE(files->Take().empty());
    CloseWindow();
    CSetAsideFiles::ReplaceInstance(previous);
}

// Preferences holding 2147483647, or more, in every number the view keeps:
// each reads within its range, and the start shows the records in sight, as
// the combos count them.
TEST_F(ViewStartup, OddStoredNumbersNeverHideTheRecords)
{
    CUserItem* user = App().GetCurrentUser();
    const CString folder = CAppPrefMgr::GetInstance()->GetUserDirectory(user);
    ASSERT_EQ(0, zvtest::WriteTwoTypesDatabase(folder));
    std::shared_ptr<CAppPrefs> prefs = CAppPrefMgr::GetInstance()->GetPrefs();
    const int huge = 2147483647;
    prefs->SetSortInfo(user, huge);
    prefs->SetLatestView(user, huge);
    prefs->SetRowColor(user, (DWORD)huge);
    prefs->SetShowingDetails(user, huge);
    prefs->SetWindowPos(user, "2147483647 2147483647 2147483647 2147483647 2147483647");
    BYTE font[60] = {};
    for (int i = 0; i < 4; ++i) font[i] = (BYTE)((unsigned)huge >> (8 * i));
    std::memcpy(font + 28, "Arial", 6);
    prefs->SetFont(user, font);
    for (const char* width : {"2147483647", "99999999999"}) {
        SCOPED_TRACE(width);
        // Larger than 32 bits, as a hand or another program may write it.
        ::WritePrivateProfileStringA(user->GetSectionName(), "Details Pane Width", width,
                                     CAppPrefMgr::GetInstance()->GetPreferencesFilePath());
        zvtest::ScriptedModal modal;
        OpenWindow();
        ::MoveWindow(m_hFrame, 0, 0, 1000, 700, TRUE);
        zvtest::PumpPendingMessages();
        CRecordListCtrl& list = m_view->GetRecordList();
        ASSERT_TRUE(::IsWindowVisible(list.m_hWnd));
        RECT client{}, rows{}, details{};
        m_view->GetClientRect(&client);
        list.GetWindowRect(&rows);
        m_view->ScreenToClient(&rows);
        m_view->GetDetailsPane().GetWindowRect(&details);
        m_view->ScreenToClient(&details);
        EXPECT_GE(rows.right - rows.left, 200) << "the records in sight";
        EXPECT_GT(rows.bottom - rows.top, 100);
        EXPECT_GE(rows.left, client.left);
        EXPECT_LE(rows.right, details.left);
        EXPECT_EQ(5, list.GetItemCount());
        EXPECT_EQ(0x10003u, m_view->GetViewState().sortKey);
        EXPECT_EQ(0xFFFFFFu, m_view->GetViewState().rowColor);
        EXPECT_EQ(250, m_view->GetViewState().detailsWidth);
        LOGFONTA shown{};
        ASSERT_NE(nullptr, list.GetFont());
        list.GetFont()->GetLogFont(&shown);
        EXPECT_LE(std::abs(shown.lfHeight), 400);
        EXPECT_TRUE(modal.MessageBoxes().empty());
        CloseWindow();
    }
}

TEST_F(ViewStartup, WebLoginsBeforeTheFirstUpdateAreHeldThenHandedOn)
{
    OpenWindow();
    // Each web login handed on opens the record editor on it: note its
    // title and address, then cancel.
    zvtest::ScriptedModal modal;
    std::vector<std::string> opened;
    for (int i = 0; i < 4; ++i)
        modal.OnModal([&](CWnd& dlg) {
            char title[64] = {}, address[64] = {};
            ::GetDlgItemTextA(dlg.m_hWnd, CDetailViewDlg::FieldEditId(0), title, sizeof title);
            ::GetDlgItemTextA(dlg.m_hWnd, CDetailViewDlg::FieldEditId(3), address, sizeof address);
            opened.push_back(std::string(title) + " " + address);
            zvtest::ScriptedModal::PressButton(dlg, IDCANCEL);
        });
    // A view made as the template makes it, before its first update; a
    // window of its own, so that the frame keeps its main view.
    CZorvikanDesktopView* early =
        static_cast<CZorvikanDesktopView*>(RUNTIME_CLASS(CZorvikanDesktopView)->CreateObject());
    ASSERT_NE(nullptr, early);
    ASSERT_TRUE(early->CreateEx(0, nullptr, "early", WS_POPUP, CRect(0, 0, 10, 10), nullptr, 0));
    ::SendMessageA(early->m_hWnd, WM_ADD_WEB_LOGIN, (WPARAM) "Bank", (LPARAM) "https://bank.example/");
    ::SendMessageA(early->m_hWnd, WM_ADD_WEB_LOGIN, (WPARAM) "Mail", (LPARAM) "https://mail.example/");
    EXPECT_EQ(0, early->GetWebLoginsHandedOn());
    EXPECT_FALSE(early->GetLockGate().IsDatabaseOpen());
    early->OnInitialUpdate();
    // One at a time, each in its turn from the message loop.
    EXPECT_EQ(0, early->GetWebLoginsHandedOn());
    zvtest::PumpPendingMessages();
    EXPECT_EQ(2, early->GetWebLoginsHandedOn());
    EXPECT_EQ(0, early->GetPluginLink().GetBusy());
    ::SendMessageA(early->m_hWnd, WM_ADD_WEB_LOGIN, (WPARAM) "Shop", (LPARAM) "https://shop.example/");
    EXPECT_EQ(3, early->GetWebLoginsHandedOn());
    early->DestroyWindow();
    // The view that came up with the frame took hand-overs at once.
    ::SendMessageA(m_view->m_hWnd, WM_ADD_WEB_LOGIN, (WPARAM) "Shop", (LPARAM) "https://shop.example/");
    EXPECT_EQ(1, m_view->GetWebLoginsHandedOn());
    EXPECT_EQ((std::vector<std::string>{"Bank https://bank.example/", "Mail https://mail.example/",
                                        "Shop https://shop.example/", "Shop https://shop.example/"}),
              opened);
    EXPECT_TRUE(modal.Unanswered().empty());
}

// Writes down what the view registered with the sync server.
class FakeSyncRegistry : public ISyncViewRegistry {
public:
    void AddProgressWindow(HWND window) override { windows.push_back(window); }
    void RemoveProgressWindow(HWND window) override
    {
        for (auto it = windows.begin(); it != windows.end(); ++it)
            if (*it == window) {
                windows.erase(it);
                return;
            }
        strayRemovals++;
    }
    void SetDatabase(CDatabaseObj* db) override { database = db; }
    std::vector<HWND> windows;
    CDatabaseObj* database = nullptr;
    int strayRemovals = 0;
};

TEST_F(ViewStartup, RegistersWithTheSyncServerAtTheFirstUpdateAndUnregistersWhenItGoes)
{
    FakeSyncRegistry registry;
    theApp.SetSyncViewRegistry(&registry);
    OpenWindow();
    const HWND view = m_view->m_hWnd;
    EXPECT_EQ(std::vector<HWND>{view}, registry.windows);
    EXPECT_EQ(&m_view->GetDatabase(), registry.database);
    ::SendMessageA(m_hFrame, WM_CLOSE, 0, 0);
    EXPECT_TRUE(registry.windows.empty());
    EXPECT_EQ(nullptr, registry.database);
    EXPECT_EQ(0, registry.strayRemovals);
    theApp.SetSyncViewRegistry(nullptr);
}

}  // namespace
