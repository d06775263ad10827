// Users as the preferences file and the data root know them: enumeration,
// new users, renaming, deleting and the rotating backup files, all in a
// scratch data root.
#include <gtest/gtest.h>

#include <windows.h>
#include <shlobj.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core/prefs/AppPrefMgr.h"
#include "core/prefs/AppPrefs.h"
#include "core/prefs/INIAppPrefs.h"
#include "core/prefs/ProgramFileSweep.h"
#include "core/users/Platform.h"
#include "core/os/SystemInfo.h"
#include "core/users/UserItem.h"
#include "core/os/ProcessSeams.h"
#include "tests/support/NamingDatabase.h"
#include "tests/support/ScopedReplace.h"
#include "tests/support/ScratchDir.h"
#include "tests/core/UserRecordTestSupport.h"

namespace fs = std::filesystem;

namespace {

// Legacy-key prefix handed to LoadUsers; in the expectations below, only users that are not
// stand-alone get a legacy key of exactly this prefix followed by their key name.
const char kPrefix[] = "software\\corvantide\\zorvikan desktop\\iPhone - ";

// Reference to the support builder, called as Record(display name, key name, platform type).
const auto& Record = zvtest::MakeUserRecord;

// Goes through the narrow string so the result compares directly with the CString paths the
// manager hands back.
CString Str(const fs::path& p) { return CString(p.string().c_str()); }

// What the program writes in a file of that name: a stored attachment is
// whole 8-byte blocks, a picture a PNG.
std::string ProgramBytes(const std::string& name)
{
    // The size check keeps compare from starting before the string, so a bare ".zfa" (size 4)
    // falls through to "ours"; eight bytes of 0x33 make exactly one whole block.
    if (name.size() > 4 && name.compare(name.size() - 4, 4, ".zfa") == 0) return std::string(8, '\x33');
    if (name.size() > 4 && name.compare(name.size() - 4, 4, ".png") == 0)
        return std::string("\x89PNG\r\n\x1a\n", 8) + "picture";
    // Every other name, including the backup files of the sweep test, gets this short text.
    return "ours";
}

// Each test gets a fresh scratch data root, and for the test's length a manager on it is the
// process-wide instance.
class ScratchRoot : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Building the manager on the folder is enough to make its fixed subfolders;
        // FixedFoldersAndFiles checks them without any other call.
        m_manager = std::make_shared<CAppPrefMgr>(Str(m_root.Path()));
        // Calls that are not handed a manager, such as CUserList::LoadUsers reading the copied
        // fixture, then work on the scratch root; the old instance is kept for TearDown.
        m_previous = CAppPrefMgr::ReplaceInstance(m_manager);
        m_prefs = m_manager->GetPrefs();
    }
    // Putting the previous instance back keeps later tests off this root, which is deleted with
    // m_root.
    void TearDown() override { CAppPrefMgr::ReplaceInstance(m_previous); }

    fs::path IniPath() const { return fs::path(m_manager->GetPreferencesFilePath().GetString()); }
    // std::filesystem::copy_file fails on an existing target by default, so this must come before
    // anything writes preferences.
    void UseFixture(const char* name) { fs::copy_file(zvtest::FixturePath(std::string("prefs/") + name), IniPath()); }
    // ReadSectionNames is on the INI preferences, so the cast relies on the manager handing out
    // that kind.
    std::vector<CString> Sections() const { return static_cast<CINIAppPrefs&>(*m_prefs).ReadSectionNames(); }
    fs::path Root() const { return m_root.Path(); }

    // Declared first, so it is destroyed last, after every object that holds paths into it.
    zvtest::ScratchDir m_root{"users"};
    std::shared_ptr<CAppPrefMgr> m_manager;
    std::shared_ptr<CAppPrefMgr> m_previous;
    std::shared_ptr<CAppPrefs> m_prefs;
};

// ----- enumeration -----

TEST_F(ScratchRoot, EnumUsersTakesUserSectionsByTheirFixedParts)
{
    UseFixture("users.ini");
    CUserList users;
    users.LoadUsers("Zorvikan", kPrefix);
    struct Expected {
        const char* display;
        const char* key;
        int32_t type;
        bool standalone;
        const char* legacy;
    };
    // Rows follow the order the list returns: display, key, platform type, stand-alone flag,
    // legacy key; type 3 reads as stand-alone, type 5 does not, and Home keeps an empty display
    // name.
    const Expected expected[] = {
        {"Standalone", "_Standalone_", 3, true, "software\\corvantide\\zorvikan desktop\\Standalone - _Standalone_"},
        {"Work phone", "Work", 5, false, "software\\corvantide\\zorvikan desktop\\iPhone - Work"},
        {"iPhone", "iPhone", 3, true, "software\\corvantide\\zorvikan desktop\\Standalone - iPhone"},
        {"", "Home", 5, false, "software\\corvantide\\zorvikan desktop\\iPhone - Home"},
    };
    // An equal count means no section was dropped and no default user was added beside the four.
    ASSERT_EQ(users.GetCount(), (INT_PTR)(sizeof(expected) / sizeof(expected[0])));
    POSITION pos = users.GetHeadPosition();
    for (const Expected& e : expected) {
        SCOPED_TRACE(e.key);
        // GetNext returns the current item and moves pos on; the cast fails, and the assert stops,
        // if the list holds another kind of item.
        CUserItem* user = dynamic_cast<CUserItem*>(users.GetNext(pos));
        ASSERT_NE(user, nullptr);
        EXPECT_EQ(user->GetDisplayName(), e.display);
        EXPECT_EQ(user->GetKeyName(), e.key);
        EXPECT_EQ(user->GetRecord().platformType, e.type);
        EXPECT_EQ(user->IsStandalone(), e.standalone);
        EXPECT_EQ(user->GetLegacyKey(), e.legacy);
        // An enumerated user carries no platform value and an empty platform name.
        EXPECT_EQ(user->GetRecord().platformValue, 0);
        EXPECT_EQ(user->GetRecord().platformName[0], 0);
    }
}

