/*
 * Admits waiting sessions and charges the disk space their files may take, all under one mutex.
 * Enter gives a ticket, Reserve charges a file's rounded cost to it, and Leave or PassCheck
 * removes the session along with its charge. A dropped session stays listed with its bytes until
 * it leaves, though it no longer counts as a place. m_released wakes a Reserve that waits for such
 * bytes.
 */
#include "sync/server/SyncWaitingRoom.h"

#include <chrono>

namespace {

// What a file takes on disk: its size in whole clusters, and one more for
// its entry.
const int64_t kCluster = 4096;

// For 5000 bytes: two clusters (8192) plus one for the entry gives 12288. An empty file still
// costs 4096.
int64_t DiskCost(int64_t size) { return (size + kCluster - 1) / kCluster * kCluster + kCluster; }

}  // namespace

CSyncWaitingRoom::CSyncWaitingRoom(FreeSpace freeSpace, Clock clock)
    : m_freeSpace(std::move(freeSpace)), m_clock(clock ? std::move(clock) : Clock(&CSyncPeerPace::SteadyNowMs))
{}

// Callers hold m_lock, and the drop callback runs under it.
template <typename Test> bool CSyncWaitingRoom::DropLeast(Test test)
{
    // Read once, so every comparison in the scan uses the same instant.
    const int64_t now = m_clock();
    Session* least = nullptr;
    // Oldest first: of equals the oldest stays the one found.
    for (auto& entry : m_sessions) {
        Session& session = entry.second;
        if (session.dropped || !test(entry.first, session)) continue;
        if (!least || CSyncPeerPace::DoneLess(*session.pace, *least->pace, now)) least = &session;
    }
    if (!least) return false;
    least->dropped = true;
    if (least->drop) least->drop();
    // A file of its own that waits for room is refused now.
    m_released.notify_all();
    return true;
}

unsigned CSyncWaitingRoom::Enter(const std::string& address, Drop drop)
{
    std::lock_guard<std::mutex> guard(m_lock);
    if (m_closed) return 0;
    int ofAddress = 0, waiting = 0;
    for (const auto& entry : m_sessions) {
        if (entry.second.dropped) continue;
        ++waiting;
        if (entry.second.address == address) ++ofAddress;
    }
    // Only one session goes per entry. A session of the address's own goes first, which also frees
    // a place overall.
    if (ofAddress >= kPlacesPerAddress)
        DropLeast([&address](unsigned, const Session& s) { return s.address == address; });
    else if (waiting >= kPlaces)
        DropLeast([](unsigned, const Session&) { return true; });
    const unsigned ticket = m_next++;
    // Past the largest ticket the count wraps to 0, which is skipped so that 0 still means closed.
    if (m_next == 0) m_next = 1;
    Session& session = m_sessions[ticket];
    session.address = address;
    session.drop = std::move(drop);
    session.pace = std::make_shared<CSyncPeerPace>(m_clock());
    return ticket;
}

std::shared_ptr<CSyncPeerPace> CSyncWaitingRoom::Pace(unsigned ticket) const
{
    std::lock_guard<std::mutex> guard(m_lock);
    auto found = m_sessions.find(ticket);
    return found == m_sessions.end() ? nullptr : found->second.pace;
}

// Caller holds m_lock.
bool CSyncWaitingRoom::Fits(int64_t cost) const
{
    if (m_reserved + cost > kTotalBytes) return false;
    // Free 400 MiB, reserved 100 MiB, cost 50 MiB leaves 250 MiB, under the margin, so this is
    // refused though the total allows it. Unknown free space checks only the total.
    const int64_t free = m_freeSpace ? m_freeSpace() : -1;
    // What is reserved may not be written yet: counted as still to come.
    return free < 0 || free - m_reserved - cost >= kFreeMarginBytes;
}

bool CSyncWaitingRoom::Reserve(unsigned ticket, int64_t size)
{
    if (size < 0) return false;
    const int64_t cost = DiskCost(size);
    std::unique_lock<std::mutex> lock(m_lock);
    // Fixed once, so wakes that find no room do not extend the wait.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kReleaseWaitMs);
    for (;;) {
        auto found = m_sessions.find(ticket);
        if (found == m_sessions.end() || found->second.dropped || m_closed) return false;
        Session& me = found->second;
        if (Fits(cost)) {
            me.bytes += cost;
            m_reserved += cost;
            return true;
        }
        // A file larger than the whole allowance never fits, whatever is dropped.
        if (cost > kTotalBytes) return false;
        bool coming = false;
        for (const auto& entry : m_sessions)
            if (entry.second.dropped && entry.second.bytes > 0) coming = true;
        // While a dropped session still holds bytes, those are awaited instead of another being
        // dropped. With nobody to drop, the file is refused.
        if (!coming &&
            !DropLeast([ticket](unsigned other, const Session& s) { return other != ticket && s.bytes > 0; }))
            return false;
        if (m_released.wait_until(lock, deadline) == std::cv_status::timeout) return false;
    }
}

void CSyncWaitingRoom::Leave(unsigned ticket)
{
    {
        std::lock_guard<std::mutex> guard(m_lock);
        auto found = m_sessions.find(ticket);
        // A ticket that is unknown or has already left changes nothing.
        if (found == m_sessions.end()) return;
        m_reserved -= found->second.bytes;
        m_sessions.erase(found);
    }
    // Wakes each waiting Reserve to recheck room, or to find its own session gone.
    m_released.notify_all();
}

void CSyncWaitingRoom::Close()
{
    {
        std::lock_guard<std::mutex> guard(m_lock);
        m_closed = true;
        for (auto& entry : m_sessions) {
            if (entry.second.dropped) continue;
            entry.second.dropped = true;
            if (entry.second.drop) entry.second.drop();
        }
    }
    m_released.notify_all();
}

int CSyncWaitingRoom::Waiting() const
{
    std::lock_guard<std::mutex> guard(m_lock);
    int waiting = 0;
    // Dropped sessions stay listed until they leave, but hold no place.
    for (const auto& entry : m_sessions)
        if (!entry.second.dropped) ++waiting;
    return waiting;
}

int64_t CSyncWaitingRoom::Reserved() const
{
    std::lock_guard<std::mutex> guard(m_lock);
    return m_reserved;
}
