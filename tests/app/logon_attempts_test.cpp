// The failed-log-on counter: what one check does for every stored count,
// for a right password, a wrong one, and a database that could not be read.
#include <gtest/gtest.h>

#include "app/logon/LogonAttempts.h"

namespace {

TEST(LogonAttemptsTest, StepForEveryStoredCount)
{
    using O = LogonOutcome;
    const LogonCheck R = LogonCheck::Right, W = LogonCheck::Wrong, N = LogonCheck::NotRead;
    const struct {
        int stored;
        LogonCheck check;
        O outcome;
        bool checked;
        int afterCheck;
        int final;
        bool fiveLeft;
        int left;
    } table[] = {
        // Right password: back to 0 whatever the count below the limit.
        {0, R, O::LoggedOn, true, 0, 0, false, 10},
        {4, R, O::LoggedOn, true, 0, 0, false, 10},
        {9, R, O::LoggedOn, true, 0, 0, false, 10},
        // Wrong password, silent counts.
        {0, W, O::Retry, true, 1, 1, false, 9},
        {3, W, O::Retry, true, 4, 4, false, 6},
        // The fifth failure warns once.
        {4, W, O::Retry, true, 5, 5, true, 5},
        {5, W, O::Retry, true, 6, 6, false, 4},
        {8, W, O::Retry, true, 9, 9, false, 1},
        // The tenth failure locks out: 10 is stored first, 0 after the deletion.
        {9, W, O::LockOut, true, 10, 0, false, 0},
        // A lock-out left unfinished, or a count above the limit: locked, the
        // password is not even tried, right or wrong.
        {10, W, O::LockOut, false, 10, 0, false, 0},
        {10, R, O::LockOut, false, 10, 0, false, 0},
        {11, R, O::LockOut, false, 10, 0, false, 0},
        {2147483647, R, O::LockOut, false, 10, 0, false, 0},
        // A negative count reads as 0.
        {-5, W, O::Retry, true, 1, 1, false, 9},
        // A database that could not be read: nothing counted, nothing
        // deleted, whatever the count; a lock-out left undone waits too.
        {0, N, O::NotRead, true, 0, 0, false, 10},
        {4, N, O::NotRead, true, 4, 4, false, 6},
        {9, N, O::NotRead, true, 9, 9, false, 1},
        {10, N, O::NotRead, false, 10, 10, false, 0},
        {2147483647, N, O::NotRead, false, 10, 10, false, 0},
        {-5, N, O::NotRead, true, 0, 0, false, 10},
    };
    for (const auto& row : table) {
        SCOPED_TRACE(testing::Message() << "stored " << row.stored << " check " << static_cast<int>(row.check));
        EXPECT_EQ(NeedsPasswordCheck(row.stored), row.checked);
        LogonStep step = NextLogonStep(row.stored, row.check);
        EXPECT_EQ(step.outcome, row.outcome);
        EXPECT_EQ(step.checkPassword, row.checked);
        EXPECT_EQ(step.countAfterCheck, row.afterCheck);
        EXPECT_EQ(step.finalCount, row.final);
        EXPECT_EQ(step.fiveLeftWarning, row.fiveLeft);
        if (row.outcome != O::LoggedOn) {
            EXPECT_EQ(step.attemptsLeft, row.left);
        }
    }
}

TEST(LogonAttemptsTest, LabelShowsFromFiveLeftAndLockedFromTen)
{
    for (int count = -1; count <= 12; ++count) {
        EXPECT_EQ(ShowsAttemptsLabel(count), count >= 5 && count <= 9) << count;
        EXPECT_EQ(IsLockedAttemptCount(count), count >= 10) << count;
    }
}

TEST(LogonAttemptsTest, TenWrongPasswordsInARowLockOutOnce)
{
    int stored = 0;
    int lockOuts = 0;
    for (int attempt = 1; attempt <= 10; ++attempt) {
        LogonStep step = NextLogonStep(stored, LogonCheck::Wrong);
        if (step.outcome == LogonOutcome::LockOut) {
            ++lockOuts;
            EXPECT_EQ(attempt, 10);
        }
        stored = step.finalCount;
    }
    EXPECT_EQ(lockOuts, 1);
    EXPECT_EQ(stored, 0);
}

// The right password typed again and again while another program holds the
// database, or after it was cut to nothing: never a count, never a lock-out,
// also when wrong passwords came before.
TEST(LogonAttemptsTest, AnUnreadDatabaseIsNeverCountedNorLockedOut)
{
    for (int start : {0, 8, 9}) {
        int stored = start;
        for (int attempt = 1; attempt <= 25; ++attempt) {
            LogonStep step = NextLogonStep(stored, LogonCheck::NotRead);
            EXPECT_EQ(step.outcome, LogonOutcome::NotRead) << start << " " << attempt;
            stored = step.finalCount;
        }
        EXPECT_EQ(stored, start);
        // Once the database is read again, the right password logs on.
        EXPECT_EQ(NextLogonStep(stored, LogonCheck::Right).outcome, LogonOutcome::LoggedOn);
    }
}

// A lock-out whose deletion left something of the program's stays locked,
// so the next check finishes it.
TEST(LogonAttemptsTest, ALockOutThatLeftSomethingStaysLocked)
{
    EXPECT_EQ(CountAfterLockOut(true), 0);
    EXPECT_EQ(CountAfterLockOut(false), kLoginAttemptLimit);
    EXPECT_TRUE(IsLockedAttemptCount(CountAfterLockOut(false)));
    EXPECT_EQ(NextLogonStep(CountAfterLockOut(false), LogonCheck::Right).outcome, LogonOutcome::LockOut);
}

TEST(LogonAttemptsTest, LabelTexts)
{
    EXPECT_STREQ(AttemptsLeftText(3), "3 Attempts Left.");
    EXPECT_STREQ(AttemptsLeftText(5), "5 Attempts Left.");
    EXPECT_STREQ(kAttemptLimitText, "You have reached Attempt Limit.");
}

}  // namespace
