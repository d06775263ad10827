// What the program's end runs after a lock: with its key after an unlock;
// from the lock without it, so neither the automatic backup nor a file sync.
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
    } cases[] = {
        {"never locked", {}, true},
        {"never locked, an end asked", {[](CExitRoad& r) { r.NoteEndWhileLocked(); }}, true},
        {"locked and unlocked",
         {[](CExitRoad& r) { r.NoteLocked(); }, [](CExitRoad& r) { r.NoteUnlocked(); },
          [](CExitRoad& r) { r.NoteEndWhileLocked(); }},
         true},
        {"quit at the lock",
         {[](CExitRoad& r) { r.NoteLocked(); }, [](CExitRoad& r) { r.NoteEndWhileLocked(); }},
         false},
        {"quit at a second lock",
         {[](CExitRoad& r) { r.NoteLocked(); }, [](CExitRoad& r) { r.NoteUnlocked(); },
          [](CExitRoad& r) { r.NoteLocked(); }, [](CExitRoad& r) { r.NoteEndWhileLocked(); }},
         false},
    };
    for (const auto& c : cases) {
        CExitRoad road;
        for (const auto& step : c.steps) step(road);
        EXPECT_EQ(c.withKey, road.EndsWithKey()) << c.what;
    }
}

}  // namespace
