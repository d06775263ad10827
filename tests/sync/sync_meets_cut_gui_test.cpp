// A handheld syncs over loopback while a cut in the program's main window
// waits for the files of an earlier paste still on their way: the wait
// answers what other threads send the window's thread, and the session's
// save of the view's database and its reload of it come in the middle of
// the cut. Neither runs there: the save waits for the cut's end, the reload
// follows it. The records and their attachments, compared byte for byte
// after the paste that brings them back, are each there once, and the
// handheld holds what the desktop had when it synced.
#include <gtest/gtest.h>

#include <winsock2.h>
#include <windows.h>

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "core/items/Record.h"
#include "core/os/ProcessSeams.h"
#include "core/store/DatabaseObj.h"
#include "mainwindow/MainWindowIds.h"
#include "sync/SyncIds.h"
#include "sync/dialogs/ProgramSyncCommands.h"
#include "sync/handheld/SQLiteDBWrapper.h"
#include "sync/server/SyncServer.h"
#include "tests/mainwindow/AttachedRecordsTest.h"
#include "tests/mainwindow/RecordTitles.h"
#include "tests/sync/HandheldTestLists.h"
#include "tests/sync/SocketHandheld.h"
#include "tests/support/WindowTexts.h"

namespace fs = std::filesystem;

CZorvikanDesktopApp theApp(RUNTIME_CLASS(CZorvikanDesktopView));

namespace {

using Names = std::vector<std::string>;

// The user's records: four of every kind, and scans enough that their
// files take their time to move.
const std::vector<zvtest::AttachedRecord>& Records()
{
    static const std::vector<std::string> texts = [] {
        std::vector<std::string> t;
        for (int n = 0; n < 60; ++n) {
            t.push_back("Scan " + std::to_string(100 + n));
            t.push_back("Sc-" + std::to_string(n * 7919));
            t.push_back("scan of page " + std::to_string(n) + std::string(2000 + n, '.'));
        }
        return t;
    }();
    static const std::vector<zvtest::AttachedRecord> records = [] {
        std::vector<zvtest::AttachedRecord> r = {
            {"Library card", "Lc-7781-9003", "card.txt", "library card number 77"},
            {"Savings", "Sv-1188-4420", "statement.pdf", "%PDF-1.4 savings statement, 3 pages"},
            {"Visa", "Vs-5512-7760", nullptr, nullptr},
            {"Mail", "Ml-0042-3171", "mail.txt", "mail account recovery codes"}};
        for (size_t n = 0; n < texts.size(); n += 3)
            r.push_back({texts[n].c_str(), texts[n + 1].c_str(), "scan.txt", texts[n + 2].c_str()});
        return r;
    }();
    return records;
}

// The works run for the sync on this thread that have returned.
std::atomic<int> g_runsAnswered{0};
LRESULT CALLBACK NoteRunsAnswered(int code, WPARAM wParam, LPARAM lParam)
{
    if (code == HC_ACTION && reinterpret_cast<const CWPRETSTRUCT*>(lParam)->message == WM_SYNC_RUN_ON_GUI)
        ++g_runsAnswered;
    return ::CallNextHookEx(nullptr, code, wParam, lParam);
}

// At the cut's start (the clipboard open, nothing kept yet) the cut waits
// until a message of the session is on its way to this thread, and leaves
// it there: the cut's wait for the files is what answers it.
std::atomic<bool> g_sendSeen{false};
void WaitForTheSessionsSend(const char* moment)
{
    if (std::string(moment) != "cut-begun") return;
    for (DWORD end = ::GetTickCount() + 60000; (LONG)(end - ::GetTickCount()) > 0;) {
        if (::MsgWaitForMultipleObjectsEx(0, nullptr, 100, QS_SENDMESSAGE, MWMO_INPUTAVAILABLE) == WAIT_OBJECT_0) {
            g_sendSeen = true;
            return;
        }
    }
}

class SyncMeetsCut : public zvtest::AttachedRecordsTest {
protected:
    SyncMeetsCut() : AttachedRecordsTest("zvsynccut", Records()) {}

