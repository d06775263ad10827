// The host build's item memory: the ordinary allocator, where the sanitizers
// see every block. Each block carries its size ahead of it, so that it goes
// back zeroed: items hold decrypted values.
#include <cstddef>
#include <new>

#include "core/crypto/SecureZero.h"
#include "core/items/ItemHeap.h"

namespace {

constexpr size_t kHeader = alignof(std::max_align_t) > sizeof(size_t) ? alignof(std::max_align_t) : sizeof(size_t);

}  // namespace

void* AllocateItemMemory(size_t size)
{
    auto* raw = static_cast<unsigned char*>(::operator new(size + kHeader));
    *reinterpret_cast<size_t*>(raw) = size;
    return raw + kHeader;
}

void FreeItemMemory(void* block) noexcept
{
    if (!block) return;
    unsigned char* raw = static_cast<unsigned char*>(block) - kHeader;
    SecureZero(block, *reinterpret_cast<size_t*>(raw));
    ::operator delete(raw);
}
