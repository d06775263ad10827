// The lock gate: what passes, is refused or is held while the program is
// locked, and the held hand-overs carried out at the unlock.
#include <gtest/gtest.h>

#include <vector>

#include "mainwindow/locking/LockGate.h"
#include "mainwindow/locking/ViewLockState.h"

namespace {

const unsigned kExit = 1, kOpen = 2, kCopy = 3, kNewRecord = 4;
const unsigned kDrop = 100, kSearch = 101, kPaint = 103;

struct GateFixture {
    CViewLockState state;
    CLockGate gate{state, {kExit, kOpen}, {kDrop, kSearch}};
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

TEST(LockGate, HandOversWaitForTheUnlockAndRunInOrder)
{
    GateFixture f;
    std::vector<int> done;
    f.gate.CarryOutOrHold([&] { done.push_back(1); });
    EXPECT_EQ(std::vector<int>{1}, done);
    f.state.SetLocked(true);
    f.gate.CarryOutOrHold([&] { done.push_back(2); });
    f.gate.CarryOutOrHold([&] { done.push_back(3); });
    EXPECT_EQ(std::vector<int>{1}, done);
    EXPECT_EQ(2u, f.gate.HeldCount());
    f.gate.ReleaseHeld();  // still locked: nothing runs
    EXPECT_EQ(std::vector<int>{1}, done);
    f.state.SetLocked(false);
    f.gate.ReleaseHeld();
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
    EXPECT_EQ(std::vector<int>{1}, done);
    EXPECT_EQ(1u, f.gate.HeldCount());
    f.state.SetLocked(false);
    f.gate.ReleaseHeld();
    EXPECT_EQ((std::vector<int>{1, 2}), done);
}

}  // namespace
