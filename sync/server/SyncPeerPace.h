#pragma once
// CSyncPeerPace: what a peer before its password check has done, as the
// waiting room weighs it when a place must be made. Its standing is the
// bytes the desktop received from it less the bytes a handheld at the least
// pace would have sent in the time the desktop waited for them: every byte
// earns one, every millisecond of waiting costs kLeastBytesPerMs. Time the
// desktop spends on its own work (reading the database, writing files,
// waiting for a processor on a loaded machine) costs the peer nothing.
//
// A silent peer sinks the whole time it is waited for; a peer trickling a
// few bytes sinks nearly as fast, however often it sends; a handheld that
// sends at its pace rises. A newcomer stands at zero: above every peer that
// has kept the desktop waiting longer than a few of its own round trips.
// Only a peer that sends faster than the least pace stands above a handheld
// that does, and it pays for that in bytes.
//
// Written by the session's thread (its receives), read by the thread that
// weighs the room; each value is read whole, the three together need not be.
#include <atomic>
#include <cstdint>

class CSyncPeerPace {
public:
    // The least pace of a handheld before its check, as the gate asks it
    // over the whole receiving (250 KB a second).
    static constexpr int64_t kLeastBytesPerMs = 256;

    // The steady clock every pace is read by, in milliseconds.
    static int64_t SteadyNowMs();

    explicit CSyncPeerPace(int64_t enteredMs) : m_lastHeardMs(enteredMs) {}
    CSyncPeerPace(const CSyncPeerPace&) = delete;
    CSyncPeerPace& operator=(const CSyncPeerPace&) = delete;

    // The desktop waits for the peer from nowMs on.
    void BeginWait(int64_t nowMs);
    // The wait ended at nowMs with got bytes (none: 0).
    void EndWait(int64_t nowMs, int64_t got);

    // Bytes received less what the waits cost, a wait still running included.
    int64_t Standing(int64_t nowMs) const;
    // When the peer last sent anything (its entry before that).
    int64_t LastHeardMs() const { return m_lastHeardMs.load(); }
    int64_t Bytes() const { return m_bytes.load(); }

    // Whether a has done less than b at nowMs: the lower standing, or at the
    // same standing the one silent for longer.
    static bool DoneLess(const CSyncPeerPace& a, const CSyncPeerPace& b, int64_t nowMs);

private:
    static constexpr int64_t kNotWaiting = -1;

    std::atomic<int64_t> m_bytes{0};
    std::atomic<int64_t> m_waitedMs{0};
    std::atomic<int64_t> m_waitingSinceMs{kNotWaiting};
    std::atomic<int64_t> m_lastHeardMs;
};
