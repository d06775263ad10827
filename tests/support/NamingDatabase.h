#pragma once
// A user's database that names files beside it: records of the given ids
// (their attachment files "Files\<hex id>.zfa") and types with the given
// icons (their pictures "Icons\<id>.png"), saved without a password or
// under one with a key of its own, so the program's key stays as it is.
// Windows and host.
#include <cstdint>
#include <filesystem>
#include <vector>

#include "core/crypto/SecretString.h"
#include "core/items/Record.h"
#include "core/items/TypeItem.h"
#include "core/store/DatabaseObj.h"
#include "core/store/MasterPwdMgr.h"

namespace zvtest {

// 0, or the failure.
inline int WriteNamingDatabase(const std::filesystem::path& folder, const std::vector<int32_t>& records,
                               const std::vector<uint16_t>& icons, const char* password = nullptr)
{
    std::filesystem::create_directories(folder);
    CDatabaseObj db;
    if (int error = db.OpenInFolder(CString(folder.string().c_str()))) return error;
    for (const int32_t id : records) {
        auto* record = static_cast<CRecord*>(db.GetRecords().NewItem());
        record->SetId(id);
        record->SetField(0, "a record");
        db.GetRecords().Add(record);
    }
    for (const uint16_t icon : icons) {
        auto* type = static_cast<CTypeItem*>(db.GetTypes().NewItem());
        type->SetName("a type");
        type->SetIcon(icon);
        db.GetTypes().Add(type);
    }
    if (!password) return db.Save(0, nullptr);
    CMasterPwdMgr own;
    return own.StoreNewPassword(CSecretString(password), db);
}

}  // namespace zvtest