TEST_F(ScratchRoot, EnumUsersCreatesTheDefaultUserInAnEmptyFile)
{
    CUserList users;
    users.LoadUsers("Zorvikan", kPrefix);
    // With no user sections, one default user is made and also written to the file, as the section
    // check below shows.
    ASSERT_EQ(users.GetCount(), 1);
    CUserItem* user = dynamic_cast<CUserItem*>(users.GetHead());
    ASSERT_NE(user, nullptr);
    EXPECT_EQ(user->GetDisplayName(), "Standalone");
    EXPECT_EQ(user->GetKeyName(), "_Standalone_");
    EXPECT_EQ(user->GetRecord().platformType, 3);
    EXPECT_TRUE(user->IsStandalone());
    // Unlike the fixture's stand-alone users, nothing stands between the base key and " - " here.
    EXPECT_EQ(user->GetLegacyKey(), "software\\corvantide\\zorvikan desktop\\ - _Standalone_");
    std::vector<CString> sections = Sections();
    ASSERT_EQ(sections.size(), 1u);
    // Section names read User-, the platform word, the key, then the display name, all joined by
    // hyphens: Standalone, _Standalone_ and Standalone give this one.
    EXPECT_EQ(sections[0], "User-Standalone-_Standalone_-Standalone");
    EXPECT_EQ(m_prefs->GetDisplayName(user), "Standalone");
}

TEST_F(ScratchRoot, EnumUsersSeesEverySectionNameWhateverTheirLength)
{
    // Far more than 2600 bytes of section names before the one user.
    std::string text;
    // Each name is over 50 characters, so the 200 names alone pass 10000 bytes before the one user
    // section.
    for (int i = 0; i < 200; ++i)
        text += "[Some other section with a rather long name number " + std::to_string(i) + "]\r\nk=v\r\n";
    // Placed last, this section is found only if the whole list of names is read; it gives key
    // Last and display Last one.
    text += "[User-iPhone-Last-Last one]\r\nDisplayName=Last one\r\n";
    zvtest::ScratchDir tmp("ini");
    fs::copy_file(tmp.WriteFile("big.ini", text), IniPath());
    CUserList users;
    users.LoadUsers("Zorvikan", kPrefix);
    ASSERT_EQ(users.GetCount(), 1);
    EXPECT_EQ(dynamic_cast<CUserItem*>(users.GetHead())->GetKeyName(), "Last");
    // 200 other sections plus the user's, and no default user, since one user was found.
    EXPECT_EQ(Sections().size(), 201u);
}

// ----- moving a section -----

TEST_F(ScratchRoot, MoveUserSectionMovesEveryKeyOfALargeSection)
{
    CUserItem user(Record("Old", "Old", 3));
    const CString oldSection = user.GetSectionName();
    // Writing one setting creates the old section in the file.
    m_prefs->SetSleepMinutes(&user, 5);
    // Well over 10000 bytes of settings.
    std::map<std::string, std::string> written;
    // 200 keys with 100-character values make lines of about 110 bytes each, so the section passes
    // 20000 bytes, as checked below.
    for (int i = 0; i < 200; ++i) {
        std::string key = "SyncFile" + std::to_string(i);
        std::string value(100, (char)('A' + i % 26));
        WritePrivateProfileStringA(oldSection, key.c_str(), value.c_str(), IniPath().string().c_str());
        written[key] = value;
    }
    CString lines;
    // A return of 0 means the whole section was read into lines.
    ASSERT_EQ(static_cast<CINIAppPrefs&>(*m_prefs).ReadWholeSection(oldSection, lines), 0);
    ASSERT_GT(lines.GetLength(), 20000);

    // The old section name is saved first, because SetNames changes what GetSectionName returns.
    ASSERT_TRUE(user.SetNames("New", "New"));
    // After the move the old section is gone and only the new one is left, with every key still in
    // it.
    EXPECT_EQ(m_prefs->MoveUserSection(oldSection, &user), 0);
    std::vector<CString> sections = Sections();
    ASSERT_EQ(sections.size(), 1u);
    EXPECT_EQ(sections[0], "User-Standalone-New-New");
    EXPECT_EQ(m_prefs->GetSleepMinutes(&user), 5);
    EXPECT_EQ(m_prefs->GetDisplayName(&user), "New");
    char buffer[256];
    for (const auto& kv : written) {
        GetPrivateProfileStringA(user.GetSectionName(), kv.first.c_str(), "", buffer, sizeof(buffer),
                                 IniPath().string().c_str());
        EXPECT_EQ(std::string(buffer), kv.second) << kv.first;
    }
    // Nothing happens without an old name or a user.
    m_prefs->MoveUserSection("", &user);
    // The section count staying at 1 shows that neither call removed or added a section.
    m_prefs->MoveUserSection(user.GetSectionName(), nullptr);
    EXPECT_EQ(Sections().size(), 1u);
}

