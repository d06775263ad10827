// Installing to a removable disk, into a scratch folder: the files that land
// there, the one-user preferences file, what is reported when a step fails
// and which targets are refused.
#include <gtest/gtest.h>

#include <windows.h>

#include <filesystem>
#include <string>
#include <vector>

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
    for (const char* path : {"Zorvikan Desktop.exe", "CVPlatformMgr.dll", "sqlite3.dll", "ZorvikanToolBar.dll",
                             "ann/ZorvikanDatabase.zdb", "ann/Files/12.bin", "Preferences/Preferences.ini",
                             "Preferences/EventsLog.xml", "SmartTypes/ann/SmartTypes.xml", "Backup/ann/Backup-1.zkv"})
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

// The user installs, adds a record on the disk, and installs again from the
// desktop: the disk's changed database is kept beside the installed one, byte
// for byte, and the user is told where.
TEST_F(RemovableInstall, ASecondInstallKeepsTheDisksChangedDatabaseBesideAndSaysWhere)
{
    fs::create_directories(m_target);
    const fs::path onDisk = m_target / "Zorvikan" / "ann" / "ZorvikanDatabase.zdb";
    std::string finalText;
    EXPECT_TRUE(InstallAsTheUserDoes(finalText).empty());
    EXPECT_EQ(finalText, "Installation to removable disk succeeded.");
    EXPECT_EQ(zvtest::ReadFileBytes(onDisk), "db");

    const std::string changed = "db with a record added on the disk";
    Touch(onDisk, changed);
    const std::vector<zvtest::ScriptedModal::MessageBoxCall> told = InstallAsTheUserDoes(finalText);
    EXPECT_EQ(finalText, "Installation to removable disk succeeded.");
    EXPECT_EQ(zvtest::ReadFileBytes(onDisk), "db");
    const fs::path kept = onDisk.string() + ReplacedCopyStem().Std();
    EXPECT_EQ(zvtest::ReadFileBytes(kept), changed);
    ASSERT_EQ(told.size(), 1u);
    EXPECT_NE(told[0].text.find(kept.string()), std::string::npos) << told[0].text;
    EXPECT_EQ(told[0].type & MB_ICONMASK, (UINT)MB_ICONINFORMATION);

    // The same database again: nothing to keep, nothing to tell.
    EXPECT_TRUE(InstallAsTheUserDoes(finalText).empty());
    EXPECT_EQ(zvtest::ReadFileBytes(onDisk), "db");
    int copies = 0;
    for (const auto& entry : fs::directory_iterator(onDisk.parent_path()))
        copies += entry.path().filename().string().rfind("ZorvikanDatabase.zdb.", 0) == 0;
    EXPECT_EQ(copies, 1);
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
