#include "mainwindow/records/CutHoldings.h"

#include "core/items/Record.h"
#include "core/items/RecordList.h"
#include "core/os/FileSystemOs.h"
#include "core/store/DatabaseObj.h"

std::unordered_map<int32_t, CBaseItem*> ItemsById(CDatabaseObj& db)
{
    std::unordered_map<int32_t, CBaseItem*> items;
    for (CObjectList* list : {static_cast<CObjectList*>(&db.GetRecords()), static_cast<CObjectList*>(&db.GetTypes()),
                              static_cast<CObjectList*>(&db.GetCategories())})
        for (POSITION pos = list->GetHeadPosition(); pos;) {
            auto* item = static_cast<CBaseItem*>(list->GetNext(pos));
            items.emplace(item->GetId(), item);
        }
    return items;
}

std::unordered_set<uint64_t> LiveUids(CDatabaseObj& db)
{
    std::unordered_set<uint64_t> uids;
    for (POSITION pos = db.GetRecords().GetHeadPosition(); pos;) {
        const auto* record = static_cast<const CBaseItem*>(db.GetRecords().GetNext(pos));
        if (!record->IsDeleted()) uids.insert(UniqueKeyValue(record->GetUid()));
    }
    return uids;
}

std::unordered_set<int32_t> LiveIds(CDatabaseObj& db)
{
    std::unordered_set<int32_t> ids;
    for (const auto& item : ItemsById(db))
        if (!item.second->IsDeleted()) ids.insert(item.first);
    return ids;
}

bool NamesFile(const CBaseItem* item)
{
    return item->GetItemKind() == kItemKindRecord && static_cast<const CRecord*>(item)->HasAttachment();
}

void RemoveRecords(CDatabaseObj& db, const std::unordered_set<const CBaseItem*>& records)
{
    CRecordList& list = db.GetRecords();
    size_t removed = 0;
    for (POSITION pos = list.GetHeadPosition(); pos && removed < records.size();) {
        const POSITION at = pos;
        auto* item = static_cast<CBaseItem*>(list.GetNext(pos));
        if (!records.count(item)) continue;
        list.RemoveAt(at);
        delete item;
        ++removed;
    }
}

bool MarkHeld(CutHeader& header, const std::unordered_set<uint64_t>& live,
              const std::unordered_map<int32_t, CBaseItem*>* itemsHere)
{
    bool changed = false;
    for (CutEntry& entry : header.entries) {
        if (entry.settled) continue;
        if (live.count(UniqueKeyValue(entry.uid)) || live.count(UniqueKeyValue(entry.newUid))) {
            entry.settled = true;
            entry.hasFile = false;
            changed = true;
            continue;
        }
        if (!entry.hasFile || !itemsHere) continue;
        const auto holder = itemsHere->find(entry.id);
        if (holder != itemsHere->end() && !holder->second->IsDeleted() && NamesFile(holder->second)) {
            entry.hasFile = false;
            changed = true;
        }
    }
    return changed;
}

bool AllSettled(const CutHeader& header)
{
    for (const CutEntry& entry : header.entries)
        if (!entry.settled) return false;
    return true;
}

bool RewriteCutFile(const CString& path, const CutHeader& header, const BlowfishContext* masterKey)
{
    if (AllSettled(header)) return DeleteCutFile(path);
    CutKey key;
    CutSecrets secrets;
    if (ReadCutKey(path, masterKey, key) != 0 || ReadCutSecrets(path, key, secrets) != 0) return false;
    return WriteCutFile(path, header, key, secrets, masterKey) == 0;
}