// A section longer than the reader takes is never moved in part: the move
// fails with nothing written, and a rename that needs it is taken back.
TEST_F(ScratchRoot, SectionOverTheReadCapIsNeitherMovedNorCut)
{
    CUserItem user(Record("Old", "Old", 3));
    m_prefs->AddUser(&user);
    m_prefs->SetSleepMinutes(&user, 5);
    // A database file gives the rename a folder that must stay where it is.
    m_root.WriteFile("Old/ZorvikanDatabase.zdb", "db");
    const CString oldSection = user.GetSectionName();
    for (int i = 0; i < 200; ++i)
        WritePrivateProfileStringA(oldSection, ("SyncFile" + std::to_string(i)).c_str(), std::string(100, 'v').c_str(),
                                   IniPath().string().c_str());
    // The byte copy lets the checks below prove the file was not touched at all.
    const std::string before = zvtest::ReadFileBytes(IniPath());
    // The cap of 8192 bytes holds until the end of the test, well under the roughly 22000 bytes of
    // the section.
    zvtest::ScopedReplace cap(&SetProfileListCap, 8192u);

    CString lines = "stale";
    // An over-long section comes back as 223 with the stale text cleared, never as a partial read.
    EXPECT_EQ(static_cast<CINIAppPrefs&>(*m_prefs).ReadWholeSection(oldSection, lines), 223);
    EXPECT_TRUE(lines.IsEmpty());
    CUserItem renamed(Record("Old", "Old", 3));
    ASSERT_TRUE(renamed.SetNames("New", "New"));
    // The move reports the reader's code and writes nothing.
    EXPECT_EQ(m_prefs->MoveUserSection(oldSection, &renamed), 223);
    EXPECT_EQ(zvtest::ReadFileBytes(IniPath()), before);

    // RenameUser turns the failed move into -1, and the user's section name, folder, database and
    // preferences file all end as they were.
    EXPECT_EQ(m_manager->RenameUser(&user, "New", "New"), -1);
    EXPECT_EQ(user.GetSectionName(), oldSection);
    EXPECT_EQ(zvtest::ReadFileBytes(Root() / "Old" / "ZorvikanDatabase.zdb"), "db");
    EXPECT_FALSE(fs::exists(Root() / "New"));
    EXPECT_EQ(zvtest::ReadFileBytes(IniPath()), before);
}

// ----- new users from the platform -----

TEST_F(ScratchRoot, AddNewUserTakesThePlatformsAnswers)
{
    // Zero is success; the user lists below are served by the library loaded here.
    ASSERT_EQ(LoadPlatformLibrariesFrom(ZV_STANDIN_DIR, 1, "Zorvikan"), 0);
    CUserList users;
    // An empty display name, an empty key, ".." or a 200-character key each give no user.
    EXPECT_EQ(users.AddNewUser("", "k"), nullptr);
    EXPECT_EQ(users.AddNewUser("d", ""), nullptr);
    EXPECT_EQ(users.AddNewUser("d", ".."), nullptr);
    EXPECT_EQ(users.AddNewUser("d", CString(std::string(200, 'k'))), nullptr);
    // The refused names did not even create the preferences file.
    EXPECT_FALSE(fs::exists(IniPath()));
    // With the platform loaded, the new user takes type 5 and the platform name from it.
    CUserItem* user = users.AddNewUser("Work phone", "Work");
    // Releasing here means the next user below is made with no platform.
    ReleasePlatformLibraries();
    ASSERT_NE(user, nullptr);
    EXPECT_EQ(users.GetCount(), 1);
    EXPECT_EQ(user->GetRecord().platformType, 5);
    // Reads the name field, 40 characters at most, as text.
    EXPECT_EQ(GetUserRecordText(user->GetRecord().platformName, 40), "iPhone");
    EXPECT_FALSE(user->IsStandalone());
    std::vector<CString> sections = Sections();
    ASSERT_EQ(sections.size(), 1u);
    EXPECT_EQ(sections[0], "User-iPhone-Work-Work phone");

    // Without the platform the type is -1, which reads as stand-alone.
    CUserItem* other = users.AddNewUser("Home", "Home");
    ASSERT_NE(other, nullptr);
    // A type of -1 is written with the Standalone platform word.
    EXPECT_EQ(other->GetRecord().platformType, -1);
    EXPECT_EQ(other->GetSectionName(), "User-Standalone-Home-Home");
}

