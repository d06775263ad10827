// The lock gate: what passes, is refused or is held while the program is
// locked, and the hand-overs held before the database is open, while locked
// or while another is carried out, then carried out one at a time.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "mainwindow/locking/LockGate.h"
#include "mainwindow/locking/ViewLockState.h"

namespace {

const unsigned kExit = 1, kOpen = 2, kCopy = 3, kNewRecord = 4;
const unsigned kDrop = 100, kSearch = 101, kPaint = 103;

struct GateFixture {
    GateFixture()
    {
        gate.SetScheduler([this] { ++scheduled; });
        gate.SetDatabaseOpen();
    }
    // The view's posted turns, each taken from the message loop.
    void TakeTurns()
    {
        while (scheduled > 0) {
            --scheduled;
            gate.ReleaseHeld();
        }
    }
    CViewLockState state;
    CLockGate gate{state, {kExit, kOpen}, {kDrop, kSearch}};
    int scheduled = 0;
};

TEST(LockGate, UnlockedEverythingPasses)
{
    GateFixture f;
    for (unsigned id : {kExit, kOpen, kCopy, kNewRecord}) EXPECT_TRUE(f.gate.Passes(id)) << id;
    for (unsigned message : {kDrop, kSearch, kPaint})
        EXPECT_EQ(CLockGate::Verdict::Pass, f.gate.Message(message)) << message;
}

TEST(LockGate, LockedOnlyThePassingCommandsRunAndTheGuardedMessagesAreRefusedOrHeld)
{
    GateFixture f;
    f.state.SetLocked(true);
    const struct {
        unsigned id;
        bool passes;
    } commands[] = {{kExit, true}, {kOpen, true}, {kCopy, false}, {kNewRecord, false}, {0, false}, {65535, false}};
    for (const auto& c : commands) EXPECT_EQ(c.passes, f.gate.Passes(c.id)) << c.id;
    const struct {
        unsigned message;
        CLockGate::Verdict verdict;
    } messages[] = {
        {kDrop, CLockGate::Verdict::Refuse}, {kSearch, CLockGate::Verdict::Refuse}, {kPaint, CLockGate::Verdict::Pass}};
    for (const auto& m : messages) EXPECT_EQ(m.verdict, f.gate.Message(m.message)) << m.message;
}

TEST(LockGate, HandOversWaitForTheUnlockThenRunOneAtATimeInOrder)
{
    GateFixture f;
    std::vector<int> done;
    f.gate.CarryOutOrHold([&] { done.push_back(1); });
    EXPECT_EQ(std::vector<int>{1}, done);
    f.state.SetLocked(true);
    f.gate.CarryOutOrHold([&] { done.push_back(2); });
    f.gate.CarryOutOrHold([&] { done.push_back(3); });
    f.TakeTurns();
    EXPECT_EQ(std::vector<int>{1}, done);
    EXPECT_EQ(2u, f.gate.HeldCount());
    f.gate.ReleaseHeld();  // still locked: nothing runs
    EXPECT_EQ(std::vector<int>{1}, done);
    f.state.SetLocked(false);
    // The unlock carries out the oldest; the next has its turn after it.
    f.gate.ReleaseHeld();
    EXPECT_EQ((std::vector<int>{1, 2}), done);
    EXPECT_EQ(1, f.scheduled);
    f.TakeTurns();
    EXPECT_EQ((std::vector<int>{1, 2, 3}), done);
    EXPECT_EQ(0u, f.gate.HeldCount());
}

TEST(LockGate, AHandOverThatLocksAgainLeavesTheRestForTheNextUnlock)
{
    GateFixture f;
    std::vector<int> done;
    f.state.SetLocked(true);
    f.gate.CarryOutOrHold([&] {
        done.push_back(1);
        f.state.SetLocked(true);
    });
    f.gate.CarryOutOrHold([&] { done.push_back(2); });
    f.state.SetLocked(false);
    f.gate.ReleaseHeld();
    f.TakeTurns();
    EXPECT_EQ(std::vector<int>{1}, done);
    EXPECT_EQ(1u, f.gate.HeldCount());
    f.state.SetLocked(false);
    f.gate.ReleaseHeld();
    EXPECT_EQ((std::vector<int>{1, 2}), done);
}

// The start: hand-overs that come before the user's database is open (while
// the log-on is up, or during the first update) wait for it, and go on one
// per turn once it is open; later ones run at once.
TEST(LockGate, HandOversBeforeTheDatabaseIsOpenWaitForItThenRunInOrder)
{
    CViewLockState state;
    CLockGate gate(state, {}, {});
    int scheduled = 0;
    gate.SetScheduler([&] { ++scheduled; });
    std::vector<int> done;
    for (int i = 1; i <= 3; ++i) gate.CarryOutOrHold([&done, i] { done.push_back(i); });
    gate.ReleaseHeld();
    EXPECT_TRUE(done.empty());
    EXPECT_EQ(0, scheduled);
    gate.SetDatabaseOpen();
    EXPECT_TRUE(done.empty()) << "the first waits for its turn from the message loop";
    for (int turn = 0; turn < 10 && scheduled > 0; ++turn) {
        --scheduled;
        gate.ReleaseHeld();
    }
    EXPECT_EQ((std::vector<int>{1, 2, 3}), done);
    gate.CarryOutOrHold([&done] { done.push_back(4); });
    EXPECT_EQ((std::vector<int>{1, 2, 3, 4}), done);
}

// A hand-over that comes while another is carried out (its question is up)
// never runs inside it: it has its turn once the first has ended, and a turn
// that comes meanwhile does nothing.
TEST(LockGate, AHandOverThatComesDuringAnotherWaitsForItsEnd)
{
    GateFixture f;
    std::vector<std::string> steps;
    f.gate.CarryOutOrHold([&] {
        steps.push_back("first asks");
        f.gate.CarryOutOrHold([&] { steps.push_back("second"); });
        f.gate.CarryOutOrHold([&] { steps.push_back("third"); });
        f.TakeTurns();
        EXPECT_TRUE(f.gate.IsCarryingOut());
        steps.push_back("first answered");
    });
    EXPECT_FALSE(f.gate.IsCarryingOut());
    EXPECT_EQ(2u, f.gate.HeldCount());
    f.TakeTurns();
    EXPECT_EQ((std::vector<std::string>{"first asks", "first answered", "second", "third"}), steps);
}

}  // namespace
