// The main window's record-change steps over the real pieces: the database
// file, the application's record hooks (event log and smart lists), the
// change notices and the plug-in link's change count, on a scratch data root.
#include <gtest/gtest.h>

#include <windows.h>

#include <cstring>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "app/history/LogEvents.h"
#include "app/pluginlink/PluginLink.h"
#include "app/services/ZorvikanDesktopApp.h"
#include "core/items/Record.h"
#include "core/link/LinkChangeCounts.h"
#include "core/os/ChangeNotify.h"
#include "core/os/ProcessSeams.h"
#include "core/prefs/AppPrefMgr.h"
#include "core/store/DatabaseObj.h"
#include "core/users/Platform.h"
#include "mainwindow/data/OpenDatabase.h"
#include "mainwindow/records/RecordChangeSequence.h"
#include "mainwindow/records/ViewRecordChangeSteps.h"
#include "tests/app/AppTestUsers.h"
#include "tests/app/PluginLinkTestNames.h"
#include "tests/support/ScratchDir.h"
#include "tests/support/TestText.h"

namespace {

std::vector<std::pair<uint32_t, int32_t>> g_posted;

// Installed by SetUp as the database notify poster, so the notices the steps post are collected in
// g_posted for the tests to read.
void RecordPost(uint32_t wParam, int32_t lParam) { g_posted.push_back({wParam, lParam}); }

int AlwaysActive(const char*, const char*, int) { return 1; }

// Export resolver for the platform seam: only the Manager library's "IsPlatformUserActive"
// resolves, to AlwaysActive, so the current user counts as active; every other name yields null.
void* WithIsActive(PlatformLibrary library, const char* name)
{
    if (library == PlatformLibrary::Manager && std::strcmp(name, "IsPlatformUserActive") == 0)
        return reinterpret_cast<void*>(&AlwaysActive);
    return nullptr;
}

// The application object without its start-up, with a current user.
class TestApp : public CZorvikanDesktopApp {
public:
    TestApp() : CZorvikanDesktopApp(nullptr) {}
    // Sets the current user directly. The fixture's m_user owns it and is destroyed after m_app,
    // which TearDown resets first anyway.
    void UseUser(CUserItem* user) { m_pCurrentUser = user; }
};

class ViewRecordChangeSteps : public ::testing::Test {
protected:
    // Each replaced singleton and seam keeps its previous value so that TearDown can put it back.
    // The database is opened last, once the preferences, the log and the seams are in place.
    void SetUp() override
    {
        g_posted.clear();
        m_previousPrefs = CAppPrefMgr::ReplaceInstance(std::make_shared<CAppPrefMgr>(zvtest::WinPath(m_root.Path())));
        // The event log gets an empty path, and LoggedActions reads the events this instance holds
        // in memory.
        m_previousLog = CLogEvents::ReplaceInstance(std::make_shared<CLogEvents>(CString()));
        m_resolver = SetPlatformExportResolver(&WithIsActive);
        m_poster = SetDatabaseNotifyPoster(&RecordPost);
        m_app = std::make_unique<TestApp>();
        m_app->UseUser(m_user.get());
        // The process id in the suffix gives this run plug-in link names of its own, so test
        // processes running side by side do not share change counts.
        const std::string suffix = "-ZvTest-" + std::to_string(GetCurrentProcessId()) + "-steps";
        m_names = zvtest::LinkNamesWithSuffix(suffix);
        m_link = std::make_unique<CPluginLink>(nullptr, m_names);
        // Reads the change counts named by m_names.changeCounts, the same names the link was
        // given.
        m_counts = std::make_unique<CLinkChangeCounts>(m_names.changeCounts);
        ASSERT_EQ(0, m_database.OpenInFolder(zvtest::WinPath(m_root / "alice")));
    }
    // Undoes SetUp in reverse order: the link objects and the application go before the seams and
    // singletons they may use are restored.
    void TearDown() override
    {
        m_counts.reset();
        m_link.reset();
        m_app.reset();
        SetDatabaseNotifyPoster(m_poster);
        SetPlatformExportResolver(m_resolver);
        CLogEvents::ReplaceInstance(m_previousLog);
        CAppPrefMgr::ReplaceInstance(m_previousPrefs);
    }

    CRecord* AddRecord(int32_t id, const char* first)
    {
        CRecord* record = new CRecord;
        record->SetId(id);
        record->SetField(0, first);
        m_database.GetRecords().Add(record);
        return record;
    }

