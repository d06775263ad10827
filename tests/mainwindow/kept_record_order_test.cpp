// The list's kept sorted order: the rows it picks for a search or filter are
// exactly those of a fresh sort of the shown records, after edits, adds,
// deletions, sort key changes and searches, and with cells of mixed kinds
// whose comparison runs in a cycle.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "core/items/FilterKeys.h"
#include "core/values/CellCompare.h"
#include "mainwindow/models/KeptRecordOrder.h"
#include "mainwindow/models/RecordColumns.h"
#include "mainwindow/models/RecordFilter.h"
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

    // Every sort key, type filter and search against a fresh sort.
    void ExpectSameAsFresh(CKeptRecordOrder& kept, uint64_t changeCount, const char* when)
    {
        const char* const texts[] = {"", "a", "ap", "mail", "MAIL 4", "1", "zzz-none", "e"};
        const TestKey type1(1), category7(7);
        const uint8_t* typeKeys[] = {KEY_ALL, KEY_UNFILED, type1.b};
        const uint8_t* categoryKeys[] = {KEY_ALL, category7.b};
        // The default key first and last: the next check after a change
        // meets the order kept from before it.
        std::vector<uint32_t> keys{kDefaultSortKey};
        for (uint32_t direction : {0x10000u, 0u})
            for (int column = 0; column <= 15; ++column) keys.push_back(direction | (uint32_t)column);
        keys.push_back(kDefaultSortKey);
        for (uint32_t key : keys)
            for (const char* text : texts)
                for (const uint8_t* typeKey : typeKeys)
                    for (const uint8_t* categoryKey : categoryKeys) {
                        RecordSearch search;
                        search.text = text;
                        search.fieldMask = 0x3FF;
                        EXPECT_EQ(Fresh(key, typeKey, categoryKey, search),
                                  kept.ShownSorted(db.records, changeCount, key, Names(), typeKey, categoryKey, search))
                            << when << ": key " << std::hex << key << " search '" << text << "'";
                    }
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

TEST_F(KeptRecordOrderTest, PicksTheRowsOfAFreshSortOverTextCells) { ChangeAndCompare(kTextCells); }

TEST_F(KeptRecordOrderTest, PicksTheRowsOfAFreshSortOverMixedCells) { ChangeAndCompare(kMixedCells); }

}  // namespace
