// The user dialogs over a scratch data root: adding, renaming and deleting
// stand-alone users with their preference sections and folders.
#include <gtest/gtest.h>

#include <windows.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "app/res/ShellDialogsRes.h"
#include "app/services/ZorvikanDesktopApp.h"
#include "app/users/EditUsersDlg.h"
#include "core/prefs/AppPrefMgr.h"
#include "core/prefs/AppPrefs.h"
#include "core/users/UserItem.h"
#include "framework/Controls.h"
#include "framework/WinApp.h"
#include "tests/core/UserRecordTestSupport.h"
#include "tests/support/FolderLink.h"
#include "tests/support/NamingDatabase.h"
#include "tests/support/ScratchDir.h"
#include "tests/support/ScriptedModal.h"

namespace fs = std::filesystem;

namespace {

// Each test runs against a fresh preferences manager rooted in its own scratch folder, so the user
// records, preference sections and user folders it creates never touch real data.
CWinApp theApp("Zorvikan Desktop");

const char kSection[] = "Preferences Standalone";

// The fixture gives each test three users: the current user, a stand-alone Bob, and a Phone user.
// The Edit Users dialog is opened for the current user and lists only Bob.
class UserDialogs : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The manager reads and writes its preferences file and user folders under the scratch
        // root, so every path the tests check lies inside that folder.
        m_manager = std::make_shared<CAppPrefMgr>(CString(m_root.Path().string().c_str()));
        // ReplaceInstance hands back the manager that was installed before, and TearDown puts it
        // back so later tests see the process as it was.
        m_previous = CAppPrefMgr::ReplaceInstance(m_manager);
        // GetPrefsSection returns a reference that is assigned here. TearDown empties it, because
        // it would otherwise outlive the test.
        CZorvikanDesktopApp::GetPrefsSection() = kSection;
        m_prefs = m_manager->GetPrefs();
        // Only type 3 is marked stand-alone by AddUser. The listing test shows just "Bob", so the
        // Phone user and the current user are both left out of the list.
        me = AddUser("Standalone-Me", "_Standalone_Me", 3);
        phone = AddUser("Phone", "phone", 5);
        bob = AddUser("Standalone-Bob", "_Standalone_Bob", 3);
    }
    void TearDown() override
    {
        CZorvikanDesktopApp::GetPrefsSection().Empty();
        CAppPrefMgr::ReplaceInstance(m_previous);
    }
    // The user is added both to the preferences and to the list the dialog edits. A folder is also
    // made for it, so rename and delete find something to move or remove.
    CUserItem* AddUser(const char* display, const char* key, int type)
    {
        auto* user = new CUserItem(zvtest::MakeUserRecord(display, key, type));
        user->SetStandalone(type == 3);
        m_prefs->AddUser(user);
        m_users.AddTail(user);
        fs::create_directories(UserFolder(user));
        return user;
    }
    fs::path UserFolder(CUserItem* user) { return fs::path(m_manager->GetUserDirectory(user).GetString()); }
    std::string PrefsText() { return zvtest::ReadFileBytes(m_manager->GetPreferencesFilePath().GetString()); }
    bool HasSection(const std::string& name) { return PrefsText().find("[" + name + "]") != std::string::npos; }

    // Reads the texts of the users list box row by row through LB_GETCOUNT and LB_GETTEXT, in
    // display order.
    static std::vector<std::string> Rows(CWnd& wnd)
    {
        std::vector<std::string> rows;
        HWND list = ::GetDlgItem(wnd.m_hWnd, IDC_USERS_LIST);
        const int count = (int)::SendMessageA(list, LB_GETCOUNT, 0, 0);
        for (int i = 0; i < count; ++i) {
            char text[256] = {};
            ::SendMessageA(list, LB_GETTEXT, i, (LPARAM)text);
            rows.push_back(text);
        }
        return rows;
    }
    // LB_SETCURSEL sends no notification of its own. The WM_COMMAND with LBN_SELCHANGE that
    // follows makes the dialog react as if the row had been clicked.
    static void Select(CWnd& wnd, int row)
    {
        HWND list = ::GetDlgItem(wnd.m_hWnd, IDC_USERS_LIST);
        ::SendMessageA(list, LB_SETCURSEL, row, 0);
        ::SendMessageA(wnd.m_hWnd, WM_COMMAND, MAKEWPARAM(IDC_USERS_LIST, LBN_SELCHANGE), (LPARAM)list);
    }
    static bool Enabled(CWnd& wnd, int id) { return ::IsWindowEnabled(::GetDlgItem(wnd.m_hWnd, id)) != FALSE; }
    // The name dialog: types the name and presses OK.
    static zvtest::ScriptedModal::ModalStep TypeName(const char* name, std::string* shown = nullptr)
    {
        return [name, shown](CWnd& wnd) {
            if (shown) {
                CString text;
                wnd.GetDlgItemText(IDC_USER_NAME, text);
                *shown = text.GetString();
            }
            wnd.SetDlgItemText(IDC_USER_NAME, name);
            zvtest::ScriptedModal::PressButton(wnd, IDOK);
        };
    }
    // Closes the Edit Users dialog with OK, so that DoModal returns IDOK.
    static void Done(CWnd& wnd) { zvtest::ScriptedModal::PressButton(wnd, IDOK); }
    // Edit Users > New with this name typed and OK pressed, then the list
    // closed by OK: the rows the list shows after it.
    std::vector<std::string> AddThroughNew(zvtest::ScriptedModal& modal, const char* typed)
    {
        std::vector<std::string> rows;
        // The steps are queued in the order the dialogs open. Pressing New opens the name dialog
        // inside this step, and the step queued next answers it. The rows are read only after that
        // dialog closes.
        modal.OnModal([&rows](CWnd& wnd) {
            zvtest::ScriptedModal::PressButton(wnd, IDC_USERS_NEW);
            rows = Rows(wnd);
            Done(wnd);
        });
        modal.OnModal(TypeName(typed));
        // The dialog is given the shared user list, the current user and no parent window.
        CEditUsersDlg dlg(m_users, me, nullptr);
        EXPECT_EQ(dlg.DoModal(), IDOK);
        return rows;
    }

    zvtest::ScratchDir m_root{"users"};
    std::shared_ptr<CAppPrefMgr> m_manager;
    std::shared_ptr<CAppPrefMgr> m_previous;
    std::shared_ptr<CAppPrefs> m_prefs;
    CUserList m_users;
    CUserItem* me = nullptr;
    CUserItem* phone = nullptr;
    CUserItem* bob = nullptr;
};

