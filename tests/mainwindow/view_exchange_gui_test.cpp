// The main view's import and export commands over the exchange layer, on a
// scratch data root: files chosen in the menu's dialogs, dropped on the view
// or named on the command line end up in the database, saved once per
// import; protected files ask for their password; exports go through their
// scripted dialogs and read back.
#include "tests/mainwindow/ViewExchangeTest.h"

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

TEST_F(ViewExchange, ImportFromTheMenuEndsWithTheRecordsInTheDatabaseSavedOnce)
{
    Open();
    const std::string path = Copy("v3_plain.zkv", "cards.zkv");
    zvtest::ScriptedModal modal;
    modal.AnswerFileName(path.c_str());
    ExpectConfirmation(modal);
    ::SendMessageA(m_hFrame, WM_COMMAND, ID_IMPORT_ZKV, 0);

    EXPECT_EQ(std::vector<std::string>{"Import File"}, modal.FileDialogTitles());
    EXPECT_EQ(std::vector<bool>{true}, modal.FileDialogsOpen());
    EXPECT_EQ(3, LiveRecords());
    EXPECT_NE(nullptr, m_view->GetDatabase().GetTypes().FindByName("Bank Card"));
    EXPECT_EQ(1, g_databaseSaves);
    EXPECT_EQ(3, SavedRecords());
    EXPECT_EQ("Import Confirmation", m_confirmationTitle);
    EXPECT_EQ("3 item(s) were imported.", m_confirmationText);
    EXPECT_EQ(3, m_confirmationRows);
    EXPECT_FALSE(m_yesVisible);
    EXPECT_EQ("OK", m_noCaption);
    EXPECT_TRUE(modal.MessageBoxes().empty());
    EXPECT_TRUE(modal.Unanswered().empty());
}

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
    EXPECT_TRUE(m_textFits);
    EXPECT_EQ(2, m_confirmationRows);
    EXPECT_TRUE(modal.MessageBoxes().empty());
    EXPECT_TRUE(modal.Unanswered().empty());
}

TEST_F(ViewExchange, DroppedAndCommandLineFilesTellTheLinesTheyLeftOut)
{
    Open();
    const std::string cut = zvtest::WinPath(m_root.WriteFile("cut.zkv", kCutFile)).Std();
    const std::string shortFile = zvtest::WinPath(m_root.WriteFile("short.csv", "x\r\ny\r\n")).Std();
    zvtest::ScriptedModal modal;
    // The command line shows no confirmation, but what was left out.
    modal.AnswerMessageBox(IDOK);
    m_view->ImportFileAsk(cut.c_str(), FALSE);
    // A drop whose files import nothing still tells what was left out.
    modal.AnswerMessageBox(IDOK);
    ::SendMessageA(m_view->m_hWnd, WM_DROPFILES, (WPARAM)MakeDrop({shortFile}), 0);
    // A drop with records shows them with the lines left out.
    ExpectConfirmation(modal);
    ::SendMessageA(m_view->m_hWnd, WM_DROPFILES, (WPARAM)MakeDrop({cut, shortFile}), 0);

    EXPECT_EQ(4, LiveRecords());
    EXPECT_EQ((std::vector<std::string>{
                  std::string("2 item(s) were imported.\r\n") + kCutFileLeftOut,
                  "0 item(s) were imported.\r\nshort.csv:\r\n2 line(s) without values were skipped: line(s) 1, 2."}),
              modal.MessageTexts());
    EXPECT_EQ(std::string("2 item(s) were imported.\r\n") + kCutFileLeftOut +
                  "\r\nshort.csv:\r\n2 line(s) without values were skipped: line(s) 1, 2.",
              m_confirmationText);
    EXPECT_TRUE(m_textFits);
    EXPECT_TRUE(modal.Unanswered().empty());
}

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
    EXPECT_EQ(6, LiveRecords());
    EXPECT_EQ((std::vector<std::string>{"5 item(s) were imported.\r\nquote.csv:\r\n1 line(s) were damaged or cut "
                                        "short and were not imported: line(s) 4."}),
              modal.MessageTexts());
    EXPECT_EQ("1 item(s) were imported.\r\ncut.zkv:\r\n1 line(s) were damaged or cut short and were not imported: "
              "line(s) 5.",
              m_confirmationText);
    EXPECT_TRUE(modal.Unanswered().empty());
}

