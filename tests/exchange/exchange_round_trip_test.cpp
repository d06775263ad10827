// The program's own texts read back as they were written: every writer (the
// export text, the exchange files of each version with and without a file
// password, the exchange folder, the clipboard's text, the automatic backup
// plain and under the master key) against every reader that takes its text
// (an import by content and by the command's own format, a restore, a paste
// as the clipboard hands it over), with values that happen to be valid UTF-8
// when their code-page bytes are read as UTF-8, with letters of the code
// page that are not, and with both in one file: every value comes back byte
// for byte, and no report says anything but the count.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "core/items/Record.h"
#include "core/store/DatabaseObj.h"
#include "core/store/PasswordVerifier.h"
#include "exchange/backup/BackupRotation.h"
#include "exchange/backup/DatabaseRestore.h"
#include "exchange/clipboard/RecordClipboardExchange.h"
#include "exchange/import/ExchangeImport.h"
#include "exchange/writers/ExportWriter.h"
#include "tests/exchange/ExchangeTestSupport.h"
#include "tests/support/ScratchDir.h"
#include "tests/support/TestText.h"

namespace fs = std::filesystem;

namespace {

using zvtest::LiveRecords;
using zvtest::WinPath;

// Code-page bytes that are valid UTF-8 too: "pwÂ£x", "Ã©", "â€™" (read as
// UTF-8 they would be "pw£x", "é", "’").
const std::vector<std::string> kLookLikeUtf8 = {"pw\xC2\xA3x", "\xC3\xA9", "\xE2\x80\x99"};
// Code-page letters that are no UTF-8: "café", "€5", "Straße".
const std::vector<std::string> kCodePage = {"caf\xE9",
                                            "\x80"
                                            "5",
                                            "Stra\xDF"
                                            "e"};

// What a record shows of its values: type, fields 1 to 3, notes, category.
using Shown = std::vector<std::string>;

std::vector<Shown> ShownRecords(CDatabaseObj& db)
{
    std::vector<Shown> shown;
    for (CRecord* r : LiveRecords(db)) {
        const CBaseItem* category =
            IsNullUniqueKey(r->GetCategoryKey()) ? nullptr : db.GetCategories().FindByKey(r->GetCategoryKey());
        shown.push_back({zvtest::TypeNameOf(db, *r).Std(), r->GetField(0).Std(), r->GetField(1).Std(),
                         r->GetField(2).Std(), r->GetNotes().Std(), category ? category->GetName().Std() : ""});
    }
    return shown;
}

// A record per value: the value in its fields, notes, type name and
// category (the first record also carries a plain one).
void FillDatabase(CDatabaseObj& db, const std::vector<std::string>& values)
{
    for (size_t i = 0; i < values.size(); ++i) {
        const std::string& v = values[i];
        CStringArray fields;
        fields.Add(CString(("Kind " + v).c_str()));
        fields.Add(CString(v.c_str()));
        fields.Add(CString(("u " + v).c_str()));
        fields.Add(CString((v + " " + v).c_str()));
        for (int f = 3; f < 10; ++f) fields.Add(CString());
        fields.Add(CString(("notes " + v).c_str()));
        ASSERT_NE(nullptr, db.ImportRecord(fields, 0, CStringArray(), CString(("Cat " + v).c_str()), 24, nullptr));
    }
}

struct Written {
    // The exchange file (empty for the clipboard's text).
    fs::path file;
    std::string text;
    // The cipher a reader needs besides the master key (file password).
    BlowfishKeyPtr filePassword;
    // The master key the text was written under (automatic backup).
    BlowfishKeyPtr masterKey;
    // The command's own format for an import (format 13 reads by content).
    int importFormat = kFormatDetect;
    // In the layout Paste reads (version 3.0, no cipher).
    bool pasteable = false;
};

struct Writer {
    const char* name;
    std::function<Written(CDatabaseObj&, const fs::path&)> write;
};

Written WriteExport(CDatabaseObj& db, const fs::path& dir, int format, const char* password)
{
    Written w;
    if (password) w.filePassword = zvtest::CipherOf(password);
    const fs::path target = dir / (format == kFormatZkv4 ? "Out.zkv" : "out.txt");
    EXPECT_EQ(0u, WriteExportFile(db, format, CollectAllRecords(db), format == kFormatZkv4, WinPath(target),
                                  w.filePassword.get(), CString()));
    w.file = format == kFormatZkv4 ? target / "Out.zkv" : target;
    w.text = zvtest::ReadFileBytes(w.file);
    w.importFormat = format == kFormatExportText ? kFormatExportText
                     : format == kFormatZkv4     ? kFormatZkv4
                                                 : kFormatDetect;
    w.pasteable = format == kFormatZkv3 && !password;
    return w;
}

Written WriteBackup(CDatabaseObj& db, const fs::path& dir, bool underKey)
{
    Written w;
    if (underKey) {
        w.masterKey = zvtest::CipherOf("master pw");
        uint8_t verifier[kVerifierSize];
        MakeVerifierWithKey(w.masterKey.get(), verifier);
        db.SetVerifier(verifier);
    }
    int counter = 0;
    const AutomaticBackupResult r =
        WriteAutomaticBackup(db, WinPath(dir / "backups"), counter, w.masterKey.get(), CString());
    EXPECT_EQ(AutomaticBackupResult::kWritten, r.outcome);
    w.file = dir / "backups" / "Backup-1.zkv" / "Backup-1.zkv";
    w.text = zvtest::ReadFileBytes(w.file);
    w.importFormat = kFormatZkv4;
    return w;
}

Written WriteClipboard(CDatabaseObj& db, const fs::path& dir)
{
    std::vector<const CRecord*> records;
    for (CRecord* r : LiveRecords(db)) records.push_back(r);
    Written w;
    w.text = CRecordClipboardExchange().WriteRecords(db, records);
    // Saved as it is, as a user may keep it in a file and import that.
    w.file = dir / "clip.zkv";
    std::ofstream(w.file, std::ios::binary) << w.text;
    w.pasteable = true;
    return w;
}

const Writer kWriters[] = {
    {"export text", [](CDatabaseObj& db, const fs::path& d) { return WriteExport(db, d, kFormatExportText, nullptr); }},
    {"version 2.0 file", [](CDatabaseObj& db, const fs::path& d) { return WriteExport(db, d, kFormatZkv2, nullptr); }},
    {"version 2.0 file, password",
     [](CDatabaseObj& db, const fs::path& d) { return WriteExport(db, d, kFormatZkv2, "file pw"); }},
    {"version 3.0 file", [](CDatabaseObj& db, const fs::path& d) { return WriteExport(db, d, kFormatZkv3, nullptr); }},
    {"version 3.0 file, password",
     [](CDatabaseObj& db, const fs::path& d) { return WriteExport(db, d, kFormatZkv3, "file pw"); }},
    {"version 4.0 folder",
     [](CDatabaseObj& db, const fs::path& d) { return WriteExport(db, d, kFormatZkv4, nullptr); }},
    {"version 4.0 folder, password",
     [](CDatabaseObj& db, const fs::path& d) { return WriteExport(db, d, kFormatZkv4, "file pw"); }},
    {"clipboard text", WriteClipboard},
    {"automatic backup", [](CDatabaseObj& db, const fs::path& d) { return WriteBackup(db, d, false); }},
    {"automatic backup, master key", [](CDatabaseObj& db, const fs::path& d) { return WriteBackup(db, d, true); }},
};

// What a reader gave: the records' values and what it told.
struct Read {
    std::vector<Shown> records;
    std::string told;
};

Read Import(const Written& w, int format)
{
    Read read;
    ImportFileCheck check = PrepareImportFile(WinPath(w.file), format, w.masterKey);
    EXPECT_EQ(check.messageId, 0u);
    BlowfishKeyPtr cipher = check.needsPassword ? w.filePassword : check.cipher;
    CDatabaseObj db;
    ImportResult result;
    ImportExchangeText(db, check.format, check.text, cipher.get(), WinPath(w.file), CString(), nullptr, result);
    read.records = ShownRecords(db);
    read.told = result.NoticeText().Std();
    return read;
}

Read Restore(const Written& w)
{
    Read read;
    CDatabaseObj db;
    const BlowfishKeyPtr password = w.filePassword;
    const RestoreResult r = RestoreFromFile(
        db, WinPath(w.file), w.masterKey, [&](const std::string&) { return password; }, CString(),
        [&](const CString& question) {
            read.told = question.Std();
            return false;
        },
        false);
    EXPECT_EQ(RestoreResult::kRestored, r.outcome) << read.told;
    read.records = ShownRecords(db);
    return read;
}

// The text's characters as the system gives them for a text in the Western
// code page (the clipboard's own characters of the program's copy).
std::u16string WesternCharacters(const std::string& text)
{
    static const char16_t k80To9F[32] = {0x20AC, 0x81,   0x201A, 0x192,  0x201E, 0x2026, 0x2020, 0x2021,
                                         0x2C6,  0x2030, 0x160,  0x2039, 0x152,  0x8D,   0x17D,  0x8F,
                                         0x90,   0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                         0x2DC,  0x2122, 0x161,  0x203A, 0x153,  0x9D,   0x17E,  0x178};
    std::u16string out;
    for (unsigned char c : text) out += c >= 0x80 && c < 0xA0 ? k80To9F[c - 0x80] : static_cast<char16_t>(c);
    return out;
}

// As Paste hands the text over: the clipboard's own characters (the text in
// the code page as the system gives it for the program's copy), as UTF-8
// after its mark; or, from a clipboard without them, the bytes.
Read Paste(const std::string& clipboardText)
{
    Read read;
    CDatabaseObj db;
    std::vector<CRecord*> added;
    read.told = CRecordClipboardExchange().ImportText(db, clipboardText, nullptr, added).Std();
    read.records = ShownRecords(db);
    return read;
}

bool WesternCodePage()
{
    bool replaced = false;
    return ZvAnsiFromUtf16Exact(u"\u00e9\u20ac", replaced) == "\xE9\x80";
}

TEST(ExchangeRoundTrip, EveryWriterAgainstEveryReaderGivesEveryValueBackByteForByte)
{
    if (!WesternCodePage()) GTEST_SKIP() << "the ANSI code page is not the Western one";
    std::vector<std::string> both = kLookLikeUtf8;
    both.insert(both.end(), kCodePage.begin(), kCodePage.end());
    const std::vector<std::string>* sets[] = {&kLookLikeUtf8, &kCodePage, &both};
    for (const std::vector<std::string>* values : sets) {
        for (const Writer& writer : kWriters) {
            SCOPED_TRACE(testing::Message() << writer.name << ", values from " << values->front());
            zvtest::ScratchDir dir("roundtrip");
            CDatabaseObj source;
            FillDatabase(source, *values);
            const std::vector<Shown> expected = ShownRecords(source);
            ASSERT_EQ(expected.size(), values->size());
            const Written w = writer.write(source, dir.Path());
            ASSERT_FALSE(w.text.empty());

            std::vector<std::pair<std::string, Read>> reads;
            reads.emplace_back("import by content", Import(w, kFormatDetect));
            reads.emplace_back("import by its command", Import(w, w.importFormat));
            reads.emplace_back("restore", Restore(w));
            if (w.pasteable) {
                const std::string unicode = ZvUtf8FromUtf16(WesternCharacters(w.text));
                reads.emplace_back("paste", Paste("\xEF\xBB\xBF" + unicode));
                reads.emplace_back("paste of the code page's text", Paste(w.text));
            }
            for (const auto& read : reads) {
                SCOPED_TRACE(read.first);
                EXPECT_EQ(read.second.records, expected);
                EXPECT_EQ(read.second.told, "");
            }
        }
    }
}

// Another program's text without a mark is still taken for UTF-8 when it is
// valid UTF-8, and the report says so; with the mark, or in the code page,
// it says nothing of it.
TEST(ExchangeRoundTrip, AnotherProgramsTextTakenForUtf8IsToldSo)
{
    if (!WesternCodePage()) GTEST_SKIP() << "the ANSI code page is not the Western one";
    const struct {
        const char* what;
        std::string text;
        const char* value;
        bool told;
    } cases[] = {
        {"valid UTF-8 without a mark", "Kind,caf\xC3\xA9\r\n", "caf\xE9", true},
        {"UTF-8 after its mark", "\xEF\xBB\xBFKind,caf\xC3\xA9\r\n", "caf\xE9", false},
        {"the code page's letters", "Kind,caf\xE9\r\n", "caf\xE9", false},
        {"the program's own header", "Zorvikan Export File\r\nKind,caf\xC3\xA9,,,,,,,,,,,Home\r\n", "caf\xC3\xA9",
         false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ImportFileCheck check = PrepareImportText(c.text, kFormatExportText, nullptr);
        CDatabaseObj db;
        ImportResult result;
        ImportExchangeText(db, check.format, check.text, nullptr, CString(), CString(), nullptr, result);
        ASSERT_EQ(LiveRecords(db).size(), 1u);
        EXPECT_EQ(LiveRecords(db)[0]->GetField(0).Std(), c.value);
        EXPECT_EQ(result.readAsUtf8, c.told);
        EXPECT_EQ(result.ReportText().Find("read as UTF-8") >= 0, c.told) << result.ReportText().Std();
    }
}

}  // namespace
