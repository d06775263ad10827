// The main view's tool commands on a scratch data root, every dialog and
// message answered by script. This program runs in a folder of its own
// (tests/mainwindow/CMakeLists.txt) beside the stand-ins of the mail program
// ("MAPI32.DLL", which records what it was handed), of the web-update
// library ("wuw4.dll", which records the address) and of the browser
// plug-in's file; the shell's "open" is recorded instead of run.
#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "app/AppIds.h"
#include "app/logon/LogonRes.h"
#include "app/pluginlink/BrowserPlugin.h"
#include "app/res/ExchangeRes.h"
#include "app/services/BackupService.h"
#include "app/services/ExchangeService.h"
#include "core/crypto/BlowfishKey.h"
#include "core/crypto/SecretString.h"
#include "core/items/Record.h"
#include "core/os/FileUtils.h"
#include "core/os/ProcessSeams.h"
#include "core/prefs/AppPrefMgr.h"
#include "core/prefs/AppPrefs.h"
#include "core/store/AttachmentCrypter.h"
#include "exchange/backup/ExchangeBackupService.h"
#include "exchange/dialogs/ExchangeService.h"
#include "exchange/dialogs/ExportDialogs.h"
#include "exchange/zip/ZipReader.h"
#include "mainwindow/MainWindowIds.h"
#include "mainwindow/details/ZorvikanDetailView.h"
#include "mainwindow/dialogs/OpenedCopies.h"
#include "mainwindow/icons/IconListButton.h"
#include "tests/support/AppWindowTest.h"
#include "tests/support/FolderLink.h"
#include "tests/support/HeldOpenFile.h"
#include "tests/support/KeyValueFile.h"
#include "tests/support/OpenedCopyLine.h"
#include "tests/support/ScriptedModal.h"
#include "tests/support/TestText.h"
#include "toolkit/progress/BasicProgressBar.h"

// The application object of this test program, handed the runtime class of the view the tests
// drive; every window OpenWindow makes belongs to it.
CZorvikanDesktopApp theApp(RUNTIME_CLASS(CZorvikanDesktopView));

namespace fs = std::filesystem;

