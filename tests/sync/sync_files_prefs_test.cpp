// The sync-file list in the user's section of the preferences file, and
// the start-up and exit runs that read it.
#include <gtest/gtest.h>

#include <windows.h>

#include <cstring>
#include <memory>
#include <string>

#include "core/prefs/AppPrefMgr.h"
#include "core/prefs/AppPrefs.h"
#include "core/store/DatabaseObj.h"
#include "core/store/MasterPwdMgr.h"
#include "core/users/UserItem.h"
#include "sync/files/SyncFileRecord.h"
#include "sync/files/SyncFileRun.h"
#include "sync/files/SyncResult.h"
#include "tests/core/UserRecordTestSupport.h"
#include "tests/support/ScratchDir.h"
#include "tests/support/TestText.h"
#include "tests/sync/SyncFilesTestDb.h"

namespace fs = std::filesystem;
using namespace zvtest;

namespace {

// Each test gets its own preferences manager rooted in a scratch folder, installed as the instance
// for the whole test and replaced by the earlier one in TearDown, so no test reads or writes
// another's preferences file.
class SyncFilePrefs : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_manager = std::make_shared<CAppPrefMgr>(CString(m_root.Path().string().c_str()));
        // ReplaceInstance hands back the instance it displaced; TearDown passes it back in, so
        // SetUp and TearDown must run as a pair.
        m_previous = CAppPrefMgr::ReplaceInstance(m_manager);
        m_prefs = m_manager->GetPrefs();
    }
    void TearDown() override { CAppPrefMgr::ReplaceInstance(m_previous); }
    fs::path IniPath() const { return fs::path(m_manager->GetPreferencesFilePath().GetString()); }
    // A key's value as the file holds it.
    std::string Raw(const char* key)
    {
        // A 340-byte record becomes 682 hex digits plus the terminator, which fits; "<absent>" is
        // what a missing key reads as, which lets tests tell a missing key from an empty one.
        char value[2048] = {};
        GetPrivateProfileStringA(m_user.GetSectionName(), key, "<absent>", value, sizeof(value),
                                 IniPath().string().c_str());
        return value;
    }

    ScratchDir m_root{"syncprefs"};
    std::shared_ptr<CAppPrefMgr> m_manager, m_previous;
    std::shared_ptr<CAppPrefs> m_prefs;
    CUserItem m_user{MakeUserRecord("Standalone", "_Standalone_", 3)};
};

// The 340 bytes in hexadecimal and their sum's low byte, worked out here
// from the layout, not by the code under test.
std::string ProfileHex(const std::string& bytes)
{
    // The two digits of each byte are written high nibble first, then two more for the low byte of
    // the sum, so 340 bytes give 682 characters; the single byte 0x41 would give "41" then "41".
    static const char digits[] = "0123456789ABCDEF";
    std::string hex;
    unsigned sum = 0;
    for (unsigned char c : bytes) {
        hex += digits[c >> 4];
        hex += digits[c & 15];
        sum += c;
    }
    // Only the low eight bits of the unsigned sum are used, so the sum may wrap without changing
    // the result.
    hex += digits[(sum >> 4) & 15];
    hex += digits[sum & 15];
    return hex;
}

std::string Layout(const char* path, const char* mode, const char* rule, const char* start, const char* exit,
                   const char* check)
{
    // The slots are path at 0 (260 bytes), mode at 260, rule at 290, start at 320, exit at 325 and
    // check at 330, up to 340; each text is copied without its terminator, and the zero fill
    // around it ends it.
    std::string bytes(340, '\0');
    const std::pair<size_t, const char*> fields[] = {{0, path},    {260, mode}, {290, rule},
                                                     {320, start}, {325, exit}, {330, check}};
    for (const auto& f : fields) bytes.replace(f.first, std::strlen(f.second), f.second);
    return bytes;
}

TEST_F(SyncFilePrefs, ListIsStoredAndReadBackByteForByte)
{
    // The second entry shows the defaults a new record stores: "Syncronize", "Remote Wins", "No"
    // for both runs and "Unchecked".
    const std::vector<SyncFileRecord> list{
        MakeSyncFileRecord(CString("C:\\Data\\one.zdb"), CString("Current To Remote"), CString("Current Wins"),
                           CString("Yes"), CString("No"), true),
        NewSyncFileRecord(CString("\\\\server\\share\\two.zdb")),
    };
    StoreSyncFiles(*m_prefs, &m_user, list);
    EXPECT_EQ(Raw("SyncFileCount"), "2");
    EXPECT_EQ(Raw("SyncFile1"),
              ProfileHex(Layout("C:\\Data\\one.zdb", "Current To Remote", "Current Wins", "Yes", "No", "Checked")));
    EXPECT_EQ(Raw("SyncFile2"),
              ProfileHex(Layout("\\\\server\\share\\two.zdb", "Syncronize", "Remote Wins", "No", "No", "Unchecked")));
    const auto back = LoadSyncFiles(*m_prefs, &m_user);
    ASSERT_EQ(back.size(), 2u);
    // memcmp compares whole records, so a load must rebuild the unused bytes after each text as
    // zeros too, not just the visible fields.
    for (size_t i = 0; i < 2; ++i) EXPECT_EQ(0, std::memcmp(&back[i], &list[i], sizeof(SyncFileRecord))) << i;
}

