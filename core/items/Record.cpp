/*
 * Implements one record item: its identity, field labels, notes, attachment and view count, and
 * how it packs itself into the binary item form and reads itself back. Texts most records leave
 * empty (the custom labels and the attachment name and key) live in a RareTexts block that
 * SetRareText creates on the first non-empty value; RareText falls back to a shared empty text.
 * PackedSize, WriteBody and ReadBody walk the same sequence of header bytes and packed strings, so
 * a change to one must be mirrored in the other two. Notes are held with CR LF breaks in memory
 * and packed with bare LF.
 */
#include "core/items/Record.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "core/crypto/SecureZero.h"
#include "core/os/FileSystemOs.h"
#include "core/items/ItemPacking.h"
#include "core/os/FileUtils.h"
#include "core/items/FilterKeys.h"
#include "core/os/PathUtils.h"
#include "core/prefs/ProductNames.h"
#include "core/values/TextSearch.h"
#include "core/items/TypeItem.h"
#include "framework/CArchive.h"
#include "framework/CException.h"

// ReadBody reads the view count and attachment texts only from schema 7 on, and all
// kItemFieldCount fields only from schema 6 on.
IMPLEMENT_SERIAL(CRecord, CBaseItem, VERSIONABLE_SCHEMA | 7)

namespace {

// Guards the label accessors. The attachment's rare texts sit at kItemFieldCount and above, so
// they fail this check.
bool IsFieldIndex(int index) { return index >= 0 && index < kItemFieldCount; }

// The "Files" folder beside a database file.
CString AttachmentFolder(const CString& databasePath)
{
    // For a database file in folder D, this is D joined with kAttachmentsFolderName.
    return JoinPath(GetDirectoryOfPath(databasePath, false), kAttachmentsFolderName);
}

// "%d" of the count, without the formatter's cost at every record saved.
CString ViewCountText(int32_t count)
{
    // The longest value, the minimum with its sign, is 11 characters. No terminator is written
    // because the length is passed to CString.
    char text[12];
    char* const end = text + sizeof text;
    char* start = end;
    // Negating in unsigned arithmetic keeps INT32_MIN exact: 0u - 0x80000000 is 0x80000000, where
    // negating the signed value would overflow.
    uint32_t magnitude = count < 0 ? 0u - static_cast<uint32_t>(count) : static_cast<uint32_t>(count);
    // Digits are written right to left from the end, and do-while makes 0 give "0". For 305, '5',
    // '0' and '3' are placed in turn, giving "305".
    do {
        *--start = static_cast<char>('0' + magnitude % 10);
        magnitude /= 10;
    } while (magnitude);
    if (count < 0) *--start = '-';
    return CString(start, static_cast<int>(end - start));
}

// Signed decimal text: leading blanks and a sign, digits up to the first
// other character; no digits give 0. Kept within 32 bits.
int32_t ParseViewCount(const CString& text)
{
    const char* p = text.GetString();
    while (*p == ' ' || *p == '\t' || *p == '\n' || *p == '\r' || *p == '\v' || *p == '\f') ++p;
    bool negative = false;
    // Only one sign is taken; "+-5" stops at the second sign and gives 0.
    if (*p == '+' || *p == '-') negative = *p++ == '-';
    int64_t value = 0;
    while (*p >= '0' && *p <= '9') {
        value = value * 10 + (*p++ - '0');
        // Capping at 2^31 keeps the 64-bit value from overflowing on any number of digits and
        // still leaves "-2147483648" exact.
        if (value > 0x80000000LL) value = 0x80000000LL;
    }
    if (negative) value = -value;
    // "99999999999" is capped at 2147483648 and then at INT32_MAX; the same text with '-' gives
    // INT32_MIN.
    if (value > INT32_MAX) value = INT32_MAX;
    return static_cast<int32_t>(value);
}

bool KeyMatches(const uint8_t* filter, const uint8_t* key)
{
    // A KEY_ALL filter accepts every key. Any other filter, the null key included, needs an exact
    // byte match.
    return IsSameUniqueKey(filter, KEY_ALL) || IsSameUniqueKey(filter, key);
}

// Per thread, so a load on one thread does not change how records are built on another.
thread_local bool t_uidFromFile = false;

}  // namespace

