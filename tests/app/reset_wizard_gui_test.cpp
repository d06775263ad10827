// The reset over a scratch data root and a private registry: archiving and
// erasing one user or all users with their folder layouts, and the wizard's
// questions, results and end.
#include <gtest/gtest.h>

#include <windows.h>
#include <prsht.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/res/ShellDialogsRes.h"
#include "app/reset/ResetDBWizard.h"
#include "app/reset/ResetDatabase.h"
#include "core/prefs/AppPrefMgr.h"
#include "core/prefs/AppPrefs.h"
#include "core/users/UserItem.h"
#include "tests/core/UserRecordTestSupport.h"
#include "tests/support/DialogLayout.h"
#include "tests/support/FolderLink.h"
#include "tests/support/NamingDatabase.h"
#include "tests/support/RemovableDrive.h"
#include "tests/support/ScratchDir.h"
#include "tests/support/ScratchRegistry.h"
#include "tests/support/ScriptedModal.h"

namespace fs = std::filesystem;

namespace {

CString Str(const fs::path& p) { return CString(p.string().c_str()); }

void Touch(const fs::path& path, const std::string& bytes = "x")
{
    fs::create_directories(path.parent_path());
    FILE* f = _wfopen(path.wstring().c_str(), L"wb");
    ASSERT_NE(f, nullptr);
    fwrite(bytes.data(), 1, bytes.size(), f);
    fclose(f);
}

// What the program writes in a file of that name: a stored attachment is
// whole 8-byte blocks, a picture a PNG.
std::string ProgramBytes(const std::string& name)
{
    if (name.size() > 4 && name.compare(name.size() - 4, 4, ".zfa") == 0) return std::string(16, '\x33');
    if (name.size() > 4 && name.compare(name.size() - 4, 4, ".png") == 0)
        return std::string("\x89PNG\r\n\x1a\n", 8) + "picture";
    return "x";
}

class Reset : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_registry.IsActive());
        fs::create_directories(DataRoot());
        m_manager = std::make_shared<CAppPrefMgr>(Str(DataRoot()));
        m_previous = CAppPrefMgr::ReplaceInstance(m_manager);
        ann = AddUser("Ann", "ann");
        bob = AddUser("Bob", "bob");
    }
    void TearDown() override { CAppPrefMgr::ReplaceInstance(m_previous); }
    fs::path DataRoot() const { return m_root / "Zorvikan"; }
    CUserItem* AddUser(const char* display, const char* key)
    {
        auto* user = new CUserItem(zvtest::MakeUserRecord(display, key, 3));
        m_manager->GetPrefs()->AddUser(user);
        m_users.AddTail(user);
        // A database that reads as one: a folder whose database cannot be
        // read is left whole.
        EXPECT_EQ(zvtest::WriteNamingDatabase(UserFolder(user), {}, {}), 0);
        Touch(BackupFolder(user) / "Backup-1.zkv");
        return user;
    }
    fs::path UserFolder(CUserItem* user) { return m_manager->GetUserDirectory(user).GetString(); }
    fs::path BackupFolder(CUserItem* user) { return m_manager->GetUserBackupDirectory(user).GetString(); }
    std::unique_ptr<CResetDatabase> MakeReset(CUserItem* current)
    {
        auto reset = std::make_unique<CResetDatabase>(m_users, current, Str(DataRoot()));
        reset->SetPluginRemoval([this] { return ++m_pluginRemovals, m_pluginRemovalResult; });
        return reset;
    }

    zvtest::ScratchRegistry m_registry;
    zvtest::ScratchDir m_root{"reset"};
    std::shared_ptr<CAppPrefMgr> m_manager, m_previous;
    CUserList m_users;
    CUserItem* ann = nullptr;
    CUserItem* bob = nullptr;
    int m_pluginRemovals = 0;
    int m_pluginRemovalResult = 1;
};

TEST_F(Reset, ArchiveNamesNeverReuseAnOlderArchive)
{
    const fs::path base = m_root / "data";
    EXPECT_EQ(std::string(UniqueArchiveName(Str(base)).GetString()), base.string() + ".old");
    fs::create_directories(base.string() + ".old");
    EXPECT_EQ(std::string(UniqueArchiveName(Str(base)).GetString()), base.string() + ".old2");
    fs::create_directories(base.string() + ".old2");
    EXPECT_EQ(std::string(UniqueArchiveName(Str(base)).GetString()), base.string() + ".old3");
}