// A user whose section cannot be written (a folder stands where the
// preferences file belongs) is not taken: the list hands up the system's
// code, and the user stays the caller's.
TEST_F(ScratchRoot, AUserWhoseSectionCannotBeWrittenIsNotTaken)
{
    // A folder standing at the preferences path makes every section write fail.
    fs::create_directories(IniPath());
    CUserList users;
    // MakeNewUser gives the caller a user; the unique_ptr deletes it if no list takes it.
    std::unique_ptr<CUserItem> user(CUserList::MakeNewUser("Work phone", "Work"));
    ASSERT_NE(user, nullptr);
    // The system's code comes back, and the user is not added.
    EXPECT_EQ(users.AddUser(user.get()), ERROR_ACCESS_DENIED);
    // AddNewUser meets the same write failure and hands back nothing rather than a user with no
    // section.
    EXPECT_EQ(users.AddNewUser("Home", "Home"), nullptr);
    EXPECT_EQ(users.GetCount(), 0);

    fs::remove(IniPath());
    // With the folder gone, AddUser succeeds and the list now owns the user, so release gives up
    // the unique_ptr's hold.
    EXPECT_EQ(users.AddUser(user.release()), 0);
    EXPECT_EQ(users.GetCount(), 1);
    EXPECT_EQ(Sections(), std::vector<CString>{"User-Standalone-Work-Work phone"});
}

// ----- folders -----

TEST_F(ScratchRoot, FixedFoldersAndFiles)
{
    for (const char* name : {"Preferences", "Backup", "SmartTypes", "SearchHistory"})
        EXPECT_TRUE(fs::is_directory(Root() / name)) << name;
    // The preferences file and the events log both sit in the Preferences folder.
    EXPECT_EQ(m_manager->GetPreferencesFilePath(), Str(Root() / "Preferences" / "Preferences.ini"));
    EXPECT_EQ(m_manager->GetEventsLogPath(), Str(Root() / "Preferences" / "EventsLog.xml"));
    // A manager built on a given root reports not removable.
    EXPECT_EQ(m_manager->IsRemovable(), 0);
}

TEST_F(ScratchRoot, DocumentsDataRootIsMadeLevelByLevel)
{
    zvtest::ScratchDir documents("docs");
    // Both levels below the documents folder are created, the first before the second.
    CString root = CAppPrefMgr::MakeDataRootUnder(Str(documents.Path()));
    EXPECT_EQ(root, Str(documents.Path() / "Corvantide" / "Zorvikan"));
    EXPECT_TRUE(fs::is_directory(documents.Path() / "Corvantide" / "Zorvikan"));
    // An empty documents folder gives an empty root.
    EXPECT_EQ(CAppPrefMgr::MakeDataRootUnder(""), "");
}

TEST_F(ScratchRoot, DataRootIsTheCurrentDirectoryOnlyOnARemovableDrive)
{
    zvtest::ScratchDir documents("docs");
    int removable = -1;
    // On a removable drive the current directory is taken as it is, the flag is set to 1, and
    // nothing is made under documents.
    EXPECT_EQ(CAppPrefMgr::ChooseDataRoot("R:\\stick", true, Str(documents.Path()), removable), "R:\\stick");
    EXPECT_EQ(removable, 1);
    EXPECT_FALSE(fs::exists(documents.Path() / "Corvantide"));
    // Otherwise the documents root is chosen and created, and the flag is set to 0.
    EXPECT_EQ(CAppPrefMgr::ChooseDataRoot("R:\\stick", false, Str(documents.Path()), removable),
              Str(documents.Path() / "Corvantide" / "Zorvikan"));
    EXPECT_EQ(removable, 0);
    EXPECT_TRUE(fs::is_directory(documents.Path() / "Corvantide" / "Zorvikan"));
    // Without a documents folder there is no root, and no folders are made.
    EXPECT_EQ(CAppPrefMgr::ChooseDataRoot("", false, "", removable), "");
    // A manager on an empty root names no paths at all.
    CAppPrefMgr rootless("");
    EXPECT_EQ(rootless.GetPreferencesFilePath(), "");
    CUserItem user(Record("A", "A", 3));
    EXPECT_EQ(rootless.GetUserDirectory(&user), "");
    EXPECT_EQ(rootless.GetDatabasePath(&user), "");
    EXPECT_EQ(rootless.GetUserBackupDirectory(&user), "");
    // Its preferences object has no file: defaults, and nothing written anywhere.
    rootless.GetPrefs()->SetSleepMinutes(&user, 5);
    // The setting was not kept, so the default of 10 minutes comes back.
    EXPECT_EQ(rootless.GetPrefs()->GetSleepMinutes(&user), 10);
    EXPECT_FALSE(rootless.GetPrefs()->SetUserDirectory(&user, "C:\\x"));
    CUserList users;
    // Even with no file, enumeration yields the in-memory default user.
    rootless.GetPrefs()->EnumUsers("Zorvikan", kPrefix, users);
    EXPECT_EQ(users.GetCount(), 1);
}

