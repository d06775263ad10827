// What the program's end runs after a lock: with its key after an unlock;
// from the lock without it, taking the lock's backup (when it stood) instead
// of writing one.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "mainwindow/locking/ExitRoad.h"

namespace {

TEST(ExitRoad, TheEndFromTheLockRunsNothingThatNeedsTheKey)
{
    const struct {
        const char* what;
        std::vector<std::function<void(CExitRoad&)>> steps;
        bool withKey;
        bool takesBackupAhead;
    } cases[] = {
        {"never locked", {}, true, false},
        {"never locked, an end asked", {[](CExitRoad& r) { r.NoteEndWhileLocked(); }}, true, false},
        {"locked and unlocked",
         {[](CExitRoad& r) { r.NoteLocked(true); }, [](CExitRoad& r) { r.NoteUnlocked(); },
          [](CExitRoad& r) { r.NoteEndWhileLocked(); }},
         true,
         false},
        {"quit at the lock with its backup",
         {[](CExitRoad& r) { r.NoteLocked(true); }, [](CExitRoad& r) { r.NoteEndWhileLocked(); }},
         false,
         true},
        {"quit at the lock whose backup failed",
         {[](CExitRoad& r) { r.NoteLocked(false); }, [](CExitRoad& r) { r.NoteEndWhileLocked(); }},
         false,
         false},
        {"quit at a second lock, whose backup failed",
         {[](CExitRoad& r) { r.NoteLocked(true); }, [](CExitRoad& r) { r.NoteUnlocked(); },
          [](CExitRoad& r) { r.NoteLocked(false); }, [](CExitRoad& r) { r.NoteEndWhileLocked(); }},
         false,
         false},
    };
    for (const auto& c : cases) {
        CExitRoad road;
        for (const auto& step : c.steps) step(road);
        EXPECT_EQ(c.withKey, road.EndsWithKey()) << c.what;
        EXPECT_EQ(c.takesBackupAhead, road.TakesBackupAhead()) << c.what;
    }
}

}  // namespace
