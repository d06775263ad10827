// A whole Wi-Fi sync session's local work (CHandheldSession) under a scripted
// handheld: the password is checked before anything outside the session's
// folder is written, the desktop database and attachments are what they were
// after a failed or cancelled session, and a succeeded one takes the
// handheld's data.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>

#include "core/store/DatabaseObj.h"
#include "core/items/Record.h"
#include "sync/handheld/SQLiteDBWrapper.h"
#include "sync/protocol/SyncConversation.h"
#include "sync/session/HandheldSession.h"
#include "tests/support/ScratchDir.h"
#include "tests/sync/HandheldTestLists.h"
#include "tests/sync/SyncScriptedPeer.h"

using namespace zvtest;
namespace fs = std::filesystem;

namespace {

// The handheld database's name as it arrives in phase one; it differs in case and extension from
// the desktop's ZorvikanDatabase.zdb.
const std::string kDb = "ZorvikanDataBase.db";

// Host that records what the session reports: each state, the last report, and how many users it
// adopted. known decides whether the user is found.
class CTestHost : public ISyncSessionHost {
public:
    explicit CTestHost(const ScratchDir& dir) : m_dir(dir) {}
    int mode = kSyncBothWays;
    bool known = true;
    int adopted = 0;
    std::vector<int> states;
    SyncSessionReport report;

    // All of a user's paths lie under the scratch folder's user directory, and each call gives the
    // same ones.
    SyncUserPlace Place() const
    {
        SyncUserPlace place;
        place.databasePath = CString((m_dir / "user" / "ZorvikanDatabase.zdb").string());
        place.attachmentsFolder = CString((m_dir / "user" / "Files").string());
        place.iconsFolder = CString((m_dir / "user" / "Icons").string());
        return place;
    }
    int Mode() override { return mode; }
    bool CanSync() override { return true; }
    void OnState(int state) override { states.push_back(state); }
    void OnUserName(const CString&, const CString&) override {}
    bool FindUser(const CString&, const CString&, SyncUserPlace& place) override
    {
        if (known) place = Place();
        return known;
    }
    bool HasDatabaseFor(const CString&, const CString&) override
    {
        // True only for a known user whose database file exists, so removing the folder also
        // answers no.
        return known && fs::exists(Place().databasePath.Std());
    }
    bool AdoptUser(const CString&, const CString&, SyncUserPlace& place) override
    {
        // Counted so a test can check that no user was adopted before the password check.
        ++adopted;
        // As the program does for a new user: its folder.
        fs::create_directories(m_dir / "user");
        place = Place();
        return true;
    }
    void BeforeMerge() override {}
    void AfterMerge() override {}
    bool WantsPasswordHint() override { return false; }
    void StorePasswordHint(const CString&) override {}
    SyncOutcome SessionEnded(const SyncSessionReport& ended) override
    {
        report = ended;
        // The session's own outcome is returned unchanged.
        return ended.outcome;
    }

private:
    // A reference: the host must not outlive the folder, which SessionRig ensures by declaring dir
    // before host.
    const ScratchDir& m_dir;
};

// The handheld's file: the plain fixture, with the crib given (none: NULL).
std::string HandheldBytes(const ScratchDir& dir, const char* crib)
{
    // Each call overwrites made.db from the plain fixture. The crib is pasted into an X'...' blob
    // literal, so it must be an even run of hex digits; nullptr sets the column to NULL.
    const fs::path path = dir / "made.db";
    fs::copy_file(HandheldFixture("plain.db"), path, fs::copy_options::overwrite_existing);
    {
        CSQLiteDBWrapper db(path.string().c_str(), 2 /* read-write */);
        EXPECT_TRUE(db.HasDatabase());
        const std::string sql = crib ? std::string("UPDATE DATABASEINFOTABLE SET PASSWORDCRIB = X'") + crib + "';"
                                     : "UPDATE DATABASEINFOTABLE SET PASSWORDCRIB = NULL;";
        EXPECT_EQ(db.Exec(sql.c_str()), 0);
        // Closed before its bytes are read back, so the update is in the file.
        db.Close();
    }
    return ReadFileBytes(path);
}

struct SessionRig {
    // dir is declared before host, so it is built first and destroyed last.
    ScratchDir dir{"hhsession"};
    CTestHost host{dir};
    std::string databaseBefore;

