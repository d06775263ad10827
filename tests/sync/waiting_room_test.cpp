// The sessions waiting for their password check: a new peer always gets a
// place, and what all of them may write is bounded whatever they announce.
#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "sync/server/SyncWaitingRoom.h"

namespace {

const int64_t kMB = 1024 * 1024;

struct Peers {
    CSyncWaitingRoom room;
    std::vector<unsigned> dropped;
    std::mutex lock;

    explicit Peers(CSyncWaitingRoom::FreeSpace free = CSyncWaitingRoom::FreeSpace()) : room(std::move(free)) {}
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
