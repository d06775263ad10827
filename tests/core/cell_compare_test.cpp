// Cell comparison with the locale settings pinned: dates, versions, numbers
// and text, and a sort that survives the comparison's mixed cases.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "core/values/CellCompare.h"
#include "core/values/TolerantSort.h"

namespace {

// Pins the decimal mark to '.', the date separator to '/' and the order to month-day-year so that
// every case below reads the same on any host; TearDown passes zeros for all three so that these
// settings do not carry into later tests of the run.
class CellCompare : public ::testing::Test {
protected:
    void SetUp() override { SetLocaleFormats('.', '/', kDateOrderMonthDayYear); }
    void TearDown() override { SetLocaleFormats(0, 0, 0); }
};

// Collapses a comparison result to -1, 0 or 1, because CompareSortText returns differences such as
// 11 or 30 rather than a plain sign (see ResultIsSixteenBits).
int Sign(int v) { return v < 0 ? -1 : (v > 0 ? 1 : 0); }

// One expected ordering; ignoreCase is passed as the third argument of CompareSortText.
struct Ordered {
    const char* a;
    const char* b;
    int sign;  // of CompareSortText(a, b)
    bool ignoreCase;
};

// Checks both argument orders, so each case also proves that swapping the cells negates the sign;
// the trace names the pair and case mode on failure.
void ExpectOrder(const Ordered& c)
{
    SCOPED_TRACE(std::string(c.a) + " vs " + c.b + (c.ignoreCase ? " (ignore case)" : ""));
    EXPECT_EQ(Sign(CompareSortText(c.a, c.b, c.ignoreCase)), c.sign);
    EXPECT_EQ(Sign(CompareSortText(c.b, c.a, c.ignoreCase)), -c.sign);
}

TEST_F(CellCompare, OrderingMonthDayYear)
{
    // The date rows fix the two-digit year pivot: 39 reads as 2039 and 40 as 1940, while a
    // three-digit year such as 100 is kept as written; the mixed rows show which kind a cell falls
    // back to once it fails to parse as a date or version.
    const Ordered cases[] = {
        // Dates
        {"1/2/2009", "1/10/2009", -1, false},
        {"12/31/2008", "1/1/2009", -1, false},
        {"2/1/2009", "1/31/2009", 1, false},
        {"3/5/2009", "03/05/2009", 0, false},
        {"12/31/39", "1/1/2000", 1, false},   // 2039
        {"12/31/40", "1/1/2000", -1, false},  // 1940
        {"12/31/40", "1/1/1941", -1, false},
        {"1/1/99", "1/1/1999", 0, false},
        {"1/1/100", "1/1/99", -1, false},  // year 100 stays 100
        // One separator: a year above 99 on either side, else month/day.
        {"3/2009", "2/2009", 1, false},
        {"2009/3", "3/2009", 0, false},
        {"3/5", "3/4", 1, false},
        {"3/5", "4/1", -1, false},
        // Plain integers are dates with no separator: years.
        {"10", "9", 1, false},
        {"2009", "1/1/2009", -1, false},  // same year, month 0 before 1
        {"5", "", 1, false},              // an empty cell is year 0
        // No dates: month 13, day 32, three separators
        {"13/1/2009", "12/1/2009", 1, false},  // as numbers 13... and 12...
        {"13/1/2009", "5", 1, false},
        {"1/32/2009", "1/4/2009", -1, false},  // numbers: 1 with the tails "/32/2009" and "/4/2009"
        // Versions
        {"1.2.3.4", "1.2.3.10", -1, false},
        {"1.2.3.4", "1.2.3.4", 0, false},
        {"2.0.0.0", "1.255.255.255", 1, false},
        {"10.0.0.1", "9.9.9.9", 1, false},
        // Numbers
        {"-5", "3", -1, false},
        {"2.5", "10", -1, false},
        {"1.2.3", "1.2", 1, false},  // no version: 1.2 with the tail ".3"
        {".5", "0.4", 1, false},
        {"-.5", "1", -1, false},  // one skip only: not a number, so text
        {"10a", "10b", -1, false},
        {"12 kg", "12 lb", -1, false},
        {"10A", "10a", -1, false},
        {"10A", "10a", 0, true},
        {"3.14", "3.14", 0, false},
        {"-1.5", "-1.25", -1, false},
        // Text
        {"Apple", "apple", 0, true},
        {"Apple", "apple", -1, false},
        {"apple", "banana", -1, false},
        {"Zebra", "apple", -1, false},
        {"Zebra", "apple", 1, true},
        {"abc", "abcd", -1, false},
        {"", "abc", -1, false},
        {"_x", "Ax", -1, true},          // A folds to a (0x61) after '_' (0x5F)
        {"\xe9t\xe9", "zoo", 1, false},  // bytes compare unsigned
    };
    // Each case runs in both directions through ExpectOrder.
    for (const Ordered& c : cases) ExpectOrder(c);
}

TEST_F(CellCompare, DayMonthYearAndYearMonthDay)
{
    SetLocaleFormats(',', '.', kDateOrderDayMonthYear);
    for (const Ordered& c : std::initializer_list<Ordered>{
             {"2.1.2009", "10.1.2009", -1, false},  // 2 January before 10 January
             {"1.2.2009", "31.1.2009", 1, false},   // 1 February after 31 January
             {"5.3", "4.3", 1, false},              // day 5 of March
             {"1.2.3.4", "1.2.3.10", -1, false},    // three separators: a version
             {"2,5", "10", -1, false},              // decimal comma
             {"-2,5", "-2,25", -1, false},
         })
        ExpectOrder(c);

    // Year-month-day with '-' as the date separator; a two-digit leading year still follows the
    // 39/40 pivot.
    SetLocaleFormats('.', '-', kDateOrderYearMonthDay);
    for (const Ordered& c : std::initializer_list<Ordered>{
             {"2009-03-05", "2009-03-10", -1, false},
             {"2009-12-01", "2010-01-01", -1, false},
             {"39-1-1", "1999-1-1", 1, false},  // 2039
         })
        ExpectOrder(c);

    // Any other order counts as month-day-year.
    SetLocaleFormats('.', '/', 7);
    // An order code that is none of the three named ones behaves as month-day-year, so 1/2
    // (January 2) sorts before 2/1.
    ExpectOrder({"1/2/2009", "2/1/2009", -1, false});
}

// ParseCellDate reports false for a month or day out of range, a zero month or day, three
// separators, a non-digit part or a leading space; a lone number is a year with month and day 0,
// "3/2009" gets day 1, and "3/5" gets year 0.
TEST_F(CellCompare, ParseCellDate)
{
    struct Case {
        const char* text;
        bool isDate;
        int year, month, day;
    } cases[] = {
        {"3/5/2009", true, 2009, 3, 5},
        {"12/31/39", true, 2039, 12, 31},
        {"12/31/40", true, 1940, 12, 31},
        {"1/1/0", true, 2000, 1, 1},
        {"3/2009", true, 2009, 3, 1},
        {"2009/13", false, 0, 0, 0},
        {"3/5", true, 0, 3, 5},
        {"3/0", false, 0, 0, 0},
        {"0/5/2009", false, 0, 0, 0},
        {"3/32/2009", false, 0, 0, 0},
        {"1/2/3/4", false, 0, 0, 0},
        {"1/2/x", false, 0, 0, 0},
        {" 1/2/2009", false, 0, 0, 0},
        {"2009", true, 2009, 0, 0},
        {"", true, 0, 0, 0},
        {"/", false, 0, 0, 0},
        {"99999999999/1/1", false, 0, 0, 0},  // a month far out of range
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        CellDate d;
        // ASSERT, not EXPECT, so that the fields of d are never checked after a parse that
        // disagreed with the table.
        ASSERT_EQ(ParseCellDate(c.text, d), c.isDate);
        if (c.isDate) {
            EXPECT_EQ(d.year, c.year);
            EXPECT_EQ(d.month, c.month);
            EXPECT_EQ(d.day, c.day);
        }
    }
}

TEST_F(CellCompare, ParseCellVersionAndNumber)
{
    struct VersionCase {
        const char* text;
        bool isVersion;
        uint32_t value;
    } versions[] = {
        {"1.2.3.4", true, 0x01020304u},
        {"10.0.0.255", true, 0x0A0000FFu},
        {"1.2.3.256", true, 0x01020400u},  // parts overlap as the formula says
        {"...", true, 0u},
        {"1.2.3", false, 0},
        {"1.2.3.4.5", false, 0},
        {"1.2.3.a", false, 0},
        {"300.0.0.0", true, (300u << 24)},
    };
    for (const VersionCase& c : versions) {
        SCOPED_TRACE(c.text);
        // Starting from a nonzero value shows whether a successful parse really writes v.
        uint32_t v = 12345;
        ASSERT_EQ(ParseCellVersion(c.text, v), c.isVersion);
        if (c.isVersion) {
            EXPECT_EQ(v, c.value);
        }
    }
    // ParseCellNumber adds the first byte after the number as byte/256 (for "10a", 10 + 97/256); a
    // second argument of exactly 1 folds case first, so 'A' (65) reads as 'a' (97).
    EXPECT_FLOAT_EQ(ParseCellNumber("42", 0), 42.0f);
    EXPECT_FLOAT_EQ(ParseCellNumber("-2.5", 0), -2.5f);
    EXPECT_FLOAT_EQ(ParseCellNumber(".25", 0), 0.25f);
    EXPECT_FLOAT_EQ(ParseCellNumber("10a", 0), 10.0f + 97.0f / 256);
    EXPECT_FLOAT_EQ(ParseCellNumber("10A", 1), 10.0f + 97.0f / 256);
    EXPECT_FLOAT_EQ(ParseCellNumber("10A", 0), 10.0f + 65.0f / 256);
    EXPECT_FLOAT_EQ(ParseCellNumber("10A", 2), 10.0f + 65.0f / 256);  // only exactly 1 folds
    // After a fraction the tail weighs 0.01 as much: "1.5x" is 1.5 + 120*0.01/256, and in "1.2.3"
    // the '.' (46) and '3' (51) add 46*0.01/256 and 51*0.01/65536.
    EXPECT_FLOAT_EQ(ParseCellNumber("1.5x", 0), 1.5f + 120.0f * 0.01f / 256);
    EXPECT_FLOAT_EQ(ParseCellNumber("1.2.3", 0), (float)(1.2 + 46 * 0.01 / 256 + 51 * 0.01 / 65536));
    // Very long inputs stay finite or become infinity, never undefined.
    std::string digits(400, '9');
    // Four hundred nines exceed float range, so the result is infinity, and negative infinity with
    // a leading minus.
    EXPECT_TRUE(std::isinf(ParseCellNumber(digits.c_str(), 0)));
    EXPECT_TRUE(std::isinf(ParseCellNumber(("-" + digits).c_str(), 0)));
    std::string tail = "1" + std::string(5000, 'z');
    // Each tail byte weighs 256 times less than the one before it, so 5000 'z' bytes (122) sum
    // toward 122/256 + 122/65536 + ... = 122/255.
    EXPECT_FLOAT_EQ(ParseCellNumber(tail.c_str(), 0), 1.0f + 122.0f / 255);
}

// Months compare before days, and a year difference wins over both: 1/1/2010 against 12/31/2009
// gives 1, not the month difference.
TEST_F(CellCompare, ResultIsSixteenBits)
{
    // Month and day differences arrive as signed 16-bit values.
    EXPECT_EQ(CompareSortText("12/1/2009", "1/1/2009", false), 11);
    EXPECT_EQ(CompareSortText("1/31/2009", "1/1/2009", false), 30);
    EXPECT_EQ(CompareSortText("1/1/2009", "1/31/2009", false), -30);
    EXPECT_EQ(CompareSortText("1/1/2010", "12/31/2009", false), 1);
}

// Draws n cells with replacement from a fixed pool; seeding mt19937 makes each seed's list the
// same on every run.
std::vector<std::string> MixedCells(unsigned seed, size_t n)
{
    const char* pool[] = {"1/2/2009", "13/1/2009", "10",    "9",     "1.2.3.4", "1.2.3.10",  "-5",  "2.5", "apple",
                          "Apple",    "",          "12 kg", "12 lb", "1.2.3",   "3/5",       "x",   "0.5", "99/99/99",
                          "2009",     "-",         ".",     "1/1/1", "Zebra",   "1.2.3.4.5", "10a", "10b"};
    std::mt19937 gen(seed);
    std::vector<std::string> cells;
    // The element count of the pool array bounds the index drawn from gen().
    for (size_t i = 0; i < n; ++i) cells.push_back(pool[gen() % (sizeof(pool) / sizeof(pool[0]))]);
    return cells;
}

TEST_F(CellCompare, MixedCellsSortWithoutHarm)
{
    // Dates and numbers form cycles: "2009" < "1/2/2009" (same year, month
    // 0 first), "1/2/2009" < "10a" (numbers 1... and 10...), "10a" < "2009"
    // (numbers). The sort must still end with a permutation of its input
    // and never leave the range (ASan watches the host run).
    ASSERT_LT(CompareSortText("2009", "1/2/2009", false), 0);
    ASSERT_LT(CompareSortText("1/2/2009", "10a", false), 0);
    ASSERT_LT(CompareSortText("10a", "2009", false), 0);
    // Seeds 1 to 50 give lists of 8 to 351 cells, and even seeds also switch case folding on.
    for (unsigned seed = 1; seed <= 50; ++seed) {
        std::vector<std::string> cells = MixedCells(seed, 1 + seed * 7);
        std::vector<std::string> sorted = cells;
        StableSortTolerant(sorted.begin(), sorted.end(), [seed](const std::string& x, const std::string& y) {
            return CompareSortText(x.c_str(), y.c_str(), seed % 2 == 0) < 0;
        });
        // Sorting both copies by plain string order turns them into the same sequence exactly when
        // the tolerant sort kept every cell and added none.
        std::vector<std::string> a = cells, b = sorted;
        std::sort(a.begin(), a.end());
        std::sort(b.begin(), b.end());
        EXPECT_EQ(a, b) << "seed " << seed;
    }
}

// Keys 0 to 49 repeat about 20 times each among 1000 pairs, and the second member holds the
// insertion index, so equal keys must come out with rising indexes to show stability.
TEST(TolerantSort, SortsAndKeepsOrderOfEquals)
{
    std::vector<std::pair<int, int>> v;
    std::mt19937 gen(7);
    for (int i = 0; i < 1000; ++i) v.push_back({static_cast<int>(gen() % 50), i});
    StableSortTolerant(v.begin(), v.end(), [](const auto& x, const auto& y) { return x.first < y.first; });
    for (size_t i = 1; i < v.size(); ++i) {
        ASSERT_LE(v[i - 1].first, v[i].first);
        if (v[i - 1].first == v[i].first) {
            ASSERT_LT(v[i - 1].second, v[i].second);
        }
    }
    // A comparison that answers at random still gives a permutation.
    std::vector<int> w(257);
    for (int i = 0; i < 257; ++i) w[i] = i;
    // A comparator that answers at random is as inconsistent as it gets; the 257 distinct values 0
    // to 256 must all survive, which check[i] == i confirms after a plain sort.
    StableSortTolerant(w.begin(), w.end(), [&](int, int) { return gen() % 2 == 0; });
    std::vector<int> check = w;
    std::sort(check.begin(), check.end());
    for (int i = 0; i < 257; ++i) ASSERT_EQ(check[i], i);
    std::vector<int> empty;
    // An empty range must return without touching any element.
    StableSortTolerant(empty.begin(), empty.end(), [](int x, int y) { return x < y; });
}

// The two-digit years place 6/15/40 (1940) first and 2/28/39 (2039) last, around the four 2009
// dates in month then day order.
TEST_F(CellCompare, ConsistentCellsSortInOrder)
{
    std::vector<std::string> dates = {"12/31/2009", "1/1/2009", "6/15/40", "2/28/39", "1/2/2009", "1/10/2009"};
    StableSortTolerant(dates.begin(), dates.end(), [](const std::string& x, const std::string& y) {
        return CompareSortText(x.c_str(), y.c_str(), false) < 0;
    });
    EXPECT_EQ(dates,
              (std::vector<std::string>{"6/15/40", "1/1/2009", "1/2/2009", "1/10/2009", "12/31/2009", "2/28/39"}));
}

}  // namespace

