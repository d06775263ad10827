/*
 * Turns an exchange message id into its text. The two backup shortfall ids have fixed texts. Any
 * other id is loaded from the string table, and the product name is put in wherever the text holds
 * a %s.
 */
#include "exchange/dialogs/ExchangeMessages.h"

#include "core/prefs/ProductNames.h"
#include "exchange/ExchangeIds.h"

namespace {

const unsigned kProductNameId = 7101;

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
