// The desktop-file sync as the program runs it: the main view's "Database
// Sync" command with the real "File Synchronization" dialog, and the runs at
// the program's start and end from the user's preferences file.
#include <gtest/gtest.h>

#include <windows.h>

#include <commctrl.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "app/history/LogEvents.h"
#include "app/xml/SetAsideFiles.h"
#include "app/res/SyncFilesRes.h"
#include "app/services/SyncCommands.h"
#include "core/prefs/AppPrefMgr.h"
#include "core/prefs/AppPrefs.h"
#include "core/store/DatabaseObj.h"
#include "core/store/KeptCopy.h"
#include "mainwindow/MainWindowIds.h"
#include "sync/dialogs/ProgramSyncCommands.h"
#include "sync/dialogs/SyncSettingsDlg.h"
#include "sync/files/SyncFileRecord.h"
#include "tests/support/AppWindowTest.h"
#include "tests/support/DatabaseFixtures.h"
#include "tests/support/HeldOpenFile.h"
#include "tests/support/ScriptedModal.h"
#include "tests/support/TestText.h"
#include "tests/sync/SyncFilesTestDb.h"

CZorvikanDesktopApp theApp(RUNTIME_CLASS(CZorvikanDesktopView));

namespace fs = std::filesystem;
using namespace zvtest;

