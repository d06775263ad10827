#include "exchange/readers/TextEncoding.h"

#include <cstring>

#include "exchange/readers/ExchangeFormats.h"
#include "framework/CString.h"

namespace {

const char kUtf8Mark[] = "\xEF\xBB\xBF";

// The code point of the UTF-8 sequence at pos (pos moves past it); -1 for
// bytes that are not one (pos moves one byte).
long NextCodePoint(const unsigned char* b, size_t n, size_t& pos)
{
    const unsigned char c = b[pos];
    if (c < 0x80) {
        ++pos;
        return c;
    }
    int extra;
    long cp;
    if (c >= 0xC2 && c <= 0xDF) {
        extra = 1;
        cp = c & 0x1F;
    } else if ((c & 0xF0) == 0xE0) {
        extra = 2;
        cp = c & 0x0F;
    } else if (c >= 0xF0 && c <= 0xF4) {
        extra = 3;
        cp = c & 0x07;
    } else {
        ++pos;
        return -1;
    }
    if (pos + extra >= n) {
        ++pos;
        return -1;
    }
    for (int i = 1; i <= extra; ++i) {
        if ((b[pos + i] & 0xC0) != 0x80) {
            ++pos;
            return -1;
        }
        cp = (cp << 6) | (b[pos + i] & 0x3F);
    }
    if ((extra == 2 && cp < 0x800) || (extra == 3 && (cp < 0x10000 || cp > 0x10FFFF)) ||
        (cp >= 0xD800 && cp <= 0xDFFF)) {
        ++pos;
        return -1;
    }
    pos += (size_t)extra + 1;
    return cp;
}

// Valid UTF-8 with at least one byte beyond ASCII.
bool IsUtf8BeyondAscii(const unsigned char* b, size_t n)
{
    bool beyond = false;
    for (size_t pos = 0; pos < n;) {
        if (b[pos] < 0x80) {
            ++pos;
            continue;
        }
        beyond = true;
        if (NextCodePoint(b, n, pos) < 0) return false;
    }
    return beyond;
}

// Begins with one of the program's own header lines (any version).
bool IsOwnText(const std::string& text)
{
    for (const char* header : {kExportTextHeader, kZkvHeaderPrefix})
        if (text.compare(0, std::strlen(header), header) == 0) return true;
    return false;
}

}  // namespace

size_t Utf8MarkLength(const char* text, size_t length)
{
    return text && length >= 3 && text[0] == kUtf8Mark[0] && text[1] == kUtf8Mark[1] && text[2] == kUtf8Mark[2] ? 3 : 0;
}

ImportTextDecoding DecodeImportText(const std::string& text, std::string& converted, size_t reportedLines)
{
    ImportTextDecoding result;
    converted.clear();
    const size_t mark = Utf8MarkLength(text.data(), text.size());
    const unsigned char* b = reinterpret_cast<const unsigned char*>(text.data()) + mark;
    const size_t n = text.size() - mark;
    if (mark == 0 && (IsOwnText(text) || !IsUtf8BeyondAscii(b, n))) return result;
    result.utf8 = true;
    result.guessed = mark == 0;
    converted.reserve(n);
    int line = 1;
    std::u16string wide;
    // Line by line: a line of ASCII is its own conversion; any other is
    // converted whole, and named when a character of it was replaced.
    size_t pos = 0;
    while (pos < n) {
        size_t end = pos;
        bool ascii = true;
        for (; end < n && b[end] != '\n' && b[end] != '\r'; ++end)
            if (b[end] >= 0x80) ascii = false;
        if (ascii) {
            converted.append(reinterpret_cast<const char*>(b + pos), end - pos);
        } else {
            wide.clear();
            bool replaced = false;
            for (size_t at = pos; at < end;) {
                const long cp = NextCodePoint(b, end, at);
                if (cp < 0) {
                    replaced = true;
                    wide += u'?';
                } else if (cp >= 0x10000) {
                    wide += (char16_t)(0xD800 + ((cp - 0x10000) >> 10));
                    wide += (char16_t)(0xDC00 + ((cp - 0x10000) & 0x3FF));
                } else {
                    wide += (char16_t)cp;
                }
            }
            bool lost = false;
            converted += ZvAnsiFromUtf16Exact(wide, lost).Std();
            if (replaced || lost) {
                ++result.replacedLines;
                if (result.replacedAt.size() < reportedLines) result.replacedAt.push_back(line);
            }
        }
        // The line's end: LF, CR LF or a lone CR.
        if (end < n) {
            const bool crLf = b[end] == '\r' && end + 1 < n && b[end + 1] == '\n';
            converted.append(reinterpret_cast<const char*>(b + end), crLf ? 2 : 1);
            end += crLf ? 2 : 1;
            ++line;
        }
        pos = end;
    }
    return result;
}
