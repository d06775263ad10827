#include "core/store/UidlessPairing.h"

#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "core/items/Record.h"
#include "core/store/DatabaseObj.h"

namespace {

// FNV-1a over type key, fields and notes; records of equal hashes are then
// compared value by value.
uint64_t ContentHash(const CRecord& record)
{
    uint64_t hash = 0xCBF29CE484222325ULL;
    const auto add = [&hash](const char* data, size_t size) {
        for (size_t i = 0; i < size; ++i) hash = (hash ^ static_cast<uint8_t>(data[i])) * 0x100000001B3ULL;
        hash = (hash ^ 0xFF) * 0x100000001B3ULL;  // ends each value
    };
    add(reinterpret_cast<const char*>(record.GetTypeKey()), kUniqueKeySize);
    for (int i = 0; i < kItemFieldCount; ++i)
        add(record.FieldText(i), static_cast<size_t>(record.FieldText(i).GetLength()));
    const CString notes = record.GetNotes();
    add(notes, static_cast<size_t>(notes.GetLength()));
    return hash;
}

bool SameContent(const CRecord& a, const CRecord& b)
{
    if (!IsSameUniqueKey(a.GetTypeKey(), b.GetTypeKey())) return false;
    for (int i = 0; i < kItemFieldCount; ++i)
        if (a.FieldText(i) != b.FieldText(i)) return false;
    return a.GetNotes() == b.GetNotes();
}

struct Side {
    CDatabaseObj& db;
    // Live records that no record of the other side pairs with by uid.
    std::vector<CRecord*> unpaired;
    std::unordered_multimap<uint64_t, CRecord*> byContent;
    std::unordered_set<const CRecord*> taken;
};

std::unordered_set<uint64_t> LiveUids(const CDatabaseObj& db)
{
    std::unordered_set<uint64_t> uids;
    for (POSITION pos = db.GetRecords().GetHeadPosition(); pos;) {
        const CRecord* record = dynamic_cast<const CRecord*>(db.GetRecords().GetNext(pos));
        if (record && !record->IsDeleted()) uids.insert(UniqueKeyValue(record->GetUid()));
    }
    return uids;
}

void FindUnpaired(Side& side, const std::unordered_set<uint64_t>& otherUids)
{
    for (POSITION pos = side.db.GetRecords().GetHeadPosition(); pos;) {
        CRecord* record = dynamic_cast<CRecord*>(side.db.GetRecords().GetNext(pos));
        if (!record || record->IsDeleted() || otherUids.count(UniqueKeyValue(record->GetUid()))) continue;
        side.unpaired.push_back(record);
    }
    // Later records of one content after the earlier ones: the multimap keeps
    // the order of insertion among equal keys.
    for (CRecord* record : side.unpaired) side.byContent.emplace(ContentHash(*record), record);
}

// Each record of from without a uid of its own takes the uid of the first
// record of to with its content that nothing took yet.
int TakeUids(Side& from, Side& to)
{
    int paired = 0;
    for (CRecord* record : from.unpaired) {
        if (from.taken.count(record) || !from.db.UidGivenAtLoad(record->GetUid())) continue;
        const auto range = to.byContent.equal_range(ContentHash(*record));
        for (auto it = range.first; it != range.second; ++it) {
            CRecord* match = it->second;
            if (to.taken.count(match) || !SameContent(*record, *match)) continue;
            record->SetUid(match->GetUid());
            from.taken.insert(record);
            to.taken.insert(match);
            ++paired;
            break;
        }
    }
    return paired;
}

}  // namespace

int PairRecordsWithoutUids(CDatabaseObj& here, CDatabaseObj& there)
{
    Side a{here, {}, {}, {}}, b{there, {}, {}, {}};
    FindUnpaired(a, LiveUids(there));
    FindUnpaired(b, LiveUids(here));
    if (a.unpaired.empty() || b.unpaired.empty()) return 0;
    // The other file's records take this one's uids first, so that this
    // database keeps the uids it shows.
    return TakeUids(b, a) + TakeUids(a, b);
}
