#pragma once
// Databases written to a user's folder before a window test starts: types and
// records added through the database's own lists, as the program adds them.
#include <cstdint>
#include <filesystem>

#include "core/items/DefaultItems.h"
#include "core/items/FilterKeys.h"
#include "core/items/Record.h"
#include "core/items/TypeItem.h"
#include "core/crypto/SecretString.h"
#include "core/store/DatabaseObj.h"
#include "core/store/MasterPwdMgr.h"
#include "tests/support/RecordBuilder.h"

namespace zvtest {

inline CTypeItem* AddType(CDatabaseObj& db, const char* name, uint8_t key)
{
    auto* type = static_cast<CTypeItem*>(db.GetTypes().NewItem());
    type->SetName(name);
    type->SetKey(TestKey(key).b);
    db.GetTypes().Add(type);
    return type;
}

inline CRecord* AddRecord(CDatabaseObj& db, const uint8_t* typeKey, const char* field1)
{
    auto* record = static_cast<CRecord*>(db.GetRecords().NewItem());
    record->SetTypeKey(typeKey);
    record->SetField(0, field1);
    db.GetRecords().Add(record);
    return record;
}

// The default types and two of our own, Bank (key 0x41) and Mail (0x42);
// records Zeta and alpha of Bank, Inbox of Mail, Shop a web login and Loose
// without type.
inline int WriteTwoTypesDatabase(const CString& userFolder)
{
    CDatabaseObj db;
    if (int error = db.OpenInFolder(userFolder)) return error;
    AddType(db, "Bank", 0x41);
    AddType(db, "Mail", 0x42);
    AddRecord(db, TestKey(0x41).b, "Zeta");
    AddRecord(db, TestKey(0x41).b, "alpha");
    AddRecord(db, TestKey(0x42).b, "Inbox");
    AddRecord(db, kWebLoginsTypeKey, "Shop");
    AddRecord(db, KEY_UNFILED, "Loose");
    return db.Save();
}

// A database in the user's folder (made when missing) with one record, under
// the password (none for null) with a key of its own, so the program's key
// stays as it is. 0, or the failure.
inline int WriteOneRecordDatabase(const CString& userFolder, const char* record, const char* password)
{
    std::filesystem::create_directories(userFolder.GetString());
    CDatabaseObj db;
    if (int error = db.OpenInFolder(userFolder)) return error;
    AddRecord(db, KEY_UNFILED, record);
    if (!password) return db.Save(0, nullptr);
    CMasterPwdMgr own;
    return own.StoreNewPassword(CSecretString(password), db);
}

}  // namespace zvtest
