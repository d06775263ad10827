// Reading one line of exchange text.
#include "exchange/readers/ZkvReaders.h"

#include "exchange/others/OtherReaders.h"

namespace {

// Reads one value when the line goes on; false at the line end or for a
// quote the text never closes (the record is then malformed).
bool ReadInLine(CTextCursor& c, CString& value, ExchangeRecord& record)
{
    if (c.AtLineEnd()) return false;
    if (!ReadCsvValue(c, value)) {
        record.malformed = true;
        return false;
    }
    return true;
}

// The text value as stored: decrypted when there is a cipher. A cipher
// text that is not whole makes the record malformed.
CString Plain(const BlowfishContext* cipher, const CString& value, ExchangeRecord& record)
{
    if (!cipher) return value;
    bool whole = true;
    CString plain = DecryptZkvValue(cipher, value, &whole);
    if (!whole) record.malformed = true;
    return plain;
}

// Whether the value read last ended with a comma at the line's end: an
// empty last value stands there, which ReadCsvValue never reads.
bool EmptyValueAtLineEnd(const CTextCursor& c)
{
    size_t at = c.pos;
    while (at > 0 && (c.text[at - 1] == ' ' || c.text[at - 1] == '\t' || c.text[at - 1] == '\f')) --at;
    return c.AtLineEnd() && at > 0 && c.text[at - 1] == ',';
}

// A line the program writes (a version 3.0 or 4.0 ZkvFile's, the export
// text's) ends after its last value: a value there is of another line joined
// to it, whose line break was lost (an editor, a mail program), and the line
// is damaged. An empty one is a trailing comma. Older versions' lines may
// carry more values than their reader takes.
void NothingMoreInLine(CTextCursor& c, ExchangeRecord& record)
{
    CString more;
    while (!record.malformed && !c.AtLineEnd()) {
        const size_t before = c.pos;
        if (!ReadCsvValue(c, more) || !more.IsEmpty()) record.malformed = true;
        if (c.pos == before) ++c.pos;  // never loop in place
    }
}

// Passes the rest of the line (NextLine). The program ends every line it
// writes with its line break: a line that runs into the end of the text
// without one was cut there.
void NextLineOfOwnText(CTextCursor& c, size_t lineStart, ExchangeRecord& record)
{
    NextLine(c);
    if (c.AtEnd() && c.pos > lineStart && c.text[c.pos - 1] != '\r' && c.text[c.pos - 1] != '\n')
        record.malformed = true;
}

// Passes the header lines when the cursor is at the start of the text: a
// header anywhere else is a line of values like any other.
void SkipHeader(int format, CTextCursor& c)
{
    if (c.pos == 0) c.pos = ExchangeHeaderEnd(format, c.text, c.length);
}

// The values of one ZkvFile line, up to where the line ends; the caller
// passes the rest of the line.
void ReadZkvValues(int version, CTextCursor& c, const BlowfishContext* cipher, ExchangeRecord& r)
{
    CString value;
    if (!ReadInLine(c, value, r)) return;
    r.isType = value.GetLength() > 0 && value[0] == 'T';
    if (!ReadInLine(c, value, r)) return;
    r.icon = ParseDecimalWord(value);

    const int wanted = r.isType ? (version <= 2 ? 7 : 11) : (version <= 2 ? 6 : 10);
    int read = 0;
    for (; read < wanted && ReadInLine(c, value, r); ++read) r.values.Add(Plain(cipher, value, r));
    if (read < wanted && !r.malformed && EmptyValueAtLineEnd(c)) {
        r.values.Add(CString());
        ++read;
    }
    // A record line holds every field value of its version: one that ends
    // before its last was cut inside them. (A type line may be shorter: the
    // "Unfiled" type has its name only.)
    if (!r.isType && read > 0 && read < wanted) r.malformed = true;
    if (r.malformed) return;

    if (version == 4 && !r.isType && !c.AtLineEnd()) {
        for (int i = 0; i < 3; ++i) {
            if (!ReadInLine(c, value, r)) {
                r.malformed = true;  // cut inside the attachment values
                return;
            }
            r.attachment.Add(Plain(cipher, value, r));
        }
    }
    if (c.AtLineEnd()) return;  // stops after its values

    if (version >= 2) {
        ReadInLine(c, value, r);
        r.mask = ParseDecimalWord(value);
    }
    if (r.malformed) return;
    if (r.isType) {
        if (version >= 3) NothingMoreInLine(c, r);
        return;
    }

    const int padding = version == 1 ? 4 : version == 2 ? 5 : 0;
    for (int i = 0; i < padding; ++i) r.values.Add(CString());
    if (version >= 2) {
        const int labels = version == 2 ? 6 : 10;
        for (int i = 0; i < labels && ReadInLine(c, value, r); ++i) r.labels.Add(Plain(cipher, value, r));
        if (!ReadInLine(c, value, r)) {
            r.malformed = true;  // cut before its category
            return;
        }
        r.category = Plain(cipher, value, r);
    }
    if (c.AtLineEnd()) {
        r.values.Add(CString());
    } else if (ReadInLine(c, value, r)) {
        r.values.Add(Plain(cipher, value, r));
        if (version >= 3) NothingMoreInLine(c, r);
    }
}

}  // namespace

