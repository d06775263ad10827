/*
 * Parses cell text as a date, a four-part dotted version or a number, using the separators and
 * date order set by SetLocaleFormats, and orders two texts by the first of these kinds both read
 * as, else byte by byte. CCellSortKeys does the parsing once per text into a CellSortKey and keeps
 * the folded text in one growing store, with its first 8 bytes packed into the key so most
 * comparisons never reach the store. Keys hold offsets into that store, so they only compare with
 * keys from the same CCellSortKeys.
 */
#include "core/values/CellCompare.h"

#include <cfloat>
#include <cmath>
#include <cstring>

namespace {

// Set once at start-up, read when lists sort.
char g_decimalSeparator = 0;
char g_dateSeparator = 0;
int g_dateOrder = 0;

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

int Sign3(long long a, long long b) { return a > b ? 1 : (a < b ? -1 : 0); }

}  // namespace

void SetLocaleFormats(char decimalSeparator, char dateSeparator, int dateOrder)
{
    g_decimalSeparator = decimalSeparator;
    g_dateSeparator = dateSeparator;
    // An order outside 0..2 falls back to month-day-year.
    g_dateOrder = dateOrder >= 0 && dateOrder <= 2 ? dateOrder : kDateOrderMonthDayYear;
}

bool ParseCellDate(const CString& text, CellDate& date)
{
    // Up to three numbers, kept modulo 2^32 as 32-bit numbers are.
    uint32_t numbers[3] = {0, 0, 0};
    int separators = 0;
    const char* p = text.GetString();
    // Before SetLocaleFormats the separator is zero, which the loop never meets, so only digits
    // parse.
    for (; *p; ++p) {
        if (IsDigit(*p)) {
            numbers[separators] = numbers[separators] * 10u + static_cast<uint32_t>(*p - '0');
        } else if (*p == g_dateSeparator && separators < 2) {
            ++separators;
        } else {
            return false;
        }
    }
    const int32_t x = static_cast<int32_t>(numbers[0]);
    const int32_t y = static_cast<int32_t>(numbers[1]);
    const int32_t z = static_cast<int32_t>(numbers[2]);
    int64_t year = 0, month = 0, day = 0;
    bool checkDay = true;
    // Digits alone, and the empty text, read as a bare year: "12" and "9" compare as years 12 and
    // 9.
    if (separators == 0) {
        date.year = x;
        date.month = 0;
        date.day = 0;
        return true;
    }
    if (separators == 1) {
        // With one separator a part above 99 is the year and the day is taken as 1: "3/2024" is
        // March 2024. Otherwise the year stays 0 and the date order picks day and month.
        if (y > 99) {
            year = y, month = x, day = 1, checkDay = false;
        } else if (x > 99) {
            year = x, month = y, day = 1, checkDay = false;
        } else if (g_dateOrder == kDateOrderDayMonthYear) {
            day = x, month = y;
        } else {
            month = x, day = y;
        }
    } else {
        if (g_dateOrder == kDateOrderMonthDayYear)
            month = x, day = y, year = z;
        else if (g_dateOrder == kDateOrderDayMonthYear)
            day = x, month = y, year = z;
        else
            year = x, month = y, day = z;
        // Two-digit years: 00..39 are this century, 40..99 the last.
        if (year < 40) year += 2000;
        // The first step lifts 0..39 past 100, so only 40..99 get 1900 here: "85" becomes 1985,
        // "5" becomes 2005.
        if (year < 100) year += 1900;
    }
    // Checks both forms: "13/2024" is refused.
    if (month < 1 || month > 12) return false;
    if (checkDay && (day < 1 || day > 31)) return false;
    date.year = static_cast<int32_t>(year);
    date.month = static_cast<int16_t>(month);
    date.day = static_cast<int16_t>(day);
    return true;
}