    // Builds a desktop user with one record, 0x7777, its attachment file 7777.zfa and a saved
    // database, whose bytes are kept for DesktopUnchanged.
    SessionRig()
    {
        fs::create_directories(dir / "temp");
        fs::create_directories(dir / "user" / "Files");
        dir.WriteFile("user/Files/7777.zfa", "desktop's attachment");
        CDatabaseObj desktop;
        EXPECT_EQ(desktop.OpenInFolder(CString((dir / "user").string())), 0);
        CRecord* own = new CRecord;
        own->SetId(0x7777);
        own->SetField(0, "desktop's own");
        own->SetAttachmentName("a.txt");
        desktop.GetRecords().Add(own);
        EXPECT_EQ(desktop.Save(0, nullptr), 0);
        databaseBefore = ReadFileBytes(dir / "user" / "ZorvikanDatabase.zdb");
    }

    // The wire's clock is the scripted handheld's Now, and the session gets the same limit. Begin
    // must run before the conversation and Finish after it, with the conversation's outcome. said
    // and expected are kept for the caller to compare.
    SyncOutcome Run(const SyncScript& script, int mode, int64_t timeLimitMs = SyncWireLimits().sessionMs)
    {
        host.mode = mode;
        CScriptedHandheld peer(script);
        SyncWireLimits limits;
        limits.sessionMs = timeLimitMs;
        CSyncWire wire(peer, limits, [&peer] { return peer.Now(); });
        CHandheldSession session(host);
        session.SetTimeLimit(timeLimitMs);
        EXPECT_EQ(session.Begin((dir / "temp").string()), 0);
        CSyncConversation conversation(wire, session);
        const SyncOutcome outcome = conversation.Run();
        session.Finish(outcome);
        said = peer.Said();
        expected = peer.Expected();
        return outcome;
    }

    // The database, its attachment, and no copy of the database kept by a
    // sync (none had succeeded).
    bool DesktopUnchanged() const
    {
        // No .before-sync.bak or .before-sync.new file may be left either.
        return ReadFileBytes(dir / "user" / "ZorvikanDatabase.zdb") == databaseBefore &&
               ReadFileBytes(dir / "user" / "Files" / "7777.zfa") == "desktop's attachment" &&
               !fs::exists(dir / "user" / "ZorvikanDatabase.zdb.before-sync.bak") &&
               !fs::exists(dir / "user" / "ZorvikanDatabase.zdb.before-sync.new");
    }
    // Every session must leave its temp folder empty, whatever its outcome.
    bool TempEmpty() const { return fs::is_empty(dir / "temp"); }

