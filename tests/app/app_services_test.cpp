// Application services: the record hooks (event log and smart lists), the
// managers made on first use and moved between users, the record-id repair
// after a migration and the password-requirements check.
#include <gtest/gtest.h>

#include <map>

#include "app/services/AppServices.h"
#include "app/history/LogEvents.h"
#include "app/logon/PasswordRequirementsCheck.h"
#include "app/history/RecordIdRepair.h"
#include "core/store/DatabaseObj.h"
#include "core/store/MasterPwdMgr.h"
#include "core/items/Record.h"
#include "core/items/RecordList.h"
#include "tests/app/AppTestUsers.h"
#include "tests/support/FixedClock.h"
#include "tests/support/ScratchDir.h"

namespace {

// Collects the records' ids in array order, so that a list's order can be compared with a vector
// literal.
std::vector<int32_t> Ids(const CRecordPtrArray& a)
{
    std::vector<int32_t> out;
    for (INT_PTR i = 0; i < a.GetSize(); ++i) out.push_back(a[i]->GetId());
    return out;
}

// The services read the current user through a lambda on `current`. Changing that field changes
// whose managers are made on first use, without rebuilding the services.
class AppServicesTest : public ::testing::Test {
protected:
    AppServicesTest()
    {
        // The global event log is swapped for one writing EventsLog.xml in the scratch folder
        // before any hook runs. The previous instance is kept so the destructor can put it back
        // for later tests.
        previousLog = CLogEvents::ReplaceInstance(std::make_shared<CLogEvents>(zvtest::WinPath(dir / "EventsLog.xml")));
    }
    ~AppServicesTest() override { CLogEvents::ReplaceInstance(previousLog); }

    // The record is handed to `records` and the raw pointer is returned. The hooks take both the
    // record and the list it belongs to.
    CRecord* MakeRecord(int32_t id, const char* first)
    {
        CRecord* r = new CRecord;
        r->SetId(id);
        r->SetField(0, first);
        records.Add(r);
        return r;
    }

