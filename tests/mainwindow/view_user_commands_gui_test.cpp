// The main view's Options, Edit Users and Database Sync commands and its
// start-with-Windows setting, on a scratch data root and a private registry.
#include <gtest/gtest.h>

#include <windows.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "app/options/PrefSettingPS.h"
#include "app/res/ShellDialogsRes.h"
#include "app/services/SyncCommands.h"
#include "core/prefs/AppPrefMgr.h"
#include "core/prefs/AppPrefs.h"
#include "mainwindow/MainWindowIds.h"
#include "mainwindow/view/ZorvikanDesktopView.h"
#include "tests/mainwindow/RecordTitles.h"
#include "tests/support/AppWindowTest.h"
#include "tests/support/DatabaseFixtures.h"
#include "tests/support/ScratchRegistry.h"
#include "tests/support/ScratchDir.h"
#include "tests/support/ScriptedModal.h"
#include "toolkit/ToolkitIds.h"

namespace fs = std::filesystem;

namespace {

// These are the per-user Run key, whose values Windows starts at logon, and the value name under
// it that the view writes and checks.
const char kRunKey[] = "Software\\Microsoft\\Windows\\CurrentVersion\\Run";
const char kRunValue[] = "Zorvikan iPhone Desktop";

// Creates the parent folders first so that callers can write deep paths in one call. If the file
// cannot be opened, the ASSERT returns from this helper only, and the test goes on.
void WriteBytes(const fs::path& path, const std::string& bytes)
{
    fs::create_directories(path.parent_path());
    FILE* f = _wfopen(path.wstring().c_str(), L"wb");
    ASSERT_NE(f, nullptr) << path;
    fwrite(bytes.data(), 1, bytes.size(), f);
    fclose(f);
}

// Stands in for the sync service and records calls instead of syncing. busyWhileOpen stays -2 if
// OpenSyncSettings is never called and is -1 when no busy probe is set. sawCopy is true only for a
// non-null database other than the view's own.
class FakeSync : public ISyncCommands {
public:
    intptr_t OpenSyncSettings(CDatabaseObj* database, CUserItem*, CWnd*, bool&) override
    {
        ++opened;
        // Samples the view's busy flag while the sync dialog would be open, which is the moment
        // the test checks.
        busyWhileOpen = busy ? busy() : -1;
        sawCopy = database != nullptr && database != viewDatabase;
        // Defaults to IDCANCEL, so the view goes down its cancel path unless a test sets another
        // answer.
        return answer;
    }
    bool RunAutoSyncs(CDatabaseObj* database, CUserItem*, bool onExit, CWnd*) override
    {
        (onExit ? exitRuns : startRuns)++;
        return false;
    }
    // The sync mode is fixed at 2, and the setters ignore their argument, so no test can change
    // it.
    int GetSyncMode() override { return 2; }
    void SetSyncMode(int) override {}
    int GetSavedSyncMode() override { return 2; }
    void SaveSyncMode(int) override {}