namespace {

// Every target handed to the shell's "open" during a test, in call order. SetUp routes the opener
// here and clears the list, so counts such as "one page opened" hold per test.
std::vector<std::string> g_shellOpened;

// Records the target instead of opening anything and returns a fixed value, which the caller takes
// as the result of the open.
intptr_t RecordShellOpen(const CString& target)
{
    g_shellOpened.push_back(target.Std());
    return 42;
}

// An environment variable for one scope (the stand-ins read it at each call).
class ScopedEnv {
public:
    // Sets the variable for the whole process, so the mail and update libraries loaded into it see
    // it at their next call. Only the pointer to the name is kept, so the name must outlive the
    // object; every caller here passes a literal.
    ScopedEnv(const char* name, const std::string& value) : m_name(name)
    {
        SetEnvironmentVariableA(name, value.c_str());
    }
    // Passing nullptr deletes the variable rather than leaving it empty, so a later test starts
    // without it.
    ~ScopedEnv() { SetEnvironmentVariableA(m_name, nullptr); }

private:
    const char* m_name;
};

// Each line comes without its newline. A file that was never written gives an empty vector,
// because the stream fails and the loop ends at once; the update tests rely on this to count
// lines.
std::vector<std::string> ReadLines(const fs::path& path)
{
    std::vector<std::string> lines;
    std::ifstream in(path);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// The entry names of an archive, in their order.
std::vector<std::string> EntriesOf(const fs::path& archive)
{
    // An archive that cannot be opened gives an empty list, so a comparison with the expected
    // entries fails instead of crashing.
    std::vector<std::string> names;
    HZIP zip = OpenZipReaderFile(archive.string().c_str(), nullptr);
    if (!zip) return names;
    ZipEntryInfo info = {};
    // Item -1 asks about the archive as a whole; its index field then holds the number of entries,
    // which bounds the loop that follows.
    GetZipReaderItem(zip, -1, &info);
    const int count = info.index;
    for (int i = 0; i < count; ++i)
        if (GetZipReaderItem(zip, i, &info) == 0) names.push_back(info.name);
    CloseZipReader(zip);
    return names;
}

// Returns the unpacked bytes of the named entry, or an empty string when the archive or the entry
// is missing. If two entries share the name, the last one wins, since the loop keeps going after a
// match.
std::string EntryText(const fs::path& archive, const std::string& name)
{
    std::string text;
    HZIP zip = OpenZipReaderFile(archive.string().c_str(), nullptr);
    if (!zip) return text;
    ZipEntryInfo info = {};
    GetZipReaderItem(zip, -1, &info);
    const int count = info.index;
    for (int i = 0; i < count; ++i) {
        if (GetZipReaderItem(zip, i, &info) != 0 || name != info.name) continue;
        // The buffer is sized to the entry's unpacked length before unpacking, so
        // UnzipItemToMemory has exactly that much room; an empty entry is left empty and never
        // unpacked.
        text.resize((size_t)info.uncompressedSize);
        if (!text.empty()) UnzipItemToMemory(zip, i, &text[0], (uint32_t)text.size());
    }
    CloseZipReader(zip);
    return text;
}

// At most 511 characters come back; the zeroed buffer makes a window without text give an empty
// string.
std::string WindowText(HWND window)
{
    char text[512] = {};
    ::GetWindowTextA(window, text, sizeof text);
    return text;
}

// The folder the test program runs from. The plug-in's marker files and the user guide are looked
// for there, not under the scratch root.
fs::path ProgramFolder() { return fs::path(GetAppDirectory().GetString()); }

// Every test gets a scratch data root (m_root), then opens the main frame and view with OpenWindow
// and drives them through WM_COMMAND, with dialogs answered by a ScriptedModal queued beforehand.
class ViewTools : public zvtest::AppWindowTest {
protected:
    ViewTools() : AppWindowTest("zvtools") {}

    // The base SetUp runs first, so m_root exists before the environment variables point at files
    // inside it.
    void SetUp() override
    {
        AppWindowTest::SetUp();
        // The previous service and opener are kept so TearDown can put them back in reverse order.
        m_previousService = SetExchangeService(&m_service);
        m_previousOpener = SetShellOpener(&RecordShellOpen);
        g_shellOpened.clear();
        // The mail library writes what it was handed to the first file as key-value lines, read by
        // Handed(), and a copy of the sent file to the second, read through Sent().
        m_mailRecord = std::make_unique<ScopedEnv>("ZV_MAPI_RECORD", (m_root.Path() / "handed.txt").string());
        m_mailCopy = std::make_unique<ScopedEnv>("ZV_MAPI_COPY", (m_root.Path() / "sent.bin").string());
        // The update library writes the address it was given to this file, one line per call.
        m_updateRecord = std::make_unique<ScopedEnv>("ZV_WEBUPDATE_RECORD", (m_root.Path() / "update.txt").string());
        // Asking for the folder makes it; the commands must remove it again.
        m_temp = fs::path(CAppPrefMgr::GetTempDirectory().GetString());
        // Removed here so that a later check that the folder is gone proves the command removed
        // what it made.
        fs::remove_all(m_temp);
    }
    // The environment variables are deleted when the unique_ptr members are destroyed with the
    // fixture, after this method returns.
    void TearDown() override
    {
        AppWindowTest::TearDown();
        SetShellOpener(m_previousOpener);
        SetExchangeService(m_previousService);
        // The markers live in the program's own folder, shared by every test, so each test removes
        // them or the next would find them. The plug-in test writes "refuse" itself, to make both
        // plug-in commands fail.
        for (const char* marker : {"registered", "unregistered", "refuse"}) fs::remove(ProgramFolder() / marker);
    }

    const fs::path& TempFolder() const { return m_temp; }
    // SendMessage is synchronous: when it returns, the command has run, along with every dialog
    // and message box it showed and the scripted answers to them.
    void Command(UINT id) { ::SendMessageA(m_view->m_hWnd, WM_COMMAND, id, 0); }

    // Imports one record from the two values and saves the database at once, so the file on disk
    // holds it; the list shows it only after ReloadView. A failed save is reported but does not
    // stop the test.
    CRecord* AddRecord(const char* first)
    {
        CStringArray values;
        values.Add("Kind");
        values.Add(first);
        CRecord* record = m_view->GetDatabase().ImportRecord(values, 0, CStringArray(), CString(), 24, nullptr);
        EXPECT_EQ(0, m_view->GetDatabase().Save());
        return record;
    }
    // Gives the record an attachment whose stored file holds the bytes.
    void Attach(CRecord* record, const char* name, const std::string& bytes)
    {
        record->SetAttachmentName(name);
        record->SetAttachmentKey("0011223344556677");
        // The attachments folder of the current user may not exist yet in a fresh root, hence
        // create_directories.
        const fs::path folder(CAppPrefMgr::GetInstance()->GetAttachmentsDirectory(App().GetCurrentUser()).GetString());
        fs::create_directories(folder);
        // The bytes are written as the stored file just as given, so the tests can expect the same
        // bytes, such as "PNGDATA", inside the mailed archive.
        std::ofstream(folder / record->GetAttachmentFileName().GetString(), std::ios::binary) << bytes;
    }
    // Rereads the database for the current user, so records added since the window opened appear
    // in the list and count for the scopes.
    void ReloadView() { m_view->ReloadAndRefresh(App().GetCurrentUser(), false); }

    // Answers the e-mail form: the scope, the name, OK; notes its title and
    // the check box's state.
    void AnswerEmailForm(zvtest::ScriptedModal& modal, int radio, const char* name)
    {
        // Queued now and run when the form opens. The title is noted first, before any button
        // changes the form.
        modal.OnModal([this, radio, name](CWnd& wnd) {
            m_formTitle = WindowText(wnd.m_hWnd);
            ::CheckRadioButton(wnd.m_hWnd, IDC_EXPORT_ALL, IDC_EXPORT_SELECTED, radio);
            // CheckRadioButton alone sends no click notification, so the button is also pressed,
            // letting the form react to the chosen scope.
            zvtest::ScriptedModal::PressButton(wnd, radio);
            // Read after the scope is chosen, since whether the records in scope have attachments
            // decides this box's state.
            m_boxEnabled = ::IsWindowEnabled(::GetDlgItem(wnd.m_hWnd, IDC_WITH_ATTACHMENTS)) != FALSE;
            m_boxChecked = ::IsDlgButtonChecked(wnd.m_hWnd, IDC_WITH_ATTACHMENTS) == BST_CHECKED;
            ::SetDlgItemTextA(wnd.m_hWnd, IDC_ZKV_NAME, name);
            zvtest::ScriptedModal::PressButton(wnd, IDOK);
        });
    }
    // Writes the same text into both controls and presses OK. With a non-empty text the mail
    // starts with the "T" line instead of "F", as AProtectedEmailCarriesTheCheckLineOfItsPassword
    // checks.
    static void AnswerPassword(zvtest::ScriptedModal& modal, const char* password)
    {
        modal.OnModal([password](CWnd& wnd) {
            ::SetDlgItemTextA(wnd.m_hWnd, 1042, password);
            ::SetDlgItemTextA(wnd.m_hWnd, 1043, password);
            zvtest::ScriptedModal::PressButton(wnd, IDOK);
        });
    }
    // The keys checked below are path, name, subject, files, position, flags and owner, as the
    // mail library recorded them.
    std::map<std::string, std::string> Handed() { return zvtest::ReadKeyValueFile(m_root.Path() / "handed.txt"); }
    fs::path Sent() { return m_root.Path() / "sent.bin"; }

    // The exchange service every test in this fixture runs with; SetUp installs it.
    CExchangeService m_service;
    IExchangeService* m_previousService = nullptr;
    ShellOpener m_previousOpener = nullptr;
    std::unique_ptr<ScopedEnv> m_mailRecord, m_mailCopy, m_updateRecord;
    fs::path m_temp;
    std::string m_formTitle;
    // Set only when the e-mail form is shown, so they stay false in tests that never reach it.
    bool m_boxEnabled = false, m_boxChecked = false;
};

// ---- E-mail ---------------------------------------------------------------------------

TEST_F(ViewTools, EmailOfRecordsWithoutAttachmentsSendsAVersion3File)
{
    OpenWindow();
    AddRecord("plain one");
    ReloadView();
    zvtest::ScriptedModal modal;
    // Answers are queued in the order the dialogs come: the form, then the password.
    AnswerEmailForm(modal, IDC_EXPORT_ALL, "Cards");
    AnswerPassword(modal, "");
    Command(ID_EMAIL_ITEMS);
    EXPECT_EQ("Email", m_formTitle);
    // No record in scope has an attachment, so the box is both disabled and unchecked.
    EXPECT_FALSE(m_boxEnabled);
    EXPECT_FALSE(m_boxChecked);
    std::map<std::string, std::string> handed = Handed();
    // Without attachments the exchange file itself is handed over, from the Mail folder under the
    // program's temporary folder, named after the form's text plus ".zkv".
    EXPECT_EQ((TempFolder() / "Mail" / "Cards.zkv").string(), handed["path"]);
    EXPECT_EQ("Cards.zkv", handed["name"]);
    EXPECT_EQ("Exported File", handed["subject"]);
    EXPECT_EQ("1", handed["files"]);
    EXPECT_EQ("-1", handed["position"]);
    EXPECT_EQ("9", handed["flags"]);
    // The owner is the view window's handle, recorded as a decimal number.
    EXPECT_EQ(std::to_string(reinterpret_cast<uintptr_t>(m_view->m_hWnd)), handed["owner"]);
    const std::string sent = zvtest::ReadFileBytes(Sent());
    // rfind with position 0 is a starts-with test: the file opens with the version 3.0 line and
    // then "F", and the record's text is readable further on.
    EXPECT_EQ(0u, sent.rfind("Zorvikan Zkv File -v3.0\r\nF\r\n", 0));
    EXPECT_NE(std::string::npos, sent.find("plain one"));
    // What the mail wrote goes once the file was handed over, and the
    // program's temporary folder with it when nothing else is in it.
    EXPECT_FALSE(fs::exists(TempFolder()));
    // No message appeared and every queued answer was used, so the mail took exactly the form and
    // the password.
    EXPECT_TRUE(modal.MessageBoxes().empty());
    EXPECT_TRUE(modal.Unanswered().empty());
}

TEST_F(ViewTools, EmailWithAttachmentsSendsTheFolderZippedWithTheExchangeFileLast)
{
    OpenWindow();
    CRecord* record = AddRecord("with scan");
    Attach(record, "scan.png", "PNGDATA");
    AddRecord("other");
    ReloadView();
    zvtest::ScriptedModal modal;
    AnswerEmailForm(modal, IDC_EXPORT_ALL, "Mine");
    AnswerPassword(modal, "");
    Command(ID_EMAIL_ITEMS);
    // An attachment in scope enables the box and checks it by default.
    EXPECT_TRUE(m_boxEnabled);
    EXPECT_TRUE(m_boxChecked);
    std::map<std::string, std::string> handed = Handed();
    // With attachments, the folder is handed as an archive named after the exchange file plus
    // ".zip": "Mine" gives "Mine.zkv.zip".
    EXPECT_EQ((TempFolder() / "Mail" / "Mine.zkv.zip").string(), handed["path"]);
    EXPECT_EQ("Mine.zkv.zip", handed["name"]);
    const std::string stored = record->GetAttachmentFileName().Std();
    // The folder entry first, then the stored file under it, and the exchange file last.
    EXPECT_EQ((std::vector<std::string>{"Files/", "Files/" + stored, "Mine.zkv"}), EntriesOf(Sent()));
    EXPECT_EQ("PNGDATA", EntryText(Sent(), "Files/" + stored));
    const std::string text = EntryText(Sent(), "Mine.zkv");
    // The exchange file inside the archive carries version 4.0, where a mail without attachments
    // carried 3.0.
    EXPECT_EQ(0u, text.rfind("Zorvikan Zkv File -v4.0\r\nF\r\n", 0));
    EXPECT_NE(std::string::npos, text.find("with scan"));
    EXPECT_FALSE(fs::exists(TempFolder()));
    EXPECT_TRUE(modal.Unanswered().empty());
}

TEST_F(ViewTools, EmailStopsAtTheFormOrThePasswordWithNothingWrittenOrSent)
{
    OpenWindow();
    AddRecord("kept");
    ReloadView();
    zvtest::ScriptedModal modal;
    // The first run stops at the form.
    modal.OnModal([](CWnd& wnd) { zvtest::ScriptedModal::PressButton(wnd, IDCANCEL); });
    Command(ID_EMAIL_ITEMS);
    // Queued after the first command, so these answers serve the second run, which stops at the
    // password.
    AnswerEmailForm(modal, IDC_EXPORT_ALL, "Cards");
    modal.OnModal([](CWnd& wnd) { zvtest::ScriptedModal::PressButton(wnd, IDCANCEL); });
    Command(ID_EMAIL_ITEMS);
    // No record file means the mail library was never called.
    EXPECT_FALSE(fs::exists(m_root.Path() / "handed.txt"));
    EXPECT_FALSE(fs::exists(TempFolder() / "Mail"));
    EXPECT_TRUE(modal.MessageBoxes().empty());
}

TEST_F(ViewTools, ARefusingMailProgramIsNotReportedAndTheTemporaryFolderStillGoes)
{
    OpenWindow();
    AddRecord("kept");
    ReloadView();
    // With this setting the mail library refuses the send, yet still records what it was handed.
    ScopedEnv refusing("ZV_STANDIN", "mapi=2");
    zvtest::ScriptedModal modal;
    AnswerEmailForm(modal, IDC_EXPORT_ALL, "Cards");
    AnswerPassword(modal, "");
    Command(ID_EMAIL_ITEMS);
    EXPECT_EQ((TempFolder() / "Mail" / "Cards.zkv").string(), Handed()["path"]);
    EXPECT_TRUE(modal.MessageBoxes().empty());
    // The refusal does not keep the temporary folder from being removed.
    EXPECT_FALSE(fs::exists(TempFolder()));
}

TEST_F(ViewTools, AnEmailNameStaysInsideTheTemporaryFolder)
{
    OpenWindow();
    AddRecord("kept");
    ReloadView();
    zvtest::ScriptedModal modal;
    AnswerEmailForm(modal, IDC_EXPORT_ALL, "..\\..\\away");
    AnswerPassword(modal, "");
    Command(ID_EMAIL_ITEMS);
    // Each backslash of the name becomes an underscore, so "..\..\away" gives ".._.._away.zkv"
    // inside the Mail folder instead of a path that climbs out of it.
    EXPECT_EQ((TempFolder() / "Mail" / ".._.._away.zkv").string(), Handed()["path"]);
}

TEST_F(ViewTools, AProtectedEmailCarriesTheCheckLineOfItsPassword)
{
    OpenWindow();
    AddRecord("secret one");
    ReloadView();
    zvtest::ScriptedModal modal;
    AnswerEmailForm(modal, IDC_EXPORT_ALL, "Locked");
    AnswerPassword(modal, "pw12");
    Command(ID_EMAIL_ITEMS);
    const std::string sent = zvtest::ReadFileBytes(Sent());
    // A password turns the second line into "T", and the record's text no longer appears in plain
    // form.
    EXPECT_EQ(0u, sent.rfind("Zorvikan Zkv File -v3.0\r\nT", 0));
    EXPECT_EQ(std::string::npos, sent.find("secret one"));
}

// An attachment opened for a viewer that holds it, then an e-mail: the mail
// takes only what it wrote, so the record of opened copies still names the
// copy, and once the viewer lets it go the lock takes it.
TEST_F(ViewTools, AnEmailLeavesTheOpenedCopyAndItsRecordForTheLock)
{
    OpenWindow();
    CRecord* record = AddRecord("with scan");
    const char contents[] = "scanned passport 5521";
    const fs::path source = m_root.WriteFile("scan.txt", contents);
    record->SetAttachmentName("scan.txt");
    record->SetAttachmentKey(NewAttachmentKeyText());
    const CString files = CAppPrefMgr::GetInstance()->GetAttachmentsDirectory(App().GetCurrentUser());
    fs::create_directories(files.GetString());
    // Encrypts the source into the stored file in the attachments folder with a real key, so
    // opening it later has to decrypt.
    CAttachmentCrypter crypter(record->GetAttachmentKey(), record->GetAttachmentFileName(), files);
    ASSERT_EQ(0, crypter.EncryptFromFile(zvtest::WinPath(source)));
    ASSERT_EQ(0, m_view->GetDatabase().Save());
    ReloadView();
    // A password is set now so that the lock at the end can be undone with it.
    Protect(CSecretString("Mail-Pw-31"));

    // "Open" beside the selected record's attachment, as the user clicks it.
    m_view->GetRecordList().SelectItem(0, TRUE);
    CRecord* selected = m_view->GetSelectedRecord();
    ASSERT_NE(nullptr, selected);
    m_view->ShowDetails(selected);
    auto& pane = static_cast<CZorvikanDetailView&>(m_view->GetDetailsPane());
    CIconListButton& button = pane.CopyButton(CZorvikanDetailView::kCopyAttachmentId);
    zvtest::ScriptedModal open;
    // The dialog that offers what to do with the attachment is answered with OK.
    open.OnModal([](CWnd& dlg) { zvtest::ScriptedModal::PressButton(dlg, IDOK); });  // "Open" is chosen
    // A press and a release inside the button make one click on it.
    button.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(2, 2));
    button.SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(2, 2));
    ASSERT_FALSE(g_shellOpened.empty());
    // The shell was asked to open the decrypted copy; its path is the last target recorded.
    const fs::path copy = g_shellOpened.back();
    ASSERT_EQ(0u, zvtest::ReadFileBytes(copy).rfind(contents, 0));
    // Holds the copy open as a viewer would, so it cannot be removed while this object lives.
    auto viewer = std::make_unique<zvtest::HeldOpenFile>(copy);
    ASSERT_TRUE(viewer->Ok());