    // Members are built in declaration order, so `dir` exists before `services` takes its paths
    // below.
    zvtest::ScratchDir dir{"services"};
    // The fixed time is what lets the event date be compared with one exact timestamp.
    zvtest::FixedClock clock{"2026-04-01 10:00:00"};
    std::shared_ptr<CLogEvents> previousLog;
    std::unique_ptr<CUserItem> alice = MakeTestUser("alice"), bob = MakeTestUser("bob");
    // Alice is current from the start, so the log names her and the first manager made belongs to
    // her.
    CUserItem* current = alice.get();
    CRecordList records;
    // The two file locations are per-user names inside the scratch folder. They are read again
    // directly in the manager test.
    CAppServices services{[this] { return current; }, UserFileIn(dir.Path(), "SmartTypes.xml"),
                          UserFileIn(dir.Path(), "SearchHistory.xml")};
};

TEST_F(AppServicesTest, RecordHooksLogTheirEventsAndUpdateTheSmartLists)
{
    CRecord* r = MakeRecord(11, "Bank login");
    r->SetHiddenMask(1);  // the first field is masked: the log still gets its text
    // Each case pairs a hook with the name and action its event must carry. "Edit record " keeps
    // its trailing space, and the reread at the end of the test checks it exactly.
    struct Case {
        void (CAppServices::*hook)(CRecord*, const CRecordList&);
        const char* name;
        const char* action;
    } cases[] = {
        {&CAppServices::OnRecordAdded, "Add record", "Record added"},
        {&CAppServices::OnRecordEdited, "Edit record ", "Record edited"},
        {&CAppServices::OnRecordDeleted, "Delete record", "Record deleted"},
    };
    for (const Case& c : cases) {
        // The count is taken before each hook, so each hook must add exactly one event on top of
        // the earlier ones.
        const int before = CLogEvents::GetInstance()->GetCount();
        (services.*c.hook)(r, records);
        const auto events = CLogEvents::GetInstance()->GetEvents();
        ASSERT_EQ((int)events.size(), before + 1) << c.name;
        const auto& e = events.back();
        EXPECT_EQ(e->GetName(), c.name);
        EXPECT_EQ(e->GetAction(), c.action);
        EXPECT_EQ(e->GetDescription(), "Bank login");
        EXPECT_EQ(e->GetNewValue(), "Bank login");
        EXPECT_EQ(e->GetOldValue(), "");
        // The user id stays empty while the user name is the current user's.
        EXPECT_EQ(e->GetUserID(), "");
        EXPECT_EQ(e->GetUserName(), "alice");
        EXPECT_EQ(e->GetDate().FormatTimestamp(), "2026-04-01 10:00:00 +0000");
        EXPECT_EQ(e->IsNew(), 1);
    }
    // Each event reached the file when it was recorded.
    CLogEvents reread(zvtest::WinPath(dir / "EventsLog.xml"));
    // A second log object on the same path reads the file itself, so three events there show that
    // each hook wrote it.
    reread.Load();
    EXPECT_EQ(reread.GetCount(), 3);
    // Index 1 is the edit event, the second recorded.
    EXPECT_EQ(reread.GetEvents()[1]->GetName(), "Edit record ");
}

TEST_F(AppServicesTest, HooksDriveTheListsAndViewingRaisesTheCountFirst)
{
    CRecord* a = MakeRecord(1, "a");
    CRecord* b = MakeRecord(2, "b");
    services.OnRecordAdded(a, records);
    services.OnRecordAdded(b, records);
    services.OnRecordEdited(a, records);
    services.OnRecordViewed(b, records);
    services.OnRecordViewed(b, records);
    // A null record is taken without harm and adds no view; `b` stays at the two counted views.
    services.OnRecordViewed(nullptr, records);
    EXPECT_EQ(b->GetViewCount(), 2);
    const int before = CLogEvents::GetInstance()->GetCount();
    services.OnRecordViewed(a, records);
    // `a` is now viewed once and `b` twice, and neither view added an event.
    EXPECT_EQ(CLogEvents::GetInstance()->GetCount(), before) << "viewing logs nothing";
    CRecordPtrArray added, viewed, most;
    services.GetRecentlyAdded(records, added);
    services.GetRecentlyViewed(records, viewed);
    services.GetMostViewed(records, most);
    EXPECT_EQ(Ids(added), (std::vector<int32_t>{1, 2}));
    // `b`, viewed twice, comes before `a`, viewed once and viewed last.
    EXPECT_EQ(Ids(viewed), (std::vector<int32_t>{2, 1}));
    EXPECT_EQ(Ids(most), (std::vector<int32_t>{2, 1}));
    // The edit after both adds puts `a` ahead of `b` in the recently modified list.
    const CSmartType& modified = services.GetSmartTypesMgr()->GetList(kSmartRecentlyModified);
    ASSERT_EQ(modified.GetCount(), 2);
    EXPECT_EQ(modified.GetAt(0), a);
    EXPECT_EQ(modified.GetAt(1), b);
    // Deleting `a` must drop it from the lists, leaving only `b` viewed.
    services.OnRecordDeleted(a, records);
    CRecordPtrArray after;
    services.GetRecentlyViewed(records, after);
    EXPECT_EQ(Ids(after), std::vector<int32_t>{2});
}

TEST_F(AppServicesTest, ManagersAreMadeOnFirstUseForTheUserCurrentThen)
{
    // No manager exists yet, so switching users has nothing to move and makes nothing.
    services.SwitchHistoriesUser(bob.get(), true);
    EXPECT_FALSE(services.GetSmartTypesMgr()) << "switching creates no manager";
    EXPECT_FALSE(services.GetSearchHistoryMgr());
    // The first search makes the search manager for whoever the lambda returns, and that is still
    // alice.
    services.AddRecentSearch("alice's search");
    ASSERT_TRUE(services.GetSearchHistoryMgr());
    EXPECT_EQ(services.GetSearchHistoryMgr()->GetUser(), alice.get());
    current = bob.get();
    // With a manager now in place, switching hands it to bob, and bob starts with no searches.
    services.SwitchHistoriesUser(bob.get(), true);
    EXPECT_EQ(services.GetSearchHistoryMgr()->GetUser(), bob.get());
    CStringArray texts;
    services.GetRecentSearches(texts);
    EXPECT_EQ(texts.GetSize(), 0);
    services.AddRecentSearch("bob's");
    // Release drops the manager; the next use would make a new one.
    services.ReleaseHistories();
    EXPECT_FALSE(services.GetSearchHistoryMgr());
    // Both files were written: alice's at the switch, bob's at the release.
    CSearchHistoryMgr aliceFile(alice.get(), UserFileIn(dir.Path(), "SearchHistory.xml"));
    aliceFile.GetAll(texts);
    ASSERT_EQ(texts.GetSize(), 1);
    EXPECT_EQ(texts[0], "alice's search");
    CSearchHistoryMgr bobFile(bob.get(), UserFileIn(dir.Path(), "SearchHistory.xml"));
    bobFile.GetAll(texts);
    ASSERT_EQ(texts.GetSize(), 1);
    EXPECT_EQ(texts[0], "bob's");
}

TEST_F(AppServicesTest, AfterAReloadTheListsHoldOnlyTheNewRecords)
{
    auto first = std::make_unique<CRecordList>();
    CRecord* old = new CRecord;
    old->SetId(5);
    first->Add(old);
    // One view puts the old record, id 5, in the recently viewed list.
    services.OnRecordViewed(old, *first);
    CRecordPtrArray out;
    services.GetRecentlyViewed(*first, out);
    ASSERT_EQ(Ids(out), std::vector<int32_t>{5});

    CRecordList second;
    CRecord* fresh = new CRecord;
    fresh->SetId(5);
    second.Add(fresh);
    services.SwitchHistoriesUser(current, false);  // the view reloaded its database
    first.reset();                                 // the old records are gone
    CRecordPtrArray again;
    // Both records carry id 5, but the result must be `fresh`, the pointer from the list passed
    // in, not the freed old record.
    services.GetRecentlyViewed(second, again);
    ASSERT_EQ(again.GetSize(), 1);
    EXPECT_EQ(again[0], fresh);
}

// ---- Record ids after a migration --------------------------------------

struct UserDb {
    std::unique_ptr<CUserItem> user;
    CString path;
};

// The program's backslash path as the test's file helpers take it.
std::filesystem::path NativeOf(const CString& path)
{
    std::string p = path.Std();
    for (char& c : p)
        if (c == '\\') c = '/';
    return std::filesystem::path(p);
}

// A database file with records of those ids, under the password (empty: none).
std::string WriteDatabase(const CString& path, const std::vector<int32_t>& ids, const char* password)
{
    CDatabaseObj db;
    EXPECT_EQ(db.OpenInFolder(path.Left(path.ReverseFind('\\'))), 0);
    for (int32_t id : ids) {
        CRecord* r = new CRecord;
        r->SetId(id);
        r->SetField(0, "record");
        db.GetRecords().Add(r);
    }
    // An empty password means a plain save. Otherwise storing the new password is what writes the
    // file.
    if (*password) {
        CMasterPwdMgr pwd;
        EXPECT_EQ(pwd.StoreNewPassword(password, db), 0);
    } else {
        EXPECT_EQ(db.Save(0, nullptr), 0);
    }
    // The bytes are returned so a caller can later prove the file was left untouched.
    return zvtest::ReadFileBytes(NativeOf(path));
}

// Loads with the key given, or nullptr for a plain file, and returns the ids in list order.
std::vector<int32_t> IdsIn(const CString& path, const BlowfishContext* key)
{
    CDatabaseObj db;
    EXPECT_EQ(db.Load(path, key), 0);
    std::vector<int32_t> out;
    for (POSITION pos = db.GetRecords().GetHeadPosition(); pos;)
        out.push_back(static_cast<CBaseItem*>(db.GetRecords().GetNext(pos))->GetId());
    return out;
}

TEST(RecordIdRepair, OnlyDatabasesReadWithTheirOwnKeyAreRepairedAndSaved)
{
    zvtest::ScratchDir dir("idrepair");
    CUserList users;
    std::map<CUserItem*, CString> paths;
    std::map<std::string, CUserItem*> byName;
    // Five users: the current one with a password, another under a different password, one plain,
    // one with junk bytes and one with a folder but no file.
    for (const char* name : {"current", "otherLocked", "otherPlain", "damaged", "nodb"}) {
        CUserItem* u = MakeTestUser(name).release();
        users.AddTail(u);
        std::filesystem::create_directories(dir / name);
        paths[u] = zvtest::WinPath(dir / name / "ZorvikanDatabase.zdb");
        byName[name] = u;
    }
    // Records with id 0 are the ones the repair must give an id. 7, 8 and 9 must keep theirs.
    WriteDatabase(paths[byName["current"]], {0, 7, 0}, "current pw");
    const std::string locked = WriteDatabase(paths[byName["otherLocked"]], {0, 8}, "other pw");
    ASSERT_FALSE(locked.empty());
    WriteDatabase(paths[byName["otherPlain"]], {0, 9}, "");
    const std::string damaged = "not a database at all";
    dir.WriteFile("damaged/ZorvikanDatabase.zdb", damaged);

    CMasterPwdMgr currentPwd;
    ASSERT_EQ(currentPwd.SetPassword(CString("current pw")), 0);
    RecordIdRepairEnv env;
    env.databasePathOf = [&](CUserItem* u) { return paths[u]; };
    // Only the current user and otherLocked report a password, and only the current user's key is
    // passed.
    env.hasPassword = [&](CUserItem* u) { return u == byName["current"] || u == byName["otherLocked"]; };
    env.currentKey = currentPwd.GetKey().get();
    AssignMissingRecordIds(users, byName["current"], env);

    const auto current = IdsIn(paths[byName["current"]], env.currentKey);
    ASSERT_EQ(current.size(), 3u);
    // Both zeros are replaced and the 7 between them keeps its place.
    EXPECT_NE(current[0], 0);
    EXPECT_EQ(current[1], 7);
    EXPECT_NE(current[2], 0);
    EXPECT_EQ(zvtest::ReadFileBytes(NativeOf(paths[byName["otherLocked"]])), locked)
        << "another user's database is never saved under the current user's key";
    // The plain database is repaired without a key: its 0 gets an id and the 9 stays.
    const auto plain = IdsIn(paths[byName["otherPlain"]], nullptr);
    ASSERT_EQ(plain.size(), 2u);
    EXPECT_NE(plain[0], 0);
    EXPECT_EQ(plain[1], 9);
    EXPECT_EQ(zvtest::ReadFileBytes(NativeOf(paths[byName["damaged"]])), damaged) << "a failed load saves nothing";
    EXPECT_FALSE(std::filesystem::exists(dir / "nodb" / "ZorvikanDatabase.zdb")) << "no database is created";
    // The users were released from their owners, so the list deletes them here.
    users.DeleteAll();
}

TEST(RecordIdRepair, AHiddenPasswordIsNeverOverwrittenByAPlainSave)
{
    // The password test says "none" but the file has one: the plain load
    // must not be saved.
    zvtest::ScratchDir dir("idrepair2");
    const CString path = zvtest::WinPath(dir / "ZorvikanDatabase.zdb");
    const std::string before = WriteDatabase(path, {0}, "secret");
    // A database written under "secret" is given no key here. The call must report failure rather
    // than write the file.
    EXPECT_NE(AssignMissingRecordIdsIn(path, nullptr, true), 0);
    EXPECT_EQ(zvtest::ReadFileBytes(NativeOf(path)), before);
}

// ---- Password requirements ---------------------------------------------

TEST(PasswordRequirements, AFailedLoadNeverSavesAndOnlyALoadedDatabaseAsks)
{
    struct Case {
        const char* what;
        bool stored;
        const char* password;
        int loadResult;
        bool answerOk;
        bool expected;
        bool asked;
        bool storedNew;
    } cases[] = {
        {"no requirements, empty password", false, "", 0, true, true, false, false},
        {"meets the requirements", true, "long enough 1", 0, true, true, false, false},
        {"network share unreachable", true, "x", kLoadResultBadNetPath, true, true, false, false},
        {"load failed otherwise (lock, damage)", true, "x", -1, true, true, false, false},
        {"loaded, dialog cancelled", true, "x", 0, false, false, true, false},
        {"loaded, new password given", true, "x", 0, true, true, true, true},
    };
    for (const Case& c : cases) {
        bool asked = false, storedNew = false;
        PasswordRequirementsEnv env;
        // The stored block always asks for 8 to 64 characters. So "x" fails the requirements,
        // while "long enough 1", at 13 characters, meets them.
        env.readRequirements = [&](BYTE block[kPasswordRequirementsSize]) {
            block[kReqMinLength] = 8;
            block[kReqMaxLength] = 64;
            return c.stored;
        };
        // A bad network path and any other failed load both end the check as passed, without
        // asking for a new password.
        env.openDatabase = [&](CDatabaseObj&) { return c.loadResult; };
        // The dialog always offers the same new password, and the store callback checks that this
        // very text reaches it.
        env.askNewPassword = [&](CSecretString& text) {
            asked = true;
            text = "a new long password 1";
            return c.answerOk;
        };
        env.storeNewPassword = [&](const CSecretString& text, CDatabaseObj&) {
            storedNew = true;
            EXPECT_EQ(text, "a new long password 1");
            return 0;
        };
        // Only a cancelled dialog makes the check fail.
        EXPECT_EQ(CheckPasswordRequirements(c.password, env), c.expected) << c.what;
        EXPECT_EQ(asked, c.asked) << c.what;
        EXPECT_EQ(storedNew, c.storedNew) << c.what;
    }
}

}  // namespace
