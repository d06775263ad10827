#include "mainwindow/models/RecordGroups.h"

#include <algorithm>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>

#include "core/crypto/SecureZero.h"
#include "core/items/FilterKeys.h"
#include "core/items/ObjectList.h"
#include "core/items/Record.h"
#include "core/values/TolerantSort.h"
#include "mainwindow/models/FilterComboModel.h"

namespace {

CString GroupText(const CString& name, int count)
{
    CString text;
    text.Format("%s (%d)", (LPCSTR)name, count);
    return text;
}

uint64_t KeyValue(const uint8_t* key)
{
    uint64_t value = 0;
    for (int i = 0; i < kUniqueKeySize; ++i) value = value << 8 | key[i];
    return value;
}

// The records shown under all types, the category and the search, by type
// key, each in list order: one pass instead of one per type.
std::unordered_map<uint64_t, std::vector<CRecord*>> ShownByType(const CRecordList& records, const uint8_t* categoryKey,
                                                                const RecordSearch& search)
{
    std::unordered_map<uint64_t, std::vector<CRecord*>> byType;
    for (CRecord* record : CollectShownRecords(records, KEY_ALL, categoryKey, search))
        byType[KeyValue(record->GetTypeKey())].push_back(record);
    return byType;
}

RecordGroup MakeGroup(const CBaseItem* type, std::vector<CRecord*> shown, bool withRecords)
{
    RecordGroup group;
    group.type = type;
    group.count = (int)shown.size();
    group.text = GroupText(type ? type->GetName() : CFilterComboModel::UnfiledText(), group.count);
    if (withRecords) group.records = std::move(shown);
    return group;
}

// A copy: two types of a damaged file may share a key, and both show its
// records.
std::vector<CRecord*> TakeBucket(const std::unordered_map<uint64_t, std::vector<CRecord*>>& byType, const uint8_t* key)
{
    auto it = byType.find(KeyValue(key));
    return it == byType.end() ? std::vector<CRecord*>() : it->second;
}

// By field 1 without case (as CString::CompareNoCase), stable. The texts
// are folded once, all in one block and in one call, not twice per
// comparison: under Wine each fold is a conversion of its own through the
// code page. A NUL between two texts ends any character of the one before.
void SortByFirstField(std::vector<CRecord*>& records)
{
    struct Keyed {
        size_t offset;
        size_t length;
        CRecord* record;
    };
    size_t bytes = 0;
    for (const CRecord* record : records) bytes += (size_t)record->FieldText(0).GetLength() + 1;
    std::string folded;
    folded.reserve(bytes);
    std::vector<Keyed> keyed;
    keyed.reserve(records.size());
    for (CRecord* record : records) {
        const CString& text = record->FieldText(0);
        keyed.push_back(Keyed{folded.size(), (size_t)text.GetLength(), record});
        folded.append(text.GetString(), (size_t)text.GetLength());
        folded.push_back('\0');
    }
    if (!folded.empty()) ZvFoldLower(&folded[0], folded.size());
    const char* base = folded.data();
    StableSortTolerant(keyed.begin(), keyed.end(), [base](const Keyed& a, const Keyed& b) {
        return std::string_view(base + a.offset, a.length) < std::string_view(base + b.offset, b.length);
    });
    for (size_t i = 0; i < keyed.size(); ++i) records[i] = keyed[i].record;
    // The block holds the records' texts: wiped before it is let go.
    if (!folded.empty()) SecureZero(&folded[0], folded.size());
}

}  // namespace

std::vector<RecordGroup> BuildTreeGroups(const CFilterComboModel& typeCombo, const CRecordList& records,
                                         const uint8_t categoryKey[kUniqueKeySize], const RecordSearch& search)
{
    auto byType = ShownByType(records, categoryKey, search);
    std::vector<RecordGroup> groups;
    for (const FilterComboEntry& entry : typeCombo.Entries()) {
        if (!entry.item || entry.item->IsDeleted()) continue;
        RecordGroup group = MakeGroup(entry.item, TakeBucket(byType, entry.item->GetKey()), true);
        if (group.records.empty()) continue;
        SortByFirstField(group.records);
        groups.push_back(std::move(group));
    }
    RecordGroup unfiled = MakeGroup(nullptr, TakeBucket(byType, KEY_UNFILED), true);
    if (!unfiled.records.empty()) groups.push_back(std::move(unfiled));
    return groups;
}

std::vector<RecordGroup> BuildPanelTypeRows(const CObjectList& types, const CRecordList& records,
                                            const uint8_t categoryKey[kUniqueKeySize], const RecordSearch& search)
{
    auto byType = ShownByType(records, categoryKey, search);
    std::vector<RecordGroup> rows;
    for (POSITION pos = types.GetHeadPosition(); pos;) {
        const CBaseItem* type = static_cast<const CBaseItem*>(types.GetNext(pos));
        if (!type || type->IsDeleted()) continue;
        RecordGroup row = MakeGroup(type, TakeBucket(byType, type->GetKey()), false);
        if (row.count > 0) rows.push_back(std::move(row));
    }
    RecordGroup unfiled = MakeGroup(nullptr, TakeBucket(byType, KEY_UNFILED), false);
    if (unfiled.count > 0) rows.push_back(std::move(unfiled));
    StableSortTolerant(rows.begin(), rows.end(),
                       [](const RecordGroup& a, const RecordGroup& b) { return a.text.CompareNoCase(b.text) < 0; });
    return rows;
}