    std::vector<std::string> LoggedActions() const
    {
        std::vector<std::string> out;
        for (const auto& event : CLogEvents::GetInstance()->GetEvents()) out.push_back(event->GetAction().Std());
        return out;
    }

    zvtest::ScratchDir m_root{"recordchange"};
    std::shared_ptr<CAppPrefMgr> m_previousPrefs;
    std::shared_ptr<CLogEvents> m_previousLog;
    PlatformExportResolver m_resolver = nullptr;
    DatabaseNotifyPoster m_poster = nullptr;
    std::unique_ptr<CUserItem> m_user = MakeTestUser("alice");
    std::unique_ptr<TestApp> m_app;
    WebLoginLinkNames m_names;
    std::unique_ptr<CPluginLink> m_link;
    std::unique_ptr<CLinkChangeCounts> m_counts;
    CDatabaseObj m_database;
    // Declared after m_database, so the database it refers to is constructed before it and
    // destroyed after it.
    COpenDatabase m_open{m_database};
};

// One added record runs through every step. It is saved to the file, logged, listed as recently
// added, posted once as a notice carrying id 41, and counted once more by the link.
TEST_F(ViewRecordChangeSteps, AddedRecordIsSavedLoggedListedNoticedAndSignalled)
{
    CRecord* record = AddRecord(41, "Bank login");
    // The count is read first because the named counts may not start at zero.
    const unsigned countBefore = m_counts->Get(CLinkChangeCounts::kDatabase);
    CViewRecordChangeSteps steps(m_open, *m_link, m_app.get());
    CRecordChangeSequence change;
    change.Add(NOTIFY_ADDED, NOTIFY_ITEM_RECORD, 41, record);

    ASSERT_EQ(0, change.Run(steps));

    CDatabaseObj saved;
    // Loading a second database object from the file shows that the save reached disk and not only
    // memory.
    ASSERT_EQ(0, saved.Load(m_database.GetFilePath()));
    EXPECT_NE(nullptr, saved.FindItemById(41, 0));
    EXPECT_EQ(std::vector<std::string>{"Record added"}, LoggedActions());
    CRecordPtrArray recent;
    m_app->GetRecentlyAdded(m_database.GetRecords(), recent);
    ASSERT_EQ(1, recent.GetSize());
    EXPECT_EQ(record, recent[0]);
    ASSERT_EQ(1u, g_posted.size());
    EXPECT_EQ(MakeDatabaseNotifyWParam(NOTIFY_ADDED, NOTIFY_ITEM_RECORD), g_posted[0].first);
    EXPECT_EQ(41, g_posted[0].second);
    EXPECT_EQ(countBefore + 1, m_counts->Get(CLinkChangeCounts::kDatabase));
}

// A read-only database makes the save fail and Run return non-zero. The change is still logged,
// but no notice is posted and the link's count stays where it was.
TEST_F(ViewRecordChangeSteps, FailedSaveIsLoggedButNeitherNoticedNorSignalled)
{
    CRecord* record = AddRecord(42, "Mail");
    const unsigned countBefore = m_counts->Get(CLinkChangeCounts::kDatabase);
    m_database.SetReadOnly();
    CViewRecordChangeSteps steps(m_open, *m_link, m_app.get());
    CRecordChangeSequence change;
    change.Add(NOTIFY_MODIFIED, NOTIFY_ITEM_RECORD, 42, record);

    EXPECT_NE(0, change.Run(steps));

    EXPECT_EQ(std::vector<std::string>{"Record edited"}, LoggedActions());
    EXPECT_TRUE(g_posted.empty());
    EXPECT_EQ(countBefore, m_counts->Get(CLinkChangeCounts::kDatabase));
}

// With no application object nothing is logged and no notice is posted, yet Run succeeds and the
// link's count still rises by one.
TEST_F(ViewRecordChangeSteps, WithoutAnApplicationOnlyTheFileAndThePluginHearOfIt)
{
    CRecord* record = AddRecord(43, "Shop");
    const unsigned countBefore = m_counts->Get(CLinkChangeCounts::kDatabase);
    CViewRecordChangeSteps steps(m_open, *m_link, nullptr);
    CRecordChangeSequence change;
    change.Add(NOTIFY_DELETED, NOTIFY_ITEM_RECORD, 43, record);

    ASSERT_EQ(0, change.Run(steps));

    EXPECT_TRUE(LoggedActions().empty());
    EXPECT_TRUE(g_posted.empty());
    EXPECT_EQ(countBefore + 1, m_counts->Get(CLinkChangeCounts::kDatabase));
}

}  // namespace