    void SetUp() override
    {
        AttachedRecordsTest::SetUp();
        _putenv("ZV_SYNC_PORT=0");
        _putenv("ZV_MDNS_TARGET=127.0.0.1:9");
        m_server = std::make_unique<CSyncServer>(&App());
        m_server->SetShowProgress(false);
        App().SetSyncViewRegistry(m_server.get());
        App().SetWifiSyncService(m_server.get());
        m_previousCommands = SetSyncCommands(&m_commands);
        zvtest::PutClipboardText("");
    }
    void TearDown() override
    {
        SetCutMomentObserver(nullptr);
        if (m_hook) ::UnhookWindowsHookEx(m_hook);
        AttachedRecordsTest::TearDown();
        App().SetSyncViewRegistry(nullptr);
        App().SetWifiSyncService(nullptr);
        m_server.reset();
        SetSyncCommands(m_previousCommands);
        _putenv("ZV_SYNC_PORT=");
        _putenv("ZV_MDNS_TARGET=");
        zvtest::PutClipboardText("");
    }

    CDatabaseObj& Db() { return m_view->GetDatabase(); }
    void Command(UINT id) { ::SendMessageA(m_hFrame, WM_COMMAND, id, 0); }
    CRecord* Find(const std::string& title)
    {
        for (POSITION pos = Db().GetRecords().GetHeadPosition(); pos;) {
            auto* record = static_cast<CRecord*>(Db().GetRecords().GetNext(pos));
            if (!record->IsDeleted() && record->GetField(0) == title.c_str()) return record;
        }
        return nullptr;
    }
    static Names AllTitles()
    {
        Names all;
        for (const auto& r : Records()) all.push_back(r.title);
        std::sort(all.begin(), all.end());
        return all;
    }
    // Every record once with its value, each attachment opened byte for
    // byte, in the view and in the database's file.
    void ExpectEveryRecordOnceWhole()
    {
        EXPECT_EQ(zvtest::RecordTitles(Db()), AllTitles());
        for (const auto& r : Records()) {
            CRecord* record = Find(r.title);
            ASSERT_NE(record, nullptr) << r.title;
            EXPECT_EQ(record->GetField(1).Std(), r.value) << r.title;
            if (!r.attachment) {
                EXPECT_FALSE(record->HasAttachment()) << r.title;
                continue;
            }
            EXPECT_EQ(record->GetAttachmentName().Std(), r.attachment) << r.title;
            EXPECT_EQ(Opened(*record), Padded(r.bytes)) << r.title;
        }
        CDatabaseObj file;
        ASSERT_EQ(0, file.Load(CAppPrefMgr::GetInstance()->GetDatabasePath(User()), nullptr));
        EXPECT_EQ(zvtest::RecordTitles(file), AllTitles());
    }

    // The handheld's file for the user, holding no record of its own.
    std::string EmptyHandheld(CUserItem* user)
    {
        zvtest::HandheldDatabaseFor(m_root.Path().string(), user->GetDisplayName().Std(), user->GetKeyName().Std());
        const fs::path file = m_root / ("handheld-" + user->GetKeyName().Std() + ".db");
        {
            CSQLiteDBWrapper db(file.string().c_str(), SQLITE_OPEN_READWRITE);
            EXPECT_EQ(SQLITE_OK, db.Exec("DELETE FROM RECORDSTABLE; DELETE FROM CUSTOMTYPESTABLE; DELETE FROM "
                                         "DELETEDRECORDSTABLE; DELETE FROM EDITEDRECORDSTABLE;"));
            db.Close();
        }
        return zvtest::ReadFileBytes(file);
    }
    // The titles and values of the database the desktop sent the handheld.
    Names HandheldHolding(const std::string& sent)
    {
        const fs::path file = m_root / "handheld-after.db";
        std::ofstream(file, std::ios::binary | std::ios::trunc) << sent;
        zvtest::HandheldLists lists;
        EXPECT_EQ(0, zvtest::ReadFile(file.string(), lists));
        Names held;
        for (POSITION pos = lists.records.GetHeadPosition(); pos;) {
            const auto* record = static_cast<const CRecord*>(lists.records.GetNext(pos));
            held.push_back(record->GetField(0).Std() + "=" + record->GetField(1).Std());
        }
        std::sort(held.begin(), held.end());
        return held;
    }

