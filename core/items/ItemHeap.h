#pragma once
// The memory of the record store's items (records, types, categories) and of
// their packed forms: one heap for the module (the program, the plug-in),
// made on first use and never destroyed, so an item may be freed at any time,
// on any thread and by any list, whichever database it was loaded in. Every
// block goes back to it.
//
// In the windows build it is a private heap that keeps the memory of freed
// items for the next ones: the system's heaps give the pages of freed blocks
// back at once, so each load of a database paid for its pages again. In the
// host build it is the ordinary allocator (the sanitizers watch it).
#include <cstddef>
#include <cstdint>
#include <vector>

// A block of at least size bytes; throws std::bad_alloc when there is none.
void* AllocateItemMemory(size_t size);
// Gives back a block of AllocateItemMemory; nothing for null.
void FreeItemMemory(void* block) noexcept;

// The allocator of the items' own buffers: blocks of the item heap.
template <class T> struct ItemAllocator {
    using value_type = T;
    ItemAllocator() = default;
    template <class U> ItemAllocator(const ItemAllocator<U>&) noexcept {}
    T* allocate(size_t count) { return static_cast<T*>(AllocateItemMemory(count * sizeof(T))); }
    void deallocate(T* block, size_t) noexcept { FreeItemMemory(block); }
    template <class U> bool operator==(const ItemAllocator<U>&) const noexcept { return true; }
    template <class U> bool operator!=(const ItemAllocator<U>&) const noexcept { return false; }
};

// An item's packed form.
using PackedForm = std::vector<uint8_t, ItemAllocator<uint8_t>>;
