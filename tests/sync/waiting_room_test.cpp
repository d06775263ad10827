// The sessions waiting for their password check: a new peer always gets a
// place, the one dropped for it is the one that has done least, and what all
// of them may write is bounded whatever they announce.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "sync/server/SyncGateTransport.h"
#include "sync/server/SyncWaitingRoom.h"

namespace {

const int64_t kMB = 1024 * 1024;

struct Peers {
    CSyncWaitingRoom room;
    std::vector<unsigned> dropped;
    std::mutex lock;

    explicit Peers(CSyncWaitingRoom::FreeSpace free = CSyncWaitingRoom::FreeSpace(),
                   CSyncWaitingRoom::Clock clock = CSyncWaitingRoom::Clock())
        : room(std::move(free), std::move(clock))
    {}
    unsigned Enter(const std::string& address)
    {
        auto ticket = std::make_shared<unsigned>(0);
        const unsigned got = room.Enter(address, [this, ticket] {
            std::lock_guard<std::mutex> guard(lock);
            dropped.push_back(*ticket);
        });
        *ticket = got;
        return got;
    }
    std::vector<unsigned> Dropped()
    {
        std::lock_guard<std::mutex> guard(lock);
        return dropped;
    }
};

TEST(SyncWaitingRoom, ANewPeerAlwaysGetsAPlace)
{
    Peers peers;
    // One address past its share: its own oldest session makes way.
    std::vector<unsigned> a;
    for (int i = 0; i < CSyncWaitingRoom::kPlacesPerAddress; ++i) a.push_back(peers.Enter("10.0.0.1"));
    EXPECT_TRUE(peers.Dropped().empty());
    const unsigned next = peers.Enter("10.0.0.1");
    EXPECT_NE(next, 0u);
    EXPECT_EQ(peers.Dropped(), std::vector<unsigned>{a[0]});
    // Another address takes a place of its own.
    peers.Enter("10.0.0.2");
    EXPECT_EQ(peers.Dropped().size(), 1u);
    // Every place taken, each by another address: the oldest of all goes.
    for (int i = 0; peers.room.Waiting() < CSyncWaitingRoom::kPlaces; ++i) peers.Enter("10.1.0." + std::to_string(i));
    EXPECT_EQ(peers.Dropped().size(), 1u);
    peers.Enter("10.2.0.1");
    EXPECT_EQ(peers.Dropped(), (std::vector<unsigned>{a[0], a[1]}));
    EXPECT_EQ(peers.room.Waiting(), CSyncWaitingRoom::kPlaces);
    // A session past its check is no longer in the room: never dropped.
    peers.room.PassCheck(a[2]);
    peers.room.PassCheck(a[3]);
    for (int i = 0; i < 3 * CSyncWaitingRoom::kPlaces; ++i) peers.Enter("10.3.0." + std::to_string(i));
    for (unsigned ticket : peers.Dropped()) EXPECT_TRUE(ticket != a[2] && ticket != a[3]);
}

TEST(SyncWaitingRoom, AllWaitingSessionsTogetherHoldAFixedTotal)
{
    Peers peers;
    const unsigned first = peers.Enter("10.0.0.1");
    const unsigned second = peers.Enter("10.0.0.2");
    ASSERT_TRUE(peers.room.Reserve(first, 200 * kMB));
    EXPECT_LE(peers.room.Reserved(), CSyncWaitingRoom::kTotalBytes);
    // More than is left: the oldest session holding bytes is dropped, and
    // the file fits once that one's files are gone.
    std::thread leaving([&] {
        while (peers.Dropped().empty()) std::this_thread::sleep_for(std::chrono::milliseconds(5));
        peers.room.Leave(first);
    });
    EXPECT_TRUE(peers.room.Reserve(second, 100 * kMB));
    leaving.join();
    EXPECT_EQ(peers.Dropped(), std::vector<unsigned>{first});
    EXPECT_LE(peers.room.Reserved(), CSyncWaitingRoom::kTotalBytes);
    // The dropped session gets nothing more; a file larger than the total
    // never fits; a session alone that passes the total is refused.
    EXPECT_FALSE(peers.room.Reserve(first, 1));
    EXPECT_FALSE(peers.room.Reserve(second, CSyncWaitingRoom::kTotalBytes + 1));
    EXPECT_FALSE(peers.room.Reserve(second, CSyncWaitingRoom::kTotalBytes - 100 * kMB));
    EXPECT_EQ(peers.Dropped().size(), 1u);
    // Its bytes go when it passes its check.
    peers.room.PassCheck(second);
    EXPECT_EQ(peers.room.Reserved(), 0);
}

TEST(SyncWaitingRoom, TheDisksFreeSpaceKeepsItsMargin)
{
    std::atomic<int64_t> free{CSyncWaitingRoom::kFreeMarginBytes + 10 * kMB};
    Peers peers([&free] { return free.load(); });
    const unsigned ticket = peers.Enter("10.0.0.1");
    EXPECT_TRUE(peers.room.Reserve(ticket, 5 * kMB));
    // What is reserved counts as still to be written.
    EXPECT_FALSE(peers.room.Reserve(ticket, 5 * kMB));
    free = -1;  // unknown: the total alone
    EXPECT_TRUE(peers.room.Reserve(ticket, 5 * kMB));
}

TEST(SyncWaitingRoom, AClosedRoomDropsEveryoneAndTakesNoOne)
{
    Peers peers;
    const unsigned a = peers.Enter("10.0.0.1");
    const unsigned b = peers.Enter("10.0.0.2");
    peers.room.Close();
    EXPECT_EQ(peers.Dropped(), (std::vector<unsigned>{a, b}));
    EXPECT_EQ(peers.Enter("10.0.0.3"), 0u);
    EXPECT_FALSE(peers.room.Reserve(a, 1));
}

}  // namespace