size_t ExchangeHeaderEnd(int format, const char* text, size_t length)
{
    CTextCursor c(text, length);
    int lines = 0;
    if (IsZkvFormat(format)) {
        lines = c.StartsWith(ZkvHeaderOf(format)) ? 2 : 0;
    } else if (format == kFormatExportText || format == kFormatDetect) {
        lines = c.StartsWith(kExportTextHeader) ? 1 : c.StartsWith(kZkvHeaders[0]) ? 2 : 0;
    }
    for (int i = 0; i < lines; ++i) NextLine(c);
    return c.pos;
}

void ParseZkvLine(int format, CTextCursor& c, const BlowfishContext* cipher, ExchangeRecord& r)
{
    const int version = format - kFormatZkv1 + 1;  // 1 to 4
    c.quoteEnd = QuoteEnd::kZkvLine;
    SkipHeader(format, c);
    SkipLineBreaks(c);
    const size_t lineStart = c.pos;
    ReadZkvValues(version, c, cipher, r);
    NextLineOfOwnText(c, lineStart, r);
}

void ParseExportTextLine(CTextCursor& c, ExchangeRecord& r)
{
    // Only the program's own export text (its header first) is known to
    // end every line with CR LF; other comma-separated texts may hold any
    // line break inside quotes.
    const bool ownText = CTextCursor(c.text, c.length).StartsWith(kExportTextHeader);
    c.quoteEnd = ownText ? QuoteEnd::kCrLfLine : QuoteEnd::kTextEnd;
    SkipHeader(kFormatExportText, c);
    SkipLineBreaks(c);
    const size_t lineStart = c.pos;
    CString value;
    for (int i = 0; i < 12 && ReadInLine(c, value, r); ++i) r.values.Add(value);
    if (!r.malformed && ReadInLine(c, value, r)) r.category = value;
    // Another program's text may hold more columns than a record takes.
    if (ownText) NothingMoreInLine(c, r);
    if (ownText)
        NextLineOfOwnText(c, lineStart, r);
    else
        NextLine(c);
}

bool ParseImportLine(int format, CTextCursor& c, const BlowfishContext* cipher, ExchangeRecord& r)
{
    r.ClearScalars();
    c.quoteEnd = QuoteEnd::kTextEnd;
    if (format == kFormatExportText || format == kFormatDetect) {
        ParseExportTextLine(c, r);
        return true;
    }
    if (IsZkvFormat(format)) {
        ParseZkvLine(format, c, cipher, r);
        return true;
    }
    switch (format) {
    case kFormatCryptInfo: ParseCryptInfoRecord(c, r.values); return true;
    case kFormatTopSecret: ParseTopSecretLine(c, r.values); return true;
    case kFormatYaps: ParseYapsRecord(c, r.values); return true;
    case kFormatMobileSafe: ParseMobileSafeRecord(c, r.values); return true;
    case kFormatEWallet: ParseEWalletRecord(c, r.values); return true;
    case kFormatOnePassword: ParseOnePasswordLine(c, r.values, r.category, r.icon); return true;
    default: return false;
    }
}
