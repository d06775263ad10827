#pragma once
// CSyncWaitingRoom: the Wi-Fi sync sessions that have not passed their
// password check yet, and the disk space they may take meanwhile. Anybody
// on the network can connect, and until the check nothing a peer sends is
// trusted, nor the room it takes:
// - Places: a peer address has at most kPlacesPerAddress sessions waiting
//   and all together at most kPlaces. A new peer always gets in: the waiting
//   session that has done least (SyncPeerPace.h: the one that kept the
//   desktop waiting longest for the fewest bytes) of its own address, or
//   when every place is taken of all, is dropped for it. Strangers that hold
//   their places silent, or trickling a few bytes, from as many addresses as
//   they like, go before a handheld that is sending at its pace.
// - Bytes: every file a waiting session receives is first reserved here by
//   its announced size (one session's own share is CSyncIntake's). All
//   waiting sessions together hold at most kTotalBytes, and never so much
//   that the disk's free space would fall below kFreeMarginBytes, whatever
//   a peer announces. A file that does not fit has the other waiting
//   sessions that hold bytes dropped, those that have done least first,
//   until it fits; their bytes count until their files are gone. A file that
//   cannot fit is refused.
// A session that waits for its turn at the password check (the stage, one
// at a time) waits here too, its bytes still counted. A session that has
// its turn, or has ended, leaves the room with its bytes.
// Dropping a session ends its connection (the drop given at entry, called
// under the room's lock, so it must not wait), which ends its receive, and
// its wait for its turn.
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>

#include "sync/server/SyncPeerPace.h"

class CSyncWaitingRoom {
public:
    static constexpr int kPlaces = 64;
    static constexpr int kPlacesPerAddress = 8;
    static constexpr int64_t kTotalBytes = 256LL * 1024 * 1024;
    static constexpr int64_t kFreeMarginBytes = 256LL * 1024 * 1024;
    // How long a file waits for dropped sessions to give their bytes back.
    static constexpr int kReleaseWaitMs = 5000;

    // The bytes free where the sessions write; negative when not known.
    using FreeSpace = std::function<int64_t()>;
    using Drop = std::function<void()>;
    using Clock = std::function<int64_t()>;  // milliseconds, the paces' clock

    explicit CSyncWaitingRoom(FreeSpace freeSpace = FreeSpace(), Clock clock = Clock());
    CSyncWaitingRoom(const CSyncWaitingRoom&) = delete;
    CSyncWaitingRoom& operator=(const CSyncWaitingRoom&) = delete;

    // A new peer's session: its ticket (never 0), after dropping what must
    // make way; 0 once the room is closed.
    unsigned Enter(const std::string& address, Drop drop);
    // What the session has done, for its receives to keep; none for a ticket
    // that is not in the room.
    std::shared_ptr<CSyncPeerPace> Pace(unsigned ticket) const;
    // Room for a file of size bytes that the session is about to receive:
    // false when refused (or the session was dropped).
    bool Reserve(unsigned ticket, int64_t size);
    // The session has its turn at the password check: it leaves the room and
    // is never dropped.
    void PassCheck(unsigned ticket) { Leave(ticket); }
    // The session ended and its files are gone.
    void Leave(unsigned ticket);
    // Drops every waiting session and refuses every new one.
    void Close();

    int Waiting() const;
    int64_t Reserved() const;

private:
    struct Session {
        std::string address;
        Drop drop;
        std::shared_ptr<CSyncPeerPace> pace;
        int64_t bytes = 0;
        bool dropped = false;
    };
    using Sessions = std::map<unsigned, Session>;  // oldest first

    // Drops the session that has done least of those that pass the test
    // (the oldest of equals); false when none does.
    template <typename Test> bool DropLeast(Test test);
    bool Fits(int64_t cost) const;

    FreeSpace m_freeSpace;
    Clock m_clock;
    mutable std::mutex m_lock;
    std::condition_variable m_released;
    Sessions m_sessions;
    unsigned m_next = 1;
    int64_t m_reserved = 0;
    bool m_closed = false;
};
