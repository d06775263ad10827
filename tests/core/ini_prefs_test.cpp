// The preferences file through the system's private-profile functions, in a
// scratch data root.
#include <gtest/gtest.h>

#include <windows.h>

#include <cstring>
#include <filesystem>
#include <map>
#include <memory>
#include <string>

#include "core/prefs/AppPrefMgr.h"
#include "core/prefs/AppPrefs.h"
#include "core/prefs/INIAppPrefs.h"
#include "core/items/ShowColumns.h"
#include "core/users/UserItem.h"
#include "tests/support/ScratchDir.h"
#include "tests/core/UserRecordTestSupport.h"

namespace fs = std::filesystem;

namespace {

// Platform section name passed to every app-level getter and setter, and the section RawSection
// reads to see the platform values as stored.
const char kApp[] = "Preferences iPhone";

// Builds the records the tests wrap in CUserItem; the write test expects the user made from
// "Standalone", "_Standalone_", 3 to live in section "User-Standalone-_Standalone_-Standalone".
const auto& Record = zvtest::MakeUserRecord;

// The raw "key=value" texts of one section of an INI file, read by hand.
std::map<std::string, std::string> RawSection(const fs::path& file, const std::string& section)
{
    // Each key maps to the text after its first '='; a key repeated in the section keeps its last
    // value, and lines before any header or under other headers are skipped.
    std::map<std::string, std::string> values;
    std::string text = zvtest::ReadFileBytes(file);
    bool inside = false;
    size_t pos = 0;
    // Works line by line; the last line needs no newline, because end falls back to the text size.
    while (pos < text.size()) {
        size_t end = text.find('\n', pos);
        if (end == std::string::npos) end = text.size();
        std::string line = text.substr(pos, end - pos);
        // Strips the CR of CRLF endings so neither header comparisons nor values carry it.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        // Every header line resets the flag, so only lines between the wanted header and the next
        // header are collected; the comparison is case-sensitive.
        if (!line.empty() && line[0] == '[')
            inside = line == "[" + section + "]";
        else if (inside && line.find('=') != std::string::npos)
            values[line.substr(0, line.find('='))] = line.substr(line.find('=') + 1);
        pos = end + 1;
    }
    return values;
}

// A data root of its own, installed as the program's environment.
class ScratchPrefs : public ::testing::Test {
protected:
    // Builds a manager rooted in the scratch folder and installs it as the shared instance,
    // keeping the old one for TearDown; every test works through the prefs of this manager.
    void SetUp() override
    {
        m_manager = std::make_shared<CAppPrefMgr>(CString(m_root.Path().string().c_str()));
        m_previous = CAppPrefMgr::ReplaceInstance(m_manager);
        m_prefs = m_manager->GetPrefs();
    }
    // Puts the earlier instance back so later tests do not see this scratch root.
    void TearDown() override { CAppPrefMgr::ReplaceInstance(m_previous); }

    // Path the manager reports for the preferences file; several tests check that reads alone
    // never create it.
    fs::path IniPath() const { return fs::path(m_manager->GetPreferencesFilePath().GetString()); }
    // copy_file with default options throws if the target already exists, so a fixture must be
    // copied before any setter writes the file.
    void UseFixture(const char* name) { fs::copy_file(zvtest::FixturePath(std::string("prefs/") + name), IniPath()); }

