#pragma once
// Import of exchange text into a database, without windows: reading the
// file and settling its format and password (PrepareImportFile), the file
// password (OpenWithFilePassword), and the worker that adds the types,
// categories, records and attachment files (ImportExchangeText). The main
// view's commands only ask the user, call these and show what they return.
#include <string>
#include <vector>

#include "core/crypto/BlowfishKey.h"
#include "core/crypto/SecretString.h"
#include "exchange/import/ChangedNames.h"
#include "exchange/readers/ExchangeFormats.h"
#include "framework/CString.h"

class CBaseItem;
class CDatabaseObj;
class CNotifyProviderList;
class CRecord;

// Imported type names are kept to this many characters.
constexpr int kImportTypeNameMax = 31;

// What reading a file to import found.
struct ImportFileCheck {
    // 0: ready to import; else the message to show (ExchangeIds.h: 605
    // unreadable, 606 not text, 180 a later ZkvFile, 609 a format without a
    // reader here).
    unsigned messageId = 0;
    int format = 0;
    // The file's bytes.
    std::string text;
    // The file is protected and the master key does not open it: ask for
    // its password (OpenWithFilePassword) and import with what that gives.
    bool needsPassword = false;
    // The cipher to read with: the master key when it opens the file, else
    // none.
    BlowfishKeyPtr cipher;
};

// Reads the file whole and settles format and password. format 13 decides
// from the content; a file whose bytes are not text is refused, and a
// ZkvFile is read as one (or refused as a later version), whatever format
// was asked for. masterKey may be null.
ImportFileCheck PrepareImportFile(const CString& path, int format, const BlowfishKeyPtr& masterKey);
// The same over bytes already read.
ImportFileCheck PrepareImportText(std::string bytes, int format, const BlowfishKeyPtr& masterKey);

// A cipher keyed with the password when it opens the text; else null and
// messageId 608 (the caller asks again). An empty password opens only a
// text without a password, and gives no cipher.
BlowfishKeyPtr OpenWithFilePassword(const std::string& text, const CSecretString& password, unsigned& messageId);

// What one import did.
struct ImportResult {
    int records = 0;
    int types = 0;
    int categories = 0;
    int attachmentsCopied = 0;
    // Lines that held something but no values (left out; the import goes on).
    int skippedLines = 0;
    // Lines cut short or otherwise damaged: nothing of them is imported.
    int malformedLines = 0;
    // Lines a damaged line ran on into (a quote opened on it closed on a
    // later line, or never): nothing of them is imported either.
    int takenLines = 0;
    // The first line of a comma-separated text was a row of column titles
    // (its first cell the word "Type"); titleRowLine is its line number.
    bool titleRowSkipped = false;
    int titleRowLine = 0;
    // Lines of a UTF-8 text holding characters the program's code page
    // cannot hold: imported with '?' in their place (TextEncoding.h).
    int replacedLines = 0;
    // The text had no byte-order mark nor the program's own header, and was
    // taken for UTF-8 because it is valid UTF-8 (TextEncoding.h).
    bool readAsUtf8 = false;
    // The type names longer than kImportTypeNameMax characters, each with
    // the name the records were filed under.
    CChangedNames typesCut;
    // The text came from a file (else from the clipboard), and held nothing
    // but blanks, line breaks and a byte-order mark.
    bool fromFile = false;
    bool emptyText = false;
    // The line numbers (from 1, where the line's text starts) of the first
    // kReportedLines skipped, damaged, taken and replaced lines.
    static const size_t kReportedLines = 10;
    std::vector<int> skippedAt;
    std::vector<int> malformedAt;
    std::vector<int> takenAt;
    std::vector<int> replacedAt;
    // The records added, in file order (the database owns them).
    std::vector<CRecord*> imported;

    // A sentence for each kind of line that was left out or changed, with
    // the line numbers, one per line; empty when nothing was.
    CString LeftOutText() const;
    // The sentence that names the type names cut short; empty when none was.
    CString CutText() const;
    // Why no record came, when none did and no line left out says why: the
    // file was empty or held none (or the clipboard's text held none).
    CString NothingText() const;
    // LeftOutText, CutText, NothingText, and below them that the text was
    // taken for UTF-8 when it was: what the user is told of an import
    // besides its count.
    CString NoticeText() const;
    // "%d item(s) were imported." and NoticeText below it.
    CString ReportText() const;
};

// Adds what the text holds to the database (in memory; the caller saves).
// A UTF-8 text is read as such (TextEncoding.h).
// sourcePath names the imported file (empty for the clipboard); with format
// 5 the stored attachment files are copied from the "Files" folder beside
// it into attachmentsFolder (empty: no copies). Change notices of every
// item added go to notices (may be null).
void ImportExchangeText(CDatabaseObj& db, int format, const std::string& text, const BlowfishContext* cipher,
                        const CString& sourcePath, const CString& attachmentsFolder, CNotifyProviderList* notices,
                        ImportResult& result);

// The type a type line of a ZkvFile names: found by name (case ignored), or
// made from the line (its name cut to kImportTypeNameMax characters, its
// icon, mask and labels; "Web Logins" with its built-in key when no type
// holds it) with an "added" notice. Null for a line without a name or naming
// "Unfiled", which name no type, or when it cannot be made.
CBaseItem* ImportTypeLine(CDatabaseObj& db, const ExchangeRecord& line, CNotifyProviderList* notices);
