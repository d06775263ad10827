#pragma once
// The database mutex held by another user of the file for as long as the
// object lives; a thread of its own stands for the other process.
#include <atomic>
#include <chrono>
#include <thread>

#include "core/store/DatabaseMutex.h"

namespace zvtest {

class HeldDatabaseMutex {
public:
    HeldDatabaseMutex()
        : m_holder([this] {
              CDatabaseMutexLock lock;
              m_held = true;
              while (!m_release) std::this_thread::sleep_for(std::chrono::milliseconds(5));
          })
    {
        while (!m_held) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    ~HeldDatabaseMutex()
    {
        m_release = true;
        m_holder.join();
    }
    HeldDatabaseMutex(const HeldDatabaseMutex&) = delete;
    HeldDatabaseMutex& operator=(const HeldDatabaseMutex&) = delete;

private:
    std::atomic<bool> m_held{false};
    std::atomic<bool> m_release{false};
    // Last: it starts once the flags exist.
    std::thread m_holder;
};

}  // namespace zvtest
