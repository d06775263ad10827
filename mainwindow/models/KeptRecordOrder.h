#pragma once
// CKeptRecordOrder: every record of the database sorted once under the list's
// sort key and kept between refills, so that a search or filter change only
// picks the rows that pass, in the order a sort of those rows alone gives.
//
// The order follows the changes it is told of (Follow): an edit, an add at
// the list's end or a deletion saved through the open database takes the
// records it touched out and puts them back in their new places at the next
// refill, and a save that touched no record leaves the order as it is. It is
// made again when the sort key changes, when the database's change count
// moves by anything it was not told of (a load, a clear, a release, any
// other save) or when the list holds other than the same records in the
// same places with new ones at its end. When the comparison might order the
// records with a cycle (cells of mixed kinds), the shown records are sorted
// on their own as they always were.
#include <cstdint>
#include <vector>

#include "core/items/UniqueKey.h"
#include "mainwindow/models/RecordColumns.h"
#include "mainwindow/models/RecordFilter.h"
#include "mainwindow/models/SortCycles.h"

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

    // The change count moved from before to after for changes to these
    // records alone (edited, added at the list's end, marked deleted; none
    // for a save that touched no record). When the order was current at
    // before, it stays so and takes them in at the next refill. The records
    // are looked at only if the list still holds them then.
    void Follow(uint64_t before, uint64_t after, const std::vector<CRecord*>& changed);

    // Lets go of the records before they are freed or replaced.
    void Forget();

private:
    // A record and what the order needs of it without a look inside: its
    // place in the list (which decides between equal records) and its
    // cells' kinds as they were when it was placed.
    struct Row {
        CRecord* record;
        uint32_t place;
        SortCells cells;
    };

    void Make(const CRecordList& records, uint64_t changeCount, uint32_t sortKey, const RecordNames& names);
    // The list as it stands against the entries kept: false unless it holds
    // them in their places; new entries at its end are kept too, and their
    // records given.
    bool ListGrewAtEnd(const CRecordList& records, std::vector<Row>& added);
    // The changed and added records put in their new places; false when a
    // fresh order is the cheaper way.
    bool TakeChanges(std::vector<Row> added, const RecordNames& names);
    // The rows, in list order, sorted; records: their records.
    void SortRows(const RecordNames& names, std::vector<CRecord*> records);

    bool m_kept = false;
    bool m_weak = false;    // the comparison orders these records without cycles
    bool m_sorted = false;  // m_rows are in sorted order (else in no order)
    uint64_t m_changeCount = 0;
    uint32_t m_sortKey = 0;
    std::vector<const void*> m_entries;  // the list's entries as they were
    std::vector<CRecord*> m_byPlace;     // and their records (null for others)
    std::vector<Row> m_rows;             // its records
    std::vector<CRecord*> m_changed;     // told of since the last refill
    CSortCycleCounts m_cycles;
};
