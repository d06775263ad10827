/*
 * Reduces each record's cells, in the columns a sort key compares, to a small class: their kinds
 * plus an empty flag and a not-a-number flag. It keeps per-column counts of these classes and
 * decides from the counts alone whether the comparison can form cycles. CellsOf computes the
 * classes, Add and Remove adjust the counts as records come and go, and IsWeak reads them. Remove
 * must be given the same cells that an earlier Add counted, or the counts drift.
 */
#include "mainwindow/models/SortCycles.h"

#include <cstring>
#include <string>
#include <string_view>
#include <unordered_map>

#include "core/items/Record.h"
#include "core/values/CellCompare.h"

namespace {

// A cell's class: its kinds in the low bits, then two flags.
constexpr uint8_t kKindBits = CellSortKey::kDate | CellSortKey::kVersion | CellSortKey::kNumber;
// Each class indexes one row of kClasses (32) counts, so the kind bits and both flags together
// must stay below 32.
constexpr uint8_t kEmpty = 8;
constexpr uint8_t kNotANumber = 16;

uint8_t ClassOf(const CellSortKey& key)
{
    uint8_t cell = key.kinds & kKindBits;
    if (key.textLength == 0) cell |= kEmpty;
    // A value unequal to itself is NaN, the only such double.
    if ((key.kinds & CellSortKey::kNumber) && key.number != key.number) cell |= kNotANumber;
    return cell;
}

bool IsNameColumn(int column) { return column == kColumnType || column == kColumnCategory; }

CellSortKey KindsOfName(const CRecord& record, int column, const RecordNames& names)
{
    // Names are read as the cell shows them with masks revealed, so a missing category reads as
    // its "Unfiled" text.
    return CCellSortKeys::ReadKinds(RecordCellText(record, column, names, true), true);
}

CellSortKey KindsOfDate(const CRecord& record) { return CCellSortKeys::ReadKinds(SortableDateText(record), true); }

CellSortKey KindsOfField(const CRecord& record, int column)
{
    return CCellSortKeys::ReadKinds(record.FieldText(column - kColumnFirstField), true);
}

}  // namespace

CSortCycleCounts::CSortCycleCounts(uint32_t sortKey)
{
    // Icon, notes and attachment compare as numbers and are not counted. m_columns keeps the other
    // compared columns in comparison order, and cells.column[i] always refers to m_columns[i].
    int columns[4];
    const int used = ComparedColumns(sortKey, columns);
    for (int i = 0; i < used; ++i)
        if (columns[i] != kColumnIcon && columns[i] != kColumnNotes && columns[i] != kColumnAttachment)
            m_columns[m_textColumns++] = columns[i];
}

SortCells CSortCycleCounts::CellsOf(const CRecord& record, const RecordNames& names) const
{
    SortCells cells;
    for (int i = 0; i < m_textColumns; ++i) {
        const int column = m_columns[i];
        cells.column[i] = ClassOf(IsNameColumn(column)       ? KindsOfName(record, column, names)
                                  : column == kColumnDateMod ? KindsOfDate(record)
                                                             : KindsOfField(record, column));
    }
    return cells;
}

std::vector<SortCells> CSortCycleCounts::CellsOf(const std::vector<CRecord*>& records, const RecordNames& names) const
{
    // Many records share a type, a category or a day: each is read once.
    std::unordered_map<std::string, CellSortKey> byName;
    std::unordered_map<std::string_view, CellSortKey> byDate;  // the records' own texts
    auto nameKinds = [&](const CRecord& record, int column) {
        // The cache key is the item's key bytes plus the column byte, so a type and a category
        // with the same key bytes get separate entries.
        const uint8_t* itemKey = column == kColumnType ? record.GetTypeKey() : record.GetCategoryKey();
        std::string id(reinterpret_cast<const char*>(itemKey), kUniqueKeySize);
        id += (char)column;
        auto found = byName.find(id);
        if (found == byName.end()) found = byName.emplace(std::move(id), KindsOfName(record, column, names)).first;
        return found->second;
    };
    auto dateKinds = [&](const CRecord& record) {
        // The date cache is keyed by the raw field text, viewed in place, so those views rely on
        // the records' texts staying unchanged during this call. The cached class comes from the
        // parsed date.
        const CString& text = record.FieldText(kColumnDateMod - kColumnFirstField);
        const std::string_view date(text.GetString(), (size_t)text.GetLength());
        auto found = byDate.find(date);
        if (found == byDate.end()) found = byDate.emplace(date, KindsOfDate(record)).first;
        return found->second;
    };
    std::vector<SortCells> all(records.size());
    for (size_t r = 0; r < records.size(); ++r) {
        // A null record keeps all-zero cells so that indexes still line up with records. Its
        // caller skips it when counting.
        if (!records[r]) continue;
        const CRecord& record = *records[r];
        for (int i = 0; i < m_textColumns; ++i) {
            const int column = m_columns[i];
            all[r].column[i] = ClassOf(IsNameColumn(column)       ? nameKinds(record, column)
                                       : column == kColumnDateMod ? dateKinds(record)
                                                                  : KindsOfField(record, column));
        }
    }
    return all;
}

void CSortCycleCounts::Add(const SortCells& cells)
{
    ++m_cells;
    // For each counted column, the count in that cell's class row goes up by one.
    for (int i = 0; i < m_textColumns; ++i) ++m_counts[i][cells.column[i]];
}

void CSortCycleCounts::Remove(const SortCells& cells)
{
    --m_cells;
    for (int i = 0; i < m_textColumns; ++i) --m_counts[i][cells.column[i]];
}

// A column passes when every counted cell has the date kind, or when its non-empty cells share one
// kind set that has no date. A not-a-number cell fails at once. For example, 3, 7 and an empty
// cell pass, while 3 and "abc" give two kind sets and fail.
bool CSortCycleCounts::IsWeak() const
{
    for (int i = 0; i < m_textColumns; ++i) {
        uint32_t dates = 0;
        int kindsSeen = 0;
        bool nonEmptyDate = false;
        bool seen[kKindBits + 1] = {};
        for (int cell = 0; cell < kClasses; ++cell) {
            const uint32_t count = m_counts[i][cell];
            if (count == 0) continue;
            if (cell & kNotANumber) return false;
            // Empty cells are counted here before they are skipped, so an empty cell that reads as
            // a date still counts toward every cell being a date.
            if (cell & CellSortKey::kDate) dates += count;
            if (cell & kEmpty) continue;
            const int kinds = cell & kKindBits;
            if (kinds & CellSortKey::kDate) nonEmptyDate = true;
            if (!seen[kinds]) {
                seen[kinds] = true;
                ++kindsSeen;
            }
        }
        // With nothing counted, both sides are 0 and the column passes.
        const bool allDates = dates == m_cells;
        const bool mixed = kindsSeen > 1 || nonEmptyDate;
        if (mixed && !allDates) return false;
    }
    return true;
}

bool IsSortOrderWeak(const std::vector<CRecord*>& records, uint32_t sortKey, const RecordNames& names)
{
    CSortCycleCounts counts(sortKey);
    const std::vector<SortCells> cells = counts.CellsOf(records, names);
    for (size_t i = 0; i < records.size(); ++i)
        if (records[i]) counts.Add(cells[i]);
    return counts.IsWeak();
}
