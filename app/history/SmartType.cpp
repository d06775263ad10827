/*
 * Keeps a capped list of record pointers for each smart-list kind and mirrors it into the shared
 * serializer as ids. Each change made through Add or Remove ends in Save, which replaces the
 * kind's ids with the entries' ids in order. Load builds the list once from the stored ids through
 * the virtual Add, so CMostViewed applies its own rule, and it loads again after the serializer's
 * generation moves on.
 */
#include "app/history/SmartType.h"

#include <unordered_map>

#include "core/items/Record.h"
#include "core/items/RecordList.h"

CSmartType::CSmartType(int kind, CSmartTypesSerializer* serializer, int capacity)
    : m_capacity(capacity), m_serializer(serializer), m_kind(kind)
{}

CSmartType::~CSmartType() = default;

void CSmartType::Add(CRecord* record)
{
    if (!record || Contains(record)) return;
    while (m_entries.GetSize() > 0 && m_entries.GetSize() >= m_capacity) m_entries.RemoveAt(0);
    m_entries.Add(record);
    Save();
}

void CSmartType::Remove(CRecord* record)
{
    for (INT_PTR i = 0; i < m_entries.GetSize(); ++i) {
        // Compares the pointer, not the id as Contains does, so a different object for the same
        // record stays in the list.
        if (m_entries[i] == record) {
            m_entries.RemoveAt(i);
            Save();
            return;
        }
    }
}

void CSmartType::GetRecords(const CRecordList& records, CRecordPtrArray& out)
{
    Load(records);
    for (INT_PTR i = 0; i < m_entries.GetSize(); ++i) out.Add(m_entries[i]);
}

void CSmartType::Reset()
{
    m_loaded = 0;
    m_entries.RemoveAll();
}

bool CSmartType::Contains(CRecord* record) const
{
    if (!record) return false;
    for (INT_PTR i = 0; i < m_entries.GetSize(); ++i)
        if (m_entries[i]->GetId() == record->GetId()) return true;
    return false;
}

void CSmartType::Save()
{
    if (!m_serializer) return;
    m_serializer->ClearKind(m_kind);
    for (INT_PTR i = 0; i < m_entries.GetSize(); ++i) m_serializer->AddId(m_kind, (DWORD)m_entries[i]->GetId());
}

void CSmartType::Load(const CRecordList& records)
{
    // If the serializer read its file anew after this list was loaded, the list is emptied and
    // loads again from the stored ids.
    if (m_loaded && m_serializer && m_loadedGeneration != m_serializer->GetGeneration()) Reset();
    if (m_loaded) return;
    CDWordArray ids;
    if (m_serializer) {
        m_serializer->GetIds(m_kind, ids);
        m_loadedGeneration = m_serializer->GetGeneration();
    }
    if (ids.GetSize() > 0) {
        // One pass over the records, each looked up among the few ids
        // stored (a map of every record costs far more at 100,000); the
        // first record of an id is the one found, as by the list's own search.
        std::unordered_map<int32_t, CBaseItem*> byId;
        // emplace keeps one slot per id, so duplicate stored ids share a single lookup. The
        // missing count lets the scan stop once every id has a record.
        for (INT_PTR i = 0; i < ids.GetSize(); ++i) byId.emplace((int32_t)ids[i], nullptr);
        size_t missing = byId.size();
        for (POSITION pos = records.GetHeadPosition(); pos && missing > 0;) {
            CBaseItem* item = static_cast<CBaseItem*>(records.GetNext(pos));
            if (item->GetItemKind() != kItemKindRecord) continue;
            const auto wanted = byId.find(item->GetId());
            if (wanted == byId.end() || wanted->second) continue;
            wanted->second = item;
            --missing;
        }
        for (INT_PTR i = 0; i < ids.GetSize(); ++i) {
            CBaseItem* found = byId[(int32_t)ids[i]];
            // Each Add also saves. Once one record is added, ids without a live record, and the
            // oldest ids beyond capacity, leave the kind's stored ids.
            if (found && !found->IsDeleted()) Add(static_cast<CRecord*>(found));
        }
    }
    m_loaded = 1;
}

CMostViewed::CMostViewed(CSmartTypesSerializer* serializer, int capacity)
    : CSmartType(kSmartMostViewed, serializer, capacity)
{}

int CMostViewed::IndexOfLeastViewed() const
{
    int least = -1;
    for (INT_PTR i = 0; i < m_entries.GetSize(); ++i)
        if (least < 0 || m_entries[i]->GetViewCount() <= m_entries[least]->GetViewCount()) least = (int)i;
    return least;
}

void CMostViewed::Add(CRecord* record)
{
    if (!record || Contains(record)) return;
    if (m_entries.GetSize() < m_capacity) {
        m_entries.Add(record);
    } else {
        const int least = IndexOfLeastViewed();
        // Only a strictly higher view count displaces the least viewed entry. Save runs even when
        // nothing changed.
        if (least >= 0 && m_entries[least]->GetViewCount() < record->GetViewCount()) m_entries[least] = record;
    }
    Save();
}
