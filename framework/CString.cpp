/*
 * CString operations over a std::string member that zero every buffer they give up. Growth goes
 * through Reserve or Take, which move the text into a new buffer and zero the old one before it is
 * freed. Comparisons, case folding and formatting zero their temporary copies as well. Positions
 * are ints that are clamped or checked before any std::string call. The free functions join texts
 * into a buffer of exact size and turn UTF-16 into UTF-8.
 */
#include "framework/CString.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

#include "framework/CException.h"

namespace {

const char kWhitespace[] = " \t\n\v\f\r";

// Brings any comparison result to -1, 0 or 1, so every Compare gives only these three values.
int Sign(int v) { return v < 0 ? -1 : (v > 0 ? 1 : 0); }

// A folded copy, wiped when it goes as every CString is.
CString Folded(const char* text, size_t n)
{
    // Folding works on this copy's own buffer; when the copy is destroyed its destructor zeros it
    // like any CString.
    CString folded(text, (int)n);
    if (n) ZvFoldLower(folded.GetBuffer(), n);
    return folded;
}

void ZeroBytes(void* p, size_t n)
{
    // A null pointer or zero length writes nothing.
    if (!p || !n) return;
    std::memset(p, 0, n);
    // The zeros count as read: the store is not dropped before a free.
    __asm__ __volatile__("" : : "r"(p) : "memory");
}

// The byte-wise comparison of the two texts folded to lower case. Short
// texts are folded on the stack, so a search or a sort over names makes no
// copies on the heap; the folded copies are wiped either way.
int CompareFolded(const char* a, size_t na, const char* b, size_t nb)
{
    // Texts up to 256 bytes are folded in stack arrays. A longer text on either side sends both
    // through heap copies made by Folded.
    constexpr size_t kRoom = 256;
    // Both heap copies are temporaries, zeroed when this expression ends; std::string compare,
    // like memcmp below, orders bytes as unsigned.
    if (na > kRoom || nb > kRoom) return Sign(Folded(a, na).Std().compare(Folded(b, nb).Std()));
    char foldedA[kRoom], foldedB[kRoom];
    std::memcpy(foldedA, a, na);
    std::memcpy(foldedB, b, nb);
    if (na) ZvFoldLower(foldedA, na);
    if (nb) ZvFoldLower(foldedB, nb);
    // Only the shared prefix is compared here; the lengths decide a tie below.
    const int common = std::memcmp(foldedA, foldedB, std::min(na, nb));
    // The arrays are zeroed before any return, so folded text never stays on the stack.
    ZeroBytes(foldedA, na);
    ZeroBytes(foldedB, nb);
    if (common != 0) return Sign(common);
    // A proper prefix sorts first: "ab" against "abc" gives a zero prefix result and then -1.
    return na < nb ? -1 : (na > nb ? 1 : 0);
}

}  // namespace

// The spare capacity past the length is zeroed too, because earlier text may still lie there.
void CString::Wipe() noexcept { ZeroBytes(&m_s[0], m_s.capacity()); }

void CString::Reserve(size_t n)
{
    // Nothing moves while the room is already there.
    if (n <= m_s.capacity()) return;
    std::string fresh;
    // At least doubling keeps repeated appends amortised: needing 16 with capacity 15 reserves 30.
    fresh.reserve(std::max(n, 2 * m_s.capacity()));
    fresh.append(m_s);
    // Take zeros the old buffer and hands it to fresh, which frees it when it goes out of scope.
    Take(fresh);
}

void CString::Assign(const char* p, size_t n)
{
    // A text that fits in the current capacity is assigned in place.
    if (n <= m_s.capacity()) {
        m_s.assign(p, n);
        return;
    }
    std::string fresh;
    fresh.reserve(n);
    fresh.assign(p, n);
    Take(fresh);
}

char CString::GetAt(int i) const
{
    if (i < 0 || i >= GetLength()) AfxThrowInvalidArgException();
    return m_s[(size_t)i];
}

void CString::SetAt(int i, char ch)
{
    if (i < 0 || i >= GetLength()) AfxThrowInvalidArgException();
    m_s[(size_t)i] = ch;
}

