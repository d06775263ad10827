// Damaged exchange texts: the hand-built broken fixtures of
// tests/fixtures/exchange/broken, and every prefix of the whole fixtures.
// What a damaged line held is never imported; it is counted and named, and
// the lines after it are read.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/items/Record.h"
#include "core/store/DatabaseObj.h"
#include "exchange/import/ExchangeImport.h"
#include "exchange/readers/ZkvReaders.h"
#include "tests/exchange/ExchangeTestSupport.h"

namespace {

// Field 1 of each imported record, in file order.
std::vector<std::string> FirstFields(CDatabaseObj& db)
{
    std::vector<std::string> fields;
    for (CRecord* record : zvtest::LiveRecords(db)) fields.push_back(record->GetField(0).Std());
    return fields;
}

TEST(ExchangeBroken, FixturesByTable)
{
    using Fields = std::vector<std::string>;
    const struct {
        const char* name;
        Fields records;
        const char* leftOut;
    } cases[] = {
        // A quote that never closes takes nothing of the lines after it,
        // not even up to the next quote a later record opens.
        {"export_open_quote.csv",
         {"r1", "r2", "r4", "r5", "r6"},
         "1 line(s) were damaged or cut short and were not imported: line(s) 4."},
        {"v3_open_quote.zkv",
         {"r1", "r3", "r4"},
         "1 line(s) were damaged or cut short and were not imported: line(s) 5."},
        // The same with its line breaks made LF by an editor: the quote is
        // read on into the next line, up to the quote that opens a value
        // there, or to the end of the text. Every line taken with the
        // damaged one is counted and named.
        {"export_open_quote_lf.csv",
         {"r1", "r2", "r5"},
         "1 line(s) were damaged or cut short and were not imported: line(s) 4.\r\n"
         "1 line(s) after a damaged line were read into it and were not imported: line(s) 5."},
        {"v3_open_quote_lf.zkv",
         {"r1"},
         "1 line(s) were damaged or cut short and were not imported: line(s) 5.\r\n"
         "2 line(s) after a damaged line were read into it and were not imported: line(s) 6, 8."},
        // Another program's text may hold line breaks in quotes: the lines
        // after the one that opened the quote are read again.
        {"other_open_quote.csv", {"r1", "r3"}, "1 line(s) were damaged or cut short and were not imported: line(s) 2."},
        // Lines cut short: inside a field at the end of the text, a record
        // line without all its fields, an export text's last line.
        {"v3_cut_in_field.zkv", {"r1"}, "1 line(s) were damaged or cut short and were not imported: line(s) 5."},
        {"v3_short_line.zkv", {"r1", "r3"}, "1 line(s) were damaged or cut short and were not imported: line(s) 5."},
        {"export_cut.csv", {"r1"}, "1 line(s) were damaged or cut short and were not imported: line(s) 3."},
        // Two record lines whose line break was lost hold more values than
        // a record takes: damaged and named, never read as the first alone.
        {"v3_joined.zkv", {"r1", "r4", "r5"}, "1 line(s) were damaged or cut short and were not imported: line(s) 5."},
        {"v4_joined.zkv", {"r1", "r4", "r5"}, "1 line(s) were damaged or cut short and were not imported: line(s) 5."},
        {"export_joined.csv",
         {"r1", "r4", "r5"},
         "1 line(s) were damaged or cut short and were not imported: line(s) 3."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ImportFileCheck check =
            PrepareImportText(zvtest::ExchangeFixture(std::string("broken/") + c.name), kFormatDetect, nullptr);
        ASSERT_EQ(check.messageId, 0u);
        CDatabaseObj db;
        ImportResult result;
        ImportExchangeText(db, check.format, check.text, nullptr, CString(), CString(), nullptr, result);
        EXPECT_EQ(FirstFields(db), c.records);
        EXPECT_EQ(result.LeftOutText(), c.leftOut);
    }
}

TEST(ExchangeBroken, OneUnclosedQuoteInAThousandRecordsLosesOneLine)
{
    std::string text = "Zorvikan Export File\r\n";
    for (int i = 1; i <= 1000; ++i)
        text += std::string("Card,") + (i == 3 ? "\"" : "") + "r" + std::to_string(i) + ",,,,,,,,,,n,Personal\r\n";
    CDatabaseObj db;
    ImportResult result;
    ImportExchangeText(db, kFormatExportText, text, nullptr, CString(), CString(), nullptr, result);
    EXPECT_EQ(result.records, 999);
    EXPECT_EQ(result.malformedLines, 1);
    EXPECT_EQ(result.LeftOutText(), "1 line(s) were damaged or cut short and were not imported: line(s) 4.");
}

// Everything of a record that an import gives, as one text.
std::string RecordText(CDatabaseObj& db, const CRecord& r)
{
    std::string text = zvtest::TypeNameOf(db, r).Std();
    for (int i = 0; i < 10; ++i) text += "|" + r.GetField(i).Std();
    text += "|" + r.GetNotes().Std() + "|" + r.GetAttachmentName().Std();
    const CBaseItem* category =
        IsNullUniqueKey(r.GetCategoryKey()) ? nullptr : db.GetCategories().FindByKey(r.GetCategoryKey());
    if (category) text += "|" + category->GetName().Std();
    return text;
}

// The lines of a whole text as its reader sees them: where each one's
// values start and end, and whether it is a record.
struct LineSpan {
    size_t start, end;
    bool record;
};

std::vector<LineSpan> LinesOf(int format, const std::string& text, const BlowfishContext* cipher)
{
    std::vector<LineSpan> lines;
    CTextCursor c(text.data(), text.size());
    c.pos = ExchangeHeaderEnd(format, text.data(), text.size());
    while (!c.AtEnd()) {
        size_t start = c.pos;
        while (text[start] == '\r' || text[start] == '\n') ++start;
        ExchangeRecord r;
        ParseImportLine(format, c, cipher, r);
        size_t end = c.pos;
        while (end > start && (text[end - 1] == '\r' || text[end - 1] == '\n')) --end;
        lines.push_back({start, end, !r.isType || !IsZkvFormat(format)});
    }
    return lines;
}

TEST(ExchangeBroken, EveryPrefixOfAFixtureImportsWholeRecordsAndCountsTheCutLine)
{
    const BlowfishKeyPtr cipher = zvtest::FixtureCipher();
    const struct {
        const char* name;
        bool password;
    } files[] = {
        {"v1_plain.zkv", false},   {"v2_plain.zkv", false},   {"v3_plain.zkv", false},
        {"v4_plain.zkv", false},   {"v1_password.zkv", true}, {"v2_password.zkv", true},
        {"v3_password.zkv", true}, {"v4_password.zkv", true}, {"export_text.csv", false},
    };
    for (const auto& f : files) {
        const std::string text = zvtest::ExchangeFixture(f.name);
        ImportFileCheck check = PrepareImportText(text, kFormatDetect, nullptr);
        const BlowfishContext* key = f.password ? cipher.get() : nullptr;
        CDatabaseObj full;
        ImportResult whole;
        ImportExchangeText(full, check.format, text, key, CString("C:\\In\\In.zkv"), CString(), nullptr, whole);
        std::vector<std::string> expected;
        for (CRecord* r : zvtest::LiveRecords(full)) expected.push_back(RecordText(full, *r));
        const std::vector<LineSpan> lines = LinesOf(check.format, text, key);
        ASSERT_EQ(whole.malformedLines, 0) << f.name;

        for (size_t length = ExchangeHeaderEnd(check.format, text.data(), text.size()); length < text.size();
             ++length) {
            SCOPED_TRACE(std::string(f.name) + " cut at " + std::to_string(length));
            // Whole lines are those whose line break the prefix holds; the
            // line whose values the prefix ends in is cut.
            size_t wholeRecords = 0;
            int cut = 0;
            for (const LineSpan& line : lines) {
                if (length > line.end)
                    wholeRecords += line.record ? 1 : 0;
                else if (length > line.start)
                    cut = 1;
            }
            CDatabaseObj db;
            ImportResult result;
            ImportExchangeText(db, check.format, text.substr(0, length), key, CString("C:\\In\\In.zkv"), CString(),
                               nullptr, result);
            const std::vector<CRecord*> records = zvtest::LiveRecords(db);
            ASSERT_EQ(records.size(), wholeRecords);
            for (size_t i = 0; i < records.size(); ++i) ASSERT_EQ(RecordText(db, *records[i]), expected[i]) << i;
            ASSERT_EQ(result.malformedLines, cut);
            ASSERT_EQ(result.skippedLines, 0);
        }
    }
}

}  // namespace
