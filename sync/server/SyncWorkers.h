#pragma once
// CSyncWorkers: the threads the sync server runs its sessions on. A job
// handed over runs on an idle thread, on a new one while fewer than the
// most run, or else on the first thread to finish its job: whoever hands a
// job over never waits. A thread that has had nothing to do for a while
// ends, so that what a crowd of connections took (threads, and the memory
// each holds) is given back once the crowd has gone; while there is work
// the threads are kept, as under Wine a new thread costs milliseconds, more
// than a silent stranger's whole visit.
//
// Portable: the server's jobs are Winsock sessions, the pool knows only
// jobs.
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <thread>
#include <vector>

class CSyncWorkers {
public:
    using Job = std::function<void()>;

    // most: threads at once at most (at least 1); idleMs: how long a thread
    // waits for a job before it ends.
    CSyncWorkers(size_t most, int idleMs);
    // Close.
    ~CSyncWorkers();
    CSyncWorkers(const CSyncWorkers&) = delete;
    CSyncWorkers& operator=(const CSyncWorkers&) = delete;

    // Runs the job on a thread of the pool; false once closed (not run).
    bool Hand(Job job);
    // Takes no more jobs, runs those handed over and waits for every thread.
    void Close();

    // Threads alive, those of them waiting for a job, and jobs handed over
    // that wait for a thread.
    size_t Threads() const;
    size_t Idle() const;
    size_t Waiting() const;

private:
    void Work();

    const size_t m_most;
    const int m_idleMs;
    mutable std::mutex m_lock;
    std::condition_variable m_handed;
    std::condition_variable m_listed;
    std::deque<Job> m_jobs;
    std::map<std::thread::id, std::thread> m_threads;
    // Threads being made, not listed yet.
    size_t m_starting = 0;
    size_t m_idle = 0;
    // Threads that ended idle: each is joined by the next one to end, the
    // last by Close.
    std::vector<std::thread> m_ended;
    bool m_closed = false;
};