TEST_F(Reset, ArchivingTheCurrentUserKeepsFolderAndBackupInTheArchive)
{
    const fs::path folder = UserFolder(ann);
    auto reset = MakeReset(ann);
    EXPECT_EQ(kResetDone, reset->Reset(true, true, false));
    const fs::path archive = folder.string() + ".old";
    EXPECT_TRUE(fs::exists(archive / "ann" / "ZorvikanDatabase.zdb"));
    EXPECT_TRUE(fs::exists(archive / "Backup" / "ann" / "Backup-1.zkv"));
    EXPECT_FALSE(fs::exists(folder));
    EXPECT_TRUE(fs::exists(UserFolder(bob) / "ZorvikanDatabase.zdb"));
    EXPECT_EQ(0, m_pluginRemovals);

    // A second archive of the same user lands beside the first, not in it.
    Touch(folder / "ZorvikanDatabase.zdb", "second");
    EXPECT_EQ(kResetDone, reset->Reset(true, true, false));
    EXPECT_TRUE(fs::exists(fs::path(folder.string() + ".old2") / "ann" / "ZorvikanDatabase.zdb"));
    EXPECT_FALSE(fs::exists(archive / "ann" / "ann"));
}

TEST_F(Reset, ArchivingAllUsersRenamesTheRootAfterGatheringCustomFolders)
{
    const fs::path custom = m_root / "elsewhere" / "bobdata";
    ASSERT_EQ(zvtest::WriteNamingDatabase(custom, {}, {}), 0);
    m_manager->GetPrefs()->SetUserDirectory(bob, Str(custom));
    Touch(DataRoot().string() + ".old" + "/marker");  // an older archive stays as it was
    auto reset = MakeReset(ann);
    EXPECT_EQ(kResetDone, reset->Reset(false, true, false));
    const fs::path archive = DataRoot().string() + ".old2";
    EXPECT_FALSE(fs::exists(DataRoot()));
    EXPECT_TRUE(fs::exists(archive / "ann" / "ZorvikanDatabase.zdb"));
    EXPECT_TRUE(fs::exists(archive / "bobdata" / "ZorvikanDatabase.zdb"));
    EXPECT_TRUE(fs::exists(archive / "Preferences" / "Preferences.ini"));
    EXPECT_TRUE(fs::exists(archive / "Backup" / "ann" / "Backup-1.zkv"));
    EXPECT_FALSE(fs::exists(custom));
    EXPECT_TRUE(fs::exists(DataRoot().string() + ".old/marker"));
    EXPECT_FALSE(fs::exists(DataRoot().string() + ".old/Zorvikan"));
}

// A user's folder that is a drive's root has no name of its own: its files
// go into the archive under the user's folder name, not beside it, and the
// drive keeps only what is not the program's.
TEST_F(Reset, ArchivingAllUsersTakesAFolderAtADrivesRootIntoTheArchive)
{
    const fs::path disk = m_root / "disk";
    fs::create_directories(disk);
    zvtest::RemovableDrive drive(disk);
    ASSERT_TRUE(drive.IsReady());
    ASSERT_EQ(zvtest::WriteNamingDatabase(disk, {}, {}), 0);
    Touch(disk / "letter.doc", "the user's");
    m_manager->GetPrefs()->SetUserDirectory(bob, drive.Root().c_str());
    auto reset = MakeReset(ann);
    EXPECT_EQ(kResetDone, reset->Reset(false, true, false));
    const fs::path archive = DataRoot().string() + ".old";
    EXPECT_TRUE(fs::exists(archive / "bob" / "ZorvikanDatabase.zdb"));
    EXPECT_FALSE(fs::exists(disk / "ZorvikanDatabase.zdb"));
    EXPECT_TRUE(fs::exists(disk / "letter.doc"));
    EXPECT_FALSE(fs::exists(m_root / "ZorvikanDatabase.zdb"));
    EXPECT_FALSE(fs::exists(DataRoot().parent_path() / "ZorvikanDatabase.zdb"));
}

TEST_F(Reset, ErasingTheCurrentUserRemovesItsFoldersAndSection)
{
    const std::string section = ann->GetSectionName().GetString();
    auto reset = MakeReset(ann);
    EXPECT_EQ(kResetDone, reset->Reset(true, false, false));
    EXPECT_FALSE(fs::exists(UserFolder(ann)));
    EXPECT_EQ(zvtest::ReadFileBytes(DataRoot() / "Preferences" / "Preferences.ini").find("[" + section + "]"),
              std::string::npos);
    EXPECT_TRUE(fs::exists(UserFolder(bob) / "ZorvikanDatabase.zdb"));
}

