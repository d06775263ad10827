/*
 * Compares a list's live records before and after a change. The snapshot keeps only a key, a
 * content hash and the first field's text for each record. ChangesTo walks the new list against
 * it: it counts records new to the list and lists the old descriptions of those whose hash changed
 * and of those no longer present. Before A and B, after an edited A and a new C, gives 1 taken, A
 * replaced and B deleted.
 */
#include "core/store/RecordChanges.h"

#include <unordered_set>

#include "core/items/ObjectList.h"
#include "core/items/Record.h"

namespace {

// FNV-1a over the record's values, each with its length first.
class ContentHash {
public:
    void Add(const void* data, size_t size)
    {
        // The length goes in first, as 8 bytes, so the same bytes split differently between two
        // values, "ab","c" against "a","bc", hash differently.
        const uint64_t length = size;
        Bytes(&length, sizeof length);
        Bytes(data, size);
    }
    void Add(const CString& text) { Add(static_cast<const char*>(text), static_cast<size_t>(text.GetLength())); }
    uint64_t Value() const { return m_value; }

private:
    void Bytes(const void* data, size_t size)
    {
        const uint8_t* p = static_cast<const uint8_t*>(data);
        for (size_t i = 0; i < size; ++i) m_value = (m_value ^ p[i]) * 0x100000001B3ULL;
    }
    // The 64-bit FNV offset basis; the multiplier above is the 64-bit FNV prime.
    uint64_t m_value = 0xCBF29CE484222325ULL;
};

// What the user sees of a record: type, category, look, values, notes,
// attachment and labels (not how often it was viewed).
uint64_t ContentOf(const CRecord& record)
{
    ContentHash hash;
    hash.Add(record.GetTypeKey(), kUniqueKeySize);
    hash.Add(record.GetCategoryKey(), kUniqueKeySize);
    const uint16_t look[2] = {record.GetIcon(), record.GetHiddenMask()};
    hash.Add(look, sizeof look);
    for (int i = 0; i < kItemFieldCount; ++i) hash.Add(record.FieldText(i));
    hash.Add(record.GetNotes());
    hash.Add(record.GetAttachmentName());
    hash.Add(record.GetAttachmentKey());
    for (int i = 0; i < kItemFieldCount; ++i) hash.Add(record.GetCustomLabel(i));
    return hash.Value();
}

const CRecord* LiveRecord(const CObject* item)
{
    const CRecord* record = dynamic_cast<const CRecord*>(item);
    return record && !record->IsDeleted() ? record : nullptr;
}

}  // namespace

CString CRecordChanges::Summary() const
{
    CString text;
    text.Format("%d taken, %d replaced, %d deleted", taken, static_cast<int>(replaced.size()),
                static_cast<int>(deleted.size()));
    return text;
}

uint64_t CRecordSnapshot::KeyOf(const void* item) const
{
    const CRecord* record = static_cast<const CRecord*>(item);
    // The id goes through uint32_t so that a negative id does not sign-extend: -1 becomes
    // 0xFFFFFFFF.
    return m_by == PairBy::kId ? static_cast<uint32_t>(record->GetId()) : UniqueKeyValue(record->GetUid());
}

CRecordSnapshot::CRecordSnapshot(const CObjectList& records, PairBy by) : m_by(by)
{
    for (POSITION pos = records.GetHeadPosition(); pos;) {
        const CRecord* record = LiveRecord(records.GetNext(pos));
        // A key already seen keeps its first record; later records with the same key are left out.
        if (!record || !m_byKey.emplace(KeyOf(record), m_records.size()).second) continue;
        m_records.push_back(Entry{KeyOf(record), ContentOf(*record), record->GetFieldDisplayText(0, false)});
    }
}

CRecordChanges CRecordSnapshot::ChangesTo(const CObjectList& records) const
{
    CRecordChanges changes;
    std::unordered_set<uint64_t> present;
    for (POSITION pos = records.GetHeadPosition(); pos;) {
        const CRecord* record = LiveRecord(records.GetNext(pos));
        if (!record) continue;
        const uint64_t key = KeyOf(record);
        // Duplicate keys count once, by their first record, as in the snapshot. LiveRecord skips
        // records marked deleted, so one deleted since the snapshot counts as deleted.
        if (!present.insert(key).second) continue;
        auto before = m_byKey.find(key);
        if (before == m_byKey.end())
            ++changes.taken;
        else if (m_records[before->second].content != ContentOf(*record))
            changes.replaced.push_back(m_records[before->second].description);
    }
    for (const Entry& before : m_records)
        if (present.count(before.key) == 0) changes.deleted.push_back(before.description);
    return changes;
}
