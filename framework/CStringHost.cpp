// Host-build parts of CString: case rules and the string table.
#include "framework/CString.h"
#include "framework/CaseFolding.h"
#include "framework/CStringTable.h"

// The host build has no ANSI code page to ask, and the C library's locale
// would classify the bytes by some other character set; only the ASCII
// letters are folded here. Case rules for the other ANSI letters are the
// windows build's and are tested there.
void ZvFoldUpper(char* p, size_t n)
{
    for (size_t i = 0; i < n; ++i)
        if (p[i] >= 'a' && p[i] <= 'z') p[i] = (char)(p[i] - 'a' + 'A');
}

void ZvFoldLower(char* p, size_t n)
{
    for (size_t i = 0; i < n; ++i)
        if (p[i] >= 'A' && p[i] <= 'Z') p[i] = (char)(p[i] - 'A' + 'a');
}

bool ZvFoldsByteByByte() { return true; }

BOOL CString::LoadString(UINT nID)
{
    Empty();
    return ZvFindRegisteredString(nID, *this) ? TRUE : FALSE;
}

namespace {

// The Western code page's bytes 0x80 to 0x9F (the five it leaves undefined
// stand for the control characters of their numbers, as on Windows); 0xA0
// to 0xFF are the same numbers as characters.
const char16_t kWestern80[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

int WesternByte(char16_t c)
{
    if (c < 0x80 || (c >= 0xA0 && c <= 0xFF)) return c;
    for (int i = 0; i < 32; ++i)
        if (kWestern80[i] == c) return 0x80 + i;
    return -1;
}

// The text with each character's byte (byteOf gives -1 for none: '?').
template <class ByteOf> CString AnsiFromUtf16(const std::u16string& text, ByteOf byteOf, bool& replaced)
{
    replaced = false;
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        const char16_t c = text[i];
        const bool pair =
            c >= 0xD800 && c <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF;
        if (pair) ++i;  // one character, one replacement
        const int b = pair ? -1 : byteOf(c);
        if (b < 0) replaced = true;
        out += b < 0 ? '?' : (char)b;
    }
    return CString(std::move(out));
}

}  // namespace

CString ZvAnsiFromUtf16(const std::u16string& text)
{
    bool replaced = false;
    return AnsiFromUtf16(
        text, [](char16_t c) { return c < 0x80 ? (int)c : -1; }, replaced);
}

std::u16string ZvUtf16FromAnsi(const CString& text)
{
    std::u16string out;
    out.reserve((size_t)text.GetLength());
    for (int i = 0; i < text.GetLength(); ++i) {
        const unsigned char c = (unsigned char)text.GetString()[i];
        out += c < 0x80 ? (char16_t)c : u'?';
    }
    return out;
}

CString ZvAnsiFromUtf16Exact(const std::u16string& text, bool& replaced)
{
    return AnsiFromUtf16(text, WesternByte, replaced);
}