TEST_F(Reset, ErasingAllUsersRemovesRootCustomFoldersAndTheRegistryTree)
{
    const fs::path custom = m_root / "elsewhere" / "bobdata";
    ASSERT_EQ(zvtest::WriteNamingDatabase(custom, {}, {}), 0);
    m_manager->GetPrefs()->SetUserDirectory(bob, Str(custom));
    HKEY key = nullptr;
    ASSERT_EQ(ERROR_SUCCESS,
              ::RegCreateKeyA(HKEY_CURRENT_USER, "Software\\Corvantide\\Zorvikan Desktop\\Preferences\\Sub", &key));
    ::RegCloseKey(key);
    auto reset = MakeReset(ann);
    EXPECT_EQ(kResetDone, reset->Reset(false, false, false));
    EXPECT_FALSE(fs::exists(DataRoot()));
    EXPECT_FALSE(fs::exists(custom));
    EXPECT_FALSE(zvtest::ScratchRegistry::KeyExists("Software\\Corvantide\\Zorvikan Desktop"));
}

TEST_F(Reset, AFailedPluginRemovalDoesNothingElse)
{
    m_pluginRemovalResult = 0;
    auto reset = MakeReset(ann);
    EXPECT_EQ(kResetPluginFailed, reset->Reset(true, false, true));
    EXPECT_EQ(1, m_pluginRemovals);
    EXPECT_TRUE(fs::exists(UserFolder(ann) / "ZorvikanDatabase.zdb"));
}

TEST_F(Reset, WhatCouldNotBeMovedIsReported)
{
    // A user without a usable folder name has no folder to archive.
    auto* nameless = new CUserItem(zvtest::MakeUserRecord("Nobody", "", 3));
    m_users.AddTail(nameless);
    auto reset = MakeReset(nameless);
    EXPECT_EQ(kResetIncomplete, reset->Reset(true, true, false));
}

// ---- the wizard ----------------------------------------------------------------

class ResetWizard : public Reset {
protected:
    static void Press(CWnd& sheet, int button)
    {
        static_cast<CPropertySheet&>(sheet).PressButton(button);
        zvtest::PumpPendingMessages();
    }
    static CPropertyPage* Active(CWnd& sheet) { return static_cast<CPropertySheet&>(sheet).GetActivePage(); }
    static void Click(CWnd& page, int id) { ::SendMessageA(::GetDlgItem(page.m_hWnd, id), BM_CLICK, 0, 0); }
    static std::string Text(CWnd& wnd, int id)
    {
        CString text;
        wnd.GetDlgItemText(id, text);
        return text.GetString();
    }
    // The last page's result, without the line breaks the page puts into a
    // folder path wider than its label (after a separator).
    static std::string Result(CWnd& page)
    {
        std::string text = Text(page, IDC_RESET_RESULT);
        for (size_t at; (at = text.find("\\\r\n")) != std::string::npos;) text.erase(at + 1, 2);
        return text;
    }
    // Erase and all users, Yes to the question, Reset, Finish: the result
    // page's text; ran tells whether the reset ran.
    std::string EraseAllUsers(bool& ran) { return Erase(ann, "Ann", IDC_RESET_ALL_USERS, ran); }
    // The same for the users chosen (IDC_RESET_ALL_USERS or
    // IDC_RESET_CURRENT_USER) with current as the current user; cut gets
    // what of the result text its control cannot show.
    std::string Erase(CUserItem* current, const char* name, int users, bool& ran, std::string* cut = nullptr)
    {
        auto reset = MakeReset(current);
        ResetDBWizard::CResetDBWizard wizard("", nullptr, 0, *reset, name);
        wizard.SetWizardMode();
        zvtest::ScriptedModal modal;
        modal.AnswerMessageBox(IDYES);
        std::string result;
        modal.OnModal([&](CWnd& sheet) {
            Click(*Active(sheet), IDC_RESET_ERASE);
            Click(*Active(sheet), users);
            Press(sheet, PSBTN_NEXT);
        });
        modal.OnModal([&](CWnd& sheet) { Press(sheet, PSBTN_NEXT); });
        modal.OnModal([&](CWnd& sheet) {
            result = Result(*Active(sheet));
            if (cut) *cut = zvtest::CutText(::GetDlgItem(Active(sheet)->m_hWnd, IDC_RESET_RESULT));
            Press(sheet, PSBTN_FINISH);
        });
        wizard.DoModal();
        ran = wizard.HasResetRun();
        EXPECT_TRUE(modal.Unanswered().empty());
        return result;
    }
};

