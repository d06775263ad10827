// The list's kept sorted order: the rows it picks for a search or filter are
// exactly those of a fresh sort of the shown records, after edits, adds,
// deletions, sort key changes and searches, and with cells of mixed kinds
// whose comparison runs in a cycle; also when it follows the edits, adds and
// deletions it is told of in place, under every sort key, while the cells
// pass from kinds that order without cycles to mixed ones and back.
#include <gtest/gtest.h>

#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "core/items/FilterKeys.h"
#include "core/values/CellCompare.h"
#include "mainwindow/models/KeptRecordOrder.h"
#include "mainwindow/models/RecordColumns.h"
#include "mainwindow/models/RecordFilter.h"
#include "mainwindow/models/SortCycles.h"
#include "tests/support/RecordBuilder.h"

namespace {

using zvtest::TestKey;

const std::vector<const char*> kTextCells = {"mail", "Apple", "apple", "zeta", "mail 4", "mail 40", "e", "", "b"};
// A date, a number and a word in one column compare in a cycle.
const std::vector<const char*> kMixedCells = {"10",  "9",   "apple", "3/5/2009", "1.2.3.4", "2009",
                                              "1,5", "10a", "Zeta",  "mail 4",   "",        "12 kg"};

class KeptRecordOrderTest : public ::testing::Test {
protected:
    RecordNames Names() const { return RecordNames{db.types, db.categories}; }

    // Today's road: the shown records in list order, sorted.
    std::vector<CRecord*> Fresh(uint32_t sortKey, const uint8_t* typeKey, const uint8_t* categoryKey,
                                const RecordSearch& search) const
    {
        std::vector<CRecord*> shown = CollectShownRecords(db.records, typeKey, categoryKey, search);
        SortRecords(shown, sortKey, Names());
        return shown;
    }

    // Both directions of every column, and one past the last.
    static std::vector<uint32_t> EveryKey()
    {
        std::vector<uint32_t> keys;
        for (uint32_t direction : {0x10000u, 0u})
            for (int column = 0; column <= 15; ++column) keys.push_back(direction | (uint32_t)column);
        return keys;
    }

    // Type filters and searches under one key against a fresh sort.
    void ExpectSameUnderKey(CKeptRecordOrder& kept, uint64_t changeCount, uint32_t key, const char* const* texts,
                            size_t textCount, const std::string& when)
    {
        const TestKey type1(1), category7(7);
        const uint8_t* typeKeys[] = {KEY_ALL, KEY_UNFILED, type1.b};
        const uint8_t* categoryKeys[] = {KEY_ALL, category7.b};
        for (size_t t = 0; t < textCount; ++t)
            for (const uint8_t* typeKey : typeKeys)
                for (const uint8_t* categoryKey : categoryKeys) {
                    RecordSearch search;
                    search.text = texts[t];
                    search.fieldMask = 0x3FF;
                    EXPECT_EQ(Fresh(key, typeKey, categoryKey, search),
                              kept.ShownSorted(db.records, changeCount, key, Names(), typeKey, categoryKey, search))
                        << when << ": key " << std::hex << key << " search '" << texts[t] << "'";
                }
    }

    // Every sort key, type filter and search against a fresh sort.
    void ExpectSameAsFresh(CKeptRecordOrder& kept, uint64_t changeCount, const char* when)
    {
        const char* const texts[] = {"", "a", "ap", "mail", "MAIL 4", "1", "zzz-none", "e"};
        // The default key first and last: the next check after a change
        // meets the order kept from before it.
        std::vector<uint32_t> keys{kDefaultSortKey};
        for (uint32_t key : EveryKey()) keys.push_back(key);
        keys.push_back(kDefaultSortKey);
        for (uint32_t key : keys) ExpectSameUnderKey(kept, changeCount, key, texts, std::size(texts), when);
    }

    // Records whose fields are drawn from the cells, few distinct values a
    // field so that the fall-back columns decide.
    void Generate(const std::vector<const char*>& cells, int count, std::mt19937& random)
    {
        for (int i = 0; i < count; ++i) {
            const uint8_t category = (uint8_t)(random() % 3);
            CRecord* r = db.AddRecord((uint8_t)(random() % 3), category == 0 ? 0 : (uint8_t)(6 + category), {});
            for (int f = 0; f < 9; ++f) r->SetField(f, cells[random() % (f < 2 ? 4 : cells.size())]);
            r->SetField(9, random() % 2 ? "March 05, 2009" : "May 31, 1999");
            r->SetIcon((WORD)(random() % 3));
            if (random() % 3 == 0) r->SetMainText("notes");
            if (random() % 9 == 0) r->SetDeleted(true);
        }
    }

