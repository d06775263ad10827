// The import's confirmation at the text size the test command asked for, on
// a screen of 1024 x 768: a file whose name is one long word and whose type
// names were cut short is named whole, broken over lines, with every cut
// type the report names, and the dialog and its button lie on the screen.
#include "framework/DialogFit.h"
#include "tests/mainwindow/ViewExchangeTest.h"
#include "tests/support/ScopedWorkArea.h"

CZorvikanDesktopApp theApp(RUNTIME_CLASS(CZorvikanDesktopView));

namespace {

std::string FullText(HWND dialog)
{
    const HWND label = ::GetDlgItem(dialog, IDC_CONFIRMATION_TEXT);
    std::string text(::GetWindowTextLengthA(label) + 1, '\0');
    text.resize(::GetWindowTextA(label, &text[0], (int)text.size()));
    return text;
}

// The text without the line breaks a box may put into it.
std::string Joined(const std::string& text)
{
    std::string joined;
    for (char c : text)
        if (c != '\r' && c != '\n') joined += c;
    return joined;
}

TEST_F(ViewExchange, TheConfirmationNamesTheWholeFileAndEveryCutTypeOnASmallScreen)
{
    const zvtest::ScopedWorkArea small(zvtest::kSmallScreen);
    OpenWindowAtTheAskedDpi();
    // A name of 190 characters without a blank, and twelve types of 51.
    std::string name;
    while (name.size() < 186) name += "longfilename";
    name = name.substr(0, 186) + ".csv";
    std::string csv;
    std::vector<std::string> types;
    for (int i = 0; i < 12; ++i) {
        types.push_back("TypeNumber" + std::to_string(10 + i) + "WithANameFarTooLongForItsPlaceInTheList");
        csv += types.back() + ",first " + std::to_string(i) + ",second\r\n";
    }
    const std::string path = zvtest::WinPath(m_root.WriteFile(name, csv)).Std();
    zvtest::ScriptedModal modal;
    modal.AnswerFileName(path.c_str());
    std::string shown;
    bool fits = false;
    RECT dialog{}, ok{}, area{};
    modal.OnModal([&](CWnd& wnd) {
        shown = FullText(wnd.m_hWnd);
        fits = TextFits(wnd.m_hWnd);
        ::GetWindowRect(wnd.m_hWnd, &dialog);
        ::GetWindowRect(::GetDlgItem(wnd.m_hWnd, IDCANCEL), &ok);
        area = WorkAreaOf(wnd.m_hWnd);
        zvtest::ScriptedModal::PressButton(wnd, IDCANCEL);
    });
    ::SendMessageA(m_hFrame, WM_COMMAND, ID_IMPORT_CSV, 0);

    EXPECT_EQ(std::string::npos, shown.find(" more line(s)")) << shown;
    const std::string joined = Joined(shown);
    EXPECT_EQ(0u, joined.rfind("12 item(s) were imported." + name + ":12 type name(s) longer than 31 characters", 0))
        << shown;
    for (int i = 0; i < 10; ++i)
        EXPECT_NE(std::string::npos,
                  joined.find("\"" + types[i].substr(0, 40) + "...\" as \"" + types[i].substr(0, 31)))
            << types[i];
    EXPECT_NE(std::string::npos, joined.find("and 2 more")) << shown;
    // The name is broken over lines, not cut at the label's edge.
    EXPECT_EQ(std::string::npos, shown.find(name)) << shown;
    EXPECT_TRUE(fits);
    EXPECT_TRUE(dialog.top >= area.top && dialog.bottom <= area.bottom && dialog.left >= area.left &&
                dialog.right <= area.right);
    EXPECT_TRUE(ok.top >= area.top && ok.bottom <= area.bottom && ok.bottom <= dialog.bottom);
    EXPECT_EQ(12, LiveRecords());
    EXPECT_TRUE(modal.Unanswered().empty());
}

}  // namespace
