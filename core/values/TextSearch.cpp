#include "core/values/TextSearch.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "framework/CaseFolding.h"

namespace {

// Every byte folded to lower case by the string's own rules, asked once,
// and for each folded byte the bytes that fold to it (its first two, and
// how many there are).
struct LowerTable {
    unsigned char lower[256];
    unsigned char foldedFrom[256][2];
    int foldedFromCount[256];
    bool byteByByte;
};

const LowerTable& Lower()
{
    static const LowerTable table = [] {
        LowerTable t{};
        for (int i = 0; i < 256; ++i) {
            char c = static_cast<char>(i);
            ZvFoldLower(&c, 1);
            const unsigned char folded = static_cast<unsigned char>(c);
            t.lower[i] = folded;
            if (t.foldedFromCount[folded] < 2) t.foldedFrom[folded][t.foldedFromCount[folded]] = (unsigned char)i;
            ++t.foldedFromCount[folded];
        }
        t.byteByByte = ZvFoldsByteByByte();
        return t;
    }();
    return table;
}

bool StandsAlone(const unsigned char* hay, size_t size, size_t at, size_t end)
{
    return (at == 0 || IsTextWhiteSpace(static_cast<char>(hay[at - 1]))) &&
           (end >= size || IsTextWhiteSpace(static_cast<char>(hay[end])));
}

// Walks the places where the pattern occurs, in order, with the bytes
// compared through fold (the identity when case matters). It runs for every
// searched field of every record at each keystroke, so nothing is copied.
// firsts: the bytes that fold to the pattern's first (count of them, or
// more than two when not known): where there are one or two, the text is
// looked through sixteen bytes at a time for them.
template <typename Fold>
bool FindBytes(const unsigned char* hay, size_t size, const unsigned char* needle, size_t length, bool wholeWord,
               Fold fold, const unsigned char* firsts, int count)
{
    if (length > size) return false;
    const size_t last = size - length;
    if (length == 0) {
        if (!wholeWord) return true;
        for (size_t at = 0; at <= last; ++at)
            if (StandsAlone(hay, size, at, at)) return true;
        return false;
    }
    const unsigned char first = fold(needle[0]);
    auto occursAt = [&](size_t at) {
        size_t i = 1;
        while (i < length && fold(hay[at + i]) == fold(needle[i])) ++i;
        return i == length && (!wholeWord || StandsAlone(hay, size, at, at + length));
    };
    size_t at = 0;
#if defined(__SSE2__)
    if (count >= 1 && count <= 2) {
        const __m128i one = _mm_set1_epi8(static_cast<char>(firsts[0]));
        const __m128i other = _mm_set1_epi8(static_cast<char>(firsts[count - 1]));
        // Sixteen places at a time, all of them places where the pattern
        // could start (so every byte read lies in the text).
        for (; at + 15 <= last; at += 16) {
            const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(hay + at));
            unsigned mask = static_cast<unsigned>(
                _mm_movemask_epi8(_mm_or_si128(_mm_cmpeq_epi8(bytes, one), _mm_cmpeq_epi8(bytes, other))));
            for (; mask != 0; mask &= mask - 1)
                if (occursAt(at + static_cast<size_t>(__builtin_ctz(mask)))) return true;
        }
    }
#else
    (void)firsts;
    (void)count;
#endif
    for (; at <= last; ++at)
        if (fold(hay[at]) == first && occursAt(at)) return true;
    return false;
}

// The whole texts folded, for a code page whose folding is not byte by byte.
bool FindFoldedCopies(const CString& text, const CString& pattern, bool wholeWord)
{
    // Folded in copies that wipe themselves: the text is a record's value.
    CString t = text, p = pattern;
    t.MakeLower();
    p.MakeLower();
    const auto* bytes = reinterpret_cast<const unsigned char*>(p.GetString());
    return FindBytes(
        reinterpret_cast<const unsigned char*>(t.GetString()), static_cast<size_t>(t.GetLength()), bytes,
        static_cast<size_t>(p.GetLength()), wholeWord, [](unsigned char c) { return c; }, bytes, 1);
}

}  // namespace

bool FindTextInString(const CString& text, const CString& pattern, bool matchCase, bool wholeWord)
{
    const auto* hay = reinterpret_cast<const unsigned char*>(text.GetString());
    const auto* needle = reinterpret_cast<const unsigned char*>(pattern.GetString());
    const size_t size = static_cast<size_t>(text.GetLength()), length = static_cast<size_t>(pattern.GetLength());
    if (matchCase)
        return FindBytes(
            hay, size, needle, length, wholeWord, [](unsigned char c) { return c; }, needle, 1);
    const LowerTable& table = Lower();
    if (!table.byteByByte) return FindFoldedCopies(text, pattern, wholeWord);
    const unsigned char first = length > 0 ? table.lower[needle[0]] : 0;
    return FindBytes(
        hay, size, needle, length, wholeWord, [&table](unsigned char c) { return table.lower[c]; },
        table.foldedFrom[first], table.foldedFromCount[first]);
}

const char* CopyTextRun(const char* pos, CString& run)
{
    if (!pos || !*pos) return pos;
    const bool white = IsTextWhiteSpace(*pos);
    const char* end = pos;
    while (*end && IsTextWhiteSpace(*end) == white) ++end;
    run += CString(pos, static_cast<int>(end - pos));
    return end;
}

int FlattenLineBreaks(CString& text)
{
    // In place: copies of the text would be freed without being wiped.
    const int length = text.GetLength();
    char* s = text.GetBuffer();
    int crs = 0;
    int kept = 0;
    for (int i = 0; i < length; ++i) {
        if (s[i] == '\r') {
            ++crs;
            s[kept++] = ' ';
        } else if (s[i] != '\n') {
            s[kept++] = s[i];
        }
    }
    text.ReleaseBuffer(kept);
    return crs;
}

int CountCarriageReturns(const CString& text)
{
    // Counted in place: a copy of a note would be freed without being wiped.
    const char* s = text.GetString();
    int n = 0;
    for (int i = 0; i < text.GetLength(); ++i)
        if (s[i] == '\r') ++n;
    return n;
}
