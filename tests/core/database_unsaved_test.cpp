// Whether a database holds changes its file does not: every failed write
// says so until a write or a load succeeds; a save refused outright does not.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

#include "core/items/Record.h"
#include "core/os/ProcessSeams.h"
#include "core/store/DatabaseObj.h"
#include "tests/support/DatabaseFixtures.h"
#include "tests/support/HeldDatabaseMutex.h"
#include "tests/support/ScratchDir.h"

namespace fs = std::filesystem;

namespace {

CString Str(const fs::path& p) { return CString(p.string().c_str()); }

// Returning nonzero from the before-replace hook is how the second failure below makes Save fail
// at the replacement step.
int FailBeforeReplace(const CString&, const CString&) { return 1117; }

TEST(DatabaseUnsaved, AFailedWriteLeavesTheChangesUnsavedUntilAWriteOrLoadSucceeds)
{
    zvtest::ScratchDir dir("db");
    const fs::path path = zvtest::CopyDbFixture(dir, "smallest.zdb");
    // Each entry pairs a way to make Save fail with the step that undoes it; the loop runs the
    // same sequence for both, and SCOPED_TRACE names the entry that failed.
    const struct {
        const char* what;
        std::function<void()> breakIt;
        std::function<void()> mendIt;
    } failures[] = {
        {"something in the way of the new file", [&] { fs::create_directory(dir / "ZorvikanDatabase.zdb.tmp"); },
         [&] { fs::remove(dir / "ZorvikanDatabase.zdb.tmp"); }},
        {"the replacement fails", [] { SetBeforeReplaceHook(&FailBeforeReplace); },
         [] { SetBeforeReplaceHook(nullptr); }},
    };
    for (const auto& failure : failures) {
        SCOPED_TRACE(failure.what);
        CDatabaseObj db;
        ASSERT_EQ(0, db.Load(Str(path), nullptr));
        EXPECT_FALSE(db.HasUnsavedChanges());
        // Adding a record makes the loaded database differ from its file, so the failed Saves have
        // a real change to keep unsaved.
        db.GetRecords().Add(new CRecord);
        failure.breakIt();
        EXPECT_NE(0, db.Save(0, nullptr));
        EXPECT_TRUE(db.HasUnsavedChanges());
        // Still failing: still unsaved.
        EXPECT_NE(0, db.Save(0, nullptr));
        EXPECT_TRUE(db.HasUnsavedChanges());
        failure.mendIt();
        // Once the obstacle is removed, a single successful Save is enough to clear the flag.
        EXPECT_EQ(0, db.Save(0, nullptr));
        EXPECT_FALSE(db.HasUnsavedChanges());

        // A load puts the file's items in place: nothing unsaved.
        failure.breakIt();
        // No change is pending at this point, so the Load below is what this test relies on to
        // clear whatever this failed Save left.
        EXPECT_NE(0, db.Save(0, nullptr));
        failure.mendIt();
        ASSERT_EQ(0, db.Load(Str(path), nullptr));
        EXPECT_FALSE(db.HasUnsavedChanges());
    }
}

TEST(DatabaseUnsaved, ASaveRefusedOutrightIsNoUnsavedChange)
{
    zvtest::ScratchDir dir("db");
    const fs::path path = zvtest::CopyDbFixture(dir, "smallest.zdb");
    CDatabaseObj db;
    ASSERT_EQ(0, db.Load(Str(path), nullptr));
    db.SetReadOnly();
    // A result of -1 marks a save refused before any write, here because the database is read-only
    // and below because it never loaded a path; neither case sets the flag.
    EXPECT_EQ(-1, db.Save(0, nullptr));
    EXPECT_FALSE(db.HasUnsavedChanges());
    CDatabaseObj pathless;
    EXPECT_EQ(-1, pathless.Save(0, nullptr));
    EXPECT_FALSE(pathless.HasUnsavedChanges());
}

TEST(DatabaseUnsaved, AMutexNeverHadLeavesTheChangesUnsaved)
{
    zvtest::ScratchDir dir("db");
    const fs::path path = zvtest::CopyDbFixture(dir, "smallest.zdb");
    CDatabaseObj db;
    ASSERT_EQ(0, db.Load(Str(path), nullptr));
    db.GetRecords().Add(new CRecord);
    // A 50 ms wait makes Save and Load give up quickly while another holder keeps the mutex; the
    // old wait is put back before the final Save.
    const uint32_t oldWait = SetDatabaseMutexWaitMs(50);
    {
        // While this object lives the database mutex is held elsewhere, so both calls inside the
        // block return -1.
        zvtest::HeldDatabaseMutex other;
        EXPECT_EQ(-1, db.Save(0, nullptr));
        EXPECT_TRUE(db.HasUnsavedChanges());
        // Nor does a load that never had the mutex change that.
        EXPECT_EQ(-1, db.Load(Str(path), nullptr));
        EXPECT_TRUE(db.HasUnsavedChanges());
    }
    SetDatabaseMutexWaitMs(oldWait);
    // With the holder gone and the wait restored, the pending record saves and the flag clears.
    EXPECT_EQ(0, db.Save(0, nullptr));
    EXPECT_FALSE(db.HasUnsavedChanges());
}

}  // namespace
