// Moving a user's database and backup folders to where the Options sheet
// points them: what moves, where it lands and what the preferences then say.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "core/prefs/AppPrefMgr.h"
#include "core/prefs/AppPrefs.h"
#include "core/os/ProcessSeams.h"
#include "core/store/DatabaseObj.h"
#include "core/store/UserFolderMove.h"
#include "core/users/UserItem.h"
#include "mainwindow/data/UserDatabaseOpen.h"
#include "mainwindow/data/UserFolderMoves.h"
#include "tests/core/UserRecordTestSupport.h"
#include "tests/support/DatabaseFixtures.h"
#include "tests/support/FolderLink.h"
#include "tests/support/ScratchDir.h"

namespace fs = std::filesystem;

namespace {

CString Str(const fs::path& p) { return CString(p.string().c_str()); }

class UserFolderMoves : public ::testing::Test {
protected:
    void SetUp() override
    {
        fs::create_directories(m_root.Path() / "root");
        m_manager = std::make_shared<CAppPrefMgr>(Str(m_root.Path() / "root"));
        m_previous = CAppPrefMgr::ReplaceInstance(m_manager);
    }
    void TearDown() override { CAppPrefMgr::ReplaceInstance(m_previous); }
    // A user with a database and an attachment in its default folder.
    CUserItem* MakeUser(const char* key)
    {
        m_user = std::make_unique<CUserItem>(zvtest::MakeUserRecord("Ann", key, 3));
        const fs::path folder = UserFolder();
        fs::create_directories(folder / "Files");
        std::string db = zvtest::DbFixtureBytes("defaults.zdb");
        WriteBytes(folder / "ZorvikanDatabase.zdb", db);
        WriteBytes(folder / "Files" / "123.bin", "attachment");
        EXPECT_EQ(0, OpenUserDatabase(m_db, Str(folder), false));
        return m_user.get();
    }
    static void WriteBytes(const fs::path& path, const std::string& bytes)
    {
        fs::create_directories(path.parent_path());
        FILE* f = _wfopen(path.wstring().c_str(), L"wb");
        ASSERT_NE(f, nullptr);
        fwrite(bytes.data(), 1, bytes.size(), f);
        fclose(f);
    }
    fs::path UserFolder() { return fs::path(m_manager->GetUserDirectory(m_user.get()).GetString()); }
    std::string StoredUserDirectory() { return m_manager->GetPrefs()->GetUserDirectory(m_user.get()).GetString(); }
    std::string StoredBackupDirectory() { return m_manager->GetPrefs()->GetBackupDirectory(m_user.get()).GetString(); }

