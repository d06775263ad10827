#pragma once
// CLockGate: the one place every user action on the records passes. While
// the program is locked it refuses every command (menu, accelerator, tool
// button, tray entry) but the few it is told pass, and every message that
// would show, copy, change or export a record; what another program hands
// over meanwhile (a file to import, a web login) is held and carried out at
// the unlock. The view routes its commands and messages through it; the
// lock state stays the one owner of whether the program is locked.
#include <functional>
#include <initializer_list>
#include <vector>

class CViewLockState;

class CLockGate {
public:
    enum class Verdict {
        Pass,   // carried out now
        Refuse  // dropped: nothing of it happens
    };

    // passing: the commands that still run while locked (exit, bringing the
    // log-on prompt forward). guarded: the messages (and control notices)
    // refused while locked.
    CLockGate(const CViewLockState& state, std::initializer_list<unsigned> passing,
              std::initializer_list<unsigned> guarded);

    // A command: passes when unlocked or when it is one that may run while
    // locked; refused otherwise.
    Verdict Command(unsigned id) const;
    bool Passes(unsigned id) const { return Command(id) == Verdict::Pass; }
    // A window message or a control's notice.
    Verdict Message(unsigned message) const;

    // Carries the action out now when unlocked, else keeps it, in order,
    // for the unlock.
    void CarryOutOrHold(std::function<void()> action);
    // The unlock: every held action is carried out, oldest first (one held
    // while these run waits again when the program locked meanwhile).
    void ReleaseHeld();
    size_t HeldCount() const { return m_held.size(); }

private:
    // Asked of the lock state, which alone knows.
    bool IsLocked() const;

    const CViewLockState& m_state;
    std::vector<unsigned> m_passing;
    std::vector<unsigned> m_guarded;
    std::vector<std::function<void()>> m_held;
};
