// Import of exchange text into a database: what older files give, and the
// faults it no longer has.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "core/items/DefaultItems.h"
#include "core/items/Record.h"
#include "core/items/TypeItem.h"
#include "core/os/ChangeNotify.h"
#include "core/store/DatabaseObj.h"
#include "exchange/ExchangeIds.h"
#include "exchange/import/ExchangeImport.h"
#include "exchange/writers/ExportWriter.h"
#include "tests/exchange/ExchangeTestSupport.h"
#include "tests/support/ScratchDir.h"
#include "tests/support/TestText.h"

namespace {

using zvtest::LiveRecords;
using zvtest::TypeNamed;

// Imports with no source path, no attachment folder and no notice list, and returns the counts and
// report.
ImportResult Import(CDatabaseObj& db, int format, const std::string& text, const BlowfishContext* cipher = nullptr)
{
    ImportResult result;
    ImportExchangeText(db, format, text, cipher, CString(), CString(), nullptr, result);
    return result;
}

// The version 3 header followed by its "F" line, which starts each version 3 text in these tests.
const char kV3[] = "Zorvikan Zkv File -v3.0\r\nF\r\n";
// After a record's first field: nine empty fields, mask 0, ten empty labels,
// the category and the notes.
const char kRecordTail[] = ",,,,,,,,,,0,,,,,,,,,,,Cat,notes\r\n";

TEST(ExchangeImport, ARecordBeforeAnyTypeLineIsUnfiledAndNotShifted)
{
    CDatabaseObj db;
    // With a second field given, dropping the tail's first comma keeps ten fields: first, second
    // and eight empty ones before the mask.
    const ImportResult r = Import(db, kFormatZkv3, std::string(kV3) + "F,24,first,second" + (kRecordTail + 1));
    ASSERT_EQ(r.records, 1);
    const CRecord& record = *LiveRecords(db)[0];
    EXPECT_EQ(record.GetField(0), "first");
    EXPECT_EQ(record.GetField(1), "second");
    // No type line came before the record, so it is unfiled and no type is made.
    EXPECT_EQ(zvtest::TypeNameOf(db, record), "");
    EXPECT_EQ(db.GetTypes().GetCount(), 0);
}

TEST(ExchangeImport, ATypeLineWithoutANameMakesNoTypeAndItsRecordsAreUnfiled)
{
    CDatabaseObj db;
    const ImportResult r =
        Import(db, kFormatZkv3, std::string(kV3) + "T,3,,a,b,0\r\nF,24,first,second" + (kRecordTail + 1));
    ASSERT_EQ(r.records, 1);
    EXPECT_EQ(LiveRecords(db)[0]->GetField(0), "first");
    EXPECT_EQ(db.GetTypes().GetCount(), 0);
    // Nor does a comma-separated line whose type name is empty.
    Import(db, kFormatExportText, "Zorvikan Export File\r\n,value,,,,,,,,,,,Cat\r\n");
    EXPECT_EQ(db.GetTypes().GetCount(), 0);
    EXPECT_EQ(LiveRecords(db)[1]->GetField(0), "value");
}

TEST(ExchangeImport, WebLoginsGetsItsFixedKeyOnlyWhenNoTypeHoldsIt)
{
    // One type line, icon 1, named "Web Logins" with four labels.
    const std::string text = std::string(kV3) + "T,1,Web Logins,Description,Username,Password,URL,0\r\n";
    {
        CDatabaseObj db;
        Import(db, kFormatZkv3, text);
        const CBaseItem* type = TypeNamed(db, "Web Logins");
        ASSERT_TRUE(type);
        // With no other type holding the fixed key, the imported type takes kWebLoginsTypeKey.
        EXPECT_EQ(std::memcmp(type->GetKey(), kWebLoginsTypeKey, kUniqueKeySize), 0);
    }
    {
        // The user renamed theirs: the import's "Web Logins" gets a key of its own.
        CDatabaseObj db;
        CBaseItem* own = db.GetTypes().NewItem();
        static_cast<CTypeItem*>(own)->SetName("My Logins");
        // A type under another name already holds the fixed key, so the import must not reuse it.
        own->SetKey(kWebLoginsTypeKey);
        db.GetTypes().AddSorted(own);
        Import(db, kFormatZkv3, text);
        const CBaseItem* type = TypeNamed(db, "Web Logins");
        ASSERT_TRUE(type);
        EXPECT_NE(std::memcmp(type->GetKey(), kWebLoginsTypeKey, kUniqueKeySize), 0);
        // The import's type gets a key of its own that differs from the fixed one and is not null.
        EXPECT_FALSE(IsNullUniqueKey(type->GetKey()));
    }
    {
        // A record line naming it makes it with the fixed key too.
        CDatabaseObj db;
        // In export text, a record line naming the type creates it, and it takes the fixed key
        // too.
        Import(db, kFormatExportText, "Zorvikan Export File\r\nWeb Logins,me,,,,,,,,,,,\r\n");
        const CBaseItem* type = TypeNamed(db, "Web Logins");
        ASSERT_TRUE(type);
        EXPECT_EQ(std::memcmp(type->GetKey(), kWebLoginsTypeKey, kUniqueKeySize), 0);
    }
}

TEST(ExchangeImport, ALineWithoutValuesIsSkippedAndTheRestIsRead)
{
    CDatabaseObj db;
    const std::string text = std::string(kV3) + "T,3,Kind,a,b,0\r\nF,24,one" + kRecordTail + "F,24\r\n" +
                             "\r\n   \r\nF,24,two" + kRecordTail;
    const ImportResult r = Import(db, kFormatZkv3, text);
    EXPECT_EQ(r.malformedLines, 0);
    ASSERT_EQ(r.records, 2);
    EXPECT_EQ(r.skippedLines, 1);
    EXPECT_EQ(LiveRecords(db)[1]->GetField(0), "two");
    // The report gives the count, then the skipped lines with their numbers from the whole text.
    EXPECT_EQ(r.ReportText(), "2 item(s) were imported.\r\n1 line(s) without values were skipped: line(s) 5.");
}

// Lines of blanks and tabs are blank lines in every format, as in a
// ZkvFile: no empty record, no line left out, and the one that is, named by
// its own number.
TEST(ExchangeImport, LinesOfBlanksAreNoSkippedLinesNorRecords)
{
    const struct {
        int format;
        const char* text;
        const char* report;
    } cases[] = {
        {kFormatDetect, "a,b\r\n  \r\n\t\r\nc,d\r\nx\r\n   ",
         "2 item(s) were imported.\r\n1 line(s) without values were skipped: line(s) 5."},
        {kFormatTopSecret, "a,b,c\r\n   \r\nd,e,f\r\n", "2 item(s) were imported."},
        {kFormatOnePassword, "Category\r\ntitle\tx\r\na\tb\tc\r\n  \r\nd\te\r\n", "2 item(s) were imported."},
    };
    for (const auto& c : cases) {
        CDatabaseObj db;
        const ImportResult r = Import(db, c.format, c.text);
        EXPECT_EQ(r.ReportText(), c.report) << c.text;
        // Each record counted in the result is a live record in the database.
        EXPECT_EQ((int)LiveRecords(db).size(), r.records) << c.text;
    }
}

TEST(ExchangeImport, AHeaderAloneIsNoSkippedLineInAnyFormat)
{
    // A header alone, with or without its final line break, in export text, detection, version 3
    // and version 4. No source path is given, so the report speaks of the clipboard's text.
    const std::pair<int, const char*> cases[] = {
        {kFormatExportText, "Zorvikan Export File\r\n"}, {kFormatDetect, "Zorvikan Export File\r\n"},
        {kFormatExportText, "Zorvikan Export File"},     {kFormatZkv3, "Zorvikan Zkv File -v3.0\r\nF\r\n"},
        {kFormatZkv4, "Zorvikan Zkv File -v4.0\r\nF"},
    };
    for (const auto& c : cases) {
        CDatabaseObj db;
        const ImportResult r = Import(db, c.first, c.second);
        EXPECT_EQ(r.records, 0) << c.second;
        EXPECT_EQ(r.skippedLines, 0) << c.second;
        EXPECT_EQ(r.ReportText(), "0 item(s) were imported.\r\nThe clipboard's text holds no records.") << c.second;
    }
}

TEST(ExchangeImport, ALineCutShortIsReportedAndNamesNoOtherLinesFile)
{
    CDatabaseObj db;
    // The first record stops inside its attachment values; the next line's
    // text must not become its attachment.
    const std::string text = "Zorvikan Zkv File -v4.0\r\nF\r\nT,3,Kind,0\r\nF,24,a,b,c,d,e,f,g,h,i,j,file.txt\r\n"
                             "evil.pdf,KEY,..\\..\\secret,0,,,,,,,,,,,Cat,\r\n"
                             "F,24,whole,,,,,,,,,,,,,0,,,,,,,,,,,Cat,notes\r\n";
    const ImportResult r = Import(db, kFormatZkv4, text);
    EXPECT_EQ(r.malformedLines, 1);
    ASSERT_EQ(r.records, 2);  // the continuation line reads as a record of its own
    // No record takes attachment values, so neither the cut line nor the line after it can point
    // at a file.
    for (CRecord* record : LiveRecords(db)) EXPECT_FALSE(record->HasAttachment()) << record->GetField(0).GetString();
    EXPECT_EQ(LiveRecords(db)[1]->GetField(0), "whole");
    EXPECT_EQ(r.ReportText(), "2 item(s) were imported.\r\n"
                              "1 line(s) were damaged or cut short and were not imported: line(s) 4.");
}

TEST(ExchangeImport, AFirstRowWhoseFirstCellIsTypeIsATitleRowUnlessTheDatabaseHasThatType)
{
    // The column titles of the export text's 13 columns.
    const char kTitles[] =
        "Type,Field 1,Field 2,Field 3,Field 4,Field 5,Field 6,Field 7,Field 8,Field 9,Date Mod,Notes,Category\r\n";
    CDatabaseObj db;
    const ImportResult r =
        Import(db, kFormatDetect, std::string("\r\n") + kTitles + "Card,1234,,,,,,,,,,n,Personal\r\n");
    EXPECT_TRUE(r.titleRowSkipped);
    EXPECT_EQ(r.records, 1);
    // The titles make neither a type "Type" nor a category "Category"; only the record's own type
    // is made.
    EXPECT_FALSE(TypeNamed(db, "Type"));
    EXPECT_FALSE(zvtest::CategoryNamed(db, "Category"));
    EXPECT_TRUE(TypeNamed(db, "Card"));
    EXPECT_EQ(r.ReportText(), "1 item(s) were imported.\r\nLine 2 held the column titles and was not imported.");

    // The titles of the usual spreadsheets, in any columns and letter
    // case, through either command: never a type "Type" or a category
    // "Category".
    const char* const titles[] = {
        "Type,Description,Username,Password,URL,Notes,Category\r\n",
        "Type,Title,Name,Field 3\r\n",
        "Type,Field 1,Field 2,Field 3,Field 4,Field 5,Field 6,Field 7,Field 8,Field 9,Date Mod,Notes\r\n",
        "type,field 1,field 2,field 3,field 4,field 5,field 6,field 7,field 8,field 9,date mod,notes,category\r\n",
        "\xEF\xBB\xBFType,Title\r\n",
    };
    for (const char* t : titles) {
        for (int format : {kFormatDetect, kFormatExportText}) {
            CDatabaseObj other;
            const ImportResult got = Import(other, format, std::string(t) + "Card,1234,,,,,,,,,,n,Personal\r\n");
            EXPECT_EQ(got.records, 1) << t;
            EXPECT_TRUE(got.titleRowSkipped) << t;
            EXPECT_EQ(got.LeftOutText(), "Line 1 held the column titles and was not imported.") << t;
            EXPECT_FALSE(TypeNamed(other, "Type")) << t;
            EXPECT_FALSE(TypeNamed(other, "type")) << t;
            EXPECT_FALSE(zvtest::CategoryNamed(other, "Category")) << t;
        }
    }

    // First lines that are records: a user type "Notes", any other first
    // word, and "Type" when the database has a type of that name.
    struct Case {
        const char* text;
        int records;
    };
    // First lines that are records: a first cell "Notes", a row where "Type" is not the first
    // cell, and a plain record.
    const Case cases[] = {
        {"Notes,Note,my secret note text,,,,,,,,,,Personal\r\n", 1},
        {"Title,Type,Name\r\n", 1},
        {"Card,1234,,,,,,,,,,n,Personal\r\n", 1},
    };
    for (const Case& c : cases) {
        CDatabaseObj other;
        const ImportResult got = Import(other, kFormatDetect, c.text);
        EXPECT_EQ(got.records, c.records) << c.text;
        EXPECT_FALSE(got.titleRowSkipped) << c.text;
        EXPECT_EQ(got.LeftOutText(), "") << c.text;
    }
    CDatabaseObj typed;
    // The database gains a type named "Type" first, so a later first line beginning "Type" is
    // taken as a record.
    Import(typed, kFormatDetect, "Zorvikan Export File\r\nType,first,,,,,,,,,,,Work\r\n");
    ASSERT_TRUE(TypeNamed(typed, "Type"));
    const ImportResult again = Import(typed, kFormatDetect, "Type,second,,,,,,,,,,,Work\r\n");
    EXPECT_EQ(again.records, 1);
    EXPECT_FALSE(again.titleRowSkipped);
    CDatabaseObj notes;
    // A first cell "Notes" files the record under a type "Notes", with the note text in field 1.
    Import(notes, kFormatDetect, "Notes,Note,my secret note text,,,,,,,,,,Personal\r\n");
    ASSERT_EQ(LiveRecords(notes).size(), 1u);
    EXPECT_EQ(LiveRecords(notes)[0]->GetField(1), "my secret note text");
    EXPECT_TRUE(TypeNamed(notes, "Notes"));
    CDatabaseObj second;
    // Only a first line is taken for titles. After a record line the same titles are read as a
    // record, for 2 in all.
    EXPECT_EQ(Import(second, kFormatDetect, std::string("Card,1234\r\n") + kTitles).records, 2);
}

TEST(ExchangeImport, TheReportNamesTheLinesLeftOutOfAFileWithTheSecondRecordCut)
{
    // Three records; the second stops inside its labels, the fourth line
    // has no values, and the blank lines between count as lines.
    const std::string text = std::string(kV3) + "T,3,Kind,a,b,0\r\nF,24,one" + kRecordTail +
                             "F,24,two,,,,,,,,,,0,l1,l2\r\n\r\nF,24\r\nF,24,three" + kRecordTail;
    CDatabaseObj db;
    const ImportResult r = Import(db, kFormatZkv3, text);
    EXPECT_EQ(r.records, 2);
    EXPECT_EQ(r.ReportText(), "2 item(s) were imported.\r\n"
                              "1 line(s) were damaged or cut short and were not imported: line(s) 5.\r\n"
                              "1 line(s) without values were skipped: line(s) 7.");

    // More left out than are listed: the first ten numbers and how many more.
    std::string many = "Zorvikan Export File\r\n";
    for (int i = 0; i < 12; ++i) many += "only\r\n";
    const ImportResult lots = Import(db, kFormatExportText, many);
    EXPECT_EQ(lots.LeftOutText(),
              "12 line(s) without values were skipped: line(s) 2, 3, 4, 5, 6, 7, 8, 9, 10, 11 and 2 more.");
    // Lines end at CR LF, LF or a lone CR.
    const ImportResult mixed = Import(db, kFormatExportText, "Zorvikan Export File\nA,b\rx\r\n\"cut\r\n");
    EXPECT_EQ(mixed.LeftOutText(), "1 line(s) were damaged or cut short and were not imported: line(s) 4.\r\n"
                                   "1 line(s) without values were skipped: line(s) 3.");
}

TEST(ExchangeImport, LabelsEqualToTheTypesAreNotKept)
{
    CDatabaseObj db;
    // The type's labels are "Holder" and "Number". The record's "Holder" equals the type's and is
    // dropped; "Own" differs and is kept.
    Import(db, kFormatZkv3,
           std::string(kV3) + "T,3,Kind,Holder,Number,,,,,,,,,0\r\n" +
               "F,24,a,,,,,,,,,,0,Holder,Own,Field 3,,,,,,,,Cat,\r\n");
    const CRecord& record = *LiveRecords(db)[0];
    EXPECT_EQ(record.GetCustomLabel(0), "");
    EXPECT_EQ(record.GetCustomLabel(1), "Own");
    EXPECT_EQ(record.GetCustomLabel(2), "");  // the default label the type shows
}

TEST(ExchangeImport, SameFileTwiceDoublesRecordsNotTypes)
{
    CDatabaseObj db;
    // The fixture holds three records under one type, so two imports give six records and still
    // one type.
    const std::string text = zvtest::ExchangeFixture("v3_plain.zkv");
    Import(db, kFormatZkv3, text);
    Import(db, kFormatZkv3, text);
    EXPECT_EQ(LiveRecords(db).size(), 6u);
    EXPECT_EQ(db.GetTypes().GetCount(), 1);
}

TEST(ExchangeImport, CommaSeparatedLinesTakeTheTypesIconAndMask)
{
    CDatabaseObj db;
    CBaseItem* type = db.GetTypes().NewItem();
    static_cast<CTypeItem*>(type)->SetName("Safe");
    type->SetIcon(40);
    type->SetHiddenMask(6);
    db.GetTypes().AddSorted(type);
    // "safe" finds the type "Safe" in another letter case, and the record takes that type's icon
    // and mask. "only" has no value past its type, so it is skipped.
    const ImportResult r = Import(db, kFormatDetect, "safe,one,two\r\nonly\r\n");
    ASSERT_EQ(r.records, 1);
    EXPECT_EQ(r.skippedLines, 1);
    const CRecord& record = *LiveRecords(db)[0];
    EXPECT_EQ(record.GetIcon(), 40);
    EXPECT_EQ(record.GetHiddenMask(), 6);
    // The first cell names the type, so "one" is field 0 and "two" is field 1.
    EXPECT_EQ(record.GetField(1), "two");
}

TEST(ExchangeImport, ATypeNameIsCutTo31Characters)
{
    CDatabaseObj db;
    const std::string name(40, 'N');
    // A 40-character name is filed under its first 31 characters, and the record is filed there
    // too.
    Import(db, kFormatZkv3, std::string(kV3) + "T,1," + name + ",0\r\nF,24,a" + kRecordTail);
    const CBaseItem* type = TypeNamed(db, std::string(31, 'N').c_str());
    ASSERT_TRUE(type);
    EXPECT_EQ(zvtest::TypeNameOf(db, *LiveRecords(db)[0]), CString(std::string(31, 'N')));
}

// "1 type name(s) ... cut to 31: "name" as "filed"." as the report says it:
// a name shown up to 40 characters.
std::string CutSentence(const std::vector<std::pair<std::string, std::string>>& cuts, int more = 0)
{
    std::string list;
    for (const auto& cut : cuts) {
        // Names over 40 characters are shown as their first 40 plus "...". For example, a
        // 255-character name shows 40 characters and "...", while a 32-character name is shown
        // whole.
        const std::string shown = cut.first.size() > 40 ? cut.first.substr(0, 40) + "..." : cut.first;
        list += (list.empty() ? "\"" : ", \"") + shown + "\" as \"" + cut.second + "\"";
    }
    // The count covers listed and unlisted names, so 10 listed with more = 2 reads "12 type
    // name(s)".
    if (more > 0) list += " and " + std::to_string(more) + " more";
    return std::to_string(cuts.size() + more) + " type name(s) longer than 31 characters were cut to 31: " + list + ".";
}

// Every way a type name comes into an import, in every format that names
// one: cut to 31 characters and named in the report, once per name, with
// the name its records were filed under.
TEST(ExchangeImport, EveryTypeNameCutShortIsNamed)
{
    // A 255-character name cut to 31 gives l31, and 32 characters give m31. The 31-character n31
    // is at the limit and is kept whole.
    const std::string n255(255, 'L'), l31(31, 'L'), n32(32, 'M'), m31(31, 'M'), n31(31, 'E');
    const std::string v1 = "Zorvikan Zkv File -v1.0\r\nF\r\n", v2 = "Zorvikan Zkv File -v2.0\r\nF\r\n";
    const std::string v4 = "Zorvikan Zkv File -v4.0\r\nF\r\n";
    const std::string cut255 = CutSentence({{n255, l31}});
    // Each case gives the format, the text, the records expected and the exact notice. "The same
    // type line twice" must name the name once.
    const struct {
        const char* name;
        int format;
        std::string text;
        int records;
        std::string report;
    } cases[] = {
        {"version 1.0 type line", kFormatZkv1, v1 + "T,3," + n255 + ",a\r\nF,24,x,,,,,,n\r\n", 1, cut255},
        {"version 2.0 type line", kFormatZkv2, v2 + "T,3," + n255 + ",a,0\r\nF,24,x,,,,,,0,,,,,,,Cat,n\r\n", 1, cut255},
        {"version 3.0 type line", kFormatZkv3, kV3 + ("T,3," + n255 + ",0\r\nF,24,x") + kRecordTail, 1, cut255},
        {"version 4.0 type line, two records", kFormatZkv4,
         v4 + "T,3," + n255 + ",0\r\n" +
             "F,24,x,,,,,,,,,,,,,0,,,,,,,,,,,Cat,n\r\nF,24,y,,,,,,,,,,,,,0,,,,,,,,,,,Cat,n\r\n",
         2, cut255},
        {"the same type line twice", kFormatZkv3,
         kV3 + ("T,3," + n255 + ",0\r\nF,24,x") + kRecordTail + "T,3," + n255 + ",0\r\nF,24,y" + kRecordTail, 2,
         cut255},
        {"export text", kFormatExportText, "Zorvikan Export File\r\n" + n255 + ",x,y\r\n", 1, cut255},
        {"comma-separated text told by its content", kFormatDetect, n255 + ",x\r\n" + n255 + ",y\r\n", 2, cut255},
        {"TopSecret's third value", kFormatTopSecret, "x,y," + n255 + "\r\n", 1, cut255},
        {"Yaps' first value", kFormatYaps, "#Yaps Data\r\n#" + n255 + ",x,y\r\n", 1, cut255},
        {"eWallet's card type", kFormatEWallet, "Card Type: " + n255 + "\r\nCard Name: y\r\n", 1, cut255},
        {"32 characters: cut, and named whole", kFormatDetect, n32 + ",x\r\n", 1, CutSentence({{n32, m31}})},
        {"31 characters: kept", kFormatDetect, n31 + ",x\r\n", 1, ""},
        {"a line left out for want of values files nothing", kFormatDetect, n255 + "\r\n", 0,
         "1 line(s) without values were skipped: line(s) 1."},
    };
    for (const auto& c : cases) {
        CDatabaseObj db;
        ImportResult r;
        // A source path is passed, so an empty result would speak of the file rather than the
        // clipboard.
        ImportExchangeText(db, c.format, c.text, nullptr, "C:\\in\\file.txt", CString(), nullptr, r);
        EXPECT_EQ(r.records, c.records) << c.name;
        EXPECT_EQ(r.NoticeText().Std(), c.report) << c.name;
        for (CRecord* record : LiveRecords(db))
            EXPECT_LE(zvtest::TypeNameOf(db, *record).GetLength(), kImportTypeNameMax) << c.name;
    }

    // A cut name that finds a type of another letter case is filed there.
    CDatabaseObj db;
    const std::string lower(31, 'l');
    // A type of 31 lowercase letters is made first.
    Import(db, kFormatDetect, lower + ",x\r\n");
    ImportResult r;
    // The 255-character name cut to 31 capitals finds that type in another letter case. The notice
    // names the existing lowercase name as the one filed under.
    ImportExchangeText(db, kFormatDetect, n255 + ",y\r\n", nullptr, "C:\\in\\file.csv", CString(), nullptr, r);
    EXPECT_EQ(r.NoticeText().Std(), CutSentence({{n255, lower}}));

    // Ten are named, the rest counted.
    std::string many;
    std::vector<std::pair<std::string, std::string>> named;
    // Twelve 40-character names from 'a' to 'l'. Only the first ten go into the expected list, and
    // the other two are counted.
    for (char c = 'a'; c < 'a' + 12; ++c) {
        const std::string name(40, c);
        many += name + ",x\r\n";
        if (named.size() < 10) named.emplace_back(name, name.substr(0, 31));
    }
    CDatabaseObj third;
    ImportResult twelve;
    ImportExchangeText(third, kFormatDetect, many, nullptr, "C:\\in\\many.csv", CString(), nullptr, twelve);
    EXPECT_EQ(twelve.NoticeText().Std(), CutSentence(named, 2));
    // The full report is the count line, then the same notice.
    EXPECT_EQ(twelve.ReportText().Std(), "12 item(s) were imported.\r\n" + CutSentence(named, 2));
}

// An import that brings no record and leaves out no line says why.
TEST(ExchangeImport, AnImportOfNothingSaysWhy)
{
    // Each case gives the text, whether it comes from a file, and the reason expected after the
    // zero count.
    const struct {
        const char* name;
        int format;
        std::string text;
        bool fromFile;
        std::string report;
    } cases[] = {
        {"an empty file", kFormatDetect, "", true, "The file is empty."},
        {"a UTF-8 mark alone", kFormatDetect, "\xEF\xBB\xBF", true, "The file is empty."},
        {"a mark and blank lines", kFormatDetect, "\xEF\xBB\xBF\r\n  \r\n\t\r\n", true, "The file is empty."},
        {"blank lines", kFormatExportText, "\r\n\r\n", true, "The file is empty."},
        {"a header alone", kFormatExportText, "Zorvikan Export File\r\n", true, "The file holds no records."},
        {"types alone", kFormatZkv3, std::string(kV3) + "T,3,Kind,0\r\n", true, "The file holds no records."},
        {"the clipboard's header alone", kFormatZkv3, kV3, false, "The clipboard's text holds no records."},
        {"lines left out say why themselves", kFormatDetect, "x\r\n", true,
         "1 line(s) without values were skipped: line(s) 1."},
    };
    for (const auto& c : cases) {
        CDatabaseObj db;
        ImportResult r;
        // An empty source path marks clipboard text, which changes the header-alone sentence.
        ImportExchangeText(db, c.format, c.text, nullptr, c.fromFile ? "C:\\in\\x.csv" : "", CString(), nullptr, r);
        EXPECT_EQ(r.records, 0) << c.name;
        EXPECT_EQ(r.ReportText().Std(), "0 item(s) were imported.\r\n" + c.report) << c.name;
    }
}

TEST(ExchangeImport, AnExistingTypeIsKeptAsItIs)
{
    CDatabaseObj db;
    Import(db, kFormatZkv3, std::string(kV3) + "T,1,Kind,a,0\r\n");
    // The second import names "KIND" with another icon and label. It finds "Kind" in any letter
    // case and changes neither.
    Import(db, kFormatZkv3, std::string(kV3) + "T,9,KIND,b,7\r\n");
    ASSERT_EQ(db.GetTypes().GetCount(), 1);
    const CBaseItem* type = TypeNamed(db, "Kind");
    EXPECT_EQ(type->GetIcon(), 1);
    EXPECT_EQ(type->GetField(0), "a");
}

TEST(ExchangeImport, NewTypesAndCategoriesTakeTheirPlacesInNameOrderAndAreFoundAgainAnyCase)
{
    // Names of every case among ones the database has; each line's type and
    // category are looked up before they are made.
    CDatabaseObj db;
    // Before the main import the database holds the type "middle" and the category "Beta".
    Import(db, kFormatExportText, "Zorvikan Export File\r\nmiddle,1,,,,,,,,,,,Beta\r\n");
    const std::string text = "Zorvikan Export File\r\n"
                             "beta,1,,,,,,,,,,,alpha\r\n"
                             "Alpha,2,,,,,,,,,,,BETA\r\n"
                             "MIDDLE,3,,,,,,,,,,,Zulu\r\n"
                             "alpha,4,,,,,,,,,,,zulu\r\n"
                             "Zed,5,,,,,,,,,,,Alpha\r\n";
    // "beta", "Alpha" and "Zed" are new types, and "alpha" later finds "Alpha". "alpha" and "Zulu"
    // are new categories; "BETA" finds "Beta" and "zulu" finds "Zulu".
    const ImportResult r = Import(db, kFormatExportText, text);
    EXPECT_EQ(r.records, 5);
    EXPECT_EQ(r.types, 3);       // beta, Alpha, Zed
    EXPECT_EQ(r.categories, 2);  // alpha, Zulu
    auto names = [](const CObjectList& list) {
        std::vector<std::string> out;
        for (POSITION pos = list.GetHeadPosition(); pos;)
            out.push_back(static_cast<const CBaseItem*>(list.GetNext(pos))->GetName().Std());
        return out;
    };
    // The expected order is byte order, capitals first: "Alpha" and "Zed" come before "beta" and
    // "middle".
    EXPECT_EQ(names(db.GetTypes()), (std::vector<std::string>{"Alpha", "Zed", "beta", "middle"}));
    EXPECT_EQ(names(db.GetCategories()), (std::vector<std::string>{"Beta", "Zulu", "alpha"}));
    std::vector<std::string> types;
    for (CRecord* record : LiveRecords(db)) types.push_back(zvtest::TypeNameOf(db, *record).Std());
    // The first record comes from the earlier import and kept "middle"; later names are filed
    // under the existing or first-made spelling.
    EXPECT_EQ(types, (std::vector<std::string>{"middle", "beta", "Alpha", "middle", "Alpha", "Zed"}));
}

TEST(ExchangeImport, NoticesNameEveryItemAdded)
{
    CDatabaseObj db;
    CNotifyProviderList notices;
    ImportResult r;
    ImportExchangeText(db, kFormatZkv3, zvtest::ExchangeFixture("v3_plain.zkv"), nullptr, CString(), CString(),
                       &notices, r);
    EXPECT_EQ(r.types, 1);
    EXPECT_EQ(r.categories, 2);
    EXPECT_EQ(r.records, 3);
    // One type, two categories and three records make six notices, one for each item added.
    EXPECT_EQ(notices.GetCount(), 6);
}

TEST(ExchangeImport, AZkvFileIsReadAsOneWhateverCommandChoseIt)
{
    for (int format : {kFormatExportText, kFormatTopSecret, kFormatYaps, kFormatDetect}) {
        // Whatever command is passed, the version 3 fixture is recognised and read as version 3.
        const ImportFileCheck check = PrepareImportText(zvtest::ExchangeFixture("v3_plain.zkv"), format, nullptr);
        EXPECT_EQ(check.messageId, 0u) << format;
        EXPECT_EQ(check.format, kFormatZkv3) << format;
        // A header of a later version gets its own message under every command.
        const ImportFileCheck later = PrepareImportText("Zorvikan Zkv File -v7.0\r\nF\r\n", format, nullptr);
        EXPECT_EQ(later.messageId, IDS_IMPORT_LATER_ZKV) << format;
    }
    // The export text and other texts are read as the command says.
    EXPECT_EQ(PrepareImportText(zvtest::ExchangeFixture("export_text.csv"), kFormatYaps, nullptr).format, kFormatYaps);
}

TEST(ExchangeImport, FilesThatAreNotTextAreRefused)
{
    // The three cases are a run of NUL bytes, a database file, and version 3 text cut to 38 bytes.
    // That last length holds its NUL between "a" and "b" and ends after "b,c", before the final CR
    // LF.
    const std::string cases[] = {
        std::string(40, '\0') + std::string(100, 'x'),
        zvtest::ReadFileBytes(zvtest::FixturePath("db/smallest.zdb")),
        std::string("Zorvikan Zkv File -v3.0\r\nF\r\nF,24,a\0b,c\r\n", 38),
    };
    for (const std::string& bytes : cases) {
        for (int format : {kFormatDetect, kFormatExportText, kFormatZkv3}) {
            const ImportFileCheck check = PrepareImportText(bytes, format, nullptr);
            EXPECT_EQ(check.messageId, IDS_IMPORT_NOT_TEXT) << format;
        }
    }
    // A later-version header alone, without the "F" line, still gets the later-version message.
    EXPECT_EQ(PrepareImportText("Zorvikan Zkv File -v7.0\r\n", kFormatDetect, nullptr).messageId, IDS_IMPORT_LATER_ZKV);
    zvtest::ScratchDir dir;
    // A file that does not exist gives the read error.
    EXPECT_EQ(PrepareImportFile(zvtest::WinPath(dir / "missing.zkv"), kFormatDetect, nullptr).messageId,
              IDS_IMPORT_READ_ERROR);
}

TEST(ExchangeImport, FilePasswordsByTable)
{
    const std::string protectedText = zvtest::ExchangeFixture("v3_password.zkv");
    const std::string plainText = zvtest::ExchangeFixture("v3_plain.zkv");
    const struct {
        const char* name;
        const std::string& text;
        const char* password;
        bool cipher;
        unsigned message;
    } cases[] = {
        {"right password", protectedText, zvtest::kFixturePassword, true, 0},
        {"wrong password", protectedText, "wrong", false, IDS_IMPORT_WRONG_PWD},
        {"empty password on a protected file", protectedText, "", false, IDS_IMPORT_WRONG_PWD},
        {"case matters", protectedText, "FIXTURE PW", false, IDS_IMPORT_WRONG_PWD},
        {"empty password on a plain file", plainText, "", false, 0},
    };
    for (const auto& c : cases) {
        // message starts at 99, so each case proves OpenWithFilePassword writes it, including 0 on
        // success.
        unsigned message = 99;
        const BlowfishKeyPtr cipher = OpenWithFilePassword(c.text, CSecretString(c.password), message);
        EXPECT_EQ(cipher != nullptr, c.cipher) << c.name;
        EXPECT_EQ(message, c.message) << c.name;
    }
    // The master key is tried first and kept when it opens the file.
    const BlowfishKeyPtr master = zvtest::FixtureCipher();
    // The master key opens the protected file, so no password is asked for and the same key comes
    // back.
    const ImportFileCheck opened = PrepareImportText(protectedText, kFormatDetect, master);
    EXPECT_FALSE(opened.needsPassword);
    EXPECT_EQ(opened.cipher, master);
    // A different key does not open it, so a password is needed and no cipher is returned.
    const ImportFileCheck asks = PrepareImportText(protectedText, kFormatDetect, zvtest::CipherOf("other"));
    EXPECT_TRUE(asks.needsPassword);
    EXPECT_FALSE(asks.cipher);
}

TEST(ExchangeImport, AttachmentsComeFromTheFolderBesideTheFile)
{
    zvtest::ScratchDir dir;
    std::filesystem::create_directories(dir / "In.zkv" / "Files");
    std::filesystem::create_directories(dir / "attachments");
    // The stored file sits in the Files folder beside the text, named by the record's third
    // attachment value.
    dir.WriteFile("In.zkv/Files/1a2b.zfa", "stored bytes");
    dir.WriteFile("secret.zfa", "not to be copied");
    const std::string text = "Zorvikan Zkv File -v4.0\r\nF\r\nT,3,Kind,0\r\n"
                             "F,24,a,,,,,,,,,,scan.pdf,K3Y,1a2b,0,,,,,,,,,,,Cat,\r\n"
                             "F,24,b,,,,,,,,,,up.pdf,K3Y,..\\secret,0,,,,,,,,,,,Cat,\r\n";
    CDatabaseObj db;
    ImportResult r;
    ImportExchangeText(db, kFormatZkv4, text, nullptr, zvtest::WinPath(dir / "In.zkv" / "In.zkv"),
                       zvtest::WinPath(dir / "attachments"), nullptr, r);
    ASSERT_EQ(r.records, 2);
    // Only the file inside Files is copied, so exactly one attachment is counted.
    EXPECT_EQ(r.attachmentsCopied, 1);
    const CRecord& first = *LiveRecords(db)[0];
    // The copy lands in the attachment folder under the record's attachment file name, with the
    // stored bytes.
    EXPECT_EQ(zvtest::ReadFileBytes(dir / "attachments" / first.GetAttachmentFileName().GetString()), "stored bytes");
    EXPECT_EQ(LiveRecords(db)[1]->GetAttachmentName(), "up.pdf");
    EXPECT_FALSE(
        std::filesystem::exists(dir / "attachments" / LiveRecords(db)[1]->GetAttachmentFileName().GetString()));
}

}  // namespace

