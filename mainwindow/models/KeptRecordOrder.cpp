#include "mainwindow/models/KeptRecordOrder.h"

#include "core/items/Record.h"
#include "core/items/RecordList.h"

namespace {

// The records of the list, deleted ones included, in list order.
std::vector<CRecord*> ListOrder(const CRecordList& records)
{
    std::vector<CRecord*> order;
    order.reserve((size_t)records.GetCount());
    for (POSITION pos = records.GetHeadPosition(); pos;)
        if (CRecord* record = dynamic_cast<CRecord*>(static_cast<CObject*>(records.GetNext(pos))))
            order.push_back(record);
    return order;
}

}  // namespace

bool CKeptRecordOrder::IsCurrent(const CRecordList& records, uint64_t changeCount, uint32_t sortKey) const
{
    if (!m_kept || changeCount != m_changeCount || sortKey != m_sortKey) return false;
    size_t at = 0;
    for (POSITION pos = records.GetHeadPosition(); pos;) {
        CRecord* record = dynamic_cast<CRecord*>(static_cast<CObject*>(records.GetNext(pos)));
        if (!record) continue;
        if (at >= m_listOrder.size() || m_listOrder[at] != record) return false;
        ++at;
    }
    return at == m_listOrder.size();
}

std::vector<CRecord*> CKeptRecordOrder::ShownSorted(const CRecordList& records, uint64_t changeCount, uint32_t sortKey,
                                                    const RecordNames& names, const uint8_t typeKey[kUniqueKeySize],
                                                    const uint8_t categoryKey[kUniqueKeySize],
                                                    const RecordSearch& search)
{
    if (!IsCurrent(records, changeCount, sortKey)) {
        Forget();
        m_listOrder = ListOrder(records);
        m_weak = IsSortOrderWeak(m_listOrder, sortKey, names);
        if (m_weak) {
            m_sorted = m_listOrder;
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
    m_listOrder.clear();
    m_listOrder.shrink_to_fit();
    m_sorted.clear();
    m_sorted.shrink_to_fit();
}
