/*
 * Answers change notices ahead of the view and turns the sleep time into the auto-lock countdown.
 */
#include "mainwindow/locking/ViewLockState.h"

#include "core/os/ChangeNotify.h"

bool CViewLockState::TakeNotice(int operation, long& result)
{
    result = 0;
    if (operation == NOTIFY_PING) {
        result = m_editingDialogOpen ? 1 : 0;
        return true;
    }
    if (m_locked) {
        m_reloadDue = true;
        return true;
    }
    return false;
}

unsigned CViewLockState::AutoLockDelayMs(int sleepMinutes)
{
    const unsigned kMinuteMs = 60000;
    // For example, 5 minutes gives 300000 ms. The cast comes after the sign test, so a negative
    // time gives 0.
    return sleepMinutes > 0 ? (unsigned)sleepMinutes * kMinuteMs : 0;
}

unsigned CViewLockState::CountdownMs(int sleepMinutes) const
{
    return m_fixedCountdownMs ? m_fixedCountdownMs : AutoLockDelayMs(sleepMinutes);
}
