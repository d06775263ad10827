// Installing to a removable disk too small for the program, on a small volume
// of the run's own (tests/support/on_small_volume.sh): the copy that does not
// fit leaves no file it began there, and what the disk held before (an
// earlier installation, a database changed on the disk) stays as it was.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/app/RemovableInstallTest.h"

namespace fs = std::filesystem;

namespace {

// The volume the run mounted; empty where none could be.
fs::path SmallVolume()
{
    const char* volume = std::getenv("ZV_TEST_SMALL_VOLUME");
    return volume ? fs::path(volume) : fs::path();
}

// Larger than the whole volume (1 MB), as a program of 8 MB is for a disk
// with 2 MB free.
const std::string kLargeProgram(3 << 20, 'P');
const char kNotCompleted[] = "Installation to removable disk did not complete, and nothing on the disk was changed.";

class RemovableInstallOnASmallDisk : public zvtest::RemovableInstall {
protected:
    void SetUp() override
    {
        if (SmallVolume().empty()) GTEST_SKIP() << "no small volume could be mounted for this run";
        m_target = SmallVolume() / "stick";
        fs::create_directories(m_target);
        RemovableInstall::SetUp();
    }
    void TearDown() override
    {
        if (SmallVolume().empty()) return;
        RemovableInstall::TearDown();
        std::error_code ec;
        fs::remove_all(m_target, ec);
    }
    // Every file and folder below the target, by its relative path.
    std::vector<std::string> Entries() const
    {
        std::vector<std::string> entries;
        for (const auto& entry : fs::recursive_directory_iterator(m_target))
            entries.push_back(fs::relative(entry.path(), m_target).generic_string());
        std::sort(entries.begin(), entries.end());
        return entries;
    }
};

TEST_F(RemovableInstallOnASmallDisk, AnInstallThatDoesNotFitLeavesNoFileItBegan)
{
    zvtest::Touch(m_program / "Zorvikan Desktop.exe", kLargeProgram);
    std::string finalText;
    EXPECT_TRUE(InstallAsTheUserDoes(finalText).empty());
    EXPECT_EQ(finalText.rfind(kNotCompleted, 0), 0u) << finalText;
    EXPECT_NE(finalText.find((m_target / "Zorvikan" / "Zorvikan Desktop.exe").string()), std::string::npos)
        << finalText;
    EXPECT_TRUE(Entries().empty());
}

// Installed once, the database changed on the disk, then a newer program
// that does not fit: the earlier installation and the changed database stay
// byte for byte, and no piece of the new program or copy of the database is
// left beside them.
TEST_F(RemovableInstallOnASmallDisk, AnInstallThatDoesNotFitLeavesTheDisksEarlierFilesAsTheyWere)
{
    std::string finalText;
    EXPECT_TRUE(InstallAsTheUserDoes(finalText).empty());
    ASSERT_EQ(finalText, "Installation to removable disk succeeded.");
    zvtest::Touch(m_target / "Zorvikan" / "ann" / "ZorvikanDatabase.zdb", "db with a record added on the disk");
    const zvtest::FolderFiles before = zvtest::FolderContents(m_target);
    const std::vector<std::string> entries = Entries();

    zvtest::Touch(m_program / "Zorvikan Desktop.exe", kLargeProgram);
    zvtest::Touch(fs::path(m_manager->GetUserDirectory(m_ann.get()).GetString()) / "ZorvikanDatabase.zdb", "db 2");
    EXPECT_TRUE(InstallAsTheUserDoes(finalText).empty());
    EXPECT_EQ(finalText.rfind(kNotCompleted, 0), 0u) << finalText;
    EXPECT_TRUE(zvtest::FilesChangedSince(before, m_target).empty());
    EXPECT_EQ(Entries(), entries);
}

}  // namespace