    zvtest::ScriptedModal modal;
    AnswerEmailForm(modal, IDC_EXPORT_ALL, "Cards");
    AnswerPassword(modal, "");
    Command(ID_EMAIL_ITEMS);
    EXPECT_FALSE(Handed()["path"].empty());
    // The copy survives the mail, which removes only what it wrote, and so does the record naming
    // it.
    EXPECT_TRUE(fs::exists(copy));
    EXPECT_TRUE(fs::exists(TempFolder() / COpenedCopies::kRecordName));
    EXPECT_FALSE(fs::exists(TempFolder() / "Mail"));

    // Releasing the copy lets the lock remove it.
    viewer.reset();
    // Answers the unlock prompt that follows the lock with the password set above.
    modal.OnModal([](CWnd& dlg) {
        dlg.SetDlgItemText(IDC_PASSWORD, "Mail-Pw-31");
        zvtest::ScriptedModal::PressButton(dlg, IDOK);
    });
    LockByCommand();
    // The queued answer unlocked the view again within the same call.
    EXPECT_FALSE(m_view->IsLocked());
    EXPECT_FALSE(fs::exists(copy));
    EXPECT_TRUE(modal.MessageBoxes().empty());
    EXPECT_TRUE(modal.Unanswered().empty());
}

// What kills during a hundred mails left in the temporary folder: each
// mail's folder with its file, written down as the program's. The next
// start removes them, so that the mail works again; a folder of that name
// that is not the one written down (another program's), and a link in one's
// place, stay with everything they hold or lead to.
TEST_F(ViewTools, TheFoldersOfMailsAKillCutShortGoAtTheNextStartAndTheMailWorks)
{
    // Made before the window opens, so the leftovers are in place for the start.
    fs::create_directories(TempFolder());
    const fs::path outside = m_root.Path() / "outside";
    fs::create_directories(outside);
    std::ofstream(outside / "letter.doc", std::ios::binary) << "the user's letter";
    std::string record;
    for (int n = 1; n <= 100; ++n) {
        // The folders are named "Mail", "Mail (2)", up to "Mail (100)".
        const std::string name = n == 1 ? "Mail" : "Mail (" + std::to_string(n) + ")";
        if (n == 60) {
            // A link where a mail's folder was, naming what it leads to.
            ASSERT_TRUE(zvtest::MakeLink(TempFolder() / name, outside));
            // The line names what the link leads to, so it does not match the link itself.
            record += zvtest::OpenedCopyIdentity(outside) + name + "\r\n";
            continue;
        }
        fs::create_directories(TempFolder() / name / "Files");
        std::ofstream(TempFolder() / name / "Cards.zkv", std::ios::binary) << "Zorvikan Zkv File -v3.0";
        std::ofstream(TempFolder() / name / "Files" / "1.zfa", std::ios::binary) << "an attachment";
        // Another program's folder of that name: its line names another.
        record += zvtest::OpenedCopyIdentity(TempFolder() / (n == 50 ? "Mail" : name)) + name + "\r\n";
    }
    // The record the program keeps of its mail folders, one line per folder.
    std::ofstream(TempFolder() / "Mail folders.txt", std::ios::binary) << record;

    OpenWindow();
    AddRecord("kept");
    ReloadView();
    zvtest::ScriptedModal modal;
    AnswerEmailForm(modal, IDC_EXPORT_ALL, "Cards");
    AnswerPassword(modal, "");
    Command(ID_EMAIL_ITEMS);
    // With the leftovers gone, the new mail uses the plain "Mail" folder again.
    EXPECT_EQ((TempFolder() / "Mail" / "Cards.zkv").string(), Handed()["path"]);
    EXPECT_TRUE(modal.MessageBoxes().empty());
    std::vector<std::string> left;
    for (const auto& entry : fs::directory_iterator(TempFolder())) left.push_back(entry.path().filename().string());
    std::sort(left.begin(), left.end());
    // Of the hundred entries only "Mail (50)" and the link "Mail (60)" remain; the record file and
    // the new mail's folder went too.
    EXPECT_EQ(left, (std::vector<std::string>{"Mail (50)", "Mail (60)"}));
    EXPECT_EQ(zvtest::ReadFileBytes(TempFolder() / "Mail (50)" / "Files" / "1.zfa"), "an attachment");
    EXPECT_EQ(zvtest::FolderContents(outside), (zvtest::FolderFiles{{"letter.doc", "the user's letter"}}));
    // The link is removed as a link, leaving what it leads to.
    EXPECT_TRUE(zvtest::RemoveLink(TempFolder() / "Mail (60)"));
}

