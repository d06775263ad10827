#include "exchange/dialogs/ExchangeMessages.h"

#include "app/services/ExportOutcome.h"
#include "core/items/Record.h"
#include "core/os/SystemErrorText.h"
#include "core/prefs/ProductNames.h"
#include "exchange/ExchangeIds.h"
#include "exchange/writers/ExportWriter.h"

namespace {

const unsigned kProductNameId = 7101;
// The attachments named one by one; the rest are counted.
const size_t kAttachmentsNamed = 10;

// One line per attachment left out: its name and its record's first field.
CString AttachmentLines(const std::vector<const CRecord*>& records)
{
    CString lines;
    for (size_t i = 0; i < records.size() && i < kAttachmentsNamed; ++i) {
        CString line;
        line.Format(kTextAttachmentLeftOut, (LPCSTR)records[i]->GetAttachmentName(), (LPCSTR)records[i]->GetField(0));
        lines += "\r\n" + line;
    }
    if (records.size() > kAttachmentsNamed) {
        CString more;
        more.Format(kTextAttachmentsMore, (int)(records.size() - kAttachmentsNamed));
        lines += "\r\n" + more;
    }
    return lines;
}

}  // namespace

CString ExchangeMessageText(unsigned messageId)
{
    if (messageId == kBackupFilesMissingId) return kTextBackupFilesMissing;
    if (messageId == kBackupIconsMissingId) return kTextBackupIconsMissing;
    CString text;
    text.LoadString(messageId);
    if (text.Find("%s") >= 0) {
        CString product, filled;
        if (!product.LoadString(kProductNameId)) product = kProductName;
        filled.Format((LPCSTR)text, (LPCSTR)product);
        return filled;
    }
    return text;
}

ExportOutcome ExportOutcomeOf(unsigned messageId, const ExportShortfall& shortfall, bool backup)
{
    ExportOutcome outcome;
    outcome.written = messageId == 0 || messageId == kBackupFilesMissingId || messageId == kBackupIconsMissingId;
    if (!outcome.written) {
        outcome.problem = WithSystemReason(ExchangeMessageText(messageId), shortfall.systemError);
        return outcome;
    }
    if (!shortfall.attachmentsLeftOut.empty())
        outcome.problem = CString(backup ? kTextBackupFilesMissing : kTextExportFilesMissing) +
                          AttachmentLines(shortfall.attachmentsLeftOut);
    if (shortfall.iconsLeftOut)
        outcome.problem += CString(outcome.problem.IsEmpty() ? "" : "\r\n\r\n") + kTextBackupIconsMissing;
    return outcome;
}
