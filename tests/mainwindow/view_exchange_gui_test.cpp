// The main view's import commands over the exchange layer, on a scratch
// data root: files chosen in the menu's dialogs, dropped on the view or named
// on the command line end up in the database, saved once per import;
// protected files ask for their password.
#include "tests/mainwindow/ViewExchangeTest.h"

// The global application object, made with the view's runtime class; the frame and view that each
// test opens and drives belong to it.
CZorvikanDesktopApp theApp(RUNTIME_CLASS(CZorvikanDesktopView));

namespace {

// A version 3.0 file of three records whose second stops inside its labels,
// then a line without values.
const char kCutFile[] = "Zorvikan Zkv File -v3.0\r\nF\r\nT,3,Kind,a,b,0\r\n"
                        "F,24,one,,,,,,,,,,0,,,,,,,,,,,Cat,notes\r\n"
                        "F,24,two,,,,,,,,,,0,l1,l2\r\n"
                        "F,24,three,,,,,,,,,,0,,,,,,,,,,,Cat,notes\r\n"
                        "F,24\r\n";
const char kCutFileLeftOut[] = "cut.zkv:\r\n"
                               "1 line(s) were damaged or cut short and were not imported: line(s) 5.\r\n"
                               "1 line(s) without values were skipped: line(s) 7.";

// Opens the main window, copies a fixture into the scratch root, scripts the file dialog to return
// its path, then sends the menu command. SendMessageA returns only after the dialog, the import
// and the modal confirmation have all run.
TEST_F(ViewExchange, ImportFromTheMenuEndsWithTheRecordsInTheDatabaseSavedOnce)
{
    Open();
    const std::string path = Copy("v3_plain.zkv", "cards.zkv");
    zvtest::ScriptedModal modal;
    modal.AnswerFileName(path.c_str());
    // Armed before the command, because the confirmation opens modally inside the SendMessageA
    // call and is captured into the m_confirmation* fields.
    ExpectConfirmation(modal);
    ::SendMessageA(m_hFrame, WM_COMMAND, ID_IMPORT_ZKV, 0);

    EXPECT_EQ(std::vector<std::string>{"Import File"}, modal.FileDialogTitles());
    // The single dialog shown was an open dialog, not a save dialog.
    EXPECT_EQ(std::vector<bool>{true}, modal.FileDialogsOpen());
    EXPECT_EQ(3, LiveRecords());
    EXPECT_NE(nullptr, m_view->GetDatabase().GetTypes().FindByName("Bank Card"));
    // Three records added by one import lead to exactly one save, not one save per record.
    EXPECT_EQ(1, g_databaseSaves);
    EXPECT_EQ(3, SavedRecords());
    EXPECT_EQ("Import Confirmation", m_confirmationTitle);
    EXPECT_EQ("3 item(s) were imported.", m_confirmationText);
    EXPECT_EQ(3, m_confirmationRows);
    // The confirmation is a one-button notice: Yes is hidden and the remaining button reads OK.
    EXPECT_FALSE(m_yesVisible);
    EXPECT_EQ("OK", m_noCaption);
    EXPECT_TRUE(modal.MessageBoxes().empty());
    EXPECT_TRUE(modal.Unanswered().empty());
}

// Imports kCutFile through the menu: the two intact records arrive, and the confirmation adds the
// left-out lines after its count line.
TEST_F(ViewExchange, TheConfirmationNamesTheLinesAnImportLeftOut)
{
    Open();
    const std::string path = zvtest::WinPath(m_root.WriteFile("cut.zkv", kCutFile)).Std();
    zvtest::ScriptedModal modal;
    modal.AnswerFileName(path.c_str());
    ExpectConfirmation(modal);
    ::SendMessageA(m_hFrame, WM_COMMAND, ID_IMPORT_ZKV, 0);
    EXPECT_EQ(2, LiveRecords());
    EXPECT_EQ(std::string("2 item(s) were imported.\r\n") + kCutFileLeftOut, m_confirmationText);
    // The longer text, with its left-out lines, still fits the confirmation's text area.
    EXPECT_TRUE(m_textFits);
    EXPECT_EQ(2, m_confirmationRows);
    EXPECT_TRUE(modal.MessageBoxes().empty());
    EXPECT_TRUE(modal.Unanswered().empty());
}

// Three imports in turn: a command-line start, a drop of short.csv alone, then a drop of both
// files. Each line of short.csv holds a single value, so both of its lines count as lines without
// values.
TEST_F(ViewExchange, DroppedAndCommandLineFilesTellTheLinesTheyLeftOut)
{
    Open();
    const std::string cut = zvtest::WinPath(m_root.WriteFile("cut.zkv", kCutFile)).Std();
    const std::string shortFile = zvtest::WinPath(m_root.WriteFile("short.csv", "x\r\ny\r\n")).Std();
    zvtest::ScriptedModal modal;
    // The command line shows no confirmation, but what was left out.
    modal.AnswerMessageBox(IDOK);
    // FALSE skips the yes/no question; with TRUE, as in the command-line test below, the file is
    // asked about first. With no confirmation shown, the left-out lines arrive as a message box.
    m_view->ImportFileAsk(cut.c_str(), FALSE);
    // A drop whose files import nothing still tells what was left out.
    modal.AnswerMessageBox(IDOK);
    ::SendMessageA(m_view->m_hWnd, WM_DROPFILES, (WPARAM)MakeDrop({shortFile}), 0);
    // A drop with records shows them with the lines left out.
    ExpectConfirmation(modal);
    ::SendMessageA(m_view->m_hWnd, WM_DROPFILES, (WPARAM)MakeDrop({cut, shortFile}), 0);

    // 2 from the command-line import, 0 from short.csv and 2 from the last drop.
    EXPECT_EQ(4, LiveRecords());
    // Only the first two imports show message boxes, in order; the last drop's text goes to the
    // confirmation instead.
    EXPECT_EQ((std::vector<std::string>{
                  std::string("2 item(s) were imported.\r\n") + kCutFileLeftOut,
                  "0 item(s) were imported.\r\nshort.csv:\r\n2 line(s) without values were skipped: line(s) 1, 2."}),
              modal.MessageTexts());
    // One count for the whole drop (2 + 0), then each file's left-out section, joined by CRLF.
    EXPECT_EQ(std::string("2 item(s) were imported.\r\n") + kCutFileLeftOut +
                  "\r\nshort.csv:\r\n2 line(s) without values were skipped: line(s) 1, 2.",
              m_confirmationText);
    EXPECT_TRUE(m_textFits);
    EXPECT_TRUE(modal.Unanswered().empty());
}

// A CSV with an open quote and a version-3 file cut inside a field each lose one line, and each of
// those lines is named in its own report.
TEST_F(ViewExchange, AQuoteNeverClosedOrALineCutShortLosesOnlyItsOwnLineAndIsTold)
{
    Open();
    const std::string quote = Copy("broken/export_open_quote.csv", "quote.csv");
    const std::string cut = Copy("broken/v3_cut_in_field.zkv", "cut.zkv");
    zvtest::ScriptedModal modal;
    // Started with the file: the records after the open quote are there.
    modal.AnswerMessageBox(IDOK);
    m_view->ImportFileAsk(quote.c_str(), FALSE);
    EXPECT_EQ(5, LiveRecords());
    // File > Import: the record cut inside its fields is left out and named.
    modal.AnswerFileName(cut.c_str());
    ExpectConfirmation(modal);
    ::SendMessageA(m_hFrame, WM_COMMAND, ID_IMPORT_ZKV, 0);
    // 5 + 1: the cut file adds its single intact record.
    EXPECT_EQ(6, LiveRecords());
    EXPECT_EQ((std::vector<std::string>{"5 item(s) were imported.\r\nquote.csv:\r\n1 line(s) were damaged or cut "
                                        "short and were not imported: line(s) 4."}),
              modal.MessageTexts());
    EXPECT_EQ("1 item(s) were imported.\r\ncut.zkv:\r\n1 line(s) were damaged or cut short and were not imported: "
              "line(s) 5.",
              m_confirmationText);
    EXPECT_TRUE(modal.Unanswered().empty());
}

// Replace hook: for any target whose last 20 characters match the database file name, ignoring
// case, it returns a nonzero code so that save fails. Every other replacement gets 0 and goes
// through.
int FailDatabaseSave(const CString&, const CString& target)
{
    return target.Right(20).CompareNoCase("ZorvikanDatabase.zdb") == 0 ? 112 : 0;
}

TEST_F(ViewExchange, AnImportWhoseSaveFailsSaysSo)
{
    Open();
    const std::string path = Copy("v3_plain.zkv", "cards.zkv");
    // Installed after the fixture is copied, so only saves of the database are hit.
    SetBeforeReplaceHook(&FailDatabaseSave);  // TearDown puts the one before back
    zvtest::ScriptedModal modal;
    // Started with the file: no confirmation, but the failed save is told.
    modal.AnswerMessageBox(IDOK);
    m_view->ImportFileAsk(path.c_str(), FALSE);
    // File > Import: the confirmation tells it.
    modal.AnswerFileName(path.c_str());
    ExpectConfirmation(modal);
    ::SendMessageA(m_hFrame, WM_COMMAND, ID_IMPORT_ZKV, 0);
    // A failed save is reported under the file's name, then a blank line, then the fixture's
    // kDiskFullText.
    const std::string failed =
        "cards.zkv:\r\nThe database could not be saved. The change is kept only until the program ends.\r\n\r\n" +
        std::string(kDiskFullText);
    EXPECT_EQ(std::vector<std::string>{"3 item(s) were imported.\r\n" + failed}, modal.MessageTexts());
    EXPECT_EQ("3 item(s) were imported.\r\n" + failed, m_confirmationText);
    // Both imports stay in memory, 3 each, even though neither could be saved.
    EXPECT_EQ(6, LiveRecords());
    EXPECT_TRUE(modal.Unanswered().empty());
}

// The first line of notes.csv looks like data, so it is imported as a record. The first line of
// titled.csv matches column titles, so it is skipped, reported, and makes no "Type" type.
TEST_F(ViewExchange, AFirstRecordThatLooksLikeTitlesIsImportedAndTheOwnTitleRowIsTold)
{
    Open();
    const std::string notes =
        zvtest::WinPath(m_root.WriteFile("notes.csv", "Notes,Note,my secret note text,,,,,,,,,,Personal\r\n"
                                                      "Notes,Another,second note,,,,,,,,,,Personal\r\n"))
            .Std();
    const std::string titled =
        zvtest::WinPath(m_root.WriteFile("titled.csv",
                                         "Type,Field 1,Field 2,Field 3,Field 4,Field 5,Field 6,Field 7,Field 8,"
                                         "Field 9,Date Mod,Notes,Category\r\nCard,1234,,,,,,,,,,n,Personal\r\n"))
            .Std();
    zvtest::ScriptedModal modal;
    // Nothing is left out, so no message box appears, and none was scripted.
    m_view->ImportFileAsk(notes.c_str(), FALSE);
    EXPECT_EQ(2, LiveRecords());
    EXPECT_NE(nullptr, m_view->GetDatabase().GetTypes().FindByName("Notes"));
    EXPECT_TRUE(modal.MessageBoxes().empty());
    modal.AnswerMessageBox(IDOK);
    m_view->ImportFileAsk(titled.c_str(), FALSE);
    EXPECT_EQ(3, LiveRecords());
    EXPECT_EQ((std::vector<std::string>{"1 item(s) were imported.\r\ntitled.csv:\r\n"
                                        "Line 1 held the column titles and was not imported."}),
              modal.MessageTexts());
    EXPECT_EQ(nullptr, m_view->GetDatabase().GetTypes().FindByName("Type"));
    EXPECT_TRUE(modal.Unanswered().empty());
}

// Through the CSV command, a spreadsheet's title row is skipped and reported; its "Type" and
// "Category" titles create neither a type nor a category.
TEST_F(ViewExchange, ASpreadsheetsTitleRowThroughTheCsvCommandMakesNoTypeOrCategory)
{
    Open();
    const std::string path = zvtest::WinPath(m_root.WriteFile("sheet.csv", "Type,Description,Username,Password,URL,"
                                                                           "Notes,Category\r\n"
                                                                           "Web Logins,Mail,me,pw,,n,Personal\r\n"))
                                 .Std();
    zvtest::ScriptedModal modal;
    modal.AnswerFileName(path.c_str());
    ExpectConfirmation(modal);
    ::SendMessageA(m_hFrame, WM_COMMAND, ID_IMPORT_CSV, 0);
    EXPECT_EQ(1, LiveRecords());
    EXPECT_EQ(nullptr, m_view->GetDatabase().GetTypes().FindByName("Type"));
    EXPECT_EQ(nullptr, m_view->GetDatabase().GetCategories().FindByName("Category"));
    EXPECT_EQ("1 item(s) were imported.\r\nsheet.csv:\r\nLine 1 held the column titles and was not imported.",
              m_confirmationText);
    EXPECT_TRUE(modal.Unanswered().empty());
}

// A file with a version-3 header is read by its header even under a .csv name. Read as CSV lines,
// it would have made types named "T" or "F".
TEST_F(ViewExchange, AZkvFileChosenThroughTheCsvCommandIsReadAsWhatItIs)
{
    Open();
    const std::string path = Copy("v3_plain.zkv", "cards.csv");
    const std::string later = zvtest::WinPath(m_root.WriteFile("later.csv", "Zorvikan Zkv File -v7.0\r\nF\r\n")).Std();
    // Counts taken before the import, so the check below can allow exactly one new type.
    const INT_PTR typesBefore = m_view->GetDatabase().GetTypes().GetCount();
    const INT_PTR categoriesBefore = m_view->GetDatabase().GetCategories().GetCount();
    zvtest::ScriptedModal modal;
    modal.AnswerFileName(path.c_str());
    ExpectConfirmation(modal);
    ::SendMessageA(m_hFrame, WM_COMMAND, ID_IMPORT_CSV, 0);
    EXPECT_EQ(3, LiveRecords());
    EXPECT_EQ("3 item(s) were imported.", m_confirmationText);
    EXPECT_EQ(nullptr, m_view->GetDatabase().GetTypes().FindByName("T"));
    EXPECT_EQ(nullptr, m_view->GetDatabase().GetTypes().FindByName("F"));
    // The file's one type, "Bank Card", and at most its two categories
    // (the database may have one already).
    EXPECT_EQ(typesBefore + 1, m_view->GetDatabase().GetTypes().GetCount());
    // At most two new categories, because one of the file's categories may already exist.
    EXPECT_LE(m_view->GetDatabase().GetCategories().GetCount(), categoriesBefore + 2);
    // A later version is refused with its word.
    modal.AnswerFileName(later.c_str());
    modal.AnswerMessageBox(IDOK);
    ::SendMessageA(m_hFrame, WM_COMMAND, ID_IMPORT_CSV, 0);
    EXPECT_EQ(3, LiveRecords());
    ASSERT_EQ(1u, modal.MessageTexts().size());
    // find returning 0 means the single message begins with this refusal text.
    EXPECT_EQ(0u, modal.MessageTexts()[0].find("The file specified is a future Zorvikan Zkv"));
    EXPECT_TRUE(modal.Unanswered().empty());
}

// A null file name cancels the dialog: nothing is imported and the database is never saved.
TEST_F(ViewExchange, ImportCancelledInTheFileDialogChangesNothing)
{
    Open();
    zvtest::ScriptedModal modal;
    modal.AnswerFileName(nullptr);
    ::SendMessageA(m_hFrame, WM_COMMAND, ID_IMPORT_CSV, 0);
    EXPECT_EQ(0, LiveRecords());
    EXPECT_EQ(0, g_databaseSaves);
    EXPECT_TRUE(modal.Unanswered().empty());
}

TEST_F(ViewExchange, DroppedCsvTxtAndZkvFilesAreAllImported)
{
    Open();
    // Without this style the view would receive no WM_DROPFILES.
    EXPECT_TRUE(::GetWindowLongA(m_view->m_hWnd, GWL_EXSTYLE) & WS_EX_ACCEPTFILES);
    // The extensions differ in case (.CSV, .Txt) and must still be recognised.
    const std::string csv = Copy("export_text.csv", "a.CSV");
    const std::string txt = Copy("export_text.csv", "b.Txt");
    const std::string zkv = Copy("v3_plain.zkv", "c.zkv");
    zvtest::ScriptedModal modal;
    ExpectConfirmation(modal);
    ::SendMessageA(m_view->m_hWnd, WM_DROPFILES, (WPARAM)MakeDrop({csv, txt, zkv}), 0);
    // 3 + 3 + 3 records, with one save per dropped file.
    EXPECT_EQ(9, LiveRecords());
    EXPECT_EQ(3, g_databaseSaves);
    EXPECT_EQ(9, SavedRecords());
    EXPECT_EQ("9 item(s) were imported.", m_confirmationText);
    EXPECT_TRUE(modal.MessageBoxes().empty());
    EXPECT_TRUE(modal.Unanswered().empty());
}

TEST_F(ViewExchange, ADroppedDocIsRefusedOnceAndNothingIsImported)
{
    Open();
    const std::string doc = zvtest::WinPath(m_root.WriteFile("report.doc", "Bank Card,x,y\r\n")).Std();
    zvtest::ScriptedModal modal;
    modal.AnswerMessageBox(IDOK);
    ::SendMessageA(m_view->m_hWnd, WM_DROPFILES, (WPARAM)MakeDrop({doc}), 0);
    // One refusal for the dropped file, and nothing is loaded or saved.
    EXPECT_EQ((std::vector<std::string>{"Zorvikan doesn't recognize that file type."}), modal.MessageTexts());
    EXPECT_EQ(0, LiveRecords());
    EXPECT_EQ(0, g_databaseSaves);
    EXPECT_TRUE(modal.Unanswered().empty());
}

// The first file imports 3 records, then the missing second file fails. Only that failure is
// shown, as a message box; no confirmation is scripted or shown for the first file.
TEST_F(ViewExchange, TheConfirmationAfterADropFollowsTheLastImportOnly)
{
    Open();
    const std::string zkv = Copy("v3_plain.zkv", "c.zkv");
    const std::string missing = ScratchPath("missing.csv");
    zvtest::ScriptedModal modal;
    modal.AnswerMessageBox(IDOK);
    ::SendMessageA(m_view->m_hWnd, WM_DROPFILES, (WPARAM)MakeDrop({zkv, missing}), 0);
    EXPECT_EQ(3, LiveRecords());
    EXPECT_EQ((std::vector<std::string>{"There was an error reading the import file."}), modal.MessageTexts());
    EXPECT_TRUE(modal.Unanswered().empty());
}

TEST_F(ViewExchange, ACommandLineFileIsImportedAfterYesWithoutConfirmation)
{
    Open();
    const std::string path = Copy("export_text.csv", "from line.csv");
    zvtest::ScriptedModal modal;
    // No, Enter, Esc and the close button import nothing.
    for (auto how : zvtest::ScriptedModal::kRefusals) {
        modal.RefuseMessageBox(how);
        m_view->ImportFileAsk(path.c_str(), TRUE);
        EXPECT_EQ(0, LiveRecords()) << zvtest::ScriptedModal::NameOf(how);
        EXPECT_EQ(0, g_databaseSaves) << zvtest::ScriptedModal::NameOf(how);
    }
    modal.AnswerMessageBox(IDYES);
    m_view->ImportFileAsk(path.c_str(), TRUE);
    EXPECT_EQ(3, LiveRecords());
    // The same question is asked once for every refusal and once more for the final Yes.
    EXPECT_EQ(std::vector<std::string>(std::size(zvtest::ScriptedModal::kRefusals) + 1,
                                       "Do you want to import the file from line.csv?"),
              modal.MessageTexts());
    EXPECT_EQ(1, g_databaseSaves);
    EXPECT_TRUE(modal.Unanswered().empty());
}

// The eWallet and 1Password imports first explain what the file needs and
// ask whether to go on: No, Enter, Esc and the close button ask for no file
// and import nothing.
TEST_F(ViewExchange, TheOtherProgramsImportsGoOnOnlyOnYes)
{
    Open();
    // Snapshot of the scratch root, compared after each refusal to show that nothing on disk
    // changed.
    const auto before = zvtest::FolderContents(m_root.Path());
    for (UINT command : {ID_IMPORT_EWALLET, ID_IMPORT_1PASSWORD}) {
        for (auto how : zvtest::ScriptedModal::kRefusals) {
            zvtest::ScriptedModal modal;
            modal.RefuseMessageBox(how);
            ::SendMessageA(m_hFrame, WM_COMMAND, command, 0);
            // Labels each failure with the command id and the way of refusing.
            const std::string road = std::to_string(command) + ", " + zvtest::ScriptedModal::NameOf(how);
            ASSERT_EQ(1u, modal.MessageBoxes().size()) << road;
            EXPECT_NE(std::string::npos, modal.MessageBoxes()[0].text.find("import?")) << road;
            EXPECT_TRUE(modal.FileDialogTitles().empty()) << road;
            EXPECT_EQ(0, LiveRecords()) << road;
            EXPECT_EQ(zvtest::FilesChangedSince(before, m_root.Path()), std::vector<std::string>{}) << road;
        }
        zvtest::ScriptedModal modal;
        modal.AnswerMessageBox(IDYES);
        // After Yes, the file dialog opens and is cancelled; its title shows the import went on to
        // ask for a file.
        modal.AnswerFileName(nullptr);
        ::SendMessageA(m_hFrame, WM_COMMAND, command, 0);
        EXPECT_EQ(std::vector<std::string>{"Import File"}, modal.FileDialogTitles());
    }
}

// The wrong password brings one message, answered OK, and the prompt returns until the right
// password is given; then three records are imported and saved once.
TEST_F(ViewExchange, AProtectedFileAsksForItsPasswordUntilItFits)
{
    Open();
    const std::string path = Copy("v3_password.zkv", "locked.zkv");
    zvtest::ScriptedModal modal;
    TypePassword(modal, "wrong");
    modal.AnswerMessageBox(IDOK);
    TypePassword(modal, "fixture pw");
    m_view->ImportFileAsk(path.c_str(), FALSE);
    EXPECT_EQ((std::vector<std::string>{"That is not the correct password for this import file."}),
              modal.MessageTexts());
    EXPECT_EQ(3, LiveRecords());
    EXPECT_EQ(1, g_databaseSaves);
    EXPECT_TRUE(modal.Unanswered().empty());
}

TEST_F(ViewExchange, AProtectedFileWhosePasswordIsCancelledImportsNothing)
{
    Open();
    const std::string path = Copy("v3_password.zkv", "locked.zkv");
    zvtest::ScriptedModal modal;
    // Every modal window opened during the call, the password prompt included, is closed with
    // Cancel.
    modal.OnModal([](CWnd& wnd) { zvtest::ScriptedModal::PressButton(wnd, IDCANCEL); });
    std::vector<CRecord*> imported;
    CString leftOut;
    // A direct import call: it returns true with an empty import list, and the database is never
    // saved.
    EXPECT_TRUE(m_view->ImportFile(13, path.c_str(), imported, leftOut, false));
    EXPECT_TRUE(imported.empty());
    EXPECT_EQ(0, LiveRecords());
    EXPECT_EQ(0, g_databaseSaves);
}

// The program started with a protected file, and closed (End task sends
// WM_CLOSE) while the password is asked: the prompt is cancelled, the import
// ends as cancelled, and the main window closes after it.
TEST_F(ViewExchange, AClosedMainWindowCancelsTheImportPasswordThenCloses)
{
    Open();
    const std::string path = Copy("v3_password.zkv", "locked.zkv");
    const CString database = m_view->GetDatabase().GetFilePath();
    const HWND frame = m_hFrame;
    zvtest::ScriptedModal modal;
    std::string prompt;
    // Posted rather than sent, so WM_CLOSE reaches the frame through the prompt's own message loop
    // while the prompt is still open.
    modal.OnModal([&](CWnd& wnd) {
        prompt = WindowText(wnd.m_hWnd);
        ::PostMessageA(frame, WM_CLOSE, 0, 0);
    });
    m_view->ImportFileAsk(path.c_str(), FALSE);
    EXPECT_EQ("Get Password", prompt);
    // Pumps messages until the frame's handle no longer names a window.
    ASSERT_TRUE(zvtest::PumpUntil([&] { return !::IsWindow(frame); }, 10000));
    // A separate database object reads the file on disk; loading it returns 0 and finds no
    // records, so the cancelled import wrote none.
    CDatabaseObj saved;
    EXPECT_EQ(0, saved.Load(database));
    EXPECT_EQ(0, (int)saved.GetRecords().GetCount());
    EXPECT_TRUE(modal.Unanswered().empty());
}

}  // namespace