// Answers as scripted, after acting once at the first message box, as
// another program may while the box is up.
class ActingAtTheBox : public zvtest::ScriptedModal {
public:
    // Runs once, at the first message box, before that box is answered.
    std::function<void()> act;
    int ShowMessageBox(HWND owner, LPCSTR text, LPCSTR caption, UINT type) override
    {
        if (act) {
            // Moved out and cleared before it runs, so a box that the action itself causes does
            // not run it again.
            const std::function<void()> now = std::move(act);
            act = nullptr;
            now();
        }
        return ScriptedModal::ShowMessageBox(owner, text, caption, type);
    }
};

// A mail with attachments, one of whose files is missing: the mail says so
// before it is packed. Left alone, the archive handed over lies in the mail's
// folder, whole. With the mail's folder swapped for a link to the user's
// documents while the box is up (a file of the archive's name and an
// exchange folder of the mail's name there), nothing is written, read or
// removed through the link: the archive is made in the folder the mail
// wrote down or not at all, and no mail goes.
TEST_F(ViewTools, AMailIsPackedInItsOwnFolderOrNotAtAllNeverThroughALinkSwappedIn)
{
    OpenWindow();
    CRecord* record = AddRecord("with scan");
    Attach(record, "scan.png", "PNGDATA");
    // The second record's stored file is deleted, so packing finds one attachment missing and says
    // so in a message.
    CRecord* lost = AddRecord("lost scan");
    Attach(lost, "gone.png", "GONE");
    const fs::path files(CAppPrefMgr::GetInstance()->GetAttachmentsDirectory(App().GetCurrentUser()).GetString());
    ASSERT_TRUE(fs::remove(files / lost->GetAttachmentFileName().GetString()));
    ReloadView();
    const std::string stored = record->GetAttachmentFileName().Std();
    const fs::path outside = m_root.Path() / "outside";
    // A file named like the archive and an exchange folder named like the mail's, so anything
    // written through the link would collide with them.
    fs::create_directories(outside / "Cards.zkv" / "Files");
    std::ofstream(outside / "Cards.zkv.zip", std::ios::binary) << "the user's archive";
    std::ofstream(outside / "Cards.zkv" / "Cards.zkv", std::ios::binary) << "the user's own file";
    // Taken before either pass; both passes compare against it.
    const zvtest::FolderFiles before = zvtest::FolderContents(outside);

    // Left alone first, then swapped; each pass starts from cleared record files.
    for (const bool swap : {false, true}) {
        SCOPED_TRACE(swap ? "swapped" : "left alone");
        fs::remove(m_root.Path() / "handed.txt");
        fs::remove(Sent());
        ActingAtTheBox modal;
        AnswerEmailForm(modal, IDC_EXPORT_ALL, "Cards");
        AnswerPassword(modal, "");
        // Answers the message about the missing file.
        modal.AnswerMessageBox(IDOK);
        if (swap) {
            // Swaps the Mail folder for a link to outside while the message is up.
            modal.act = [&] {
                fs::rename(TempFolder() / "Mail", TempFolder() / "Mail moved");
                EXPECT_TRUE(zvtest::MakeLink(TempFolder() / "Mail", outside));
            };
            // The swapped pass shows a second box, which this answer takes.
            modal.AnswerMessageBox(IDOK);
        }
        Command(ID_EMAIL_ITEMS);
        ASSERT_FALSE(modal.MessageTexts().empty());
        EXPECT_NE(std::string::npos, modal.MessageTexts().front().find("gone.png"));
        EXPECT_EQ(zvtest::FolderContents(outside), before);
        EXPECT_TRUE(modal.Unanswered().empty());
        if (!swap) {
            // One box only: the missing file's message.
            EXPECT_EQ(1u, modal.MessageBoxes().size());
            EXPECT_EQ((TempFolder() / "Mail" / "Cards.zkv.zip").string(), Handed()["path"]);
            EXPECT_EQ((std::vector<std::string>{"Files/", "Files/" + stored, "Cards.zkv"}), EntriesOf(Sent()));
            EXPECT_EQ("PNGDATA", EntryText(Sent(), "Files/" + stored));
            EXPECT_NE(std::string::npos, EntryText(Sent(), "Cards.zkv").find("with scan"));
            // After a whole mail the temporary folder goes.
            EXPECT_FALSE(fs::exists(TempFolder()));
            continue;
        }
        // Two boxes and no mail handed over.
        EXPECT_EQ(2u, modal.MessageBoxes().size());
        EXPECT_FALSE(fs::exists(m_root.Path() / "handed.txt"));
        // What the mail wrote is in the folder it made, wherever that went.
        EXPECT_EQ("PNGDATA", zvtest::ReadFileBytes(TempFolder() / "Mail moved" / "Cards.zkv" / "Files" / stored));
        EXPECT_TRUE(zvtest::RemoveLink(TempFolder() / "Mail"));
        fs::remove_all(TempFolder() / "Mail moved");
    }
}

