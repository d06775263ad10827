// The main view's lock state: how a change notice is answered before it
// reaches the records, and the auto-lock countdown.
#include <gtest/gtest.h>

#include "core/os/ChangeNotify.h"
#include "mainwindow/locking/ViewLockState.h"

namespace {

TEST(ViewLockState, StartsUnlockedWithNoReloadDueAndNoDialog)
{
    CViewLockState state;
    EXPECT_FALSE(state.IsLocked());
    EXPECT_FALSE(state.IsReloadDue());
    EXPECT_FALSE(state.IsEditingDialogOpen());
}

// NOTIFY_PING is consumed by TakeNotice whether or not the view is locked; its result reports the
// editing-dialog flag (0 while clear, 1 once set), and it never marks a reload.
TEST(ViewLockState, EditingDialogQueryIsAnsweredFromTheFlag)
{
    CViewLockState state;
    long result = -1;
    EXPECT_TRUE(state.TakeNotice(NOTIFY_PING, result));
    EXPECT_EQ(0, result);
    state.SetEditingDialogOpen(true);
    EXPECT_TRUE(state.TakeNotice(NOTIFY_PING, result));
    EXPECT_EQ(1, result);
    EXPECT_FALSE(state.IsReloadDue());
}

TEST(ViewLockState, EditingDialogQueryIsAnsweredWhileLockedWithoutMarkingAReload)
{
    CViewLockState state;
    state.SetLocked(true);
    state.SetEditingDialogOpen(true);
    long result = -1;
    EXPECT_TRUE(state.TakeNotice(NOTIFY_PING, result));
    EXPECT_EQ(1, result);
    EXPECT_FALSE(state.IsReloadDue());
}

TEST(ViewLockState, WhileLockedEveryOtherNoticeOnlyMarksAReload)
{
    // Covers 0, the named notices and the unnamed values 5 and 7: while locked, each one is
    // consumed with result 0 and leaves a reload due.
    for (int operation : {0, NOTIFY_RELOAD, NOTIFY_ADDED, NOTIFY_MODIFIED, NOTIFY_DELETED, 5, 7}) {
        CViewLockState state;
        state.SetLocked(true);
        long result = -1;
        EXPECT_TRUE(state.TakeNotice(operation, result)) << operation;
        EXPECT_EQ(0, result) << operation;
        EXPECT_TRUE(state.IsReloadDue()) << operation;
    }
}

TEST(ViewLockState, UnlockedNoticesGoOnToTheView)
{
    for (int operation : {0, NOTIFY_RELOAD, NOTIFY_ADDED, NOTIFY_MODIFIED, NOTIFY_DELETED, 5, 7}) {
        CViewLockState state;
        // The editing-dialog flag is set to show that it alone does not make TakeNotice consume
        // these notices; here nothing is consumed and no reload is marked.
        state.SetEditingDialogOpen(true);
        long result = -1;
        EXPECT_FALSE(state.TakeNotice(operation, result)) << operation;
        EXPECT_EQ(0, result) << operation;
        EXPECT_FALSE(state.IsReloadDue()) << operation;
    }
}

TEST(ViewLockState, ReloadStaysDueAfterTheUnlock)
{
    // A reload marked while locked stays due after SetLocked(false); only ClearReloadDue resets
    // it.
    CViewLockState state;
    state.SetLocked(true);
    long result = 0;
    state.TakeNotice(NOTIFY_MODIFIED, result);
    state.SetLocked(false);
    EXPECT_TRUE(state.IsReloadDue());
}

TEST(ViewLockState, AutoLockCountdownIsTheSleepTimeInMilliseconds)
{
    // The delay is the minutes times 60000, so 15 gives 900000; zero and negative minutes give 0
    // rather than a wrapped unsigned value.
    EXPECT_EQ(60000u, CViewLockState::AutoLockDelayMs(1));
    EXPECT_EQ(15u * 60000u, CViewLockState::AutoLockDelayMs(15));
    EXPECT_EQ(0u, CViewLockState::AutoLockDelayMs(0));
    EXPECT_EQ(0u, CViewLockState::AutoLockDelayMs(-5));
}

TEST(ViewLockState, AFixedCountdownStandsInForTheSleepTime)
{
    CViewLockState state;
    EXPECT_EQ(5u * 60000u, state.CountdownMs(5));
    // A fixed 250 ms overrides the minutes, even 0 minutes; setting 0 drops the override, so 5
    // minutes gives 300000 again.
    state.SetFixedCountdownMs(250);
    EXPECT_EQ(250u, state.CountdownMs(5));
    EXPECT_EQ(250u, state.CountdownMs(0));
    state.SetFixedCountdownMs(0);
    EXPECT_EQ(5u * 60000u, state.CountdownMs(5));
}

TEST(ViewLockState, ALockStartsAndEndsWithNoReloadDue)
{
    CViewLockState state;
    state.SetLocked(true);
    long result = 0;
    state.TakeNotice(NOTIFY_RELOAD, result);
    ASSERT_TRUE(state.IsReloadDue());
    // ClearReloadDue resets a reload marked by a notice taken while locked.
    state.ClearReloadDue();
    EXPECT_FALSE(state.IsReloadDue());
}

}  // namespace