TEST_F(ScratchRoot, PlatformUsersThroughTheStandIn)
{
    // The platform library loaded next reads this variable: Home is the active user and
    // P:\platform the root.
    SetEnvironmentVariableA("ZV_STANDIN", "active=Home;root=P:\\platform");
    ASSERT_EQ(LoadPlatformLibrariesFrom(ZV_STANDIN_DIR, 1, "Zorvikan"), 0);
    CUserList users;
    // A colon in the key becomes an underscore in the platform folder, so Wo:rk gives
    // P:\platform\Wo_rk.
    CUserItem* work = users.AddNewUser("Work phone", "Wo:rk");
    CUserItem* home = users.AddNewUser("Home", "Home");
    ASSERT_NE(work, nullptr);
    ASSERT_NE(home, nullptr);
    EXPECT_EQ(users.FindActiveUser(), home);
    EXPECT_EQ(work->GetPlatformRootDir("Zorvikan"), "P:\\platform\\Wo_rk");
    // A stand-alone user has no platform folder.
    home->SetStandalone(true);
    EXPECT_EQ(home->GetPlatformRootDir("Zorvikan"), "");
    // Once the variable is cleared, no user is active and no root is given.
    SetEnvironmentVariableA("ZV_STANDIN", "");
    EXPECT_EQ(users.FindActiveUser(), nullptr);
    EXPECT_EQ(work->GetPlatformRootDir("Zorvikan"), "");
    ReleasePlatformLibraries();
    // A null value removes the variable, so later tests do not see it.
    SetEnvironmentVariableA("ZV_STANDIN", nullptr);
}

TEST_F(ScratchRoot, PerUserPaths)
{
    // The slash in the key becomes an underscore and the trailing spaces are dropped, so the key
    // a/b followed by two spaces gives the folder a_b.
    CUserItem user(Record("A", "a/b  ", 3));
    const fs::path folder = Root() / "a_b";
    EXPECT_EQ(m_manager->GetUserDirectory(&user), Str(folder));
    // Naming the user folder does not create it.
    EXPECT_FALSE(fs::exists(folder));
    EXPECT_EQ(m_manager->GetDatabasePath(&user), Str(folder / "ZorvikanDatabase.zdb"));
    // One level is made, so Files waits for the user's folder.
    EXPECT_EQ(m_manager->GetAttachmentsDirectory(&user), Str(folder / "Files"));
    // Only one level is made, so Files cannot exist before its parent does.
    EXPECT_FALSE(fs::exists(folder / "Files"));
    fs::create_directory(folder);
    EXPECT_EQ(m_manager->GetAttachmentsDirectory(&user), Str(folder / "Files"));
    EXPECT_TRUE(fs::is_directory(folder / "Files"));
    EXPECT_EQ(m_manager->GetIconsDirectory(&user), Str(folder / "Icons"));
    EXPECT_TRUE(fs::is_directory(folder / "Icons"));
    // The backup, icons and search-history folders are created when they are asked for.
    EXPECT_EQ(m_manager->GetUserBackupDirectory(&user), Str(Root() / "Backup" / "a_b"));
    EXPECT_TRUE(fs::is_directory(Root() / "Backup" / "a_b"));
    EXPECT_EQ(m_manager->GetSmartTypesPath(&user), Str(Root() / "SmartTypes" / "a_b" / "SmartTypes.xml"));
    EXPECT_EQ(m_manager->GetSearchHistoryPath(&user), Str(Root() / "SearchHistory" / "a_b" / "SearchHistory.xml"));
    EXPECT_TRUE(fs::is_directory(Root() / "SearchHistory" / "a_b"));
    EXPECT_FALSE(m_manager->HasCustomUserDirectory(&user));
    EXPECT_FALSE(m_manager->HasCustomBackupDirectory(&user));

    // A null user gives an empty path for each of these.
    for (CString path : {m_manager->GetUserDirectory(nullptr), m_manager->GetDatabasePath(nullptr),
                         m_manager->GetUserBackupDirectory(nullptr), m_manager->GetSmartTypesPath(nullptr)})
        EXPECT_EQ(path, "");
    CString documents;
    ASSERT_TRUE(GetSpecialFolderPath(CSIDL_PERSONAL, documents));
    // A default backup folder does not count, so documents are returned for the default user as
    // well as for a null one.
    EXPECT_EQ(m_manager->GetBackupFolderOrDocuments(nullptr), documents);
    EXPECT_EQ(m_manager->GetBackupFolderOrDocuments(&user), documents);
    CString temp = CAppPrefMgr::GetTempDirectory();
    // The temporary folder ends in the program's name and exists once it is asked for.
    EXPECT_EQ(fs::path(temp.GetString()).filename(), "Zorvikan");
    EXPECT_TRUE(fs::is_directory(temp.GetString()));
}

TEST_F(ScratchRoot, CustomFoldersAreTakenUnchanged)
{
    CUserItem user(Record("A", "A", 3));
    const fs::path custom = Root() / "elsewhere" / "mine";
    const fs::path backup = Root() / "backups-not-made";
    // Both setters report success for a user that is not in any list.
    ASSERT_TRUE(m_prefs->SetUserDirectory(&user, Str(custom)));
    ASSERT_TRUE(m_prefs->SetBackupDirectory(&user, Str(backup)));
    EXPECT_EQ(m_manager->GetUserDirectory(&user), Str(custom));
    EXPECT_EQ(m_manager->GetDatabasePath(&user), Str(custom / "ZorvikanDatabase.zdb"));
    EXPECT_EQ(m_manager->GetUserBackupDirectory(&user), Str(backup));
    // A custom backup folder is returned but not created.
    EXPECT_FALSE(fs::exists(backup));
    // Only a custom backup folder replaces the documents folder here.
    EXPECT_EQ(m_manager->GetBackupFolderOrDocuments(&user), Str(backup));
    EXPECT_TRUE(m_manager->HasCustomUserDirectory(&user));
    EXPECT_TRUE(m_manager->HasCustomBackupDirectory(&user));
}

