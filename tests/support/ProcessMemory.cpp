#include "tests/support/ProcessMemory.h"

#include <winternl.h>

#include <malloc.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <random>

namespace zvtest {

namespace {

const size_t kChunk = 1 << 20;

bool Readable(const MEMORY_BASIC_INFORMATION& info)
{
    if (info.State != MEM_COMMIT) return false;
    if (info.Protect & (PAGE_GUARD | PAGE_NOACCESS)) return false;
    return (info.Protect & (PAGE_READONLY | PAGE_READWRITE | PAGE_WRITECOPY | PAGE_EXECUTE_READ |
                            PAGE_EXECUTE_READWRITE | PAGE_EXECUTE_WRITECOPY)) != 0;
}

struct HeapBlock {
    uintptr_t start;
    size_t size;
    bool busy;
    size_t heap;
    // Which heap: the system's, the C runtime's or another one.
    const char* kind;
};

// The blocks of every heap, to say where a copy lies.
std::vector<HeapBlock> HeapBlocks()
{
    std::vector<HeapBlock> blocks;
    std::vector<HANDLE> heaps(256);
    const DWORD count = ::GetProcessHeaps((DWORD)heaps.size(), heaps.data());
    heaps.resize(count < heaps.size() ? count : heaps.size());
    const HANDLE runtime = reinterpret_cast<HANDLE>(_get_heap_handle());
    for (size_t h = 0; h < heaps.size(); ++h) {
        const char* kind = heaps[h] == ::GetProcessHeap() ? "process" : heaps[h] == runtime ? "runtime" : "other";
        if (!::HeapLock(heaps[h])) continue;
        PROCESS_HEAP_ENTRY entry{};
        while (::HeapWalk(heaps[h], &entry)) {
            if (entry.wFlags & PROCESS_HEAP_REGION) continue;
            blocks.push_back({(uintptr_t)entry.lpData, (size_t)entry.cbData,
                              (entry.wFlags & PROCESS_HEAP_ENTRY_BUSY) != 0, h, kind});
        }
        ::HeapUnlock(heaps[h]);
    }
    return blocks;
}

// The bytes of [from, to) in hex, so that the description of a copy holds
// no copy of what lies around it for the rest of the search to find.
std::string Hex(uintptr_t from, uintptr_t to)
{
    std::string out;
    char text[4];
    for (uintptr_t at = from; at < to; ++at) {
        uint8_t byte = 0;
        SIZE_T got = 0;
        if (!::ReadProcessMemory(::GetCurrentProcess(), (const void*)at, &byte, 1, &got) || got != 1) {
            out += "??";
            continue;
        }
        std::snprintf(text, sizeof text, "%02x", byte);
        out += text;
    }
    return out;
}

std::string Describe(uintptr_t address, const MEMORY_BASIC_INFORMATION& info, const std::vector<HeapBlock>& blocks)
{
    char text[200];
    const char* kind = info.Type == MEM_IMAGE ? "image" : info.Type == MEM_MAPPED ? "mapped" : "private";
    std::snprintf(text, sizeof text, "%p %s base %p", (void*)address, kind, info.AllocationBase);
    std::string out = text;
    bool inBlock = false;
    const HeapBlock* before = nullptr;
    for (const HeapBlock& block : blocks) {
        if (address >= block.start && address < block.start + block.size) {
            std::snprintf(text, sizeof text, " heap %u (%s) %s block %p+%u of %u", (unsigned)block.heap, block.kind,
                          block.busy ? "used" : "free", (void*)block.start, (unsigned)(address - block.start),
                          (unsigned)block.size);
            out += text;
            // What the block starts with and what lies around the copy: what
            // kind of object holds it.
            const uintptr_t head = block.start >= 16 ? block.start - 16 : 0;
            out += " head " + Hex(head, block.start) + "|" + Hex(block.start, std::min(block.start + 64, address));
            const uintptr_t from = address - std::min<uintptr_t>(address - block.start, 48);
            out +=
                " around " + Hex(from, address) + "|" + Hex(address, std::min(block.start + block.size, address + 64));
            inBlock = true;
        }
        if (block.start <= address && (!before || block.start > before->start)) before = &block;
    }
    // Between the blocks of a heap: a block's unused tail or the heap's own
    // bookkeeping.
    if (!inBlock && before && address - before->start < 4096) {
        std::snprintf(text, sizeof text, " %u bytes past heap %u (%s) %s block %p+%u",
                      (unsigned)(address - before->start - before->size), (unsigned)before->heap, before->kind,
                      before->busy ? "used" : "free", (void*)before->start, (unsigned)before->size);
        out += text;
    }
    const NT_TIB* tib = reinterpret_cast<const NT_TIB*>(::NtCurrentTeb());
    if (address >= (uintptr_t)tib->StackLimit && address < (uintptr_t)tib->StackBase) out += " this thread's stack";
    return out;
}

}  // namespace

MaskedSecret::MaskedSecret(const void* bytes, size_t size) : m_masked(size), m_mask(size)
{
    std::random_device random;
    const uint8_t* from = static_cast<const uint8_t*>(bytes);
    for (size_t i = 0; i < size; ++i) {
        // Never zero: a masked byte must differ from the secret's.
        m_mask[i] = (uint8_t)(random() % 255 + 1);
        m_masked[i] = (uint8_t)(from[i] ^ m_mask[i]);
    }
}

MaskedSecret MaskedSecret::OfText(const char* text, bool wide)
{
    const size_t length = std::strlen(text);
    MaskedSecret secret;
    std::random_device random;
    const size_t unit = wide ? 2 : 1;
    secret.m_masked.resize(length * unit);
    secret.m_mask.resize(length * unit);
    for (size_t i = 0; i < length * unit; ++i) {
        const uint8_t byte = (i % unit) == 0 ? (uint8_t)text[i / unit] : 0;
        secret.m_mask[i] = (uint8_t)(random() % 255 + 1);
        secret.m_masked[i] = (uint8_t)(byte ^ secret.m_mask[i]);
    }
    return secret;
}

MaskedSecret MaskedSecret::Unxored(const void* bytes, size_t size, uint8_t key)
{
    MaskedSecret secret;
    std::random_device random;
    const uint8_t* from = static_cast<const uint8_t*>(bytes);
    secret.m_masked.resize(size);
    secret.m_mask.resize(size);
    for (size_t i = 0; i < size; ++i) {
        secret.m_mask[i] = (uint8_t)(random() % 255 + 1);
        // (from ^ key) is the secret's byte; only its masked form is kept.
        secret.m_masked[i] = (uint8_t)(from[i] ^ key ^ secret.m_mask[i]);
    }
    return secret;
}

bool MaskedSecret::At(const uint8_t* data) const
{
    for (size_t i = 0; i < m_masked.size(); ++i)
        if ((uint8_t)(data[i] ^ m_mask[i]) != m_masked[i]) return false;
    return true;
}

std::vector<std::string> FindInProcessMemory(const MaskedSecret& secret)
{
    return FindEachInProcessMemory({secret})[0];
}

std::vector<std::vector<std::string>> FindEachInProcessMemory(const std::vector<MaskedSecret>& secrets)
{
    std::vector<std::vector<std::string>> found(secrets.size());
    // Looked up by their first two bytes, so that a pass over the memory
    // costs about the same for one secret as for hundreds.
    std::vector<std::vector<size_t>> byLead(1 << 16);
    size_t longest = 0;
    for (size_t s = 0; s < secrets.size(); ++s) {
        if (secrets[s].Size() < 8) continue;
        byLead[secrets[s].ByteAt(0) | secrets[s].ByteAt(1) << 8].push_back(s);
        if (secrets[s].Size() > longest) longest = secrets[s].Size();
    }
    if (longest == 0) return found;
    const std::vector<HeapBlock> blocks = HeapBlocks();
    // A region of its own, skipped by the search: between chunks it holds
    // nothing but zeros.
    uint8_t* buffer = static_cast<uint8_t*>(::VirtualAlloc(nullptr, kChunk, MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE));
    if (!buffer) {
        for (std::vector<std::string>& where : found) where.push_back("no buffer");
        return found;
    }
    SYSTEM_INFO system{};
    ::GetSystemInfo(&system);
    const uintptr_t end = (uintptr_t)system.lpMaximumApplicationAddress;
    const size_t overlap = longest - 1;
    uintptr_t address = (uintptr_t)system.lpMinimumApplicationAddress;
    MEMORY_BASIC_INFORMATION info{};
    while (address < end && ::VirtualQuery((const void*)address, &info, sizeof info) == sizeof info) {
        const uintptr_t regionEnd = (uintptr_t)info.BaseAddress + info.RegionSize;
        if (regionEnd <= address) break;
        if (Readable(info) && info.AllocationBase != buffer) {
            for (uintptr_t at = (uintptr_t)info.BaseAddress; at < regionEnd;) {
                const size_t want = (size_t)(regionEnd - at) < kChunk ? (size_t)(regionEnd - at) : kChunk;
                SIZE_T got = 0;
                if (!::ReadProcessMemory(::GetCurrentProcess(), (const void*)at, buffer, want, &got) || got == 0) {
                    // Gone or unreadable meanwhile: page by page.
                    at += system.dwPageSize;
                    continue;
                }
                // A copy that runs past this chunk is found in the next one,
                // which starts 'overlap' bytes back.
                const bool last = got < want || at + got >= regionEnd;
                const size_t starts = last ? got : (got > overlap ? got - overlap : 0);
                for (size_t i = 0; i + 1 < got && i < starts; ++i) {
                    const std::vector<size_t>& candidates = byLead[buffer[i] | buffer[i + 1] << 8];
                    for (size_t s : candidates) {
                        if (i + secrets[s].Size() > got || !secrets[s].At(buffer + i)) continue;
                        found[s].push_back(Describe(at + i, info, blocks));
                    }
                }
                SecureZeroMemory(buffer, got);
                at += last ? got : (starts > 0 ? starts : got);
            }
        }
        address = regionEnd;
    }
    ::VirtualFree(buffer, 0, MEM_RELEASE);
    return found;
}

}  // namespace zvtest
