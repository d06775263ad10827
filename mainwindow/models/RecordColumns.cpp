#include "mainwindow/models/RecordColumns.h"

#include <cstring>
#include <memory>
#include <string_view>
#include <unordered_map>

#include "core/items/Record.h"
#include "core/items/TypeItem.h"
#include "core/items/UniqueList.h"
#include "core/values/CellCompare.h"
#include "core/values/DateValue.h"
#include "core/values/TolerantSort.h"

uint32_t SortKeyAfterHeaderClick(uint32_t sortKey, int column)
{
    if (SortColumnOf(sortKey) == column) return (uint32_t)column | (IsSortAscending(sortKey) ? 0u : 0x10000u);
    return 0x10000u + (uint32_t)column;
}

CString RecordColumnTitle(int column, const CTypeItem* chosenType)
{
    switch (column) {
    case kColumnType: return "Type";
    case kColumnCategory: return "Category";
    default: break;
    }
    if (column < kColumnFirstField || column > kColumnDateMod) return CString();
    const int field = column - kColumnFirstField;
    return chosenType ? chosenType->GetFieldName(field) : DefaultFieldLabel(field);
}

CString RecordCellText(const CRecord& record, int column, const RecordNames& names, bool reveal)
{
    if (column == kColumnType) return names.types.GetNameByKey(record.GetTypeKey());
    if (column == kColumnCategory) return names.categories.GetNameByKey(record.GetCategoryKey());
    if (column >= kColumnFirstField && column <= kColumnDateMod)
        return record.GetFieldDisplayText(column - kColumnFirstField, !reveal);
    return CString();
}

namespace {

// Field 10 holds "March 05, 2009"; written as "03/05/2009" the cell
// comparison sorts it as a date. Text that does not parse is the empty date.
CString SortableDate(const CRecord& record)
{
    return CDateValue(record.GetField(kColumnDateMod - kColumnFirstField), CDateValue::kLongDate).FormatShort();
}

bool IsNumericColumn(int column)
{
    return column == kColumnIcon || column == kColumnNotes || column == kColumnAttachment;
}

// What a column compares of a record: a number or a text (nothing beyond
// column 14).
struct ColumnValue {
    int number = 0;
    CString text;
};

ColumnValue ValueOf(const CRecord& record, int column, const RecordNames& names)
{
    ColumnValue value;
    switch (column) {
    case kColumnIcon: value.number = record.GetIcon(); break;
    case kColumnType:
    case kColumnCategory: value.text = RecordCellText(record, column, names, true); break;
    case kColumnDateMod: value.text = SortableDate(record); break;
    case kColumnNotes: value.number = record.HasMainText() ? 1 : 0; break;
    case kColumnAttachment: value.number = record.HasAttachment() ? 1 : 0; break;
    default:
        if (column >= kColumnFirstField && column < kColumnDateMod)
            value.text = record.GetField(column - kColumnFirstField);
        break;
    }
    return value;
}

int CompareValues(const ColumnValue& a, const ColumnValue& b, int column)
{
    if (column > kColumnAttachment) return 0;
    if (IsNumericColumn(column)) return a.number - b.number;
    return CompareSortText(a.text, b.text, true);
}

int NextColumn(int column) { return column == kColumnNotes ? kColumnIcon : column + 1; }

int Sign3(int64_t a, int64_t b) { return a < b ? -1 : (a > b ? 1 : 0); }

}  // namespace

int CompareRecords(const CRecord& a, const CRecord& b, uint32_t sortKey, const RecordNames& names)
{
    int column = SortColumnOf(sortKey);
    const bool ascending = IsSortAscending(sortKey);
    int result = 0;
    for (int step = 0; step < 4 && result == 0; ++step) {
        const ColumnValue x = ValueOf(a, column, names), y = ValueOf(b, column, names);
        result = ascending ? CompareValues(x, y, column) : CompareValues(y, x, column);
        column = NextColumn(column);
    }
    return result;
}