    std::string said, expected;
};

SyncScript HandheldOverwrites(const std::string& db, const char* finalReply)
{
    // Phase one with the database, the handheld-overwrites mode, one attachment batch and the
    // finalize step. Only the reply "SyncSuccess" continues to the icons and the end of the
    // connection; any other reply ends with the failure code shown.
    SyncScript script = PhaseOneStart({{kDb, db}}) + SyncScript{D("SyncModeIphoneOverides"), H("OK"), D("OK")} +
                        HandheldBatch({{"3e9.zfa", "handheld's attachment"}}) +
                        SyncScript{D("SyncFinalize"), H(finalReply)};
    if (std::string(finalReply) == "SyncSuccess")
        return script + SyncScript{D("SendiPhoneCustomIcons")} + HandheldBatch({{"1000.png", "icon"}}) +
               EndConnection();
    return script + FailedWith("00000005");
}

TEST(HandheldSession, HandheldOverwritesTakesItsRecordsAttachmentsAndIcons)
{
    SessionRig rig;
    // The handheld's record 1001 and its files arrive; the desktop's record 0x7777 and its
    // attachment are gone.
    EXPECT_EQ(rig.Run(HandheldOverwrites(HandheldBytes(rig.dir, nullptr), "SyncSuccess"), kSyncHandheldOverwrites),
              SyncOutcome::kSucceeded);
    EXPECT_EQ(rig.said, rig.expected);
    CDatabaseObj desktop;
    ASSERT_EQ(desktop.Load(rig.host.Place().databasePath, nullptr), 0);
    EXPECT_NE(desktop.GetRecords().FindById(1001), nullptr);
    EXPECT_EQ(desktop.GetRecords().FindById(0x7777), nullptr);
    EXPECT_EQ(ReadFileBytes(rig.dir / "user" / "Files" / "3e9.zfa"), "handheld's attachment");
    EXPECT_FALSE(fs::exists(rig.dir / "user" / "Files" / "7777.zfa"));
    EXPECT_EQ(ReadFileBytes(rig.dir / "user" / "Icons" / "1000.png"), "icon");
    EXPECT_TRUE(rig.TempEmpty());
    EXPECT_EQ(rig.host.states.back(), kSyncStateFinishing);
}

TEST(HandheldSession, AFirstSessionOfANewUserTakesTheHandheldsDataWhenTheDesktopWouldOverwrite)
{
    // The desktop has nothing of the user: overwriting the handheld would
    // leave the records nowhere. The session asks for everything instead.
    SessionRig rig;
    // No user folder and an unknown user: the host adopts one, and the desktop-overwrites mode
    // still plays the handheld-overwrites script.
    fs::remove_all(rig.dir / "user");
    rig.host.known = false;
    EXPECT_EQ(rig.Run(HandheldOverwrites(HandheldBytes(rig.dir, nullptr), "SyncSuccess"), kSyncDesktopOverwrites),
              SyncOutcome::kSucceeded);
    EXPECT_EQ(rig.said, rig.expected);
    CDatabaseObj desktop;
    ASSERT_EQ(desktop.Load(rig.host.Place().databasePath, nullptr), 0);
    EXPECT_NE(desktop.GetRecords().FindById(1001), nullptr);
    EXPECT_EQ(ReadFileBytes(rig.dir / "user" / "Files" / "3e9.zfa"), "handheld's attachment");
    EXPECT_TRUE(rig.TempEmpty());
}

TEST(HandheldSession, AWrongFinalReplyPutsTheDesktopBackAsItWas)
{
    SessionRig rig;
    // Any reply but SyncSuccess fails, and neither the handheld's attachment nor an icons folder
    // may be left behind.
    EXPECT_EQ(rig.Run(HandheldOverwrites(HandheldBytes(rig.dir, nullptr), "Nope"), kSyncHandheldOverwrites),
              SyncOutcome::kFailed);
    EXPECT_EQ(rig.said, rig.expected);
    EXPECT_TRUE(rig.DesktopUnchanged());
    EXPECT_FALSE(fs::exists(rig.dir / "user" / "Files" / "3e9.zfa"));
    EXPECT_FALSE(fs::exists(rig.dir / "user" / "Icons"));
    EXPECT_TRUE(rig.TempEmpty());
}

TEST(HandheldSession, AWrongCribChangesNothingOutsideTheSessionFolder)
{
    // Run for a known user and for an unknown one; in both the crib 0102 must give
    // kPasswordMismatch, and no user may be adopted.
    for (bool known : {true, false}) {
        SessionRig rig;
        rig.host.known = known;
        const SyncScript script = PhaseOneStart({{kDb, HandheldBytes(rig.dir, "0102")}}) +
                                  SyncScript{D("SyncModeIphoneOverides"), H("OK"), D("OK")} +
                                  HandheldBatch({{"3e9.zfa", "x"}}) + FailedWith("00000001");
        EXPECT_EQ(rig.Run(script, kSyncHandheldOverwrites), SyncOutcome::kPasswordMismatch) << known;
        EXPECT_EQ(rig.said, rig.expected) << known;
        EXPECT_EQ(rig.host.adopted, 0) << known;
        EXPECT_TRUE(rig.DesktopUnchanged()) << known;
        EXPECT_TRUE(rig.TempEmpty()) << known;
    }
}

TEST(HandheldSession, ACancelAfterTheMergePutsTheDesktopBack)
{
    SessionRig rig;
    // The handheld stops with SyncHasToStop after the merge, while the desktop database is being
    // sent; the outcome is kCancelled, and the desktop must be as it was.
    const SyncScript script =
        PhaseOneStart({{kDb, HandheldBytes(rig.dir, nullptr)}}) +
        SyncScript{D("SyncModeSynchronization"), H("OK"), D("SendNewAndModifiedAttachments")} + HandheldBatch({}) +
        SyncScript{H("OK"), D("SyncFinalize"), H("OK"), D("OK")} +
        SyncScript{H("SendDesktopDatabase"), D("OK"), H("OK"), D("FileSend"), H("SyncHasToStop")} + EndConnection();
    EXPECT_EQ(rig.Run(script, kSyncBothWays), SyncOutcome::kCancelled);
    EXPECT_EQ(rig.said, rig.expected);
    EXPECT_TRUE(rig.DesktopUnchanged());
    EXPECT_TRUE(rig.TempEmpty());
    EXPECT_EQ(rig.host.states.back(), kSyncStateCancelled);
}

TEST(HandheldSession, AnUnreadableHandheldDatabaseEndsWithItsCodeAndWhy)
{
    // A null file means phase one with no database at all.
    const struct {
        const char* file;
        const char* why;
    } cases[] = {
        {"not_sqlite.db", "it is not an SQLite database, or it is damaged"},
        {"conflict_replace.db", "RECORDSTABLE has a conflict clause"},
        {"other_key.db", "column 2 of TYPESTABLE is part of the key"},
        {nullptr, "no database arrived"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        SessionRig rig;
        // Every unreadable case ends with the same failure code.
        const SyncScript script =
            (c.file ? PhaseOneStart({{kDb, ReadFileBytes(HandheldFixture(c.file))}}) : PhaseOneStart({})) +
            FailedWith("00000007");
        EXPECT_EQ(rig.Run(script, kSyncBothWays), SyncOutcome::kUnreadable);
        EXPECT_EQ(rig.said, rig.expected);
        EXPECT_TRUE(rig.DesktopUnchanged());
        EXPECT_TRUE(rig.TempEmpty());
        EXPECT_EQ(rig.host.states.back(), kSyncStateUnreadable);
        EXPECT_EQ(rig.host.report.outcome, SyncOutcome::kUnreadable);
        // The refusal wording is the one DescribeFailure gives for the same files in the read
        // tests.
        EXPECT_EQ(rig.host.report.refusal, c.why);
    }
}

// The session's report tells what the merge did to the records of each
// side: here the handheld's records replace the desktop's.
TEST(HandheldSession, TheReportTellsWhatEachSideTookReplacedAndDeleted)
{
    SessionRig rig;
    EXPECT_EQ(rig.Run(HandheldOverwrites(HandheldBytes(rig.dir, nullptr), "SyncSuccess"), kSyncHandheldOverwrites),
              SyncOutcome::kSucceeded);
    const SyncSessionReport& report = rig.host.report;
    EXPECT_TRUE(report.merged);
    EXPECT_TRUE(report.refusal.IsEmpty());
    // The plain fixture's six records with a field, and the desktop's own
    // record gone.
    EXPECT_EQ(report.desktop.taken, 6);
    EXPECT_TRUE(report.desktop.replaced.empty());
    EXPECT_EQ(report.desktop.deleted, std::vector<CString>{"desktop's own"});
    // The handheld overwrites, so nothing is written to the handheld.
    EXPECT_FALSE(report.handheldWritten);
    EXPECT_TRUE(report.handheld.IsEmpty());
    // The desktop file as it was before the session is kept beside it.
    EXPECT_EQ(ReadFileBytes(rig.dir / "user" / "ZorvikanDatabase.zdb.before-sync.bak"), rig.databaseBefore);
}

TEST(HandheldSession, AFileThatWouldRunAQueryWithoutEndFailsInTimeAndTheNextSessionRuns)
{
    // Its information table is a view over a query that never yields a row:
    // refused before anything is stepped, and stopped by the session's limit
    // if it ever were.
    SessionRig rig;
    // Real time is measured with steady_clock and must stay under the 20000 ms limit given to the
    // wire and the session.
    const int64_t limitMs = 20000;
    const auto start = std::chrono::steady_clock::now();
    const SyncScript hostile =
        PhaseOneStart({{kDb, ReadFileBytes(HandheldFixture("view_info.db"))}}) + FailedWith("00000007");
    EXPECT_EQ(rig.Run(hostile, kSyncBothWays, limitMs), SyncOutcome::kUnreadable);
    EXPECT_LT(std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count(),
              limitMs);
    EXPECT_EQ(rig.said, rig.expected);
    EXPECT_TRUE(rig.DesktopUnchanged());
    EXPECT_TRUE(rig.TempEmpty());

    // The same rig runs a second session, which must succeed and take the handheld's record 1001.
    EXPECT_EQ(
        rig.Run(HandheldOverwrites(HandheldBytes(rig.dir, nullptr), "SyncSuccess"), kSyncHandheldOverwrites, limitMs),
        SyncOutcome::kSucceeded);
    EXPECT_EQ(rig.said, rig.expected);
    CDatabaseObj desktop;
    ASSERT_EQ(desktop.Load(rig.host.Place().databasePath, nullptr), 0);
    EXPECT_NE(desktop.GetRecords().FindById(1001), nullptr);
}

}  // namespace
