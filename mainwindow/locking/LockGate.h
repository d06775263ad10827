#pragma once
// CLockGate: the one place every user action on the records passes. While
// the program is locked it refuses every command (menu, accelerator, tool
// button, tray entry) but the few it is told pass, and every message that
// would show, copy, change or export a record. What another program hands
// over (a second start's file to import, the plug-in's web login) is carried
// out only while the user's database is open and the program unlocked, and
// one at a time: handed over before the database is open (the start's
// log-on), while locked, or while another hand-over is being carried out
// (its question is up), it is held and carried out later, oldest first. The
// view routes its commands and messages through it; the lock state stays
// the one owner of whether the program is locked.
#include <deque>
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

    // How a held hand-over gets its turn later: the view posts itself a
    // message that calls ReleaseHeld, so the next one starts from the
    // message loop, after whatever was posted before it (a due lock).
    void SetScheduler(std::function<void()> schedule) { m_schedule = std::move(schedule); }
    // The user's database is open (the first update has opened it, or told
    // why it could not): held hand-overs get their turn.
    void SetDatabaseOpen();
    bool IsDatabaseOpen() const { return m_databaseOpen; }

    // A hand-over: carried out now when one may run, else held, in order.
    void CarryOutOrHold(std::function<void()> action);
    // The oldest held hand-over is carried out, when one may run now; the
    // next is scheduled after it. Called at the unlock and by the scheduler.
    void ReleaseHeld();
    size_t HeldCount() const { return m_held.size(); }
    // A hand-over is being carried out (its question or editor is up).
    bool IsCarryingOut() const { return m_carryingOut; }

private:
    // Asked of the lock state, which alone knows.
    bool IsLocked() const;
    bool MayCarryOut() const { return m_databaseOpen && !IsLocked() && !m_carryingOut; }
    void CarryOut(const std::function<void()>& action);
    void ScheduleNext();

    const CViewLockState& m_state;
    std::vector<unsigned> m_passing;
    std::vector<unsigned> m_guarded;
    std::deque<std::function<void()>> m_held;
    std::function<void()> m_schedule;
    bool m_databaseOpen = false;
    bool m_carryingOut = false;
};
