// Texts to import in the character sets other programs write them in: UTF-8
// with and without its byte-order mark reads into the values the program's
// code page (the Western one) holds, exactly as the same text in that code
// page does; a character the code page lacks is replaced and its line named.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/items/Record.h"
#include "core/store/DatabaseObj.h"
#include "exchange/ExchangeIds.h"
#include "exchange/import/ExchangeImport.h"
#include "exchange/readers/TextEncoding.h"
#include "tests/exchange/ExchangeTestSupport.h"

namespace {

// Every value of every imported record: type, fields, notes, category.
using Values = std::vector<std::vector<std::string>>;

struct Imported {
    Values values;
    CString report;
};

Imported Import(const std::string& bytes, int format)
{
    ImportFileCheck check = PrepareImportText(bytes, format, nullptr);
    EXPECT_EQ(check.messageId, 0u);
    CDatabaseObj db;
    ImportResult result;
    ImportExchangeText(db, check.format, check.text, nullptr, CString(), CString(), nullptr, result);
    Imported out;
    out.report = result.ReportText();
    for (CRecord* record : zvtest::LiveRecords(db)) {
        std::vector<std::string> row{zvtest::TypeNameOf(db, *record).Std()};
        for (int i = 0; i < 10; ++i) row.push_back(record->GetField(i).Std());
        row.push_back(record->GetNotes().Std());
        CBaseItem* category = db.GetCategories().FindByKey(record->GetCategoryKey());
        row.push_back(category ? category->GetName().Std() : "");
        out.values.push_back(row);
    }
    return out;
}

bool WesternCodePage()
{
    bool replaced = false;
    return ZvAnsiFromUtf16Exact(u"\u00e9\u20ac", replaced) == "\xE9\x80";
}

class ExchangeEncoding : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!WesternCodePage()) GTEST_SKIP() << "the ANSI code page is not the Western one";
    }
};

TEST_F(ExchangeEncoding, AUtf8CsvWithOrWithoutItsMarkReadsAsTheSameTextInTheCodePage)
{
    const Imported western = Import(zvtest::ExchangeFixture("utf8/spreadsheet_cp1252.csv"), kFormatExportText);
    ASSERT_EQ(western.values.size(), 4u);
    // As the code page holds them.
    const std::vector<std::string>& first = western.values[0];
    EXPECT_EQ(first[1], "Caf\xE9 Cr\xE8me");
    EXPECT_EQ(first[2], "jos\xE9@example.com");
    EXPECT_EQ(first[3], "p\xE4ssw\xF6rd");
    EXPECT_EQ(first[11], "Notes with \x93quotes\x94, \x80 and \xBD");
    EXPECT_EQ(first[12], "Priv\xE9");
    EXPECT_EQ(western.values[1][11], "two\nlines: \xE6\xF8\xE5 \xC6\xD8\xC5");
    EXPECT_EQ(western.values[3][1], "Stra\xDF"
                                    "e \x96 \xA7 \x99");
    EXPECT_EQ(western.values[3][11], "\x85 fin \x89");
    const CString report = "4 item(s) were imported.\r\nLine 1 held the column titles and was not imported.";
    EXPECT_EQ(western.report, report);
    // Without its mark the text was taken for UTF-8, which the report says.
    const CString guessed = report + "\r\n" + kTextImportReadAsUtf8;
    for (const char* fixture : {"utf8/spreadsheet_utf8_mark.csv", "utf8/spreadsheet_utf8.csv"}) {
        SCOPED_TRACE(fixture);
        const Imported utf8 = Import(zvtest::ExchangeFixture(fixture), kFormatExportText);
        EXPECT_EQ(utf8.values, western.values);
        EXPECT_EQ(utf8.report, std::string(fixture).find("mark") != std::string::npos ? report : guessed);
        // Whatever command chose it.
        EXPECT_EQ(Import(zvtest::ExchangeFixture(fixture), kFormatDetect).values, western.values);
    }
}

TEST_F(ExchangeEncoding, CharactersTheCodePageLacksAreReplacedAndTheirLinesNamed)
{
    const Imported imported = Import(zvtest::ExchangeFixture("utf8/spreadsheet_utf8_outside.csv"), kFormatExportText);
    ASSERT_EQ(imported.values.size(), 3u);
    EXPECT_EQ(imported.values[0][1], "?\xF3"
                                     "d?");
    EXPECT_EQ(imported.values[1][1], "Caf\xE9");
    EXPECT_EQ(imported.values[2][1].substr(0, 3), "???") << imported.values[2][1];
    EXPECT_EQ(imported.report, CString("3 item(s) were imported.\r\nLine 1 held the column titles and was not "
                                       "imported.\r\n2 line(s) held characters that cannot be kept here and were "
                                       "imported with \"?\" in their place: line(s) 2, 4.\r\n") +
                                   kTextImportReadAsUtf8);
}

