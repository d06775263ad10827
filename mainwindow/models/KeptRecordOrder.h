#pragma once
// CKeptRecordOrder: every record of the database sorted once under the list's
// sort key and kept between refills, so that a search or filter change only
// picks the rows that pass, in the order a sort of those rows alone gives.
//
// The order is made again when the sort key changes, when the database's
// change count moves (every save, load, clear, release and deletion) or when
// the list no longer holds the same records in the same places. When the
// comparison might order the records with a cycle (cells of mixed kinds),
// the shown records are sorted on their own as they always were.
#include <cstdint>
#include <vector>

#include "core/items/UniqueKey.h"
#include "mainwindow/models/RecordColumns.h"
#include "mainwindow/models/RecordFilter.h"

class CRecord;
class CRecordList;

class CKeptRecordOrder {
public:
    // The records shown under the filter keys and the search, sorted by the
    // key: the same rows in the same order as SortRecords over
    // CollectShownRecords.
    std::vector<CRecord*> ShownSorted(const CRecordList& records, uint64_t changeCount, uint32_t sortKey,
                                      const RecordNames& names, const uint8_t typeKey[kUniqueKeySize],
                                      const uint8_t categoryKey[kUniqueKeySize], const RecordSearch& search);

    // Lets go of the records before they are freed or replaced.
    void Forget();

private:
    bool IsCurrent(const CRecordList& records, uint64_t changeCount, uint32_t sortKey) const;

    bool m_kept = false;
    bool m_weak = false;  // the comparison orders these records without cycles
    uint64_t m_changeCount = 0;
    uint32_t m_sortKey = 0;
    std::vector<const void*> m_entries;  // the list's entries as they were
    std::vector<CRecord*> m_sorted;      // its records sorted; empty unless m_weak
};
