// The main view's backup and restore commands and its backup at the end,
// through the program's own backup service, on a scratch data root; every
// dialog is answered by script.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/logon/LogonRes.h"
#include "app/res/ExchangeRes.h"
#include "app/services/ZorvikanDesktopApp.h"
#include "core/items/Category.h"
#include "core/items/Record.h"
#include "core/items/TypeItem.h"
#include "core/prefs/AppPrefMgr.h"
#include "core/prefs/AppPrefs.h"
#include "core/store/DatabaseObj.h"
#include "exchange/backup/ExchangeBackupService.h"
#include "mainwindow/MainWindowIds.h"
#include "mainwindow/view/ZorvikanDesktopView.h"
#include "tests/mainwindow/ExchangeNameSteps.h"
#include "tests/support/AppWindowTest.h"
#include "tests/support/ItemLists.h"
#include "tests/support/ScratchDir.h"
#include "tests/support/ScriptedModal.h"
#include "tests/support/TestText.h"

CZorvikanDesktopApp theApp(RUNTIME_CLASS(CZorvikanDesktopView));

namespace fs = std::filesystem;

namespace {

class ViewBackup : public zvtest::AppWindowTest {
protected:
    ViewBackup() : AppWindowTest("zvbackup") {}

    void AddRecord(const char* first)
    {
        CStringArray values;
        values.Add("Kind");
        values.Add(first);
        m_view->GetDatabase().ImportRecord(values, 0, CStringArray(), CString(), 24, nullptr);
        ASSERT_EQ(0, m_view->GetDatabase().Save());
    }
    std::vector<std::string> FirstFields()
    {
        std::vector<std::string> fields;
        CRecordList& records = m_view->GetDatabase().GetRecords();
        for (POSITION pos = records.GetHeadPosition(); pos;) {
            const CRecord* record = static_cast<const CRecord*>(records.GetNext(pos));
            if (!record->IsDeleted()) fields.push_back(record->GetField(0).Std());
        }
        return fields;
    }
    void Command(UINT id) { ::SendMessageA(m_view->m_hWnd, WM_COMMAND, id, 0); }
    // The current user's database, made before anything else of the user's
    // lies in its folder: a folder of pictures without a database is a user
    // the program asks about.
    void MakeUsersDatabase()
    {
        CDatabaseObj made;
        ASSERT_EQ(0, made.OpenInFolder(CAppPrefMgr::GetInstance()->GetUserDirectory(App().GetCurrentUser())));
    }
    // File > Backup through the tip, into "out" as "Mine", without a
    // password; its message answered.
    void BackupIntoOutMine(zvtest::ScriptedModal& modal)
    {
        fs::create_directories(m_root / "out");
        modal.OnModal([](CWnd& tip) { zvtest::ScriptedModal::PressButton(tip, IDC_TIP_BUTTON); });
        modal.AnswerFolder((m_root / "out").string().c_str());
        modal.OnModal(TypeExchangeName("Mine"));
        modal.OnModal([](CWnd& dialog) { zvtest::ScriptedModal::PressButton(dialog, IDOK); });  // no password
        modal.AnswerMessageBox(IDOK);
        Command(ID_BACKUP);
    }
    fs::path BackupFolder()
    {
        return fs::path(CAppPrefMgr::GetInstance()->GetUserBackupDirectory(App().GetCurrentUser()).GetString());
    }

    // A backup folder of records with these first fields; the path of the
    // exchange file inside it.
    fs::path BackupOf(const std::vector<const char*>& firsts, const char* name)
    {
        CDatabaseObj db;
        for (const char* first : firsts) {
            CStringArray values;
            values.Add("Kind");
            values.Add(first);
            db.ImportRecord(values, 0, CStringArray(), CString(), 24, nullptr);
        }
        const fs::path folder = m_root / (std::string(name) + ".zkv");
        EXPECT_TRUE(m_service.WriteBackup(db, nullptr, zvtest::WinPath(folder), nullptr).problem.IsEmpty());
        return folder / folder.filename();
    }