// The program's own export text, saved again by an editor as UTF-8 with its
// mark: the header is still found, and the values are the code page's.
TEST_F(ExchangeEncoding, TheProgramsOwnExportTextSavedAsUtf8ReadsAsItsOwn)
{
    const std::string bytes = zvtest::ExchangeFixture("utf8/export_utf8_mark.csv");
    ImportFileCheck check = PrepareImportText(bytes, kFormatDetect, nullptr);
    EXPECT_EQ(check.format, kFormatExportText);
    const Imported imported = Import(bytes, kFormatDetect);
    ASSERT_EQ(imported.values.size(), 2u);
    EXPECT_EQ(imported.values[0][0], "Web Logins");
    EXPECT_EQ(imported.values[0][1], "Caf\xE9 Cr\xE8me");
    EXPECT_EQ(imported.values[0][11], "notes \xE9");
    EXPECT_EQ(imported.values[0][12], "Priv\xE9");
    EXPECT_EQ(imported.values[1][2], "\xFCser");
    EXPECT_EQ(imported.report, "2 item(s) were imported.");
}

// Five thousand records of accented values: the UTF-8 text and the same text
// in the code page give the same records, every value equal, and neither
// report says anything but the count.
TEST_F(ExchangeEncoding, FiveThousandRowsInUtf8AndInTheCodePageGiveEqualValues)
{
    // The same words in UTF-8 and in the code page.
    const std::pair<const char*, const char*> words[] = {
        {"Caf\xC3\xA9", "Caf\xE9"},
        {"cr\xC3\xA8me", "cr\xE8me"},
        {"\xE2\x82\xAC"
         "5",
         "\x80"
         "5"},
        {"na\xC3\xAFve", "na\xEFve"},
        {"Stra\xC3\x9F"
         "e",
         "Stra\xDF"
         "e"},
        {"\xE2\x80\x9Cq\xE2\x80\x9D", "\x93q\x94"},
        {"\xC3\x85ngstr\xC3\xB6m", "\xC5ngstr\xF6m"},
        {"ascii", "ascii"},
    };
    const int count = sizeof words / sizeof words[0];
    std::string utf8 = "\xEF\xBB\xBFZorvikan Export File\r\n", western = "Zorvikan Export File\r\n";
    for (int row = 0; row < 5000; ++row) {
        for (int column = 0; column < 13; ++column) {
            const auto& word = words[(row + column) % count];
            const std::string sep = column < 12 ? "," : "\r\n";
            const std::string suffix = column == 0 ? "" : std::to_string(row);
            utf8 += word.first + suffix + sep;
            western += word.second + suffix + sep;
        }
    }
    const Imported fromUtf8 = Import(utf8, kFormatExportText);
    const Imported fromWestern = Import(western, kFormatExportText);
    ASSERT_EQ(fromWestern.values.size(), 5000u);
    EXPECT_EQ(fromUtf8.values, fromWestern.values);
    EXPECT_EQ(fromUtf8.report, "5000 item(s) were imported.");
    EXPECT_EQ(fromWestern.report, "5000 item(s) were imported.");
    EXPECT_EQ(fromWestern.values[1][1], "\x80"
                                        "51");
}

// The rule itself: a mark, or valid UTF-8 beyond ASCII; anything else is the
// code page's, byte for byte.
TEST_F(ExchangeEncoding, WhatIsReadAsUtf8)
{
    struct Case {
        const char* what;
        std::string text;
        bool utf8;
        std::string converted;
        std::vector<int> replaced;
    } cases[] = {
        {"plain ASCII", "a,b\r\n", false, "", {}},
        {"the code page's letters", "caf\xE9\r\n", false, "", {}},
        {"valid UTF-8", "caf\xC3\xA9\r\n", true, "caf\xE9\r\n", {}},
        // The program's own text is read as it was written, unless a mark
        // says it was saved again as UTF-8.
        {"the program's own text", "Zorvikan Zkv File -v3.0\r\npw\xC2\xA3x\r\n", false, "", {}},
        {"the program's own export text", "Zorvikan Export File\r\n\xC3\xA9\r\n", false, "", {}},
        {"the program's own text after a mark",
         "\xEF\xBB\xBFZorvikan Export File\r\ncaf\xC3\xA9\r\n",
         true,
         "Zorvikan Export File\r\ncaf\xE9\r\n",
         {}},
        {"a header further down is not the program's",
         "x\r\nZorvikan Export File\r\n\xC3\xA9\r\n",
         true,
         "x\r\nZorvikan Export File\r\n\xE9\r\n",
         {}},
        {"a mark before ASCII",
         "\xEF\xBB\xBF"
         "a\r\n",
         true,
         "a\r\n",
         {}},
        {"a mark before bytes that are no UTF-8", "\xEF\xBB\xBFok\nx\xE9y\r\n", true, "ok\nx?y\r\n", {2}},
        {"an overlong form is no UTF-8", "\xC0\xAF\r\n", false, "", {}},
        {"lines end at LF, CR LF and a lone CR", "\xC5\x81\r\xC5\x81\n\r\n\xC5\x81", true, "?\r?\n\r\n?", {1, 2, 4}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string converted;
        const ImportTextDecoding decoding = DecodeImportText(c.text, converted, 10);
        EXPECT_EQ(decoding.utf8, c.utf8);
        EXPECT_EQ(decoding.guessed, c.utf8 && c.text.compare(0, 3, "\xEF\xBB\xBF") != 0);
        EXPECT_EQ(converted, c.converted);
        EXPECT_EQ(decoding.replacedAt, c.replaced);
        EXPECT_EQ(decoding.replacedLines, (int)c.replaced.size());
    }
}

}  // namespace