// The previous value is saved so scopes nest: ending an inner scope leaves the outer one in force.
CRecordUidFromFileScope::CRecordUidFromFileScope() : m_previous(t_uidFromFile) { t_uidFromFile = true; }

CRecordUidFromFileScope::~CRecordUidFromFileScope() { t_uidFromFile = m_previous; }

CRecord::CRecord()
{
    // Inside a scope m_uid keeps its all-zero initializer.
    if (!t_uidFromFile) NewUniqueKey(m_uid);
}

// The notes are wiped before their memory is released.
CRecord::~CRecord() { SecureWipe(m_notes); }

void CRecord::SetUid(const uint8_t uid[kUniqueKeySize]) { CopyUniqueKey(m_uid, uid); }

void CRecord::SetCategoryKey(const uint8_t key[kUniqueKeySize]) { CopyUniqueKey(m_categoryKey, key); }

void CRecord::CopyFrom(const CBaseItem* source)
{
    CBaseItem::CopyFrom(source);
    const CRecord* record = dynamic_cast<const CRecord*>(source);
    // A non-record source, or a copy onto itself, gets only the base copy.
    if (!record || record == this) return;
    m_notes = record->m_notes;
    CopyUniqueKey(m_categoryKey, record->m_categoryKey);
    // The custom labels and the attachment.
    for (int i = 0; i < kRareTextCount; ++i) SetRareText(i, CString(record->RareText(i)));
    // The uid is copied as well, so the copy carries the source's identity.
    CopyUniqueKey(m_uid, record->m_uid);
}

int CRecord::CopyInto(CBaseItem* target, const CBaseItem* source, const CString& sourceDatabasePath,
                      const CString& targetDatabasePath) const
{
    if (!target || !source) return 0;
    target->CopyFrom(source);
    CRecord* to = dynamic_cast<CRecord*>(target);
    const CRecord* from = dynamic_cast<const CRecord*>(source);
    // Returns 0 only for null arguments; every other path returns 1, whether or not a file is
    // copied.
    if (!to || !from || !from->HasAttachment() || sourceDatabasePath.IsEmpty() || targetDatabasePath.IsEmpty())
        return 1;
    to->SetAttachmentName(from->GetAttachmentName());
    to->SetAttachmentKey(from->GetAttachmentKey());
    const CString targetFolder = AttachmentFolder(targetDatabasePath);
    // The target folder is created even if the source folder turns out to be missing.
    if (!PathExists(targetFolder)) CreateFolderPath(targetFolder);
    const CString sourceFolder = AttachmentFolder(sourceDatabasePath);
    if (PathExists(sourceFolder)) {
        const CString fromFile = JoinPath(sourceFolder, from->GetAttachmentFileName());
        // Each file name comes from its own record's m_id, so the two names differ when the ids
        // differ.
        const CString toFile = JoinPath(targetFolder, to->GetAttachmentFileName());
        // Skips copying a file onto itself, as happens for the same database and the same id.
        if (fromFile != toFile) zvos::CopyFileOverwrite(fromFile.Std(), toFile.Std());
    }
    return 1;
}

// Matches WriteNotes byte for byte: the length without CRs, plus the terminating zero. For
// "a\r\nb", 4 - 1 + 1 = 4 bytes: 'a', '\n', 'b', 0.
int CRecord::NotesSize() const { return m_notes.GetLength() - CountCarriageReturns(m_notes) + 1; }

void CRecord::WriteNotes(uint8_t*& cursor) const
{
    for (char c : m_notes.Std())
        if (c != '\r') *cursor++ = static_cast<uint8_t>(c);
    *cursor++ = 0;
}