    zvtest::ScratchDir m_root{"folder-moves"};
    std::shared_ptr<CAppPrefMgr> m_manager, m_previous;
    std::unique_ptr<CUserItem> m_user;
    CDatabaseObj m_db;
    CString m_movedTo;                               // where a backup move went
    std::vector<CAppPrefMgr::UsersFolder> m_stayed;  // what a move left where it is
};

TEST_F(UserFolderMoves, DatabaseFolderMovesWithEverythingInIt)
{
    CUserItem* user = MakeUser("ann");
    const fs::path old = UserFolder();
    const fs::path chosen = m_root / "elsewhere";
    fs::create_directories(chosen);
    EXPECT_EQ(DatabaseFolderMove::Moved,
              MoveUserDatabaseFolder(m_db, user, {user}, Str(old), Str(chosen), nullptr, m_stayed));
    EXPECT_TRUE(fs::exists(chosen / "ann" / "ZorvikanDatabase.zdb"));
    EXPECT_TRUE(fs::exists(chosen / "ann" / "Files" / "123.bin"));
    EXPECT_FALSE(fs::exists(old));
    EXPECT_EQ(StoredUserDirectory(), (chosen / "ann").string());
    EXPECT_EQ(std::string(m_db.GetFilePath().GetString()), (chosen / "ann" / "ZorvikanDatabase.zdb").string());
}

TEST_F(UserFolderMoves, TheTargetIsNamedAfterTheSafeKeyName)
{
    CUserItem* user = MakeUser("ann:work?");
    const std::string safe = MakeSafeUserName(user->GetKeyName()).GetString();
    ASSERT_NE(safe, "ann:work?");
    const fs::path chosen = m_root / "elsewhere";
    fs::create_directories(chosen);
    EXPECT_EQ(DatabaseFolderMove::Moved,
              MoveUserDatabaseFolder(m_db, user, {user}, Str(UserFolder()), Str(chosen), nullptr, m_stayed));
    EXPECT_TRUE(fs::exists(chosen / safe / "ZorvikanDatabase.zdb"));
    EXPECT_EQ(StoredUserDirectory(), (chosen / safe).string());
}

TEST_F(UserFolderMoves, ALetterCaseChangeMovesNothing)
{
    CUserItem* user = MakeUser("ann");
    const fs::path old = UserFolder();
    std::string upper = old.string();
    for (char& c : upper) c = (char)toupper((unsigned char)c);
    EXPECT_EQ(DatabaseFolderMove::Unchanged,
              MoveUserDatabaseFolder(m_db, user, {user}, Str(old), upper.c_str(), nullptr, m_stayed));
    EXPECT_EQ(BackupFolderMove::Unchanged,
              MoveUserBackupFolder(user, {user}, "C:\\Backups", "c:\\BACKUPS", m_movedTo, m_stayed));
    EXPECT_TRUE(fs::exists(old / "ZorvikanDatabase.zdb"));
    EXPECT_EQ(StoredUserDirectory(), "");
    EXPECT_EQ(StoredBackupDirectory(), "");
}

TEST_F(UserFolderMoves, ATargetWithADatabaseKeepsEverythingWhereItWas)
{
    CUserItem* user = MakeUser("ann");
    const fs::path old = UserFolder();
    const fs::path chosen = m_root / "taken";
    WriteBytes(chosen / "ann" / "ZorvikanDatabase.zdb", "someone else's");
    EXPECT_EQ(DatabaseFolderMove::DatabaseThere,
              MoveUserDatabaseFolder(m_db, user, {user}, Str(old), Str(chosen), nullptr, m_stayed));
    EXPECT_TRUE(fs::exists(old / "ZorvikanDatabase.zdb"));
    EXPECT_EQ(zvtest::ReadFileBytes(chosen / "ann" / "ZorvikanDatabase.zdb"), "someone else's");
    EXPECT_EQ(StoredUserDirectory(), "");
}

TEST_F(UserFolderMoves, BackupFolderMovesAndIsStoredWhereItWent)
{
    CUserItem* user = MakeUser("ann");
    const fs::path oldBackup = m_manager->GetUserBackupDirectory(user).GetString();
    WriteBytes(oldBackup / "Backup-1.zkv", "backup");
    const fs::path chosen = m_root / "backups";
    fs::create_directories(chosen);
    EXPECT_EQ(BackupFolderMove::Moved,
              MoveUserBackupFolder(user, {user}, Str(oldBackup.parent_path()), Str(chosen), m_movedTo, m_stayed));
    EXPECT_TRUE(fs::exists(chosen / "Backup" / "ann" / "Backup-1.zkv"));
    EXPECT_FALSE(fs::exists(oldBackup));
    EXPECT_EQ(StoredBackupDirectory(), (chosen / "Backup" / "ann").string());
}

TEST_F(UserFolderMoves, AFailedBackupMoveStoresNothing)
{
    CUserItem* user = MakeUser("ann");
    const fs::path oldBackup = m_manager->GetUserBackupDirectory(user).GetString();
    WriteBytes(oldBackup / "Backup-1.zkv", "backup");
    // A file where the new folder should be: nothing can go there.
    const fs::path blocked = m_root / "blocked";
    WriteBytes(blocked, "a file");
    EXPECT_EQ(BackupFolderMove::Failed,
              MoveUserBackupFolder(user, {user}, Str(oldBackup.parent_path()), Str(blocked), m_movedTo, m_stayed));
    EXPECT_TRUE(fs::exists(oldBackup / "Backup-1.zkv"));
    EXPECT_EQ(StoredBackupDirectory(), "");
}

// A folder chosen for the backups that holds a backup folder of that name
// already (another computer's, on its disk): nothing of it is written over
// or taken as the user's, the user's backups stay where they were.
TEST_F(UserFolderMoves, ABackupMoveOntoAnotherComputersBackupsIsRefused)
{
    CUserItem* user = MakeUser("ann");
    const fs::path oldBackup = m_manager->GetUserBackupDirectory(user).GetString();
    WriteBytes(oldBackup / "Backup-1.zkv", "ann's backup");
    const fs::path disk = m_root / "disk" / "Zorvikan";
    for (int n = 1; n <= 3; ++n)
        WriteBytes(disk / "Backup" / "ann" / ("Backup-" + std::to_string(n) + ".zkv"), "theirs " + std::to_string(n));
    const zvtest::FolderFiles theirs = zvtest::FolderContents(disk);
    EXPECT_EQ(BackupFolderMove::Taken,
              MoveUserBackupFolder(user, {user}, Str(oldBackup.parent_path()), Str(disk), m_movedTo, m_stayed));
    EXPECT_EQ(zvtest::FolderContents(disk), theirs);
    EXPECT_EQ(zvtest::ReadFileBytes(oldBackup / "Backup-1.zkv"), "ann's backup");
    EXPECT_EQ(StoredBackupDirectory(), "");
}

// An empty folder on another volume: the backups move there, whole.
TEST_F(UserFolderMoves, ABackupMoveToAnotherVolumeMovesEveryBackup)
{
    // The system's memory-backed volume, where there is one.
    const fs::path otherVolume = "Z:\\dev\\shm";
    std::error_code error;
    if (!fs::is_directory(otherVolume, error)) GTEST_SKIP() << "no other volume here";
    const fs::path chosen = otherVolume / ("zvbackups-" + std::to_string(::GetCurrentProcessId()));
    fs::create_directories(chosen);
    CUserItem* user = MakeUser("ann");
    const fs::path oldBackup = m_manager->GetUserBackupDirectory(user).GetString();
    WriteBytes(oldBackup / "Backup-1.zkv", "ann's backup");
    WriteBytes(oldBackup / "Backup-2.zkv" / "Backup-2.zkv", "a backup set");
    WriteBytes(oldBackup / "Backup-2.zkv" / "Files" / "1a.zfa", "12345678");
    const zvtest::FolderFiles backups = zvtest::FolderContents(oldBackup);
    EXPECT_EQ(BackupFolderMove::Moved,
              MoveUserBackupFolder(user, {user}, Str(oldBackup.parent_path()), Str(chosen), m_movedTo, m_stayed));
    EXPECT_EQ(zvtest::FolderContents(chosen / "Backup" / "ann"), backups);
    EXPECT_FALSE(fs::exists(oldBackup));
    EXPECT_EQ(StoredBackupDirectory(), (chosen / "Backup" / "ann").string());
    fs::remove_all(chosen, error);
}

// A kill as the seam stands for it: nothing after the moment runs.
struct Killed {};
const char* g_killAt = nullptr;
void KillAt(const char* moment)
{
    if (g_killAt && std::string(moment) == g_killAt) throw Killed{};
}

// Killed at each moment of the move, then settled as the next start does:
// the folder the preferences name holds the database and every other file,
// and no note is left there.
TEST_F(UserFolderMoves, AKillAtEachMomentLeavesEveryRecordWhereTheNextStartFindsIt)
{
    struct Case {
        const char* moment;
        bool moved;  // the database had gone before the kill
        FolderMoveSettled settled;
    };
    const Case cases[] = {
        {"move-noted", false, FolderMoveSettled::Dropped},
        {"database-moved", true, FolderMoveSettled::Finished},
        {"entries-moved", true, FolderMoveSettled::Finished},
        {"folder-stored", true, FolderMoveSettled::None},
    };
    const FolderMoveMomentObserver before = SetFolderMoveMomentObserver(&KillAt);
    for (const Case& c : cases) {
        if (m_user) m_manager->GetPrefs()->SetUserDirectory(m_user.get(), CString());
        fs::remove_all(m_root / "root" / "ann");
        fs::remove_all(m_root / "elsewhere");
        m_db.Clear(true);
        CUserItem* user = MakeUser("ann");
        const fs::path old = UserFolder();
        WriteBytes(old / "Icons" / "300.png", "picture");
        const int types = (int)m_db.GetTypes().GetCount();
        ASSERT_GT(types, 0);
        const fs::path chosen = m_root / "elsewhere";
        fs::create_directories(chosen);
        g_killAt = c.moment;
        EXPECT_THROW(MoveUserDatabaseFolder(m_db, user, {user}, Str(old), Str(chosen), nullptr, m_stayed), Killed)
            << c.moment;
        g_killAt = nullptr;

        // Before the settling, a moved database lies where nothing points:
        // the note says where.
        if (c.moved && c.settled != FolderMoveSettled::None) {
            EXPECT_FALSE(fs::exists(UserFolder() / "ZorvikanDatabase.zdb")) << c.moment;
            EXPECT_EQ((chosen / "ann").string(), ReadFolderMoveNote(Str(UserFolder())).GetString()) << c.moment;
        }
        CString target;
        EXPECT_EQ(c.settled, SettleUserFolderMove(user, {user}, target)) << c.moment;
        const fs::path folder = UserFolder();
        EXPECT_EQ(c.moved ? chosen / "ann" : old, folder) << c.moment;
        CDatabaseObj found;
        EXPECT_EQ(0, found.LoadExisting(Str(folder / "ZorvikanDatabase.zdb"))) << c.moment;
        EXPECT_EQ(types, (int)found.GetTypes().GetCount()) << c.moment;
        EXPECT_EQ("attachment", zvtest::ReadFileBytes(folder / "Files" / "123.bin")) << c.moment;
        EXPECT_EQ("picture", zvtest::ReadFileBytes(folder / "Icons" / "300.png")) << c.moment;
        EXPECT_FALSE(fs::exists(folder / kFolderMoveNoteName)) << c.moment;
        if (c.moved && c.settled == FolderMoveSettled::Finished) {
            EXPECT_FALSE(fs::exists(old)) << c.moment;
        }
        // A second settling finds nothing to do.
        EXPECT_EQ(FolderMoveSettled::None, SettleUserFolderMove(user, {user}, target)) << c.moment;
    }
    SetFolderMoveMomentObserver(before);
}

// A folder half moved by a kill (some files there, some still here, one
// there already whose going from here the kill cut short) is merged; a file
// that is there with other bytes is never replaced: both stay, side by side,
// and the move says it is not whole.
TEST_F(UserFolderMoves, EntriesOfAHalfMovedFolderAreMergedAndNothingThereIsReplaced)
{
    const fs::path from = m_root / "from", to = m_root / "to";
    WriteBytes(from / "Files" / "1.bin", "one");
    WriteBytes(from / "Files" / "4.bin", "four");
    WriteBytes(to / "Files" / "4.bin", "four");
    WriteBytes(to / "Files" / "3.bin", "three");
    WriteBytes(from / kFolderMoveNoteName, "note");
    EXPECT_TRUE(MoveFolderEntries(Str(from), Str(to), {}));
    EXPECT_EQ("one", zvtest::ReadFileBytes(to / "Files" / "1.bin"));
    EXPECT_EQ("four", zvtest::ReadFileBytes(to / "Files" / "4.bin"));
    EXPECT_EQ("three", zvtest::ReadFileBytes(to / "Files" / "3.bin"));
    EXPECT_FALSE(fs::exists(from / "Files"));
    // The note stays with the folder the preferences name.
    EXPECT_TRUE(fs::exists(from / kFolderMoveNoteName));
    EXPECT_FALSE(fs::exists(to / kFolderMoveNoteName));

    WriteBytes(from / "Files" / "2.bin", "two, the one here");
    WriteBytes(to / "Files" / "2.bin", "two, the one there");
    EXPECT_FALSE(MoveFolderEntries(Str(from), Str(to), {}));
    EXPECT_EQ("two, the one here", zvtest::ReadFileBytes(from / "Files" / "2.bin"));
    EXPECT_EQ("two, the one there", zvtest::ReadFileBytes(to / "Files" / "2.bin"));
}

// Killed at each moment of a backup move, then settled as the next start
// does: every backup lies, byte for byte, in the one folder the preferences
// name, and no note is left there.
TEST_F(UserFolderMoves, AKillAtEachMomentOfABackupMoveLeavesEveryBackupWhereTheNextStartFindsIt)
{
    const FolderMoveMomentObserver before = SetFolderMoveMomentObserver(&KillAt);
    // The last: the new folder was stored, only the old folder's note is left.
    for (const char* moment : {"backup-move-noted", "entry-moved", "backups-moved", "backup-folder-stored"}) {
        if (m_user) m_manager->GetPrefs()->SetBackupDirectory(m_user.get(), CString());
        fs::remove_all(m_root / "root" / "Backup");
        fs::remove_all(m_root / "backups here");
        m_db.Clear(true);
        CUserItem* user = MakeUser("ann");
        const fs::path old = m_manager->GetUserBackupDirectory(user).GetString();
        for (int n = 1; n <= 3; ++n) WriteBytes(old / ("Backup-" + std::to_string(n) + ".zkv"), std::to_string(n));
        WriteBytes(old / "Backup-4.zkv" / "Files" / "1a.zfa", "12345678");
        const zvtest::FolderFiles backups = zvtest::FolderContents(old);
        const fs::path chosen = m_root / "backups here";
        fs::create_directories(chosen);
        g_killAt = moment;
        EXPECT_THROW(MoveUserBackupFolder(user, {user}, Str(old.parent_path()), Str(chosen), m_movedTo, m_stayed),
                     Killed)
            << moment;
        g_killAt = nullptr;
        CString target;
        EXPECT_EQ(FolderMoveSettled::None, SettleUserFolderMove(user, {user}, target)) << moment;
        const fs::path folder = m_manager->GetUserBackupDirectory(user).GetString();
        EXPECT_EQ(chosen / "Backup" / "ann", folder) << moment;
        EXPECT_EQ(zvtest::FolderContents(folder), backups) << moment;
        EXPECT_EQ(StoredBackupDirectory(), (chosen / "Backup" / "ann").string()) << moment;
        if (std::string(moment) != "backup-folder-stored") {
            EXPECT_FALSE(fs::exists(old)) << moment;
        }
    }
    SetFolderMoveMomentObserver(before);
}

// A note in the backup folder that no move of it wrote, naming a folder
// the move would not have made: another user's backup folder of the
// move's form, a folder not of that form, the backup folder's own parent
// or a folder inside it, a link of the move's form. Nothing moves, and
// the backup folder stays the user's.
TEST_F(UserFolderMoves, ABackupNoteNamingAFolderTheMoveDidNotMakeMovesNothing)
{
    CUserItem* user = MakeUser("ann");
    auto bob = std::make_unique<CUserItem>(zvtest::MakeUserRecord("Bob", "bob", 4));
    const fs::path old = m_manager->GetUserBackupDirectory(user).GetString();
    WriteBytes(old / "Backup-1.zkv", "ann's backup");
    // Bob's backup folder bears the name Ann's would have there.
    const fs::path bobs = m_root / "bob's" / "Backup" / "ann";
    m_manager->GetPrefs()->SetBackupDirectory(bob.get(), Str(bobs));
    WriteBytes(bobs / "Backup-1.zkv", "bob's backup");
    const fs::path elsewhere = m_root / "documents";
    WriteBytes(elsewhere / "letter.doc", "a letter");
    fs::create_directories(m_root / "linked" / "Backup");
    ASSERT_TRUE(zvtest::MakeLink(m_root / "linked" / "Backup" / "ann", elsewhere));
    const fs::path notes[] = {bobs, m_root / "elsewhere" / "Other" / "ann", old.parent_path(), old / "Backup" / "ann",
                              m_root / "linked" / "Backup" / "ann"};
    for (const fs::path& named : notes) {
        std::error_code error;
        if (!fs::exists(named, error)) fs::create_directories(named);
        ASSERT_EQ(0, WriteFolderMoveNote(Str(old), Str(named)));
        const zvtest::FolderFiles mine = zvtest::FolderContents(old), his = zvtest::FolderContents(bobs);
        CString target;
        EXPECT_EQ(FolderMoveSettled::None, SettleUserFolderMove(user, {user, bob.get()}, target)) << named;
        EXPECT_EQ(zvtest::FolderContents(old), mine) << named;
        EXPECT_EQ(zvtest::FolderContents(bobs), his) << named;
        EXPECT_EQ(zvtest::FolderContents(elsewhere), (zvtest::FolderFiles{{"letter.doc", "a letter"}})) << named;
        EXPECT_EQ(StoredBackupDirectory(), "") << named;
    }
    zvtest::RemoveLink(m_root / "linked" / "Backup" / "ann");
}

}  // namespace
