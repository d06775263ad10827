#include <windows.h>

#include <new>

#include "core/crypto/SecureZero.h"
#include "core/items/ItemHeap.h"

namespace {

// Under Wine a heap gives the pages of freed blocks back to the system at once,
// all but its initial commit, and a load then faulted every page in again.
// This commit holds about 90,000 records with their packed forms (100,000
// take about 70 MB); a committed page takes memory only once it is touched.
constexpr SIZE_T kItemHeapCommit = SIZE_T(64) << 20;

HANDLE ItemHeap()
{
    // Serialised (the sync sessions load databases on their own threads).
    // When the commit cannot be had, a heap without one still works.
    static const HANDLE heap = [] {
        HANDLE made = ::HeapCreate(0, kItemHeapCommit, 0);
        return made ? made : ::HeapCreate(0, 0, 0);
    }();
    return heap;
}

}  // namespace

void* AllocateItemMemory(size_t size)
{
    const HANDLE heap = ItemHeap();
    void* block = heap ? ::HeapAlloc(heap, 0, size ? size : 1) : nullptr;
    if (!block) throw std::bad_alloc();
    return block;
}

void FreeItemMemory(void* block) noexcept
{
    if (!block) return;
    // Items hold decrypted values: a block goes back zeroed.
    const SIZE_T size = ::HeapSize(ItemHeap(), 0, block);
    if (size != (SIZE_T)-1) SecureZero(block, size);
    ::HeapFree(ItemHeap(), 0, block);
}