// ---- Who makes way: the session that has done least.

namespace {

// A peer's history in the room, as its receives tell its pace: each step is
// a wait of waitMs that brings bytes (0: none), or work of the desktop's own
// that takes workMs without waiting for the peer.
struct Step {
    int64_t waitMs;
    int64_t bytes;  // -1: the wait goes on
    int64_t workMs;
};
Step Wait(int64_t ms, int64_t bytes) { return {ms, bytes, 0}; }
Step Work(int64_t ms) { return {0, 0, ms}; }
// A wait that has not ended when the newcomer comes.
Step Waiting(int64_t ms) { return {ms, -1, 0}; }

struct Past {
    const char* name;
    int64_t enteredMs;
    std::vector<Step> steps;
};

// A handheld sending 4 KB chunks, each answered before the next, at the
// rate given.
std::vector<Step> Handheld(int64_t bytesPerSecond, int64_t seconds)
{
    const int64_t chunk = 4096;
    std::vector<Step> steps(static_cast<size_t>(bytesPerSecond * seconds / chunk),
                            Wait(chunk * 1000 / bytesPerSecond, chunk));
    return steps;
}

// Enters each peer of one address at its time, plays its steps, fills the
// address's other places with peers the desktop never waited for that sent
// a megabyte, then lets a newcomer in at nowMs: the name of the one dropped.
std::string DroppedFor(const std::vector<Past>& pasts, int64_t nowMs)
{
    int64_t clock = 0;
    Peers peers(CSyncWaitingRoom::FreeSpace(), [&clock] { return clock; });
    std::vector<std::pair<unsigned, std::string>> names;
    // Every peer's history is laid out on the one clock, each from its entry.
    struct Event {
        int64_t at;
        unsigned ticket;
        bool begin;
        int64_t bytes;
    };
    std::vector<Event> events;
    std::vector<Past> sorted = pasts;
    std::sort(sorted.begin(), sorted.end(), [](const Past& a, const Past& b) { return a.enteredMs < b.enteredMs; });
    for (const Past& past : sorted) {
        clock = past.enteredMs;
        const unsigned ticket = peers.Enter("10.0.0.1");
        names.emplace_back(ticket, past.name);
        int64_t at = past.enteredMs;
        for (const Step& step : past.steps) {
            if (step.workMs > 0) {
                at += step.workMs;
                continue;
            }
            events.push_back({at, ticket, true, 0});
            at += step.waitMs;
            if (step.bytes >= 0) events.push_back({at, ticket, false, step.bytes});
        }
        EXPECT_LE(at, nowMs) << past.name;
    }
    std::stable_sort(events.begin(), events.end(), [](const Event& a, const Event& b) { return a.at < b.at; });
    for (const Event& event : events) {
        clock = event.at;
        const std::shared_ptr<CSyncPeerPace> pace = peers.room.Pace(event.ticket);
        if (event.begin)
            pace->BeginWait(clock);
        else
            pace->EndWait(clock, event.bytes);
    }
    clock = nowMs;
    while (peers.room.Waiting() < CSyncWaitingRoom::kPlacesPerAddress) {
        const unsigned busy = peers.Enter("10.0.0.1");
        peers.room.Pace(busy)->EndWait(clock, 1024 * 1024);
    }
    EXPECT_TRUE(peers.Dropped().empty());
    peers.Enter("10.0.0.1");
    const std::vector<unsigned> dropped = peers.Dropped();
    if (dropped.size() != 1) return "dropped " + std::to_string(dropped.size());
    for (const auto& name : names)
        if (name.first == dropped[0]) return name.second;
    return "a busy peer";
}

}  // namespace

