#pragma once
// The memory of the record store's items (records, types, categories): one
// heap for the module (the program, the plug-in), made on first use and never
// destroyed, so an item may be freed at any time, on any thread and by any
// list, whichever database it was loaded in. Every block goes back to it.
//
// In the windows build it is a private heap that keeps the memory of freed
// items for the next ones: the system's heaps give the pages of freed blocks
// back at once, so each load of a database paid for its pages again. In the
// host build it is the ordinary allocator (the sanitizers watch it).
#include <cstddef>

// A block of at least size bytes; throws std::bad_alloc when there is none.
void* AllocateItemMemory(size_t size);
// Gives back a block of AllocateItemMemory; nothing for null.
void FreeItemMemory(void* block) noexcept;
