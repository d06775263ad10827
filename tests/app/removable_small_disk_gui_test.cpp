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
    std::vector<std::string> Entries() const { return zvtest::Entries(m_target); }
    // The volume filled with a file of the user's but for about free bytes.
    void FillLeaving(uint64_t free)
    {
        ULARGE_INTEGER available = {};
        ASSERT_TRUE(::GetDiskFreeSpaceExA(m_target.string().c_str(), &available, nullptr, nullptr));
        ASSERT_GT(available.QuadPart, free);
        zvtest::Touch(m_target / "filler.bin", std::string(static_cast<size_t>(available.QuadPart - free), 'f'));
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
    zvtest::ChangeOnTheDisk(m_target / "Zorvikan" / "ann", m_attachments[0]);
    const zvtest::FolderFiles before = zvtest::FolderContents(m_target);
    const std::vector<std::string> entries = Entries();

    zvtest::Touch(m_program / "Zorvikan Desktop.exe", kLargeProgram);
    zvtest::WriteUserDatabase(AnnFolder(), {{"Added on the desktop", "its scan"}});
    EXPECT_TRUE(InstallAsTheUserDoes(finalText).empty());
    EXPECT_EQ(finalText.rfind(kNotCompleted, 0), 0u) << finalText;
    EXPECT_TRUE(zvtest::FilesChangedSince(before, m_target).empty());
    EXPECT_EQ(Entries(), entries);
}

// Installed once; another user of the disk has a long section in the disk's
// preferences; a changed value of the user's makes the preferences file
// longer, and the disk fills while its new version is written: the install
// says it did not complete and nothing on the disk changed, byte for byte,
// the other user's section with it. With room again, the install succeeds
// and both users are in the file.
TEST_F(RemovableInstallOnASmallDisk, AReinstallThatFillsTheDiskInThePreferencesChangesNothing)
{
    std::string finalText;
    EXPECT_TRUE(InstallAsTheUserDoes(finalText).empty());
    ASSERT_EQ(finalText, "Installation to removable disk succeeded.");
    const fs::path ini = m_target / "Zorvikan" / "Preferences" / "Preferences.ini";
    // The file ends 100 bytes short of a whole 4 KB block of the volume.
    const size_t base = zvtest::ReadFileBytes(ini).size() + zvtest::kDiskUsersSection.size() + 8;
    zvtest::AddDiskUsersSection(ini, (base / 4096 + 2) * 4096 - 100 - base);
    ASSERT_EQ(zvtest::ReadFileBytes(ini).size() % 4096, 4096u - 100);
    m_manager->GetPrefs()->SetWindowPos(m_ann.get(), CString('9', 250));
    // Room for the file as it is, not for a longer one.
    FillLeaving((zvtest::ReadFileBytes(ini).size() + 100));
    const zvtest::FolderFiles before = zvtest::FolderContents(m_target);
    const std::vector<std::string> entries = Entries();

    EXPECT_TRUE(InstallAsTheUserDoes(finalText).empty());
    EXPECT_EQ(finalText.rfind(kNotCompleted, 0), 0u) << finalText;
    EXPECT_NE(finalText.find(ini.string()), std::string::npos) << finalText;
    EXPECT_TRUE(zvtest::FilesChangedSince(before, m_target).empty());
    EXPECT_EQ(Entries(), entries);

    fs::remove(m_target / "filler.bin");
    EXPECT_TRUE(InstallAsTheUserDoes(finalText).empty());
    EXPECT_EQ(finalText, "Installation to removable disk succeeded.");
    const std::string text = zvtest::ReadFileBytes(ini);
    EXPECT_NE(text.find("[User Carol]\r\nDisplay Name=Carol"), std::string::npos);
    EXPECT_NE(text.find(std::string(250, '9')), std::string::npos);
}

}  // namespace
