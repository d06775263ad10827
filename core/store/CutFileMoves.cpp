/*
 * Keeps one wait callback per registered owner in a process-wide map guarded by one mutex.
 * WaitForCutFileMoves calls each callback while holding that lock, so registration and
 * unregistration wait for it to finish.
 */
#include "core/store/CutFileMoves.h"

#include <map>
#include <mutex>
#include <utility>

namespace {

struct Movers {
    std::mutex mutex;
    std::map<const void*, std::function<void()>> waits;
};

Movers& TheMovers()
{
    // Created on first use; the language makes that first initialisation thread-safe.
    static Movers movers;
    return movers;
}

}  // namespace

void WaitForCutFileMoves()
{
    Movers& movers = TheMovers();
    // Held while waiting: a mover that ends meanwhile waits to go.
    std::lock_guard<std::mutex> lock(movers.mutex);
    for (auto& mover : movers.waits) mover.second();
}

void RegisterCutFileMover(const void* owner, std::function<void()> wait)
{
    Movers& movers = TheMovers();
    std::lock_guard<std::mutex> lock(movers.mutex);
    // Registering the same owner again replaces its earlier wait.
    movers.waits[owner] = std::move(wait);
}

void UnregisterCutFileMover(const void* owner)
{
    Movers& movers = TheMovers();
    std::lock_guard<std::mutex> lock(movers.mutex);
    movers.waits.erase(owner);
}
