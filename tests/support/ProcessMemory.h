#pragma once
// Searches the whole memory of this process for a secret, as another program
// of the same user could read it: every committed, readable region that the
// system lists (heaps free and in use, stacks, images, mapped views), not
// only the heaps. The secret is held masked, byte by byte against a random
// mask, so that neither the search nor the test that asks keeps a plain copy
// that the search would then find. Windows build only.
#include <windows.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace zvtest {

class MaskedSecret {
public:
    MaskedSecret() = default;
    // Takes the bytes masked, never copying them whole.
    MaskedSecret(const void* bytes, size_t size);
    // The text's bytes, or (wide) its UTF-16 form as an edit control keeps it.
    static MaskedSecret OfText(const char* text, bool wide);
    // The bytes of the secret XORed with key, as a test keeps a literal it
    // must not hold in plain.
    static MaskedSecret Unxored(const void* bytes, size_t size, uint8_t key);

    size_t Size() const { return m_masked.size(); }
    // Whether the memory at data holds the secret.
    bool At(const uint8_t* data) const;
    uint8_t First() const { return ByteAt(0); }
    uint8_t ByteAt(size_t i) const { return (uint8_t)(m_masked[i] ^ m_mask[i]); }

private:
    std::vector<uint8_t> m_masked;
    std::vector<uint8_t> m_mask;
};

// Where the secret lies in the process's readable memory: one description
// per copy (its address and the kind of region). The secret must be at least
// 8 bytes long.
std::vector<std::string> FindInProcessMemory(const MaskedSecret& secret);
// The same for many secrets in one pass over the memory: per secret, where
// it lies.
std::vector<std::vector<std::string>> FindEachInProcessMemory(const std::vector<MaskedSecret>& secrets);

}  // namespace zvtest