// Byte-wise over unsigned bytes; the whole text of this string takes part
// (so it agrees with std::hash<CString>), the other side ends at its zero.
int CString::Compare(const char* psz) const { return Sign(m_s.compare(psz ? psz : "")); }
// Whole texts take part on both sides, embedded zero bytes included.
int CString::Compare(const CString& s) const { return Sign(m_s.compare(s.m_s)); }

// Case is folded to lower case before a byte-wise comparison, so that names
// sort the same way as the C runtime's case-insensitive comparison puts them.
int CString::CompareNoCase(const char* psz) const
{
    const char* other = psz ? psz : "";
    // The other side ends at its first zero byte, this side at its length.
    return CompareFolded(m_s.data(), m_s.size(), other, std::strlen(other));
}
int CString::CompareNoCase(const CString& s) const
{
    return CompareFolded(m_s.data(), m_s.size(), s.m_s.data(), s.m_s.size());
}

// Calls the two-argument form with the count of bytes from nFirst to the end. A start past the end
// gives a negative count, and Mid turns that into an empty string.
CString CString::Mid(int nFirst) const { return Mid(nFirst, GetLength() - std::max(nFirst, 0)); }

CString CString::Mid(int nFirst, int nCount) const
{
    const int len = GetLength();
    if (nFirst < 0) nFirst = 0;
    if (nCount < 0) nCount = 0;
    // A start past the end gives an empty string; a start equal to the length also gives one
    // through the count clamp below.
    if (nFirst > len) return CString();
    if (nCount > len - nFirst) nCount = len - nFirst;
    return CString(m_s.substr((size_t)nFirst, (size_t)nCount));
}

CString CString::Left(int nCount) const
{
    if (nCount < 0) nCount = 0;
    return CString(m_s.substr(0, std::min((size_t)nCount, m_s.size())));
}

CString CString::Right(int nCount) const
{
    if (nCount < 0) nCount = 0;
    const size_t n = std::min((size_t)nCount, m_s.size());
    // For example "hello".Right(9) clamps n to 5 and returns the whole text.
    return CString(m_s.substr(m_s.size() - n));
}

CString CString::SpanIncluding(const char* pszCharSet) const
{
    // strspn stops at the first zero byte, so an embedded zero ends the span.
    const size_t n = std::strspn(m_s.c_str(), pszCharSet ? pszCharSet : "");
    return CString(m_s.substr(0, n));
}

CString CString::SpanExcluding(const char* pszCharSet) const
{
    const size_t n = std::strcspn(m_s.c_str(), pszCharSet ? pszCharSet : "");
    return CString(m_s.substr(0, n));
}

CString CString::Tokenize(const char* pszTokens, int& iStart) const
{
    // A negative start is rejected, and this includes the -1 that ends a loop; the caller must
    // stop calling once the position is -1.
    if (iStart < 0) AfxThrowInvalidArgException();
    const int len = GetLength();
    if (iStart < len) {
        if (!pszTokens || !*pszTokens) {
            // No delimiters: the rest is the one token. The position moves to
            // the end so that a loop calling again ends.
            CString rest = Mid(iStart);
            iStart = len;
            return rest;
        }
        // Leading delimiters are skipped. If only delimiters are left, control falls through to
        // the end-of-tokens result.
        const size_t from = m_s.find_first_not_of(pszTokens, (size_t)iStart);
        if (from != std::string::npos) {
            size_t to = m_s.find_first_of(pszTokens, from);
            if (to == std::string::npos) to = m_s.size();
            // The position is set one past the delimiter. For "a,b" with "," the calls give "a"
            // (position 2), then "b" (position 4), then an empty string and -1.
            iStart = (int)to + 1;
            return CString(m_s.substr(from, to - from));
        }
    }
    iStart = -1;
    return CString();
}

int CString::Find(char ch, int nStart) const
{
    if (nStart < 0) nStart = 0;
    // A start at or past the end finds nothing.
    if (nStart >= GetLength()) return -1;
    const size_t pos = m_s.find(ch, (size_t)nStart);
    return pos == std::string::npos ? -1 : (int)pos;
}

int CString::Find(const char* pszSub, int nStart) const
{
    if (nStart < 0) nStart = 0;
    // A start equal to the length is allowed, so an empty pattern is found at the end.
    if (nStart > GetLength()) return -1;
    const size_t pos = m_s.find(pszSub ? pszSub : "", (size_t)nStart);
    return pos == std::string::npos ? -1 : (int)pos;
}

