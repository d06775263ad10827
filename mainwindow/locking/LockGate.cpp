#include "mainwindow/locking/LockGate.h"

#include <algorithm>
#include <utility>

#include "mainwindow/locking/ViewLockState.h"

namespace {

bool Holds(const std::vector<unsigned>& list, unsigned value)
{
    return std::find(list.begin(), list.end(), value) != list.end();
}

}  // namespace

CLockGate::CLockGate(const CViewLockState& state, std::initializer_list<unsigned> passing,
                     std::initializer_list<unsigned> guarded)
    : m_state(state), m_passing(passing), m_guarded(guarded)
{}

bool CLockGate::IsLocked() const { return m_state.IsLocked(); }

CLockGate::Verdict CLockGate::Command(unsigned id) const
{
    if (!IsLocked() || Holds(m_passing, id)) return Verdict::Pass;
    return Verdict::Refuse;
}

CLockGate::Verdict CLockGate::Message(unsigned message) const
{
    if (IsLocked() && Holds(m_guarded, message)) return Verdict::Refuse;
    return Verdict::Pass;
}

void CLockGate::SetDatabaseOpen()
{
    m_databaseOpen = true;
    ScheduleNext();
}

void CLockGate::CarryOutOrHold(std::function<void()> action)
{
    if (!action) return;
    // Behind those already held, which have their turn first.
    if (MayCarryOut() && m_held.empty()) {
        CarryOut(action);
        return;
    }
    m_held.push_back(std::move(action));
    ScheduleNext();
}

void CLockGate::ReleaseHeld()
{
    if (!MayCarryOut() || m_held.empty()) return;
    std::function<void()> action = std::move(m_held.front());
    m_held.pop_front();
    CarryOut(action);
}

void CLockGate::CarryOut(const std::function<void()>& action)
{
    m_carryingOut = true;
    action();
    m_carryingOut = false;
    // What came meanwhile has its turn next.
    ScheduleNext();
}

void CLockGate::ScheduleNext()
{
    // Locked or before the database is open the unlock or the open calls
    // again; during a hand-over its end does.
    if (MayCarryOut() && !m_held.empty() && m_schedule) m_schedule();
}