TEST_F(ResetWizard, ArchivingTheCurrentUserEndsOnTheResultPage)
{
    auto reset = MakeReset(ann);
    ResetDBWizard::CResetDBWizard wizard("", nullptr, 0, *reset, "Ann");
    wizard.SetWizardMode();
    zvtest::ScriptedModal modal;
    std::string warning, result, nextText;
    bool cancelEnabled = true, resetEnabled = false;
    modal.OnModal([&](CWnd& sheet) {
        warning = Text(*Active(sheet), IDC_RESET_WARNING);
        Press(sheet, PSBTN_NEXT);
    });
    modal.OnModal([&](CWnd& sheet) {
        nextText = Text(sheet, 0x3024);
        resetEnabled = ::IsWindowEnabled(::GetDlgItem(sheet.m_hWnd, 0x3024)) != FALSE;
        Press(sheet, PSBTN_NEXT);
    });
    modal.OnModal([&](CWnd& sheet) {
        result = Result(*Active(sheet));
        cancelEnabled = ::IsWindowEnabled(::GetDlgItem(sheet.m_hWnd, IDCANCEL)) != FALSE;
        Press(sheet, PSBTN_FINISH);
    });
    wizard.DoModal();
    EXPECT_EQ(warning, "Warning! The current user will be removed and its data will be archived.");
    EXPECT_EQ(nextText, "Reset");
    EXPECT_TRUE(resetEnabled);  // no plug-in registered here
    EXPECT_EQ(result, "You successfully archived the data for Ann.");
    EXPECT_FALSE(cancelEnabled);
    EXPECT_TRUE(wizard.HasResetRun());
    EXPECT_TRUE(fs::exists(fs::path(UserFolder(ann).string() + ".old") / "ann"));
    EXPECT_TRUE(modal.Unanswered().empty());
}

// No, Enter, Esc and the close button of the question all stay on the first
// page with nothing erased.
TEST_F(ResetWizard, EraseAsksFirstAndNoStaysOnTheFirstPage)
{
    struct Case {
        int users;
        const char* word;
        zvtest::ScriptedModal::Refusal how;
    } cases[] = {{IDC_RESET_CURRENT_USER, "this", zvtest::ScriptedModal::Refusal::ClickNo},
                 {IDC_RESET_ALL_USERS, "these", zvtest::ScriptedModal::Refusal::ClickNo},
                 {IDC_RESET_CURRENT_USER, "this", zvtest::ScriptedModal::Refusal::Escape},
                 {IDC_RESET_ALL_USERS, "these", zvtest::ScriptedModal::Refusal::Escape},
                 {IDC_RESET_CURRENT_USER, "this", zvtest::ScriptedModal::Refusal::Close},
                 {IDC_RESET_ALL_USERS, "these", zvtest::ScriptedModal::Refusal::Close},
                 {IDC_RESET_CURRENT_USER, "this", zvtest::ScriptedModal::Refusal::Enter},
                 {IDC_RESET_ALL_USERS, "these", zvtest::ScriptedModal::Refusal::Enter}};
    for (const Case& c : cases) {
        SCOPED_TRACE(zvtest::ScriptedModal::NameOf(c.how));
        auto reset = MakeReset(ann);
        ResetDBWizard::CResetDBWizard wizard("", nullptr, 0, *reset, "Ann");
        wizard.SetWizardMode();
        zvtest::ScriptedModal modal;
        modal.RefuseMessageBox(c.how);
        std::string warning;
        int pageAfter = -1;
        modal.OnModal([&](CWnd& sheet) {
            Click(*Active(sheet), IDC_RESET_ERASE);
            Click(*Active(sheet), c.users);
            warning = Text(*Active(sheet), IDC_RESET_WARNING);
            Press(sheet, PSBTN_NEXT);
            pageAfter = static_cast<CPropertySheet&>(sheet).GetActiveIndex();
            Press(sheet, PSBTN_CANCEL);
        });
        wizard.DoModal();
        ASSERT_EQ(modal.MessageBoxes().size(), 1u);
        EXPECT_NE(modal.MessageBoxes()[0].text.find("erase the data for " + std::string(c.word) + " user(s)"),
                  std::string::npos);
        EXPECT_EQ(pageAfter, 0);
        EXPECT_EQ(warning, c.users == IDC_RESET_ALL_USERS
                               ? "Warning! All users will be removed and their data will be erased."
                               : "Warning! The current user will be removed and its data will be erased.");
        EXPECT_FALSE(wizard.HasResetRun());
        EXPECT_TRUE(fs::exists(UserFolder(ann) / "ZorvikanDatabase.zdb"));
    }
}

