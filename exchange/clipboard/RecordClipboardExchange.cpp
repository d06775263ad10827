#include "exchange/clipboard/RecordClipboardExchange.h"

#include "core/items/Record.h"
#include "core/store/DatabaseObj.h"
#include "exchange/import/ExchangeImport.h"
#include "exchange/readers/ExchangeFormats.h"
#include "exchange/writers/ExportWriter.h"
#include "exchange/writers/ZkvWriters.h"

std::string CRecordClipboardExchange::WriteRecords(const CDatabaseObj& db, const std::vector<const CRecord*>& records)
{
    // Room for the whole text at once (a value at most doubled by its
    // quoting): a text that grows leaves copies of the values behind in the
    // memory it leaves.
    size_t room = 256;
    for (const CRecord* record : records) {
        if (!record) continue;
        room += 1024 + 2 * (size_t)record->GetNotes().GetLength();
        for (int i = 0; i < kItemFieldCount; ++i) room += 2 * (size_t)record->GetField(i).GetLength();
        if (const CBaseItem* type = db.GetTypes().FindByKey(record->GetTypeKey()))
            for (int i = 0; i < kItemFieldCount; ++i) room += 2 * (size_t)type->GetField(i).GetLength();
    }
    std::string out;
    out.reserve(room);
    WriteClipboardHeader(kFormatZkv3, out);
    CExportWriter writer(db, kFormatZkv3, nullptr);
    for (const CRecord* record : records) {
        if (!record) continue;
        writer.WriteTypeLineFor(out, record->GetTypeKey());
        writer.WriteRecordText(out, *record, false, true, nullptr);
    }
    return out;
}

CString CRecordClipboardExchange::ImportText(CDatabaseObj& db, const std::string& text, CNotifyProviderList* notices,
                                             std::vector<CRecord*>& added)
{
    ImportResult result;
    // No source file, so no attachment files to copy.
    ImportExchangeText(db, kFormatZkv3, text, nullptr, CString(), CString(), notices, result);
    added = result.imported;
    return result.NoticeText().IsEmpty() ? CString() : result.ReportText();
}