int CString::ReverseFind(char ch) const
{
    const size_t pos = m_s.rfind(ch);
    return pos == std::string::npos ? -1 : (int)pos;
}

int CString::FindOneOf(const char* pszCharSet) const
{
    // A null or empty set finds nothing.
    if (!pszCharSet || !*pszCharSet) return -1;
    const size_t pos = m_s.find_first_of(pszCharSet);
    return pos == std::string::npos ? -1 : (int)pos;
}

int CString::Replace(char chOld, char chNew)
{
    int n = 0;
    // Equal characters change nothing, and the result is 0 even where they occur.
    if (chOld == chNew) return 0;
    for (char& c : m_s)
        if (c == chOld) {
            c = chNew;
            ++n;
        }
    return n;
}

int CString::Replace(const char* pszOld, const char* pszNew)
{
    if (!pszOld || !*pszOld) return 0;
    const std::string oldS(pszOld), newS(pszNew ? pszNew : "");
    int n = 0;
    // Matches are counted without overlap, with the search going on after each one; "aaa" with
    // "aa" counts 1.
    for (size_t pos = m_s.find(oldS); pos != std::string::npos; pos = m_s.find(oldS, pos + oldS.size())) ++n;
    if (!n) return 0;
    // Made in a buffer of its final size: no copy is left behind by growing.
    std::string out;
    // The exact final size: "aXbX" with "X" replaced by "YY" reserves 4 - 2 + 4 = 6 bytes.
    out.reserve(m_s.size() - (size_t)n * oldS.size() + (size_t)n * newS.size());
    size_t pos = 0;
    for (;;) {
        const size_t hit = m_s.find(oldS, pos);
        if (hit == std::string::npos) break;
        out.append(m_s, pos, hit - pos);
        out += newS;
        pos = hit + oldS.size();
    }
    out.append(m_s, pos, std::string::npos);
    // The old buffer is zeroed by Take and then freed with out.
    Take(out);
    return n;
}

int CString::Remove(char ch)
{
    const size_t before = m_s.size();
    // std::remove moves the kept bytes forward; the drop in size is the number removed.
    m_s.erase(std::remove(m_s.begin(), m_s.end(), ch), m_s.end());
    return (int)(before - m_s.size());
}

int CString::Insert(int nIndex, char ch)
{
    // An index outside the text is clamped, so -5 inserts at the front and a large index appends.
    nIndex = std::clamp(nIndex, 0, GetLength());
    // Growth happens through Reserve before insert, so the old buffer is zeroed rather than freed
    // with the text in it.
    Reserve(m_s.size() + 1);
    m_s.insert((size_t)nIndex, 1, ch);
    return GetLength();
}

int CString::Insert(int nIndex, const char* psz)
{
    nIndex = std::clamp(nIndex, 0, GetLength());
    const std::string text(psz ? psz : "");
    Reserve(m_s.size() + text.size());
    m_s.insert((size_t)nIndex, text);
    return GetLength();
}

int CString::Delete(int nIndex, int nCount)
{
    if (nIndex < 0) nIndex = 0;
    // std::string::erase cuts a count that runs past the end short. A zero or negative count, or a
    // start at or past the end, changes nothing.
    if (nCount > 0 && nIndex < GetLength()) m_s.erase((size_t)nIndex, (size_t)nCount);
    return GetLength();
}

CString& CString::Trim() { return TrimRight().TrimLeft(); }
CString& CString::Trim(char chTarget) { return TrimRight(chTarget).TrimLeft(chTarget); }
CString& CString::Trim(const char* pszTargets) { return TrimRight(pszTargets).TrimLeft(pszTargets); }
CString& CString::TrimLeft() { return TrimLeft(kWhitespace); }
CString& CString::TrimLeft(char chTarget)
{
    const char set[2] = {chTarget, 0};
    // A zero target trims nothing.
    return chTarget ? TrimLeft(set) : *this;
}
CString& CString::TrimLeft(const char* pszTargets)
{
    if (!pszTargets || !*pszTargets) return *this;
    const size_t pos = m_s.find_first_not_of(pszTargets);
    // When every byte is a target, the whole text is erased.
    m_s.erase(0, pos == std::string::npos ? m_s.size() : pos);
    return *this;
}
CString& CString::TrimRight() { return TrimRight(kWhitespace); }
CString& CString::TrimRight(char chTarget)
{
    const char set[2] = {chTarget, 0};
    return chTarget ? TrimRight(set) : *this;
}
CString& CString::TrimRight(const char* pszTargets)
{
    if (!pszTargets || !*pszTargets) return *this;
    const size_t pos = m_s.find_last_not_of(pszTargets);
    // When every byte is a target, npos erases from 0 and leaves an empty string.
    m_s.erase(pos == std::string::npos ? 0 : pos + 1);
    return *this;
}