TEST_F(ResetWizard, ErasingAllUsersSaysSoOnTheResultPage)
{
    bool ran = false;
    EXPECT_EQ(EraseAllUsers(ran), "You successfully erased the data for all users.");
    EXPECT_TRUE(ran);
    EXPECT_FALSE(fs::exists(DataRoot()));
}

// A user whose data folder is one of the user's own choosing: erasing all
// users takes the program's files from it and leaves the user's own.
TEST_F(ResetWizard, ErasingAllUsersLeavesTheUsersOwnFilesInAFolderOfTheirChoosing)
{
    const fs::path custom = m_root / "elsewhere" / "alice";
    ASSERT_EQ(zvtest::WriteNamingDatabase(custom, {0x12c}, {1000}), 0);
    for (const char* name : {"ZorvikanDatabase.zdb.damaged-2026-01-02", "Files/12C.zfa", "Icons/1000.png"})
        Touch(custom / name, ProgramBytes(name));
    Touch(custom / "mine.txt", "the user's own");
    m_manager->GetPrefs()->SetUserDirectory(bob, Str(custom));
    bool ran = false;
    EXPECT_EQ(EraseAllUsers(ran), "You successfully erased the data for all users.\r\n\r\nFiles that Zorvikan did "
                                  "not make were kept where they were, in:\r\n" +
                                      custom.string());
    EXPECT_EQ(zvtest::FolderContents(custom), (zvtest::FolderFiles{{"mine.txt", "the user's own"}}));
    EXPECT_FALSE(fs::exists(DataRoot()));
}

// The same where the folder's path is longer than the last page is wide:
// the three folders kept, which differ only at their ends, show whole on
// it, broken at their separators, never cut at its edge.
TEST_F(ResetWizard, LongKeptFolderPathsShowWholeOnTheLastPage)
{
    const fs::path custom = m_root / "elsewhere" / std::string(30, 'p') / "alice";
    ASSERT_EQ(zvtest::WriteNamingDatabase(custom, {0x12c}, {1000}), 0);
    for (const char* name : {"Files/12C.zfa", "Icons/1000.png"}) Touch(custom / name, ProgramBytes(name));
    for (const char* name : {"mine.txt", "Files/taxes.pdf", "Icons/holiday.png"})
        Touch(custom / name, "the user's own");
    m_manager->GetPrefs()->SetUserDirectory(bob, Str(custom));
    bool ran = false;
    std::string cut = "not looked at";
    std::string shown = Erase(ann, "Ann", IDC_RESET_ALL_USERS, ran, &cut);
    EXPECT_TRUE(ran);
    EXPECT_EQ("", cut);
    EXPECT_EQ("You successfully erased the data for all users.\r\n\r\nFiles that Zorvikan did not make were kept "
              "where they were, in:\r\n" +
                  custom.string() + "\r\n" + (custom / "Files").string() + "\r\n" + (custom / "Icons").string(),
              shown);
}

