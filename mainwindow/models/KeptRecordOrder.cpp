#include "mainwindow/models/KeptRecordOrder.h"

#include <algorithm>

#include "core/items/Record.h"
#include "core/items/RecordList.h"

namespace {

constexpr size_t kRecordsAhead = 16;
constexpr size_t kTextsAhead = 8;

CRecord* RecordOf(const void* entry) { return dynamic_cast<CRecord*>(static_cast<CObject*>(const_cast<void*>(entry))); }

}  // namespace

std::vector<CRecord*> CKeptRecordOrder::ShownSorted(const CRecordList& records, uint64_t changeCount, uint32_t sortKey,
                                                    const RecordNames& names, const uint8_t typeKey[kUniqueKeySize],
                                                    const uint8_t categoryKey[kUniqueKeySize],
                                                    const RecordSearch& search)
{
    std::vector<Row> added;
    const bool current =
        m_kept && changeCount == m_changeCount && sortKey == m_sortKey && ListGrewAtEnd(records, added);
    if (!current || ((!added.empty() || !m_changed.empty()) && !TakeChanges(std::move(added), names)))
        Make(records, changeCount, sortKey, names);
    std::vector<CRecord*> shown;
    if (!m_weak) {
        shown = CollectShownRecords(records, typeKey, categoryKey, search);
        SortRecords(shown, sortKey, names);
        return shown;
    }
    // A stable sort under an order without cycles: the rows that pass keep
    // their places relative to each other. The records are searched in
    // list order, the order they lie in memory when read from the file,
    // each asked into the cache some places ahead and its searched texts
    // fewer places ahead: a keystroke at 100,000 records waits on memory
    // more than on searching. The rows then pick those that passed.
    const size_t places = m_byPlace.size();
    const bool searching = !search.text.IsEmpty();
    std::vector<uint8_t> passed(places, 0);
    size_t count = 0;
    for (size_t i = 0; i < places; ++i) {
        if (i + kRecordsAhead < places && m_byPlace[i + kRecordsAhead]) m_byPlace[i + kRecordsAhead]->PrefetchRecord();
        if (searching && i + kTextsAhead < places && m_byPlace[i + kTextsAhead])
            m_byPlace[i + kTextsAhead]->PrefetchSearchedTexts(search.fieldMask);
        if (m_byPlace[i] && IsRecordShown(*m_byPlace[i], typeKey, categoryKey, search)) {
            passed[i] = 1;
            ++count;
        }
    }
    shown.reserve(count);
    for (const Row& row : m_rows)
        if (passed[row.place]) shown.push_back(row.record);
    return shown;
}

void CKeptRecordOrder::Follow(uint64_t before, uint64_t after, const std::vector<CRecord*>& changed)
{
    if (!m_kept || m_changeCount != before) return;
    m_changeCount = after;
    m_changed.insert(m_changed.end(), changed.begin(), changed.end());
}

void CKeptRecordOrder::Make(const CRecordList& records, uint64_t changeCount, uint32_t sortKey,
                            const RecordNames& names)
{
    Forget();
    const size_t count = (size_t)records.GetCount();
    m_entries.reserve(count);
    m_byPlace.reserve(count);
    std::vector<CRecord*> listOrder;
    listOrder.reserve(count);
    // Room for records added later: a full copy when they come costs more.
    m_rows.reserve(count + count / 16 + 16);
    for (POSITION pos = records.GetHeadPosition(); pos;) {
        const void* entry = records.GetNext(pos);
        CRecord* record = RecordOf(entry);
        if (record) {
            listOrder.push_back(record);
            m_rows.push_back(Row{record, (uint32_t)m_entries.size(), SortCells()});
        }
        m_entries.push_back(entry);
        m_byPlace.push_back(record);
    }
    m_cycles = CSortCycleCounts(sortKey);
    const std::vector<SortCells> cells = m_cycles.CellsOf(listOrder, names);
    for (size_t i = 0; i < m_rows.size(); ++i) {
        m_rows[i].cells = cells[i];
        m_cycles.Add(cells[i]);
    }
    m_changeCount = changeCount;
    m_sortKey = sortKey;
    m_kept = true;
    m_weak = m_cycles.IsWeak();
    if (m_weak) SortRows(names, std::move(listOrder));
}

