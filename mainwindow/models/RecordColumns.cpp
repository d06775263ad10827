#include "mainwindow/models/RecordColumns.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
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

// Field 10 holds "March 05, 2009"; written as "03/05/2009" the cell
// comparison sorts it as a date. Text that does not parse is the empty date.
CString SortableDateText(const CRecord& record)
{
    return CDateValue(record.FieldText(kColumnDateMod - kColumnFirstField), CDateValue::kLongDate).FormatShort();
}

namespace {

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
    case kColumnDateMod: value.text = SortableDateText(record); break;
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

int ComparedColumns(uint32_t sortKey, int columns[4])
{
    int used = 0;
    for (int column = SortColumnOf(sortKey); used < 4 && column <= kColumnAttachment; column = NextColumn(column))
        columns[used++] = column;
    return used;
}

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

namespace {

// Values shifted to start at 0; the bits they then need.
int ShiftToZero(std::vector<uint64_t>& values)
{
    if (values.empty()) return 0;
    const uint64_t low = *std::min_element(values.begin(), values.end());
    uint64_t high = 0;
    for (uint64_t& value : values) {
        value -= low;
        high = std::max(high, value);
    }
    int bits = 0;
    while (bits < 64 && (high >> bits) != 0) ++bits;
    return bits;
}

bool IsSameInEveryRecord(const std::vector<CRecord*>& records, int column)
{
    if (records.empty()) return true;
    const CRecord& first = *records[0];
    auto all = [&](auto same) {
        for (const CRecord* record : records)
            if (!same(*record)) return false;
        return true;
    };
    switch (column) {
    case kColumnIcon: return all([&](const CRecord& r) { return r.GetIcon() == first.GetIcon(); });
    case kColumnNotes: return all([&](const CRecord& r) { return r.HasMainText() == first.HasMainText(); });
    case kColumnAttachment: return all([&](const CRecord& r) { return r.HasAttachment() == first.HasAttachment(); });
    case kColumnType:
        return all(
            [&](const CRecord& r) { return std::memcmp(r.GetTypeKey(), first.GetTypeKey(), kUniqueKeySize) == 0; });
    case kColumnCategory:
        return all([&](const CRecord& r) {
            return std::memcmp(r.GetCategoryKey(), first.GetCategoryKey(), kUniqueKeySize) == 0;
        });
    default: {
        const CString& text = first.FieldText(column - kColumnFirstField);
        return all([&](const CRecord& r) { return r.FieldText(column - kColumnFirstField) == text; });
    }
    }
}

// The records' sorted order: numbers (of the records' size) ends holding
// the index of the record at each place.
void SortIndexes(const std::vector<CRecord*>& records, uint32_t sortKey, const RecordNames& names,
                 std::vector<uint64_t>& numbers)
{
    // The (at most four) values each comparison may look at become keys once
    // per record, not once per comparison: dates are parsed, texts folded
    // and names looked up n times instead of n log n (a type's or category's
    // name and a date's text once per key), and a comparison reads no text
    // but the folded bytes. The leading columns whose values order as small
    // numbers (icon, notes and attachment, names in an order without
    // cycles, a date column of dates only) are packed into one number per
    // row, so that their many ties cost one integer comparison. A later
    // column's key is made only when a comparison gets that far. Memory
    // touched for the first time costs much under Wine: no array per row is
    // filled but the rows and one of numbers.
    // A leading column whose cells are the same in every record decides no
    // comparison (a field nobody filled): it is left out, and so is the
    // next one while that holds. A column after one that stays is read only
    // for records that tie before it, so it is not looked through here.
    int compared[4], columns[4];
    const int comparedCount = ComparedColumns(sortKey, compared);
    int used = 0;
    for (int i = 0; i < comparedCount; ++i)
        if (used > 0 || !IsSameInEveryRecord(records, compared[i])) columns[used++] = compared[i];
    struct SortValue {
        int number;
        CellSortKey key;
    };
    // A row as the sort moves it, carrying what decides most comparisons.
    struct Row {
        uint64_t lead;     // the packed columns
        uint64_t prefix;   // the first unpacked column's text's first bytes
        uint64_t prefix2;  // and its next ones (CCellSortKeys::SecondPrefix)
        uint32_t index;    // in records
        uint16_t length;   // that text's length, at most 0xFFFF
        uint8_t kinds;     // and its kinds
    };
    const size_t n = records.size();
    const bool textFirst = used > 0 && columns[0] >= kColumnFirstField && columns[0] < kColumnDateMod;
    CCellSortKeys keys(true, textFirst ? n * 16 : 0);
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
    auto nameIndex = [&](const CRecord& record, int column) {
        const uint8_t* itemKey = column == kColumnType ? record.GetTypeKey() : record.GetCategoryKey();
        uint64_t id;
        std::memcpy(&id, itemKey, sizeof id);
        NameColumn& known = nameColumns[column == kColumnType ? 0 : 1];
        auto found = known.indexOf.find(id);
        if (found == known.indexOf.end()) {
            found = known.indexOf.emplace(id, (int)known.keys.size()).first;
            known.keys.push_back(keys.Add(RecordCellText(record, column, names, true)));
        }
        return found->second;
    };
    // Many records share a day: each text is read as a date once.
    std::unordered_map<std::string_view, CellSortKey> datesByText;  // the records' own texts
    if (used > 0 && columns[0] == kColumnDateMod) datesByText.reserve(n);
    auto dateKey = [&](const CRecord& record) {
        const CString& text = record.FieldText(kColumnDateMod - kColumnFirstField);
        const std::string_view date(text.GetString(), (size_t)text.GetLength());
        auto found = datesByText.find(date);
        if (found == datesByText.end()) found = datesByText.emplace(date, keys.Add(SortableDateText(record))).first;
        return found->second;
    };
    auto make = [&](const CRecord& record, int column, SortValue& value) {
        value.number = 0;
        value.key = CellSortKey{};
        if (column == kColumnType || column == kColumnCategory)
            value.number = nameIndex(record, column);
        else if (column >= kColumnFirstField && column < kColumnDateMod)
            value.key = keys.Add(record.FieldText(column - kColumnFirstField));
        else if (column == kColumnDateMod)
            value.key = dateKey(record);
        else if (column <= kColumnAttachment)
            value.number = ValueOf(record, column, names).number;
    };
    // The names of a column as small numbers, when the comparison orders
    // them without cycles (checked pair by pair: names of mixed kinds may
    // form one).
    auto rankNames = [&](int column, std::vector<uint64_t>& rank) {
        const NameColumn& named = nameColumns[column == kColumnType ? 0 : 1];
        const size_t count = named.keys.size();
        if (count > 256) return false;
        std::vector<int> order(count);
        for (size_t i = 0; i < count; ++i) order[i] = (int)i;
        StableSortTolerant(order.begin(), order.end(), [&](int a, int b) {
            return keys.Compare(named.keys[(size_t)a], named.keys[(size_t)b]) < 0;
        });
        rank.assign(count, 0);
        for (size_t i = 1; i < count; ++i)
            rank[(size_t)order[i]] = rank[(size_t)order[i - 1]] + (keys.Compare(named.keys[(size_t)order[i - 1]],
                                                                                named.keys[(size_t)order[i]]) != 0);
        for (size_t i = 0; i < count; ++i)
            for (size_t j = i + 1; j < count; ++j)
                if (Sign3((int64_t)rank[i], (int64_t)rank[j]) != compareNames(column, (int64_t)i, (int64_t)j))
                    return false;
        return true;
    };
    // One column's values for every row as small numbers in the sort's
    // order, or false.
    numbers.assign(n, 0);
    auto numbersOf = [&](int column) {
        if (IsNumericColumn(column)) {
            for (size_t i = 0; i < n; ++i)
                numbers[i] = (uint64_t)(int64_t)ValueOf(*records[i], column, names).number + (1ull << 63);
            return true;
        }
        if (column == kColumnType || column == kColumnCategory) {
            for (size_t i = 0; i < n; ++i) numbers[i] = (uint64_t)nameIndex(*records[i], column);
            std::vector<uint64_t> rank;
            if (!rankNames(column, rank)) return false;
            for (uint64_t& number : numbers) number = rank[(size_t)number];
            return true;
        }
        if (column == kColumnDateMod) {
            // Texts that all read as dates compare as dates.
            for (size_t i = 0; i < n; ++i) {
                const CellSortKey key = dateKey(*records[i]);
                if (!(key.kinds & CellSortKey::kDate)) return false;
                numbers[i] = (uint64_t)key.date + (1ull << 63);
            }
            return true;
        }
        return false;
    };
    std::vector<Row> rows(n);
    for (size_t i = 0; i < n; ++i) rows[i] = Row{0, 0, 0, (uint32_t)i, 0, 0};
    int packedColumns = 0, bitsLeft = 64;
    for (; packedColumns < used && numbersOf(columns[packedColumns]); ++packedColumns) {
        const int width = ShiftToZero(numbers);
        if (width > bitsLeft) break;
        bitsLeft -= width;
        if (width > 0)
            for (size_t i = 0; i < n; ++i) rows[i].lead |= numbers[i] << bitsLeft;
    }
    // The first column not packed keeps a text's first bytes in the row;
    // its values and the later columns' are made when a comparison needs
    // them.
    const int firstOpen = packedColumns;
    const bool openIsText =
        firstOpen < used && columns[firstOpen] >= kColumnFirstField && columns[firstOpen] <= kColumnDateMod;
    if (openIsText) {
        const int column = columns[firstOpen];
        for (size_t i = 0; i < n; ++i) {
            const CellSortKey key = column == kColumnDateMod
                                        ? dateKey(*records[i])
                                        : keys.Add(records[i]->FieldText(column - kColumnFirstField));
            rows[i].prefix = key.prefix;
            rows[i].prefix2 = keys.SecondPrefix(key);
            rows[i].length = (uint16_t)std::min<uint32_t>(key.textLength, 0xFFFF);
            rows[i].kinds = key.kinds;
        }
    }
    std::unique_ptr<SortValue[]> values[4];
    for (int k = firstOpen; k < used; ++k) values[k].reset(new SortValue[n]);
    std::vector<uint8_t> made(firstOpen < used ? n : 0, 0);
    auto valueOf = [&](uint32_t index, int k) -> const SortValue& {
        SortValue& value = values[k][index];
        if (!(made[index] & (1u << k))) {
            make(*records[index], columns[k], value);
            made[index] |= (uint8_t)(1u << k);
        }
        return value;
    };
    auto compare = [&](const SortValue& a, const SortValue& b, int column) {
        if (IsNumericColumn(column)) return a.number - b.number;
        if (column == kColumnType || column == kColumnCategory) return compareNames(column, a.number, b.number);
        return keys.Compare(a.key, b.key);
    };
    auto order = [&](const Row& a, const Row& b) {
        if (a.lead != b.lead) return a.lead < b.lead ? -1 : 1;
        if (firstOpen == used) return 0;
        int r;
        // Two texts read as text only are decided by the row alone when
        // their first 16 bytes differ or neither is longer.
        if (openIsText && !(a.kinds & b.kinds) && a.prefix != b.prefix)
            r = a.prefix < b.prefix ? -1 : 1;
        else if (openIsText && !(a.kinds & b.kinds) && a.prefix2 != b.prefix2)
            r = a.prefix2 < b.prefix2 ? -1 : 1;
        else if (openIsText && !(a.kinds & b.kinds) && a.length <= 16 && b.length <= 16)
            r = Sign3(a.length, b.length);
        else
            r = compare(valueOf(a.index, firstOpen), valueOf(b.index, firstOpen), columns[firstOpen]);
        for (int k = firstOpen + 1; k < used && r == 0; ++k)
            r = compare(valueOf(a.index, k), valueOf(b.index, k), columns[k]);
        return r;
    };
    const bool ascending = IsSortAscending(sortKey);
    StableSortTolerant(rows.begin(), rows.end(),
                       [&](const Row& x, const Row& y) { return (ascending ? order(x, y) : order(y, x)) < 0; });
    for (size_t i = 0; i < n; ++i) numbers[i] = rows[i].index;
}

}  // namespace

void SortRecords(std::vector<CRecord*>& records, uint32_t sortKey, const RecordNames& names)
{
    // The scratch numbers hold the records in their new order.
    std::vector<uint64_t> numbers;
    SortIndexes(records, sortKey, names, numbers);
    for (uint64_t& number : numbers) number = (uintptr_t)records[(size_t)number];
    for (size_t i = 0; i < numbers.size(); ++i) records[i] = reinterpret_cast<CRecord*>((uintptr_t)numbers[i]);
}

std::vector<uint32_t> SortedRecordOrder(const std::vector<CRecord*>& records, uint32_t sortKey,
                                        const RecordNames& names)
{
    std::vector<uint64_t> numbers;
    SortIndexes(records, sortKey, names, numbers);
    return std::vector<uint32_t>(numbers.begin(), numbers.end());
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