// The Edit and Delete buttons start disabled and are enabled only once a row is chosen.
TEST_F(UserDialogs, ListsOtherStandaloneUsersWithButtonsOffUntilARowIsChosen)
{
    zvtest::ScriptedModal modal;
    std::vector<std::string> rows;
    bool editAtFirst = true, deleteAtFirst = true, editLater = false, deleteLater = false;
    modal.OnModal([&](CWnd& wnd) {
        rows = Rows(wnd);
        editAtFirst = Enabled(wnd, IDC_USERS_EDIT);
        deleteAtFirst = Enabled(wnd, IDC_USERS_DELETE);
        Select(wnd, 0);
        editLater = Enabled(wnd, IDC_USERS_EDIT);
        deleteLater = Enabled(wnd, IDC_USERS_DELETE);
        Done(wnd);
    });
    CEditUsersDlg dlg(m_users, me, nullptr);
    EXPECT_EQ(dlg.DoModal(), IDOK);
    EXPECT_EQ(rows, std::vector<std::string>{"Bob"});
    EXPECT_FALSE(editAtFirst);
    EXPECT_FALSE(deleteAtFirst);
    EXPECT_TRUE(editLater);
    EXPECT_TRUE(deleteLater);
}

// The typed name loses its spaces and gains the stand-alone prefixes. "  Carl  " becomes the
// display name "Standalone-Carl" and the key "_Standalone_Carl". The user becomes the fourth in
// the list, after the three from the fixture.
TEST_F(UserDialogs, NewUserIsTrimmedStoredAndListed)
{
    zvtest::ScriptedModal modal;
    EXPECT_EQ(AddThroughNew(modal, "  Carl  "), (std::vector<std::string>{"Bob", "Carl"}));
    ASSERT_EQ(m_users.GetCount(), 4);
    auto* carl = static_cast<CUserItem*>(m_users.GetTail());
    EXPECT_STREQ(carl->GetDisplayName().GetString(), "Standalone-Carl");
    EXPECT_STREQ(carl->GetKeyName().GetString(), "_Standalone_Carl");
    EXPECT_TRUE(carl->IsStandalone());
    // The new user's section must already be in the preferences file on disk, not only in memory.
    EXPECT_TRUE(HasSection(carl->GetSectionName().GetString()));
    EXPECT_TRUE(modal.MessageBoxes().empty());
}

