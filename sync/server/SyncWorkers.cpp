#include "sync/server/SyncWorkers.h"

#include <chrono>
#include <system_error>

CSyncWorkers::CSyncWorkers(size_t most, int idleMs) : m_most(most > 0 ? most : 1), m_idleMs(idleMs) {}

CSyncWorkers::~CSyncWorkers() { Close(); }

bool CSyncWorkers::Hand(Job job)
{
    std::unique_lock<std::mutex> lock(m_lock);
    if (m_closed) return false;
    m_jobs.push_back(std::move(job));
    if (m_jobs.size() <= m_idle || m_threads.size() + m_starting >= m_most) {
        m_handed.notify_one();
        return true;
    }
    // Made outside the lock: the threads at work go on meanwhile.
    ++m_starting;
    lock.unlock();
    std::thread thread;
    try {
        thread = std::thread([this] { Work(); });
    } catch (const std::system_error&) {
        // None to be had now: the job waits for a thread at work, or for
        // the one the next hand-over makes.
    }
    lock.lock();
    --m_starting;
    if (thread.joinable()) {
        const std::thread::id id = thread.get_id();
        m_threads.emplace(id, std::move(thread));
    }
    m_listed.notify_all();
    return true;
}

void CSyncWorkers::Work()
{
    std::vector<std::thread> ended;
    std::unique_lock<std::mutex> lock(m_lock);
    for (;;) {
        ++m_idle;
        m_handed.wait_for(lock, std::chrono::milliseconds(m_idleMs), [this] { return m_closed || !m_jobs.empty(); });
        --m_idle;
        if (!m_jobs.empty()) {
            Job job = std::move(m_jobs.front());
            m_jobs.pop_front();
            lock.unlock();
            job();
            // What the job holds goes before the next one starts.
            job = nullptr;
            lock.lock();
            continue;
        }
        // Close joins it.
        if (m_closed) return;
        // Idle for long: the thread ends, once it is listed and so can be
        // joined.
        auto self = m_threads.find(std::this_thread::get_id());
        if (self == m_threads.end()) continue;
        ended.swap(m_ended);
        m_ended.push_back(std::move(self->second));
        m_threads.erase(self);
        break;
    }
    lock.unlock();
    // They have ended, or are about to.
    for (std::thread& thread : ended) thread.join();
}

void CSyncWorkers::Close()
{
    std::vector<std::thread> threads;
    {
        std::unique_lock<std::mutex> lock(m_lock);
        m_closed = true;
        m_handed.notify_all();
        m_listed.wait(lock, [this] { return m_starting == 0; });
        for (auto& entry : m_threads) threads.push_back(std::move(entry.second));
        m_threads.clear();
        for (std::thread& thread : m_ended) threads.push_back(std::move(thread));
        m_ended.clear();
    }
    for (std::thread& thread : threads) thread.join();
}

size_t CSyncWorkers::Threads() const
{
    std::lock_guard<std::mutex> lock(m_lock);
    return m_threads.size() + m_starting;
}

size_t CSyncWorkers::Idle() const
{
    std::lock_guard<std::mutex> lock(m_lock);
    return m_idle;
}

size_t CSyncWorkers::Waiting() const
{
    std::lock_guard<std::mutex> lock(m_lock);
    return m_jobs.size();
}
