#include <windows.h>

#include <malloc.h>

#include <algorithm>
#include <cstdint>

#include "core/crypto/FreedMemoryWipe.h"
#include "core/crypto/SecureZero.h"

namespace {

struct FreeBlock {
    uintptr_t start;
    size_t size;
    // How far from its start it has been taken.
    uintptr_t taken;
};

// A list kept in pages of its own: blocks of the heap being wiped must not
// be taken or given back for the bookkeeping.
template <class T> class PageList {
public:
    ~PageList()
    {
        if (m_items) ::VirtualFree(m_items, 0, MEM_RELEASE);
    }
    bool Push(const T& item)
    {
        if (m_count == m_room && !Grow()) return false;
        m_items[m_count++] = item;
        return true;
    }
    void Clear() { m_count = 0; }
    size_t Count() const { return m_count; }
    T* begin() { return m_items; }
    T* end() { return m_items + m_count; }

private:
    bool Grow()
    {
        const size_t room = m_room ? m_room * 2 : 4096;
        T* items = static_cast<T*>(::VirtualAlloc(nullptr, room * sizeof(T), MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE));
        if (!items) return false;
        if (m_items) {
            std::copy(m_items, m_items + m_count, items);
            ::VirtualFree(m_items, 0, MEM_RELEASE);
        }
        m_items = items;
        m_room = room;
        return true;
    }
    T* m_items = nullptr;
    size_t m_count = 0;
    size_t m_room = 0;
};

// Requests stay well below the size from which a heap gives a block pages
// of its own: a larger free block is taken in pieces.
constexpr size_t kPiece = 256 * 1024;

// The free blocks of the heap in the order of their addresses, each cut to
// the committed memory it lies in (the system may tell a size past it for a
// heap's last block).
bool ListFreeBlocks(HANDLE heap, PageList<FreeBlock>& blocks)
{
    blocks.Clear();
    PROCESS_HEAP_ENTRY entry{};
    while (::HeapWalk(heap, &entry)) {
        if (entry.wFlags & (PROCESS_HEAP_ENTRY_BUSY | PROCESS_HEAP_REGION | PROCESS_HEAP_UNCOMMITTED_RANGE)) continue;
        MEMORY_BASIC_INFORMATION info{};
        if (!entry.lpData || ::VirtualQuery(entry.lpData, &info, sizeof info) != sizeof info) continue;
        if (info.State != MEM_COMMIT) continue;
        const uintptr_t start = (uintptr_t)entry.lpData;
        const uintptr_t committedEnd = (uintptr_t)info.BaseAddress + info.RegionSize;
        const size_t size = std::min<size_t>(entry.cbData, committedEnd - start);
        if (size < 16) continue;
        if (!blocks.Push({start, size, start})) return false;
    }
    std::sort(blocks.begin(), blocks.end(), [](const FreeBlock& a, const FreeBlock& b) { return a.start < b.start; });
    return true;
}

// The data of a block taken from a free block starts at most a header
// before it.
constexpr uintptr_t kHeader = 64;

// The listed free block a block the heap gave lies in; none when the heap
// met the request elsewhere (memory it had to add).
FreeBlock* FreeBlockOf(PageList<FreeBlock>& blocks, uintptr_t at)
{
    FreeBlock* after = std::upper_bound(blocks.begin(), blocks.end(), at + kHeader,
                                        [](uintptr_t a, const FreeBlock& b) { return a < b.start; });
    if (after == blocks.begin()) return nullptr;
    FreeBlock* block = after - 1;
    return at < block->start + block->size ? block : nullptr;
}

// Takes every free block of the heap, zeroes it and gives it back. The heap
// keeps its free blocks in lists by size and meets a request from the first
// of the list that fits, not from the block the request was made for: every
// block it gives that lies in a listed free block is kept and zeroed, and
// the same request is made again until the block it was made for has been
// taken or the heap meets it with memory that was not free. Largest first, so
// that a small request does not cut up a large block; what a round leaves
// free the next takes.
size_t WipeFreeBlocks(HANDLE heap)
{
    size_t wiped = 0;
    if (!::HeapLock(heap)) return 0;
    {
        PageList<FreeBlock> blocks;
        PageList<size_t> order;
        PageList<void*> taken;
        bool full = false;
        for (int round = 0; round < 8 && !full; ++round) {
            if (!ListFreeBlocks(heap, blocks) || blocks.Count() == 0) break;
            order.Clear();
            for (size_t i = 0; i < blocks.Count() && !full; ++i) full = !order.Push(i);
            FreeBlock* listed = blocks.begin();
            std::sort(order.begin(), order.end(), [&](size_t a, size_t b) { return listed[a].size > listed[b].size; });
            size_t landed = 0;
            for (size_t index : order) {
                FreeBlock& free = listed[index];
                while (!full && free.taken < free.start + free.size) {
                    const size_t left = free.start + free.size - free.taken;
                    // Less than a header's room is what is left of its
                    // links beside a block taken over the rest.
                    if (free.taken != free.start && left < kHeader) break;
                    // Its whole room first (a block in use has a smaller
                    // header than a free one): a request of its data size
                    // leaves a tail of it unused.
                    const bool whole = left <= kPiece;
                    const size_t requests[3] = {whole ? left + 16 : kPiece, whole ? left + 8 : 0, whole ? left : 0};
                    void* block = nullptr;
                    FreeBlock* in = nullptr;
                    for (size_t request : requests) {
                        if (request == 0) continue;
                        block = ::HeapAlloc(heap, 0, request);
                        if (!block) continue;
                        in = FreeBlockOf(blocks, (uintptr_t)block);
                        if (in) break;
                        ::HeapFree(heap, 0, block);
                        block = nullptr;
                    }
                    if (!block) break;
                    const SIZE_T size = ::HeapSize(heap, 0, block);
                    const bool sized = size != (SIZE_T)-1;
                    if (sized) {
                        SecureZero(block, size);
                        wiped += size;
                    }
                    ++landed;
                    if (!taken.Push(block)) {
                        ::HeapFree(heap, 0, block);
                        full = true;
                    }
                    const uintptr_t end = (uintptr_t)block + (sized ? size : 0);
                    // The rest of the block it lies in, if this one took it
                    // further; a block it took from before the start of that
                    // rest leaves the rest to the next round.
                    if (end <= in->taken) {
                        if (in == &free) break;
                        continue;
                    }
                    in->taken = end;
                }
            }
            if (landed == 0) break;
        }
        for (void* block : taken) ::HeapFree(heap, 0, block);
    }
    ::HeapUnlock(heap);
    return wiped;
}

// The most a block in use is given beyond its size: the rest of a free
// block too small to stand alone.
constexpr size_t kTail = 64;

// How far the block grows in place, in steps of 8 up to kTail; it is left
// that large.
size_t GrowOverTail(HANDLE heap, void* data, size_t size)
{
    const auto grows = [&](size_t room) {
        return ::HeapReAlloc(heap, HEAP_REALLOC_IN_PLACE_ONLY, data, size + room) == data;
    };
    if (grows(kTail)) return kTail;
    size_t grown = 0;
    size_t refused = kTail;
    while (refused - grown > 8) {
        const size_t room = (grown + refused) / 2 & ~(size_t)7;
        if (grows(room))
            grown = room;
        else
            refused = room;
    }
    return grown;
}

// The unused tail of every block in use: a block is often larger than its
// size, and what lay there before stays. Each block is grown in place over
// its tail, the tail zeroed, and the block shrunk back; its data is neither
// moved nor touched.
size_t WipeTails(HANDLE heap)
{
    size_t wiped = 0;
    if (!::HeapLock(heap)) return 0;
    {
        PageList<void*> used;
        PROCESS_HEAP_ENTRY entry{};
        bool listed = true;
        while (listed && ::HeapWalk(heap, &entry))
            if ((entry.wFlags & PROCESS_HEAP_ENTRY_BUSY) && entry.lpData) listed = used.Push(entry.lpData);
        for (void* data : used) {
            const SIZE_T size = ::HeapSize(heap, 0, data);
            if (size == (SIZE_T)-1) continue;
            const size_t room = GrowOverTail(heap, data, size);
            if (room == 0) continue;
            SecureZero(static_cast<uint8_t*>(data) + size, room);
            ::HeapReAlloc(heap, HEAP_REALLOC_IN_PLACE_ONLY, data, size);
            wiped += room;
        }
    }
    ::HeapUnlock(heap);
    return wiped;
}

size_t WipeHeap(HANDLE heap) { return WipeFreeBlocks(heap) + WipeTails(heap); }

}  // namespace

size_t WipeFreedHeapMemory()
{
    size_t wiped = WipeHeap(::GetProcessHeap());
    const HANDLE runtime = reinterpret_cast<HANDLE>(_get_heap_handle());
    if (runtime && runtime != ::GetProcessHeap()) wiped += WipeHeap(runtime);
    return wiped;
}
