/*
 * Turns a user's stored failed-log-on count and the result of one password check into the next
 * step: the outcome, the counts to store, the label's number and the five-left warning. The
 * functions keep no state; the dialog calls NextLogonStep after each check and CountAfterLockOut
 * once the lock-out's deletion has run.
 */
#include "app/logon/LogonAttempts.h"

const char kAttemptLimitText[] = "You have reached Attempt Limit.";

bool IsLockedAttemptCount(int storedCount) { return storedCount >= kLoginAttemptLimit; }

bool ShowsAttemptsLabel(int storedCount)
{
    // Stored counts 5 through 9 show the label.
    return storedCount >= kLoginAttemptLimit - kLoginWarnAttemptsLeft && storedCount < kLoginAttemptLimit;
}

CString AttemptsLeftText(int attemptsLeft)
{
    CString text;
    text.Format("%d Attempts Left.", attemptsLeft);
    return text;
}

LogonStep NextLogonStep(int storedCount, LogonCheck check)
{
    // A negative stored count is taken as 0.
    if (storedCount < 0) storedCount = 0;
    LogonStep step{LogonOutcome::Retry, true, 0, 0, false, 0};
    if (check == LogonCheck::NotRead) {
        // Nothing can be shown to be the user's while the database cannot be
        // read: no count, no lock-out, not even one left undone.
        const int count = storedCount < kLoginAttemptLimit ? storedCount : kLoginAttemptLimit;
        step.outcome = LogonOutcome::NotRead;
        step.checkPassword = NeedsPasswordCheck(storedCount);
        step.countAfterCheck = count;
        step.finalCount = count;
        step.attemptsLeft = kLoginAttemptLimit - count;
        return step;
    }
    const bool passwordRight = check == LogonCheck::Right;
    // Checked before the password's result, so even a right password on a stored count of 10
    // finishes the lock-out.
    if (IsLockedAttemptCount(storedCount)) {
        // Finish the lock-out that was left undone.
        step.outcome = LogonOutcome::LockOut;
        step.checkPassword = false;
        step.countAfterCheck = kLoginAttemptLimit;
        step.finalCount = 0;
        return step;
    }
    if (passwordRight) {
        step.outcome = LogonOutcome::LoggedOn;
        step.attemptsLeft = kLoginAttemptLimit;
        return step;
    }
    // Stored 4, wrong: 5, five left, warning. Stored 9, wrong: 10, lock-out, none left.
    int count = storedCount + 1;
    step.countAfterCheck = count;
    step.attemptsLeft = kLoginAttemptLimit - count;
    if (count >= kLoginAttemptLimit) {
        step.outcome = LogonOutcome::LockOut;
        step.finalCount = 0;
        return step;
    }
    step.finalCount = count;
    step.fiveLeftWarning = step.attemptsLeft == kLoginWarnAttemptsLeft;
    return step;
}

int CountAfterLockOut(bool everythingDeleted) { return everythingDeleted ? 0 : kLoginAttemptLimit; }
