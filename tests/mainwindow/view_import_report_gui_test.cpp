// What an import says on every road the user takes (File > Import, a file
// named on the command line, files dropped on the view): the type names it
// cut short, why it brought nothing, and a report of many files told in a
// box that fits the screen.
#include "framework/DialogFit.h"
#include "tests/mainwindow/ViewExchangeTest.h"

namespace {

const std::string kLongName(255, 'L');

// "1 type name(s) ... cut to 31" as the report names the long name.
std::string LongNameCut()
{
    return "1 type name(s) longer than 31 characters were cut to 31: \"" + kLongName.substr(0, 40) + "...\" as \"" +
           kLongName.substr(0, 31) + "\".";
}

std::string FullText(HWND window)
{
    std::string text(::GetWindowTextLengthA(window) + 1, '\0');
    text.resize(::GetWindowTextA(window, &text[0], (int)text.size()));
    return text;
}

// A type name of 255 characters: the record is filed under its first 31, and
// File > Import, the command line and a drop each name the cut.
TEST_F(ViewExchange, ATypeNameCutShortIsNamedOnEveryRoad)
{
    Open();
    const std::string path = zvtest::WinPath(m_root.WriteFile("long.csv", kLongName + ",first,second\r\n")).Std();
    const std::string report = "1 item(s) were imported.\r\nlong.csv:\r\n" + LongNameCut();
    zvtest::ScriptedModal modal;
    modal.AnswerFileName(path.c_str());
    ExpectConfirmation(modal);
    ::SendMessageA(m_hFrame, WM_COMMAND, ID_IMPORT_CSV, 0);
    EXPECT_EQ(report, m_confirmationText);
    EXPECT_TRUE(m_textFits);

    modal.AnswerMessageBox(IDYES);
    modal.AnswerMessageBox(IDOK);
    m_view->ImportFileAsk(path.c_str(), TRUE);

    m_confirmationText.clear();
    ExpectConfirmation(modal);
    ::SendMessageA(m_view->m_hWnd, WM_DROPFILES, (WPARAM)MakeDrop({path}), 0);
    EXPECT_EQ(report, m_confirmationText);

    EXPECT_EQ((std::vector<std::string>{"Do you want to import the file long.csv?", report}), modal.MessageTexts());
    EXPECT_EQ(3, LiveRecords());
    for (int row = 0; row < 3; ++row) {
        const CRecord* record = m_view->GetRecordList().GetRecordAt(row);
        const CBaseItem* type = m_view->GetDatabase().GetTypes().FindByKey(record->GetTypeKey());
        ASSERT_NE(nullptr, type);
        EXPECT_EQ(kLongName.substr(0, 31), type->GetName().Std());
    }
    EXPECT_TRUE(modal.Unanswered().empty());
    EXPECT_EQ(0u, modal.PendingAnswers());
}

// A file that brings no record says why, on every road: after Yes on the
// command line, after File > Import, and for each file of a drop.
TEST_F(ViewExchange, AnImportOfNothingSaysWhyOnEveryRoad)
{
    Open();
    const struct {
        const char* name;
        std::string bytes;
        const char* why;
    } files[] = {
        {"empty.csv", "", "The file is empty."},
        {"mark.csv", "\xEF\xBB\xBF", "The file is empty."},
        {"mark and lines.txt", "\xEF\xBB\xBF\r\n\r\n", "The file is empty."},
        {"header.zkv", "Zorvikan Zkv File -v3.0\r\nF\r\n", "The file holds no records."},
        {"types.zkv", "Zorvikan Zkv File -v3.0\r\nF\r\nT,3,Kind,0\r\n", "The file holds no records."},
    };
    std::vector<std::string> paths;
    std::string dropped = "0 item(s) were imported.";
    for (const auto& file : files) {
        SCOPED_TRACE(file.name);
        const std::string path = zvtest::WinPath(m_root.WriteFile(file.name, file.bytes)).Std();
        paths.push_back(path);
        const std::string told = std::string(file.name) + ":\r\n" + file.why;
        dropped += "\r\n" + told;
        zvtest::ScriptedModal modal;
        modal.AnswerMessageBox(IDYES);
        modal.AnswerMessageBox(IDOK);
        m_view->ImportFileAsk(path.c_str(), TRUE);
        modal.AnswerFileName(path.c_str());
        modal.AnswerMessageBox(IDOK);
        ::SendMessageA(m_hFrame, WM_COMMAND, ID_IMPORT_ZKV, 0);
        EXPECT_EQ(
            (std::vector<std::string>{"Do you want to import the file " + std::string(file.name) + "?",
                                      "0 item(s) were imported.\r\n" + told, "0 item(s) were imported.\r\n" + told}),
            modal.MessageTexts());
        EXPECT_TRUE(modal.Unanswered().empty());
    }
    zvtest::ScriptedModal modal;
    modal.AnswerMessageBox(IDOK);
    ::SendMessageA(m_view->m_hWnd, WM_DROPFILES, (WPARAM)MakeDrop(paths), 0);
    EXPECT_EQ(std::vector<std::string>{dropped}, modal.MessageTexts());
    EXPECT_EQ(0, LiveRecords());
    EXPECT_TRUE(modal.Unanswered().empty());
}

// A drop of sixty files that bring nothing: the message names the first and
// counts the rest, in a box the screen holds; with one file of records the
// confirmation does the same, its OK button within the screen.
TEST_F(ViewExchange, ADropOfManyFilesIsToldWithinTheScreen)
{
    Open();
    std::vector<std::string> paths;
    for (int i = 1; i <= 60; ++i) {
        const std::string name = "empty " + std::to_string(100 + i) + ".csv";
        paths.push_back(zvtest::WinPath(m_root.WriteFile(name, "")).Std());
    }
    zvtest::ScriptedModal modal;
    modal.AnswerMessageBox(IDOK);
    ::SendMessageA(m_view->m_hWnd, WM_DROPFILES, (WPARAM)MakeDrop(paths), 0);
    ASSERT_EQ(1u, modal.MessageTexts().size());
    const std::string told = modal.MessageTexts()[0];
    EXPECT_EQ(0u, told.rfind("0 item(s) were imported.\r\nempty 101.csv:\r\nThe file is empty.\r\n", 0)) << told;
    EXPECT_NE(std::string::npos, told.find(" more line(s)")) << told;
    EXPECT_EQ(std::string::npos, told.find("empty 160.csv")) << told;

    paths.push_back(Copy("v3_plain.zkv", "cards.zkv"));
    std::string confirmation;
    RECT dialog{}, ok{}, area{};
    modal.OnModal([&](CWnd& wnd) {
        confirmation = FullText(::GetDlgItem(wnd.m_hWnd, IDC_CONFIRMATION_TEXT));
        m_textFits = TextFits(wnd.m_hWnd);
        ::GetWindowRect(wnd.m_hWnd, &dialog);
        ::GetWindowRect(::GetDlgItem(wnd.m_hWnd, IDCANCEL), &ok);
        area = WorkAreaOf(wnd.m_hWnd);
        zvtest::ScriptedModal::PressButton(wnd, IDCANCEL);
    });
    ::SendMessageA(m_view->m_hWnd, WM_DROPFILES, (WPARAM)MakeDrop(paths), 0);
    EXPECT_EQ(0u, confirmation.rfind("3 item(s) were imported.\r\nempty 101.csv:\r\nThe file is empty.", 0));
    EXPECT_NE(std::string::npos, confirmation.find(" more line(s)")) << confirmation;
    EXPECT_TRUE(m_textFits);
    EXPECT_LE(dialog.bottom - dialog.top, area.bottom - area.top);
    EXPECT_TRUE(ok.top >= area.top && ok.bottom <= area.bottom && ok.bottom <= dialog.bottom);
    EXPECT_EQ(3, LiveRecords());
    EXPECT_TRUE(modal.Unanswered().empty());
}

}  // namespace