void CRecord::ReadNotes(const uint8_t*& cursor, const uint8_t* end)
{
    // Fast path: with no '\n' there is nothing to insert, so the packed text is kept as is.
    CString packed = ReadPackedString(cursor, end);
    // Most records have no notes, many notes a single line: nothing to add.
    if (packed.Std().find('\n') == std::string::npos) {
        m_notes = std::move(packed);
        return;
    }
    // Made at its final length in a text that wipes itself: a buffer that
    // grew on the way would free a copy of the note without wiping it.
    const std::string& from = packed.Std();
    const int breaks = static_cast<int>(std::count(from.begin(), from.end(), '\n'));
    CString notes;
    // For "a\nb" (3 bytes, one break) the buffer is 4 bytes and is filled as "a\r\nb".
    char* out = notes.GetBufferSetLength(packed.GetLength() + breaks);
    for (char c : from) {
        if (c == '\n') *out++ = '\r';
        *out++ = c;
    }
    m_notes = std::move(notes);
}

CString CRecord::GetFieldLabel(int index, const CTypeItem* type, bool appendColon) const
{
    CString label = GetCustomLabel(index);
    // An empty custom label falls back to the type's label, even when that one is empty too.
    if (label.IsEmpty()) label = type ? type->GetField(index) : DefaultFieldLabel(index);
    // "User" becomes "User:". "Name:" and an empty label stay as they are.
    if (appendColon && !label.IsEmpty() && label[label.GetLength() - 1] != ':') label += ':';
    return label;
}

void CRecord::GetFieldLabels(const CTypeItem* type, CStringArray& labels) const
{
    labels.SetSize(kItemFieldCount);
    for (int i = 0; i < kItemFieldCount; ++i) labels[i] = GetFieldLabel(i, type, false);
}

void CRecord::SetFieldLabel(int index, const CString& text, const CTypeItem* type)
{
    // Throws CInvalidArgException for an index outside the fields.
    if (!IsFieldIndex(index)) throw CInvalidArgException();
    // Text equal to the type's label is stored as empty, so the record keeps following the type's
    // label. With no type, any text is kept.
    SetRareText(index, (type && text == type->GetField(index)) ? CString() : CString(text));
}

void CRecord::SetCustomLabels(const CStringArray& labels)
{
    // Entries missing from labels clear the matching label; entries past kItemFieldCount are
    // ignored.
    for (int i = 0; i < kItemFieldCount; ++i) SetRareText(i, i < labels.GetSize() ? CString(labels[i]) : CString());
}

CString CRecord::GetCustomLabel(int index) const { return IsFieldIndex(index) ? RareText(index) : CString(); }

void CRecord::CopyCustomLabels(const CRecord& other)
{
    if (&other == this) return;
    for (int i = 0; i < kItemFieldCount; ++i) SetRareText(i, CString(other.RareText(i)));
    m_hiddenMask = other.m_hiddenMask;
}

void CRecord::SetType(const CTypeItem* type)
{
    if (type) {
        SetKey(type->GetKey());
        m_icon = type->GetIcon();
        m_hiddenMask = type->GetHiddenMask();
    } else {
        ClearUniqueKey(m_key);
        m_icon = kDefaultItemIcon;
        m_hiddenMask = 0;
    }
    // Clears only the label texts; the attachment name and key stay.
    EmptyRareTexts(0, kItemFieldCount);
}

bool CRecord::MatchesFilter(const uint8_t typeKey[kUniqueKeySize], const uint8_t categoryKey[kUniqueKeySize]) const
{
    // A deleted record never passes, not even a filter of KEY_ALL twice.
    if (m_deleted) return false;
    return KeyMatches(typeKey, GetTypeKey()) && KeyMatches(categoryKey, m_categoryKey);
}

bool CRecord::MatchesSearch(const CString& text, bool caseSensitive, bool wholeWord, WORD fieldMask) const
{
    // No search text: every record passes, whole word or not.
    if (text.IsEmpty()) return true;
    for (int i = 0; i < kItemFieldCount; ++i)
        if ((fieldMask >> i) & 1 && FindTextInString(m_fields[i], text, caseSensitive, wholeWord)) return true;
    // The notes are searched whatever the mask.
    return FindTextInString(m_notes, text, caseSensitive, wholeWord);
}