// A new user whose section cannot be written (a folder stands where the
// preferences file was) is not added: the user is told so with the system's
// reason, and the list and the users stay as they were.
TEST_F(UserDialogs, ANewUserWhoseSectionCannotBeWrittenIsToldAndNotAdded)
{
    // Putting a folder where the preferences file was makes every write to that file fail.
    const fs::path prefs(m_manager->GetPreferencesFilePath().GetString());
    fs::remove(prefs);
    fs::create_directory(prefs);
    zvtest::ScriptedModal modal;
    // One answer is queued for the single error message the dialog should show.
    modal.AnswerMessageBox(IDOK);
    EXPECT_EQ(AddThroughNew(modal, "  Carl  "), std::vector<std::string>{"Bob"});
    EXPECT_EQ(m_users.GetCount(), 3);
    ASSERT_EQ(modal.MessageBoxes().size(), 1u);
    const std::string told = modal.MessageBoxes()[0].text;
    const std::string first = "The user \"Carl\" could not be added: the preferences file could not be written.";
    EXPECT_EQ(told.substr(0, first.size()), first);
    // The four extra characters only require that some text from the system follows the fixed
    // sentence. Its wording differs from one system to another, so it is not compared.
    EXPECT_GT(told.size(), first.size() + 4) << "the system's reason follows: " << told;
    EXPECT_TRUE(modal.Unanswered().empty());
}

// Names are compared after trimming and without regard to letter case. The current user's own name
// is refused too, even though it is not in the list.
TEST_F(UserDialogs, NewNamesThatAreBlankOrTakenAreRefused)
{
    struct Case {
        const char* typed;
        const char* message;
    } cases[] = {
        {"   ", "Blank user name is not allowed."}, {"", "Blank user name is not allowed."},
        {"bob", "Username already exists."},        {" BOB ", "Username already exists."},
        {"me", "Username already exists."},  // the current user, not listed
    };
    for (const Case& c : cases) {
        // Each case gets a fresh script, so an answer left over from one case cannot close a
        // message box in the next.
        zvtest::ScriptedModal modal;
        modal.AnswerMessageBox(IDOK);
        AddThroughNew(modal, c.typed);
        ASSERT_EQ(modal.MessageBoxes().size(), 1u) << c.typed;
        EXPECT_EQ(modal.MessageBoxes()[0].text, c.message) << c.typed;
        EXPECT_EQ(modal.MessageBoxes()[0].caption, "Invalid Username");
        EXPECT_EQ(m_users.GetCount(), 3) << c.typed;
    }
}

TEST_F(UserDialogs, KeyNameOfAnotherUserIsTakenToo)
{
    // "Zed" would make the key "_Standalone_Zed". That matches this user's key "_Standalone_zed"
    // when letter case is ignored, even though the display names differ, so the new name is
    // refused.
    AddUser("Somebody", "_Standalone_zed", 3);
    zvtest::ScriptedModal modal;
    modal.AnswerMessageBox(IDOK);
    AddThroughNew(modal, "Zed");
    EXPECT_EQ(modal.MessageTexts(), std::vector<std::string>{"Username already exists."});
    // Four users: the three from the fixture plus the one added at the start of this test.
    EXPECT_EQ(m_users.GetCount(), 4);
}