    // Edits, adds and deletions over records generated from the cells,
    // each followed by the comparison with a fresh sort.
    void ChangeAndCompare(const std::vector<const char*>& cells)
    {
        SetLocaleFormats('.', '/', kDateOrderMonthDayYear);
        std::mt19937 random(2026);
        Generate(cells, 120, random);
        CKeptRecordOrder kept;
        uint64_t changeCount = 1;
        ExpectSameAsFresh(kept, changeCount, "first");
        // An edit ends in a save, which moves the change count.
        CRecord* first = static_cast<CRecord*>(db.records.GetHead());
        first->SetField(0, "aaa first");
        first->SetField(1, "mail");
        ++changeCount;
        ExpectSameAsFresh(kept, changeCount, "edited");
        // Records added to or taken out of the list are seen before the save.
        db.AddRecord(1, 7, {"apple", "mail 4"});
        ExpectSameAsFresh(kept, changeCount, "added");
        delete static_cast<CRecord*>(db.records.RemoveHead());
        ExpectSameAsFresh(kept, changeCount, "removed");
        static_cast<CRecord*>(db.records.GetTail())->SetDeleted(true);
        ++changeCount;
        ExpectSameAsFresh(kept, changeCount, "deleted");
        kept.Forget();
        ExpectSameAsFresh(kept, changeCount, "forgotten");
        SetLocaleFormats(0, 0, kDateOrderMonthDayYear);
    }

    // A change as the user makes one, to records drawn from the cells: an
    // add at the end of the list, a save that touched no record, or one to
    // three records edited (fields, the date, type and category, icon and
    // notes) or deleted. The records it touched.
    std::vector<CRecord*> ChangeSome(const std::vector<const char*>& cells, std::mt19937& random)
    {
        std::vector<CRecord*> changed;
        switch (random() % 8) {
        case 0:
            Generate(cells, 1, random);
            changed.push_back(static_cast<CRecord*>(db.records.GetTail()));
            return changed;
        case 1: return changed;
        default: break;
        }
        const int count = 1 + (int)(random() % 3);
        for (int i = 0; i < count; ++i) {
            POSITION at = db.records.FindIndex((INT_PTR)(random() % (unsigned)db.records.GetCount()));
            CRecord* r = static_cast<CRecord*>(db.records.GetAt(at));
            switch (random() % 6) {
            case 0:
            case 1: r->SetField((int)(random() % 9), cells[random() % cells.size()]); break;
            case 2: {
                const char* const dates[] = {"March 05, 2009", "May 31, 1999", "", "no date"};
                r->SetField(9, dates[random() % 4]);
                break;
            }
            case 3:
                r->SetTypeKey(TestKey((uint8_t)(random() % 3)).b);
                r->SetCategoryKey(TestKey((uint8_t)(random() % 2 ? 0 : 7 + random() % 2)).b);
                break;
            case 4:
                r->SetIcon((WORD)(random() % 3));
                r->SetMainText(random() % 2 ? "notes" : "");
                break;
            default: r->SetDeleted(true); break;
            }
            changed.push_back(r);
        }
        return changed;
    }

    // Under each sort key in turn: changes told to the order (as a save
    // through the open database tells them) and, now and then, one it is
    // not told of (a save through the database itself), each followed by
    // the comparison with a fresh sort. Counts the changes after which the
    // comparison ordered the records without cycles, and those after which
    // it might not.
    void FollowAndCompare(const std::vector<const char*>& cells, const std::vector<const char*>& editCells, int records,
                          int changes, int counted[2])
    {
        SetLocaleFormats('.', '/', kDateOrderMonthDayYear);
        std::mt19937 random(59);
        Generate(cells, records, random);
        const char* const texts[] = {"", "a", "mail", "1"};
        for (uint32_t key : EveryKey()) {
            CKeptRecordOrder kept;
            uint64_t changeCount = 1;
            ExpectSameUnderKey(kept, changeCount, key, texts, std::size(texts), "first");
            for (int step = 0; step < changes; ++step) {
                const std::vector<CRecord*> changed = ChangeSome(editCells, random);
                if (step % 7 == 6) {
                    changeCount += 1;
                } else {
                    kept.Follow(changeCount, changeCount + 2, changed);
                    changeCount += 2;
                }
                const std::vector<CRecord*> all = CollectShownRecords(db.records, KEY_ALL, KEY_ALL, RecordSearch());
                ++counted[IsSortOrderWeak(all, key, Names()) ? 0 : 1];
                ExpectSameUnderKey(kept, changeCount, key, texts, std::size(texts),
                                   "after change " + std::to_string(step));
                if (HasFailure()) break;
            }
        }
        SetLocaleFormats(0, 0, kDateOrderMonthDayYear);
    }

    void SetUp() override
    {
        db.AddType("Beta", 1);
        db.AddType("alpha", 2);
        db.AddCategory("Home", 7);
        db.AddCategory("home", 8);
    }