// A user whose folder is one the user keeps other things in, Files and
// Icons folders of the user's own among them: her own numbered pictures and
// attachments of the program's forms that her database does not name, a
// link named like a program folder that leads out of it, and the folder of
// another user inside it. The erase, of all users or of that user alone,
// takes only the program's files from them, and the result says where the
// rest was kept.
class ResetWizardUsersOwnFolder : public ResetWizard {
protected:
    void SetUp() override
    {
        ResetWizard::SetUp();
        ASSERT_EQ(zvtest::WriteNamingDatabase(m_documents, {0x1a2b, 7, 0x1a2b3}, {1000}), 0);
        for (const char* name :
             {"ZorvikanDatabase.zdb.before-sync.bak", "Files/1a2b.zfa", "Files/Cut/7.zfa", "Icons/1000.png"})
            Touch(m_documents / name, ProgramBytes(name));
        for (const auto& file : UsersOwn()) Touch(m_documents / file.first, file.second);
        // Outside the folder, behind a link named like the program's folder
        // of a sync's old attachments: files the database names.
        Touch(m_outside / "1a2b3.zfa", ProgramBytes("1a2b3.zfa"));
        Touch(m_outside / "ZorvikanDatabase.zdb", "outside");
        ASSERT_TRUE(zvtest::MakeLink(m_documents / "Files.zvsync-old", m_outside));
        // Ann's folder lies in Bob's.
        ASSERT_EQ(zvtest::WriteNamingDatabase(m_documents / "ann", {0x1a2b}, {1000}), 0);
        Touch(m_documents / "ann" / "Files" / "1a2b.zfa", "ann's attachment");
        m_manager->GetPrefs()->SetUserDirectory(ann, Str(m_documents / "ann"));
        m_manager->GetPrefs()->SetUserDirectory(bob, Str(m_documents));
        m_annsFolder = zvtest::FolderContents(m_documents / "ann");
    }
    static zvtest::FolderFiles UsersOwn()
    {
        zvtest::FolderFiles files{{"Files/taxes-2025.pdf", "the user's taxes"},
                                  {"Files/0001a2b3.zfa", ProgramBytes("1.zfa")},
                                  {"Files/Cut/00c0ffee.zfa", ProgramBytes("1.zfa")},
                                  {"Icons/holiday.png", ProgramBytes("holiday.png")}};
        for (const char* number : {"12", "16", "32", "48", "256", "1024"})
            files[std::string("Icons/") + number + ".png"] = ProgramBytes("1.png");
        return files;
    }
    // The erase as the user runs it with Bob current; the result page's text.
    std::string EraseAsBob(int users)
    {
        bool ran = false;
        std::string cut;
        const std::string result = Erase(bob, "Bob", users, ran, &cut);
        EXPECT_TRUE(ran);
        EXPECT_EQ(cut, "");
        zvtest::FolderFiles left;
        for (const auto& file : zvtest::FolderContents(m_documents))
            if (file.first.compare(0, 4, "ann/") != 0 && file.first.compare(0, 17, "Files.zvsync-old/") != 0)
                left.insert(file);
        EXPECT_EQ(left, UsersOwn());
        EXPECT_EQ(zvtest::FolderContents(m_outside),
                  (zvtest::FolderFiles{{"1a2b3.zfa", ProgramBytes("1a2b3.zfa")}, {"ZorvikanDatabase.zdb", "outside"}}));
        EXPECT_TRUE(fs::exists(m_documents / "Files.zvsync-old" / "1a2b3.zfa"));
        return result;
    }
    std::string Kept() const
    {
        return "\r\n\r\nFiles that Zorvikan did not make were kept where they were, in:\r\n" + m_documents.string() +
               "\r\n" + (m_documents / "Files").string() + "\r\n" + (m_documents / "Files" / "Cut").string() + "\r\n" +
               (m_documents / "Icons").string();
    }

    const fs::path m_documents = m_root / "Documents";
    const fs::path m_outside = m_root / "outside";
    zvtest::FolderFiles m_annsFolder;
};

TEST_F(ResetWizardUsersOwnFolder, ErasingAllUsersKeepsThemAndSaysWhere)
{
    EXPECT_EQ(EraseAsBob(IDC_RESET_ALL_USERS), "You successfully erased the data for all users." + Kept());
    EXPECT_FALSE(fs::exists(DataRoot()));
    // Ann was erased too.
    EXPECT_FALSE(fs::exists(m_documents / "ann"));
}

TEST_F(ResetWizardUsersOwnFolder, ErasingTheCurrentUserKeepsThemAndSaysWhere)
{
    const fs::path backups = BackupFolder(bob);
    EXPECT_EQ(EraseAsBob(IDC_RESET_CURRENT_USER), "You successfully erased the data for Bob." + Kept());
    EXPECT_FALSE(fs::exists(backups));
    // Ann stays whole, in her folder inside Bob's.
    EXPECT_EQ(zvtest::FolderContents(m_documents / "ann"), m_annsFolder);
    EXPECT_TRUE(fs::exists(BackupFolder(ann) / "Backup-1.zkv"));
}