TEST_F(UserDialogs, RenameMovesFolderAndSectionAndKeepsTheCurrentUser)
{
    // A database file in Bob's folder shows that the folder is moved with its contents, not made
    // again empty.
    std::ofstream(UserFolder(bob) / "ZorvikanDatabase.zdb") << "db";
    const std::string oldSection = bob->GetSectionName().GetString();
    const fs::path oldFolder = UserFolder(bob);
    zvtest::ScriptedModal modal;
    std::vector<std::string> rows;
    std::string shown;
    modal.OnModal([&](CWnd& wnd) {
        Select(wnd, 0);
        zvtest::ScriptedModal::PressButton(wnd, IDC_USERS_EDIT);
        rows = Rows(wnd);
        Done(wnd);
    });
    // The name dialog should offer Bob's short name, and is answered with " Robert " so that
    // trimming is checked on rename too.
    modal.OnModal(TypeName(" Robert ", &shown));
    CEditUsersDlg dlg(m_users, me, nullptr);
    EXPECT_EQ(dlg.DoModal(), IDOK);

    EXPECT_EQ(shown, "Bob");
    EXPECT_EQ(rows, std::vector<std::string>{"Robert"});
    EXPECT_STREQ(bob->GetDisplayName().GetString(), "Standalone-Robert");
    EXPECT_STREQ(bob->GetKeyName().GetString(), "_Standalone_Robert");
    EXPECT_FALSE(fs::exists(oldFolder));
    EXPECT_TRUE(fs::exists(UserFolder(bob) / "ZorvikanDatabase.zdb"));
    EXPECT_FALSE(HasSection(oldSection));
    EXPECT_TRUE(HasSection(bob->GetSectionName().GetString()));
    // Renaming another user must leave the section's current user pointing at the same key.
    EXPECT_STREQ(m_prefs->GetCurrentUser(kSection).GetString(), "_Standalone_Me");
    EXPECT_TRUE(modal.MessageBoxes().empty());
}

// Each case starts again from Bob as he was, so a wrong rename in one case shows up in the checks
// of that same case.
TEST_F(UserDialogs, RenamesThatClashOrAreBlankChangeNothing)
{
    AddUser("Standalone-Ann", "_Standalone_Ann", 3);
    struct Case {
        const char* typed;
        // Typing Bob's own name again is accepted silently and changes nothing.
        const char* message;  // null: silently unchanged
    } cases[] = {
        {"BOB", "Username already exists."},  // letter case only
        {"ann", "Username already exists."},       {"Me", "Username already exists."},
        {"  ", "Blank user name is not allowed."}, {"Bob", nullptr},
    };
    for (const Case& c : cases) {
        zvtest::ScriptedModal modal;
        // An answer is queued only when a message is expected, so an unexpected message box is
        // left unanswered.
        if (c.message) modal.AnswerMessageBox(IDOK);
        modal.OnModal([&](CWnd& wnd) {
            Select(wnd, 0);  // Bob
            zvtest::ScriptedModal::PressButton(wnd, IDC_USERS_EDIT);
            Done(wnd);
        });
        modal.OnModal(TypeName(c.typed));
        CEditUsersDlg dlg(m_users, me, nullptr);
        EXPECT_EQ(dlg.DoModal(), IDOK);
        EXPECT_EQ(modal.MessageTexts(), c.message ? std::vector<std::string>{c.message} : std::vector<std::string>{})
            << c.typed;
        EXPECT_STREQ(bob->GetDisplayName().GetString(), "Standalone-Bob") << c.typed;
        EXPECT_TRUE(fs::exists(UserFolder(bob))) << c.typed;
    }
}

