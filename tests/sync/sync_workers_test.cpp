// The threads the sync server runs its sessions on: a session handed over
// never waits for a thread to be made or freed by the one handing it over,
// no more threads run than the most, and threads that have nothing to do
// end, so that what a crowd took is given back.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

#include "sync/server/SyncWorkers.h"

namespace {

// Jobs that run until let go.
class Gate {
public:
    // Hands over count jobs that wait here; true when all were taken.
    bool HandOver(CSyncWorkers& workers, int count)
    {
        for (int i = 0; i < count; ++i)
            if (!workers.Hand([this] {
                    Wait();
                    ++m_done;
                }))
                return false;
        return true;
    }
    int Done() const { return m_done; }

    void Wait()
    {
        std::unique_lock<std::mutex> lock(m_lock);
        ++m_waiting;
        m_changed.notify_all();
        m_changed.wait(lock, [this] { return m_open; });
        --m_waiting;
    }
    void Open()
    {
        std::lock_guard<std::mutex> lock(m_lock);
        m_open = true;
        m_changed.notify_all();
    }
    // Waits until count jobs wait at the gate.
    void AwaitWaiting(int count)
    {
        std::unique_lock<std::mutex> lock(m_lock);
        m_changed.wait(lock, [&] { return m_waiting >= count; });
    }

private:
    std::mutex m_lock;
    std::condition_variable m_changed;
    int m_waiting = 0;
    bool m_open = false;
    std::atomic<int> m_done{0};
};

// The pool's own count, once it has reached the value: a thread ends in its
// own time.
bool ThreadsBecome(const CSyncWorkers& workers, size_t count)
{
    const auto bound = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (workers.Threads() != count) {
        if (std::chrono::steady_clock::now() > bound) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

const int kLongIdleMs = 600000;

TEST(SyncWorkers, ASessionHandedOverWhileEveryThreadIsBusyWaitsForTheFirstToFinish)
{
    Gate gate;  // outlives the jobs
    CSyncWorkers workers(3, kLongIdleMs);
    ASSERT_TRUE(gate.HandOver(workers, 3));
    gate.AwaitWaiting(3);
    // Taken at once, without a thread more.
    std::atomic<bool> last{false};
    ASSERT_TRUE(workers.Hand([&] { last = true; }));
    EXPECT_EQ(workers.Threads(), 3u);
    EXPECT_EQ(workers.Waiting(), 1u);
    EXPECT_FALSE(last);
    gate.Open();
    workers.Close();
    EXPECT_EQ(gate.Done(), 3);
    EXPECT_TRUE(last);
}

TEST(SyncWorkers, AnIdleThreadTakesTheNextSessionAndNoneIsMadeForIt)
{
    CSyncWorkers workers(8, kLongIdleMs);
    for (int i = 0; i < 20; ++i) {
        std::atomic<bool> ran{false};
        ASSERT_TRUE(workers.Hand([&] { ran = true; }));
        // Done, and back to waiting for the next.
        while (!ran || workers.Idle() != 1) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        EXPECT_EQ(workers.Threads(), 1u);
    }
}

TEST(SyncWorkers, ThreadsWithNothingToDoEndAndNewOnesComeWhenNeeded)
{
    Gate gates[2];
    CSyncWorkers workers(16, 50);
    for (int round = 0; round < 2; ++round) {
        // A crowd: every thread busy at once.
        Gate& gate = gates[round];
        ASSERT_TRUE(gate.HandOver(workers, 16));
        gate.AwaitWaiting(16);
        EXPECT_EQ(workers.Threads(), 16u);
        gate.Open();
        // Gone: all of them.
        EXPECT_TRUE(ThreadsBecome(workers, 0)) << "round " << round << ": " << workers.Threads() << " threads left";
    }
    std::atomic<bool> ran{false};
    ASSERT_TRUE(workers.Hand([&] { ran = true; }));
    workers.Close();
    EXPECT_TRUE(ran);
}

TEST(SyncWorkers, TheCloseRunsWhatWasHandedOverAndTakesNothingMore)
{
    Gate gate;
    CSyncWorkers workers(2, kLongIdleMs);
    ASSERT_TRUE(gate.HandOver(workers, 6));
    gate.AwaitWaiting(2);
    std::thread closing([&] { workers.Close(); });
    gate.Open();
    closing.join();
    EXPECT_EQ(gate.Done(), 6);
    EXPECT_EQ(workers.Threads(), 0u);
    EXPECT_FALSE(workers.Hand([] {}));
}

}  // namespace