int FailDatabaseSave(const CString&, const CString& target)
{
    return target.Right(20).CompareNoCase("ZorvikanDatabase.zdb") == 0 ? 112 : 0;
}

TEST_F(ViewExchange, AnImportWhoseSaveFailsSaysSo)
{
    Open();
    const std::string path = Copy("v3_plain.zkv", "cards.zkv");
    SetBeforeReplaceHook(&FailDatabaseSave);  // TearDown puts the one before back
    zvtest::ScriptedModal modal;
    // Started with the file: no confirmation, but the failed save is told.
    modal.AnswerMessageBox(IDOK);
    m_view->ImportFileAsk(path.c_str(), FALSE);
    // File > Import: the confirmation tells it.
    modal.AnswerFileName(path.c_str());
    ExpectConfirmation(modal);
    ::SendMessageA(m_hFrame, WM_COMMAND, ID_IMPORT_ZKV, 0);
    const std::string failed =
        "cards.zkv:\r\nThe database could not be saved (error 112). The change is kept only until the program ends.";
    EXPECT_EQ(std::vector<std::string>{"3 item(s) were imported.\r\n" + failed}, modal.MessageTexts());
    EXPECT_EQ("3 item(s) were imported.\r\n" + failed, m_confirmationText);
    EXPECT_EQ(6, LiveRecords());
    EXPECT_TRUE(modal.Unanswered().empty());
}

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

TEST_F(ViewExchange, AZkvFileChosenThroughTheCsvCommandIsReadAsWhatItIs)
{
    Open();
    const std::string path = Copy("v3_plain.zkv", "cards.csv");
    const std::string later = zvtest::WinPath(m_root.WriteFile("later.csv", "Zorvikan Zkv File -v7.0\r\nF\r\n")).Std();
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
    EXPECT_LE(m_view->GetDatabase().GetCategories().GetCount(), categoriesBefore + 2);
    // A later version is refused with its word.
    modal.AnswerFileName(later.c_str());
    modal.AnswerMessageBox(IDOK);
    ::SendMessageA(m_hFrame, WM_COMMAND, ID_IMPORT_CSV, 0);
    EXPECT_EQ(3, LiveRecords());
    ASSERT_EQ(1u, modal.MessageTexts().size());
    EXPECT_EQ(0u, modal.MessageTexts()[0].find("The file specified is a future Zorvikan Zkv"));
    EXPECT_TRUE(modal.Unanswered().empty());
}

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
    EXPECT_TRUE(::GetWindowLongA(m_view->m_hWnd, GWL_EXSTYLE) & WS_EX_ACCEPTFILES);
    const std::string csv = Copy("export_text.csv", "a.CSV");
    const std::string txt = Copy("export_text.csv", "b.Txt");
    const std::string zkv = Copy("v3_plain.zkv", "c.zkv");
    zvtest::ScriptedModal modal;
    ExpectConfirmation(modal);
    ::SendMessageA(m_view->m_hWnd, WM_DROPFILES, (WPARAM)MakeDrop({csv, txt, zkv}), 0);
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
    EXPECT_EQ((std::vector<std::string>{"Zorvikan doesn't recognize that file type."}), modal.MessageTexts());
    EXPECT_EQ(0, LiveRecords());
    EXPECT_EQ(0, g_databaseSaves);
    EXPECT_TRUE(modal.Unanswered().empty());
}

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
    modal.AnswerMessageBox(IDNO);
    modal.AnswerMessageBox(IDYES);
    m_view->ImportFileAsk(path.c_str(), TRUE);
    EXPECT_EQ(0, LiveRecords());
    m_view->ImportFileAsk(path.c_str(), TRUE);
    EXPECT_EQ(3, LiveRecords());
    EXPECT_EQ((std::vector<std::string>{"Do you want to import the file from line.csv?",
                                        "Do you want to import the file from line.csv?"}),
              modal.MessageTexts());
    EXPECT_EQ(1, g_databaseSaves);
    EXPECT_TRUE(modal.Unanswered().empty());
}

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
    modal.OnModal([](CWnd& wnd) { zvtest::ScriptedModal::PressButton(wnd, IDCANCEL); });
    std::vector<CRecord*> imported;
    CString leftOut;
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
    modal.OnModal([&](CWnd& wnd) {
        prompt = WindowText(wnd.m_hWnd);
        ::PostMessageA(frame, WM_CLOSE, 0, 0);
    });
    m_view->ImportFileAsk(path.c_str(), FALSE);
    EXPECT_EQ("Get Password", prompt);
    ASSERT_TRUE(zvtest::PumpUntil([&] { return !::IsWindow(frame); }, 10000));
    CDatabaseObj saved;
    EXPECT_EQ(0, saved.Load(database));
    EXPECT_EQ(0, (int)saved.GetRecords().GetCount());
    EXPECT_TRUE(modal.Unanswered().empty());
}