    CExchangeBackupService m_service;
    CScopedBackupService m_installed{&m_service};
};

TEST_F(ViewBackup, BackupWritesAFolderWhereTheUserChose)
{
    OpenWindow();
    AddRecord("kept");
    zvtest::ScriptedModal modal;
    BackupIntoOutMine(modal);
    EXPECT_EQ(std::vector<std::string>{"The backup was successful."}, modal.MessageTexts());
    const std::string text = zvtest::ReadFileBytes(m_root / "out" / "Mine.zkv" / "Mine.zkv");
    EXPECT_EQ(0u, text.rfind("Zorvikan Zkv File -v4.0\r\nF\r\n", 0));
    EXPECT_NE(std::string::npos, text.find("kept"));
    EXPECT_TRUE(modal.Unanswered().empty());
}

TEST_F(ViewBackup, ABackupWhoseAttachmentCouldNotBeCopiedSaysSo)
{
    OpenWindow();
    AddRecord("plain");
    CStringArray values;
    values.Add("Kind");
    values.Add("with file");
    CRecord* with = m_view->GetDatabase().ImportRecord(values, 0, CStringArray(), CString(), 24, nullptr);
    with->SetAttachmentName("scan.pdf");
    with->SetAttachmentKey("K3Y");
    ASSERT_EQ(0, m_view->GetDatabase().Save());
    const fs::path attachments(CAppPrefMgr::GetInstance()->GetAttachmentsDirectory(App().GetCurrentUser()).GetString());
    fs::create_directories(attachments);
    const fs::path stored = attachments / with->GetAttachmentFileName().GetString();
    std::ofstream(stored, std::ios::binary) << "stored";
    // Another program holds the attachment file open for itself alone.
    const HANDLE held =
        ::CreateFileA(stored.string().c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(INVALID_HANDLE_VALUE, held);
    zvtest::ScriptedModal modal;
    BackupIntoOutMine(modal);
    ::CloseHandle(held);
    EXPECT_EQ(std::vector<std::string>{"The records were backed up, but these attachments are not in the backup: "
                                       "their files are missing from the attachments folder or could not be copied "
                                       "into the backup's \"Files\" folder.\r\nscan.pdf (record \"with file\")"},
              modal.MessageTexts());
    EXPECT_TRUE(modal.Unanswered().empty());
}

// An attachment whose stored file was already gone is not in the backup
// either: said by name, never "The backup was successful.".
TEST_F(ViewBackup, ABackupSaysWhichAttachmentFilesWereMissing)
{
    OpenWindow();
    AddRecord("plain");
    for (const char* first : {"lost one", "lost two"}) {
        CStringArray values;
        values.Add("Kind");
        values.Add(first);
        CRecord* with = m_view->GetDatabase().ImportRecord(values, 0, CStringArray(), CString(), 24, nullptr);
        with->SetAttachmentName(CString(first) + ".pdf");
        with->SetAttachmentKey("K3Y");
    }
    ASSERT_EQ(0, m_view->GetDatabase().Save());
    zvtest::ScriptedModal modal;
    BackupIntoOutMine(modal);
    EXPECT_EQ(std::vector<std::string>{"The records were backed up, but these attachments are not in the backup: "
                                       "their files are missing from the attachments folder or could not be copied "
                                       "into the backup's \"Files\" folder.\r\nlost one.pdf (record \"lost one\")"
                                       "\r\nlost two.pdf (record \"lost two\")"},
              modal.MessageTexts());
    EXPECT_EQ(unsigned(MB_OK | MB_ICONEXCLAMATION), modal.MessageBoxes()[0].type);
    // The records are all there.
    const std::string text = zvtest::ReadFileBytes(m_root / "out" / "Mine.zkv" / "Mine.zkv");
    for (const char* first : {"plain", "lost one", "lost two"}) EXPECT_NE(std::string::npos, text.find(first));
}

// A database without records is not backed up: said, and nothing asked or
// written.
TEST_F(ViewBackup, ABackupOfNoRecordsSaysSoAndWritesNothing)
{
    OpenWindow();
    const auto before = zvtest::FolderContents(m_root.Path());
    zvtest::ScriptedModal modal;
    modal.AnswerMessageBox(IDOK);
    Command(ID_BACKUP);
    EXPECT_EQ(std::vector<std::string>{"The database holds no records, so there is nothing to back up."},
              modal.MessageTexts());
    EXPECT_TRUE(modal.FolderTitles().empty());
    EXPECT_EQ(zvtest::FilesChangedSince(before, m_root.Path()), std::vector<std::string>{});
    EXPECT_TRUE(modal.Unanswered().empty());
}

// A backup name that exists asks before the old backup goes: No, Enter, Esc and
// the close button leave it whole and the name dialog open.
TEST_F(ViewBackup, AnExistingBackupIsReplacedOnlyAfterYes)
{
    OpenWindow();
    AddRecord("kept");
    m_root.WriteFile("out/Mine.zkv/Mine.zkv", "the older backup");
    m_root.WriteFile("out/Mine.zkv/Files/1.zfa", "its attachment");
    const auto before = zvtest::FolderContents(m_root / "out");
    for (auto how : zvtest::ScriptedModal::kRefusals) {
        zvtest::ScriptedModal modal;
        modal.OnModal([](CWnd& tip) { zvtest::ScriptedModal::PressButton(tip, IDC_TIP_BUTTON); });
        modal.AnswerFolder((m_root / "out").string().c_str());
        bool stillOpen = false;
        modal.OnModal(TypeExchangeNameThenCancel("Mine", stillOpen));
        modal.RefuseMessageBox(how);
        Command(ID_BACKUP);
        const char* road = zvtest::ScriptedModal::NameOf(how);
        EXPECT_EQ(std::vector<std::string>{"Filename already exists. Do you want to replace it? "},
                  modal.MessageTexts())
            << road;
        EXPECT_TRUE(stillOpen) << road;
        EXPECT_EQ(zvtest::FilesChangedSince(before, m_root / "out"), std::vector<std::string>{}) << road;
        EXPECT_TRUE(modal.Unanswered().empty()) << road;
    }
}

TEST_F(ViewBackup, ABackupWhoseIconCouldNotBeCopiedSaysSo)
{
    MakeUsersDatabase();
    const fs::path icons(CAppPrefMgr::GetInstance()->GetIconsDirectory(App().GetCurrentUser()).GetString());
    fs::create_directories(icons);
    fs::copy_file(zvtest::FixturePath("icons/red.png"), icons / "1000.png");
    OpenWindow();
    CStringArray values;
    values.Add("Kind");
    values.Add("mine");
    m_view->GetDatabase().ImportRecord(values, 0, CStringArray(), CString(), 1000, nullptr);
    ASSERT_EQ(0, m_view->GetDatabase().Save());
    // Another program holds the picture open for itself alone.
    const HANDLE held = ::CreateFileA((icons / "1000.png").string().c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING,
                                      FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(INVALID_HANDLE_VALUE, held);
    zvtest::ScriptedModal modal;
    BackupIntoOutMine(modal);
    ::CloseHandle(held);
    EXPECT_EQ(std::vector<std::string>{"The records were backed up, but not every custom icon they use could be copied "
                                       "into the backup's \"Icons\" folder. Make sure you have enough disk space and "
                                       "that no other program holds the icon files open."},
              modal.MessageTexts());
    EXPECT_TRUE(modal.Unanswered().empty());
}

// The user's custom icons travel with File > Backup: the backup carries the
// pictures its records use, and File > Restore into a fresh user (a new
// computer) brings them back, so each record shows its own picture again.
// From a backup without them (an older one) a record keeps its icon's id
// and shows its type's icon meanwhile, never a blank cell, also at the next
// start.
TEST_F(ViewBackup, CustomIconsTravelWithABackupAndARestoreIntoAFreshUser)
{
    MakeUsersDatabase();
    CUserItem* user = App().GetCurrentUser();
    const fs::path icons(CAppPrefMgr::GetInstance()->GetIconsDirectory(user).GetString());
    fs::create_directories(icons);
    const fs::path red = zvtest::FixturePath("icons/red.png"), blue = zvtest::FixturePath("icons/blue.png");
    fs::copy_file(red, icons / "1000.png");
    fs::copy_file(blue, icons / "1002.png");  // used by no record
    OpenWindow();
    CStringArray values;
    values.Add("Kind");
    values.Add("mine");
    m_view->GetDatabase().ImportRecord(values, 0, CStringArray(), CString(), 1000, nullptr);
    m_view->GetDatabase().GetTypes().FindByName("Kind")->SetIcon(7);
    AddRecord("plain");

    zvtest::ScriptedModal modal;
    BackupIntoOutMine(modal);
    EXPECT_EQ(std::vector<std::string>{"The backup was successful."}, modal.MessageTexts());
    const fs::path backup = m_root / "out" / "Mine.zkv";
    EXPECT_EQ(zvtest::ReadFileBytes(red), zvtest::ReadFileBytes(backup / "Icons" / "1000.png"));
    EXPECT_FALSE(fs::exists(backup / "Icons" / "1002.png"));

    // A new computer: the user's folder holds nothing yet. The program says
    // the database is missing and makes an empty one only on Yes; the
    // restore then fills it.
    auto restoreIntoFreshUser = [&] {
        CloseWindow();
        fs::remove_all(fs::path(CAppPrefMgr::GetInstance()->GetUserDirectory(user).GetString()));
        {
            zvtest::ScriptedModal missing;
            missing.AnswerMessageBox(IDYES);
            OpenWindow();
            ASSERT_EQ(1u, missing.MessageTexts().size());
            EXPECT_EQ(0u, missing.MessageTexts()[0].rfind("Your database was not found where it was expected:", 0));
        }
        zvtest::ScriptedModal restore;
        restore.AnswerFileName((backup / "Mine.zkv").string().c_str());
        restore.AnswerMessageBox(IDYES);
        Command(ID_RESTORE_ZKV_FILE);
        EXPECT_EQ(1u, restore.MessageBoxes().size());
        EXPECT_TRUE(restore.Unanswered().empty());
    };
    auto mine = [&]() -> CRecord* {
        for (POSITION pos = m_view->GetDatabase().GetRecords().GetHeadPosition(); pos;) {
            CRecord* record = static_cast<CRecord*>(m_view->GetDatabase().GetRecords().GetNext(pos));
            if (record->GetField(0) == "mine") return record;
        }
        return nullptr;
    };
    restoreIntoFreshUser();
    ASSERT_NE(nullptr, mine());
    EXPECT_EQ(zvtest::ReadFileBytes(red), zvtest::ReadFileBytes(icons / "1000.png"));
    EXPECT_NE(nullptr, m_view->GetCustomIcons().FindById(1000));
    EXPECT_EQ(1000, m_view->ShownIconOf(*mine()));

    // An older backup, without its icons.
    fs::remove_all(backup / "Icons");
    restoreIntoFreshUser();
    ASSERT_NE(nullptr, mine());
    EXPECT_FALSE(fs::exists(icons / "1000.png"));
    EXPECT_EQ(1000, mine()->GetIcon());
    EXPECT_EQ(7, m_view->ShownIconOf(*mine())) << "its type's icon";
    CloseWindow();
    OpenWindow();
    ASSERT_NE(nullptr, mine());
    EXPECT_EQ(1000, mine()->GetIcon()) << "the id stays for the picture to come back";
    EXPECT_EQ(7, m_view->ShownIconOf(*mine()));
}

// A restore into a user whose icons hold another picture under the id of a
// picture in the backup: the user's picture stays, the backup's comes back
// under a free id, and the restored record and type show it. A picture the
// user holds under the same id comes back as it is.
TEST_F(ViewBackup, ARestoredPictureWhoseIdIsTakenByAnotherComesBackUnderAFreeId)
{
    MakeUsersDatabase();
    CUserItem* user = App().GetCurrentUser();
    const fs::path icons(CAppPrefMgr::GetInstance()->GetIconsDirectory(user).GetString());
    fs::create_directories(icons);
    const fs::path red = zvtest::FixturePath("icons/red.png"), blue = zvtest::FixturePath("icons/blue.png");
    fs::copy_file(red, icons / "1000.png");
    fs::copy_file(blue, icons / "1001.png");
    OpenWindow();
    CStringArray values;
    values.Add("Kind");
    values.Add("mine");
    m_view->GetDatabase().ImportRecord(values, 0, CStringArray(), CString(), 1000, nullptr);
    values[0] = "Blue";
    values[1] = "blue";
    m_view->GetDatabase().ImportRecord(values, 0, CStringArray(), CString(), 1001, nullptr);
    m_view->GetDatabase().GetTypes().FindByName("Kind")->SetIcon(1000);
    ASSERT_EQ(0, m_view->GetDatabase().Save());
    zvtest::ScriptedModal modal;
    BackupIntoOutMine(modal);
    const fs::path backup = m_root / "out" / "Mine.zkv";
    ASSERT_EQ(zvtest::ReadFileBytes(red), zvtest::ReadFileBytes(backup / "Icons" / "1000.png"));

    // The user's picture 1000 is now a blue one, and 1002 is taken too.
    fs::copy_file(blue, icons / "1000.png", fs::copy_options::overwrite_existing);
    fs::copy_file(blue, icons / "1002.png");
    zvtest::ScriptedModal restore;
    restore.AnswerFileName((backup / "Mine.zkv").string().c_str());
    restore.AnswerMessageBox(IDYES);
    Command(ID_RESTORE_ZKV_FILE);
    EXPECT_TRUE(restore.Unanswered().empty());

    CRecord* mine = nullptr;
    CRecord* other = nullptr;
    for (POSITION pos = m_view->GetDatabase().GetRecords().GetHeadPosition(); pos;) {
        CRecord* record = static_cast<CRecord*>(m_view->GetDatabase().GetRecords().GetNext(pos));
        if (record->GetField(0) == "mine") mine = record;
        if (record->GetField(0) == "blue") other = record;
    }
    ASSERT_NE(nullptr, mine);
    ASSERT_NE(nullptr, other);
    EXPECT_EQ(1003, mine->GetIcon());
    EXPECT_EQ(1003, m_view->GetDatabase().GetTypes().FindByName("Kind")->GetIcon());
    EXPECT_EQ(1003, m_view->ShownIconOf(*mine));
    EXPECT_EQ(zvtest::ReadFileBytes(red), zvtest::ReadFileBytes(icons / "1003.png"));
    EXPECT_NE(nullptr, m_view->GetCustomIcons().FindById(1003));
    EXPECT_EQ(zvtest::ReadFileBytes(blue), zvtest::ReadFileBytes(icons / "1000.png"));
    EXPECT_EQ(1001, other->GetIcon()) << "the same picture under its own id";
    CloseWindow();
}

TEST_F(ViewBackup, BackupStopsAtEachCancel)
{
    OpenWindow();
    AddRecord("kept");
    zvtest::ScriptedModal modal;
    const auto cancel = [](CWnd& dialog) { zvtest::ScriptedModal::PressButton(dialog, IDCANCEL); };
    const auto pass = [](CWnd& tip) { zvtest::ScriptedModal::PressButton(tip, IDC_TIP_BUTTON); };
    modal.OnModal(cancel);  // the tip
    Command(ID_BACKUP);
    modal.OnModal(pass);
    modal.AnswerFolder(nullptr);
    Command(ID_BACKUP);
    modal.OnModal(pass);
    modal.AnswerFolder(m_root.Path().string().c_str());
    modal.OnModal(cancel);  // the name
    Command(ID_BACKUP);
    modal.OnModal(pass);
    modal.AnswerFolder(m_root.Path().string().c_str());
    modal.OnModal(TypeExchangeName("Mine"));
    modal.OnModal(cancel);  // the password
    Command(ID_BACKUP);
    EXPECT_TRUE(modal.MessageBoxes().empty());
    EXPECT_EQ(3u, modal.FolderTitles().size());
    EXPECT_FALSE(fs::exists(m_root / "Mine.zkv"));
    EXPECT_TRUE(modal.Unanswered().empty());
}

TEST_F(ViewBackup, RestoreReplacesTheRecordsOnlyAfterYes)
{
    OpenWindow();
    AddRecord("before");
    const fs::path two = BackupOf({"first", "second"}, "two");
    const auto before = zvtest::FolderContents(m_root.Path());
    // No, Enter, Esc and the close button, from a file and from a folder: the
    // database, its file and the attachments stay.
    for (auto how : zvtest::ScriptedModal::kRefusals) {
        for (bool folder : {false, true}) {
            const std::string road = std::string(zvtest::ScriptedModal::NameOf(how)) + (folder ? ", folder" : ", file");
            zvtest::ScriptedModal modal;
            if (folder) {
                modal.OnModal([](CWnd& tip) { zvtest::ScriptedModal::PressButton(tip, IDC_TIP_BUTTON); });
                modal.AnswerFolder(two.parent_path().string().c_str());
            } else {
                modal.AnswerFileName(two.string().c_str());
            }
            modal.RefuseMessageBox(how);
            Command(folder ? ID_RESTORE_ZKV_FOLDER : ID_RESTORE_ZKV_FILE);
            EXPECT_EQ(std::vector<std::string>{"before"}, FirstFields()) << road;
            ASSERT_EQ(1u, modal.MessageBoxes().size()) << road;
            EXPECT_EQ(0u, modal.MessageBoxes()[0].text.find("This operation will destroy the current contents"));
            EXPECT_EQ(zvtest::FilesChangedSince(before, m_root.Path()), std::vector<std::string>{}) << road;
            if (!folder) {
                EXPECT_EQ(std::vector<std::string>{"Restore Database"}, modal.FileDialogTitles());
            }
        }
    }
    zvtest::ScriptedModal modal;

    modal.AnswerFileName(two.string().c_str());
    modal.AnswerMessageBox(IDYES);
    Command(ID_RESTORE_ZKV_FILE);
    EXPECT_EQ((std::vector<std::string>{"first", "second"}), FirstFields());
    EXPECT_EQ(1u, modal.MessageBoxes().size());
    // Saved: the file holds the restored records.
    CDatabaseObj saved;
    ASSERT_EQ(0, saved.Load(m_view->GetDatabase().GetFilePath()));
    EXPECT_EQ(2, saved.GetRecords().GetCount());
}

TEST_F(ViewBackup, ARestoreFromABackupWithAStrayQuoteReplacesNothingUnlessTheUserAgrees)
{
    OpenWindow();
    for (const char* first : {"a", "b", "c", "d", "e", "f", "g"}) AddRecord(first);
    const std::vector<const char*> thirteen = {"r1", "r2", "r3",  "r4",  "r5",  "r6", "r7",
                                               "r8", "r9", "r10", "r11", "r12", "r13"};
    const fs::path path = BackupOf(thirteen, "stray");
    // One stray quote before the first field of the sixth record.
    std::string text = zvtest::ReadFileBytes(path);
    const size_t at = text.find(",r6,");
    ASSERT_NE(std::string::npos, at);
    text.insert(at + 1, "\"");
    std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
    const std::string question = "The file holds 12 record(s) that could be read, but not all of it:\r\n"
                                 "1 line(s) were damaged or cut short and were not imported: line(s) 9.\r\n\r\n"
                                 "Replace the current contents of the database with these records anyway?";

    const auto before = zvtest::FolderContents(m_root.Path());
    for (auto how : zvtest::ScriptedModal::kRefusals) {
        zvtest::ScriptedModal modal;
        modal.AnswerFileName(path.string().c_str());
        modal.AnswerMessageBox(IDYES);
        modal.RefuseMessageBox(how);
        Command(ID_RESTORE_ZKV_FILE);
        EXPECT_EQ((std::vector<std::string>{"a", "b", "c", "d", "e", "f", "g"}), FirstFields())
            << zvtest::ScriptedModal::NameOf(how);
        ASSERT_EQ(2u, modal.MessageBoxes().size());
        EXPECT_EQ(question, modal.MessageBoxes()[1].text);
        EXPECT_EQ(unsigned(MB_YESNO | MB_ICONEXCLAMATION | MB_DEFBUTTON2), modal.MessageBoxes()[1].type);
        EXPECT_EQ(zvtest::FilesChangedSince(before, m_root.Path()), std::vector<std::string>{})
            << zvtest::ScriptedModal::NameOf(how);
    }
    zvtest::ScriptedModal modal;

    modal.AnswerFileName(path.string().c_str());
    modal.AnswerMessageBox(IDYES);
    modal.AnswerMessageBox(IDYES);
    Command(ID_RESTORE_ZKV_FILE);
    std::vector<std::string> expected(thirteen.begin(), thirteen.end());
    expected.erase(expected.begin() + 5);
    EXPECT_EQ(expected, FirstFields());
    EXPECT_EQ(2u, modal.MessageBoxes().size());
    EXPECT_TRUE(modal.Unanswered().empty());
}

TEST_F(ViewBackup, ARestoreThatFindsNothingLeavesTheDatabase)
{
    OpenWindow();
    AddRecord("before");
    fs::create_directories(m_root / "Empty.zkv");
    m_root.WriteFile("Empty.zkv/Empty.zkv", "Zorvikan Zkv File -v4.0\r\nF\r\n");
    zvtest::ScriptedModal modal;
    modal.OnModal([](CWnd& tip) { zvtest::ScriptedModal::PressButton(tip, IDC_TIP_BUTTON); });
    modal.AnswerFolder((m_root / "Empty.zkv").string().c_str());
    modal.AnswerMessageBox(IDYES);
    modal.AnswerMessageBox(IDOK);
    Command(ID_RESTORE_ZKV_FOLDER);
    EXPECT_EQ(std::vector<std::string>{"before"}, FirstFields());
    ASSERT_EQ(2u, modal.MessageBoxes().size());
    EXPECT_EQ("There was an error reading the import file.\r\nThe file holds no records.",
              modal.MessageBoxes()[1].text);
    EXPECT_EQ(std::vector<std::string>{"Select the folder which conatins the Zkv file and attached files"},
              modal.FolderTitles());
}

TEST_F(ViewBackup, TheViewsEndWritesTheNextAutomaticBackup)
{
    OpenWindow();
    AddRecord("kept");
    CUserItem* user = App().GetCurrentUser();
    CAppPrefMgr::GetInstance()->GetPrefs()->SetBackupFileCounter(user, 4);
    CloseWindow();
    EXPECT_TRUE(fs::exists(BackupFolder() / "Backup-0.zkv" / "Backup-0.zkv"));
    EXPECT_EQ(0, CAppPrefMgr::GetInstance()->GetPrefs()->GetBackupFileCounter(user));
}

// The user starts on the sample database, adds a type and a category that
// hold no record and names that differ from others in letter case alone,
// ends the program (its automatic backup) and restores that backup on a new
// computer: every type and category is back with its labels, icon and mask,
// and the twins that came back as one are named.
TEST_F(ViewBackup, TheAutomaticBackupBringsBackEveryTypeAndCategoryAndSaysWhatItCouldNot)
{
    CUserItem* user = App().GetCurrentUser();
    const fs::path folder(CAppPrefMgr::GetInstance()->GetUserDirectory(user).GetString());
    fs::create_directories(folder);
    fs::copy_file(zvtest::FixturePath("db/sample.zdb"), folder / "ZorvikanDatabase.zdb",
                  fs::copy_options::overwrite_existing);
    OpenWindow();
    ASSERT_EQ(12u, FirstFields().size());
    CDatabaseObj& db = m_view->GetDatabase();
    auto addType = [&](const char* name, WORD icon, WORD mask) {
        CBaseItem* type = db.GetTypes().NewItem();
        static_cast<CTypeItem*>(type)->SetName(name);
        type->SetIcon(icon);
        type->SetHiddenMask(mask);
        type->SetField(0, "Tool");
        type->SetField(1, "Lent to");
        db.GetTypes().AddSorted(type);
        return type;
    };
    auto addCategory = [&](const char* name) {
        CBaseItem* category = db.GetCategories().NewItem();
        static_cast<CCategoryItem*>(category)->SetName(name);
        db.GetCategories().AddSorted(category);
    };
    addType("Garden tools", 5, 0x0003);
    const CBaseItem* twin = addType("bank accts", 6, 0);
    addCategory("Unused");
    addCategory("business");
    ASSERT_EQ(0, db.Save());
    // What comes back: all of it, but the twins as one.
    std::multiset<std::string> types = zvtest::TypeDescriptions(db);
    types.erase(zvtest::DescribeType(*twin));
    std::multiset<std::string> categories = zvtest::CategoryNames(db);
    categories.erase("business");
    CloseWindow();
    const fs::path backup = BackupFolder() / "Backup-1.zkv" / "Backup-1.zkv";
    ASSERT_TRUE(fs::exists(backup));

    fs::remove_all(folder);
    {
        // Said, and made empty on Yes, before the restore fills it.
        zvtest::ScriptedModal missing;
        missing.AnswerMessageBox(IDYES);
        OpenWindow();
        ASSERT_EQ(1u, missing.MessageTexts().size());
        EXPECT_EQ(0u, missing.MessageTexts()[0].rfind("Your database was not found where it was expected:", 0));
    }
    zvtest::ScriptedModal modal;
    modal.AnswerFileName(backup.string().c_str());
    modal.AnswerMessageBox(IDYES);
    modal.AnswerMessageBox(IDOK);
    Command(ID_RESTORE_ZKV_FILE);
    EXPECT_EQ(12u, FirstFields().size());
    EXPECT_EQ(types, zvtest::TypeDescriptions(m_view->GetDatabase()));
    EXPECT_EQ(categories, zvtest::CategoryNames(m_view->GetDatabase()));
    ASSERT_EQ(2u, modal.MessageBoxes().size());
    EXPECT_EQ("The database was restored, but not all of its types and categories came back as they were:\r\n"
              "1 type(s) came back as one with a type of the same name (letter case ignored): \"bank accts\" as "
              "\"Bank Accts\".\r\n"
              "1 categor(ies) came back as one with a category of the same name (letter case ignored): \"business\" "
              "as \"Business\".",
              modal.MessageBoxes()[1].text);
    EXPECT_TRUE(modal.Unanswered().empty());
}

}  // namespace