bool ParseCellVersion(const CString& text, uint32_t& value)
{
    uint32_t result = 0, part = 0;
    int dots = 0;
    for (const char* p = text.GetString(); *p; ++p) {
        if (IsDigit(*p)) {
            part = part * 10u + static_cast<uint32_t>(*p - '0');
        } else if (*p == '.' && dots < 3) {
            result = (result << 8) + part;
            part = 0;
            ++dots;
        } else {
            return false;
        }
    }
    // Exactly four parts; empty parts count as 0, so "1..3.4" gives 0x01000304.
    if (dots != 3) return false;
    value = (result << 8) + part;
    return true;
}

float ParseCellNumber(const CString& text, int ignoreCase)
{
    const char* p = text.GetString();
    bool negative = false;
    if (*p == '-') {
        negative = true;
        ++p;
    }
    double value = 0;
    bool inFraction = false;
    double weight = 0.1;  // of the next fraction digit
    for (; *p; ++p) {
        if (IsDigit(*p)) {
            if (inFraction) {
                value += (*p - '0') * weight;
                weight /= 10;
            } else {
                value = value * 10 + (*p - '0');
            }
        } else if (*p == g_decimalSeparator && !inFraction) {
            inFraction = true;
        } else {
            break;
        }
    }
    if (*p) {
        // The rest of the text, one character per step of 1/256.
        double w = (inFraction ? weight : 1.0) / 256;
        // w falls by 256 per character, so at most 12 tail characters count without a fraction.
        for (; *p && w >= 1e-30; ++p) {
            unsigned c = static_cast<unsigned char>(*p);
            if (ignoreCase == 1 && c >= 'A' && c <= 'Z') c += 'a' - 'A';
            value += c * w;
            w /= 256;
        }
    }
    if (negative) value = -value;
    // Beyond the float range: the infinity of that sign, not an undefined cast.
    if (value > FLT_MAX) return HUGE_VALF;
    if (value < -FLT_MAX) return -HUGE_VALF;
    return static_cast<float>(value);
}

namespace {

bool StartsWithDigit(const CString& text)
{
    const char* p = text.GetString();
    // ",5" and "-3" start with a digit; "-" and the empty text do not.
    if (*p && (*p == g_decimalSeparator || *p == '-')) ++p;
    return IsDigit(*p);
}

// The runtime's collation in its default ("C") locale: bytes, and with
// ignoreCase A-Z read as a-z.
int CompareText(const CString& a, const CString& b, bool ignoreCase)
{
    const unsigned char* p = reinterpret_cast<const unsigned char*>(a.GetString());
    const unsigned char* q = reinterpret_cast<const unsigned char*>(b.GetString());
    for (;; ++p, ++q) {
        unsigned c = *p, d = *q;
        if (ignoreCase) {
            if (c >= 'A' && c <= 'Z') c += 'a' - 'A';
            if (d >= 'A' && d <= 'Z') d += 'a' - 'A';
        }
        if (c != d) return c < d ? -1 : 1;
        if (c == 0) return 0;
    }
}

}  // namespace

int16_t CompareSortText(const CString& a, const CString& b, bool ignoreCase)
{
    CellDate da, db;
    if (ParseCellDate(a, da) && ParseCellDate(b, db)) {
        if (da.year != db.year) return da.year < db.year ? -1 : 1;
        // The month or day difference is returned as it is, so the result can lie outside -1..1:
        // months 5 and 2 give 3.
        int16_t months = static_cast<int16_t>(da.month - db.month);
        if (months != 0) return months;
        return static_cast<int16_t>(da.day - db.day);
    }
    uint32_t va, vb;
    if (ParseCellVersion(a, va) && ParseCellVersion(b, vb)) return static_cast<int16_t>(Sign3(va, vb));
    if (StartsWithDigit(a) && StartsWithDigit(b)) {
        float fa = ParseCellNumber(a, ignoreCase ? 1 : 0);
        float fb = ParseCellNumber(b, ignoreCase ? 1 : 0);
        return static_cast<int16_t>(fa < fb ? -1 : (fa > fb ? 1 : 0));
    }
    return static_cast<int16_t>(CompareText(a, b, ignoreCase));
}

