// Smart lists and SmartTypes.xml: capacity, the most-viewed rule, loading
// against the database's records, resetting after a reload, and the file.
#include <gtest/gtest.h>

#include "app/history/SmartTypesMgr.h"
#include "core/items/Record.h"
#include "core/items/RecordList.h"
#include "tests/app/AppTestUsers.h"
#include "tests/app/XmlTestSupport.h"
#include "tests/support/ScratchDir.h"

namespace {

// The UTF-16 XML declaration and CRLF that begin every SmartTypes.xml these tests write or expect;
// each expected file is this prefix followed by one root element and a trailing CRLF.
const char16_t kDecl[] = u"<?xml version='1.0' encoding='utf-16'?>\r\n";

// A record list with one record per id (view counts as given).
struct Records {
    CRecordList list;
    // Creates a record with the given id and view count and appends it to the list; ids are not
    // checked for uniqueness, so calling it twice with one id gives two records.
    CRecord* Make(int32_t id, int32_t views = 0)
    {
        CRecord* r = new CRecord;
        r->SetId(id);
        r->SetViewCount(views);
        list.Add(r);
        return r;
    }
    // Goes through the list's own id search, so with duplicate ids this yields whichever record
    // that search picks; the first-record test relies on the same search.
    CRecord* Find(int32_t id) const { return static_cast<CRecord*>(list.FindRecordById(id)); }
};

// Widens each ASCII digit of the decimal text to a UTF-16 unit; for example, 1998 becomes u"1998".
// This is enough because to_string only emits digits and '-'.
std::u16string U16Number(int n)
{
    const std::string text = std::to_string(n);
    return std::u16string(text.begin(), text.end());
}

std::vector<int32_t> Ids(const CRecordPtrArray& a)
{
    std::vector<int32_t> out;
    for (INT_PTR i = 0; i < a.GetSize(); ++i) out.push_back(a[i]->GetId());
    return out;
}

std::vector<int32_t> Ids(const CSmartType& list)
{
    std::vector<int32_t> out;
    for (int i = 0; i < list.GetCount(); ++i) out.push_back(list.GetAt(i)->GetId());
    return out;
}

// Reads one kind's ids, in stored order, from the serializer's document, which is not necessarily
// what is on disk.
std::vector<DWORD> StoredIds(CSmartTypesSerializer& s, int kind)
{
    CDWordArray ids;
    s.GetIds(kind, ids);
    return std::vector<DWORD>(ids.GetData(), ids.GetData() + ids.GetSize());
}

class SmartTypesTest : public ::testing::Test {
protected:
    // Must name the same file that pathOf gives the manager, so tests can inspect or seed what the
    // manager reads and writes.
    std::filesystem::path FileOf(const char* user) const { return dir / user / "SmartTypes.xml"; }