TEST_F(UserDialogs, DeleteAsksThenRemovesTheUserWithFolderAndSection)
{
    const fs::path folder = UserFolder(bob);
    const std::string section = bob->GetSectionName().GetString();
    // No, Enter, Esc and the close button keep the user, its folder and its
    // section.
    for (auto how : zvtest::ScriptedModal::kRefusals) {
        zvtest::ScriptedModal modal;
        modal.RefuseMessageBox(how);
        modal.OnModal([&](CWnd& wnd) {
            Select(wnd, 0);
            zvtest::ScriptedModal::PressButton(wnd, IDC_USERS_DELETE);
            Done(wnd);
        });
        // The snapshot is taken before the dialog opens, so any file the refused delete writes
        // shows up as changed.
        const auto before = zvtest::FolderContents(m_root.Path());
        CEditUsersDlg dlg(m_users, me, nullptr);
        EXPECT_EQ(dlg.DoModal(), IDOK);
        EXPECT_EQ(modal.MessageTexts(),
                  std::vector<std::string>{"Are you really sure you want to delete the selected item?"});
        EXPECT_EQ(m_users.GetCount(), 3) << zvtest::ScriptedModal::NameOf(how);
        EXPECT_TRUE(fs::exists(folder));
        EXPECT_EQ(zvtest::FilesChangedSince(before, m_root.Path()), std::vector<std::string>{})
            << zvtest::ScriptedModal::NameOf(how);
    }
    // Answering Yes really deletes Bob. He was the only listed row, so the list is empty
    // afterwards, and the current user's folder is left alone.
    zvtest::ScriptedModal modal;
    modal.AnswerMessageBox(IDYES);
    std::vector<std::string> rows{"x"};
    modal.OnModal([&](CWnd& wnd) {
        Select(wnd, 0);
        zvtest::ScriptedModal::PressButton(wnd, IDC_USERS_DELETE);
        rows = Rows(wnd);
        Done(wnd);
    });
    CEditUsersDlg dlg(m_users, me, nullptr);
    EXPECT_EQ(dlg.DoModal(), IDOK);
    EXPECT_TRUE(rows.empty());
    EXPECT_EQ(m_users.GetCount(), 2);
    EXPECT_EQ(m_users.Find(bob), nullptr);
    EXPECT_FALSE(fs::exists(folder));
    EXPECT_FALSE(HasSection(section));
    EXPECT_TRUE(fs::exists(UserFolder(me)));
}

// A folder set apart from the default place is found through the user's setting and deleted with
// him.
TEST_F(UserDialogs, DeletingAUserWithACustomFolderDeletesThatFolder)
{
    const fs::path custom = m_root / "elsewhere" / "bobdata";
    fs::create_directories(custom);
    m_prefs->SetUserDirectory(bob, custom.string().c_str());
    zvtest::ScriptedModal modal;
    modal.AnswerMessageBox(IDYES);
    modal.OnModal([&](CWnd& wnd) {
        Select(wnd, 0);
        zvtest::ScriptedModal::PressButton(wnd, IDC_USERS_DELETE);
        Done(wnd);
    });
    CEditUsersDlg dlg(m_users, me, nullptr);
    EXPECT_EQ(dlg.DoModal(), IDOK);
    EXPECT_FALSE(fs::exists(custom));
    EXPECT_EQ(m_users.GetCount(), 2);
}

// These are the contents written to picture files and to attachment files, so that kept files can
// be compared byte for byte.
const std::string kPng = std::string("\x89PNG\r\n\x1a\n", 8) + "picture";
const std::string kBlocks(16, '\x33');

// Every test here deletes Bob the same way and checks the messages the dialog shows and what is
// left on disk.
class UserDialogsDelete : public UserDialogs {
protected:
    // Delete of Bob answered Yes, then Done: the texts of the messages.
    std::vector<std::string> DeleteBob()
    {
        zvtest::ScriptedModal modal;
        // Two answers are queued: Yes for the confirmation, then OK for the message that reports
        // the outcome.
        modal.AnswerMessageBox(IDYES);
        modal.AnswerMessageBox(IDOK);
        modal.OnModal([&](CWnd& wnd) {
            Select(wnd, 0);
            zvtest::ScriptedModal::PressButton(wnd, IDC_USERS_DELETE);
            // The rows are read after the delete returns, to see whether Bob is still listed.
            m_rows = Rows(wnd);
            Done(wnd);
        });
        CEditUsersDlg dlg(m_users, me, nullptr);
        EXPECT_EQ(dlg.DoModal(), IDOK);
        return modal.MessageTexts();
    }
    static std::string Asked() { return "Are you really sure you want to delete the selected item?"; }

    std::vector<std::string> m_rows;
};