TEST_F(ViewTools, AnExportOffersTheMailAndAFolderExportSendsItsArchiveThenRemovesIt)
{
    OpenWindow();
    CRecord* record = AddRecord("with scan");
    Attach(record, "scan.png", "PNGDATA");
    ReloadView();
    fs::create_directories(m_root.Path() / "out");
    zvtest::ScriptedModal modal;
    // The export tip comes first; its button goes on to the export.
    modal.OnModal([](CWnd& wnd) { zvtest::ScriptedModal::PressButton(wnd, IDC_TIP_BUTTON); });
    modal.OnModal([](CWnd& wnd) {
        ::CheckRadioButton(wnd.m_hWnd, IDC_EXPORT_ALL, IDC_EXPORT_SELECTED, IDC_EXPORT_ALL);
        zvtest::ScriptedModal::PressButton(wnd, IDC_EXPORT_ALL);
        zvtest::ScriptedModal::PressButton(wnd, IDOK);
    });
    modal.AnswerFolder((m_root.Path() / "out").string().c_str());
    // The name "Sent" makes the folder "Sent.zkv" in the chosen folder.
    modal.OnModal([](CWnd& wnd) {
        ::SetDlgItemTextA(wnd.m_hWnd, IDC_FILE_NAME, "Sent");
        zvtest::ScriptedModal::PressButton(wnd, IDOK);
    });
    AnswerPassword(modal, "");
    modal.AnswerMessageBox(IDOK);
    // Yes to the question of sending the export by mail.
    modal.AnswerMessageBox(IDYES);
    Command(ID_EXPORT_ZKV_LIST);
    EXPECT_EQ((std::vector<std::string>{"The file export process was completed successfully.",
                                        "Do you also want to email this File?"}),
              modal.MessageTexts());
    const fs::path folder = m_root.Path() / "out" / "Sent.zkv";
    // The archive is made beside the exported folder, with ".zip" added, and handed over.
    EXPECT_EQ(zvtest::WinPath(folder).Std() + ".zip", Handed()["path"]);
    EXPECT_EQ("Exported File", Handed()["subject"]);
    EXPECT_EQ("Sent.zkv", EntriesOf(Sent()).back());
    // The archive was only for the mail; the folder stays.
    EXPECT_FALSE(fs::exists(folder.string() + ".zip"));
    EXPECT_TRUE(fs::exists(folder / "Sent.zkv"));
    EXPECT_TRUE(modal.Unanswered().empty());
}

