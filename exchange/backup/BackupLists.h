#pragma once
// The types and categories of a backup's database. Its exchange file does
// not carry them whole: only the types its records use, under names an
// import takes together when they differ in letter case alone and cuts to 31
// characters, and only the categories its records use. Two lists beside it,
// "Types.txt" and "Categories.txt", name every type and category that is not
// deleted: version 4.0 exchange texts under the backup's own password, one
// type line each (a category's line holds its name). A restore brings back
// what the records did not, and tells what could not come back as it was.
// Older backups have no lists and restore as before.
#include "core/crypto/Blowfish.h"
#include "exchange/import/ChangedNames.h"
#include "framework/CString.h"

class CDatabaseObj;
class CNotifyProviderList;

// Writes the lists of db into the backup's folder, beside its exchange file.
// True when both stand.
bool WriteBackupLists(const CDatabaseObj& db, const CString& backupFolder, const BlowfishContext* cipher);

// Once a restore has imported the exchange file into db: the types and
// categories of the lists beside exchangeFile (read with the file's cipher)
// that db lacks are added to it as the import adds them, each with an
// "added" notice. What did not come back as the lists name it is told: a
// heading and a sentence for each kind, the type names the import of the
// exchange file cut short among them (also without lists). Empty when
// everything came back as it was.
CString BringBackBackupLists(CDatabaseObj& db, const CString& exchangeFile, const BlowfishContext* cipher,
                             CNotifyProviderList* notices, const CChangedNames& typesCutByImport);