namespace {

std::string Cell(HWND list, int row, int column)
{
    char buffer[MAX_PATH + 1] = {};
    ListView_GetItemText(list, row, column, buffer, sizeof(buffer));
    return buffer;
}

// Lets the dialog's own timer and messages run until it ends, or until
// done says so.
void PumpWhile(CWnd& wnd, const std::function<bool()>& going)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (wnd.ContinueModal() && going() && std::chrono::steady_clock::now() < end) {
        MSG msg;
        while (::PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
            ::TranslateMessage(&msg);
            ::DispatchMessageA(&msg);
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}

int CountInDatabase(CDatabaseObj& db, const char* field)
{
    int n = 0;
    for (POSITION pos = db.GetRecords().GetHeadPosition(); pos;) {
        const CBaseItem* r = static_cast<const CBaseItem*>(db.GetRecords().GetNext(pos));
        if (!r->IsDeleted() && r->GetField(0) == field) ++n;
    }
    return n;
}

class SyncFilesWindow : public AppWindowTest {
protected:
    SyncFilesWindow() : AppWindowTest("zvsyncfiles") {}
    void SetUp() override
    {
        AppWindowTest::SetUp();
        m_previousCommands = SetSyncCommands(&m_commands);
        user = App().GetCurrentUser();
        current = fs::path(CAppPrefMgr::GetInstance()->GetDatabasePath(user).GetString());
        remote = m_root.Path() / "other" / "remote.zdb";
        WriteSyncDb(current, nullptr, {{kCurrentUid, {"only current", 50}}});
    }
    void TearDown() override
    {
        AppWindowTest::TearDown();
        SetSyncCommands(m_previousCommands);
    }
    void Store(const char* mode, const char* onStart, const char* onExit)
    {
        StoreSyncFiles(*CAppPrefMgr::GetInstance()->GetPrefs(), user,
                       {MakeSyncFileRecord(WinPath(remote), CString(mode), CString("Remote Wins"), CString(onStart),
                                           CString(onExit), true)});
    }
    CDatabaseObj& ViewDatabase() { return m_view->GetDatabase(); }
    // The "Database Sync" command, answered with "Sync Now" and "Ok": what
    // the row's result says.
    std::string SyncNowAndOk(ScriptedModal& modal)
    {
        std::string shown;
        modal.OnModal([&](CWnd& wnd) {
            ScriptedModal::PressButton(wnd, IDC_SYNC_NOW);
            shown = Cell(static_cast<CSyncSettingsDlg&>(wnd).GetList(), 0, 5);
            ScriptedModal::PressButton(wnd, IDC_SYNC_OK);
        });
        ::SendMessageA(m_view->m_hWnd, WM_COMMAND, ID_DATABASE_SYNC, 0);
        return shown;
    }
    std::vector<std::string> LoggedSyncFailures()
    {
        std::vector<std::string> found;
        for (const auto& event : CLogEvents::GetInstance()->GetEvents())
            if (event->GetName() == "File sync")
                found.push_back(std::string(event->GetAction()) + " | " + std::string(event->GetDescription()));
        return found;
    }

    CProgramSyncCommands m_commands;
    ISyncCommands* m_previousCommands = nullptr;
    CUserItem* user = nullptr;
    fs::path current, remote;
};

// "Sync Now" and then "Cancel": the sync wrote the file, and the view works
// on what the file holds from then on, so its next save keeps the merge.
TEST_F(SyncFilesWindow, SyncNowThenCancelLeavesTheViewOnTheMergedFile)
{
    WriteSyncDb(remote, nullptr, {{kRemoteUid, {"only remote", 60}}});
    Store("Syncronize", "No", "No");
    OpenWindow();
    ASSERT_EQ(NotesOf(ViewDatabase()).count(kRemoteUid), 0u);
    ScriptedModal modal;
    std::string shown;
    modal.OnModal([&](CWnd& wnd) {
        ScriptedModal::PressButton(wnd, IDC_SYNC_NOW);
        shown = Cell(static_cast<CSyncSettingsDlg&>(wnd).GetList(), 0, 5);
        ScriptedModal::PressButton(wnd, IDCANCEL);
    });
    ::SendMessageA(m_view->m_hWnd, WM_COMMAND, ID_DATABASE_SYNC, 0);
    EXPECT_EQ(
        shown,
        "Success (this database: 1 taken, 0 replaced, 0 deleted; the remote file: 1 taken, 0 replaced, 0 deleted)");
    EXPECT_EQ(NotesOf(ViewDatabase()).count(kRemoteUid), 1u);
    ASSERT_EQ(ViewDatabase().Save(0), 0);
    EXPECT_EQ(NotesOfFile(current, nullptr).count(kRemoteUid), 1u);
}

// A "Cancel" after no sync leaves the view's database object as it was.
TEST_F(SyncFilesWindow, CancelWithoutASyncKeepsTheView)
{
    WriteSyncDb(remote, nullptr, {{kRemoteUid, {"only remote", 60}}});
    Store("Syncronize", "No", "No");
    OpenWindow();
    CDatabaseObj* before = &ViewDatabase();
    const POSITION first = ViewDatabase().GetRecords().GetHeadPosition();
    ScriptedModal modal;
    modal.OnModal([&](CWnd& wnd) { ScriptedModal::PressButton(wnd, IDCANCEL); });
    ::SendMessageA(m_view->m_hWnd, WM_COMMAND, ID_DATABASE_SYNC, 0);
    EXPECT_EQ(&ViewDatabase(), before);
    EXPECT_EQ(ViewDatabase().GetRecords().GetHeadPosition(), first);
    EXPECT_EQ(NotesOf(ViewDatabase()).count(kRemoteUid), 0u);
}

// An older-format remote taken at every start adds its records once.
TEST_F(SyncFilesWindow, OlderRemoteSyncedAtEveryStartIsTakenOnce)
{
    m_root.WriteFile("other/remote.zdb", DbFixtureBytes("version4.zdb"));
    Store("Remote To Current", "Yes", "No");
    for (int start = 0; start < 3; ++start) {
        SCOPED_TRACE(start);
        ScriptedModal modal;
        modal.OnModal([&](CWnd& wnd) { PumpWhile(wnd, [] { return true; }); });
        OpenWindow();
        EXPECT_EQ(CountInDatabase(ViewDatabase(), "Mail"), 1);
        CloseWindow();
        EXPECT_EQ(CountByField(current, nullptr, "Mail"), 1);
        EXPECT_TRUE(modal.Unanswered().empty());
    }
}

// The count in the preferences file is only a number: the program starts
// with the entries that exist, whatever it says.
TEST_F(SyncFilesWindow, StartsWhateverTheStoredFileCount)
{
    WriteSyncDb(remote, nullptr, {{kRemoteUid, {"only remote", 60}}});
    for (const char* count : {"100000000", "5000000", "2147483647"}) {
        SCOPED_TRACE(count);
        Store("Syncronize", "Yes", "No");
        const CString prefsFile = CAppPrefMgr::GetInstance()->GetPreferencesFilePath();
        ASSERT_TRUE(::WritePrivateProfileStringA(user->GetSectionName(), "SyncFileCount", count, prefsFile));
        // The run may end before the dialog's first idle moment: the step
        // lets it run when it comes first.
        ScriptedModal modal;
        modal.OnModal([&](CWnd& wnd) { PumpWhile(wnd, [] { return true; }); });
        const auto start = std::chrono::steady_clock::now();
        OpenWindow();
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(30));
        EXPECT_EQ(NotesOf(ViewDatabase()).count(kRemoteUid), 1u);
        CloseWindow();
        EXPECT_TRUE(modal.Unanswered().empty());
    }
}

// A hand-edited file with one entry at a huge number: the program starts,
// with the entries that exist.
TEST_F(SyncFilesWindow, StartsWithAnEntryAtAHugeNumber)
{
    WriteSyncDb(remote, nullptr, {{kRemoteUid, {"only remote", 60}}});
    const struct {
        const char* count;
        const char* key;
    } cases[] = {{"100000000", "SyncFile100000000"}, {"2000000", "SyncFile2000000"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        Store("Syncronize", "Yes", "No");
        const CString prefsFile = CAppPrefMgr::GetInstance()->GetPreferencesFilePath();
        ASSERT_TRUE(::WritePrivateProfileStringA(user->GetSectionName(), "SyncFileCount", c.count, prefsFile));
        ASSERT_TRUE(::WritePrivateProfileStringA(user->GetSectionName(), c.key, "00", prefsFile));
        ScriptedModal modal;
        modal.OnModal([&](CWnd& wnd) { PumpWhile(wnd, [] { return true; }); });
        OpenWindow();
        EXPECT_EQ(NotesOf(ViewDatabase()).count(kRemoteUid), 1u);
        CloseWindow();
        EXPECT_TRUE(modal.Unanswered().empty());
        ASSERT_TRUE(::WritePrivateProfileStringA(user->GetSectionName(), c.key, nullptr, prefsFile));
    }
}

// The same older-format file on both sides (two copies of one file, whose
// records keep no uids): in every mode each record stays one on each side,
// and the result says that nothing was taken.
TEST_F(SyncFilesWindow, TheSameOlderFileOnBothSidesStaysOneInEveryMode)
{
    const std::string old = DbFixtureBytes("version4.zdb");
    for (const char* mode : {"Current To Remote", "Remote To Current", "Syncronize"}) {
        SCOPED_TRACE(mode);
        m_root.WriteFile(fs::relative(current, m_root.Path()).string(), old);
        m_root.WriteFile("other/remote.zdb", old);
        Store(mode, "No", "No");
        OpenWindow();
        ScriptedModal modal;
        const std::string shown = SyncNowAndOk(modal);
        EXPECT_EQ(shown,
                  "Success (this database: 0 taken, 0 replaced, 0 deleted; the remote file: 0 taken, 0 replaced, 0 "
                  "deleted)");
        EXPECT_EQ(CountInDatabase(ViewDatabase(), "Mail"), 1);
        CloseWindow();
        EXPECT_EQ(CountByField(current, nullptr, "Mail"), 1);
        EXPECT_EQ(CountByField(remote, nullptr, "Mail"), 1);
        EXPECT_TRUE(modal.Unanswered().empty());
    }
}

// A sync that replaces and deletes says so: in its row, and in the event
// log, one event for each record with the side that lost it; the file it
// wrote has its earlier state beside it.
TEST_F(SyncFilesWindow, WhatASyncReplacedAndDeletedIsToldAndKept)
{
    WriteNamedDb(current, {{1, "Shared", "here"}, {4, "Deleted there", ""}});
    WriteNamedDb(remote, {{1, "Shared there", "there"}, {4, nullptr, ""}});
    const std::string before = ReadFileBytes(current);
    Store("Remote To Current", "No", "No");
    OpenWindow();
    ScriptedModal modal;
    const std::string shown = SyncNowAndOk(modal);
    EXPECT_EQ(shown, "Success (this database: 0 taken, 1 replaced, 1 deleted; the remote file: 0 taken, 0 replaced, 0 "
                     "deleted)");
    std::vector<std::string> events;
    for (const auto& event : CLogEvents::GetInstance()->GetEvents())
        if (event->GetName() == "File sync")
            events.push_back(std::string(event->GetAction()) + " | " + std::string(event->GetDescription()));
    EXPECT_EQ(events, (std::vector<std::string>{
                          "Sync completed | this database: 0 taken, 1 replaced, 1 deleted",
                          "Record replaced in this database | Shared",
                          "Record deleted from this database | Deleted there",
                      }));
    EXPECT_EQ(ReadFileBytes(current.string() + ".before-sync.bak"), before);
    EXPECT_TRUE(modal.Unanswered().empty());
}

// The event log, the smart lists and the search history where the program
// cannot simply write them: a folder in the place of each, a log over its
// size limit (200 MB), a log another program holds while the program
// starts. A sync runs, the program ends and starts again: the sync's events
// and the run's search are in the files, whatever stood in their way is kept
// beside, and the user was told once.
TEST_F(SyncFilesWindow, HistoryFilesInTheWayKeepTheSyncsEventsAndAreToldOnce)
{
    std::shared_ptr<CAppPrefMgr> manager = CAppPrefMgr::GetInstance();
    const fs::path log(manager->GetEventsLogPath().GetString());
    const fs::path smart(manager->GetSmartTypesPath(user).GetString());
    const fs::path searches(manager->GetSearchHistoryPath(user).GetString());
    enum class Way { Folders, FullLog, HeldLog };
    const struct {
        Way way;
        const char* what;
        size_t boxes;
    } cases[] = {{Way::Folders, "a folder in each one's place", 1},
                 {Way::FullLog, "a log over its limit", 1},
                 {Way::HeldLog, "a log held while the program starts", 0}};
    Store("Remote To Current", "No", "No");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        for (const fs::path& file : {log, smart, searches}) fs::remove_all(file);
        WriteNamedDb(current, {{1, "Shared", "here"}});
        WriteNamedDb(remote, {{1, "Shared there", "there"}});
        std::unique_ptr<HeldOpenFile> held;
        if (c.way == Way::Folders) {
            for (const fs::path& file : {log, smart, searches}) {
                fs::create_directories(file);
                m_root.WriteFile(fs::relative(file, m_root.Path()).string() + "/inside.txt", "kept");
            }
        } else {
            CLogEvents earlier(WinPath(log));
            earlier.AddEvent("Log on", "Logged on", "Alice", "before");
        }
        if (c.way == Way::FullLog) SetFileLength(log, 200ull << 20);
        if (c.way == Way::HeldLog) held = std::make_unique<HeldOpenFile>(log);
        auto told = std::make_shared<CSetAsideFiles>();
        auto previous = CSetAsideFiles::ReplaceInstance(told);
        CLogEvents::ReplaceInstance(nullptr);

        ScriptedModal modal;
        OpenWindow();
        held.reset();
        App().AddRecentSearch("after the start");
        EXPECT_EQ(SyncNowAndOk(modal).substr(0, 7), "Success");
        CloseWindow();
        const std::vector<std::string> boxes = modal.MessageTexts();
        ASSERT_EQ(boxes.size(), c.boxes);
        if (c.way == Way::Folders)
            for (const fs::path& file : {log, smart, searches}) {
                EXPECT_NE(boxes[0].find(WinPath(file).Std()), std::string::npos) << boxes[0];
                EXPECT_EQ(ReadFileBytes(file.string() + SetAsideStem().Std() + "/inside.txt"), "kept");
            }
        if (c.way == Way::FullLog) {
            EXPECT_EQ(fs::file_size(log.string() + FullCopyStem().Std()), 200ull << 20);
        }

        CLogEvents::ReplaceInstance(nullptr);
        ScriptedModal again;
        OpenWindow();
        EXPECT_TRUE(again.MessageBoxes().empty()) << "told once";
        std::vector<std::string> events;
        for (const auto& event : CLogEvents::GetInstance()->GetEvents())
            events.push_back(std::string(event->GetAction()) + " | " + std::string(event->GetDescription()));
        EXPECT_NE(std::find(events.begin(), events.end(),
                            "Sync completed | this database: 0 taken, 1 replaced, 0 "
                            "deleted"),
                  events.end());
        EXPECT_EQ(std::find(events.begin(), events.end(), "Logged on | before") != events.end(), c.way == Way::HeldLog)
            << "kept in the file when it was read, beside it when it was full";
        CStringArray texts;
        App().GetRecentSearches(texts);
        ASSERT_EQ(texts.GetSize(), 1);
        EXPECT_EQ(texts[0], "after the start");
        CloseWindow();
        EXPECT_TRUE(told->Take().empty());
        CSetAsideFiles::ReplaceInstance(previous);
    }
}

// A failed run at the start stays on the screen and is in the event log; at
// the end, the event log keeps it.
TEST_F(SyncFilesWindow, FailedAutomaticRunsLeaveAWord)
{
    Store("Syncronize", "Yes", "Yes");  // the remote file does not exist
    ScriptedModal modal;
    std::string shown;
    bool stayedOpen = false;
    modal.OnModal([&](CWnd& wnd) {
        HWND list = static_cast<CSyncSettingsDlg&>(wnd).GetList();
        PumpWhile(wnd, [&] { return Cell(list, 0, 5).empty(); });
        shown = Cell(list, 0, 5);
        // Time enough for a run that would close itself to have done so.
        PumpWhile(wnd, [start = std::chrono::steady_clock::now()] {
            return std::chrono::steady_clock::now() - start < std::chrono::milliseconds(500);
        });
        stayedOpen = wnd.ContinueModal() != FALSE;
        if (stayedOpen) ScriptedModal::PressButton(wnd, IDC_SYNC_OK);
    });
    OpenWindow();
    EXPECT_EQ(shown, "Remote file read error");
    EXPECT_TRUE(stayedOpen);
    const std::string expected = "Sync failed: Remote file read error | " + std::string(WinPath(remote));
    EXPECT_EQ(LoggedSyncFailures(), std::vector<std::string>{expected});

    // The exit run ends by itself, maybe before its first idle moment.
    bool stayedAtExit = false;
    modal.OnModal([&](CWnd& wnd) {
        PumpWhile(wnd, [] { return true; });
        stayedAtExit = wnd.ContinueModal() != FALSE;
        if (stayedAtExit) ScriptedModal::PressButton(wnd, IDC_SYNC_OK);
    });
    CloseWindow();
    EXPECT_FALSE(stayedAtExit);
    EXPECT_EQ(LoggedSyncFailures(), (std::vector<std::string>{expected, expected}));
    EXPECT_TRUE(modal.Unanswered().empty());
}

}  // namespace