void SortRecords(std::vector<CRecord*>& records, uint32_t sortKey, const RecordNames& names)
{
    // The (at most four) values each comparison may look at become keys once
    // per record, not once per comparison: dates are parsed, texts folded
    // and names looked up n times instead of n log n (a type's or category's
    // name once per key), and a comparison reads no text but the folded
    // bytes. A fall-back column's key is made only when a comparison gets
    // that far.
    int columns[4];
    columns[0] = SortColumnOf(sortKey);
    for (int i = 1; i < 4; ++i) columns[i] = NextColumn(columns[i - 1]);
    struct SortValue {
        int number;
        CellSortKey key;
    };
    // A row as the sort moves it: small, and carrying what decides most
    // comparisons of the sorted column without a look elsewhere.
    struct Row {
        uint64_t prefix;  // a text's first bytes
        int64_t quick;    // a date, or a number column's value
        uint32_t index;   // in records
        uint8_t kinds;    // the text's kinds
    };
    const size_t n = records.size();
    CCellSortKeys keys(true, n * 16);
    // A type's or category's name: one key per item key, and the order of
    // two names, once found, kept (for the first 256 names).
    struct NameColumn {
        std::unordered_map<uint64_t, int> indexOf;
        std::vector<CellSortKey> keys;
        std::vector<int8_t> order;  // 256 by 256 once needed; 2: not yet compared
    };
    NameColumn nameColumns[2];  // type, category
    auto compareNames = [&](int column, int64_t i, int64_t j) -> int {
        if (i == j) return 0;
        NameColumn& named = nameColumns[column == kColumnType ? 0 : 1];
        if (i >= 256 || j >= 256) return keys.Compare(named.keys[(size_t)i], named.keys[(size_t)j]);
        if (named.order.empty()) named.order.assign(256 * 256, 2);
        int8_t& known = named.order[(size_t)(i * 256 + j)];
        if (known == 2) known = (int8_t)keys.Compare(named.keys[(size_t)i], named.keys[(size_t)j]);
        return known;
    };
    std::unordered_map<std::string_view, CellSortKey> datesByText;  // the records' own texts
    auto make = [&](const CRecord& record, int column, SortValue& value) {
        value.number = 0;
        value.key = CellSortKey{};
        if (column == kColumnType || column == kColumnCategory) {
            const uint8_t* itemKey = column == kColumnType ? record.GetTypeKey() : record.GetCategoryKey();
            uint64_t id;
            std::memcpy(&id, itemKey, sizeof id);
            NameColumn& known = nameColumns[column == kColumnType ? 0 : 1];
            auto found = known.indexOf.find(id);
            if (found == known.indexOf.end()) {
                found = known.indexOf.emplace(id, (int)known.keys.size()).first;
                known.keys.push_back(keys.Add(RecordCellText(record, column, names, true)));
            }
            value.number = found->second;
        } else if (column >= kColumnFirstField && column < kColumnDateMod) {
            value.key = keys.Add(record.FieldText(column - kColumnFirstField));
        } else if (column == kColumnDateMod) {
            // Many records share a day: each text is read as a date once.
            const CString& text = record.FieldText(kColumnDateMod - kColumnFirstField);
            const std::string_view date(text.GetString(), (size_t)text.GetLength());
            auto found = datesByText.find(date);
            if (found == datesByText.end()) found = datesByText.emplace(date, keys.Add(SortableDate(record))).first;
            value.key = found->second;
        } else if (column <= kColumnAttachment) {
            const ColumnValue read = ValueOf(record, column, names);
            value.number = read.number;
            if (!IsNumericColumn(column)) value.key = keys.Add(read.text);
        }
    };
    const bool nameColumn = columns[0] == kColumnType || columns[0] == kColumnCategory;
    const bool numberColumn = nameColumn || columns[0] > kColumnAttachment || IsNumericColumn(columns[0]);
    std::vector<SortValue> firsts(n);
    std::vector<Row> rows(n);
    for (size_t i = 0; i < n; ++i) {
        make(*records[i], columns[0], firsts[i]);
        const CellSortKey& key = firsts[i].key;
        rows[i].prefix = key.prefix;
        rows[i].quick = numberColumn ? firsts[i].number : key.date;
        rows[i].index = (uint32_t)i;
        rows[i].kinds = key.kinds;
    }
    // The fall-back columns' values, left unset until made; made for every
    // row at once after a column of few values (the icon, type, category,
    // notes or attachment column), whose rows mostly tie.
    std::unique_ptr<SortValue[]> later(new SortValue[n * 3]);
    std::vector<uint8_t> made(n, 0);
    if (columns[0] < kColumnFirstField || columns[0] > kColumnDateMod) {
        for (size_t i = 0; i < n; ++i) {
            for (int k = 1; k < 4; ++k) make(*records[i], columns[k], later[i * 3 + (size_t)(k - 1)]);
            made[i] = 0xE;
        }
    }
    auto valueOf = [&](const Row& row, int k) -> const SortValue& {
        if (k == 0) return firsts[row.index];
        SortValue& value = later[row.index * 3 + (size_t)(k - 1)];
        if (!(made[row.index] & (1u << k))) {
            make(*records[row.index], columns[k], value);
            made[row.index] |= (uint8_t)(1u << k);
        }
        return value;
    };
    auto compare = [&](const SortValue& a, const SortValue& b, int column) {
        if (column > kColumnAttachment) return 0;
        if (IsNumericColumn(column)) return a.number - b.number;
        if (column == kColumnType || column == kColumnCategory) return compareNames(column, a.number, b.number);
        return keys.Compare(a.key, b.key);
    };
    const bool ascending = IsSortAscending(sortKey);
    // The sorted column as the keys compare it, from the rows alone where
    // they tell: numbers, two dates, a text whose first bytes differ from the
    // other's.
    auto firstColumn = [&](const Row& a, const Row& b) {
        if (nameColumn) return compareNames(columns[0], a.quick, b.quick);
        if (numberColumn) return columns[0] > kColumnAttachment ? 0 : Sign3(a.quick, b.quick);
        const uint8_t both = a.kinds & b.kinds;
        if (both & CellSortKey::kDate) return Sign3(a.quick, b.quick);
        if (!both && a.prefix != b.prefix) return a.prefix < b.prefix ? -1 : 1;
        return keys.Compare(firsts[a.index].key, firsts[b.index].key);
    };
    StableSortTolerant(rows.begin(), rows.end(), [&](const Row& x, const Row& y) {
        int r = ascending ? firstColumn(x, y) : firstColumn(y, x);
        for (int k = 1; k < 4 && r == 0; ++k) {
            const SortValue& a = valueOf(x, k);
            const SortValue& b = valueOf(y, k);
            r = ascending ? compare(a, b, columns[k]) : compare(b, a, columns[k]);
        }
        return r < 0;
    });
    std::vector<CRecord*> sorted(n);
    for (size_t i = 0; i < n; ++i) sorted[i] = records[rows[i].index];
    records.swap(sorted);
}

size_t SortedInsertIndex(const std::vector<CRecord*>& rows, const CRecord& record, uint32_t sortKey,
                         const RecordNames& names)
{
    size_t index = 0;
    while (index < rows.size() && (!rows[index] || CompareRecords(record, *rows[index], sortKey, names) > 0)) ++index;
    return index;
}

std::vector<RowPlace> SortedInsertPlaces(const std::vector<CRecord*>& rows, const std::vector<CRecord*>& records,
                                         uint32_t sortKey, const RecordNames& names)
{
    // A record goes before its equals, so of equal new records the later
    // one ends up first: sorted stably from the last to the first.
    std::vector<CRecord*> order(records.rbegin(), records.rend());
    SortRecords(order, sortKey, names);
    std::vector<RowPlace> places;
    places.reserve(order.size());
    size_t passed = 0;
    for (size_t i = 0; i < order.size(); ++i) {
        while (passed < rows.size() && (!rows[passed] || CompareRecords(*order[i], *rows[passed], sortKey, names) > 0))
            ++passed;
        places.push_back(RowPlace{order[i], passed + i});
    }
    return places;
}