namespace {

const uint8_t kKindDate = CellSortKey::kDate, kKindVersion = CellSortKey::kVersion, kKindNumber = CellSortKey::kNumber;

template <typename T> int Sign(T a, T b) { return a < b ? -1 : (a > b ? 1 : 0); }

}  // namespace

CellSortKey CCellSortKeys::Add(const CString& text)
{
    CellSortKey key = ReadKinds(text, m_ignoreCase);
    // The text as the comparison reads it: up to its first zero byte, A-Z as
    // a-z when case is ignored. Its first bytes decide most comparisons
    // without a look at the store; no text holds a zero byte, so the zeros
    // that fill a short prefix order it before any longer text.
    const char* p = text.GetString();
    // Offset into the shared store; the store only grows, so earlier offsets stay valid.
    key.textOffset = (uint32_t)m_folded.size();
    for (; *p; ++p) {
        char c = *p;
        if (m_ignoreCase && c >= 'A' && c <= 'Z') c = (char)(c + ('a' - 'A'));
        const size_t at = m_folded.size() - key.textOffset;
        // Byte at goes into the high end: "ab" gives a prefix of 0x6162000000000000.
        if (at < 8) key.prefix |= (uint64_t)(unsigned char)c << (56 - 8 * at);
        m_folded.push_back(c);
    }
    key.textLength = (uint32_t)(m_folded.size() - key.textOffset);
    return key;
}

int CCellSortKeys::Compare(const CellSortKey& a, const CellSortKey& b) const
{
    const uint8_t both = a.kinds & b.kinds;
    // Kinds are tried in the order CompareSortText tries them: date, version, number.
    if (both & kKindDate) return Sign(a.date, b.date);
    if (both & kKindVersion) return Sign(a.version, b.version);
    if (both & kKindNumber) return Sign(a.number, b.number);
    if (a.prefix != b.prefix) return a.prefix < b.prefix ? -1 : 1;
    // Equal first bytes: a text of 8 bytes or fewer is then equal to the other.
    if (a.textLength <= 8 || b.textLength <= 8) return Sign(a.textLength, b.textLength);
    // Only the bytes after the first 8 are left, up to the shorter length; if they are equal, the
    // shorter text orders first.
    const size_t shorter = (a.textLength < b.textLength ? a.textLength : b.textLength) - 8;
    const int bytes = std::memcmp(m_folded.data() + a.textOffset + 8, m_folded.data() + b.textOffset + 8, shorter);
    if (bytes != 0) return bytes < 0 ? -1 : 1;
    return Sign(a.textLength, b.textLength);
}

CellSortKey CCellSortKeys::ReadKinds(const CString& text, bool ignoreCase)
{
    CellSortKey key{};
    CellDate date;
    if (ParseCellDate(text, date)) {
        key.kinds |= kKindDate;
        // Month and day are 0..31 once parsed: packed below the year they
        // order as the comparison orders them.
        key.date = (int64_t)date.year * 65536 + date.month * 256 + date.day;
    }
    // The version is written only on success; the zeroed key keeps 0 otherwise.
    if (ParseCellVersion(text, key.version)) key.kinds |= kKindVersion;
    if (StartsWithDigit(text)) {
        key.kinds |= kKindNumber;
        key.number = ParseCellNumber(text, ignoreCase ? 1 : 0);
    }
    // Add replaces this with the folded length, which is the same count since both stop at the
    // first zero byte.
    key.textLength = (uint32_t)std::strlen(text.GetString());
    return key;
}

uint64_t CCellSortKeys::SecondPrefix(const CellSortKey& key) const
{
    uint64_t bytes = 0;
    // Bytes 8..15 packed as the prefix packs bytes 0..7; positions past the text stay zero.
    for (uint32_t at = 8; at < 16 && at < key.textLength; ++at)
        bytes |= (uint64_t)(unsigned char)m_folded[key.textOffset + at] << (56 - 8 * (at - 8));
    return bytes;
}