// Bob's folder is one of his own choosing: his own numbered pictures,
// attachments of the program's forms his database does not name, a link
// named like a program folder, and the folder of the current user inside
// it. Only what his database names goes, and the message says where the
// rest was kept.
TEST_F(UserDialogsDelete, TakesOnlyWhatTheUsersDatabaseNamesAndSaysWhatWasKept)
{
    const fs::path documents = m_root / "Documents";
    // Bob's database names the attachments 0x1a2b3 and 7 and the picture 1000. Only the files
    // written just below under those names are the program's own.
    ASSERT_EQ(zvtest::WriteNamingDatabase(documents, {0x1a2b3, 7}, {1000}), 0);
    for (const char* name : {"Files/1a2b3.zfa", "Files/Cut/7.zfa"})
        m_root.WriteFile("Documents/" + std::string(name), kBlocks);
    m_root.WriteFile("Documents/Icons/1000.png", kPng);
    // Bob's own files look like the program's but do not match a named file exactly. Examples are
    // the zero-padded 0001a2b3.zfa, pictures with other numbers, and an unnamed file in Cut. All
    // of them must survive.
    const zvtest::FolderFiles own{{"Icons/12.png", kPng},
                                  {"Icons/256.png", kPng},
                                  {"Icons/1024.png", kPng},
                                  {"Files/0001a2b3.zfa", kBlocks},
                                  {"Files/Cut/00c0ffee.zfa", kBlocks},
                                  {"letter.doc", "the user's"}};
    for (const auto& file : own) m_root.WriteFile("Documents/" + file.first, file.second);
    m_root.WriteFile("outside/7.zfa", kBlocks);
    // The link leads out of Bob's folder. The file behind it, outside/7.zfa, has a name his
    // database uses and must not be deleted through the link.
    ASSERT_TRUE(zvtest::MakeLink(documents / "Files.zvsync-old", m_root / "outside"));
    // The current user's folder lies in Bob's.
    ASSERT_EQ(zvtest::WriteNamingDatabase(documents / "me", {0x1a2b3}, {1000}), 0);
    m_root.WriteFile("Documents/me/Files/1a2b3.zfa", "my attachment");
    m_prefs->SetUserDirectory(me, (documents / "me").string().c_str());
    m_prefs->SetUserDirectory(bob, documents.string().c_str());
    const zvtest::FolderFiles mine = zvtest::FolderContents(documents / "me");
    const std::string section = bob->GetSectionName().GetString();

    // The message lists each folder in which kept files remain. Documents/me and the link are not
    // listed.
    EXPECT_EQ(DeleteBob(),
              (std::vector<std::string>{
                  Asked(), "The user \"Bob\" was deleted.\r\n\r\nFiles that Zorvikan did not make were "
                           "kept where they were, in:\r\n" +
                               documents.string() + "\r\n" + (documents / "Files").string() + "\r\n" +
                               (documents / "Files" / "Cut").string() + "\r\n" + (documents / "Icons").string()}));
    EXPECT_TRUE(m_rows.empty());
    EXPECT_EQ(m_users.GetCount(), 2);
    EXPECT_FALSE(HasSection(section));
    zvtest::FolderFiles left;
    // The current user's folder and the link are left out here, because they are compared
    // separately below. The lengths 3 and 17 are those of "me/" and "Files.zvsync-old/".
    for (const auto& file : zvtest::FolderContents(documents))
        if (file.first.compare(0, 3, "me/") != 0 && file.first.compare(0, 17, "Files.zvsync-old/") != 0)
            left.insert(file);
    EXPECT_EQ(left, own);
    EXPECT_EQ(zvtest::FolderContents(documents / "me"), mine);
    EXPECT_EQ(zvtest::FolderContents(m_root / "outside"), (zvtest::FolderFiles{{"7.zfa", kBlocks}}));
}

// Two users whose folder is one, spelled two ways: deleting one keeps the
// other's database and attachments byte for byte, and says so.
TEST_F(UserDialogsDelete, KeepsTheFolderItSharesWithAnotherUserAndSaysWhy)
{
    const fs::path shared = m_root / "Shared";
    ASSERT_EQ(zvtest::WriteNamingDatabase(shared, {0x10}, {}), 0);
    m_root.WriteFile("Shared/Files/10.zfa", kBlocks);
    m_prefs->SetUserDirectory(me, shared.string().c_str());
    // Upper case and a trailing backslash name the same folder on Windows. The delete must still
    // see that both users share it, and the message quotes Bob's spelling.
    std::string spelled = shared.string() + "\\";
    for (char& c : spelled) c = static_cast<char>(::toupper(static_cast<unsigned char>(c)));
    m_prefs->SetUserDirectory(bob, spelled.c_str());
    const zvtest::FolderFiles before = zvtest::FolderContents(shared);
    const std::string section = bob->GetSectionName().GetString();
    EXPECT_EQ(DeleteBob(),
              (std::vector<std::string>{Asked(), "The user \"Bob\" was deleted.\r\n\r\nThe folder " + spelled +
                                                     " is also the folder of the user Me: its database "
                                                     "and files were kept for that user."}));
    // Nothing in the shared folder may change, not even Bob's attachment 10.zfa, because the
    // current user's database names it too.
    EXPECT_EQ(zvtest::FolderContents(shared), before);
    EXPECT_FALSE(HasSection(section));
    EXPECT_EQ(m_users.GetCount(), 2);
}

