// Texts to import as editors and other programs leave them, through File >
// Import: two record lines whose line break was lost, and other programs'
// CSV exports in UTF-8; and a paste of another program's characters.
#include "app/services/RecordClipboardText.h"
#include "exchange/ExchangeIds.h"
#include "exchange/clipboard/RecordClipboardExchange.h"
#include "tests/mainwindow/ViewExchangeTest.h"
#include "tests/support/WindowTexts.h"

namespace {

// Two record lines whose line break was lost (an editor, a mail program), in
// a version 3.0 and 4.0 file and the export text: the joined line is damaged
// and named, never imported as its first record alone.
TEST_F(ViewExchange, TwoRecordLinesJoinedIntoOneAreToldAsADamagedLine)
{
    Open();
    const struct {
        const char* fixture;
        const char* name;
        int line;
    } files[] = {
        {"broken/v3_joined.zkv", "joined3.zkv", 5},
        {"broken/v4_joined.zkv", "joined4.zkv", 5},
        {"broken/export_joined.csv", "joined.csv", 3},
    };
    int records = LiveRecords();
    for (const auto& file : files) {
        SCOPED_TRACE(file.fixture);
        const std::string path = Copy(file.fixture, file.name);
        zvtest::ScriptedModal modal;
        modal.AnswerFileName(path.c_str());
        ExpectConfirmation(modal);
        ::SendMessageA(m_hFrame, WM_COMMAND, ID_IMPORT_ZKV, 0);
        records += 3;
        EXPECT_EQ(records, LiveRecords());
        EXPECT_EQ("3 item(s) were imported.\r\n" + std::string(file.name) +
                      ":\r\n1 line(s) were damaged or cut short and were not imported: line(s) " +
                      std::to_string(file.line) + ".",
                  m_confirmationText);
        EXPECT_TRUE(modal.Unanswered().empty());
    }
}

// Another program's CSV export in UTF-8, with and without its byte-order
// mark, imports the values the same text in the code page gives; one with
// characters the code page lacks names their lines.
TEST_F(ViewExchange, AUtf8CsvImportsItsValuesAsWrittenAndNamesTheLinesItCouldNotKeep)
{
    Open();
    const std::vector<std::pair<std::string, std::string>> files = {
        {"utf8/spreadsheet_cp1252.csv", "western.csv"},
        {"utf8/spreadsheet_utf8_mark.csv", "marked.csv"},
        {"utf8/spreadsheet_utf8.csv", "unmarked.csv"},
    };
    std::vector<std::vector<std::string>> imported;
    for (const auto& file : files) {
        const std::string path = Copy(file.first, file.second);
        zvtest::ScriptedModal modal;
        modal.AnswerFileName(path.c_str());
        ExpectConfirmation(modal);
        const int before = LiveRecords();
        ::SendMessageA(m_hFrame, WM_COMMAND, ID_IMPORT_CSV, 0);
        EXPECT_EQ(before + 4, LiveRecords()) << file.first;
        // Without its mark the text was taken for UTF-8, which the report says.
        const std::string guessed = file.second == "unmarked.csv" ? std::string("\r\n") + kTextImportReadAsUtf8 : "";
        EXPECT_EQ("4 item(s) were imported.\r\n" + file.second +
                      ":\r\nLine 1 held the column titles and was not imported." + guessed,
                  m_confirmationText);
        EXPECT_TRUE(modal.Unanswered().empty());
    }
    // Each file's four records, field by field the same.
    std::vector<std::string> values;
    for (POSITION pos = m_view->GetDatabase().GetRecords().GetHeadPosition(); pos;) {
        const CRecord* record = static_cast<const CRecord*>(m_view->GetDatabase().GetRecords().GetNext(pos));
        std::string all;
        for (int i = 0; i < 10; ++i) all += record->GetField(i).Std() + "|";
        values.push_back(all + record->GetNotes().Std());
    }
    ASSERT_EQ(12u, values.size());
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(values[i], values[4 + i]);
        EXPECT_EQ(values[i], values[8 + i]);
    }
    EXPECT_EQ(0u, values[0].find("Caf\xE9 Cr\xE8me|jos\xE9@example.com|p\xE4ssw\xF6rd|"));

    const std::string outside = Copy("utf8/spreadsheet_utf8_outside.csv", "outside.csv");
    zvtest::ScriptedModal modal;
    modal.AnswerFileName(outside.c_str());
    ExpectConfirmation(modal);
    ::SendMessageA(m_hFrame, WM_COMMAND, ID_IMPORT_CSV, 0);
    EXPECT_EQ(15, LiveRecords());
    EXPECT_EQ(std::string("3 item(s) were imported.\r\noutside.csv:\r\nLine 1 held the column titles and was not "
                          "imported.\r\n2 line(s) held characters that cannot be kept here and were imported with "
                          "\"?\" in their place: line(s) 2, 4.\r\n") +
                  kTextImportReadAsUtf8,
              m_confirmationText);
    EXPECT_TRUE(m_textFits);
}

// Exchange text that another program holds in its own characters (a mail
// read as Unicode): the code page's letters arrive as they are, and a line
// with characters the code page lacks is named, not changed without a word.
TEST_F(ViewExchange, APastedTextsCharactersArriveAsTheyAreAndTheLinesItCouldNotKeepAreNamed)
{
    Open();
    CRecordClipboardExchange clipboardText;
    IRecordClipboardText* previous = SetRecordClipboardText(&clipboardText);
    ASSERT_TRUE(zvtest::PutClipboardUnicodeText(u"Zorvikan Zkv File -v3.0\r\nF\r\nT,3,Kind,a,b,0\r\n"
                                                u"F,24,Caf\u00e9 \u20ac,,,,,,,,,,0,,,,,,,,,,,Cat,\u00e9t\u00e9\r\n"
                                                u"F,24,\u0141\u00f3d\u017a,,,,,,,,,,0,,,,,,,,,,,Cat,\r\n"));
    zvtest::ScriptedModal modal;
    modal.AnswerMessageBox(IDOK);
    ::SendMessageA(m_view->m_hWnd, WM_COMMAND, ID_EDIT_PASTE, 0);
    SetRecordClipboardText(previous);
    std::vector<std::string> fields, notes;
    CRecordList& records = m_view->GetDatabase().GetRecords();
    for (POSITION pos = records.GetHeadPosition(); pos;) {
        const CRecord* record = static_cast<const CRecord*>(records.GetNext(pos));
        fields.push_back(record->GetField(0).Std());
        notes.push_back(record->GetNotes().Std());
    }
    EXPECT_EQ(fields, (std::vector<std::string>{"Caf\xE9 \x80", "?\xF3"
                                                                "d?"}));
    EXPECT_EQ(notes[0], "\xE9t\xE9");
    EXPECT_EQ(modal.MessageTexts(),
              (std::vector<std::string>{"2 item(s) were imported.\r\n1 line(s) held characters that cannot be kept "
                                        "here and were imported with \"?\" in their place: line(s) 5."}));
    EXPECT_TRUE(modal.Unanswered().empty());
}

}  // namespace