    // Cut in Ann's data, pasted into Bob's while the files take their
    // time, and cut there again at once: the cut waits for the files,
    // answering meanwhile what the handheld's session sends. With
    // mergedFirst the session's save of the view's edits was answered
    // before the cut: what comes during the wait is its reload of the
    // merged data; else it is the save itself.
    void SyncWhileTheCutWaits(bool mergedFirst)
    {
        CUserItem* bob = App().GetUsers().AddNewUser("Bob", "Bob");
        ASSERT_NE(bob, nullptr);
        bob->SetId(ID_USER_FIRST + 1);
        OpenWindow();
        // Ann's data under a password, Bob's under none, as the handheld's.
        Protect(CSecretString("Cut-Pw-4417"));
        m_server->StartService();
        ASSERT_NE(m_server->Port(), 0);
        zvtest::PumpPendingMessages();
        ASSERT_EQ(zvtest::RecordTitles(Db()), AllTitles());

        Command(ID_SELECT_ALL);
        Command(ID_EDIT_CUT);
        ASSERT_TRUE(zvtest::RecordTitles(Db()).empty());
        zvtest::ScriptedModal modal;
        Command(ID_USER_FIRST + 1);
        ASSERT_EQ(User(), bob);
        CPendingCut& pending = m_view->GetRecordClipboard().Pending();
        pending.HoldJobsUntilWaited(true);
        Command(ID_EDIT_PASTE);
        ASSERT_EQ(zvtest::RecordTitles(Db()), AllTitles());
        m_view->SetBusyProgressDelayMs(0);

        // The handheld, which holds nothing yet, syncs with Bob.
        const std::string handheldFile = EmptyHandheld(bob);
        std::string error, sent;
        std::atomic<bool> done{false};
        g_runsAnswered = 0;
        m_hook = ::SetWindowsHookExA(WH_CALLWNDPROCRET, &NoteRunsAnswered, nullptr, ::GetCurrentThreadId());
        ASSERT_NE(m_hook, nullptr);
        std::thread handheld([&] {
            zvtest::SocketHandheld h(m_server->Port(), 120000);
            h.SucceedingSession(2, handheldFile);
            error = h.Error();
            const auto database = h.Received().find("ZorvikanDataBase.db");
            if (database != h.Received().end()) sent = database->second;
            done = true;
        });
        if (mergedFirst) EXPECT_TRUE(zvtest::PumpUntil([] { return g_runsAnswered.load() > 0; }, 60000));
        g_sendSeen = false;
        SetCutMomentObserver(&WaitForTheSessionsSend);
        Command(ID_SELECT_ALL);
        Command(ID_EDIT_CUT);
        SetCutMomentObserver(nullptr);
        EXPECT_TRUE(g_sendSeen.load());
        EXPECT_TRUE(zvtest::RecordTitles(Db()).empty());
        EXPECT_TRUE(zvtest::PumpUntil([&] { return done.load(); }, 180000));
        handheld.join();
        EXPECT_EQ(error, "");
        // The session's last messages (the reload after its end).
        zvtest::PumpPendingMessages();
        EXPECT_TRUE(zvtest::RecordTitles(Db()).empty()) << "the cut stays a cut";
        // The handheld holds what the desktop held when it merged.
        Names heldThen;
        if (mergedFirst)
            for (const auto& r : Records()) heldThen.push_back(std::string(r.title) + "=" + r.value);
        std::sort(heldThen.begin(), heldThen.end());
        EXPECT_EQ(HandheldHolding(sent), heldThen);

        // The paste brings every record back once, whole.
        pending.HoldJobsUntilWaited(false);
        Command(ID_EDIT_PASTE);
        pending.WaitForFiles();
        ExpectEveryRecordOnceWhole();
        EXPECT_TRUE(modal.MessageTexts().empty()) << ::testing::PrintToString(modal.MessageTexts());
    }

    std::unique_ptr<CSyncServer> m_server;
    CProgramSyncCommands m_commands;
    ISyncCommands* m_previousCommands = nullptr;
    HHOOK m_hook = nullptr;
};

// The session asks for the view's unsaved edits to be saved before its
// merge while the cut waits: the save waits for the cut's end, and the
// merge takes the data as the cut left it.
TEST_F(SyncMeetsCut, ASyncsSaveAskedWhileACutWaitsForItsFilesWaitsForTheCut) { SyncWhileTheCutWaits(false); }

// The session has merged and asks the view to show the merged data again
// while the cut waits: the reload follows the cut, which stays whole.
TEST_F(SyncMeetsCut, ASyncsReloadAskedWhileACutWaitsForItsFilesFollowsTheCut) { SyncWhileTheCutWaits(true); }

}  // namespace