TEST_F(ScratchRoot, KeyNamesThatWouldNameTheDataRootGiveNoFolders)
{
    // Empty, dotted and blank keys, and a reserved device name, would name the root itself or no
    // usable folder, so every path is empty.
    for (const char* key : {"", ".", "..", "...", " . ", "CON"}) {
        SCOPED_TRACE(key);
        CUserItem user(Record("x", key, 3));
        EXPECT_EQ(m_manager->GetUserDirectory(&user), "");
        EXPECT_EQ(m_manager->GetDatabasePath(&user), "");
        EXPECT_EQ(m_manager->GetAttachmentsDirectory(&user), "");
        EXPECT_EQ(m_manager->GetUserBackupDirectory(&user), "");
        EXPECT_EQ(m_manager->GetUserSmartTypesFolder(&user), "");
    }
}

// ----- rename and delete -----

TEST_F(ScratchRoot, RenameMovesFoldersAndSettings)
{
    CUserItem user(Record("Standalone-Old", "_Standalone_Old", 3));
    m_prefs->AddUser(&user);
    m_prefs->SetSleepMinutes(&user, 5);
    m_root.WriteFile("_Standalone_Old/ZorvikanDatabase.zdb", "db");
    // These calls create the user's backup and smart-types folders, so the rename has them to deal
    // with.
    m_manager->GetUserBackupDirectory(&user);
    m_root.WriteFile("Backup/_Standalone_Old/Backup-1.zkv", "bk");
    m_manager->GetSmartTypesPath(&user);

    // Both the user folder and the backup folder move to the new key, and the settings go with the
    // section.
    ASSERT_EQ(m_manager->RenameUser(&user, "Standalone-New", "_Standalone_New"), 0);
    EXPECT_EQ(user.GetSectionName(), "User-Standalone-_Standalone_New-Standalone-New");
    EXPECT_EQ(zvtest::ReadFileBytes(Root() / "_Standalone_New" / "ZorvikanDatabase.zdb"), "db");
    EXPECT_EQ(zvtest::ReadFileBytes(Root() / "Backup" / "_Standalone_New" / "Backup-1.zkv"), "bk");
    EXPECT_FALSE(fs::exists(Root() / "_Standalone_Old"));
    EXPECT_FALSE(fs::exists(Root() / "Backup" / "_Standalone_Old"));
    EXPECT_EQ(m_prefs->GetSleepMinutes(&user), 5);
    std::vector<CString> sections = Sections();
    ASSERT_EQ(sections.size(), 1u);
    EXPECT_EQ(sections[0], "User-Standalone-_Standalone_New-Standalone-New");
    // The smart lists start again under the new name; the old folder stays.
    EXPECT_TRUE(fs::exists(Root() / "SmartTypes" / "_Standalone_Old"));
}

// A file already named New blocks the folder move.
TEST_F(ScratchRoot, FailedRenameChangesNothing)
{
    CUserItem user(Record("Old", "Old", 3));
    m_prefs->AddUser(&user);
    m_prefs->SetSleepMinutes(&user, 5);
    m_root.WriteFile("Old/ZorvikanDatabase.zdb", "db");
    // The new folder's name is taken by a file.
    m_root.WriteFile("New", "in the way");

    // After -1 the names, section, database, blocking file and settings all stay as they were.
    EXPECT_EQ(m_manager->RenameUser(&user, "New", "New"), -1);
    EXPECT_EQ(user.GetKeyName(), "Old");
    EXPECT_EQ(user.GetDisplayName(), "Old");
    EXPECT_EQ(user.GetSectionName(), "User-Standalone-Old-Old");
    EXPECT_EQ(zvtest::ReadFileBytes(Root() / "Old" / "ZorvikanDatabase.zdb"), "db");
    EXPECT_EQ(zvtest::ReadFileBytes(Root() / "New"), "in the way");
    EXPECT_EQ(m_prefs->GetSleepMinutes(&user), 5);

    // Refused names change nothing either.
    EXPECT_EQ(m_manager->RenameUser(&user, "x", ".."), -1);
    // An empty display name and a null user are refused the same way as a ".." key.
    EXPECT_EQ(m_manager->RenameUser(&user, "", "k"), -1);
    EXPECT_EQ(m_manager->RenameUser(nullptr, "x", "k"), -1);
    EXPECT_EQ(user.GetKeyName(), "Old");
}