TEST_F(ViewTools, AFileExportMailsTheFileItselfOnlyAfterYes)
{
    OpenWindow();
    AddRecord("row");
    ReloadView();
    const std::string csv = zvtest::WinPath(m_root.Path() / "out.csv").Std();
    zvtest::ScriptedModal modal;
    modal.OnModal([](CWnd& wnd) {
        ::CheckRadioButton(wnd.m_hWnd, IDC_EXPORT_ALL, IDC_EXPORT_SELECTED, IDC_EXPORT_ALL);
        zvtest::ScriptedModal::PressButton(wnd, IDOK);
    });
    modal.AnswerFileName(csv.c_str());
    modal.AnswerMessageBox(IDOK);
    // No to the mail: nothing is handed over.
    modal.AnswerMessageBox(IDNO);
    ::SendMessageA(m_hFrame, WM_COMMAND, ID_EXPORT_CSV, 0);
    EXPECT_FALSE(fs::exists(m_root.Path() / "handed.txt"));
    modal.OnModal([](CWnd& wnd) {
        ::CheckRadioButton(wnd.m_hWnd, IDC_EXPORT_ALL, IDC_EXPORT_SELECTED, IDC_EXPORT_ALL);
        zvtest::ScriptedModal::PressButton(wnd, IDOK);
    });
    modal.AnswerFileName(csv.c_str());
    modal.AnswerMessageBox(IDOK);
    // This time Yes: the exported file itself is handed, not an archive of it.
    modal.AnswerMessageBox(IDYES);
    ::SendMessageA(m_hFrame, WM_COMMAND, ID_EXPORT_CSV, 0);
    EXPECT_EQ(csv, Handed()["path"]);
    EXPECT_EQ("out.csv", Handed()["name"]);
    EXPECT_TRUE(fs::exists(m_root.Path() / "out.csv"));
    EXPECT_TRUE(modal.Unanswered().empty());
}

TEST_F(ViewTools, AttachmentsInScopeFollowTheScope)
{
    OpenWindow();
    CRecord* record = AddRecord("with scan");
    Attach(record, "scan.png", "PNGDATA");
    AddRecord("plain");
    ReloadView();
    // Nothing selected: only the scopes of all records and of the view hold it.
    m_view->GetRecordList().SetItemState(-1, 0, LVIS_SELECTED);
    const struct {
        int scope;
        bool has;
    } cases[] = {{-1, false}, {0, true}, {1, true}, {2, false}, {3, false}};
    for (const auto& c : cases) EXPECT_EQ(c.has, m_view->HasAttachmentInScope(c.scope)) << "scope " << c.scope;
    // Deleted records hold nothing.
    record->SetDeleted(true);
    EXPECT_FALSE(m_view->HasAttachmentInScope(0));
}

// ---- Updates, plug-in, guide, removable disk ----------------------------------------------

TEST_F(ViewTools, WithoutTheUpdateLibraryADeclinedInstallOpensTheProductsPage)
{
    // The library stays loaded once loaded: this test runs before the one
    // that loads it.
    ASSERT_EQ(nullptr, ::GetModuleHandleA("wuw4.dll"));
    OpenWindow();
    // With this setting the update library fails to load.
    ScopedEnv missing("ZV_STANDIN", "wuw4load=0");
    zvtest::ScriptedModal modal;
    // No to installing it.
    modal.AnswerMessageBox(IDNO);
    Command(ID_CHECK_FOR_UPDATES);
    EXPECT_EQ((std::vector<std::string>{"Webupdate software not installed to update the application, Would you like "
                                        "to install it now?"}),
              modal.MessageTexts());
    ASSERT_EQ(1u, g_shellOpened.size());
    // The declined install opens a web address through the shell.
    EXPECT_EQ(0u, g_shellOpened[0].rfind("http://", 0));
    // The library was never called, so it recorded nothing.
    EXPECT_FALSE(fs::exists(m_root.Path() / "update.txt"));
    // Asked by the program itself (not interactive), nothing is asked.
    m_view->CheckForUpdates(false);
    EXPECT_EQ(1u, modal.MessageBoxes().size());
    EXPECT_EQ(2u, g_shellOpened.size());
}

TEST_F(ViewTools, TheUpdateCheckHandsTheLibraryBesideTheProgramTheUpdateAddress)
{
    OpenWindow();
    zvtest::ScriptedModal modal;
    // The library is found and handed exactly one address; no page is opened and nothing is asked.
    Command(ID_CHECK_FOR_UPDATES);
    const std::vector<std::string> lines = ReadLines(m_root.Path() / "update.txt");
    ASSERT_EQ(1u, lines.size());
    EXPECT_EQ(0u, lines[0].rfind("http://", 0));
    EXPECT_TRUE(g_shellOpened.empty());
    EXPECT_TRUE(modal.MessageBoxes().empty());
}