// Bob's folder holds the current user's folder where his attachments go:
// the delete never enters it, so Bob's attachment there stays with the
// current user's files, and the message names that folder and whose it is.
TEST_F(UserDialogsDelete, NamesTheOtherUsersFolderItsFolderHoldsAndKeepsItWhole)
{
    const fs::path documents = m_root / "Documents";
    ASSERT_EQ(zvtest::WriteNamingDatabase(documents, {0x20}, {}), 0);
    m_root.WriteFile("Documents/Files/20.zfa", kBlocks);
    // The current user's folder is Documents/Files, the folder where Bob's attachments go. Bob's
    // 20.zfa lies in it and is kept with the current user's files.
    const fs::path mine = documents / "Files";
    ASSERT_EQ(zvtest::WriteNamingDatabase(mine, {0x30}, {}), 0);
    m_root.WriteFile("Documents/Files/Files/30.zfa", "my attachment");
    m_prefs->SetUserDirectory(me, mine.string().c_str());
    m_prefs->SetUserDirectory(bob, documents.string().c_str());
    const zvtest::FolderFiles before = zvtest::FolderContents(mine);

    const std::vector<std::string> said = DeleteBob();
    ASSERT_EQ(said.size(), 2u);
    EXPECT_NE(said[1].find("The folder " + mine.string() + " is also the folder of the user Me"), std::string::npos)
        << said[1];
    EXPECT_EQ(zvtest::FolderContents(mine), before);
    // Bob's database itself, outside the current user's folder, is still deleted.
    EXPECT_FALSE(fs::exists(documents / "ZorvikanDatabase.zdb"));
}