TEST_F(ScratchRoot, DeleteUserDataTakesTheUsersFoldersAndSection)
{
    CUserItem user(Record("Gone", "Gone", 3));
    CUserItem other(Record("Kept", "Kept", 3));
    m_prefs->AddUser(&user);
    m_prefs->AddUser(&other);
    // The database names the attachment file it takes with it.
    ASSERT_EQ(zvtest::WriteNamingDatabase(Root() / "Gone", {1}, {}), 0);
    // The attachment named by the database is removed together with the user folder.
    m_root.WriteFile("Gone/Files/1.zfa", ProgramBytes("1.zfa"));
    m_root.WriteFile("Kept/ZorvikanDatabase.zdb", "db");
    // Creates the user's backup, smart-types and search-history folders, so the delete has each of
    // them to remove.
    m_manager->GetUserBackupDirectory(&user);
    m_manager->GetSmartTypesPath(&user);
    m_manager->GetSearchHistoryPath(&user);

    // Zero is success: the user's four folders go, another user's folder stays, and only the other
    // section is left.
    EXPECT_EQ(m_manager->DeleteUserData(&user), 0);
    EXPECT_FALSE(fs::exists(Root() / "Gone"));
    EXPECT_FALSE(fs::exists(Root() / "Backup" / "Gone"));
    EXPECT_FALSE(fs::exists(Root() / "SmartTypes" / "Gone"));
    EXPECT_FALSE(fs::exists(Root() / "SearchHistory" / "Gone"));
    EXPECT_TRUE(fs::exists(Root() / "Kept" / "ZorvikanDatabase.zdb"));
    std::vector<CString> sections = Sections();
    ASSERT_EQ(sections.size(), 1u);
    EXPECT_EQ(sections[0], "User-Standalone-Kept-Kept");
}

// Folders of the user's own choosing lose only what the program made in
// them; one left empty goes.
TEST_F(ScratchRoot, DeleteUserDataTakesOnlyTheProgramsFilesFromTheUsersOwnFolders)
{
    CUserItem user(Record("Gone", "Gone", 3));
    const fs::path custom = Root() / "elsewhere" / "mine";
    const fs::path backups = Root() / "elsewhere" / "saved";
    // The database names the files the program made beside it.
    ASSERT_EQ(zvtest::WriteNamingDatabase(custom, {0x12C, 7}, {1000}), 0);
    // Temporary, backup, damaged and before-sync copies of the database count as the program's
    // files whatever their case, as do the files the database names, so all of these go.
    for (const char* name :
         {"ZorvikanDatabase.zdb.tmp", "ZorvikanDatabase.zdb.v4.bak", "ZorvikanDatabase.zdb.damaged-2026-01-02",
          "zorvikandatabase.zdb.before-sync.bak", "Files/12C.zfa", "Files/Cut/7.zfa", "Icons/1000.png"})
        m_root.WriteFile("elsewhere/mine/" + std::string(name), ProgramBytes(name));
    // Files the database does not name stay, even with a database-like name or PNG bytes in Icons.
    m_root.WriteFile("elsewhere/mine/mine.txt", "the user's");
    m_root.WriteFile("elsewhere/mine/notes/n.txt", "the user's");
    m_root.WriteFile("elsewhere/mine/ZorvikanDatabase.txt", "the user's");
    m_root.WriteFile("elsewhere/mine/Files/taxes-2025.pdf", "the user's");
    m_root.WriteFile("elsewhere/mine/Icons/holiday.png", ProgramBytes("holiday.png"));
    // Numbered Backup-N folders holding their own file go, along with the .new and .old forms and
    // a backup's attachments.
    for (const char* name : {"Backup-1.zkv/Backup-1.zkv", "Backup-2.new.zkv/Backup-2.new.zkv",
                             "Backup-3.zkv.old/Backup-3.zkv", "Backup-4.zkv/Files/1.zfa"})
        m_root.WriteFile("elsewhere/saved/" + std::string(name), ProgramBytes(name));
    // A backup under a name the user chose, Backup- with no number, and a .txt ending all stay.
    m_root.WriteFile("elsewhere/saved/Mine.zkv/Mine.zkv", "a backup the user named");
    m_root.WriteFile("elsewhere/saved/Backup-.zkv", "the user's");
    m_root.WriteFile("elsewhere/saved/Backup-1.zkv.txt", "the user's");
    m_prefs->SetUserDirectory(&user, Str(custom));
    m_prefs->SetBackupDirectory(&user, Str(backups));

    // The sweep records the folders it had to keep.
    CProgramFileSweep sweep;
    // This delete reports 0 even though some folders stay.
    EXPECT_EQ(m_manager->DeleteUserData(&user, &sweep), 0);
    const zvtest::FolderFiles usersOwn = {{"Files/taxes-2025.pdf", "the user's"},
                                          {"Icons/holiday.png", ProgramBytes("holiday.png")},
                                          {"ZorvikanDatabase.txt", "the user's"},
                                          {"mine.txt", "the user's"},
                                          {"notes/n.txt", "the user's"}};
    EXPECT_EQ(zvtest::FolderContents(custom), usersOwn);
    const zvtest::FolderFiles usersBackups = {{"Backup-.zkv", "the user's"},
                                              {"Backup-1.zkv.txt", "the user's"},
                                              {"Mine.zkv/Mine.zkv", "a backup the user named"}};
    EXPECT_EQ(zvtest::FolderContents(backups), usersBackups);
    std::vector<std::string> kept;
    // Only folders still holding the user's files are listed; the sort makes the comparison
    // independent of the order the sweep reports them in.
    for (const CString& folder : sweep.KeptFolders()) kept.push_back(folder.GetString());
    std::sort(kept.begin(), kept.end());
    EXPECT_EQ(kept, (std::vector<std::string>{custom.string(), (custom / "Files").string(), (custom / "Icons").string(),
                                              backups.string()}));

    // Holding nothing else, the folders go.
    CUserItem other(Record("Other", "Other", 3));
    // A custom folder that holds only the database and the attachment it names.
    ASSERT_EQ(zvtest::WriteNamingDatabase(Root() / "elsewhere" / "only", {1}, {}), 0);
    m_root.WriteFile("elsewhere/only/Files/1.zfa", ProgramBytes("1.zfa"));
    m_prefs->SetUserDirectory(&other, Str(Root() / "elsewhere" / "only"));
    m_prefs->SetBackupDirectory(&other, Str(Root() / "elsewhere" / "onlysaved"));
    m_root.WriteFile("elsewhere/onlysaved/Backup-0.zkv/Backup-0.zkv", "ours");
    // Emptied of the program's files, both custom folders are removed.
    EXPECT_EQ(m_manager->DeleteUserData(&other), 0);
    EXPECT_FALSE(fs::exists(Root() / "elsewhere" / "only"));
    EXPECT_FALSE(fs::exists(Root() / "elsewhere" / "onlysaved"));
    // The first user's leftovers are not touched by this second delete.
    EXPECT_TRUE(fs::exists(custom / "mine.txt"));
}