bool CKeptRecordOrder::ListGrewAtEnd(const CRecordList& records, std::vector<Row>& added)
{
    // The entries compared without a look inside: a record that is gone is
    // never touched.
    size_t at = 0;
    POSITION pos = records.GetHeadPosition();
    for (; pos && at < m_entries.size(); ++at)
        if (m_entries[at] != records.GetNext(pos)) return false;
    if (at < m_entries.size()) return false;
    for (; pos; ++at) {
        const void* entry = records.GetNext(pos);
        CRecord* record = RecordOf(entry);
        m_entries.push_back(entry);
        m_byPlace.push_back(record);
        if (record) added.push_back(Row{record, (uint32_t)at, SortCells()});
    }
    return true;
}

bool CKeptRecordOrder::TakeChanges(std::vector<Row> added, const RecordNames& names)
{
    std::vector<CRecord*> changed = std::move(m_changed);
    m_changed.clear();
    std::sort(changed.begin(), changed.end());
    changed.erase(std::unique(changed.begin(), changed.end()), changed.end());
    // Many at once: one sort of all costs less than a search for each.
    if (changed.size() + added.size() > m_rows.size() / 8 + 16) return false;
    // Out of the rows: the changed records still listed (an added record is
    // not among the rows yet; a changed one the list no longer holds is not
    // among them either and is not looked at).
    std::vector<Row> moved = std::move(added);
    size_t kept = 0;
    for (const Row& row : m_rows) {
        if (std::binary_search(changed.begin(), changed.end(), row.record)) {
            m_cycles.Remove(row.cells);
            moved.push_back(row);
        } else {
            m_rows[kept++] = row;
        }
    }
    m_rows.resize(kept);
    for (Row& row : moved) {
        row.cells = m_cycles.CellsOf(*row.record, names);
        m_cycles.Add(row.cells);
    }
    std::sort(moved.begin(), moved.end(), [](const Row& a, const Row& b) { return a.place < b.place; });
    m_weak = m_cycles.IsWeak();
    if (!m_weak || !m_sorted) {
        m_rows.insert(m_rows.end(), moved.begin(), moved.end());
        if (m_weak) {
            std::sort(m_rows.begin(), m_rows.end(), [](const Row& a, const Row& b) { return a.place < b.place; });
            std::vector<CRecord*> records(m_rows.size());
            for (size_t i = 0; i < m_rows.size(); ++i) records[i] = m_rows[i].record;
            SortRows(names, std::move(records));
        } else {
            m_sorted = false;
        }
        return true;
    }
    // The moved rows in their own sorted order (equal ones by place, as
    // they stand), each then found among the others by a binary search:
    // before the first row it does not sort after, equal rows by place.
    std::vector<CRecord*> movedRecords(moved.size());
    for (size_t i = 0; i < moved.size(); ++i) movedRecords[i] = moved[i].record;
    const std::vector<uint32_t> order = SortedRecordOrder(movedRecords, m_sortKey, names);
    std::vector<size_t> before(order.size());
    auto from = m_rows.begin();
    for (size_t k = 0; k < order.size(); ++k) {
        const Row& row = moved[order[k]];
        from = std::partition_point(from, m_rows.end(), [&](const Row& other) {
            const int c = CompareRecords(*other.record, *row.record, m_sortKey, names);
            return c < 0 || (c == 0 && other.place < row.place);
        });
        before[k] = (size_t)(from - m_rows.begin());
    }
    // Merged in place from the end: no second array of every row, whose
    // memory, touched for the first time, would cost more than the move.
    size_t read = m_rows.size();
    m_rows.resize(m_rows.size() + moved.size());
    size_t write = m_rows.size();
    for (size_t k = order.size(); k-- > 0;) {
        const size_t stay = read - before[k];
        std::move_backward(m_rows.begin() + (std::ptrdiff_t)before[k], m_rows.begin() + (std::ptrdiff_t)read,
                           m_rows.begin() + (std::ptrdiff_t)write);
        write -= stay;
        read = before[k];
        m_rows[--write] = moved[order[k]];
    }
    return true;
}

void CKeptRecordOrder::SortRows(const RecordNames& names, std::vector<CRecord*> records)
{
    // The rows stand in list order: a stable sort keeps equal records so.
    const std::vector<uint32_t> order = SortedRecordOrder(records, m_sortKey, names);
    std::vector<Row> sorted;
    sorted.reserve(m_rows.capacity());
    for (uint32_t index : order) sorted.push_back(m_rows[index]);
    m_rows = std::move(sorted);
    m_sorted = true;
}

void CKeptRecordOrder::Forget()
{
    m_kept = false;
    m_weak = false;
    m_sorted = false;
    m_entries.clear();
    m_entries.shrink_to_fit();
    m_byPlace.clear();
    m_byPlace.shrink_to_fit();
    m_rows.clear();
    m_rows.shrink_to_fit();
    m_changed.clear();
    m_changed.shrink_to_fit();
}