    // Declared first, so the scratch folder exists before SetUp reads its path and is destroyed
    // after the members below it.
    zvtest::ScratchDir m_root{"prefs"};
    std::shared_ptr<CAppPrefMgr> m_manager;
    std::shared_ptr<CAppPrefMgr> m_previous;
    std::shared_ptr<CAppPrefs> m_prefs;
};

TEST_F(ScratchPrefs, MissingFileReadsAsAllDefaults)
{
    CUserItem user(Record("Standalone", "_Standalone_", 3));
    CAppPrefs& p = *m_prefs;
    // With no file every getter gives its default; several user defaults differ from the null-user
    // values in the next test, such as auto-lock off here and on there.
    EXPECT_EQ(p.GetCurrentUser(kApp), "");
    EXPECT_EQ(p.GetDBVersion(kApp), -1);
    EXPECT_TRUE(p.GetVirginSync(kApp));
    EXPECT_EQ(p.GetSyncDirection(kApp), 2);
    EXPECT_FALSE(p.GetShowStatusBar(kApp));
    BYTE req[32];
    // Fills the buffer with 0xAB so the check below shows that a failed read leaves the caller's
    // bytes untouched.
    std::memset(req, 0xAB, sizeof(req));
    EXPECT_FALSE(p.GetPasswordRequirements(kApp, req));
    EXPECT_EQ(req[0], 0xAB);
    EXPECT_EQ(p.GetPasswordRequirementsMessage(kApp), "");
    EXPECT_EQ(p.GetPasswordRequirementsError(kApp), "");
    EXPECT_FALSE(p.GetNoPrint(kApp));

    uint8_t key[8];
    p.GetCurrentType(&user, key);
    // Type and category both fall back to the all-items key.
    EXPECT_EQ(0, std::memcmp(key, kAllItemsKey, 8));
    p.GetCurrentCategory(&user, key);
    EXPECT_EQ(0, std::memcmp(key, kAllItemsKey, 8));
    EXPECT_EQ(p.GetWindowPos(&user), "");
    EXPECT_EQ(p.GetSortInfo(&user), 0x00010003);
    EXPECT_TRUE(p.GetShowingDetails(&user));
    EXPECT_EQ(p.GetDetailsPaneWidth(&user), 250);
    EXPECT_FALSE(p.GetAutoLock(&user));
    BYTE font[60] = {};
    EXPECT_FALSE(p.GetFont(&user, font));
    EXPECT_EQ(p.GetRowColor(&user), 0xFFFFFFu);
    EXPECT_EQ(p.GetSleepMinutes(&user), 10);
    EXPECT_EQ(p.GetMaxSleepMinutes(&user), 60);
    EXPECT_EQ(p.GetPasswordGeneratorFlags(&user), 0xFFFF);
    EXPECT_FALSE(p.GetCaseSensitive(&user));
    EXPECT_FALSE(p.GetWholeWord(&user));
    EXPECT_EQ(p.GetUserDirectory(&user), "");
    EXPECT_EQ(p.GetBackupDirectory(&user), "");
    EXPECT_EQ(p.GetRestoreDirectory(&user), "");
    EXPECT_EQ(p.GetBackupFileCounter(&user), 0);
    EXPECT_EQ(p.GetHintQuestionNumber(&user), -1);
    EXPECT_EQ(p.GetHintQuestionBuffer(&user).buffer, nullptr);
    EXPECT_EQ(p.GetHintBuffer(&user).length, 0);
    EXPECT_EQ(p.GetHint(&user), "");
    EXPECT_EQ(p.GetLatestView(&user), 0);
    EXPECT_FALSE(p.GetAutoSubmit(&user));
    EXPECT_FALSE(p.GetSearchColumns(&user));
    EXPECT_FALSE(p.GetClearClipboardOnExit(&user));
    EXPECT_EQ(p.GetClearClipboardTimer(&user).enabled, 0);
    EXPECT_EQ(p.GetClearClipboardTimer(&user).minutes, 1);
    EXPECT_EQ(p.GetDisplayName(&user), "");
    EXPECT_TRUE(p.GetSyncFiles(&user, 340).empty());
    EXPECT_FALSE(p.GetMinimizeToSystemTray(&user));
    EXPECT_EQ(p.GetClearPasswordTimer(&user).enabled, 0);
    EXPECT_EQ(p.GetClearPasswordTimer(&user).minutes, 30);
    EXPECT_EQ(p.GetExportImportHint(&user), 0x00010001);
    EXPECT_EQ(p.GetBackupRestoreHint(&user), 0x00010001);
    EXPECT_EQ(p.GetLoginAttemptCount(&user), 0);
    // The column layout is compared as stored bytes against DefaultShowColumns.
    uint8_t columns[CShowColumns::kStoredSize], defaults[CShowColumns::kStoredSize];
    p.GetShowColumns(kApp, &user).WriteBytes(columns);
    DefaultShowColumns().WriteBytes(defaults);
    EXPECT_EQ(0, std::memcmp(columns, defaults, sizeof(columns)));
    // Reading alone never creates the preferences file.
    EXPECT_FALSE(fs::exists(IniPath()));
}

TEST_F(ScratchPrefs, NullUserGivesNoUserValuesAndWritesNothing)
{
    CAppPrefs& p = *m_prefs;
    uint8_t key[8] = {};
    // With a null user the getters return fixed values, some unlike the user defaults: sleep 60
    // with a maximum of -1, auto-lock on, both timers at 0 minutes, both hints 0.
    p.GetCurrentType(nullptr, key);
    EXPECT_EQ(0, std::memcmp(key, kAllItemsKey, 8));
    EXPECT_EQ(p.GetSortInfo(nullptr), 0x00010003);
    EXPECT_TRUE(p.GetShowingDetails(nullptr));
    EXPECT_EQ(p.GetDetailsPaneWidth(nullptr), 250);
    EXPECT_TRUE(p.GetAutoLock(nullptr));
    EXPECT_EQ(p.GetSleepMinutes(nullptr), 60);
    EXPECT_EQ(p.GetMaxSleepMinutes(nullptr), -1);
    EXPECT_EQ(p.GetPasswordGeneratorFlags(nullptr), -1);
    EXPECT_EQ(p.GetClearClipboardTimer(nullptr).minutes, 0);
    EXPECT_EQ(p.GetClearPasswordTimer(nullptr).minutes, 0);
    EXPECT_EQ(p.GetExportImportHint(nullptr), 0);
    EXPECT_EQ(p.GetBackupRestoreHint(nullptr), 0);
    EXPECT_EQ(p.GetRowColor(nullptr), 0xFFFFFFu);
    // AddUser gives non-zero for a null user, while the write test expects 0 for a real one; the
    // three folder setters return false.
    EXPECT_NE(p.AddUser(nullptr), 0);
    EXPECT_FALSE(p.SetUserDirectory(nullptr, "C:\\x"));
    EXPECT_FALSE(p.SetBackupDirectory(nullptr, "C:\\x"));
    EXPECT_FALSE(p.SetRestoreDirectory(nullptr, "C:\\x"));
    // These setters return nothing, so the only check is that the file is still absent at the end.
    p.SetSortInfo(nullptr, 5);
    p.SetSleepMinutes(nullptr, 5);
    p.SetHint(nullptr, "h");
    BYTE b[4] = {1, 2, 3, 4};
    p.SetHintBuffer(nullptr, b, 4);
    p.SetSyncFile(nullptr, 0, b, 4);
    p.SetShowColumns(kApp, nullptr, DefaultShowColumns());
    p.MoveUserSection("User-Standalone-a-a", nullptr);
    EXPECT_FALSE(fs::exists(IniPath()));
}

TEST_F(ScratchPrefs, FixtureValuesReadBack)
{
    // Copied after SetUp built the manager, yet every getter sees it, so values come from the file
    // and not from construction.
    UseFixture("values.ini");
    CUserItem user(Record("Standalone", "_Standalone_", 3));
    CAppPrefs& p = *m_prefs;
    EXPECT_EQ(p.GetCurrentUser(kApp), "Work");
    EXPECT_EQ(p.GetDBVersion(kApp), 7);
    EXPECT_FALSE(p.GetVirginSync(kApp));
    EXPECT_EQ(p.GetSyncDirection(kApp), 1);
    EXPECT_TRUE(p.GetShowStatusBar(kApp));
    EXPECT_TRUE(p.GetNoPrint(kApp));
    BYTE req[32];
    ASSERT_TRUE(p.GetPasswordRequirements(kApp, req));
    // The requirement block holds the bytes 1 to 32 in order.
    for (int i = 0; i < 32; ++i) EXPECT_EQ(req[i], i + 1);
    EXPECT_EQ(p.GetPasswordRequirementsMessage(kApp), "At least 8 characters");
    EXPECT_EQ(p.GetPasswordRequirementsError(kApp), "Too short");

    uint8_t key[8];
    p.GetCurrentType(&user, key);
    const uint8_t type[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    EXPECT_EQ(0, std::memcmp(key, type, 8));
    p.GetCurrentCategory(&user, key);  // written in lower case
    const uint8_t category[8] = {0x11, 0x22, 0x33, 0x44, 0x55, 0x66, 0x77, 0x88};
    EXPECT_EQ(0, std::memcmp(key, category, 8));
    EXPECT_EQ(p.GetWindowPos(&user), "0 1 2 3 4");
    // Cast to unsigned because the top bit is set, which would make the int negative.
    EXPECT_EQ((unsigned)p.GetSortInfo(&user), 0x80000002u);
    EXPECT_FALSE(p.GetShowingDetails(&user));
    EXPECT_EQ(p.GetDetailsPaneWidth(&user), 250);  // stored -5
    EXPECT_EQ(p.GetRowColor(&user), 0xFFu);
    // Sleep 45 with a maximum of 30: the maximum, and auto-lock forced on.
    EXPECT_EQ(p.GetMaxSleepMinutes(&user), 30);
    EXPECT_EQ(p.GetSleepMinutes(&user), 30);
    EXPECT_TRUE(p.GetAutoLock(&user));
    EXPECT_EQ(p.GetPasswordGeneratorFlags(&user), 12);
    EXPECT_FALSE(p.GetCaseSensitive(&user));  // stored 2: true only for 1
    EXPECT_TRUE(p.GetWholeWord(&user));
    EXPECT_EQ(p.GetUserDirectory(&user), "D:\\Data\\Mine");
    EXPECT_EQ(p.GetBackupDirectory(&user), "E:\\Backups");
    EXPECT_EQ(p.GetRestoreDirectory(&user), "F:\\Restore");
    EXPECT_EQ(p.GetBackupFileCounter(&user), 3);
    EXPECT_EQ(p.GetHintQuestionNumber(&user), 2);
    // A length of 100000 from the file is not believed.
    CAppPrefs::BufferPair question = p.GetHintQuestionBuffer(&user);
    EXPECT_EQ(question.buffer, nullptr);
    EXPECT_EQ(question.length, 0);
    CAppPrefs::BufferPair hint = p.GetHintBuffer(&user);
    ASSERT_NE(hint.buffer, nullptr);
    ASSERT_EQ(hint.length, 3);
    EXPECT_EQ(0, std::memcmp(hint.buffer, "ABC", 3));
    // The returned buffer belongs to the caller, who frees it with delete[].
    delete[] hint.buffer;
    EXPECT_EQ(p.GetHint(&user), "old hint");
    EXPECT_EQ(p.GetLatestView(&user), 2);
    EXPECT_TRUE(p.GetAutoSubmit(&user));
    EXPECT_TRUE(p.GetSearchColumns(&user));
    EXPECT_TRUE(p.GetClearClipboardOnExit(&user));
    EXPECT_EQ(p.GetClearClipboardTimer(&user).enabled, 1);
    EXPECT_EQ(p.GetClearClipboardTimer(&user).minutes, 5);
    EXPECT_EQ(p.GetDisplayName(&user), "Standalone");
    // The count says 1, but the list is numbered from 1 and the file's one
    // entry is "SyncFile0": no entry of the list exists.
    EXPECT_TRUE(p.GetSyncFiles(&user, 4).empty());
    EXPECT_TRUE(p.GetMinimizeToSystemTray(&user));
    EXPECT_EQ(p.GetClearPasswordTimer(&user).enabled, 0);
    EXPECT_EQ(p.GetClearPasswordTimer(&user).minutes, 30);
    EXPECT_EQ(p.GetExportImportHint(&user), 0);
    EXPECT_EQ(p.GetBackupRestoreHint(&user), 7);
    EXPECT_EQ(p.GetLoginAttemptCount(&user), 0);  // stored -3
}

TEST_F(ScratchPrefs, DamagedBlocksReadAsAbsent)
{
    UseFixture("values.ini");
    // A second user whose section in the fixture holds damaged blocks; each damaged value falls
    // back to its default.
    CUserItem work(Record("Work phone", "Work", 5));
    CAppPrefs& p = *m_prefs;
    uint8_t key[8];
    p.GetCurrentType(&work, key);  // one digit changed by hand
    EXPECT_EQ(0, std::memcmp(key, kAllItemsKey, 8));
    EXPECT_EQ(p.GetSortInfo(&work), 0x00010003);  // no checksum
    // "Hint buffer length" 4 with a 3-byte block.
    EXPECT_EQ(p.GetHintBuffer(&work).buffer, nullptr);
    EXPECT_EQ(p.GetClearClipboardTimer(&work).enabled, 0);
    EXPECT_EQ(p.GetClearClipboardTimer(&work).minutes, 1);
    // This section's password timer reads as stored, enabled with 15 minutes, unlike the default
    // of the first test.
    EXPECT_EQ(p.GetClearPasswordTimer(&work).enabled, 1);
    EXPECT_EQ(p.GetClearPasswordTimer(&work).minutes, 15);
}

TEST_F(ScratchPrefs, ValuesAreWrittenInTheirFileForms)
{
    CUserItem user(Record("Standalone", "_Standalone_", 3));
    CAppPrefs& p = *m_prefs;
    p.SetCurrentUser(kApp, "_Standalone_");
    p.SetCurrentUser(kApp, "");  // writes nothing
    // false is written as "1" and true as "2", as the checks below and the last lines show.
    p.SetVirginSync(kApp, false);
    p.SetSyncDirection(kApp, -1);
    // Binary values go out as the hex of their bytes, lowest first, then the low byte of their
    // sum: 0x00010003 gives 03 00 01 00, sum 04, so "0300010004".
    p.SetSortInfo(&user, 0x00010003);
    // 0x00FFFFFF gives FF FF FF 00, whose sum 0x2FD is kept as FD.
    p.SetRowColor(&user, 0x00FFFFFF);
    const uint8_t type[8] = {0, 0, 0, 0, 0, 0, 0xFF, 0xFF};
    p.SetCurrentType(&user, type);
    p.SetDetailsPaneWidth(&user, 300);
    p.SetDetailsPaneWidth(&user, 0);  // writes nothing
    p.SetLoginAttemptCount(&user, 4);
    p.SetLoginAttemptCount(&user, 11);  // writes nothing
    // The enabled clipboard timer is stored as its minutes, 7; the disabled password timer as 0,
    // whatever its minutes.
    p.SetClearClipboardTimer(&user, {1, 7});
    p.SetClearPasswordTimer(&user, {0, 12});
    const BYTE hint[3] = {'A', 'B', 'C'};
    // 'A', 'B', 'C' are 41 42 43, summing to 198 = 0xC6; the length goes in its own entry.
    p.SetHintBuffer(&user, hint, 3);
    p.SetExportImportHint(&user, 0x00010001);
    // AddUser returns 0 for a real user.
    EXPECT_EQ(p.AddUser(&user), 0);

    std::map<std::string, std::string> app = RawSection(IniPath(), kApp);
    EXPECT_EQ(app["Current User"], "_Standalone_");
    EXPECT_EQ(app["Virgin Sync"], "1");
    EXPECT_EQ(app["Sync Direction"], "-1");
    std::map<std::string, std::string> u = RawSection(IniPath(), "User-Standalone-_Standalone_-Standalone");
    EXPECT_EQ(u["Sort Info"], "0300010004");
    EXPECT_EQ(u["Row Color"], "FFFFFF00FD");
    EXPECT_EQ(u["Current Type"], "000000000000FFFFFE");
    EXPECT_EQ(u["Details Pane Width"], "300");
    EXPECT_EQ(u["Login Attempt Count"], "4");
    EXPECT_EQ(u["ClearClipboardOnTimer"], "7");
    EXPECT_EQ(u["ClearPasswordTime"], "0");
    EXPECT_EQ(u["Hint buffer length"], "3");
    EXPECT_EQ(u["Hint buffer"], "414243C6");
    EXPECT_EQ(u["ExportImportHint"], "0100010002");
    EXPECT_EQ(u["DisplayName"], "Standalone");

    // Read back through the interface.
    EXPECT_TRUE(p.GetVirginSync(kApp) == false);
    EXPECT_EQ(p.GetSyncDirection(kApp), 2);  // a stored -1 reads as 2
    EXPECT_EQ(p.GetDetailsPaneWidth(&user), 300);
    EXPECT_EQ(p.GetLoginAttemptCount(&user), 4);
    p.SetVirginSync(kApp, true);
    EXPECT_TRUE(p.GetVirginSync(kApp));
    // Setting true rewrites the entry as "2".
    EXPECT_EQ(RawSection(IniPath(), kApp)["Virgin Sync"], "2");
}

TEST_F(ScratchPrefs, HintIsRemovedByAnEmptyText)
{
    CUserItem user(Record("Standalone", "_Standalone_", 3));
    m_prefs->SetHint(&user, "remember");
    EXPECT_EQ(m_prefs->GetHint(&user), "remember");
    // An empty text deletes the Hint entry instead of storing an empty value.
    m_prefs->SetHint(&user, "");
    EXPECT_EQ(m_prefs->GetHint(&user), "");
    EXPECT_EQ(RawSection(IniPath(), user.GetSectionName().GetString()).count("Hint"), 0u);
}

// A folder longer than the text limit reads in full: cut after its 259th
// character it would name the parent folder.
TEST_F(ScratchPrefs, LongFoldersReadInFull)
{
    CUserItem user(Record("Standalone", "_Standalone_", 3));
    const std::string parent = "C:\\" + std::string(255, 'a') + "\\";
    // 259 characters, so the full folder is longer than a read cut after 259 characters would
    // return.
    ASSERT_EQ(parent.size(), 259u);
    const CString folder((parent + "Zorvikan").c_str());
    // A 40000-character value is accepted by each setter but reads back empty.
    const CString tooLong(std::string(40000, 'b').c_str());
    // Pairs each setter with its getter through member pointers so all three folders run the same
    // checks.
    struct Case {
        bool (CAppPrefs::*set)(CUserItem*, const CString&);
        CString (CAppPrefs::*get)(CUserItem*);
    };
    const Case cases[] = {{&CAppPrefs::SetUserDirectory, &CAppPrefs::GetUserDirectory},
                          {&CAppPrefs::SetBackupDirectory, &CAppPrefs::GetBackupDirectory},
                          {&CAppPrefs::SetRestoreDirectory, &CAppPrefs::GetRestoreDirectory}};
    for (const Case& c : cases) {
        ASSERT_TRUE((m_prefs.get()->*c.set)(&user, folder));
        EXPECT_EQ((m_prefs.get()->*c.get)(&user), folder);
        ASSERT_TRUE((m_prefs.get()->*c.set)(&user, tooLong));
        EXPECT_EQ((m_prefs.get()->*c.get)(&user), "");
    }
}

TEST_F(ScratchPrefs, ShowColumnsNeedADatabaseVersionOfSixOrMore)
{
    CUserItem user(Record("Standalone", "_Standalone_", 3));
    CShowColumns layout = DefaultShowColumns();
    // Changes one width and one visibility so the stored layout differs from the defaults.
    layout.SetColumnWidth(3, 99);
    layout.SetColumnVisible(4, 0);
    uint8_t stored[CShowColumns::kStoredSize], read[CShowColumns::kStoredSize], defaults[CShowColumns::kStoredSize];
    layout.WriteBytes(stored);
    DefaultShowColumns().WriteBytes(defaults);

    // A block in the user's section is ignored while the platform section has no DBVersion.
    UseFixture("values.ini");
    // Passing nullptr as the value removes the DBVersion key from the platform section.
    WritePrivateProfileStringA(kApp, "DBVersion", nullptr, IniPath().string().c_str());
    // An all-zero block of the stored length in hex plus a two-digit checksum; zeros sum to 0, so
    // the block is consistent and only the missing version can make it ignored.
    WritePrivateProfileStringA(user.GetSectionName(), "Show Columns2",
                               (std::string(2 * sizeof(stored) + 2, '0')).c_str(), IniPath().string().c_str());
    m_prefs->GetShowColumns(kApp, &user).WriteBytes(read);
    EXPECT_EQ(0, std::memcmp(read, defaults, sizeof(read)));

    m_prefs->SetShowColumns(kApp, &user, layout);
    // After the columns are written the platform section reports version 7, so the next read takes
    // the user's block.
    EXPECT_EQ(m_prefs->GetDBVersion(kApp), 7);
    m_prefs->GetShowColumns(kApp, &user).WriteBytes(read);
    EXPECT_EQ(0, std::memcmp(read, stored, sizeof(read)));
    // 194 characters: 96 stored bytes at two hex digits each, plus two for the checksum.
    EXPECT_EQ(RawSection(IniPath(), user.GetSectionName().GetString())["Show Columns2"].size(), 194u);
}

TEST_F(ScratchPrefs, DeleteUserAndSection)
{
    UseFixture("values.ini");
    CUserItem work(Record("Work phone", "Work", 5));
    // DeleteUser returns non-zero and removes that user's whole section.
    EXPECT_NE(m_prefs->DeleteUser(&work), 0);
    EXPECT_TRUE(RawSection(IniPath(), "User-iPhone-Work-Work phone").empty());
    // Dropping the platform section resets the app values to defaults, while the other user's
    // section keeps its window position.
    EXPECT_NE(m_prefs->DeleteSection(kApp), 0);
    EXPECT_EQ(m_prefs->GetDBVersion(kApp), -1);
    CUserItem standalone(Record("Standalone", "_Standalone_", 3));
    EXPECT_EQ(m_prefs->GetWindowPos(&standalone), "0 1 2 3 4");
}

}  // namespace
