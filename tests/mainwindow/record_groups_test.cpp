// The tree's grouping of records by type and the panel's type rows.
#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "core/items/FilterKeys.h"
#include "mainwindow/models/FilterComboModel.h"
#include "mainwindow/models/RecordGroups.h"
#include "tests/support/RecordBuilder.h"

namespace {

using zvtest::TestKey;

// Describe flattens groups into "label: field0 field0; " with one entry per group, so a single
// string comparison checks group order, the counts in the labels and the record order together; no
// groups yields "".
std::string Describe(const std::vector<RecordGroup>& groups)
{
    std::string text;
    for (const RecordGroup& g : groups) {
        text += std::string(g.text) + ":";
        for (const CRecord* r : g.records) text += " " + std::string(r->GetField(0));
        text += "; ";
    }
    return text;
}

class RecordGroupsTest : public ::testing::Test {
protected:
    // Type 3 gets no record, and records go in out of order, with type 0 used for unfiled ones, so
    // the tests can see both sorting and the dropping of empty types.
    void SetUp() override
    {
        db.AddType("Logins", 1);
        db.AddType("cards", 2);
        db.AddType("Empty", 3);
        db.AddCategory("Work", 7);
        db.AddRecord(1, 7, {"zeta"});
        db.AddRecord(0, 0, {"unfiled b"});
        db.AddRecord(1, 0, {"Alpha"});
        db.AddRecord(2, 7, {"visa"});
        db.AddRecord(0, 7, {"unfiled a"});
        combo.Refill(db.types, db.records);
    }
    zvtest::RecordBuilder db;
    CFilterComboModel combo{CFilterComboModel::kTypes};
};

TEST_F(RecordGroupsTest, TreeFollowsTheComboWithUnfiledLastAndDropsEmptyTypes)
{
    RecordSearch none;
    // Types come case-insensitively ("cards" before "Logins"), "Empty" is missing because it has
    // no records, and Unfiled comes last with its records in insertion order (b before a).
    EXPECT_EQ("cards (1): visa; Logins (2): Alpha zeta; Unfiled (2): unfiled b unfiled a; ",
              Describe(BuildTreeGroups(combo, db.records, KEY_ALL, none)));
}

TEST_F(RecordGroupsTest, TreeCountsAndRecordsFollowCategoryAndSearch)
{
    RecordSearch none;
    // Category 7 keeps only zeta, visa and "unfiled a", and each label's count drops to match.
    EXPECT_EQ("cards (1): visa; Logins (1): zeta; Unfiled (1): unfiled a; ",
              Describe(BuildTreeGroups(combo, db.records, TestKey(7).b, none)));
    RecordSearch search;
    // "unfiled b" is the only record without an "a", so only the Unfiled count changes.
    search.text = "a";
    EXPECT_EQ("cards (1): visa; Logins (2): Alpha zeta; Unfiled (1): unfiled a; ",
              Describe(BuildTreeGroups(combo, db.records, KEY_ALL, search)));
    search.text = "nothing like it";
    // With no match the result is empty, with no Unfiled group either.
    EXPECT_EQ("", Describe(BuildTreeGroups(combo, db.records, KEY_ALL, search)));
}

// A type node's records stand as a stable sort by field 1 through
// CString::CompareNoCase orders them: case, prefixes, empty texts, accented
// letters (folded by the code page in the windows build) and equal texts,
// which keep their order.
TEST_F(RecordGroupsTest, TreeRecordsStandInTheOrderOfTheirFirstFieldWithoutCase)
{
    const char* const texts[] = {"ab",        "Ab",        "abc",  "AB c", "",   "a",  "B",
                                 "\xe9t\xe9", "\xc9T\xc9", "\xe9", "Z",    "_x", "ab "};
    zvtest::RecordBuilder store;
    store.AddType("Logins", 1);
    // The fixed seed makes the 200 draws repeatable, and drawing from 13 texts guarantees
    // duplicates, which tests stability.
    std::mt19937 random(59);
    std::vector<CRecord*> records;
    for (int i = 0; i < 200; ++i) records.push_back(store.AddRecord(1, 0, {texts[random() % std::size(texts)]}));
    CFilterComboModel types{CFilterComboModel::kTypes};
    types.Refill(store.types, store.records);
    // The expected order comes from the same comparison, so the test does not hard-code how
    // accented letters fold.
    std::vector<CRecord*> expected = records;
    std::stable_sort(expected.begin(), expected.end(), [](const CRecord* a, const CRecord* b) {
        return a->GetField(0).CompareNoCase(b->GetField(0)) < 0;
    });
    const std::vector<RecordGroup> groups = BuildTreeGroups(types, store.records, KEY_ALL, RecordSearch());
    ASSERT_EQ(1u, groups.size());
    EXPECT_EQ(expected, groups[0].records);
}

TEST_F(RecordGroupsTest, PanelRowsStandInTextOrderWithCounts)
{
    RecordSearch none;
    // Panel rows are built from the types directly rather than from the combo, and they list no
    // records.
    EXPECT_EQ("cards (1):; Logins (2):; Unfiled (2):; ",
              Describe(BuildPanelTypeRows(db.types, db.records, KEY_ALL, none)));
    EXPECT_EQ("cards (1):; Logins (1):; Unfiled (1):; ",
              Describe(BuildPanelTypeRows(db.types, db.records, TestKey(7).b, none)));
    // Once every record is marked deleted no rows remain, so deleted records neither count nor
    // keep a type.
    for (POSITION pos = db.records.GetHeadPosition(); pos;)
        static_cast<CBaseItem*>(db.records.GetNext(pos))->SetDeleted(true);
    EXPECT_EQ("", Describe(BuildPanelTypeRows(db.types, db.records, KEY_ALL, none)));
}

}  // namespace
