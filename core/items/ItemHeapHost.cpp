// The host build's item memory: the ordinary allocator, where the sanitizers
// see every block.
#include <new>

#include "core/items/ItemHeap.h"

void* AllocateItemMemory(size_t size) { return ::operator new(size); }

void FreeItemMemory(void* block) noexcept { ::operator delete(block); }
