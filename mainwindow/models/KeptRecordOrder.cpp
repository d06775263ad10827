#include "mainwindow/models/KeptRecordOrder.h"

#include "core/items/Record.h"
#include "core/items/RecordList.h"

bool CKeptRecordOrder::IsCurrent(const CRecordList& records, uint64_t changeCount, uint32_t sortKey) const
{
    if (!m_kept || changeCount != m_changeCount || sortKey != m_sortKey) return false;
    // The list's entries as they stand, compared without a look inside.
    size_t at = 0;
    for (POSITION pos = records.GetHeadPosition(); pos; ++at)
        if (at >= m_entries.size() || m_entries[at] != records.GetNext(pos)) return false;
    return at == m_entries.size();
}

std::vector<CRecord*> CKeptRecordOrder::ShownSorted(const CRecordList& records, uint64_t changeCount, uint32_t sortKey,
                                                    const RecordNames& names, const uint8_t typeKey[kUniqueKeySize],
                                                    const uint8_t categoryKey[kUniqueKeySize],
                                                    const RecordSearch& search)
{
    if (!IsCurrent(records, changeCount, sortKey)) {
        Forget();
        m_entries.reserve((size_t)records.GetCount());
        std::vector<CRecord*> listOrder;
        listOrder.reserve((size_t)records.GetCount());
        for (POSITION pos = records.GetHeadPosition(); pos;) {
            const void* entry = records.GetNext(pos);
            m_entries.push_back(entry);
            if (CRecord* record = dynamic_cast<CRecord*>(static_cast<CObject*>(const_cast<void*>(entry))))
                listOrder.push_back(record);
        }
        m_weak = IsSortOrderWeak(listOrder, sortKey, names);
        if (m_weak) {
            m_sorted = std::move(listOrder);
            SortRecords(m_sorted, sortKey, names);
        }
        m_changeCount = changeCount;
        m_sortKey = sortKey;
        m_kept = true;
    }
    std::vector<CRecord*> shown;
    if (!m_weak) {
        shown = CollectShownRecords(records, typeKey, categoryKey, search);
        SortRecords(shown, sortKey, names);
        return shown;
    }
    // A stable sort under an order without cycles: the rows that pass keep
    // their places relative to each other.
    for (CRecord* record : m_sorted)
        if (IsRecordShown(*record, typeKey, categoryKey, search)) shown.push_back(record);
    return shown;
}

void CKeptRecordOrder::Forget()
{
    m_kept = false;
    m_weak = false;
    m_entries.clear();
    m_entries.shrink_to_fit();
    m_sorted.clear();
    m_sorted.shrink_to_fit();
}