TEST_F(ViewExchange, ExportedTextAndProtectedZkvFilesReadBack)
{
    Open();
    m_view->ImportFileAsk(Copy("v3_plain.zkv", "cards.zkv").c_str(), FALSE);
    ASSERT_EQ(3, LiveRecords());

    const std::string csv = ScratchPath("out.csv");
    const std::string zkv = ScratchPath("out.zkv");
    zvtest::ScriptedModal modal;
    ChooseScope(modal, IDC_EXPORT_ALL);
    modal.AnswerFileName(csv.c_str());
    modal.AnswerMessageBox(IDOK);
    modal.AnswerMessageBox(IDNO);
    ::SendMessageA(m_hFrame, WM_COMMAND, ID_EXPORT_CSV, 0);
    ChooseScope(modal, IDC_EXPORT_ALL);
    modal.AnswerFileName(zkv.c_str());
    SetExportPassword(modal, "pw12");
    modal.AnswerMessageBox(IDOK);
    modal.AnswerMessageBox(IDNO);
    ::SendMessageA(m_hFrame, WM_COMMAND, ID_EXPORT_ZKV4, 0);
    EXPECT_EQ((std::vector<std::string>{
                  "The file export process was completed successfully.", "Do you also want to email this File?",
                  "The file export process was completed successfully.", "Do you also want to email this File?"}),
              modal.MessageTexts());
    EXPECT_EQ((std::vector<std::string>{"Export File", "Export File"}), modal.FileDialogTitles());
    EXPECT_EQ((std::vector<bool>{false, false}), modal.FileDialogsOpen());
    EXPECT_EQ(0u, zvtest::ReadFileBytes(m_root.Path() / "out.csv").find("Zorvikan Export File"));
    EXPECT_EQ(0u, zvtest::ReadFileBytes(m_root.Path() / "out.zkv").find("Zorvikan Zkv File -v3.0\r\nT"));

    m_view->ImportFileAsk(csv.c_str(), FALSE);
    EXPECT_EQ(6, LiveRecords());
    TypePassword(modal, "pw12");
    m_view->ImportFileAsk(zkv.c_str(), FALSE);
    EXPECT_EQ(9, LiveRecords());
    EXPECT_TRUE(modal.Unanswered().empty());
}

TEST_F(ViewExchange, AFolderExportWithoutAttachmentsInScopeBecomesAFileExportAfterTheTip)
{
    Open();
    m_view->ImportFileAsk(Copy("v3_plain.zkv", "cards.zkv").c_str(), FALSE);
    const std::string target = ScratchPath("plain.zkv");
    zvtest::ScriptedModal modal;
    std::string tipTitle;
    modal.OnModal([&tipTitle](CWnd& wnd) {
        tipTitle = WindowText(wnd.m_hWnd);
        zvtest::ScriptedModal::PressButton(wnd, IDC_TIP_BUTTON);
    });
    ChooseScope(modal, IDC_EXPORT_SELECTED);
    modal.AnswerFileName(target.c_str());
    SetExportPassword(modal, "");
    modal.AnswerMessageBox(IDOK);
    modal.AnswerMessageBox(IDNO);
    ::SendMessageA(m_hFrame, WM_COMMAND, ID_EXPORT_ZKV, 0);
    EXPECT_EQ("Zorvikan Export tip", tipTitle);
    EXPECT_TRUE(modal.FolderTitles().empty());
    EXPECT_EQ(std::vector<bool>{false}, modal.FileDialogsOpen());
    EXPECT_EQ(0u, zvtest::ReadFileBytes(m_root.Path() / "plain.zkv").find("Zorvikan Zkv File -v3.0\r\nF"));
    EXPECT_TRUE(modal.Unanswered().empty());
}

