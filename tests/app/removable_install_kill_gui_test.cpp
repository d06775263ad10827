// A reinstall onto a disk that is killed at each step of putting its files
// in place (the tests' seam stops its thread there, nothing of it unwinding,
// as a kill or a power cut would), then the start of the program from the
// disk: the half-made step is settled, and every record of the desktop's and
// of the disk's database is found, each database with its own attachments,
// and the disk's preferences list both of its users.
#include <gtest/gtest.h>

#include <windows.h>

#include <filesystem>
#include <string>
#include <vector>

#include "core/os/ProcessSeams.h"
#include "core/store/KeptCopy.h"
#include "core/store/ReplacingFileSet.h"
#include "tests/app/RemovableInstallTest.h"
#include "tests/support/ScopedReplace.h"

namespace fs = std::filesystem;

namespace {

using zvtest::Str;
using zvtest::Touch;

int g_killAt = 0;
int g_stepsTaken = 0;

void KillAtStep(int step)
{
    g_stepsTaken = step;
    if (step == g_killAt) ::ExitThread(9);
}

struct InstallJob {
    CRemovableDiskInstaller* installer;
    CString target;
};

// CopyAll on a thread of its own, which the seam may end where it stands.
void InstallOnAThreadOfItsOwn(CRemovableDiskInstaller& installer, const CString& target)
{
    InstallJob job{&installer, target};
    HANDLE thread = ::CreateThread(
        nullptr, 0,
        [](LPVOID param) -> DWORD {
            auto* job = static_cast<InstallJob*>(param);
            job->installer->CopyAll(job->target);
            return 0;
        },
        &job, 0, nullptr);
    ASSERT_NE(thread, nullptr);
    ::WaitForSingleObject(thread, INFINITE);
    ::CloseHandle(thread);
}

// Whether a name is one of the set's half-made ones.
bool IsHalfMade(const std::string& path)
{
    for (const char* name : {kNewVersionSuffix, kOldVersionSuffix, kInstallJournalName})
        if (path.find(name) != std::string::npos) return true;
    return false;
}

using RemovableInstallKilled = zvtest::RemovableInstall;

TEST_F(RemovableInstallKilled, AtEveryStepOfTheCommitTheStartFromTheDiskFindsEveryRecord)
{
    zvtest::ScopedReplace hook(&SetReplacingSetStepHook, &KillAtStep);
    const std::vector<std::string> desktopRecords = {"Bank", "Mail"};
    const std::vector<std::string> diskRecords = {"Bank", "Mail", "Added on the disk"};
    const fs::path folder = m_target / "Zorvikan";
    const fs::path user = folder / "ann";
    const fs::path kept = user.string() + ReplacedCopyStem().Std();
    const fs::path ini = folder / "Preferences" / "Preferences.ini";
    bool killed = true;
    for (int step = 1; killed; ++step) {
        SCOPED_TRACE(step);
        // The disk installed once, its database and an attachment changed
        // there, another user of the disk in its preferences; a changed
        // value on the desktop.
        g_killAt = 0;
        fs::remove_all(m_target);
        fs::create_directories(m_target);
        {
            const std::unique_ptr<RemovableInstallPlan> firstPlan = MakePlan();
            CRemovableDiskInstaller first(*firstPlan);
            ASSERT_TRUE(first.CopyAll(Str(m_target)).empty());
        }
        zvtest::ChangeOnTheDisk(user, m_attachments[0]);
        zvtest::AddDiskUsersSection(ini);
        m_manager->GetPrefs()->SetSleepMinutes(m_ann.get(), 10 + step);

        g_killAt = step;
        g_stepsTaken = 0;
        std::unique_ptr<RemovableInstallPlan> plan = MakePlan();
        CRemovableDiskInstaller installer(*plan);
        InstallOnAThreadOfItsOwn(installer, Str(m_target));
        killed = g_stepsTaken == step;
        g_killAt = 0;

        // The start from the disk.
        EXPECT_GE(SettleUnfinishedInstall(Str(folder)), 0);
        const std::vector<std::string> found = zvtest::RecordTitles(user / "ZorvikanDatabase.zdb");
        if (found == desktopRecords) {
            // Installed: the disk's own records kept, with their files.
            EXPECT_EQ(zvtest::ReadFileBytes(user / "Files" / m_attachments[0]), "bank's scan 1234");
            EXPECT_EQ(zvtest::RecordTitles(kept / "ZorvikanDatabase.zdb"), diskRecords);
            EXPECT_EQ(zvtest::ReadFileBytes(kept / "Files" / m_attachments[0]), "replaced on the disk, 32 bytes!!");
        } else {
            // Not installed: the disk as it was.
            EXPECT_EQ(found, diskRecords);
            EXPECT_EQ(zvtest::ReadFileBytes(user / "Files" / m_attachments[0]), "replaced on the disk, 32 bytes!!");
        }
        const std::string prefs = zvtest::ReadFileBytes(ini);
        EXPECT_NE(prefs.find(m_ann->GetSectionName().GetString()), std::string::npos);
        EXPECT_NE(prefs.find(zvtest::kDiskUsersSection), std::string::npos);
        // Once the commit began, nothing half-made is left.
        if (step > 1)
            for (const std::string& path : zvtest::Entries(m_target)) EXPECT_FALSE(IsHalfMade(path)) << path;
    }
    EXPECT_GT(g_stepsTaken, 4);
}

// A journal that names what is not below its folder (a path above it, on
// another drive, or through a link) moves nothing there.
TEST_F(RemovableInstallKilled, AJournalMovesNothingOutsideItsFolder)
{
    const fs::path folder = m_target / "Zorvikan";
    const fs::path outside = m_root / "outside.txt";
    Touch(outside.string() + kNewVersionSuffix, "not the install's");
    Touch(outside, "the user's");
    const std::string absolute = outside.string();
    Touch(folder / kInstallJournalName,
          "zorvikan replacing set 1\r\nF 1 ..\\..\\outside.txt\r\nF 1 " + absolute + "\r\n");
    EXPECT_LT(SettleUnfinishedInstall(Str(folder)), 0);
    EXPECT_EQ(zvtest::ReadFileBytes(outside), "the user's");
    EXPECT_EQ(zvtest::ReadFileBytes(outside.string() + kNewVersionSuffix), "not the install's");
}

}  // namespace
