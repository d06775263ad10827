/*
 * Keeps one peer's tally of received bytes and of time spent waiting for it. BeginWait and EndWait
 * bracket each receive, Standing nets the two, and DoneLess orders two peers by it.
 */
#include "sync/server/SyncPeerPace.h"

#include <algorithm>
#include <chrono>

int64_t CSyncPeerPace::SteadyNowMs()
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

void CSyncPeerPace::BeginWait(int64_t nowMs) { m_waitingSinceMs.store(nowMs); }

void CSyncPeerPace::EndWait(int64_t nowMs, int64_t got)
{
    // Exchange clears the mark, so each wait is counted once; an EndWait without a BeginWait adds
    // no time.
    const int64_t since = m_waitingSinceMs.exchange(kNotWaiting);
    if (since != kNotWaiting) m_waitedMs.fetch_add(std::max<int64_t>(nowMs - since, 0));
    if (got > 0) {
        m_bytes.fetch_add(got);
        m_lastHeardMs.store(nowMs);
    }
}

int64_t CSyncPeerPace::Standing(int64_t nowMs) const
{
    int64_t waited = m_waitedMs.load();
    const int64_t since = m_waitingSinceMs.load();
    if (since != kNotWaiting) waited += std::max<int64_t>(nowMs - since, 0);
    // For example, 512 bytes after 4 ms of waiting stand at 512 - 256 * 4 = -512.
    return m_bytes.load() - kLeastBytesPerMs * waited;
}

bool CSyncPeerPace::DoneLess(const CSyncPeerPace& a, const CSyncPeerPace& b, int64_t nowMs)
{
    const int64_t standingA = a.Standing(nowMs), standingB = b.Standing(nowMs);
    if (standingA != standingB) return standingA < standingB;
    return a.LastHeardMs() < b.LastHeardMs();
}