    zvtest::ScratchDir dir{"smart"};
    std::unique_ptr<CUserItem> alice = MakeTestUser("alice"), bob = MakeTestUser("bob");
    UserFilePathFn pathOf = UserFileIn(dir.Path(), "SmartTypes.xml");
};

TEST_F(SmartTypesTest, CapacityAndOrderOfTheRecentLists)
{
    struct Case {
        const char* what;
        std::vector<int32_t> added;
        std::vector<int32_t> held;
    } cases[] = {
        {"in the order added", {1, 2, 3}, {1, 2, 3}},
        {"a record held keeps its first place", {1, 2, 1, 3}, {1, 2, 3}},
        {"the eleventh pushes out the oldest", {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}, {2, 3, 4, 5, 6, 7, 8, 9, 10, 11}},
        {"twelve", {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}, {3, 4, 5, 6, 7, 8, 9, 10, 11, 12}},
    };
    // Each case gets fresh records and a fresh serializer, so no ids carry over from an earlier
    // case.
    for (const Case& c : cases) {
        Records db;
        CSmartTypesSerializer s{CString()};
        CSmartType list(kSmartRecentlyViewed, &s);
        // Reuses the existing record when an id repeats, so in case 1,2,1,3 the second 1 is the
        // same object already in the list and is not appended again.
        for (int32_t id : c.added) list.Add(db.Find(id) ? db.Find(id) : db.Make(id));
        EXPECT_EQ(Ids(list), c.held) << c.what;
        // The serializer must hold exactly the list's ids, already trimmed to ten, right after the
        // adds, with no explicit save call.
        std::vector<DWORD> stored(c.held.begin(), c.held.end());
        EXPECT_EQ(StoredIds(s, kSmartRecentlyViewed), stored) << c.what << ": each change is put in the document";
    }
}

// With counts {9,8,3,7,6,5,4,3,10,11}, the minimum 3 is at indices 2 and 7, and the later index is
// chosen. A new count of 4 beats 3 and overwrites slot 7 in place, while counts of 3 or 2 leave
// the list as it was.
TEST_F(SmartTypesTest, MostViewedReplacesTheLastLeastViewedEntryInPlace)
{
    // Ten entries; the lowest count, 3, is held by entries 2 and 7.
    const int32_t counts[10] = {9, 8, 3, 7, 6, 5, 4, 3, 10, 11};
    struct Case {
        const char* what;
        int32_t newCount;
        int replacedIndex;  // -1: unchanged
    } cases[] = {
        {"viewed for the 4th time: replaces entry 7", 4, 7},
        {"viewed for the 3rd time: nothing changes", 3, -1},
        {"viewed for the 2nd time: nothing changes", 2, -1},
        {"viewed 100 times: still entry 7", 100, 7},
    };
    for (const Case& c : cases) {
        Records db;
        CSmartTypesSerializer s{CString()};
        CMostViewed list(&s);
        std::vector<int32_t> expected;
        for (int i = 0; i < 10; ++i) {
            list.Add(db.Make(100 + i, counts[i]));
            expected.push_back(100 + i);
        }
        // Confirms the tie rule before any replacement: the last index with the lowest count, not
        // the first.
        EXPECT_EQ(list.IndexOfLeastViewed(), 7);
        list.Add(db.Make(500, c.newCount));
        // The replacement takes the old entry's position, so the other nine ids keep their order.
        if (c.replacedIndex >= 0) expected[c.replacedIndex] = 500;
        EXPECT_EQ(Ids(list), expected) << c.what;
    }
    // Below capacity every new record is appended, whatever its count.
    Records db;
    // A null serializer is accepted; this list only exercises the in-memory rule.
    CMostViewed list(nullptr);
    list.Add(db.Make(1, 5));
    list.Add(db.Make(2, 0));
    // Re-adding record 1, which is already held, does not append a second copy.
    list.Add(db.Find(1));
    EXPECT_EQ(Ids(list), (std::vector<int32_t>{1, 2}));
    // An empty list has no least-viewed entry and reports -1.
    EXPECT_EQ(CMostViewed(nullptr).IndexOfLeastViewed(), -1);
}

// An add goes to RecentlyAdded only, a view goes to RecentlyViewed and MostViewed, and an edit
// goes to RecentlyModified only. A null record is ignored.
TEST_F(SmartTypesTest, NewFileHasTheFourSectionsInOrderAndOnlyTheRecordsOfTheRun)
{
    Records db;
    {
        CSmartTypesMgr mgr(alice.get(), pathOf);
        mgr.OnRecordAdded(db.Make(7), db.list);
        mgr.OnRecordViewed(db.Make(4294967), db.list);
        mgr.OnRecordEdited(db.Find(7), db.list);
        mgr.OnRecordAdded(nullptr, db.list);
        // Nothing reaches disk while the manager lives; the file appears when it is destroyed at
        // the closing brace.
        EXPECT_FALSE(std::filesystem::exists(FileOf("alice"))) << "written when the manager goes";
    }
    EXPECT_EQ(zvtest::ReadFileBytes(FileOf("alice")),
              Utf16File(std::u16string(kDecl) + u"<SmartTypes><RecentlyAdded><Record>7</Record></RecentlyAdded>"
                                                u"<RecentlyViewed><Record>4294967</Record></RecentlyViewed>"
                                                u"<RecentlyModified><Record>7</Record></RecentlyModified>"
                                                u"<MostViewed><Record>4294967</Record></MostViewed></SmartTypes>\r\n"));
}

TEST_F(SmartTypesTest, FixtureFileLoadsAgainstTheDatabasesRecords)
{
    std::filesystem::create_directories(dir / "alice");
    std::filesystem::copy_file(zvtest::FixturePath("xml/SmartTypes.xml"), FileOf("alice"));
    Records db;
    // Record -1 exists so that the stored 4294967295, wrapped to a 32-bit signed id, finds a
    // match; id 42 is deliberately absent.
    for (int32_t id : {3, 5, 7, 8, 9, 16, -1}) db.Make(id);  // 42 is not in the database
    // A deleted record is filtered out of loaded lists even though its id is stored and present.
    db.Find(5)->SetDeleted(true);
    CSmartTypesMgr mgr(alice.get(), pathOf);
    CRecordPtrArray viewed, added, most;
    mgr.GetRecentlyViewed(db.list, viewed);
    mgr.GetRecentlyAdded(db.list, added);
    mgr.GetMostViewed(db.list, most);
    EXPECT_EQ(Ids(viewed), (std::vector<int32_t>{16, 8})) << "0x10 is 16, 010 is 8, 42 is dropped";
    EXPECT_EQ(Ids(added), (std::vector<int32_t>{3, -1})) << "4294967295 is the id -1";
    EXPECT_EQ(Ids(most), std::vector<int32_t>{9}) << "the second MostViewed is used; deleted 5 is dropped";
    // Loaded entries are pointers into the database's list, compared by identity.
    EXPECT_EQ(viewed[0], db.Find(16)) << "the database's own record objects";
}

// A record that counts how often its kind is asked: what finding a stored id
// among the records costs.
class CountedRecord : public CRecord {
public:
    // All instances share one counter owned by the test, so the total counts kind queries across
    // every record.
    explicit CountedRecord(int* asked) : m_asked(asked) {}
    int GetItemKind() const override
    {
        ++*m_asked;
        return CRecord::GetItemKind();
    }

private:
    int* m_asked;
};

TEST_F(SmartTypesTest, LoadingLooksAtEachRecordOnceHoweverManyIdsAreStored)
{
    const int records = 3000, stored = 1000;
    std::u16string entries;
    // Stores the ids 0, 2, 4, …, 1998; all of them exist among records 0 to 2999.
    for (int i = 0; i < stored; ++i) entries += u"<Record>" + U16Number(2 * i) + u"</Record>";
    dir.WriteFile("alice/SmartTypes.xml", Utf16File(std::u16string(kDecl) + u"<SmartTypes><RecentlyViewed>" + entries +
                                                    u"</RecentlyViewed></SmartTypes>\r\n"));
    int asked = 0;
    CRecordList list;
    for (int i = 0; i < records; ++i) {
        CRecord* r = new CountedRecord(&asked);
        r->SetId(i);
        list.Add(r);
    }
    CSmartTypesMgr mgr(alice.get(), pathOf);
    // Resets the counter after construction so that only the lookup done by GetRecentlyViewed is
    // measured.
    asked = 0;
    CRecordPtrArray viewed;
    mgr.GetRecentlyViewed(list, viewed);
    // Only the last ten stored ids, 1980 to 1998, survive, which shows the ten-entry cap applied
    // to a loaded section.
    EXPECT_EQ(Ids(viewed), (std::vector<int32_t>{1980, 1982, 1984, 1986, 1988, 1990, 1992, 1994, 1996, 1998}));
    // The bound is 3000 + 1000 = 4000 queries, where matching each id by scanning all records
    // would cost up to 3,000,000.
    EXPECT_LE(asked, records + stored) << "the records and the ids, not their product";
}

// Ids are not unique after some merges: a stored id names the first record
// of that id in the database's order, as the list's own search finds it.
TEST_F(SmartTypesTest, AStoredIdNamesTheFirstRecordOfThatId)
{
    dir.WriteFile("alice/SmartTypes.xml",
                  Utf16File(std::u16string(kDecl) + u"<SmartTypes><RecentlyViewed><Record>7</Record><Record>3</Record>"
                                                    u"</RecentlyViewed></SmartTypes>\r\n"));
    Records db;
    db.Make(2);
    CRecord* first7 = db.Make(7);
    // A second record with id 7 comes after first7 in list order; the stored 7 must resolve to
    // first7.
    db.Make(7);
    CRecord* first3 = db.Make(3);
    db.Make(3);
    CSmartTypesMgr mgr(alice.get(), pathOf);
    CRecordPtrArray viewed;
    mgr.GetRecentlyViewed(db.list, viewed);
    ASSERT_EQ(Ids(viewed), (std::vector<int32_t>{7, 3}));
    EXPECT_EQ(first7, viewed[0]);
    EXPECT_EQ(first3, viewed[1]);
}

TEST_F(SmartTypesTest, ExistingFileKeepsItsSectionOrderAndGetsTheMissingOnesAppended)
{
    dir.WriteFile(
        "alice/SmartTypes.xml",
        Utf16File(std::u16string(kDecl) + u"<SmartTypes><MostViewed><Record>1</Record></MostViewed></SmartTypes>\r\n"));
    {
        // Constructing and destroying the manager without any change still rewrites the file.
        CSmartTypesMgr mgr(alice.get(), pathOf);
    }
    // The existing MostViewed section stays first, and the three missing sections follow as empty
    // elements in the standard order.
    EXPECT_EQ(zvtest::ReadFileBytes(FileOf("alice")),
              Utf16File(std::u16string(kDecl) +
                        u"<SmartTypes><MostViewed><Record>1</Record></MostViewed><RecentlyAdded/><RecentlyViewed/>"
                        u"<RecentlyModified/></SmartTypes>\r\n"));
}

// Whatever comes first in a run (the start-up's view of a record in list
// mode, a record added or edited, a deletion), each list it changes reads
// what was stored before: the file keeps every stored entry that still names
// a record, plus the change.
TEST_F(SmartTypesTest, AChangeBeforeAnyListWasShownKeepsWhatWasStored)
{
    const std::u16string stored = u"<Record>1</Record><Record>2</Record>";
    // Every section starts with ids 1 and 2, so each case shows which sections gained 3 and which
    // lost 2.
    const std::u16string file = std::u16string(kDecl) + u"<SmartTypes><RecentlyAdded>" + stored +
                                u"</RecentlyAdded><RecentlyViewed>" + stored + u"</RecentlyViewed><RecentlyModified>" +
                                stored + u"</RecentlyModified><MostViewed>" + stored +
                                u"</MostViewed></SmartTypes>\r\n";
    // Within this test, Ids names this vector type, which hides the helper functions of the same
    // name.
    typedef std::vector<DWORD> Ids;
    struct Case {
        const char* what;
        // Captureless lambdas convert to this plain function pointer, letting each case carry its
        // own change.
        void (*change)(CSmartTypesMgr&, Records&);
        Ids added, viewed, modified, most;
    } cases[] = {
        {"record 3 viewed",
         [](CSmartTypesMgr& m, Records& db) { m.OnRecordViewed(db.Find(3), db.list); },
         {1, 2},
         {1, 2, 3},
         {1, 2},
         {1, 2, 3}},
        {"record 3 added",
         [](CSmartTypesMgr& m, Records& db) { m.OnRecordAdded(db.Find(3), db.list); },
         {1, 2, 3},
         {1, 2},
         {1, 2, 3},
         {1, 2}},
        {"record 3 edited",
         [](CSmartTypesMgr& m, Records& db) { m.OnRecordEdited(db.Find(3), db.list); },
         {1, 2},
         {1, 2},
         {1, 2, 3},
         {1, 2}},
        {"record 2 deleted",
         [](CSmartTypesMgr& m, Records& db) {
             // Marked deleted before the notification; the expected result removes 2 from all four
             // sections, including those that were only read back from the file.
             db.Find(2)->SetDeleted(true);
             m.OnRecordDeleted(db.Find(2), db.list);
         },
         {1},
         {1},
         {1},
         {1}},
    };
    for (const Case& c : cases) {
        // Rewritten for each case because the previous case's manager overwrote the file when it
        // was destroyed.
        dir.WriteFile("alice/SmartTypes.xml", Utf16File(file));
        Records db;
        // Every record has view count 1, so record 3 does not outrank 1 or 2 in MostViewed and is
        // appended because the list is below capacity.
        for (int32_t id : {1, 2, 3}) db.Make(id, 1);
        {
            CSmartTypesMgr mgr(alice.get(), pathOf);
            c.change(mgr, db);
        }
        // A separate serializer reads what the manager wrote to disk after it was destroyed.
        CSmartTypesSerializer s(zvtest::WinPath(FileOf("alice")));
        EXPECT_EQ(StoredIds(s, kSmartRecentlyAdded), c.added) << c.what;
        EXPECT_EQ(StoredIds(s, kSmartRecentlyViewed), c.viewed) << c.what;
        EXPECT_EQ(StoredIds(s, kSmartRecentlyModified), c.modified) << c.what;
        EXPECT_EQ(StoredIds(s, kSmartMostViewed), c.most) << c.what;
    }
}

TEST_F(SmartTypesTest, DeletingARecordRemovesItFromAllFourLists)
{
    Records db;
    CRecord* r = db.Make(1, 1);
    CRecord* other = db.Make(2, 1);
    CSmartTypesMgr mgr(alice.get(), pathOf);
    mgr.OnRecordAdded(r, db.list);
    mgr.OnRecordViewed(r, db.list);
    mgr.OnRecordAdded(other, db.list);
    // Record 1 was put in RecentlyAdded, RecentlyViewed and MostViewed; deleting it must empty it
    // from each, while record 2 stays in RecentlyAdded.
    mgr.OnRecordDeleted(r, db.list);
    for (int kind = 0; kind < kSmartTypeKinds; ++kind)
        for (int i = 0; i < mgr.GetList(kind).GetCount(); ++i)
            EXPECT_NE(mgr.GetList(kind).GetAt(i), r) << "kind " << kind;
    EXPECT_EQ(Ids(mgr.GetList(kSmartRecentlyAdded)), std::vector<int32_t>{2});
    // A null record is accepted without effect.
    mgr.OnRecordDeleted(nullptr, db.list);
}

TEST_F(SmartTypesTest, ReloadResetsTheListsAndRebuildsThemFromTheNewRecords)
{
    auto first = std::make_unique<Records>();
    CSmartTypesMgr mgr(alice.get(), pathOf);
    mgr.OnRecordAdded(first->Make(1), first->list);
    mgr.OnRecordViewed(first->Make(2, 1), first->list);
    CRecordPtrArray out;
    mgr.GetRecentlyAdded(first->list, out);
    ASSERT_EQ(Ids(out), std::vector<int32_t>{1});

    // The database is reloaded: new record objects, the old ones freed.
    Records second;
    second.Make(1);
    second.Make(2, 1);
    // With the same user and onlyIfOther false, every list is cleared and marked unloaded. This
    // runs while the old records still exist, and afterwards no list refers to them, so freeing
    // them on the next line leaves nothing dangling.
    mgr.SetUser(alice.get(), false);
    first.reset();
    for (int kind = 0; kind < kSmartTypeKinds; ++kind) {
        EXPECT_EQ(mgr.GetList(kind).GetCount(), 0) << "kind " << kind;
        EXPECT_FALSE(mgr.GetList(kind).IsLoaded());
    }
    CRecordPtrArray added, viewed;
    // The lists reload from the file and resolve ids against the new objects, so the entries equal
    // second's pointers.
    mgr.GetRecentlyAdded(second.list, added);
    mgr.GetRecentlyViewed(second.list, viewed);
    ASSERT_EQ(added.GetSize(), 1);
    EXPECT_EQ(added[0], second.Find(1));
    ASSERT_EQ(viewed.GetSize(), 1);
    EXPECT_EQ(viewed[0], second.Find(2));
    // Once only: the same user again with onlyIfOther leaves the lists.
    mgr.SetUser(alice.get(), true);
    EXPECT_EQ(mgr.GetList(kSmartRecentlyAdded).GetCount(), 1);
    // A null user is ignored; the current user stays alice.
    mgr.SetUser(nullptr, false);
    EXPECT_EQ(mgr.GetUser(), alice.get());
}

TEST_F(SmartTypesTest, SwitchingUserWritesTheOldUsersFileBeforeReadingTheNewOne)
{
    Records db;
    db.Make(1);
    db.Make(2);
    {
        CSmartTypesMgr seed(bob.get(), pathOf);
        // Seeds bob's file with record 2 through a short-lived manager whose destruction writes
        // it.
        seed.OnRecordAdded(db.Find(2), db.list);
    }
    CSmartTypesMgr mgr(alice.get(), pathOf);
    mgr.OnRecordAdded(db.Find(1), db.list);
    // Switching to a different user writes alice's lists to her file first; the next line's read
    // happens while mgr is still alive, which proves the write took place at the switch.
    mgr.SetUser(bob.get(), true);
    EXPECT_EQ(mgr.GetUser(), bob.get());
    CSmartTypesSerializer aliceFile(zvtest::WinPath(FileOf("alice")));
    EXPECT_EQ(StoredIds(aliceFile, kSmartRecentlyAdded), std::vector<DWORD>{1});
    CRecordPtrArray out;
    mgr.GetRecentlyAdded(db.list, out);
    // After the switch, the lists are loaded from bob's file, so alice's record 1 is gone and only
    // bob's 2 remains.
    EXPECT_EQ(Ids(out), std::vector<int32_t>{2});
}

}  // namespace