TEST_F(ViewTools, ThePluginCommandsReportFailureOrOfferInternetExplorer)
{
    OpenWindow();
    zvtest::ScriptedModal modal;
    // With the "refuse" marker both commands fail and say so in one box each.
    std::ofstream(ProgramFolder() / "refuse") << "";
    modal.AnswerMessageBox(IDOK);
    Command(ID_INSTALL_BROWSER_PLUGIN);
    modal.AnswerMessageBox(IDOK);
    Command(ID_UNINSTALL_BROWSER_PLUGIN);
    fs::remove(ProgramFolder() / "refuse");
    // Whether the browser is already running picks the texts expected below.
    const bool running = IsInternetExplorerRunning() != 0;
    // Escape answers the question after the successful registration, and the close button the one
    // after the unregistration.
    modal.EscapeMessageBox();
    Command(ID_INSTALL_BROWSER_PLUGIN);
    modal.CloseMessageBox();
    Command(ID_UNINSTALL_BROWSER_PLUGIN);
    const std::vector<std::string> expected = {
        "Internet Explorer plug-in registration failed.", "Internet Explorer plug-in unregistration failed.",
        running ? "Internet Explorer plug-in registration successfull.\nDo you want to restart Internet Explorer?"
                : "Internet Explorer plug-in registration successful.\nDo you want to run Internet Explorer?",
        running ? "Internet Explorer plug-in unregistration successful.\nDo you want to restart Internet Explorer?"
                : "Internet Explorer plug-in unregistration successful.\nDo you want to run  Internet Explorer?"};
    ASSERT_EQ(expected, modal.MessageTexts());
    // The fourth box is a yes/no question whose second button, No, is the default.
    EXPECT_EQ((UINT)(MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2), modal.MessageBoxes()[3].type);
    // Marker files written by the successful registration and unregistration.
    EXPECT_TRUE(fs::exists(ProgramFolder() / "registered"));
    EXPECT_TRUE(fs::exists(ProgramFolder() / "unregistered"));
    EXPECT_EQ(running, IsInternetExplorerRunning() != 0) << "Esc and the close button start nothing";
}

TEST_F(ViewTools, TheUserGuideIsOpenedFromTheProgramsFolder)
{
    OpenWindow();
    // The guide is opened through the shell by its full Windows path in the program's folder.
    Command(ID_HELP_USER_GUIDE);
    ASSERT_EQ(1u, g_shellOpened.size());
    EXPECT_EQ(zvtest::WinPath(ProgramFolder() / "Zorvikan User Guide.pdf").Std(), g_shellOpened[0]);
}

// The folder chooser of Install to Removable Device is the main window's:
// asked on the window's thread, owned by the main window and counted as the
// view's modal run while it is open, so it takes the keys and the window
// behind it waits; Cancel starts nothing.
TEST_F(ViewTools, InstallToARemovableDiskAsksForTheTargetOverTheMainWindow)
{
    OpenWindow();
    // Notes the owner, the calling thread and whether the view counted a modal run while the
    // chooser was asked.
    struct Chooser : zvtest::ScriptedModal {
        HWND owner = nullptr;
        DWORD thread = 0;
        bool modalOpen = false;
        CZorvikanDesktopView* view = nullptr;
        BOOL BrowseForFolder(HWND hOwner, LPCSTR title, LPCSTR initial, CString& path) override
        {
            owner = hOwner;
            thread = ::GetCurrentThreadId();
            modalOpen = view->IsModalOpen();
            return ScriptedModal::BrowseForFolder(hOwner, title, initial, path);
        }
    } modal;
    modal.view = m_view;
    // A null folder is a Cancel.
    modal.AnswerFolder(nullptr);
    Command(ID_INSTALL_REMOVABLE);
    // The one queued answer was used, so the chooser was asked exactly once.
    EXPECT_EQ(0u, modal.PendingAnswers());
    EXPECT_EQ(m_hFrame, modal.owner);
    EXPECT_EQ(::GetCurrentThreadId(), modal.thread);
    EXPECT_TRUE(modal.modalOpen);
    // The modal run ends with the chooser.
    EXPECT_FALSE(m_view->IsModalOpen());
    // Cancel started no copy, so no progress bar runs.
    EXPECT_FALSE(CBasicProgressBar::GetInstance()->IsRunning());
    EXPECT_TRUE(modal.MessageBoxes().empty());
}

// ---- The tips and the backup's name ---------------------------------------------------

TEST_F(ViewTools, EachTipNamesItsKindAndClearsOnlyItsOwnHalfOfItsHint)
{
    OpenWindow();
    CUserItem* user = App().GetCurrentUser();
    std::shared_ptr<CAppPrefs> prefs = CAppPrefMgr::GetInstance()->GetPrefs();
    // Both hints start at 0x10001. The export and import tips touch only the first value, and
    // backup and restore only the second: export leaves 0x10000, import 0x00001.
    const struct {
        int kind;
        const char* title;
        const char* button;
        unsigned exportImport, backupRestore;
    } cases[] = {
        {0, "Zorvikan Export tip", "Export", 0x10000, 0x10001},
        {1, "Zorvikan Import tip", "Import", 0x00001, 0x10001},
        {2, "Zorvikan Backup tip", "Backup", 0x10001, 0x10000},
        {3, "Zorvikan Restore tip", "Restore", 0x10001, 0x00001},
    };
    for (const auto& c : cases) {
        prefs->SetExportImportHint(user, 0x10001);
        prefs->SetBackupRestoreHint(user, 0x10001);
        zvtest::ScriptedModal modal;
        std::string title, button;
        bool white = false;
        modal.OnModal([&](CWnd& wnd) {
            title = WindowText(wnd.m_hWnd);
            button = WindowText(::GetDlgItem(wnd.m_hWnd, IDC_TIP_BUTTON));
            // The explanatory texts stand on white.
            HDC dc = ::CreateCompatibleDC(nullptr);
            const HWND text = ::GetDlgItem(wnd.m_hWnd, IDC_TIP_TEXT_FIRST);
            white = text && (HBRUSH)::SendMessageA(wnd.m_hWnd, WM_CTLCOLORSTATIC, (WPARAM)dc, (LPARAM)text) ==
                                (HBRUSH)::GetStockObject(WHITE_BRUSH);
            white = white && ::GetBkColor(dc) == RGB(255, 255, 255);
            ::DeleteDC(dc);
            ::CheckDlgButton(wnd.m_hWnd, IDC_DONT_SHOW_AGAIN, BST_CHECKED);
            zvtest::ScriptedModal::PressButton(wnd, IDC_TIP_BUTTON);
        });
        // Shown directly, without a parent, once for each kind.
        CExportImportTipDlg tip(nullptr, c.kind, user);
        // The tip's own button closes it with IDOK.
        EXPECT_EQ(IDOK, tip.DoModal()) << c.kind;
        EXPECT_EQ(c.title, title);
        EXPECT_EQ(c.button, button);
        EXPECT_TRUE(white) << c.kind;
        EXPECT_EQ(c.exportImport, (unsigned)prefs->GetExportImportHint(user)) << c.kind;
        EXPECT_EQ(c.backupRestore, (unsigned)prefs->GetBackupRestoreHint(user)) << c.kind;
    }
}