CString& CString::MakeUpper()
{
    // The case rules come from ZvFoldUpper, which is ASCII-only on the host build and follows the
    // system's ANSI rules on Windows.
    if (!m_s.empty()) ZvFoldUpper(&m_s[0], m_s.size());
    return *this;
}

CString& CString::MakeLower()
{
    if (!m_s.empty()) ZvFoldLower(&m_s[0], m_s.size());
    return *this;
}

CString& CString::MakeReverse()
{
    std::reverse(m_s.begin(), m_s.end());
    return *this;
}

void CString::Truncate(int nNewLength)
{
    // Only shortening is allowed; a longer or negative length throws.
    if (nNewLength < 0 || nNewLength > GetLength()) AfxThrowInvalidArgException();
    m_s.resize((size_t)nNewLength);
}

void CString::Format(const char* pszFormat, ...)
{
    va_list args;
    va_start(args, pszFormat);
    FormatV(pszFormat, args);
    va_end(args);
}

void CString::Format(UINT nFormatID, ...)
{
    CString format;
    // Cleared first, so a missing entry leaves an empty string and returns.
    Empty();
    if (!format.LoadString(nFormatID)) return;
    va_list args;
    va_start(args, nFormatID);
    // The format lives in a separate string because FormatV clears this one before it formats.
    FormatV(format.GetString(), args);
    va_end(args);
}

void CString::AppendFormat(const char* pszFormat, ...)
{
    va_list args;
    va_start(args, pszFormat);
    AppendFormatV(pszFormat, args);
    va_end(args);
}

void CString::FormatV(const char* pszFormat, va_list args)
{
    // Clears the text and then appends, so Format and AppendFormat share one formatting path.
    m_s.clear();
    AppendFormatV(pszFormat, args);
}

void CString::AppendFormatV(const char* pszFormat, va_list args)
{
    if (!pszFormat) AfxThrowInvalidArgException();
    char stackBuf[256];
    va_list copy;
    // args is used twice, once here and once for the large buffer, so each pass works on its own
    // copy.
    va_copy(copy, args);
    const int n = std::vsnprintf(stackBuf, sizeof stackBuf, pszFormat, copy);
    va_end(copy);
    // A negative result means the format failed, and it throws.
    if (n < 0) AfxThrowInvalidArgException();
    // The formatted text may hold a value: neither buffer keeps it.
    if ((size_t)n < sizeof stackBuf) {
        Append(stackBuf, n);
        ZeroBytes(stackBuf, sizeof stackBuf);
        return;
    }
    ZeroBytes(stackBuf, sizeof stackBuf);
    std::vector<char> big((size_t)n + 1);
    va_copy(copy, args);
    std::vsnprintf(big.data(), big.size(), pszFormat, copy);
    va_end(copy);
    Append(big.data(), n);
    ZeroBytes(big.data(), big.size());
}

char* CString::GetBuffer() { return &m_s[0]; }

char* CString::GetBuffer(int nMinBufferLength)
{
    if (nMinBufferLength < 0) AfxThrowInvalidArgException();
    if ((size_t)nMinBufferLength > m_s.size()) {
        Reserve((size_t)nMinBufferLength);
        // The buffer is padded with zero bytes up to the requested length, so the caller can write
        // that many bytes. ReleaseBuffer then sets the real length.
        m_s.resize((size_t)nMinBufferLength, '\0');
    }
    return &m_s[0];
}

char* CString::GetBufferSetLength(int nLength)
{
    if (nLength < 0) AfxThrowInvalidArgException();
    // Reserve comes before resize so growth zeros the old buffer.
    Reserve((size_t)nLength);
    m_s.resize((size_t)nLength, '\0');
    return &m_s[0];
}