    int opened = 0, startRuns = 0, exitRuns = 0, busyWhileOpen = -2;
    bool sawCopy = false;
    intptr_t answer = IDCANCEL;
    CDatabaseObj* viewDatabase = nullptr;
    std::function<int()> busy;
};

class ViewUserCommands : public zvtest::AppWindowTest {
protected:
    // Runs on the base fixture with "zvcommands" as its name.
    ViewUserCommands() : AppWindowTest("zvcommands") {}
    void SetUp() override
    {
        AppWindowTest::SetUp();
        // Stops the test before any registry write if the private registry is not in place.
        ASSERT_TRUE(m_registry.IsActive());
        // Installs the fake for every test and keeps the previous service so that TearDown can put
        // it back.
        m_previousSync = SetSyncCommands(&m_sync);
    }
    void TearDown() override
    {
        // The base teardown runs first, so the window it closes still calls the fake. Restoring
        // the previous service before that would send the exit sync elsewhere.
        AppWindowTest::TearDown();
        SetSyncCommands(m_previousSync);
    }
    static std::string RunValue()
    {
        HKEY key = nullptr;
        // The two markers tell "no Run key at all" apart from "key without our value".
        if (::RegOpenKeyExA(HKEY_CURRENT_USER, kRunKey, 0, KEY_QUERY_VALUE, &key) != ERROR_SUCCESS) return "<no key>";
        char value[MAX_PATH + 1] = {};
        // The buffer has one byte more than the size reported to the call, so it stays
        // zero-terminated even if the stored string lacks a terminator.
        DWORD size = MAX_PATH;
        const LONG result = ::RegQueryValueExA(key, kRunValue, nullptr, nullptr, reinterpret_cast<BYTE*>(value), &size);
        ::RegCloseKey(key);
        return result == ERROR_SUCCESS ? value : "<none>";
    }
    static void MakeRunKey()
    {
        HKEY key = nullptr;
        // Tests start without the Run key, and the view writes its value only once the key exists.
        ASSERT_EQ(ERROR_SUCCESS, ::RegCreateKeyA(HKEY_CURRENT_USER, kRunKey, &key));
        ::RegCloseKey(key);
    }
    // Sends the command synchronously, so any modal it opens has run and closed before this
    // returns.
    void Command(UINT id)
    {
        // A frame closed by an earlier test leaves its quit message behind,
        // which would end the next modal loop at once.
        MSG msg;
        while (::PeekMessageA(&msg, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE)) {}
        ::SendMessageA(m_view->m_hWnd, WM_COMMAND, id, 0);
    }

    // Options answered with OK after the data folder or the backup folder
    // was pointed at chosen.
    void MoveByOptions(const fs::path& chosen, bool backups, zvtest::ScriptedModal& modal)
    {
        // The handler runs when the Options sheet goes modal. It sets either the backup location
        // or the data location, then confirms with OK.
        modal.OnModal([&](CWnd& wnd) {
            auto& sheet = static_cast<CPrefSettingPS&>(wnd);
            (backups ? sheet.m_userData.m_strBackupLocation : sheet.m_userData.m_strDatabaseLocation) =
                chosen.string().c_str();
            sheet.PressButton(PSBTN_OK);
        });
        Command(ID_OPTIONS);
    }
    // The same, to a folder made first, for a move that says one message:
    // it names each of named.
    void MoveByOptionsSaying(const fs::path& chosen, bool backups, const std::vector<std::string>& named,
                             zvtest::ScriptedModal& modal)
    {
        // The chosen folder must exist first, so that the move's single message is about the other
        // user's or the program's files.
        fs::create_directories(chosen);
        MoveByOptions(chosen, backups, modal);
        // Exactly one message box is expected. Each expected name must then appear in its text,
        // and a failure prints the missing name together with the whole text.
        ASSERT_EQ(modal.MessageBoxes().size(), 1u);
        const std::string& said = modal.MessageBoxes()[0].text;
        for (const std::string& name : named) EXPECT_NE(said.find(name), std::string::npos) << name << "\n" << said;
    }
    // Another user, Bob, with a database of records, an attachment and a
    // picture in folder (his default folder when empty).
    CUserItem* AddBob(const fs::path& folder)
    {
        CUserItem* bob = App().GetUsers().AddNewUser("Bob", "Bob");
        EXPECT_NE(bob, nullptr);
        if (!bob) return nullptr;
        // Gives Bob the id after the first user's.
        bob->SetId(ID_USER_FIRST + 1);
        auto manager = CAppPrefMgr::GetInstance();
        if (!folder.empty()) manager->GetPrefs()->SetUserDirectory(bob, folder.string().c_str());
        // The folder is read back from the manager, so with an empty folder argument the files
        // land in Bob's default folder.
        const fs::path his = manager->GetUserDirectory(bob).GetString();
        // A real database fixture, not a placeholder, so that his records can be opened and
        // compared later.
        WriteBytes(his / "ZorvikanDatabase.zdb", zvtest::DbFixtureBytes("sample.zdb"));
        WriteBytes(his / "Files" / "0123456789abcdef.zfa", "Bob's attachment");
        WriteBytes(his / "Icons" / "7.png", "Bob's picture");
        return bob;
    }
    // Bob's records as his next start opens them.
    zvtest::Titles BobsRecordsAtHisNextStart(CUserItem* bob)
    {
        // The window is closed, the current user switched, and the window reopened, so that the
        // view loads Bob's database the way a fresh start would.
        CloseWindow();
        App().SetCurrentUser(bob);
        OpenWindow();
        EXPECT_EQ(App().GetCurrentUser(), bob);
        return zvtest::RecordTitles(m_view->GetDatabase());
    }
    static zvtest::Titles SampleRecords()
    {
        // Loads the same fixture in a separate scratch folder to get the expected titles,
        // independent of any folder a move touched. Load returning 0 is taken as success.
        zvtest::ScratchDir dir("zvsample");
        dir.WriteFile("ZorvikanDatabase.zdb", zvtest::DbFixtureBytes("sample.zdb"));
        CDatabaseObj db;
        EXPECT_EQ(0, db.Load(CString((dir.Path() / "ZorvikanDatabase.zdb").string().c_str())));
        return zvtest::RecordTitles(db);
    }