TEST_F(SyncFilePrefs, EmptyListLeavesTheStoredOneAndKeysAboveTheCountAreIgnored)
{
    const std::vector<SyncFileRecord> three{NewSyncFileRecord(CString("a.zdb")), NewSyncFileRecord(CString("b.zdb")),
                                            NewSyncFileRecord(CString("c.zdb"))};
    StoreSyncFiles(*m_prefs, &m_user, three);
    const std::string before = ReadFileBytes(IniPath());
    // An empty list writes nothing at all: the file stays equal byte for byte, count included.
    StoreSyncFiles(*m_prefs, &m_user, {});
    EXPECT_EQ(ReadFileBytes(IniPath()), before);
    StoreSyncFiles(*m_prefs, &m_user, {NewSyncFileRecord(CString("d.zdb"))});
    // A shorter list leaves the old SyncFile3 key in place, and the load below still reads only
    // one entry.
    EXPECT_NE(Raw("SyncFile3"), "<absent>");
    const auto back = LoadSyncFiles(*m_prefs, &m_user);
    ASSERT_EQ(back.size(), 1u);
    EXPECT_STREQ(back[0].path, "d.zdb");
}

// The stored count is bounded by the entries the file holds: the list ends
// with its last entry present, however large the count.
TEST_F(SyncFilePrefs, CountBeyondTheEntriesReadsTheEntriesThatExist)
{
    struct Case {
        const char* count;
        size_t read;
    };
    // Any count above the three stored entries reads all three, even the largest int; a negative
    // count reads none.
    const Case cases[] = {{"2", 2}, {"3", 3}, {"5", 3}, {"100000000", 3}, {"2147483647", 3}, {"-4", 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.count);
        StoreSyncFiles(*m_prefs, &m_user,
                       {NewSyncFileRecord(CString("a.zdb")), NewSyncFileRecord(CString("b.zdb")),
                        NewSyncFileRecord(CString("c.zdb"))});
        // Each pass stores the three entries afresh, then overwrites only the count, so the
        // entries stay the same while the count varies.
        WritePrivateProfileStringA(m_user.GetSectionName(), "SyncFileCount", c.count, IniPath().string().c_str());
        const auto back = LoadSyncFiles(*m_prefs, &m_user);
        ASSERT_EQ(back.size(), c.read);
        if (c.read > 0) EXPECT_STREQ(back.back().path, c.read == 2 ? "b.zdb" : "c.zdb");
    }
}

