// The main view's export commands over the exchange layer, on a scratch
// data root: exports go through their scripted dialogs and read back, a
// scope without records writes nothing, a name gets its format's extension,
// a failure is told in the system's words, and what would be replaced or
// mailed is so only on Yes.
#include "tests/mainwindow/ExchangeNameSteps.h"
#include "tests/mainwindow/ViewExchangeTest.h"

namespace {

// Three imported records are exported twice through one script, first as CSV and then as a
// protected v4 zkv, and both files are imported again. The live count goes 3, 6, 9, so each file
// carries all three records and both are readable.
TEST_F(ViewExchange, ExportedTextAndProtectedZkvFilesReadBack)
{
    Open();
    // The fixture file is copied into the scratch root first. It holds the three records that
    // every later count builds on.
    m_view->ImportFileAsk(Copy("v3_plain.zkv", "cards.zkv").c_str(), FALSE);
    ASSERT_EQ(3, LiveRecords());

    const std::string csv = ScratchPath("out.csv");
    const std::string zkv = ScratchPath("out.zkv");
    // The answers are scripted in the order the commands raise their dialogs: scope, file name,
    // the success box, then the email question. Both commands share this one script, so the CSV's
    // four answers must come before the zkv's.
    zvtest::ScriptedModal modal;
    ChooseScope(modal, IDC_EXPORT_ALL);
    modal.AnswerFileName(csv.c_str());
    modal.AnswerMessageBox(IDOK);
    modal.AnswerMessageBox(IDNO);
    ::SendMessageA(m_hFrame, WM_COMMAND, ID_EXPORT_CSV, 0);
    ChooseScope(modal, IDC_EXPORT_ALL);
    modal.AnswerFileName(zkv.c_str());
    // The zkv export asks for a password between the file name and the success box. The CSV export
    // does not, so only this run scripts one.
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
    // A find result of 0 means the header sits at the very start of the file, not merely somewhere
    // in it.
    EXPECT_EQ(0u, zvtest::ReadFileBytes(m_root.Path() / "out.csv").find("Zorvikan Export File"));
    // The byte after the version line is "T" here. The export saved with an empty password in the
    // next test shows "F" in the same place.
    EXPECT_EQ(0u, zvtest::ReadFileBytes(m_root.Path() / "out.zkv").find("Zorvikan Zkv File -v3.0\r\nT"));

    m_view->ImportFileAsk(csv.c_str(), FALSE);
    EXPECT_EQ(6, LiveRecords());
    // The protected file asks for its password on import, so the answer is scripted before that
    // import and not before the CSV one.
    TypePassword(modal, "pw12");
    m_view->ImportFileAsk(zkv.c_str(), FALSE);
    EXPECT_EQ(9, LiveRecords());
    // An empty Unanswered list means every scripted answer was used, so no expected dialog was
    // skipped.
    EXPECT_TRUE(modal.Unanswered().empty());
}

// A folder export whose scope holds no attachment shows a tip window. Once the tip's button is
// pressed, the export goes on as a plain file export: a file dialog, no folder chooser, and a file
// whose flag byte is "F" for the empty password.
TEST_F(ViewExchange, AFolderExportWithoutAttachmentsInScopeBecomesAFileExportAfterTheTip)
{
    Open();
    m_view->ImportFileAsk(Copy("v3_plain.zkv", "cards.zkv").c_str(), FALSE);
    const std::string target = ScratchPath("plain.zkv");
    zvtest::ScriptedModal modal;
    std::string tipTitle;
    // The tip is the first modal. Its title is kept for the check below, and its button is pressed
    // so the scripted dialogs that follow can run.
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

// The question after an export mails the file only on Yes: not on No, Esc
// or the close button.
TEST_F(ViewExchange, AnExportIsMailedOnlyOnYes)
{
    Open();
    m_view->ImportFileAsk(Copy("v3_plain.zkv", "cards.zkv").c_str(), FALSE);
    const std::string csv = ScratchPath("out.csv");
    // There is one pass for each refusal in kRefusals and one final pass that answers Yes. The
    // index equals the array's size only on that last pass.
    for (size_t answer = 0; answer <= std::size(zvtest::ScriptedModal::kRefusals); ++answer) {
        const bool yes = answer == std::size(zvtest::ScriptedModal::kRefusals);
        // A fresh script on each pass keeps the answers of one pass from reaching the next. Every
        // pass exports over the same csv path.
        zvtest::ScriptedModal modal;
        ChooseScope(modal, IDC_EXPORT_ALL);
        modal.AnswerFileName(csv.c_str());
        modal.AnswerMessageBox(IDOK);
        if (yes)
            modal.AnswerMessageBox(IDYES);
        else
            modal.RefuseMessageBox(zvtest::ScriptedModal::kRefusals[answer]);
        ::SendMessageA(m_hFrame, WM_COMMAND, ID_EXPORT_CSV, 0);
        EXPECT_EQ(std::vector<std::string>(
                      {"The file export process was completed successfully.", "Do you also want to email this File?"}),
                  modal.MessageTexts());
        // The Yes pass runs last, so each refusal pass has already been checked to leave mailed
        // empty. Only the final pass may hold the csv path. The pass index labels any failure.
        EXPECT_EQ(yes ? std::vector<std::string>{csv} : std::vector<std::string>{}, m_service.mailed) << answer;
    }
}

// An export whose scope holds no record says so and writes nothing: no file
// dialog, no file, no success, no mail.
TEST_F(ViewExchange, AnExportOfNoRecordsSaysSoAndWritesNothing)
{
    Open();
    m_view->ImportFileAsk(Copy("v3_plain.zkv", "cards.zkv").c_str(), FALSE);
    // Passing -1 clears the selection of every row, so the "selected" scope holds no record.
    m_view->GetRecordList().SetItemState(-1, 0, LVIS_SELECTED);
    // The snapshot taken here lets each case prove that nothing under the root was written or
    // changed.
    const auto before = zvtest::FolderContents(m_root.Path());
    const struct {
        UINT command;
        int scope;
        const char* said;
    } cases[] = {
        {ID_EXPORT_CSV, IDC_EXPORT_SELECTED,
         "No records are selected, so there is nothing to export. Select the records first, or choose all records."},
        {ID_EXPORT_ZKV4, IDC_EXPORT_SELECTED,
         "No records are selected, so there is nothing to export. Select the records first, or choose all records."},
        {ID_EMAIL_ITEMS, IDC_EXPORT_SELECTED,
         "No records are selected, so there is nothing to export. Select the records first, or choose all records."},
    };
    // Each case scripts only the scope and the OK for the message. If a file dialog or an email
    // question appeared, Unanswered or the dialog titles would show it.
    for (const auto& c : cases) {
        zvtest::ScriptedModal modal;
        ChooseScope(modal, c.scope);
        modal.AnswerMessageBox(IDOK);
        ::SendMessageA(m_hFrame, WM_COMMAND, c.command, 0);
        EXPECT_EQ(std::vector<std::string>{c.said}, modal.MessageTexts()) << c.command;
        EXPECT_TRUE(modal.FileDialogTitles().empty()) << c.command;
        EXPECT_TRUE(modal.Unanswered().empty()) << c.command;
        EXPECT_EQ(zvtest::FilesChangedSince(before, m_root.Path()), std::vector<std::string>{}) << c.command;
    }
    // This also covers ID_EMAIL_ITEMS: with nothing selected, no case mails anything.
    EXPECT_TRUE(m_service.mailed.empty());
    // The current view shows nothing once the search finds nothing.
    TypeSearch("no record holds this");
    // The "shown" scope has its own message. A search that matches nothing makes the current view
    // empty, even though records exist.
    zvtest::ScriptedModal modal;
    ChooseScope(modal, IDC_EXPORT_SHOWN);
    modal.AnswerMessageBox(IDOK);
    ::SendMessageA(m_hFrame, WM_COMMAND, ID_EXPORT_CSV, 0);
    EXPECT_EQ(std::vector<std::string>{"The current view shows no records, so there is nothing to export."},
              modal.MessageTexts());
    EXPECT_TRUE(modal.FileDialogTitles().empty());
}

// A name saved without an extension gets the format's: File > Import's
// "*.zkv" list then shows the export.
TEST_F(ViewExchange, AnExportSavedWithoutAnExtensionGetsTheFormats)
{
    // Each case names a command and the file name it must end up with. The name typed into the
    // dialog is that name's stem, with no extension.
    Open();
    m_view->ImportFileAsk(Copy("v3_plain.zkv", "cards.zkv").c_str(), FALSE);
    const struct {
        UINT command;
        const char* saved;
    } cases[] = {{ID_EXPORT_ZKV4, "plain.zkv"}, {ID_EXPORT_ZKV3, "older.zkv"}, {ID_EXPORT_CSV, "sheet.csv"}};
    for (const auto& c : cases) {
        // For example, "plain.zkv" gives the stem "plain", which becomes the scratch path typed
        // into the dialog.
        const std::string typed = ScratchPath(std::filesystem::path(c.saved).stem().string());
        zvtest::ScriptedModal modal;
        ChooseScope(modal, IDC_EXPORT_ALL);
        modal.AnswerFileName(typed.c_str());
        // Only the zkv formats ask for a password, so only their cases script one.
        if (c.command != ID_EXPORT_CSV) SetExportPassword(modal, "");
        modal.AnswerMessageBox(IDOK);
        modal.AnswerMessageBox(IDNO);
        ::SendMessageA(m_hFrame, WM_COMMAND, c.command, 0);
        // The file with the format's extension must exist, and the bare typed name must not. The
        // export therefore changed the name instead of writing a second file.
        EXPECT_TRUE(std::filesystem::exists(m_root.Path() / c.saved)) << c.saved;
        EXPECT_FALSE(std::filesystem::exists(typed)) << c.saved;
        EXPECT_TRUE(modal.Unanswered().empty());
    }
}

// An export that cannot be written says why in the system's words, not by
// a number.
TEST_F(ViewExchange, AFailedExportSaysWhyInWords)
{
    Open();
    m_view->ImportFileAsk(Copy("v3_plain.zkv", "cards.zkv").c_str(), FALSE);
    // Every replace through the hook now returns 112, so the export's write cannot complete.
    SetBeforeReplaceHook([](const CString&, const CString&) { return 112; });  // TearDown puts the one before back
    const std::string csv = ScratchPath("out.csv");
    zvtest::ScriptedModal modal;
    ChooseScope(modal, IDC_EXPORT_ALL);
    modal.AnswerFileName(csv.c_str());
    // Only the OK for the error box is scripted. A failed export is expected to ask no email
    // question.
    modal.AnswerMessageBox(IDOK);
    ::SendMessageA(m_hFrame, WM_COMMAND, ID_EXPORT_CSV, 0);
    // The message must end with kDiskFullText, the system's wording, rather than the numeric code
    // the hook returned.
    EXPECT_EQ(std::vector<std::string>{std::string("There was an error writing to the export file. Make sure you have "
                                                   "enough disk space and/or you didn't specify a read-only "
                                                   "location.\r\n\r\n") +
                                       kDiskFullText},
              modal.MessageTexts());
    // With the failing hook, out.csv must not appear, and nothing may be mailed.
    EXPECT_FALSE(std::filesystem::exists(m_root.Path() / "out.csv"));
    EXPECT_TRUE(m_service.mailed.empty());
    EXPECT_TRUE(modal.Unanswered().empty());
}

// A folder export whose name exists asks before the old folder goes: No,
// Esc and the close button leave it and the name dialog open.
TEST_F(ViewExchange, AnExistingExportFolderIsReplacedOnlyAfterYes)
{
    // One of these records has an attachment, so ID_EXPORT_ZKV takes the folder route and asks for
    // a name.
    OpenWithCardsOneAttached();
    // An older export already sits under out as the folder Mine.zkv, so the name "Mine" collides
    // with it.
    m_root.WriteFile("out/Mine.zkv/Mine.zkv", "the older export");
    const auto before = zvtest::FolderContents(m_root.Path() / "out");
    // Each refusal is tried in turn against the replace question.
    for (auto how : zvtest::ScriptedModal::kRefusals) {
        zvtest::ScriptedModal modal;
        StartFolderExport(modal, "out");
        bool stillOpen = false;
        // The name dialog types "Mine". After the refused question it sets stillOpen and cancels,
        // so stillOpen shows the dialog stayed open.
        modal.OnModal(TypeExchangeNameThenCancel("Mine", stillOpen));
        modal.RefuseMessageBox(how);
        ::SendMessageA(m_hFrame, WM_COMMAND, ID_EXPORT_ZKV, 0);
        // The refusal's name labels each failure.
        const char* road = zvtest::ScriptedModal::NameOf(how);
        EXPECT_EQ(std::vector<std::string>{"Filename already exists. Do you want to replace it? "},
                  modal.MessageTexts())
            << road;
        EXPECT_TRUE(stillOpen) << road;
        // The older folder's contents must be unchanged after every refusal.
        EXPECT_EQ(zvtest::FilesChangedSince(before, m_root.Path() / "out"), std::vector<std::string>{}) << road;
        EXPECT_TRUE(modal.Unanswered().empty()) << road;
    }
}

// Pressing Cancel on the first modal, the scope dialog, must stop the export before any file
// dialog or message box appears.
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
    // The attached record makes this a folder export. Its stored attachment file is never created,
    // which produces the missing-attachment message checked below.
    OpenWithCardsOneAttached();
    // This folder sits one level above out. It is where the typed name would land if ".." were
    // followed.
    m_root.WriteFile("victim.zkv/keep.txt", "kept");
    std::filesystem::create_directories(m_root.Path() / "out");
    zvtest::ScriptedModal modal;
    StartFolderExport(modal, "out");
    // The typed name "..\\victim" has its backslash turned into "_". The result is the single
    // folder .._victim.zkv inside out, and the outside folder stays as it was.
    modal.OnModal(TypeExchangeName("..\\victim"));
    SetExportPassword(modal, "");
    modal.AnswerMessageBox(IDOK);
    modal.AnswerMessageBox(IDNO);
    ::SendMessageA(m_hFrame, WM_COMMAND, ID_EXPORT_ZKV, 0);
    EXPECT_EQ("kept", zvtest::ReadFileBytes(m_root.Path() / "victim.zkv" / "keep.txt"));
    EXPECT_TRUE(std::filesystem::is_directory(m_root.Path() / "out" / ".._victim.zkv"));
    // No replacing asked; the attachment, whose stored file never existed,
    // is said to be missing from the export.
    EXPECT_EQ((std::vector<std::string>{"The records were exported, but these attachments are not in the export: "
                                        "their files are missing from the attachments folder or could not be copied "
                                        "into the export's \"Files\" folder.\r\nscan.png (record \"Alice Smith\")",
                                        "Do you also want to email this File?"}),
              modal.MessageTexts());
    EXPECT_TRUE(modal.Unanswered().empty());
}

// The "shown" scope exports the records the current mode displays, in the order it displays them.
// The list, the tree and the panel are each checked with and without a search.
TEST_F(ViewExchange, ExportingTheCurrentViewWritesWhatEachModeShowsInItsOrder)
{
    Open();
    m_view->ImportFileAsk(Copy("v3_plain.zkv", "cards.zkv").c_str(), FALSE);
    ASSERT_EQ(3, LiveRecords());
    using Names = std::vector<std::string>;

    // The list: the search box's result, then the rows as sorted.
    TypeSearch("Loose");
    // ExportShown exports the current view to the named scratch file and returns the records'
    // names in file order.
    EXPECT_EQ(Names{"Loose note"}, ExportShown("search.csv"));
    TypeSearch("");
    // This is a header item click built as the header control sends it: the header's window and
    // control id, the HDN_ITEMCLICKA code and the clicked item. It is sent to the view as
    // WM_NOTIFY.
    HDITEMA hd{};
    NMHEADERA nm{};
    nm.hdr.hwndFrom = m_view->GetRecordList().GetHeaderCtrl()->m_hWnd;
    nm.hdr.idFrom = (UINT_PTR)::GetDlgCtrlID(nm.hdr.hwndFrom);
    nm.hdr.code = HDN_ITEMCLICKA;
    nm.iItem = 3;  // field 1, sorted ascending: now descending
    nm.pitem = &hd;
    ::SendMessageA(m_view->m_hWnd, WM_NOTIFY, nm.hdr.idFrom, (LPARAM)&nm);
    // After the click the sort is descending, so the export reverses the ascending order of the
    // names.
    EXPECT_EQ((Names{"Loose note", "Bob", "Alice Smith"}), ExportShown("sorted.csv"));

    // The tree: type node by type node, under the search.
    ::SendMessageA(m_view->m_hWnd, WM_COMMAND, ID_VIEW_TREE, 0);
    TypeSearch("Bo");
    // In the tree, the search narrows the export to the one matching record.
    EXPECT_EQ((Names{"Bob"}), ExportShown("tree.csv"));
    TypeSearch("");
    // With no search, the tree exports all three records type node by type node.
    EXPECT_EQ((Names{"Alice Smith", "Bob", "Loose note"}), ExportShown("tree-all.csv"));
    // The panel: every type row's records, whichever row is chosen.
    ::SendMessageA(m_view->m_hWnd, WM_COMMAND, ID_VIEW_PANEL, 0);
    TypeSearch("Smith");
    EXPECT_EQ((Names{"Alice Smith"}), ExportShown("panel.csv"));
    TypeSearch("");
    // The panel exports every type row's records, whichever row is chosen.
    EXPECT_EQ((Names{"Alice Smith", "Bob", "Loose note"}), ExportShown("panel-all.csv"));
}

}  // namespace
