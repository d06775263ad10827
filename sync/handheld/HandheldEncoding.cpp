/*
 * Parses hex key text, converts dates between the handheld's timestamp and the desktop's long
 * date, and tags the keys of deleted-record rows the desktop writes. In a tagged key, the first
 * four bytes hold a mark computed from the last four bytes and the record id, so the mark can be
 * recomputed from a key that is read back and compared.
 */
#include "sync/handheld/HandheldEncoding.h"

#include <cstring>

#include "core/values/DateValue.h"

namespace {
int UpperHexDigit(char c)
{
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return 0;
}

// The mark of a desktop row: the id and the key's last four bytes, mixed.
uint32_t RowMark(const uint8_t key[kUniqueKeySize], int64_t id)
{
    // Only bytes 4 to 7 enter the mark, so writing the mark into bytes 0 to 3 leaves it unchanged.
    uint64_t x = (uint64_t)key[4] << 56 | (uint64_t)key[5] << 48 | (uint64_t)key[6] << 40 | (uint64_t)key[7] << 32;
    x ^= static_cast<uint64_t>(id) ^ 0x5A76446B526F7773ULL;
    x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9ULL;
    x = (x ^ (x >> 27)) * 0x94D049BB133111EBULL;
    return static_cast<uint32_t>((x ^ (x >> 31)) >> 32);
}
}  // namespace

void DesktopDeletedRowKey(int64_t id, uint8_t key[kUniqueKeySize])
{
    NewUniqueKey(key);
    const uint32_t mark = RowMark(key, id);
    // The mark goes in most significant byte first: key[0] gets bits 24 to 31.
    for (int i = 0; i < 4; ++i) key[i] = static_cast<uint8_t>(mark >> (24 - 8 * i));
}

bool IsDesktopDeletedRowKey(const uint8_t key[kUniqueKeySize], int64_t id)
{
    const uint32_t mark = RowMark(key, id);
    for (int i = 0; i < 4; ++i)
        if (key[i] != static_cast<uint8_t>(mark >> (24 - 8 * i))) return false;
    return true;
}

bool HexToBytes8(const char* text, uint8_t key[kUniqueKeySize])
{
    ClearUniqueKey(key);
    if (!text || std::strlen(text) != 2 * kUniqueKeySize) return false;
    for (int i = 0; i < kUniqueKeySize; ++i)
        key[i] = static_cast<uint8_t>(UpperHexDigit(text[2 * i]) << 4 | UpperHexDigit(text[2 * i + 1]));
    return true;
}

CString HandheldDateToDesktop(const CString& text)
{
    if (text.IsEmpty()) return CString();
    return CDateValue(text, CDateValue::kTimestamp).FormatLong();
}

CString DesktopDateToHandheld(const CString& text)
{
    if (text.IsEmpty()) return CString();
    return CDateValue(text, CDateValue::kLongDate).FormatTimestamp();
}