// A hand-edited file: entries far apart under a count as large. The list is
// the entries that exist, in their order, however high their numbers.
TEST_F(SyncFilePrefs, EntriesAtHugeNumbersAreTheOnesThatExist)
{
    const std::string b = ProfileHex(Layout("b.zdb", "Syncronize", "Remote Wins", "Yes", "No", "Checked"));
    struct Case {
        const char* count;
        const char* key;
        std::string value;
        const char* path;  // of the second record read; null: only the first is read
    };
    // A value of "00" cannot pass the checksum, so that entry is still listed but with an empty
    // path; an entry numbered above the count is not read.
    const Case cases[] = {
        {"100000000", "SyncFile100000000", "00", ""},  // damaged: read without a path
        {"200000", "SyncFile200000", b, "b.zdb"},
        {"2147483647", "SyncFile2147483647", b, "b.zdb"},
        {"5", "SyncFile4", b, "b.zdb"},  // 2 and 3 are not there
        {"200000", "SyncFile200001", b, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        // A null key deletes the whole section, so each case starts from just the one stored
        // entry.
        WritePrivateProfileStringA(m_user.GetSectionName(), nullptr, nullptr, IniPath().string().c_str());
        StoreSyncFiles(*m_prefs, &m_user, {NewSyncFileRecord(CString("a.zdb"))});
        WritePrivateProfileStringA(m_user.GetSectionName(), "SyncFileCount", c.count, IniPath().string().c_str());
        WritePrivateProfileStringA(m_user.GetSectionName(), c.key, c.value.c_str(), IniPath().string().c_str());
        const auto back = LoadSyncFiles(*m_prefs, &m_user);
        ASSERT_EQ(back.size(), c.path ? 2u : 1u);
        EXPECT_STREQ(back[0].path, "a.zdb");
        if (c.path) EXPECT_STREQ(back[1].path, c.path);
        // The value b is flagged for start-up, while "a.zdb" is not, so a start-up file is found
        // only when the second record exists and has a path.
        EXPECT_EQ(HasAutoSyncFile(*m_prefs, &m_user, false), c.path && *c.path);
    }
}

TEST_F(SyncFilePrefs, DamagedStoredRecordReadsWithoutPath)
{
    StoreSyncFiles(*m_prefs, &m_user, {NewSyncFileRecord(CString("a.zdb"))});
    std::string value = Raw("SyncFile1");
    // The last hex digit is the low nibble of the checksum; changing it to a different digit makes
    // the check fail while leaving the data bytes as they were.
    value.back() = value.back() == '0' ? '1' : '0';  // the checksum no longer fits
    WritePrivateProfileStringA(m_user.GetSectionName(), "SyncFile1", value.c_str(), IniPath().string().c_str());
    const auto back = LoadSyncFiles(*m_prefs, &m_user);
    ASSERT_EQ(back.size(), 1u);
    // A record that fails its checksum keeps its place in the list, but its path reads empty and
    // it is never due for a run.
    EXPECT_STREQ(back[0].path, "");
    EXPECT_FALSE(IsDueForRun(back[0], kSyncRunByCommand));
}

TEST_F(SyncFilePrefs, AutoSyncFlagsIgnoreTheCheckBox)
{
    EXPECT_FALSE(HasAutoSyncFile(*m_prefs, &m_user, false));
    EXPECT_FALSE(HasAutoSyncFile(*m_prefs, &m_user, true));
    StoreSyncFiles(*m_prefs, &m_user,
                   {MakeSyncFileRecord(CString("a.zdb"), CString("Syncronize"), CString("Remote Wins"), CString("Yes"),
                                       CString("No"), false)});
    // The last argument picks the run: false looks at the start-up flag, true at the exit flag,
    // and the check box (false here) plays no part in either.
    EXPECT_TRUE(HasAutoSyncFile(*m_prefs, &m_user, false));
    EXPECT_FALSE(HasAutoSyncFile(*m_prefs, &m_user, true));
    StoreSyncFiles(*m_prefs, &m_user,
                   {MakeSyncFileRecord(CString("a.zdb"), CString("Syncronize"), CString("Remote Wins"), CString("No"),
                                       CString("Yes"), false)});
    EXPECT_FALSE(HasAutoSyncFile(*m_prefs, &m_user, false));
    EXPECT_TRUE(HasAutoSyncFile(*m_prefs, &m_user, true));
}

// At start-up a file flagged for start-up but unchecked is not synced; a
// checked one is, and at exit only the exit ones.
TEST_F(SyncFilePrefs, StartupAndExitRunsSyncTheStoredFlaggedFiles)
{
    // No master password held from elsewhere applies to the files written and loaded below.
    GetMasterPwdMgr()->ClearPassword();
    ScratchDir dir("syncauto");
    const auto current = dir.Path() / "a" / "ZorvikanDatabase.zdb";
    const auto remote = dir.Path() / "b" / "remote.zdb";
    WriteSyncDb(current, nullptr, {{kCurrentUid, {"only current", 50}}});
    WriteSyncDb(remote, nullptr, {{kRemoteUid, {"only remote", 60}}});
    CDatabaseObj db;
    ASSERT_EQ(db.Load(WinPath(current), nullptr), 0);
    StoreSyncFiles(*m_prefs, &m_user,
                   {MakeSyncFileRecord(WinPath(remote), CString("Syncronize"), CString("Remote Wins"), CString("Yes"),
                                       CString("No"), false)});
    const std::string untouched = ReadFileBytes(remote);
    // One result comes back per entry; -1 means the entry was skipped, and the remote file is left
    // unchanged.
    EXPECT_EQ(RunAutoSyncFiles(db, *m_prefs, &m_user, false, nullptr), std::vector<int>{-1});
    EXPECT_EQ(ReadFileBytes(remote), untouched);
    StoreSyncFiles(*m_prefs, &m_user,
                   {MakeSyncFileRecord(WinPath(remote), CString("Current To Remote"), CString("Remote Wins"),
                                       CString("Yes"), CString("No"), true)});
    // The exit run skips an entry flagged only for start-up, even when it is checked.
    EXPECT_EQ(RunAutoSyncFiles(db, *m_prefs, &m_user, true, nullptr), std::vector<int>{-1});
    EXPECT_EQ(RunAutoSyncFiles(db, *m_prefs, &m_user, false, nullptr), std::vector<int>{kSyncSuccess});
    // "Current To Remote" gives the remote both notes, while the current file on disk still holds
    // only its own.
    EXPECT_EQ(NotesOfFile(remote, nullptr).size(), 2u);
    EXPECT_EQ(NotesOfFile(current, nullptr).size(), 1u);
}

}  // namespace