TEST_F(ViewExchange, CancellingTheExportScopeWritesNothing)
{
    Open();
    zvtest::ScriptedModal modal;
    modal.OnModal([](CWnd& wnd) { zvtest::ScriptedModal::PressButton(wnd, IDCANCEL); });
    ::SendMessageA(m_hFrame, WM_COMMAND, ID_EXPORT_CSV, 0);
    EXPECT_TRUE(modal.FileDialogTitles().empty());
    EXPECT_TRUE(modal.MessageBoxes().empty());
}

TEST_F(ViewExchange, AFolderExportNameStaysInsideTheChosenFolder)
{
    Open();
    m_view->ImportFileAsk(Copy("v3_plain.zkv", "cards.zkv").c_str(), FALSE);
    CRecord* record = static_cast<CRecord*>(m_view->GetDatabase().GetRecords().GetHead());
    record->SetAttachmentName("scan.png");
    record->SetAttachmentKey("0011223344556677");
    m_root.WriteFile("victim.zkv/keep.txt", "kept");
    std::filesystem::create_directories(m_root.Path() / "out");
    zvtest::ScriptedModal modal;
    modal.OnModal([](CWnd& wnd) { zvtest::ScriptedModal::PressButton(wnd, IDC_TIP_BUTTON); });
    ChooseScope(modal, IDC_EXPORT_ALL);
    modal.AnswerFolder(ScratchPath("out").c_str());
    modal.OnModal([](CWnd& wnd) {
        ::SetDlgItemTextA(wnd.m_hWnd, IDC_FILE_NAME, "..\\victim");
        zvtest::ScriptedModal::PressButton(wnd, IDOK);
    });
    modal.AnswerMessageBox(IDYES);  // were the existing folder offered for replacing
    SetExportPassword(modal, "");
    modal.AnswerMessageBox(IDOK);
    ::SendMessageA(m_hFrame, WM_COMMAND, ID_EXPORT_ZKV, 0);
    EXPECT_EQ("kept", zvtest::ReadFileBytes(m_root.Path() / "victim.zkv" / "keep.txt"));
    EXPECT_TRUE(std::filesystem::is_directory(m_root.Path() / "out" / ".._victim.zkv"));
    EXPECT_EQ((std::vector<std::string>{"The file export process was completed successfully.",
                                        "Do you also want to email this File?"}),
              modal.MessageTexts());
}

TEST_F(ViewExchange, ExportingTheCurrentViewWritesWhatEachModeShowsInItsOrder)
{
    Open();
    m_view->ImportFileAsk(Copy("v3_plain.zkv", "cards.zkv").c_str(), FALSE);
    ASSERT_EQ(3, LiveRecords());
    using Names = std::vector<std::string>;

    // The list: the search box's result, then the rows as sorted.
    TypeSearch("Loose");
    EXPECT_EQ(Names{"Loose note"}, ExportShown("search.csv"));
    TypeSearch("");
    HDITEMA hd{};
    NMHEADERA nm{};
    nm.hdr.hwndFrom = m_view->GetRecordList().GetHeaderCtrl()->m_hWnd;
    nm.hdr.idFrom = (UINT_PTR)::GetDlgCtrlID(nm.hdr.hwndFrom);
    nm.hdr.code = HDN_ITEMCLICKA;
    nm.iItem = 3;  // field 1, sorted ascending: now descending
    nm.pitem = &hd;
    ::SendMessageA(m_view->m_hWnd, WM_NOTIFY, nm.hdr.idFrom, (LPARAM)&nm);
    EXPECT_EQ((Names{"Loose note", "Bob", "Alice Smith"}), ExportShown("sorted.csv"));

    // The tree: type node by type node, under the search.
    ::SendMessageA(m_view->m_hWnd, WM_COMMAND, ID_VIEW_TREE, 0);
    TypeSearch("Bo");
    EXPECT_EQ((Names{"Bob"}), ExportShown("tree.csv"));
    TypeSearch("");
    EXPECT_EQ((Names{"Alice Smith", "Bob", "Loose note"}), ExportShown("tree-all.csv"));
    // The panel: every type row's records, whichever row is chosen.
    ::SendMessageA(m_view->m_hWnd, WM_COMMAND, ID_VIEW_PANEL, 0);
    TypeSearch("Smith");
    EXPECT_EQ((Names{"Alice Smith"}), ExportShown("panel.csv"));
    TypeSearch("");
    EXPECT_EQ((Names{"Alice Smith", "Bob", "Loose note"}), ExportShown("panel-all.csv"));
}

}  // namespace