    zvtest::RecordBuilder db;
};

TEST_F(KeptRecordOrderTest, TextCellsOrderWithoutCyclesAndMixedCellsMay)
{
    std::mt19937 random(7);
    Generate(kTextCells, 50, random);
    std::vector<CRecord*> all = CollectShownRecords(db.records, KEY_ALL, KEY_ALL, RecordSearch());
    EXPECT_TRUE(IsSortOrderWeak(all, kDefaultSortKey, Names()));
    all.front()->SetField(0, "10");
    EXPECT_FALSE(IsSortOrderWeak(all, kDefaultSortKey, Names()));
}

// "2009" < "1/2010" as dates, "1/2010" < "5x" and "5x" < "2009" as numbers:
// sorted with "2009", "5x" comes first; without it, "1/2010" does.
TEST_F(KeptRecordOrderTest, RowsLeftOutOfACycleAreSortedOnTheirOwn)
{
    SetLocaleFormats('.', '/', kDateOrderMonthDayYear);
    db.AddRecord(1, 0, {"2009", "drop"});
    db.AddRecord(1, 0, {"1/2010", "keep"});
    db.AddRecord(1, 0, {"5x", "keep"});
    CKeptRecordOrder kept;
    RecordSearch search;
    search.fieldMask = 0x3;
    EXPECT_EQ(Fresh(kDefaultSortKey, KEY_ALL, KEY_ALL, search),
              kept.ShownSorted(db.records, 1, kDefaultSortKey, Names(), KEY_ALL, KEY_ALL, search));
    search.text = "keep";
    const std::vector<CRecord*> shown =
        kept.ShownSorted(db.records, 1, kDefaultSortKey, Names(), KEY_ALL, KEY_ALL, search);
    ASSERT_EQ(2u, shown.size());
    EXPECT_EQ("1/2010", std::string(shown[0]->GetField(0)));
    EXPECT_EQ(Fresh(kDefaultSortKey, KEY_ALL, KEY_ALL, search), shown);
    SetLocaleFormats(0, 0, kDateOrderMonthDayYear);
}

// The same cells reached by an edit the order follows in place: from then
// on the shown rows are sorted on their own.
TEST_F(KeptRecordOrderTest, RowsAnEditLeavesInACycleAreSortedOnTheirOwn)
{
    SetLocaleFormats('.', '/', kDateOrderMonthDayYear);
    CRecord* drop = db.AddRecord(1, 0, {"zzz", "drop"});
    CRecord* first = db.AddRecord(1, 0, {"yyy", "keep"});
    CRecord* second = db.AddRecord(1, 0, {"xxx", "keep"});
    CKeptRecordOrder kept;
    RecordSearch search;
    search.fieldMask = 0x3;
    search.text = "keep";
    EXPECT_EQ(Fresh(kDefaultSortKey, KEY_ALL, KEY_ALL, search),
              kept.ShownSorted(db.records, 1, kDefaultSortKey, Names(), KEY_ALL, KEY_ALL, search));
    drop->SetField(0, "2009");
    first->SetField(0, "1/2010");
    second->SetField(0, "5x");
    kept.Follow(1, 3, {drop, first, second});
    const std::vector<CRecord*> shown =
        kept.ShownSorted(db.records, 3, kDefaultSortKey, Names(), KEY_ALL, KEY_ALL, search);
    ASSERT_EQ(2u, shown.size());
    EXPECT_EQ("1/2010", std::string(shown[0]->GetField(0)));
    SetLocaleFormats(0, 0, kDateOrderMonthDayYear);
}

TEST_F(KeptRecordOrderTest, PicksTheRowsOfAFreshSortOverTextCells) { ChangeAndCompare(kTextCells); }

TEST_F(KeptRecordOrderTest, PicksTheRowsOfAFreshSortOverMixedCells) { ChangeAndCompare(kMixedCells); }

TEST_F(KeptRecordOrderTest, FollowsToldChangesInPlaceOverTextCells)
{
    int counted[2] = {};
    FollowAndCompare(kTextCells, kTextCells, 120, 24, counted);
    EXPECT_GT(counted[0], 0);
}

TEST_F(KeptRecordOrderTest, FollowsToldChangesInPlaceOverMixedCells)
{
    int counted[2] = {};
    FollowAndCompare(kMixedCells, kMixedCells, 60, 12, counted);
    EXPECT_GT(counted[1], 0);
}

// Few records edited now and then into cells of other kinds and back: the
// order passes between one without cycles and one that has them ("2009",
// "1/2010" and "5x" compare in a cycle).
TEST_F(KeptRecordOrderTest, FollowsToldChangesAsTheCellsMixAndPartAgain)
{
    std::vector<const char*> edits(kTextCells);
    for (const char* cycle : {"2009", "1/2010", "5x"}) edits.push_back(cycle);
    int counted[2] = {};
    FollowAndCompare(kTextCells, edits, 8, 40, counted);
    EXPECT_GT(counted[0], 0);
    EXPECT_GT(counted[1], 0);
}

}  // namespace
