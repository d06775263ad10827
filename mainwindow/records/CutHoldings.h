#pragma once
// What a database holds of the records of a cut: a record the database
// holds again (a sync brought it back, a put-back reached the file) is
// settled, and the cut brings it no more; a file a live record of the
// database names is that record's, never the cut's to move or delete.
// Portable.
#include <cstdint>
#include <unordered_map>
#include <unordered_set>

#include "core/store/CutStore.h"

class CBaseItem;
class CDatabaseObj;

// Every item of the database by its id (the three lists share one space).
std::unordered_map<int32_t, CBaseItem*> ItemsById(CDatabaseObj& db);
// The uids of the records the database holds (deleted ones left out).
std::unordered_set<uint64_t> LiveUids(CDatabaseObj& db);
// The ids of the items the database holds (deleted ones left out): no
// cut's end touches their files.
std::unordered_set<int32_t> LiveIds(CDatabaseObj& db);
// Whether the item is a record with an attachment.
bool NamesFile(const CBaseItem* item);
// Takes these records out of the database's list and deletes them, in one
// walk of the list wherever they stand in it (others are left alone).
void RemoveRecords(CDatabaseObj& db, const std::unordered_set<const CBaseItem*>& records);
// Marks the entries whose records the database holds (live: by the uid they
// had or the one they come back with) as settled. In the database the cut
// came from (itemsHere), an entry whose id a live record with an attachment
// took keeps no file: the file under that name is the live record's now.
// True when an entry changed.
bool MarkHeld(CutHeader& header, const std::unordered_set<uint64_t>& live,
              const std::unordered_map<int32_t, CBaseItem*>* itemsHere);
bool AllSettled(const CutHeader& header);
// The file of the cut written again as its header says now (one whole
// write, under the master key as before), or gone when none of its records
// is left to it. False when it could not be read or written: it stays.
bool RewriteCutFile(const CString& path, const CutHeader& header, const BlowfishContext* masterKey);
