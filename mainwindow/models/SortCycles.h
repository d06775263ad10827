#pragma once
// Whether the record comparison under a sort key orders the records without
// cycles, and what decides it, counted record by record: a kept sorted order
// (KeptRecordOrder.h) follows a changed record by that record's cells alone,
// without a look at every record.
//
// Two cells compare by the first kind they share (date, version, number) and
// else as text. Every pair of a column compares by the same rule, which
// orders without cycles, when every cell reads as a date, or when every cell
// but the empty ones has the same kinds and none is a date: an empty cell (a
// date too) then meets the others as text, before all of them. A number
// that is not one equals everything. Icon, notes and attachment compare as
// numbers.
#include <cstdint>
#include <vector>

#include "mainwindow/models/RecordColumns.h"

// What one record's cells are in the text columns the comparison reads (at
// most four): their kinds, whether empty, whether a number that is not one.
struct SortCells {
    uint8_t column[4] = {};
};

class CSortCycleCounts {
public:
    explicit CSortCycleCounts(uint32_t sortKey = kDefaultSortKey);

    // One record's cells.
    SortCells CellsOf(const CRecord& record, const RecordNames& names) const;
    // Every record's cells (null records have none), each name and date
    // text read once.
    std::vector<SortCells> CellsOf(const std::vector<CRecord*>& records, const RecordNames& names) const;

    void Add(const SortCells& cells);
    void Remove(const SortCells& cells);

    // True when the records counted order without cycles.
    bool IsWeak() const;

private:
    static constexpr int kClasses = 32;
    int m_columns[4] = {};
    int m_textColumns = 0;
    uint32_t m_cells = 0;
    uint32_t m_counts[4][kClasses] = {};
};

// True when the comparison orders these records without cycles under the
// sort key (then the sorted order of any of them is the sorted order of all
// with the others left out); false when it may not.
bool IsSortOrderWeak(const std::vector<CRecord*>& records, uint32_t sortKey, const RecordNames& names);
