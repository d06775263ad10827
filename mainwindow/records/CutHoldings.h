#pragma once
// What a database holds of the records of a cut: a record the database
// holds again in the version cut or a newer one (a sync brought it back, a
// put-back reached the file) is settled, and the cut brings it no more; an
// older version a sync brought back is not, and the cut's takes its place;
// a file a live record of the database names is that record's, never the
// cut's to move or delete. Portable.
#include <cstdint>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "core/store/CutStore.h"

class CBaseItem;
class CDatabaseObj;

// Every item of the database by its id (the three lists share one space).
std::unordered_map<int32_t, CBaseItem*> ItemsById(CDatabaseObj& db);
// The records the database holds (deleted ones left out) by uid, the first
// in list order of each.
std::unordered_map<uint64_t, CBaseItem*> LiveByUid(CDatabaseObj& db);
// The ids of the items the database holds (deleted ones left out): no
// cut's end touches their files.
std::unordered_set<int32_t> LiveIds(CDatabaseObj& db);
// Whether the item is a record with an attachment.
bool NamesFile(const CBaseItem* item);
// Whether the live record of the entry's uid holds the version cut or a
// newer one: its last change is not older than the cut's version's (the
// same moment is taken as the same version).
bool HoldsCutVersionOrNewer(const CBaseItem* live, const CutEntry& entry);
// Marks the entries whose records the database holds (live: by the uid they
// come back with, or by the uid they had in the version cut or a newer one)
// as settled. In the database the cut came from (itemsHere), an entry whose
// id a live item took keeps no file: the file under that name is not the
// cut's to move or delete. An entry settled under another id keeps its file,
// a version the database no longer needs, for the cut's end to delete;
// with superseded, it keeps none and its id joins superseded, for the
// caller to delete once the file of the cut says so. True when an entry
// changed.
bool MarkHeld(CutHeader& header, const std::unordered_map<uint64_t, CBaseItem*>& live,
              const std::unordered_map<int32_t, CBaseItem*>* itemsHere, std::vector<int32_t>* superseded = nullptr);
bool AllSettled(const CutHeader& header);
// The file of the cut written again as its header says now (one whole
// write, under the master key as before), or gone when none of its records
// is left to it. False when it could not be read or written: it stays.
bool RewriteCutFile(const CString& path, const CutHeader& header, const BlowfishContext* masterKey);