TEST_F(ViewTools, BackupShowsItsTipAndAsksTheNameInTheFileNameDialog)
{
    // Installed only for this test's scope; the backup commands use it.
    CExchangeBackupService backups;
    CScopedBackupService installed(&backups);
    OpenWindow();
    AddRecord("kept");
    // An existing "Mine.zkv" folder with an old file makes the backup ask before replacing it.
    fs::create_directories(m_root.Path() / "out" / "Mine.zkv");
    std::ofstream(m_root.Path() / "out" / "Mine.zkv" / "stale.txt") << "old";
    zvtest::ScriptedModal modal;
    std::string tipTitle;
    modal.OnModal([&tipTitle](CWnd& wnd) {
        tipTitle = WindowText(wnd.m_hWnd);
        zvtest::ScriptedModal::PressButton(wnd, IDC_TIP_BUTTON);
    });
    modal.AnswerFolder((m_root.Path() / "out").string().c_str());
    modal.OnModal([](CWnd& wnd) {
        ::SetDlgItemTextA(wnd.m_hWnd, IDC_FILE_NAME, "Mine");
        zvtest::ScriptedModal::PressButton(wnd, IDOK);
    });
    modal.AnswerMessageBox(IDYES);  // replace the existing folder
    AnswerPassword(modal, "");
    modal.AnswerMessageBox(IDOK);
    Command(ID_BACKUP);
    EXPECT_EQ("Zorvikan Backup tip", tipTitle);
    EXPECT_EQ((std::vector<std::string>{"Filename already exists. Do you want to replace it? ",
                                        "The backup was successful."}),
              modal.MessageTexts());
    // Replacing removed the folder's old content before the new backup was written.
    EXPECT_FALSE(fs::exists(m_root.Path() / "out" / "Mine.zkv" / "stale.txt"));
    EXPECT_NE(std::string::npos, zvtest::ReadFileBytes(m_root.Path() / "out" / "Mine.zkv" / "Mine.zkv").find("kept"));
    EXPECT_TRUE(modal.Unanswered().empty());

    // With the backup's half of the hint cleared, no tip; the restore's tip
    // still comes before its folder prompt.
    CAppPrefMgr::GetInstance()->GetPrefs()->SetBackupRestoreHint(App().GetCurrentUser(), 0x10000);
    // The second backup shows no tip and goes straight to the folder prompt, which is cancelled.
    modal.AnswerFolder(nullptr);
    Command(ID_BACKUP);
    std::string restoreTip;
    modal.OnModal([&restoreTip](CWnd& wnd) {
        restoreTip = WindowText(wnd.m_hWnd);
        zvtest::ScriptedModal::PressButton(wnd, IDCANCEL);
    });
    Command(ID_RESTORE_ZKV_FOLDER);
    EXPECT_EQ("Zorvikan Restore tip", restoreTip);
    // The first and the second backup asked for a folder; the restore was cancelled at its tip and
    // never asked.
    EXPECT_EQ(2u, modal.FolderTitles().size());
    EXPECT_TRUE(modal.Unanswered().empty());
}

TEST_F(ViewTools, AProtectedBackupIsRestoredWithItsPassword)
{
    CExchangeBackupService backups;
    CScopedBackupService installed(&backups);
    OpenWindow();
    AddRecord("first");
    AddRecord("second");
    CDatabaseObj& db = m_view->GetDatabase();
    const fs::path folder = m_root.Path() / "Locked.zkv";
    const BlowfishKeyPtr key = MakeBlowfishKey(CSecretString("pw12"));
    // Written directly with the key made from "pw12", holding "first" and "second".
    ASSERT_TRUE(backups.WriteBackup(db, App().GetCurrentUser(), zvtest::WinPath(folder), key.get()).problem.IsEmpty());
    // Added after the backup, so a restore must leave it out.
    AddRecord("later");
    zvtest::ScriptedModal modal;
    modal.OnModal([](CWnd& tip) { zvtest::ScriptedModal::PressButton(tip, IDC_TIP_BUTTON); });
    modal.AnswerFolder(folder.string().c_str());
    modal.AnswerMessageBox(IDYES);
    // A wrong password first, answered by its message, then the right one.
    modal.OnModal([](CWnd& wnd) {
        ::SetDlgItemTextA(wnd.m_hWnd, IDC_IMPORT_PASSWORD, "wrong");
        zvtest::ScriptedModal::PressButton(wnd, IDOK);
    });
    modal.AnswerMessageBox(IDOK);  // the wrong password's message
    modal.OnModal([](CWnd& wnd) {
        ::SetDlgItemTextA(wnd.m_hWnd, IDC_IMPORT_PASSWORD, "pw12");
        zvtest::ScriptedModal::PressButton(wnd, IDOK);
    });
    Command(ID_RESTORE_ZKV_FOLDER);
    std::vector<std::string> firsts;
    // The first field of each record not marked deleted.
    for (POSITION pos = db.GetRecords().GetHeadPosition(); pos;) {
        const CRecord* record = static_cast<const CRecord*>(db.GetRecords().GetNext(pos));
        if (!record->IsDeleted()) firsts.push_back(record->GetField(0).Std());
    }
    std::sort(firsts.begin(), firsts.end());
    // Only the two backed-up records remain, so the restore replaced the records rather than
    // adding to them.
    EXPECT_EQ((std::vector<std::string>{"first", "second"}), firsts);
    EXPECT_TRUE(modal.Unanswered().empty());
}

}  // namespace
