// The one owner of the record list's column layouts: showing a type's layout
// writes nothing; a change writes only the layout it changed, the all-types
// one to its place in the preferences, types' by one save of the database
// file.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "core/items/FilterKeys.h"
#include "core/items/TypeItem.h"
#include "core/os/ProcessSeams.h"
#include "core/store/DatabaseObj.h"
#include "mainwindow/models/ListColumnLayouts.h"
#include "tests/support/DatabaseWriter.h"
#include "tests/support/ScopedReplace.h"
#include "tests/support/ScratchDir.h"

namespace {

// Each call of the hook is counted as one save of the database file; the count is global, so each
// test zeroes it after installing the hook and before the steps it measures.
int g_saves = 0;
int CountSave(const CString&, const CString&)
{
    ++g_saves;
    return 0;
}
// Stands in for a save that fails; the failing-save test expects this same 112 back from the
// layout change, unchanged.
int RefuseSave(const CString&, const CString&) { return 112; }

// Bank and Mail are added to every fixture's database; kMissing never is, so it tests a filter
// naming no held type.
const zvtest::TestKey kBank(0x41), kMail(0x42), kMissing(0x77);

// The preference's place: what was written, each time.
class FakeAllTypes : public IAllTypesColumns {
public:
    // Reading always succeeds and returns the last layout written, or the defaults if nothing has
    // been written.
    bool ReadAllTypesColumns(CShowColumns& columns) override
    {
        columns = stored;
        return true;
    }
    // Writes are counted so a test can tell showing a layout, which must not write, from changing
    // the all-types one.
    void WriteAllTypesColumns(const CShowColumns& columns) override
    {
        stored = columns;
        ++writes;
    }
    CShowColumns stored = DefaultShowColumns();
    int writes = 0;
};

// The tests read column 1's visibility as whether a layout shows the type, so hiding it gives a
// layout that differs from the defaults in one known place.
CShowColumns Hiding(uint16_t column)
{
    CShowColumns layout = DefaultShowColumns();
    layout.SetColumnVisible(column, 0);
    return layout;
}

// Member order matters: owned is built first, allTypes binds to the fake through it, and only then
// does layouts take ownership by move. allTypes keeps referring to the fake that layouts now
// holds.
struct Layouts {
    zvtest::ScratchDir dir{"column-layouts"};
    CDatabaseObj db;
    std::unique_ptr<FakeAllTypes> owned = std::make_unique<FakeAllTypes>();
    FakeAllTypes& allTypes = *owned;
    CListColumnLayouts layouts{db, std::move(owned)};
    CTypeItem* bank = nullptr;
    CTypeItem* mail = nullptr;
    // Both types are saved once here, before any hook is installed, so a later count covers only
    // the step under test. Untouched layouts have width 85 in column 3.
    Layouts()
    {
        EXPECT_EQ(0, db.OpenInFolder(CString(dir.Path().string().c_str())));
        bank = zvtest::AddType(db, "Bank", 0x41);
        mail = zvtest::AddType(db, "Mail", 0x42);
        db.SetColumnsForAllTypes(DefaultShowColumns());
        EXPECT_EQ(0, db.Save());
    }
};

TEST(ListColumnLayouts, EachLayoutIsShownFromItsPlaceAndShowingWritesNothing)
{
    Layouts f;
    // Bank's width is changed in memory only and the preference's directly, so the three sources
    // show 151, 99 and Mail's default 85.
    f.bank->GetColumns().SetColumnWidth(3, 151);
    f.allTypes.stored.SetColumnWidth(3, 99);
    zvtest::ScopedReplace count(&SetBeforeReplaceHook, &CountSave);
    g_saves = 0;
    // Unfiled has no type of its own, so it shows the all-types width, as all types does. Bank
    // comes last again to show its layout is kept across switches.
    const struct {
        const uint8_t* filter;
        int width;
        bool typeShown;
    } cases[] = {{kBank.b, 151, true},
                 {KEY_ALL, 99, false},
                 {kMail.b, 85, true},
                 {KEY_UNFILED, 99, false},
                 {kBank.b, 151, true}};
    for (const auto& c : cases) {
        f.layouts.ShowLayoutOf(c.filter);
        EXPECT_EQ(c.width, f.layouts.Shown().GetColumnWidth(3));
        EXPECT_EQ(c.typeShown, f.layouts.ShownType() != nullptr);
    }
    // A type the database does not hold keeps what was shown.
    f.layouts.ShowLayoutOf(kMissing.b);
    // Still 151, the width from the last case, Bank.
    EXPECT_EQ(151, f.layouts.Shown().GetColumnWidth(3));
    EXPECT_EQ(nullptr, f.layouts.ShownType());
    EXPECT_EQ(0, g_saves);
    EXPECT_EQ(0, f.allTypes.writes);
}

TEST(ListColumnLayouts, AChangeWritesOnlyTheLayoutsItChangedAndSavesTheFileOnceForAllTypes)
{
    using Change = std::function<int(CListColumnLayouts&)>;
    // Rows where the requested value is already held expect no save and no write. Setting all
    // types' width to 10 expects 24 to be stored.
    const struct {
        const char* what;
        const uint8_t* filter;
        Change change;
        int saves, writes;
        uint16_t bankWidth, mailWidth, allWidth;
        bool bankShowsType, mailShowsType, allShowsType;
    } cases[] = {
        {"a type's width", kBank.b, [](CListColumnLayouts& l) { return l.SetColumnWidth(3, 120); }, 1, 0, 120, 85, 85,
         true, true, true},
        {"the same width again", kBank.b, [](CListColumnLayouts& l) { return l.SetColumnWidth(3, 85); }, 0, 0, 85, 85,
         85, true, true, true},
        {"all types' width", KEY_ALL, [](CListColumnLayouts& l) { return l.SetColumnWidth(3, 10); }, 0, 1, 85, 85, 24,
         true, true, true},
        {"unfiled's columns", KEY_UNFILED, [](CListColumnLayouts& l) { return l.Change(Hiding(1), false); }, 0, 1, 85,
         85, 85, true, true, false},
        {"a type's columns", kMail.b, [](CListColumnLayouts& l) { return l.Change(Hiding(1), false); }, 1, 0, 85, 85,
         85, true, false, true},
        {"every type from all types", KEY_ALL, [](CListColumnLayouts& l) { return l.Change(Hiding(1), true); }, 1, 1,
         85, 85, 85, false, false, false},
        {"every type from a type", kBank.b, [](CListColumnLayouts& l) { return l.Change(Hiding(1), true); }, 1, 0, 85,
         85, 85, false, false, true},
        {"every type, all already so", KEY_ALL,
         [](CListColumnLayouts& l) { return l.Change(DefaultShowColumns(), true); }, 0, 0, 85, 85, 85, true, true,
         true},
    };
    // A fresh fixture for each row, so that saves, writes and the file start from the same state.
    for (const auto& c : cases) {
        Layouts f;
        zvtest::ScopedReplace count(&SetBeforeReplaceHook, &CountSave);
        g_saves = 0;
        f.layouts.ShowLayoutOf(c.filter);
        EXPECT_EQ(0, c.change(f.layouts)) << c.what;
        EXPECT_EQ(c.saves, g_saves) << c.what;
        EXPECT_EQ(c.writes, f.allTypes.writes) << c.what;
        // What the file and the preference hold now, and the list shown.
        CDatabaseObj saved;
        ASSERT_EQ(0, saved.Load(f.db.GetFilePath())) << c.what;
        auto columnsOf = [&](const zvtest::TestKey& key) {
            return static_cast<CTypeItem*>(saved.GetTypes().FindByKey(key.b))->GetColumns();
        };
        EXPECT_EQ(c.bankWidth, columnsOf(kBank).GetColumnWidth(3)) << c.what;
        EXPECT_EQ(c.mailWidth, columnsOf(kMail).GetColumnWidth(3)) << c.what;
        EXPECT_EQ(c.allWidth, f.allTypes.stored.GetColumnWidth(3)) << c.what;
        EXPECT_EQ(c.bankShowsType, columnsOf(kBank).IsColumnVisible(1) == 1) << c.what;
        EXPECT_EQ(c.mailShowsType, columnsOf(kMail).IsColumnVisible(1) == 1) << c.what;
        EXPECT_EQ(c.allShowsType, f.allTypes.stored.IsColumnVisible(1) == 1) << c.what;
        // Showing the filter again checks that the list takes its layout from the type, or from
        // the preference when no type is shown.
        f.layouts.ShowLayoutOf(c.filter);
        EXPECT_TRUE(f.layouts.Shown() ==
                    (f.layouts.ShownType() ? f.layouts.ShownType()->GetColumns() : f.allTypes.stored))
            << c.what << ": the list shows what was kept";
    }
}

TEST(ListColumnLayouts, ASaveThatFailsIsReportedAndTheLayoutKeptInMemory)
{
    Layouts f;
    f.layouts.ShowLayoutOf(kBank.b);
    zvtest::ScopedReplace refuse(&SetBeforeReplaceHook, &RefuseSave);
    // The failure code is returned to the caller, while the type's layout and the shown list both
    // keep the new width of 120.
    EXPECT_EQ(112, f.layouts.SetColumnWidth(3, 120));
    EXPECT_EQ(120, f.bank->GetColumns().GetColumnWidth(3));
    EXPECT_EQ(120, f.layouts.Shown().GetColumnWidth(3));
}

}  // namespace