TEST_F(ScratchRoot, DeleteUserDataNeverTakesTheDataRootOrAbove)
{
    m_root.WriteFile("Other/ZorvikanDatabase.zdb", "db");
    // The folder above the data root, and in another case the drive root, is given as a user
    // folder.
    const fs::path above = Root().parent_path();
    struct Case {
        const char* name;
        std::string userDirectory;
        std::string backupDirectory;
        bool refused;  // the program's own folders; above them only what it made goes
    };
    const Case cases[] = {
        {"DataRoot", Root().string(), "", true},
        {"DataRootWithSlash", Root().string() + "\\", "", true},
        {"DataRootDotted", (Root() / "Other" / "..").string(), "", true},
        {"Above", above.string(), "", false},
        {"DriveRoot", Root().root_path().string(), "", false},
        {"BackupRoot", "", (Root() / "Backup").string(), true},
        {"PreferencesFolder", (Root() / "Preferences").string(), "", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CUserItem user(Record("x", "x", 3));
        m_prefs->SetUserDirectory(&user, c.userDirectory.c_str());
        m_prefs->SetBackupDirectory(&user, c.backupDirectory.c_str());
        // Every case path, including the folder above the root and the drive root, counts as
        // protected.
        EXPECT_TRUE(
            m_manager->IsProtectedPath(c.userDirectory.empty() ? c.backupDirectory.c_str() : c.userDirectory.c_str()));
        // The result is checked only for refused cases, but in every case the other user's
        // database and the fixed folders must survive.
        const int result = m_manager->DeleteUserData(&user);
        if (c.refused) EXPECT_EQ(result, -1);
        EXPECT_EQ(zvtest::ReadFileBytes(Root() / "Other" / "ZorvikanDatabase.zdb"), "db");
        EXPECT_TRUE(fs::is_directory(Root() / "Backup"));
        EXPECT_TRUE(fs::is_directory(Root() / "Preferences"));
    }
    // A user whose key would name the data root.
    CUserItem dots(Record("x", "..", 3));
    // The ".." key names no folder, so this delete reaches nothing.
    m_manager->DeleteUserData(&dots);
    EXPECT_EQ(zvtest::ReadFileBytes(Root() / "Other" / "ZorvikanDatabase.zdb"), "db");
    // An ordinary user folder below the root is not protected.
    EXPECT_FALSE(m_manager->IsProtectedPath(Str(Root() / "Other")));
}

// ----- backup files -----

TEST_F(ScratchRoot, BackupFilesRotateThroughFiveNames)
{
    CUserItem user(Record("A", "A", 3));
    const fs::path folder = Root() / "Backup" / "A";
    // An older file already holds one of the five names.
    m_root.WriteFile("Backup/A/Backup-2.zkv", "old backup");
    // The numbers climb 1, 2, 3, 4, wrap to 0 and start over at 1.
    const char* expected[] = {"Backup-1.zkv", "Backup-2.zkv", "Backup-3.zkv",
                              "Backup-4.zkv", "Backup-0.zkv", "Backup-1.zkv"};
    for (const char* name : expected) {
        SCOPED_TRACE(name);
        EXPECT_EQ(user.GetNextBackupFilePath(), Str(folder / name));
        // Returning a name leaves no file under it, so the old Backup-2.zkv is gone once its name
        // comes round.
        EXPECT_FALSE(fs::exists(folder / name));
    }
    // The stored counter is the number of the last name handed out, 1 after the sixth call.
    EXPECT_EQ(m_prefs->GetBackupFileCounter(&user), 1);
}

}  // namespace
