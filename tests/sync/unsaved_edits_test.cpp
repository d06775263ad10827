// Whether the main view's database holds edits its file lacks: the sync
// saves it before a merge only then, so a database as it was made or read
// is never rewritten.
#include <gtest/gtest.h>

#include <functional>

#include "core/items/Category.h"
#include "core/items/Record.h"
#include "core/store/DatabaseObj.h"
#include "sync/server/UnsavedEdits.h"
#include "tests/support/ScratchDir.h"

namespace {

TEST(UnsavedEdits, OnlyEditsTheFileLacksCount)
{
    const struct {
        const char* what;
        std::function<void(CDatabaseObj&)> edit;
        bool unsaved;
    } cases[] = {
        {"made at the start with its defaults", [](CDatabaseObj&) {}, false},
        {"read back", [](CDatabaseObj& view) { view.Load(view.GetFilePath(), nullptr); }, false},
        {"a record added",
         [](CDatabaseObj& view) {
             CRecord* record = new CRecord;
             record->SetId(0x4242);
             record->SetField(0, "new");
             view.GetRecords().Add(record);
         },
         true},
        {"a category renamed",
         [](CDatabaseObj& view) { static_cast<CCategoryItem*>(view.GetCategories().GetHead())->SetName("Renamed"); },
         true},
    };
    for (const auto& c : cases) {
        zvtest::ScratchDir dir("unsaved");
        CDatabaseObj view;
        // A new database: made with the default types and categories, saved.
        ASSERT_EQ(view.OpenInFolder(CString(dir.Path().string())), 0) << c.what;
        c.edit(view);
        EXPECT_EQ(HoldsUnsavedEdits(view, nullptr), c.unsaved) << c.what;
    }
}

}  // namespace
