/*
 * Decides which entries of a cut file's header a database already holds, then rewrites or deletes
 * the cut file to match. ItemsById and LiveByUid index the database for MarkHeld. MarkHeld marks
 * entries settled and clears hasFile where the file is not the cut's to touch. RewriteCutFile then
 * writes the changed header with the file's own key and secrets, or deletes the file once every
 * entry is settled.
 */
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
            // emplace keeps the first item found for an id; a later duplicate is ignored.
            items.emplace(item->GetId(), item);
        }
    return items;
}

std::unordered_map<uint64_t, CBaseItem*> LiveByUid(CDatabaseObj& db)
{
    std::unordered_map<uint64_t, CBaseItem*> records;
    for (POSITION pos = db.GetRecords().GetHeadPosition(); pos;) {
        auto* record = static_cast<CBaseItem*>(db.GetRecords().GetNext(pos));
        if (!record->IsDeleted()) records.emplace(UniqueKeyValue(record->GetUid()), record);
    }
    return records;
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

bool HoldsCutVersionOrNewer(const CBaseItem* live, const CutEntry& entry)
{
    return live->GetModifiedTime() >= entry.modifiedTime;
}

bool MarkHeld(CutHeader& header, const std::unordered_map<uint64_t, CBaseItem*>& live,
              const std::unordered_map<int32_t, CBaseItem*>* itemsHere, std::vector<int32_t>* superseded)
{
    bool changed = false;
    for (CutEntry& entry : header.entries) {
        // Settled entries are left alone, so a repeated MarkHeld changes only the rest.
        if (entry.settled) continue;
        // The live item that took the entry's id, in its own database.
        const CBaseItem* holder = nullptr;
        if (itemsHere) {
            const auto found = itemsHere->find(entry.id);
            if (found != itemsHere->end() && !found->second->IsDeleted()) holder = found->second;
        }
        const bool idLive = holder != nullptr;
        // Its own arrival (the uid only the cut gives), or the version cut or
        // a newer one: the cut's version is no longer the latest word.
        const auto had = live.find(UniqueKeyValue(entry.uid));
        if (live.count(UniqueKeyValue(entry.newUid)) ||
            (had != live.end() && HoldsCutVersionOrNewer(had->second, entry))) {
            entry.settled = true;
            changed = true;
            // With no live holder of the id and no superseded list, the entry keeps its file for
            // the cut's end to delete.
            if (entry.hasFile && (idLive || superseded)) {
                if (!idLive) superseded->push_back(entry.id);
                entry.hasFile = false;
            }
            continue;
        }
        // An unsettled entry whose id a live record with an attachment holds gives up its file but
        // stays unsettled.
        if (entry.hasFile && idLive && NamesFile(holder)) {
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
    // The key and secrets are read back from the file so the rewrite keeps them; a failed read
    // returns false before anything is written.
    if (ReadCutKey(path, masterKey, key) != 0 || ReadCutSecrets(path, key, secrets) != 0) return false;
    return WriteCutFile(path, header, key, secrets, masterKey) == 0;
}
