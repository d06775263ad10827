#pragma once
// Records that each have an attachment file: the lock's and the exit's
// tests need a database whose backup copies many files. Windows and host.
#include <filesystem>
#include <fstream>
#include <string>

#include "core/items/Record.h"
#include "core/items/RecordList.h"
#include "core/store/DatabaseObj.h"

namespace zvtest {

// count records "Account <n>", each with the attachment "scan.pdf" whose
// stored file of size bytes is written into folder; added, not saved.
// False when a file could not be written.
inline bool AddRecordsWithAttachments(CDatabaseObj& db, const std::filesystem::path& folder, int count, size_t size)
{
    std::filesystem::create_directories(folder);
    const std::string content(size, 'a');
    for (int i = 0; i < count; ++i) {
        auto* record = static_cast<CRecord*>(db.GetRecords().NewItem());
        CString title;
        title.Format("Account %d", i);
        record->SetField(0, title);
        record->SetAttachmentName("scan.pdf");
        record->SetAttachmentKey("K3Y");
        db.GetRecords().Add(record);
        std::ofstream file(folder / std::string(record->GetAttachmentFileName()), std::ios::binary);
        if (!(file << content)) return false;
    }
    return true;
}

}  // namespace zvtest