// Two users with one folder, spelled two ways: erasing one keeps the other's
// database and attachments, and says so.
TEST_F(ResetWizard, ErasingOneOfTwoUsersOfOneFolderKeepsTheOthersData)
{
    const fs::path shared = m_root / "Shared";
    ASSERT_EQ(zvtest::WriteNamingDatabase(shared, {0x10}, {}), 0);
    Touch(shared / "Files" / "10.zfa", ProgramBytes("10.zfa"));
    m_manager->GetPrefs()->SetUserDirectory(ann, Str(shared));
    std::string spelled = shared.string() + "\\";
    for (char& c : spelled) c = static_cast<char>(::toupper(static_cast<unsigned char>(c)));
    m_manager->GetPrefs()->SetUserDirectory(bob, spelled.c_str());
    const zvtest::FolderFiles before = zvtest::FolderContents(shared);
    const std::string section = bob->GetSectionName().GetString();
    bool ran = false;
    EXPECT_EQ(Erase(bob, "Bob", IDC_RESET_CURRENT_USER, ran),
              "You successfully erased the data for Bob.\r\n\r\nThe folder " + spelled +
                  " is also the folder of the user Ann: its database and files were kept for that user.");
    EXPECT_EQ(zvtest::FolderContents(shared), before);
    EXPECT_EQ(zvtest::ReadFileBytes(DataRoot() / "Preferences" / "Preferences.ini").find("[" + section + "]"),
              std::string::npos);
}

// The documents folder the data root lies in, spelled as Windows spells it
// (another letter case, a trailing separator): the erase of that user takes
// her database and attachments, leaves the data root and the other users
// whole, and succeeds.
TEST_F(ResetWizard, ErasingAUserOfTheFolderTheDataRootLiesInTakesHerDataOnly)
{
    const fs::path documents = m_root.Path();  // the data root is m_root / "Zorvikan"
    ASSERT_EQ(zvtest::WriteNamingDatabase(documents, {0x20}, {100}), 0);
    Touch(documents / "Files" / "20.zfa", ProgramBytes("20.zfa"));
    Touch(documents / "Icons" / "100.png", ProgramBytes("100.png"));
    Touch(documents / "Icons" / "12.png", ProgramBytes("12.png"));
    std::string spelled = documents.string() + "\\";
    for (char& c : spelled) c = static_cast<char>(::tolower(static_cast<unsigned char>(c)));
    m_manager->GetPrefs()->SetUserDirectory(bob, spelled.c_str());
    const zvtest::FolderFiles annBefore = zvtest::FolderContents(UserFolder(ann));
    const std::string section = bob->GetSectionName().GetString();
    bool ran = false;
    EXPECT_EQ(Erase(bob, "Bob", IDC_RESET_CURRENT_USER, ran),
              "You successfully erased the data for Bob.\r\n\r\nFiles that Zorvikan did not make were kept where "
              "they were, in:\r\n" +
                  (fs::path(spelled) / "Icons").string());
    EXPECT_FALSE(fs::exists(documents / "ZorvikanDatabase.zdb"));
    EXPECT_FALSE(fs::exists(documents / "Files"));
    EXPECT_EQ(zvtest::FolderContents(documents / "Icons"), (zvtest::FolderFiles{{"12.png", ProgramBytes("12.png")}}));
    EXPECT_EQ(zvtest::FolderContents(UserFolder(ann)), annBefore);
    const std::string prefs = zvtest::ReadFileBytes(DataRoot() / "Preferences" / "Preferences.ini");
    EXPECT_EQ(prefs.find("[" + section + "]"), std::string::npos);
    EXPECT_NE(prefs.find("[" + std::string(ann->GetSectionName().GetString()) + "]"), std::string::npos);
}

// Archiving that user moves her database and attachments into the archive,
// and nothing of the data root nor her own files.
TEST_F(Reset, ArchivingAUserOfTheFolderTheDataRootLiesInMovesHerDataOnly)
{
    const fs::path documents = m_root.Path();
    ASSERT_EQ(zvtest::WriteNamingDatabase(documents, {0x20}, {}), 0);
    const std::string database = zvtest::ReadFileBytes(documents / "ZorvikanDatabase.zdb");
    Touch(documents / "Files" / "20.zfa", ProgramBytes("20.zfa"));
    Touch(documents / "letter.doc", "the user's");
    m_manager->GetPrefs()->SetUserDirectory(bob, (documents.string() + "\\").c_str());
    auto reset = MakeReset(bob);
    EXPECT_EQ(kResetDone, reset->Reset(true, true, false));
    const std::string name = documents.filename().string();
    const fs::path archive = DataRoot() / (name + ".old") / name;
    EXPECT_EQ(zvtest::ReadFileBytes(archive / "ZorvikanDatabase.zdb"), database);
    EXPECT_TRUE(fs::exists(archive / "Files" / "20.zfa"));
    EXPECT_FALSE(fs::exists(documents / "ZorvikanDatabase.zdb"));
    EXPECT_FALSE(fs::exists(documents / "Files"));
    EXPECT_EQ(zvtest::ReadFileBytes(documents / "letter.doc"), "the user's");
    EXPECT_TRUE(fs::exists(UserFolder(ann) / "ZorvikanDatabase.zdb"));
}