namespace {

TEST(ExchangeImportIds, NewItemsTakeIdsNoItemOfTheDatabaseHas)
{
    CDatabaseObj db;
    Import(db, kFormatZkv3, zvtest::ExchangeFixture("v3_plain.zkv"));
    std::string text = "Zorvikan Export File\r\n";
    // 300 lines spread over 7 types, "Kind 0" to "Kind 6", each with its own category "Cat 0" to
    // "Cat 299".
    for (int i = 0; i < 300; ++i)
        text += "Kind " + std::to_string(i % 7) + ",v,,,,,,,,,,,Cat " + std::to_string(i) + "\r\n";
    Import(db, kFormatExportText, text);
    std::set<int32_t> ids;
    size_t items = 0;
    for (CObjectList* list : {static_cast<CObjectList*>(&db.GetRecords()), static_cast<CObjectList*>(&db.GetTypes()),
                              static_cast<CObjectList*>(&db.GetCategories())}) {
        for (POSITION pos = list->GetHeadPosition(); pos; ++items)
            ids.insert(static_cast<CBaseItem*>(list->GetNext(pos))->GetId());
    }
    // Fixture items first: 3 records, then the 300 new records, 1 type, 7 new types, 2 categories
    // and 300 new categories.
    EXPECT_EQ(items, 3u + 300u + 1u + 7u + 2u + 300u);
    // The id set is as large as the item count, so no two items across records, types and
    // categories share an id.
    EXPECT_EQ(ids.size(), items);
    EXPECT_EQ(ids.count(0), 0u);
    // Outside the import the lists walk themselves again.
    EXPECT_TRUE(db.GetRecords().IsIdInUse(LiveRecords(db)[0]->GetId()));
    EXPECT_FALSE(db.GetRecords().IsIdInUse(0));
}

}  // namespace

namespace {

TEST(ExchangeImportIds, OnceEvery16BitIdIsTakenNewIdsAreWideAtOnce)
{
    CRecordList list;
    CObjectList::IdIndex index;
    // Every id from 1 to 0xFFFF is marked used, and narrowInUse counts all of them.
    for (int32_t id = 1; id <= 0xFFFF; ++id) index.Insert(id);
    ASSERT_EQ(index.narrowInUse, 0xFFFF);
    // The index is lent to the list and reset to null at the end, before the index goes out of
    // scope.
    list.SetIdIndex(&index);
    for (int i = 0; i < 100; ++i) {
        // The item is never added to the list, so unique_ptr owns and deletes it.
        std::unique_ptr<CBaseItem> item(list.NewItem());
        ASSERT_TRUE(item);
        EXPECT_GT(item->GetId(), 0xFFFF);
        // Each new id is recorded in the index as it is handed out.
        EXPECT_EQ(index.ids.count(item->GetId()), 1u);
    }
    // The 0xFFFF narrow ids plus the 100 wide ones handed out here.
    EXPECT_EQ(index.ids.size(), 0xFFFFu + 100u);
    list.SetIdIndex(nullptr);
}

}  // namespace