TEST(SyncWaitingRoom, TheSessionThatHasDoneLeastMakesWay)
{
    const struct {
        const char* what;
        std::vector<Past> pasts;
        int64_t nowMs;
        const char* dropped;
    } cases[] = {
        {"the longer silent of two silent peers",
         {{"early", 0, {Waiting(3000)}}, {"late", 2000, {Waiting(1000)}}},
         3000,
         "early"},
        // What the room did before: the oldest went, the handheld among them.
        {"silent strangers that came after a handheld sending at 1 MB/s",
         {{"handheld", 0, Handheld(1024 * 1024, 2)},
          {"stranger", 100, {Waiting(1900)}},
          {"newer stranger", 1500, {Waiting(500)}}},
         2000,
         "stranger"},
        {"a stranger trickling a byte every 10 ms, beside a handheld",
         {{"handheld", 0, Handheld(1024 * 1024, 2)}, {"trickler", 1000, std::vector<Step>(100, Wait(10, 1))}},
         2000,
         "trickler"},
        {"a stranger that sent a burst and went silent, beside a handheld",
         {{"handheld", 0, Handheld(1024 * 1024, 2)}, {"burst", 1000, {Wait(1, 64 * 1024), Waiting(999)}}},
         2000,
         "burst"},
        {"a stranger sending just below the least pace, beside a handheld at it",
         {{"handheld", 0, Handheld(256 * 1024, 4)}, {"slow", 0, Handheld(200 * 1024, 4)}},
         4000,
         "slow"},
        // A newcomer has not kept the desktop waiting yet; a silent peer has.
        {"a newcomer at its first round trips, beside a stranger silent for 100 ms",
         {{"silent", 0, {Waiting(110)}}, {"newcomer", 100, {Wait(2, 2), Wait(2, 8), Wait(2, 19), Waiting(4)}}},
         110,
         "silent"},
        // Time the desktop spends on its own work costs the peer nothing.
        {"the desktop reading one peer's database, waiting for the other's next word",
         {{"read", 0, {Wait(100, 100 * 1024), Work(2000)}}, {"waited", 0, {Wait(100, 100 * 1024), Waiting(2000)}}},
         2100,
         "waited"},
        {"of equals, the one heard from longest ago",
         {{"early", 0, {Wait(0, 10)}}, {"late", 500, {Wait(0, 10)}}},
         1000,
         "early"},
    };
    for (const auto& c : cases) EXPECT_EQ(DroppedFor(c.pasts, c.nowMs), c.dropped) << c.what;
}

TEST(SyncWaitingRoom, StrangersFromEveryAddressNeverPushOutAHandheldAtItsPace)
{
    // A handheld sends 2 MB at 1 MB/s in 4 KB chunks, each answered, while
    // strangers from 64 addresses connect at 300 a second: silent ones, and
    // ones that send a few bytes every 10 ms to look busy.
    for (int fewBytes : {0, 8}) {
        int64_t clock = 0;
        Peers peers(CSyncWaitingRoom::FreeSpace(), [&clock] { return clock; });
        const unsigned handheld = peers.Enter("192.168.1.20");
        const std::shared_ptr<CSyncPeerPace> pace = peers.room.Pace(handheld);
        std::vector<std::pair<unsigned, std::shared_ptr<CSyncPeerPace>>> strangers;
        int64_t nextStranger = 0, sent = 0;
        pace->BeginWait(clock);
        for (clock = 0; sent < 2 * 1024 * 1024; ++clock) {
            if (clock % 4 == 0) {
                pace->EndWait(clock, 4096);
                sent += 4096;
                pace->BeginWait(clock);
            }
            if (fewBytes && clock % 10 == 0)
                for (auto& stranger : strangers) {
                    stranger.second->EndWait(clock, fewBytes);
                    stranger.second->BeginWait(clock);
                }
            while (nextStranger * 1000 / 300 <= clock) {
                const unsigned ticket = peers.Enter("127.0." + std::to_string(nextStranger % 64) + ".1");
                strangers.emplace_back(ticket, peers.room.Pace(ticket));
                strangers.back().second->BeginWait(clock);
                ++nextStranger;
            }
            ASSERT_LE(peers.room.Waiting(), CSyncWaitingRoom::kPlaces);
        }
        const std::vector<unsigned> dropped = peers.Dropped();
        EXPECT_EQ(std::count(dropped.begin(), dropped.end(), handheld), 0) << fewBytes << " bytes every 10 ms";
        EXPECT_GT(dropped.size(), 500u);
    }
}

TEST(SyncWaitingRoom, TheGateTellsThePaceWhatItWaitedAndReceived)
{
    // A peer that answers each receive after 10 ms with 100 bytes: 10 KB/s.
    class CSlowPeer : public ISyncTransport {
    public:
        int64_t now = 0;
        int Receive(uint8_t* buffer, size_t size, int) override
        {
            now += 10;
            const size_t n = std::min<size_t>(size, 100);
            std::memset(buffer, 'x', n);
            return static_cast<int>(n);
        }
        int Send(const uint8_t*, size_t, int) override { return 0; }
    } peer;
    auto pace = std::make_shared<CSyncPeerPace>(0);
    CSyncGateTransport gate(peer, CSyncGateTransport::kQuietMs, [&peer] { return peer.now; });
    gate.SetPace(pace);
    uint8_t buffer[256];
    for (int i = 0; i < 50; ++i) ASSERT_EQ(gate.Receive(buffer, sizeof buffer, 1000), 100);
    EXPECT_EQ(pace->Bytes(), 5000);
    EXPECT_EQ(pace->Standing(peer.now), 5000 - 500 * CSyncPeerPace::kLeastBytesPerMs);
    EXPECT_EQ(pace->LastHeardMs(), 500);
    // Past the check the room no longer weighs the session.
    gate.Open();
    gate.Receive(buffer, sizeof buffer, 1000);
    EXPECT_EQ(pace->Bytes(), 5000);
}
