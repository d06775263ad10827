#pragma once
// The custom icons in a backup: the pictures its records and their types
// use (ids 64 and up, "<id>.png" of the user's "Icons" folder), in a folder
// "Icons" beside the exchange file and its "Files". Older backups have none
// and still restore; a restore brings the pictures back.
#include <map>
#include <vector>

#include "framework/CString.h"

class CDatabaseObj;
class CRecord;

// The folder of a backup's icons: "Icons" beside its exchange file.
CString BackupIconsFolder(const CString& exchangeFile);

// Copies the picture of every custom icon the records or their types use
// from iconsFolder into the backup at backupFolder. True when each one
// iconsFolder holds is in the backup (none to copy: true).
bool CopyUsedIcons(const CDatabaseObj& db, const std::vector<const CRecord*>& records, const CString& iconsFolder,
                   const CString& backupFolder);

// The pictures of the backup's icons folder (beside exchangeFile) whose ids
// iconsFolder holds with another picture (other bytes), each with the free
// id it takes there: from 1000 up, an id that neither folder holds a picture
// of and no item of db shows.
using IconIdMoves = std::map<int, int>;
IconIdMoves MovesForTakenIconIds(const CString& exchangeFile, const CString& iconsFolder, const CDatabaseObj& db);
// The records and types of db whose icon moved take its new id.
void MoveItemIcons(CDatabaseObj& db, const IconIdMoves& moves);

// Copies the pictures of the backup's icons folder (beside exchangeFile)
// into iconsFolder: those it does not hold under their own ids, the moved
// ones under their new ids; a picture the user's folder holds is never
// written over. The number copied.
int RestoreBackupIcons(const CString& exchangeFile, const CString& iconsFolder, const IconIdMoves& moves = {});
