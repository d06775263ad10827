#pragma once
// A secret text a test types and then searches the process's memory for,
// without holding a plain copy of its own that the search would find: the
// text is XORed at compile time (ZV_HIDDEN_TEXT), typed key by key as a
// person types, given in plain only in a self-wiping CSecretString, and
// searched for masked, as bytes and as the UTF-16 an edit box keeps.
// Windows build only.
#include <windows.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "core/crypto/SecretString.h"
#include "tests/support/ProcessMemory.h"

namespace zvtest {

const uint8_t kHiddenTextKey = 0x5A;

template <size_t N> struct XoredText {
    uint8_t bytes[N - 1];
};

template <size_t N> constexpr XoredText<N> XorText(const char (&text)[N])
{
    XoredText<N> out{};
    for (size_t i = 0; i + 1 < N; ++i) out.bytes[i] = (uint8_t)(text[i] ^ kHiddenTextKey);
    return out;
}

// The text's XORed bytes; the literal itself never reaches the program.
#define ZV_HIDDEN_TEXT(literal)                                                                                        \
    ([] {                                                                                                              \
        static constexpr auto xored = ::zvtest::XorText(literal);                                                      \
        return ::zvtest::HiddenText(xored.bytes, sizeof xored.bytes);                                                  \
    }())

class HiddenText {
public:
    HiddenText(const uint8_t* xored, size_t size) : m_xored(xored, xored + size) {}

    CSecretString Plain() const
    {
        CSecretString plain;
        char* buffer = plain.GetBufferSetLength((int)m_xored.size());
        for (size_t i = 0; i < m_xored.size(); ++i) buffer[i] = (char)(m_xored[i] ^ kHiddenTextKey);
        return plain;
    }
    // The edit box's text replaced by the secret, typed key by key.
    void TypeInto(HWND edit) const
    {
        ::SendMessageA(edit, EM_SETSEL, 0, -1);
        ::SendMessageA(edit, WM_CHAR, VK_BACK, 1);
        for (uint8_t byte : m_xored) ::SendMessageA(edit, WM_CHAR, (WPARAM)(uint8_t)(byte ^ kHiddenTextKey), 1);
    }
    MaskedSecret Bytes() const { return MaskedSecret::Unxored(m_xored.data(), m_xored.size(), kHiddenTextKey); }
    MaskedSecret Wide() const
    {
        std::vector<uint8_t> wide;
        for (uint8_t byte : m_xored) {
            wide.push_back(byte);
            wide.push_back(kHiddenTextKey);  // a zero byte once unXORed
        }
        return MaskedSecret::Unxored(wide.data(), wide.size(), kHiddenTextKey);
    }
    // Where a copy lies, as bytes or as UTF-16, in the whole process.
    std::vector<std::string> Found() const
    {
        std::vector<std::string> found = FindInProcessMemory(Bytes());
        for (const std::string& where : FindInProcessMemory(Wide())) found.push_back("UTF-16 " + where);
        return found;
    }

private:
    std::vector<uint8_t> m_xored;
};

}  // namespace zvtest
