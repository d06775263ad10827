#include <windows.h>

#include <cstdint>

#include "core/crypto/StackWipe.h"

namespace {

struct Range {
    uintptr_t low;
    uintptr_t high;
};

// Enough for the regions of a stack: its used part, its guard page and what
// is reserved below it.
constexpr int kMostRanges = 16;

// The frames of the calls that list and zero the ranges lie within this much
// below the caller's frame; the last step overwrites it from above.
constexpr size_t kOwnFrames = 2048;

uintptr_t StackPointer()
{
    uintptr_t sp;
#if defined(__x86_64__)
    __asm__ __volatile__("mov %%rsp, %0" : "=r"(sp));
#else
    sp = (uintptr_t)__builtin_frame_address(0);
#endif
    return sp;
}

// The pages of the stack below 'top' that the thread can write without
// moving its guard page: committed, writable and not the guard itself.
__attribute__((noinline)) int UsedRanges(uintptr_t top, Range* ranges)
{
    MEMORY_BASIC_INFORMATION info{};
    if (::VirtualQuery((const void*)top, &info, sizeof info) != sizeof info) return 0;
    const uintptr_t bottom = (uintptr_t)info.AllocationBase;
    int count = 0;
    for (uintptr_t at = bottom; at < top && count < kMostRanges;) {
        if (::VirtualQuery((const void*)at, &info, sizeof info) != sizeof info) break;
        const uintptr_t end = (uintptr_t)info.BaseAddress + info.RegionSize;
        if (end <= at || (uintptr_t)info.AllocationBase != bottom) break;
        const bool writable = info.State == MEM_COMMIT && !(info.Protect & (PAGE_GUARD | PAGE_NOACCESS)) &&
                              (info.Protect & (PAGE_READWRITE | PAGE_EXECUTE_READWRITE));
        if (writable) ranges[count++] = {at, end < top ? end : top};
        at = end;
    }
    return count;
}

// Zeroes the ranges below this function's own frame, page by page, only
// where a page holds something: a page never used reads as zeros and is
// left alone, so that no memory is given to it. It calls nothing while it
// writes, so no frame lies in what it overwrites.
__attribute__((noinline)) size_t ZeroBelowOwnFrame(const Range* ranges, int count)
{
    const uintptr_t top = StackPointer() & ~(uintptr_t)7;
    size_t wiped = 0;
    for (int r = 0; r < count; ++r) {
        const uintptr_t low = (ranges[r].low + 7) & ~(uintptr_t)7;
        const uintptr_t high = ranges[r].high < top ? ranges[r].high & ~(uintptr_t)7 : top;
        for (uintptr_t page = low; page < high;) {
            const uintptr_t next = (page | 4095) + 1 < high ? (page | 4095) + 1 : high;
            volatile uint64_t* words = reinterpret_cast<volatile uint64_t*>(page);
            const size_t n = (next - page) / 8;
            size_t first = n;
            for (size_t i = 0; i < n; ++i)
                if (words[i] != 0) {
                    first = i;
                    break;
                }
            for (size_t i = first; i < n; ++i) words[i] = 0;
            wiped += (n - first) * 8;
            page = next;
        }
    }
    return wiped;
}

// Lists and zeroes; its frame lies below the caller's, in what the next
// step overwrites.
__attribute__((noinline)) size_t WipeBelowCaller()
{
    Range ranges[kMostRanges] = {};
    const int count = UsedRanges(StackPointer(), ranges);
    return ZeroBelowOwnFrame(ranges, count);
}

// Overwrites what the calls before it left just below the caller's frame,
// and the room the caller keeps for its callees' arguments, which is this
// function's to use.
__attribute__((noinline)) void ZeroOwnFrames()
{
    volatile uint8_t frames[kOwnFrames];
    for (size_t i = 0; i < kOwnFrames; ++i) frames[i] = 0;
    (void)frames[0];
#if defined(__x86_64__)
    // Above the return address and the saved frame pointer.
    volatile uint64_t* home = reinterpret_cast<volatile uint64_t*>((char*)__builtin_frame_address(0) + 16);
    for (int i = 0; i < 4; ++i) home[i] = 0;
#endif
}

}  // namespace

// Its own frame holds nothing but what it keeps for its callees.
__attribute__((noinline)) size_t WipeUnusedStack()
{
    const size_t wiped = WipeBelowCaller();
    ZeroOwnFrames();
    return wiped;
}