namespace {

// Touching one address per 64 bytes, plus the last byte, covers every line a range crosses. For a
// 10-byte range starting 60 bytes into a line, offsets 0 and 9 reach both lines.
constexpr size_t kCacheLine = 64;

void PrefetchBytes(const void* start, size_t size)
{
    const char* bytes = static_cast<const char*>(start);
    // __builtin_prefetch is a compiler hint; it reads nothing observable and cannot fault.
    for (size_t offset = 0; offset < size; offset += kCacheLine) __builtin_prefetch(bytes + offset);
    if (size > 0) __builtin_prefetch(bytes + size - 1);
}

}  // namespace

// Covers the object's own bytes, not the heap characters of its texts.
void CRecord::PrefetchRecord() const { PrefetchBytes(this, sizeof *this); }

void CRecord::PrefetchSearchedTexts(WORD fieldMask) const
{
    for (int i = 0; i < kItemFieldCount; ++i)
        if ((fieldMask >> i) & 1) PrefetchBytes(m_fields[i].GetString(), (size_t)m_fields[i].GetLength());
    PrefetchBytes(m_notes.GetString(), (size_t)m_notes.GetLength());
}

CString CRecord::GetAttachmentFileName() const
{
    CString name;
    // An id of 255 gives "ff.zfa".
    name.Format("%x.zfa", static_cast<unsigned int>(m_id));
    return name;
}

int CRecord::DeleteAttachmentFile(const CString& databasePath)
{
    // With an empty path nothing is deleted and the attachment texts stay.
    if (databasePath.IsEmpty()) return 0;
    const CString file = JoinPath(AttachmentFolder(databasePath), GetAttachmentFileName());
    const int deleted = zvos::DeleteFileAt(file.Std()) ? 1 : 0;
    // Empties the attachment name and key (two texts from kAttachmentNameText) whether or not the
    // delete succeeded.
    EmptyRareTexts(kAttachmentNameText, 2);
    return deleted;
}

// ---------------------------------------------------------------- packing

const CString& CRecord::RareText(int index) const
{
    // One shared empty text serves every record without a RareTexts block.
    static const CString kNone;
    return m_rare ? m_rare->texts[index] : kNone;
}

void CRecord::SetRareText(int index, CString&& text)
{
    if (!m_rare) {
        // An empty text needs no block, so records without rare texts never allocate one. Once
        // made, the block is not freed by these methods.
        if (text.IsEmpty()) return;
        m_rare = std::make_unique<RareTexts>();
    }
    // Callers keep index within 0..kRareTextCount-1.
    m_rare->texts[index] = std::move(text);
}

void CRecord::EmptyRareTexts(int first, int count)
{
    // Clears texts but keeps the block allocated.
    if (m_rare)
        for (int i = first; i < first + count; ++i) m_rare->texts[i].Empty();
}

bool CRecord::HasCustomLabels() const
{
    // Only the labels count; an attachment alone does not make a record write labels.
    for (int i = 0; i < kItemFieldCount; ++i)
        if (!RareText(i).IsEmpty()) return true;
    return false;
}

size_t CRecord::PackedSize() const
{
    // kPackedTailSize is counted here, though WriteBody writes no bytes for it.
    size_t size = kPackedHeaderSize + kPackedTailSize;
    for (const CString& value : m_fields) size += PackedStringSize(value);
    size += static_cast<size_t>(NotesSize());
    // ViewCountText is called both here and in WriteBody, so the size counted equals the size
    // written.
    size += PackedStringSize(ViewCountText(m_viewCount)) + PackedStringSize(RareText(kAttachmentNameText)) +
            PackedStringSize(RareText(kAttachmentKeyText));
    // Labels are written as a group of kItemFieldCount, or not at all.
    if (HasCustomLabels())
        for (int i = 0; i < kItemFieldCount; ++i) size += PackedStringSize(RareText(i));
    return size;
}

