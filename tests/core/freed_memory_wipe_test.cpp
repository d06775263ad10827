// The wipe of what the process's heaps hold free: blocks freed by the system's
// heap and by the C runtime's, small, large and larger than one request,
// are overwritten, whatever lay in them, and so is the unused tail of a block
// in use; so are many small blocks of one size, freed between blocks that
// stay in use; blocks in use keep every byte, and both heaps stay whole. The
// whole memory of the process is searched, as another program could read it.
#include <gtest/gtest.h>

#include <windows.h>

#include <malloc.h>

#include <cstdint>
#include <cstdlib>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "core/crypto/FreedMemoryWipe.h"
#include "tests/support/ProcessMemory.h"

namespace {

// Random bytes, never a run the search could take for something else.
void FillAtRandom(void* block, size_t size)
{
    std::random_device random;
    auto* bytes = static_cast<uint8_t*>(block);
    for (size_t i = 0; i < size; ++i) bytes[i] = (uint8_t)(random() % 255 + 1);
}

// What a block holds at its start, middle and end, masked.
std::vector<zvtest::MaskedSecret> SamplesOf(const void* block, size_t size)
{
    const auto* bytes = static_cast<const uint8_t*>(block);
    const size_t sample = 16;
    return {zvtest::MaskedSecret(bytes, sample), zvtest::MaskedSecret(bytes + size / 2, sample),
            zvtest::MaskedSecret(bytes + size - sample, sample)};
}

struct Freed {
    const char* heap;
    size_t size;
};

TEST(FreedMemoryWipe, FreedBlocksOfTheSystemsHeapAndTheRuntimesAreOverwrittenAndBlocksInUseAreKept)
{
    const HANDLE system = ::GetProcessHeap();
    const HANDLE runtime = reinterpret_cast<HANDLE>(_get_heap_handle());
    // Small, as a conversion of a few words; a page; and more than the wipe
    // asks for at once. Each has a neighbour that stays in use.
    const Freed cases[] = {{"system", 300},  {"system", 5000},  {"system", 300000},  {"system", 700000},
                           {"runtime", 300}, {"runtime", 5000}, {"runtime", 300000}, {"runtime", 700000}};
    std::vector<std::vector<zvtest::MaskedSecret>> freedSamples;
    std::vector<void*> freed;
    std::vector<void*> kept;
    std::vector<std::vector<zvtest::MaskedSecret>> keptSamples;
    for (const Freed& c : cases) {
        const bool onSystem = std::string(c.heap) == "system";
        void* block = onSystem ? ::HeapAlloc(system, 0, c.size) : std::malloc(c.size);
        void* neighbour = onSystem ? ::HeapAlloc(system, 0, 64) : std::malloc(64);
        ASSERT_NE(nullptr, block);
        ASSERT_NE(nullptr, neighbour);
        FillAtRandom(block, c.size);
        FillAtRandom(neighbour, 64);
        freedSamples.push_back(SamplesOf(block, c.size));
        keptSamples.push_back(SamplesOf(neighbour, 64));
        freed.push_back(block);
        kept.push_back(neighbour);
    }
    // What is looked for and where, made before anything is freed: a block
    // taken after the frees could be a freed one.
    std::vector<zvtest::MaskedSecret> all;
    std::vector<size_t> caseOf;
    std::vector<const uint8_t*> where;
    for (size_t i = 0; i < freedSamples.size(); ++i) {
        const size_t at[] = {0, cases[i].size / 2, cases[i].size - 16};
        for (size_t k = 0; k < 3; ++k) {
            all.push_back(freedSamples[i][k]);
            caseOf.push_back(i);
            where.push_back(static_cast<const uint8_t*>(freed[i]) + at[k]);
        }
    }
    for (size_t i = 0; i < keptSamples.size(); ++i)
        for (const zvtest::MaskedSecret& sample : keptSamples[i]) {
            all.push_back(sample);
            caseOf.push_back(i + freedSamples.size());
            where.push_back(nullptr);
        }
    std::vector<bool> left(all.size(), true);
    // A block after them all in each heap: freed, they lie between blocks in
    // use, and the heap keeps their pages (it gives back the pages of a free
    // end of itself).
    void* systemTail = ::HeapAlloc(system, 0, 65536);
    void* runtimeTail = std::malloc(65536);
    for (size_t i = 0; i < freed.size(); ++i) {
        if (std::string(cases[i].heap) == "system")
            ::HeapFree(system, 0, freed[i]);
        else
            std::free(freed[i]);
    }
    // The heap keeps its own links at the start and end of a free block:
    // what is left of each freed one is read where it lay.
    for (size_t i = 0; i < freed.size(); ++i) {
        bool any = false;
        for (size_t s = 0; s < all.size(); ++s) {
            if (caseOf[s] != i) continue;
            uint8_t copy[16];
            SIZE_T got = 0;
            left[s] = ::ReadProcessMemory(::GetCurrentProcess(), where[s], copy, sizeof copy, &got) &&
                      got == sizeof copy && all[s].At(copy);
            SecureZeroMemory(copy, sizeof copy);
            any = any || left[s];
        }
        ASSERT_TRUE(any) << "the freed block of case " << i << " still holds its bytes";
    }

    EXPECT_GT(WipeFreedHeapMemory(), 0u);

    const std::vector<std::vector<std::string>> after = zvtest::FindEachInProcessMemory(all);
    for (size_t s = 0; s < all.size(); ++s) {
        const bool freedSample = caseOf[s] < freedSamples.size();
        const Freed& c = cases[freedSample ? caseOf[s] : caseOf[s] - freedSamples.size()];
        SCOPED_TRACE(std::string(freedSample ? "freed " : "kept neighbour of ") + c.heap + " " +
                     std::to_string(c.size));
        if (freedSample && left[s]) {
            EXPECT_EQ(std::vector<std::string>{}, after[s]);
        }
        // The neighbour in use holds what it held.
        if (!freedSample) {
            EXPECT_EQ(1u, after[s].size());
        }
    }
    EXPECT_TRUE(::HeapValidate(system, 0, nullptr));
    EXPECT_TRUE(::HeapValidate(runtime, 0, nullptr));
    // Both go on giving and taking blocks.
    for (size_t size : {size_t(24), size_t(4096), size_t(500000)}) {
        void* systemBlock = ::HeapAlloc(system, 0, size);
        void* runtimeBlock = std::malloc(size);
        EXPECT_NE(nullptr, systemBlock);
        EXPECT_NE(nullptr, runtimeBlock);
        ::HeapFree(system, 0, systemBlock);
        std::free(runtimeBlock);
    }
    for (size_t i = 0; i < kept.size(); ++i) {
        if (std::string(cases[i].heap) == "system")
            ::HeapFree(system, 0, kept[i]);
        else
            std::free(kept[i]);
    }
    ::HeapFree(system, 0, systemTail);
    std::free(runtimeTail);
}

// Many small blocks of several sizes freed between blocks that stay in use,
// as the system frees its conversions of a window's text: the heap keeps
// them in lists by size and meets a request from whichever block of the
// list comes first. Every freed block is overwritten, by the wipe run on a
// thread of its own as the lock runs it; every kept one holds what it held.
TEST(FreedMemoryWipe, ManySmallBlocksOfOneSizeFreedBetweenBlocksInUseAreEachOverwritten)
{
    const HANDLE system = ::GetProcessHeap();
    const struct {
        size_t size;
        size_t count;
    } sizes[] = {{64, 20000}, {300, 6000}, {1000, 3000}, {136, 2000}, {520, 1000}};
    size_t total = 0;
    for (const auto& s : sizes) total += s.count;
    // What is looked for, made before anything is freed: a 16-byte mark in
    // the middle of each block, where the heap keeps none of its links.
    std::vector<zvtest::MaskedSecret> marks;
    std::vector<size_t> sizeOf;
    std::vector<const uint8_t*> where;
    std::vector<void*> freed, kept;
    marks.reserve(total + total / 50);
    sizeOf.reserve(total + total / 50);
    where.reserve(total);
    freed.reserve(total);
    kept.reserve(total);
    // The sizes taken in turn, each block beside one that stays in use.
    for (size_t round = 0, made = 0; made < total; ++round) {
        for (const auto& s : sizes) {
            if (round >= s.count) continue;
            auto* block = static_cast<uint8_t*>(::HeapAlloc(system, 0, s.size));
            auto* neighbour = static_cast<uint8_t*>(::HeapAlloc(system, 0, s.size));
            ASSERT_NE(nullptr, block);
            ASSERT_NE(nullptr, neighbour);
            FillAtRandom(block, s.size);
            FillAtRandom(neighbour, s.size);
            const uint8_t* middle = block + s.size / 2 - 8;
            marks.emplace_back(middle, 16);
            sizeOf.push_back(s.size);
            where.push_back(middle);
            freed.push_back(block);
            kept.push_back(neighbour);
            ++made;
        }
    }
    // One kept block in fifty is looked for too.
    const size_t firstKept = marks.size();
    for (size_t i = 0; i < kept.size(); i += 50) {
        marks.emplace_back(static_cast<uint8_t*>(kept[i]) + sizeOf[i] / 2 - 8, 16);
        sizeOf.push_back(sizeOf[i]);
    }
    for (void* block : freed) ::HeapFree(system, 0, block);
    // Each mark is still where it lay once its block is free.
    size_t lying = 0;
    for (size_t i = 0; i < freed.size(); ++i) {
        uint8_t copy[16];
        SIZE_T got = 0;
        if (::ReadProcessMemory(::GetCurrentProcess(), where[i], copy, sizeof copy, &got) && got == sizeof copy &&
            marks[i].At(copy))
            ++lying;
        SecureZeroMemory(copy, sizeof copy);
    }
    ASSERT_EQ(freed.size(), lying) << "a freed block no longer holds its mark before the wipe";

    size_t wiped = 0;
    std::thread([&] { wiped = WipeFreedHeapMemory(); }).join();
    EXPECT_GT(wiped, 0u);

    const std::vector<std::vector<std::string>> after = zvtest::FindEachInProcessMemory(marks);
    for (const auto& s : sizes) {
        size_t left = 0, keptFound = 0, keptLooked = 0;
        std::string first;
        for (size_t i = 0; i < marks.size(); ++i) {
            if (sizeOf[i] != s.size) continue;
            if (i < firstKept) {
                if (!after[i].empty() && left++ == 0) first = after[i][0];
            } else {
                ++keptLooked;
                keptFound += after[i].size() == 1 ? 1 : 0;
            }
        }
        EXPECT_EQ(0u, left) << s.count << " freed blocks of " << s.size << " bytes; the first left: " << first;
        EXPECT_EQ(keptLooked, keptFound) << "kept blocks of " << s.size << " bytes";
    }
    EXPECT_TRUE(::HeapValidate(system, 0, nullptr));
    EXPECT_TRUE(::HeapValidate(reinterpret_cast<HANDLE>(_get_heap_handle()), 0, nullptr));
    // The heap goes on giving and taking blocks of those sizes.
    for (const auto& s : sizes) {
        void* block = ::HeapAlloc(system, 0, s.size);
        EXPECT_NE(nullptr, block);
        ::HeapFree(system, 0, block);
    }
    for (void* block : kept) ::HeapFree(system, 0, block);
}

// A block freed and taken again for less than its size keeps the rest as
// the new block's unused tail, with what the larger use left there: the tail
// is overwritten, the block keeps its size and every byte of it.
TEST(FreedMemoryWipe, TheUnusedTailOfABlockInUseIsOverwritten)
{
    const HANDLE heaps[] = {::GetProcessHeap(), reinterpret_cast<HANDLE>(_get_heap_handle())};
    for (HANDLE heap : heaps) {
        auto* block = static_cast<uint8_t*>(::HeapAlloc(heap, 0, 48));
        ASSERT_NE(nullptr, block);
        FillAtRandom(block, 48);
        const zvtest::MaskedSecret tail(block + 32, 8);
        ::HeapFree(heap, 0, block);
        auto* again = static_cast<uint8_t*>(::HeapAlloc(heap, 0, 32));
        ASSERT_EQ(block, again) << "the heap gives the freed block again";
        ASSERT_TRUE(tail.At(again + 32)) << "its tail still holds what lay there";
        FillAtRandom(again, 32);
        const zvtest::MaskedSecret own(again, 16);

        EXPECT_GT(WipeFreedHeapMemory(), 0u);

        const std::vector<std::vector<std::string>> after = zvtest::FindEachInProcessMemory({own, tail});
        EXPECT_EQ(1u, after[0].size()) << "the block's own bytes";
        EXPECT_EQ(std::vector<std::string>{}, after[1]) << "its tail";
        EXPECT_EQ(32u, ::HeapSize(heap, 0, again));
        EXPECT_TRUE(::HeapValidate(heap, 0, nullptr));
        ::HeapFree(heap, 0, again);
    }
}

}  // namespace
