// Installing to a removable disk, into a scratch folder: the files that land
// there, the one-user preferences file, what is reported when a step fails
// and which targets are refused.
#include <gtest/gtest.h>

#include <windows.h>

#include <filesystem>
#include <string>
#include <vector>

#include "core/prefs/INIAppPrefs.h"
#include "core/store/KeptCopy.h"
#include "tests/app/RemovableInstallTest.h"

namespace fs = std::filesystem;

namespace {

using zvtest::RemovableInstall;
using zvtest::Str;
using zvtest::Touch;

TEST_F(RemovableInstall, CopiesProgramAndUserDataAsADataRoot)
{
    fs::create_directories(m_target);
    CRemovableDiskInstaller installer(*m_plan);
    ASSERT_TRUE(installer.IsTargetAllowed(Str(m_target)));
    const std::vector<CString> failed = installer.CopyAll(Str(m_target));
    EXPECT_TRUE(failed.empty()) << (failed.empty() ? "" : failed[0].GetString());
    const fs::path folder = m_target / "Zorvikan";
    for (const std::string& path : std::vector<std::string>{
             "Zorvikan Desktop.exe", "CVPlatformMgr.dll", "sqlite3.dll", "ZorvikanToolBar.dll",
             "ann/ZorvikanDatabase.zdb", "ann/Icons/1000.png", "Preferences/Preferences.ini",
             "Preferences/EventsLog.xml", "SmartTypes/ann/SmartTypes.xml", "Backup/ann/Backup-1.zkv",
             "ann/Files/" + m_attachments[0], "ann/Files/" + m_attachments[1]})
        EXPECT_TRUE(fs::exists(folder / path)) << path;
    EXPECT_TRUE(fs::is_directory(folder / "Installers"));
    EXPECT_FALSE(fs::exists(folder / "Zorvikan User Guide.pdf"));  // not beside this program
    EXPECT_EQ(DescribeInstallResult(failed), CString("Installation to removable disk succeeded."));

    // The copy's preferences hold the application section and Ann only.
    const std::string prefs = zvtest::ReadFileBytes(folder / "Preferences" / "Preferences.ini");
    EXPECT_NE(prefs.find("[Preferences Standalone]"), std::string::npos);
    EXPECT_NE(prefs.find(m_ann->GetSectionName().GetString()), std::string::npos);
    EXPECT_EQ(prefs.find(m_bob->GetSectionName().GetString()), std::string::npos);
}

TEST_F(RemovableInstall, AnExistingInstallationIsOverwrittenAndOtherFilesStay)
{
    Touch(m_target / "Zorvikan" / "sqlite3.dll", "old");
    Touch(m_target / "Zorvikan" / "notes.txt", "mine");
    CRemovableDiskInstaller installer(*m_plan);
    EXPECT_TRUE(installer.CopyAll(Str(m_target)).empty());
    EXPECT_EQ(zvtest::ReadFileBytes(m_target / "Zorvikan" / "sqlite3.dll"), "sqlite3.dll");
    EXPECT_EQ(zvtest::ReadFileBytes(m_target / "Zorvikan" / "notes.txt"), "mine");
}

// The user installs, adds a record on the disk and replaces an attachment
// there, and installs again from the desktop: the disk's changed database is
// kept, byte for byte, in a folder of its own with the files it names as the
// disk held them, so that it opens its own attachment; the installed one
// opens the desktop's; and the user is told where.
TEST_F(RemovableInstall, ASecondInstallKeepsTheDisksChangedDatabaseWithItsOwnFilesAndSaysWhere)
{
    fs::create_directories(m_target);
    const fs::path onDisk = m_target / "Zorvikan" / "ann";
    const std::string desktopDatabase = zvtest::ReadFileBytes(AnnFolder() / "ZorvikanDatabase.zdb");
    std::string finalText;
    EXPECT_TRUE(InstallAsTheUserDoes(finalText).empty());
    EXPECT_EQ(finalText, "Installation to removable disk succeeded.");
    EXPECT_EQ(zvtest::ReadFileBytes(onDisk / "ZorvikanDatabase.zdb"), desktopDatabase);

    zvtest::ChangeOnTheDisk(onDisk, m_attachments[0]);
    const zvtest::FolderFiles diskUser = zvtest::FolderContents(onDisk);
    const std::vector<zvtest::ScriptedModal::MessageBoxCall> told = InstallAsTheUserDoes(finalText);
    EXPECT_EQ(finalText, "Installation to removable disk succeeded.");
    EXPECT_EQ(zvtest::ReadFileBytes(onDisk / "ZorvikanDatabase.zdb"), desktopDatabase);
    EXPECT_EQ(zvtest::ReadFileBytes(onDisk / "Files" / m_attachments[0]), "bank's scan 1234");
    const fs::path kept = onDisk.string() + ReplacedCopyStem().Std();
    EXPECT_EQ(zvtest::FolderContents(kept), diskUser);
    EXPECT_EQ(zvtest::RecordTitles(kept / "ZorvikanDatabase.zdb"),
              (std::vector<std::string>{"Bank", "Mail", "Added on the disk"}));
    ASSERT_EQ(told.size(), 1u);
    EXPECT_NE(told[0].text.find(kept.string()), std::string::npos) << told[0].text;
    EXPECT_EQ(told[0].type & MB_ICONMASK, (UINT)MB_ICONINFORMATION);

    // The same database again: nothing to keep, nothing to tell.
    EXPECT_TRUE(InstallAsTheUserDoes(finalText).empty());
    EXPECT_EQ(zvtest::ReadFileBytes(onDisk / "ZorvikanDatabase.zdb"), desktopDatabase);
    int copies = 0;
    for (const auto& entry : fs::directory_iterator(m_target / "Zorvikan"))
        copies += entry.path().filename().string().rfind("ann.", 0) == 0;
    EXPECT_EQ(copies, 1);
    for (const auto& entry : fs::directory_iterator(onDisk))
        EXPECT_EQ(entry.path().filename().string().rfind("ZorvikanDatabase.zdb.", 0), std::string::npos)
            << entry.path();

    // Changed on the disk again: a second folder, the first as it was.
    zvtest::ChangeOnTheDisk(onDisk, m_attachments[1]);
    const zvtest::FolderFiles second = zvtest::FolderContents(onDisk);
    EXPECT_EQ(InstallAsTheUserDoes(finalText).size(), 1u);
    EXPECT_EQ(zvtest::FolderContents(kept), diskUser);
    EXPECT_EQ(zvtest::FolderContents(kept.string() + "-2"), second);
}

// A user whose folder is Documents itself: the data root lies in it with
// another user's database and every user's preferences, and beside the
// program's files the user keeps files of her own, some named as the
// program names its own (pictures by number, ".zfa" files the database does
// not name, a backup's name). The disk gets her database and the files it
// names, and her automatic backup; nothing else of Documents. Her database
// with a password or without: read without it, the names are the same.
TEST_F(RemovableInstall, AnInstallOfADocumentsUserFolderTakesOnlyThatUsersOwnFiles)
{
    for (const char* password : {(const char*)nullptr, "Ann's pw 2026"}) {
        SCOPED_TRACE(password ? "with a password" : "without a password");
        zvtest::ScratchDir documentsDisk("documents-disk");
        m_target = documentsDisk.Path() / "stick";
        fs::create_directories(m_target);
        // m_root holds the data root ("root") and the program: Documents.
        const fs::path documents = m_root.Path();
        fs::remove(documents / "ZorvikanDatabase.zdb");
        fs::remove_all(documents / "Files");
        fs::remove_all(documents / "Icons");
        auto prefs = m_manager->GetPrefs();
        ASSERT_TRUE(prefs->SetUserDirectory(m_ann.get(), Str(documents)));
        ASSERT_TRUE(prefs->SetBackupDirectory(m_ann.get(), Str(documents)));
        const std::vector<std::string> named =
            zvtest::WriteUserDatabase(documents, {{"Bank", "bank's scan 1234"}, {"Mail", "mail scan"}}, password);
        Touch(documents / "taxes-2025.pdf", "the user's taxes");
        Touch(documents / "Icons" / "12.png", zvtest::kPng + " of her own");
        Touch(documents / "Icons" / "5000.png", zvtest::kPng + " of her own too");
        Touch(documents / "Files" / "1a2b3.zfa", "hers, 16 bytes..");
        Touch(documents / "Files" / "Cut" / "c0ffee.zfa", "hers as well....");
        Touch(documents / "Backup-1.zkv", "her automatic backup");
        Touch(documents / "Backup-notes.txt", "her notes");
        Touch(m_root / "root" / "bob" / "ZorvikanDatabase.zdb", "Bob's records, readable");

        const std::unique_ptr<RemovableInstallPlan> installerPlan = MakePlan();
        CRemovableDiskInstaller installer(*installerPlan);
        ASSERT_TRUE(installer.IsTargetAllowed(Str(m_target)));
        const std::vector<CString> failed = installer.CopyAll(Str(m_target));
        EXPECT_TRUE(failed.empty()) << (failed.empty() ? "" : failed[0].GetString());

        const fs::path folder = m_target / "Zorvikan";
        std::vector<std::string> expected = {"Backup/ann/Backup-1.zkv",       "CVPlatformMgr.dll",
                                             "Preferences/EventsLog.xml",     "Preferences/Preferences.ini",
                                             "SmartTypes/ann/SmartTypes.xml", "Zorvikan Desktop.exe",
                                             "ZorvikanToolBar.dll",           "ann/Files/" + named[0],
                                             "ann/Files/" + named[1],         "ann/Icons/1000.png",
                                             "ann/ZorvikanDatabase.zdb",      "sqlite3.dll"};
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(zvtest::FilePaths(folder), expected);
        EXPECT_EQ(zvtest::ReadFileBytes(folder / "ann" / "ZorvikanDatabase.zdb"),
                  zvtest::ReadFileBytes(documents / "ZorvikanDatabase.zdb"));
        const std::string ini = zvtest::ReadFileBytes(folder / "Preferences" / "Preferences.ini");
        EXPECT_EQ(ini.find(m_bob->GetSectionName().GetString()), std::string::npos);
        EXPECT_NE(ini.find(m_ann->GetSectionName().GetString()), std::string::npos);
    }
}

// A database on the disk that is read-only, and differs from the one
// installed: it is not replaced, the install says it did not complete, and
// the disk is as it was, with nothing of the install's beside it. One that
// holds the installed bytes already needs no replacing.
TEST_F(RemovableInstall, AReadOnlyDatabaseOnTheDiskIsNotReplacedAndNothingIsLeft)
{
    fs::create_directories(m_target);
    std::string finalText;
    EXPECT_TRUE(InstallAsTheUserDoes(finalText).empty());
    ASSERT_EQ(finalText, "Installation to removable disk succeeded.");
    const fs::path onDisk = m_target / "Zorvikan" / "ann";
    const std::string database = (onDisk / "ZorvikanDatabase.zdb").string();
    zvtest::ChangeOnTheDisk(onDisk, m_attachments[0]);
    ASSERT_TRUE(::SetFileAttributesA(database.c_str(), FILE_ATTRIBUTE_READONLY));
    const zvtest::FolderFiles before = zvtest::FolderContents(m_target);
    const std::vector<std::string> entries = zvtest::Entries(m_target);

    EXPECT_TRUE(InstallAsTheUserDoes(finalText).empty());
    EXPECT_EQ(finalText.rfind("Installation to removable disk did not complete, and nothing on the disk was "
                              "changed.",
                              0),
              0u)
        << finalText;
    EXPECT_NE(finalText.find(database), std::string::npos) << finalText;
    EXPECT_TRUE(zvtest::FilesChangedSince(before, m_target).empty());
    EXPECT_EQ(zvtest::Entries(m_target), entries);

    // The installed bytes, read-only: nothing to replace.
    ASSERT_TRUE(::SetFileAttributesA(database.c_str(), FILE_ATTRIBUTE_NORMAL));
    Touch(database, zvtest::ReadFileBytes(AnnFolder() / "ZorvikanDatabase.zdb"));
    Touch(onDisk / "Files" / m_attachments[0], "bank's scan 1234");
    ASSERT_TRUE(::SetFileAttributesA(database.c_str(), FILE_ATTRIBUTE_READONLY));
    EXPECT_TRUE(InstallAsTheUserDoes(finalText).empty());
    EXPECT_EQ(finalText, "Installation to removable disk succeeded.");
    ::SetFileAttributesA(database.c_str(), FILE_ATTRIBUTE_NORMAL);
}

// Another user of the disk keeps her section of the disk's preferences
// through a reinstall, and the installing user's changed values arrive.
TEST_F(RemovableInstall, AReinstallKeepsTheDisksOtherUsersPreferences)
{
    fs::create_directories(m_target);
    CRemovableDiskInstaller first(*m_plan);
    ASSERT_TRUE(first.CopyAll(Str(m_target)).empty());
    const fs::path ini = m_target / "Zorvikan" / "Preferences" / "Preferences.ini";
    zvtest::AddDiskUsersSection(ini);
    m_manager->GetPrefs()->SetSleepMinutes(m_ann.get(), 12);
    const std::unique_ptr<RemovableInstallPlan> againPlan = MakePlan();
    CRemovableDiskInstaller again(*againPlan);
    ASSERT_TRUE(again.CopyAll(Str(m_target)).empty());
    CINIAppPrefs disk(Str(ini));
    EXPECT_EQ(disk.GetSleepMinutes(m_ann.get()), 12);
    EXPECT_NE(zvtest::ReadFileBytes(ini).find("[User Carol]\r\nDisplay Name=Carol\r\nSleep Minutes=3"),
              std::string::npos);
}

TEST_F(RemovableInstall, AMissingProgramFileIsReported)
{
    fs::remove(m_program / "sqlite3.dll");
    fs::create_directories(m_target);
    CRemovableDiskInstaller installer(*m_plan);
    const std::vector<CString> failed = installer.CopyAll(Str(m_target));
    ASSERT_EQ(failed.size(), 1u);
    EXPECT_EQ(fs::path(failed[0].GetString()).filename(), "sqlite3.dll");
    const std::string text = DescribeInstallResult(failed, installer.LeftTheDiskUnchanged()).GetString();
    EXPECT_EQ(text.find("succeeded"), std::string::npos);
    EXPECT_NE(text.find("nothing on the disk was changed"), std::string::npos);
    EXPECT_NE(text.find("sqlite3.dll"), std::string::npos);
    // A program without it would not run: nothing of it was left there.
    EXPECT_TRUE(fs::is_empty(m_target));
}

// A folder where the copy's preferences file goes: nothing can be written
// there, though a path of that name is there.
TEST_F(RemovableInstall, PreferencesThatCannotBeWrittenAreReported)
{
    fs::create_directories(m_target / "Zorvikan" / "Preferences" / "Preferences.ini");
    CRemovableDiskInstaller installer(*m_plan);
    const std::vector<CString> failed = installer.CopyAll(Str(m_target));
    ASSERT_EQ(failed.size(), 1u);
    EXPECT_EQ(fs::path(failed[0].GetString()).filename(), "Preferences.ini");
    EXPECT_EQ(DescribeInstallResult(failed).Find("succeeded"), -1);
    EXPECT_TRUE(zvtest::FolderContents(m_target).empty());
    EXPECT_FALSE(fs::exists(m_target / "Zorvikan" / "ann"));
}

TEST_F(RemovableInstall, ATargetThatCannotHoldTheFolderIsReported)
{
    Touch(m_target, "a file, not a folder");
    CRemovableDiskInstaller installer(*m_plan);
    EXPECT_FALSE(installer.CopyAll(Str(m_target)).empty());
}

TEST_F(RemovableInstall, TargetsInsideTheDataRootAreRefused)
{
    CRemovableDiskInstaller installer(*m_plan);
    const fs::path root = m_root / "root";
    EXPECT_FALSE(installer.IsTargetAllowed(Str(root)));
    EXPECT_FALSE(installer.IsTargetAllowed(Str(root / "ann")));
    EXPECT_FALSE(installer.IsTargetAllowed(Str(root / "Backup" / "ann")));
    EXPECT_TRUE(installer.IsTargetAllowed(Str(m_target)));
    EXPECT_TRUE(installer.IsTargetAllowed(Str(m_root / "rootless")));
}

TEST_F(RemovableInstall, ThePlanIsACopyOfTheUser)
{
    m_ann->SetNames("Changed", "changed");
    EXPECT_STREQ(m_plan->user->GetKeyName().GetString(), "ann");
    EXPECT_STREQ(m_plan->safeKey.GetString(), "ann");
}

}  // namespace