// What cannot be deleted (a file another program holds) keeps the user,
// listed and with the section, and the message says what is left where.
TEST_F(UserDialogsDelete, AFailedDeleteKeepsTheUserAndSaysWhatIsLeftWhere)
{
    const fs::path custom = m_root / "bobdata";
    ASSERT_EQ(zvtest::WriteNamingDatabase(custom, {0x30}, {}), 0);
    m_root.WriteFile("bobdata/Files/30.zfa", kBlocks);
    m_prefs->SetUserDirectory(bob, custom.string().c_str());
    const std::string database = zvtest::ReadFileBytes(custom / "ZorvikanDatabase.zdb");
    // The handle shares only reading, so no other process may delete the file while it is open,
    // and the delete of Bob fails on it.
    const HANDLE held = ::CreateFileW((custom / "Files" / "30.zfa").wstring().c_str(), GENERIC_READ, FILE_SHARE_READ,
                                      nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(held, INVALID_HANDLE_VALUE);
    const std::string section = bob->GetSectionName().GetString();
    EXPECT_EQ(DeleteBob(), (std::vector<std::string>{
                               Asked(), "The user \"Bob\" was not deleted.\r\n\r\nSome of Zorvikan's files could not "
                                        "be erased and are still there, with the user's settings, in:\r\n" +
                                            custom.string() + "\r\n" + (custom / "Files").string()}));
    ::CloseHandle(held);
    EXPECT_EQ(m_rows, std::vector<std::string>{"Bob"});
    EXPECT_EQ(m_users.GetCount(), 3);
    EXPECT_TRUE(HasSection(section));
    // When the delete fails, Bob's database must be left byte for byte as it was, so his files
    // stay tied to him.
    EXPECT_EQ(zvtest::ReadFileBytes(custom / "ZorvikanDatabase.zdb"), database);
}

// Bob's database cut short, random, zeroed, empty or missing, beside his 20
// attachments and 3 pictures: which of his files are the program's cannot be
// told. Bob stays, listed and with his section, the message says why and
// where his files are, and every file is as it was, byte for byte: his
// backups and lists too.
TEST_F(UserDialogsDelete, AUserWhoseDatabaseCannotBeReadIsKeptAndToldWhereHisFilesAre)
{
    // Each case damages the database in its own way. In every case the program cannot tell which
    // files belong to it, so nothing may be deleted or moved.
    const struct {
        const char* what;
        void (*spoil)(const fs::path& database);
    } cases[] = {
        {"cut short", [](const fs::path& db) { zvtest::SetFileLength(db, fs::file_size(db) / 2); }},
        {"random",
         [](const fs::path& db) {
             std::ofstream(db, std::ios::binary | std::ios::trunc) << std::string(3000, '\xa7');
         }},
        {"zeroed",
         [](const fs::path& db) {
             const std::string zeros(fs::file_size(db), '\0');
             std::ofstream(db, std::ios::binary | std::ios::trunc) << zeros;
         }},
        {"empty", [](const fs::path& db) { std::ofstream(db, std::ios::binary | std::ios::trunc).flush(); }},
        {"missing", [](const fs::path& db) { fs::remove(db); }},
    };
    const fs::path folder = UserFolder(bob);
    // The folder text as the manager gives it is the spelling the message quotes.
    const CString folderText = m_manager->GetUserDirectory(bob);
    const fs::path backups(m_manager->GetUserBackupDirectory(bob).GetString());
    const fs::path lists(m_manager->GetUserSmartTypesFolder(bob).GetString());
    const std::string section = bob->GetSectionName().GetString();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case begins from an empty folder, because the previous case left its damaged
        // database behind.
        fs::remove_all(folder);
        std::vector<int32_t> ids;
        // The ids 0x101 to 0x114 make 20 attachments, written as Files/101.zfa up to
        // Files/114.zfa.
        for (int32_t id = 0x101; id <= 0x114; ++id) ids.push_back(id);
        ASSERT_EQ(zvtest::WriteNamingDatabase(folder, ids, {2000, 2001, 2002}), 0);
        for (const int32_t id : ids) {
            char name[32];
            std::snprintf(name, sizeof name, "Files/%x.zfa", static_cast<unsigned>(id));
            std::ofstream(folder / name, std::ios::binary) << kBlocks;
        }
        fs::create_directories(folder / "Icons");
        for (const char* picture : {"2000.png", "2001.png", "2002.png"})
            std::ofstream(folder / "Icons" / picture, std::ios::binary) << kPng;
        // Backups and smart lists are made in the folders the manager reports for Bob. The
        // snapshot covers the whole root, so they are checked even when they lie outside his
        // folder.
        fs::create_directories(backups);
        std::ofstream(backups / "Backup-1.zkv", std::ios::binary) << "a backup";
        fs::create_directories(lists);
        std::ofstream(lists / "SmartTypes.xml", std::ios::binary) << "<smart/>";
        c.spoil(folder / "ZorvikanDatabase.zdb");
        // The snapshot is taken after the damage, so a later change by the delete is the only
        // thing FilesChangedSince can report.
        const zvtest::FolderFiles before = zvtest::FolderContents(m_root.Path());

        EXPECT_EQ(DeleteBob(), (std::vector<std::string>{
                                   Asked(), "The user \"Bob\" was not deleted.\r\n\r\nThe database " +
                                                std::string(folderText.GetString()) +
                                                "\\ZorvikanDatabase.zdb is missing or could not be read, so "
                                                "Zorvikan cannot tell which of the files in " +
                                                std::string(folderText.GetString()) +
                                                " are its own: none of them was deleted or moved, and the user "
                                                "keeps the settings."}));
        EXPECT_EQ(m_rows, std::vector<std::string>{"Bob"});
        EXPECT_EQ(m_users.GetCount(), 3);
        EXPECT_TRUE(HasSection(section));
        EXPECT_EQ(zvtest::FilesChangedSince(before, m_root.Path()), std::vector<std::string>{});
    }
}

}  // namespace
