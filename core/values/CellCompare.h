#pragma once
// Comparison of list cell texts so that dates sort as dates, dotted versions
// as versions, numbers as numbers and everything else as text. It reads the
// user locale's decimal separator, date separator and date order, which the
// application hands over once at start-up.
#include <cstdint>
#include <string>
#include <vector>

#include "framework/CString.h"

// Date orders of the user's short date.
const int kDateOrderMonthDayYear = 0;
const int kDateOrderDayMonthYear = 1;
const int kDateOrderYearMonthDay = 2;

// Stores the locale settings; a date order outside 0..2 counts as 0.
void SetLocaleFormats(char decimalSeparator, char dateSeparator, int dateOrder);

struct CellDate {
    int16_t day = 0;
    int16_t month = 0;
    int32_t year = 0;
};

// True when the text is a date in the locale's form (a plain run of digits
// counts as a date whose year is that number).
bool ParseCellDate(const CString& text, CellDate& date);
// True when the text is exactly four dot-separated decimal numbers; value =
// (((n1*256 + n2)*256 + n3)*256 + n4) modulo 2^32.
bool ParseCellVersion(const CString& text, uint32_t& value);
// The cell's leading number, with the rest of the text added as a tiny tail
// so that "10a" < "10b" and "12 kg" < "12 lb".
float ParseCellNumber(const CString& text, int ignoreCase);

// Negative when a sorts before b, 0 equal, positive after. Not a strict weak
// order across kinds of cells (a date, a number and a word may form a
// cycle): sort with StableSortTolerant (core/TolerantSort.h), never with
// std::sort.
int16_t CompareSortText(const CString& a, const CString& b, bool ignoreCase);

// What CompareSortText reads of one cell, worked out once per cell: a sort
// of n cells compares n log n times but parses and folds each text once.
// Plain data, left unset until CCellSortKeys::Add makes it.
struct CellSortKey {
    // Bits of kinds: what else the text reads as.
    static constexpr uint8_t kDate = 1, kVersion = 2, kNumber = 4;
    int64_t date;     // year, month and day packed in that order
    uint64_t prefix;  // the folded text's first 8 bytes, the first the highest
    uint32_t version;
    float number;
    uint32_t textOffset, textLength;  // the folded text in its keys' store
    uint8_t kinds;
};

// The keys of one sort: their folded texts live here.
class CCellSortKeys {
public:
    // textBytes: room made at once for the folded texts.
    explicit CCellSortKeys(bool ignoreCase, size_t textBytes = 0) : m_ignoreCase(ignoreCase)
    {
        m_folded.reserve(textBytes);
    }
    CellSortKey Add(const CString& text);
    // What a text reads as (kinds, date, version, number), without its
    // folded text: textLength is the text's length, prefix and textOffset 0.
    static CellSortKey ReadKinds(const CString& text, bool ignoreCase);
    // The sign of CompareSortText over the two keys' texts.
    int Compare(const CellSortKey& a, const CellSortKey& b) const;
    // The folded text's bytes 8 to 15 in the form of CellSortKey::prefix:
    // two texts of no kind in common whose prefixes are equal order as
    // these, and when both are equal too and neither text is longer than 16
    // bytes, as their lengths.
    uint64_t SecondPrefix(const CellSortKey& key) const;

private:
    bool m_ignoreCase;
    std::string m_folded;
};
