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

void CLockGate::CarryOutOrHold(std::function<void()> action)
{
    if (!action) return;
    if (IsLocked())
        m_held.push_back(std::move(action));
    else
        action();
}

void CLockGate::ReleaseHeld()
{
    std::vector<std::function<void()>> held;
    held.swap(m_held);
    for (size_t i = 0; i < held.size(); ++i) {
        if (IsLocked()) {
            // Locked again by one of them: the rest wait for the next unlock.
            m_held.insert(m_held.begin(), held.begin() + (std::ptrdiff_t)i, held.end());
            return;
        }
        held[i]();
    }
}