void CString::ReleaseBuffer(int nNewLength)
{
    if (nNewLength < 0) {
        // The length becomes the position of the first zero byte the caller wrote.
        m_s.resize(std::strlen(m_s.c_str()));
    } else {
        // An explicit length may only shorten what GetBuffer made available.
        if ((size_t)nNewLength > m_s.size()) AfxThrowInvalidArgException();
        m_s.resize((size_t)nNewLength);
    }
}

namespace {

// Both texts in a buffer of the final size: no copy is left behind by
// growing.
CString Joined(const char* a, size_t an, const char* b, size_t bn)
{
    std::string joined;
    joined.reserve(an + bn);
    joined.append(a, an).append(b, bn);
    // The buffer is moved into the result, not copied.
    return CString(std::move(joined));
}

}  // namespace

CString operator+(const CString& a, const CString& b)
{
    return Joined(a.m_s.data(), a.m_s.size(), b.m_s.data(), b.m_s.size());
}
CString operator+(const CString& a, const char* b)
{
    return Joined(a.m_s.data(), a.m_s.size(), b ? b : "", b ? std::strlen(b) : 0);
}
CString operator+(const char* a, const CString& b)
{
    return Joined(a ? a : "", a ? std::strlen(a) : 0, b.m_s.data(), b.m_s.size());
}
// The char parameter is the one-byte text that gets appended.
CString operator+(const CString& a, char b) { return Joined(a.m_s.data(), a.m_s.size(), &b, 1); }
CString operator+(char a, const CString& b) { return Joined(&a, 1, b.m_s.data(), b.m_s.size()); }

// Equality over the whole std::string, so embedded zero bytes count.
bool operator==(const CString& a, const CString& b) { return a.Std() == b.Std(); }
bool operator==(const CString& a, const char* b) { return a.Compare(b) == 0; }
bool operator==(const char* a, const CString& b) { return b.Compare(a) == 0; }
bool operator!=(const CString& a, const CString& b) { return a.Compare(b) != 0; }
bool operator!=(const CString& a, const char* b) { return a.Compare(b) != 0; }
bool operator!=(const char* a, const CString& b) { return b.Compare(a) != 0; }
bool operator<(const CString& a, const CString& b) { return a.Compare(b) < 0; }
bool operator<(const CString& a, const char* b) { return a.Compare(b) < 0; }
// Operands are swapped, so the sign test is reversed.
bool operator<(const char* a, const CString& b) { return b.Compare(a) > 0; }
bool operator>(const CString& a, const CString& b) { return a.Compare(b) > 0; }
bool operator<=(const CString& a, const CString& b) { return a.Compare(b) <= 0; }
bool operator>=(const CString& a, const CString& b) { return a.Compare(b) >= 0; }

std::string ZvUtf8FromUtf16(const std::u16string& text)
{
    std::string out;
    // One byte per UTF-16 unit is only a lower bound, and longer output grows the string.
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        unsigned long c = text[i];
        // A high surrogate followed by a low one is one code point. For example D83D DE00 gives
        // 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
        if (c >= 0xD800 && c <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF) {
            c = 0x10000 + ((c - 0xD800) << 10) + (text[i + 1] - 0xDC00);
            ++i;
        } else if (c >= 0xD800 && c <= 0xDFFF) {
            // A surrogate without its partner becomes U+FFFD, which takes three bytes.
            c = 0xFFFD;
        }
        if (c < 0x80) {
            out += (char)c;
        } else if (c < 0x800) {
            // Two bytes for code points below 0x800: 0xE9 gives 0xC3 0xA9.
            out += (char)(0xC0 | (c >> 6));
            out += (char)(0x80 | (c & 0x3F));
        } else if (c < 0x10000) {
            out += (char)(0xE0 | (c >> 12));
            out += (char)(0x80 | ((c >> 6) & 0x3F));
            out += (char)(0x80 | (c & 0x3F));
        } else {
            // Four bytes for code points above the Basic Multilingual Plane, which only surrogate
            // pairs produce.
            out += (char)(0xF0 | (c >> 18));
            out += (char)(0x80 | ((c >> 12) & 0x3F));
            out += (char)(0x80 | ((c >> 6) & 0x3F));
            out += (char)(0x80 | (c & 0x3F));
        }
    }
    return out;
}