uint8_t* CRecord::WriteBody(uint8_t* buffer) const
{
    WriteBigEndian16(buffer, m_checksum);
    memcpy(buffer + 2, m_key, kUniqueKeySize);
    memcpy(buffer + 10, m_categoryKey, kUniqueKeySize);
    WriteBigEndian16(buffer + 18, m_icon);
    WriteBigEndian16(buffer + 20, m_hiddenMask);
    // The body starts at kPackedHeaderSize, past the checksum, the two keys, the icon and the
    // mask.
    uint8_t* cursor = buffer + kPackedHeaderSize;
    for (const CString& value : m_fields) WritePackedString(cursor, value);
    WriteNotes(cursor);
    WritePackedString(cursor, ViewCountText(m_viewCount));
    WritePackedString(cursor, RareText(kAttachmentNameText));
    WritePackedString(cursor, RareText(kAttachmentKeyText));
    if (HasCustomLabels())
        for (int i = 0; i < kItemFieldCount; ++i) WritePackedString(cursor, RareText(i));
    return cursor;
}

const uint8_t* CRecord::ReadBody(const uint8_t* buffer, const uint8_t* end, int schema)
{
    // A buffer too short for the header is left unread, and the returned cursor has not moved.
    if (end - buffer < static_cast<ptrdiff_t>(kPackedHeaderSize)) return buffer;
    m_checksum = ReadBigEndian16(buffer);
    SetKey(buffer + 2);
    SetCategoryKey(buffer + 10);
    m_icon = ReadBigEndian16(buffer + 18);
    m_hiddenMask = ReadBigEndian16(buffer + 20);
    const uint8_t* cursor = buffer + kPackedHeaderSize;
    // Records before schema 6 carry six fields.
    const int fields = schema < 6 ? 6 : kItemFieldCount;
    ReadFieldStrings(cursor, end, fields);
    ReadNotes(cursor, end);
    if (schema >= 7) {
        m_viewCount = ParseViewCount(ReadPackedString(cursor, end));
        SetRareText(kAttachmentNameText, ReadPackedString(cursor, end));
        SetRareText(kAttachmentKeyText, ReadPackedString(cursor, end));
    }
    // WriteBody writes labels only when one is set, so the reader detects them by bytes left
    // beyond the tail.
    if (end - cursor > static_cast<ptrdiff_t>(kPackedTailSize))
        for (int i = 0; i < fields; ++i) SetRareText(i, ReadPackedString(cursor, end));
    // Filled after the read, so these defaults override whatever the six-field form left in the
    // last field and its label.
    if (schema < 6) FillOldSchemaDefaults();
    return cursor;
}

void CRecord::FillOldSchemaDefaults()
{
    // Records from before schema 6 lacked the last field; it and its label get these fixed texts.
    m_fields[kItemFieldCount - 1] = "Unknown";
    SetRareText(kItemFieldCount - 1, CString("Date Mod"));
}

int CRecord::UnpackV2(const BlowfishContext* key)
{
    // A blob shorter than 4 bytes is rejected with -1.
    if (m_blob.size() < 4) return -1;
    if (key) {
        // Encrypted from the byte after the first field's zero (rounded up to
        // an even offset by the decryption routine).
        const uint8_t* data = m_blob.data();
        const size_t size = m_blob.size();
        // The scan starts at offset 4 for the zero that ends the first field. For a 4-byte prefix
        // followed by "abc\0", the zero is at 7 and decryption starts at 8.
        size_t zero = 4;
        while (zero < size && data[zero] != 0) ++zero;
        const size_t start = zero + 1;
        // With no zero, or a zero as the last byte, nothing is decrypted.
        if (start < size)
            BlowfishDecryptInPlaceEven(m_blob.data(), static_cast<int32_t>(start), static_cast<uint16_t>(size - start),
                                       key);
    }
    // The base gets no key, so it does not decrypt again.
    return CBaseItem::UnpackV2(nullptr);
}

int CRecord::CloneIntoListReversed(CObjectList& list, CBaseItem* target, const CString& firstPath,
                                   const CString& secondPath) const
{
    // Passes the two paths to CloneIntoList in swapped order.
    return CloneIntoList(list, target, secondPath, firstPath);
}