namespace {

// Cells of every kind the comparison tells apart, and texts close to them.
const char* const kMixedCells[] = {
    "",
    "0",
    "9",
    "10",
    "010",
    "-3",
    "-",
    ".5",
    "1.5",
    "1,5",
    "10a",
    "10B",
    "12 kg",
    "12 lb",
    "3/5/2009",
    "03/05/09",
    "12/2009",
    "2009/12",
    "5/3",
    "13/5/09",
    "31/12/99",
    "2009",
    "1.2.3.4",
    "1.2.3.40",
    "1.2.3",
    "1.2.3.4.5",
    "5.3.2009",
    "2009-12-31",
    "apple",
    "Apple",
    "APPLE",
    "apple pie",
    "Zeta",
    "zeta",
    "_under",
    "[bracket",
    "\xe9t\xe9",
    "\xc9T\xc9",
    "a\tb",
    "4294967296/1/1",
    "99999999999999999999",
    "1e5",
    "0.0.0.0",
    "255.255.255.255",
    "7/7",
    "7/77",
    "mail.example",
    "Mail.example.com",
    "mail.example.org",
    "mail.examplE.org.uk",
    "mail.example.org.uk",
    "mail.exa",
    "mail.exam",
    "mail.example.org.uk.",
    "mail.exaz",
    "mail.exab1",
};

// The keys order every pair of cells as the comparison does, in each
// locale form and with and without case.
TEST(CellSortKeys, OrderEveryPairAsTheComparison)
{
    // One locale setting as passed to SetLocaleFormats: decimal mark, date separator and date
    // order.
    struct Locale {
        char decimal, date;
        int order;
    };
    // The last entry leaves the decimal mark and date separator at zero, checking the keys in that
    // state as well.
    const Locale locales[] = {{'.', '/', kDateOrderMonthDayYear},
                              {',', '.', kDateOrderDayMonthYear},
                              {'.', '-', kDateOrderYearMonthDay},
                              {0, 0, kDateOrderMonthDayYear}};
    for (const Locale& locale : locales) {
        SetLocaleFormats(locale.decimal, locale.date, locale.order);
        for (bool ignoreCase : {true, false}) {
            // Keys are built per case mode, since folding changes how the text parts of a key are
            // made.
            CCellSortKeys keys(ignoreCase);
            std::vector<CellSortKey> made;
            for (const char* cell : kMixedCells) made.push_back(keys.Add(cell));
            // Every ordered pair, a cell against itself included, must get the same sign from the
            // keys as from the direct comparison.
            for (size_t i = 0; i < made.size(); ++i)
                for (size_t j = 0; j < made.size(); ++j)
                    EXPECT_EQ(Sign(CompareSortText(kMixedCells[i], kMixedCells[j], ignoreCase)),
                              keys.Compare(made[i], made[j]))
                        << "'" << kMixedCells[i] << "' vs '" << kMixedCells[j] << "' locale " << locale.date << " case "
                        << ignoreCase;
            // Two texts of no kind in common: their first 8 bytes, then the
            // next 8, then (neither longer than 16 bytes) their lengths.
            for (size_t i = 0; i < made.size(); ++i) {
                for (size_t j = 0; j < made.size(); ++j) {
                    const CellSortKey& a = made[i];
                    const CellSortKey& b = made[j];
                    // Cells sharing any kind bit are ordered by that kind's value, so only pairs
                    // with no kind in common are checked on their text parts.
                    if (a.kinds & b.kinds) continue;
                    // Stays 2 when both texts share 16 bytes and one is longer than 16, where only
                    // the full text decides, so no expectation is made.
                    int byRow = 2;
                    if (a.prefix != b.prefix)
                        byRow = a.prefix < b.prefix ? -1 : 1;
                    else if (keys.SecondPrefix(a) != keys.SecondPrefix(b))
                        byRow = keys.SecondPrefix(a) < keys.SecondPrefix(b) ? -1 : 1;
                    else if (a.textLength <= 16 && b.textLength <= 16)
                        byRow = Sign((int)a.textLength - (int)b.textLength);
                    if (byRow != 2)
                        EXPECT_EQ(byRow, keys.Compare(a, b))
                            << "'" << kMixedCells[i] << "' vs '" << kMixedCells[j] << "' case " << ignoreCase;
                }
            }
        }
    }
    // Resets the locale, as the fixture's TearDown does, because this test does not use the
    // fixture.
    SetLocaleFormats(0, 0, 0);
}

}  // namespace