    // A fixture member built before SetUp runs, so that the registry is in place when the base
    // fixture starts.
    zvtest::ScratchRegistry m_registry;
    FakeSync m_sync;
    ISyncCommands* m_previousSync = nullptr;
};

TEST_F(ViewUserCommands, RunAtStartupWritesChecksAndDeletesTheValue)
{
    OpenWindow();
    // Without the Run key nothing is written and the check answers false.
    m_view->SetRunAtStartup(true);
    EXPECT_EQ(RunValue(), "<no key>");
    EXPECT_FALSE(m_view->IsRunAtStartup());

    MakeRunKey();
    EXPECT_FALSE(m_view->IsRunAtStartup());
    m_view->SetRunAtStartup(true);
    // With the key present, the stored value is the program's module path, and clearing the
    // setting deletes the value.
    EXPECT_EQ(RunValue(), std::string(CZorvikanDesktopView::GetModulePath().GetString()));
    EXPECT_TRUE(m_view->IsRunAtStartup());
    m_view->SetRunAtStartup(false);
    EXPECT_EQ(RunValue(), "<none>");
    EXPECT_FALSE(m_view->IsRunAtStartup());
}

TEST_F(ViewUserCommands, AStoredPathOfAnotherProgramFileReadsAsOff)
{
    OpenWindow();
    MakeRunKey();
    HKEY key = nullptr;
    ASSERT_EQ(ERROR_SUCCESS, ::RegOpenKeyExA(HKEY_CURRENT_USER, kRunKey, 0, KEY_SET_VALUE, &key));
    // A path that is not this program's module path must read as off. The size passed below
    // includes the terminating zero.
    const char moved[] = "C:\\Old Place\\Zorvikan Desktop.exe";
    ::RegSetValueExA(key, kRunValue, 0, REG_SZ, reinterpret_cast<const BYTE*>(moved), sizeof moved);
    ::RegCloseKey(key);
    EXPECT_FALSE(m_view->IsRunAtStartup());
}

TEST_F(ViewUserCommands, OptionsStoresTheSheetsSettingsAndLeavesTheRunKeyAlone)
{
    OpenWindow();
    MakeRunKey();
    CUserItem* user = App().GetCurrentUser();
    auto prefs = CAppPrefMgr::GetInstance()->GetPrefs();
    // The user's settings are made to differ from what the script clicks, so the test can see them
    // change.
    prefs->SetSearchColumns(user, 1);  // the first field only
    prefs->SetAutoSubmit(user, 0);
    zvtest::ScriptedModal modal;
    int busy = -1;
    bool field1Shown = false;
    modal.OnModal([&](CWnd& wnd) {
        // The busy flag is sampled while the sheet is open, so it must be 1 then and back to 0
        // after the command.
        busy = m_view->GetPluginLink().GetBusy();
        auto& sheet = static_cast<CPrefSettingPS&>(wnd);
        CWnd& page = *sheet.GetActivePage();
        field1Shown = page.IsDlgButtonChecked(IDC_PREF_SEARCH_FIELD1) == BST_CHECKED;
        ::SendMessageA(::GetDlgItem(page.m_hWnd, IDC_PREF_SEARCH_ALL), BM_CLICK, 0, 0);
        ::SendMessageA(::GetDlgItem(page.m_hWnd, IDC_PREF_AUTO_SUBMIT), BM_CLICK, 0, 0);
        sheet.PressButton(PSBTN_OK);
    });
    Command(ID_OPTIONS);
    EXPECT_EQ(busy, 1);
    EXPECT_EQ(m_view->GetPluginLink().GetBusy(), 0);
    EXPECT_TRUE(field1Shown);
    EXPECT_FALSE(prefs->GetSearchColumns(user));  // -1: all fields
    EXPECT_TRUE(prefs->GetAutoSubmit(user));
    // The Run key exists, yet confirming Options writes no Run value.
    EXPECT_EQ(RunValue(), "<none>");
    EXPECT_TRUE(prefs->GetUserDirectory(user).IsEmpty());  // the folder did not change
}

TEST_F(ViewUserCommands, OptionsMovesTheDatabaseToTheChosenFolder)
{
    OpenWindow();
    CUserItem* user = App().GetCurrentUser();
    // The chosen folder is made before the move, and a move into an existing empty folder raises
    // no message.
    const fs::path chosen = m_root.Path() / "moved here";
    fs::create_directories(chosen);
    zvtest::ScriptedModal modal;
    MoveByOptions(chosen, false, modal);
    const std::string stored = CAppPrefMgr::GetInstance()->GetPrefs()->GetUserDirectory(user).GetString();
    // The user's folder ends up inside the chosen folder rather than being the chosen folder
    // itself.
    EXPECT_EQ(fs::path(stored).parent_path(), chosen);
    EXPECT_TRUE(fs::exists(fs::path(stored) / "ZorvikanDatabase.zdb"));
    EXPECT_TRUE(modal.MessageBoxes().empty());
}

// The backup folder chosen in Options is a disk's Zorvikan folder that
// holds another computer's backups under the user's folder name: the user is
// told, nothing of the disk's changes, the user's backups stay where they
// were and the preference still names them.
TEST_F(ViewUserCommands, OptionsBackupFolderOnAnotherComputersBackupsIsRefusedAndSaid)
{
    OpenWindow();
    CUserItem* user = App().GetCurrentUser();
    auto manager = CAppPrefMgr::GetInstance();
    const fs::path mine = manager->GetUserBackupDirectory(user).GetString();
    fs::create_directories(mine);
    WriteBytes(mine / "Backup-1.zkv", "the user's backup");
    const fs::path disk = m_root.Path() / "disk" / "Zorvikan";
    // Three backups are placed under the disk's Backup folder, using a subfolder with the same
    // name as this user's backup folder.
    for (int n = 1; n <= 3; ++n)
        WriteBytes(disk / "Backup" / mine.filename() / ("Backup-" + std::to_string(n) + ".zkv"),
                   "another computer's backup " + std::to_string(n));
    // A snapshot of every file on the disk, compared after the refused move to show that none
    // changed.
    const zvtest::FolderFiles theirs = zvtest::FolderContents(disk);
    const std::string storedBefore = manager->GetPrefs()->GetBackupDirectory(user).GetString();
    zvtest::ScriptedModal modal;
    // The one message must say that the folder already holds backups and name the user's own
    // backup folder.
    MoveByOptionsSaying(disk, true, {"already holds backups", mine.string()}, modal);
    EXPECT_EQ(zvtest::FolderContents(disk), theirs);
    EXPECT_EQ(zvtest::ReadFileBytes(mine / "Backup-1.zkv"), "the user's backup");
    EXPECT_EQ(manager->GetPrefs()->GetBackupDirectory(user).GetString(), storedBefore);
    EXPECT_EQ(fs::path(manager->GetUserBackupDirectory(user).GetString()), mine);
}

// Bob chose Ann's folder in his Options, so his folder lies in hers. Ann
// then moves hers: his folder stays where his settings point, every file of
// it as it was, his records open at his next start, and Ann is told.
TEST_F(ViewUserCommands, OptionsDataFolderMoveLeavesAnotherUsersFolderInsideItWhereItIs)
{
    OpenWindow();
    CUserItem* ann = App().GetCurrentUser();
    auto manager = CAppPrefMgr::GetInstance();
    const fs::path annFolder = manager->GetUserDirectory(ann).GetString();
    ASSERT_TRUE(fs::exists(annFolder / "ZorvikanDatabase.zdb"));
    WriteBytes(annFolder / "Files" / "00000000000000aa.zfa", "Ann's attachment");
    // Bob's folder is set inside Ann's folder, so that a whole-folder move would carry it away.
    const fs::path bobFolder = annFolder / "Bob";
    CUserItem* bob = AddBob(bobFolder);
    ASSERT_NE(bob, nullptr);
    const zvtest::FolderFiles bobs = zvtest::FolderContents(bobFolder);
    const fs::path chosen = m_root.Path() / "moved here";
    zvtest::ScriptedModal modal;
    // The one message must name Bob's folder and Bob.
    MoveByOptionsSaying(chosen, false, {bobFolder.string(), "Bob"}, modal);
    const fs::path moved = manager->GetUserDirectory(ann).GetString();
    EXPECT_EQ(moved.parent_path(), chosen);
    EXPECT_TRUE(fs::exists(moved / "ZorvikanDatabase.zdb"));
    EXPECT_EQ(zvtest::ReadFileBytes(moved / "Files" / "00000000000000aa.zfa"), "Ann's attachment");
    // Bob's folder must not come along inside Ann's moved folder.
    EXPECT_FALSE(fs::exists(moved / "Bob"));
    ASSERT_EQ(zvtest::FolderContents(bobFolder), bobs);
    EXPECT_EQ(fs::path(manager->GetUserDirectory(bob).GetString()), bobFolder);
    // Guards that the fixture has records, so the comparison below cannot pass on two empty lists.
    EXPECT_FALSE(SampleRecords().empty());
    EXPECT_EQ(BobsRecordsAtHisNextStart(bob), SampleRecords());
}

// An older settings file names the data root itself as Ann's folder. Her
// move takes her database and files, never the preferences, the backups,
// the lists nor Bob's folder, which all lie there too.
TEST_F(ViewUserCommands, OptionsDataFolderMoveOfAUserWhoseFolderIsTheDataRootTakesNothingOfTheProgramsNorOfOthers)
{
    auto manager = CAppPrefMgr::GetInstance();
    const fs::path root = manager->GetDataRoot().GetString();
    CUserItem* ann = App().GetCurrentUser();
    // Set before the window opens, so that the view starts with the data root as Ann's folder.
    manager->GetPrefs()->SetUserDirectory(ann, root.string().c_str());
    WriteBytes(root / "ZorvikanDatabase.zdb", zvtest::DbFixtureBytes("defaults.zdb"));
    WriteBytes(root / "Files" / "00000000000000aa.zfa", "Ann's attachment");
    OpenWindow();
    // With an empty folder argument, Bob gets his default folder, which is a folder under the data
    // root.
    CUserItem* bob = AddBob(fs::path());
    ASSERT_NE(bob, nullptr);
    // Bob's backups and lists also sit under the root, so the move has to leave them out as well.
    WriteBytes(fs::path(manager->GetUserBackupDirectory(bob).GetString()) / "Backup-1.zkv", "Bob's backup");
    WriteBytes(fs::path(manager->GetUserSmartTypesFolder(bob).GetString()) / "lists.dat", "Bob's lists");
    const fs::path prefsFile = manager->GetPreferencesFilePath().GetString();
    ASSERT_TRUE(fs::exists(prefsFile));
    // Everything there but Ann's own and the preferences, which the move
    // writes.
    zvtest::FolderFiles others = zvtest::FolderContents(root);
    // rfind(prefix, 0) == 0 is a starts-with test on paths relative to the root. It removes Ann's
    // root-level database, her Files folder and the Preferences folder. Bob's
    // "Bob/ZorvikanDatabase.zdb" does not start with the database name, so it stays.
    for (auto it = others.begin(); it != others.end();) {
        const bool anns = it->first.rfind("ZorvikanDatabase.zdb", 0) == 0 || it->first.rfind("Files/", 0) == 0;
        it = anns || it->first.rfind("Preferences/", 0) == 0 ? others.erase(it) : std::next(it);
    }
    // Confirms the filter kept Bob's database, so the comparison after the move covers it.
    ASSERT_NE(others.find("Bob/ZorvikanDatabase.zdb"), others.end());
    // A scratch folder outside the data root, so the move does not land among the files it must
    // leave.
    const zvtest::ScratchDir elsewhere("zvelsewhere");
    const fs::path chosen = elsewhere.Path();
    zvtest::ScriptedModal modal;
    // The message must name both Bob's folder and the Preferences folder as left behind.
    MoveByOptionsSaying(chosen, false, {(root / "Bob").string(), (root / "Preferences").string()}, modal);
    const fs::path moved = manager->GetUserDirectory(ann).GetString();
    EXPECT_EQ(moved.parent_path(), chosen);
    EXPECT_TRUE(fs::exists(moved / "ZorvikanDatabase.zdb"));
    EXPECT_EQ(zvtest::ReadFileBytes(moved / "Files" / "00000000000000aa.zfa"), "Ann's attachment");
    zvtest::FolderFiles now = zvtest::FolderContents(root);
    // Preferences entries are dropped again because the move rewrites them. Everything else under
    // the root must match the snapshot exactly.
    for (auto it = now.begin(); it != now.end();)
        it = it->first.rfind("Preferences/", 0) == 0 ? now.erase(it) : std::next(it);
    ASSERT_EQ(now, others);
    EXPECT_TRUE(fs::exists(prefsFile));
    EXPECT_FALSE(fs::exists(moved / "Preferences"));
    EXPECT_FALSE(fs::exists(moved / "Bob"));
    EXPECT_EQ(BobsRecordsAtHisNextStart(bob), SampleRecords());
}

// Bob chose Ann's backup folder in his Options, so his backup folder lies in
// hers. Ann then moves hers: Bob's backups stay where his settings point.
TEST_F(ViewUserCommands, OptionsBackupFolderMoveLeavesAnotherUsersBackupFolderInsideItWhereItIs)
{
    OpenWindow();
    CUserItem* ann = App().GetCurrentUser();
    auto manager = CAppPrefMgr::GetInstance();
    const fs::path mine = manager->GetUserBackupDirectory(ann).GetString();
    WriteBytes(mine / "Backup-1.zkv", "Ann's backup");
    CUserItem* bob = AddBob(fs::path());
    ASSERT_NE(bob, nullptr);
    // Bob's backup folder is set inside Ann's, under Backup/Bob.
    const fs::path bobs = mine / "Backup" / "Bob";
    manager->GetPrefs()->SetBackupDirectory(bob, bobs.string().c_str());
    WriteBytes(bobs / "Backup-1.zkv", "Bob's backup 1");
    WriteBytes(bobs / "Backup-2.zkv", "Bob's backup 2");
    const zvtest::FolderFiles his = zvtest::FolderContents(bobs);
    const fs::path chosen = m_root.Path() / "backups here";
    zvtest::ScriptedModal modal;
    MoveByOptionsSaying(chosen, true, {bobs.string()}, modal);
    const fs::path moved = manager->GetUserBackupDirectory(ann).GetString();
    // Backups go into a Backup subfolder of the chosen folder, under a folder of the user's own.
    EXPECT_EQ(moved.parent_path(), chosen / "Backup");
    EXPECT_EQ(zvtest::ReadFileBytes(moved / "Backup-1.zkv"), "Ann's backup");
    // Bob's backups must not be copied along into Ann's moved folder.
    EXPECT_FALSE(fs::exists(moved / "Backup" / "Bob"));
    EXPECT_EQ(zvtest::FolderContents(bobs), his);
    EXPECT_EQ(fs::path(manager->GetUserBackupDirectory(bob).GetString()), bobs);
}

// An older settings file names one backup folder for Ann and Bob. Ann's new
// backups go to the folder she chooses; the backups there stay for Bob.
TEST_F(ViewUserCommands, OptionsBackupFolderMoveOfAFolderAnotherUserHasTooMovesNothingOfIt)
{
    OpenWindow();
    CUserItem* ann = App().GetCurrentUser();
    auto manager = CAppPrefMgr::GetInstance();
    const fs::path shared = m_root.Path() / "our backups";
    // Both users are given the same backup folder, written directly into their preferences.
    manager->GetPrefs()->SetBackupDirectory(ann, shared.string().c_str());
    CUserItem* bob = AddBob(fs::path());
    ASSERT_NE(bob, nullptr);
    manager->GetPrefs()->SetBackupDirectory(bob, shared.string().c_str());
    WriteBytes(shared / "Backup-1.zkv", "a backup");
    WriteBytes(shared / "Backup-2.zkv", "another backup");
    const zvtest::FolderFiles before = zvtest::FolderContents(shared);
    const fs::path chosen = m_root.Path() / "backups here";
    zvtest::ScriptedModal modal;
    // The message must name the shared folder, which stays behind for Bob.
    MoveByOptionsSaying(chosen, true, {shared.string()}, modal);
    EXPECT_EQ(zvtest::FolderContents(shared), before);
    EXPECT_EQ(fs::path(manager->GetUserBackupDirectory(bob).GetString()), shared);
    const fs::path moved = manager->GetUserBackupDirectory(ann).GetString();
    EXPECT_EQ(moved.parent_path(), chosen / "Backup");
    EXPECT_TRUE(fs::is_directory(moved));
    // Ann's new backup folder is created but left empty, because none of the shared backups count
    // as hers alone.
    EXPECT_TRUE(fs::is_empty(moved));
}

TEST_F(ViewUserCommands, OptionsConfirmedUnchangedWriteNothing)
{
    OpenWindow();
    MakeRunKey();
    const fs::path prefsFile = CAppPrefMgr::GetInstance()->GetPreferencesFilePath().GetString();
    // The preferences file is compared byte for byte, so even a rewrite with the same settings
    // would fail.
    const std::string before = zvtest::ReadFileBytes(prefsFile);
    zvtest::ScriptedModal modal;
    modal.OnModal([&](CWnd& wnd) { static_cast<CPrefSettingPS&>(wnd).PressButton(PSBTN_OK); });
    Command(ID_OPTIONS);
    EXPECT_EQ(zvtest::ReadFileBytes(prefsFile), before);
    EXPECT_EQ(RunValue(), "<none>");
}

TEST_F(ViewUserCommands, CancelledOptionsStoreNothing)
{
    OpenWindow();
    CUserItem* user = App().GetCurrentUser();
    auto prefs = CAppPrefMgr::GetInstance()->GetPrefs();
    const bool before = prefs->GetAutoSubmit(user);
    zvtest::ScriptedModal modal;
    modal.OnModal([&](CWnd& wnd) {
        auto& sheet = static_cast<CPrefSettingPS&>(wnd);
        ::SendMessageA(::GetDlgItem(sheet.GetActivePage()->m_hWnd, IDC_PREF_AUTO_SUBMIT), BM_CLICK, 0, 0);
        sheet.PressButton(PSBTN_CANCEL);
    });
    Command(ID_OPTIONS);
    EXPECT_EQ(prefs->GetAutoSubmit(user), before);
    // The busy flag is cleared on the cancel path too.
    EXPECT_EQ(m_view->GetPluginLink().GetBusy(), 0);
}

TEST_F(ViewUserCommands, EditUsersRunsWithTheBusyFlagSet)
{
    OpenWindow();
    zvtest::ScriptedModal modal;
    int busy = -1;
    modal.OnModal([&](CWnd& wnd) {
        busy = m_view->GetPluginLink().GetBusy();
        // The Edit Users dialog is closed with OK once the flag has been sampled.
        zvtest::ScriptedModal::PressButton(wnd, IDOK);
    });
    Command(ID_EDIT_USERS);
    EXPECT_EQ(busy, 1);
    EXPECT_EQ(m_view->GetPluginLink().GetBusy(), 0);
}

// Esc pressed in Edit Users closes it, wherever its focus is.
TEST_F(ViewUserCommands, EscClosesEditUsers)
{
    OpenWindow();
    zvtest::ScriptedModal modal;
    bool posted = false;
    modal.OnModal([&](CWnd& wnd) {
        // The key as the keyboard sends it, to the control with the focus.
        HWND focus = ::GetFocus();
        // The focus must be inside the dialog, or the keys would go to a window that cannot close
        // it.
        ASSERT_TRUE(focus && (focus == wnd.m_hWnd || ::IsChild(wnd.m_hWnd, focus)));
        // The lParam values follow the Win32 key-message layout: a repeat count of 1 and scan code
        // 1, with the previous-state and transition bits set on key up. The keys are posted, so
        // they arrive in the dialog's own modal loop after this handler returns.
        posted = ::PostMessageA(focus, WM_KEYDOWN, VK_ESCAPE, 0x00010001) &&
                 ::PostMessageA(focus, WM_KEYUP, VK_ESCAPE, 0xC0010001);
    });
    Command(ID_EDIT_USERS);
    EXPECT_TRUE(posted);
    // An empty Unanswered() after the command is taken as the dialog having closed from the posted
    // keys.
    EXPECT_TRUE(modal.Unanswered().empty());
}

TEST_F(ViewUserCommands, DatabaseSyncWorksOnACopyWithTheBusyFlagSet)
{
    OpenWindow();
    // Pointing the fake at the view's database lets it tell whether it was handed that database or
    // a different one.
    m_sync.viewDatabase = &m_view->GetDatabase();
    m_sync.busy = [this] { return m_view->GetPluginLink().GetBusy(); };
    Command(ID_DATABASE_SYNC);
    EXPECT_EQ(m_sync.opened, 1);
    EXPECT_TRUE(m_sync.sawCopy);
    EXPECT_EQ(m_sync.busyWhileOpen, 1);
    EXPECT_EQ(m_view->GetPluginLink().GetBusy(), 0);
}

TEST_F(ViewUserCommands, FileSyncsRunAtTheStartAndTheEnd)
{
    OpenWindow();
    // Opening the window runs the start sync once, and closing it runs the exit sync once.
    EXPECT_EQ(m_sync.startRuns, 1);
    EXPECT_EQ(m_sync.exitRuns, 0);
    CloseWindow();
    EXPECT_EQ(m_sync.exitRuns, 1);
}

}  // namespace