// An erase that cannot take the program's files (a folder that does not
// let them go) removes no user's section, and says what is left where.
TEST_F(ResetWizard, AFailedEraseKeepsTheUsersSectionAndSaysWhatIsLeftWhere)
{
    const fs::path custom = m_root / "locked";
    ASSERT_EQ(zvtest::WriteNamingDatabase(custom, {0x30}, {}), 0);
    Touch(custom / "Files" / "30.zfa", ProgramBytes("30.zfa"));
    m_manager->GetPrefs()->SetUserDirectory(bob, Str(custom));
    // Held open without delete sharing, as another program holds a file.
    const HANDLE held = ::CreateFileW((custom / "Files" / "30.zfa").wstring().c_str(), GENERIC_READ, FILE_SHARE_READ,
                                      nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(held, INVALID_HANDLE_VALUE);
    const std::string database = zvtest::ReadFileBytes(custom / "ZorvikanDatabase.zdb");
    for (int users : {IDC_RESET_CURRENT_USER, IDC_RESET_ALL_USERS}) {
        SCOPED_TRACE(users);
        const std::string section = bob->GetSectionName().GetString();
        auto reset = MakeReset(bob);
        ResetDBWizard::CResetDBWizard wizard("", nullptr, 0, *reset, "Bob");
        wizard.SetWizardMode();
        zvtest::ScriptedModal modal;
        modal.AnswerMessageBox(IDYES);
        modal.AnswerMessageBox(IDOK);
        std::string result;
        modal.OnModal([&](CWnd& sheet) {
            Click(*Active(sheet), IDC_RESET_ERASE);
            Click(*Active(sheet), users);
            Press(sheet, PSBTN_NEXT);
        });
        modal.OnModal([&](CWnd& sheet) { Press(sheet, PSBTN_NEXT); });
        modal.OnModal([&](CWnd& sheet) {
            result = Result(*Active(sheet));
            Press(sheet, PSBTN_FINISH);
        });
        wizard.DoModal();
        const std::string incomplete = "The reset did not finish: some of the data could not be moved or deleted. "
                                       "Check the data folders before you start Zorvikan again.";
        ASSERT_EQ(modal.MessageBoxes().size(), 2u);
        EXPECT_EQ(modal.MessageBoxes()[1].text, incomplete);
        EXPECT_EQ(result, incomplete +
                              "\r\n\r\nSome of Zorvikan's files could not be erased and are still there, "
                              "with the user's settings, in:\r\n" +
                              custom.string() + "\r\n" + (custom / "Files").string());
        // The database goes last: it stays with what its records name.
        EXPECT_EQ(zvtest::ReadFileBytes(custom / "ZorvikanDatabase.zdb"), database);
        EXPECT_NE(zvtest::ReadFileBytes(DataRoot() / "Preferences" / "Preferences.ini").find("[" + section + "]"),
                  std::string::npos);
    }
    ::CloseHandle(held);
}

TEST_F(ResetWizard, AnIncompleteResetIsReportedNotCalledASuccess)
{
    auto* nameless = new CUserItem(zvtest::MakeUserRecord("Nobody", "", 3));
    m_users.AddTail(nameless);
    auto reset = MakeReset(nameless);
    ResetDBWizard::CResetDBWizard wizard("", nullptr, 0, *reset, "Nobody");
    wizard.SetWizardMode();
    zvtest::ScriptedModal modal;
    modal.AnswerMessageBox(IDOK);
    std::string result;
    modal.OnModal([&](CWnd& sheet) { Press(sheet, PSBTN_NEXT); });
    modal.OnModal([&](CWnd& sheet) { Press(sheet, PSBTN_NEXT); });
    modal.OnModal([&](CWnd& sheet) {
        result = Result(*Active(sheet));
        Press(sheet, PSBTN_FINISH);
    });
    wizard.DoModal();
    ASSERT_EQ(modal.MessageBoxes().size(), 1u);
    EXPECT_EQ(modal.MessageBoxes()[0].caption, "Reset Error");
    EXPECT_EQ(result.find("You successfully"), std::string::npos);
    EXPECT_TRUE(wizard.HasResetRun());
}

}  // namespace
