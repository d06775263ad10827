// Install to Removable Device onto a disk that another machine, or another
// person, prepared: links where the disk's files, database or user folder
// should be, and another computer's database and backups. The install reads,
// copies, moves and deletes nothing through a link, writes over nothing of
// the disk's (what it replaces is kept beside), and every file of this
// computer stays as it was, byte for byte; nothing of it lands on the disk.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "app/install/RemovableDiskInstaller.h"
#include "core/store/KeptCopy.h"
#include "tests/app/RemovableInstallTest.h"
#include "tests/support/FolderLink.h"

namespace fs = std::filesystem;

namespace {

using zvtest::Str;
using zvtest::Touch;

class RemovableInstallStrangers : public zvtest::RemovableInstall {
protected:
    void SetUp() override
    {
        RemovableInstall::SetUp();
        Touch(Pc() / "Documents" / "taxes-2025.pdf", "the owner's tax return");
        Touch(Pc() / "Documents" / "letter.doc", "the owner's letter");
        zvtest::WriteUserDatabase(Pc() / "Carol", {{"Carol's bank", "carol's scan 1234"}});
        // An earlier install of Ann's on the disk.
        fs::create_directories(m_target);
        CRemovableDiskInstaller first(*m_plan);
        ASSERT_TRUE(first.CopyAll(Str(m_target)).empty());
    }
    void TearDown() override
    {
        for (auto it = m_links.rbegin(); it != m_links.rend(); ++it) zvtest::RemoveLink(*it);
        RemovableInstall::TearDown();
    }
    fs::path Pc() const { return m_root / "pc"; }
    fs::path Disk() const { return m_target / "Zorvikan"; }
    void Link(const fs::path& link, const fs::path& target)
    {
        fs::remove_all(link);
        ASSERT_TRUE(zvtest::MakeLink(link, target)) << link;
        m_links.push_back(link);
    }
    // Every file of the computer's: Ann's own folder and the documents and
    // the other person's folder.
    zvtest::FolderFiles Computer() const
    {
        zvtest::FolderFiles files;
        for (const auto& [path, bytes] : zvtest::FolderContents(Pc())) files["pc/" + path] = bytes;
        for (const auto& [path, bytes] : zvtest::FolderContents(m_root / "root")) files["root/" + path] = bytes;
        return files;
    }
    // The disk's files but the links the test made, by their bytes.
    std::vector<std::string> DiskFilesHolding(const std::string& bytes) const
    {
        std::vector<std::string> found;
        for (auto it = fs::recursive_directory_iterator(m_target); it != fs::recursive_directory_iterator(); ++it) {
            bool linked = false;
            for (const fs::path& link : m_links) linked = linked || it->path() == link;
            if (linked) {
                if (it->is_directory()) it.disable_recursion_pending();
                continue;
            }
            if (it->is_regular_file() && zvtest::ReadFileBytes(it->path()) == bytes)
                found.push_back(it->path().string());
        }
        return found;
    }

    // With the link in place, the install refuses and names it, nothing of
    // the computer's changes and the target's bytes never reach the disk;
    // the link goes again after.
    void InstallIsRefusedForTheLink(const fs::path& link, const fs::path& target, const std::string& targetsBytes)
    {
        ASSERT_NO_FATAL_FAILURE(Link(link, target));
        const zvtest::FolderFiles before = Computer();
        std::string finalText;
        InstallAsTheUserDoes(finalText);
        EXPECT_NE(finalText, "Installation to removable disk succeeded.");
        EXPECT_NE(finalText.find(link.string()), std::string::npos) << finalText;
        EXPECT_EQ(Computer(), before);
        EXPECT_TRUE(DiskFilesHolding(targetsBytes).empty());
        ASSERT_TRUE(zvtest::RemoveLink(link));
        m_links.pop_back();
    }

    std::vector<fs::path> m_links;
};

// The disk's attachment file, its database or its user folder a link to a
// file or folder of this computer: the install refuses, says so, and
// changes nothing there or on the disk.
TEST_F(RemovableInstallStrangers, AnInstallFollowsNoLinkOnTheDisk)
{
    const struct {
        const char* name;
        fs::path link;
        fs::path target;
        std::string bytes;  // of the target, never to be found on the disk
    } cases[] = {
        {"an attachment file", Disk() / "ann" / "Files" / m_attachments[0], Pc() / "Documents" / "taxes-2025.pdf",
         "the owner's tax return"},
        {"the database", Disk() / "ann" / "ZorvikanDatabase.zdb", Pc() / "Documents" / "letter.doc",
         "the owner's letter"},
        {"the user folder", Disk() / "ann", Pc() / "Carol", "carol's scan 1234"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_NO_FATAL_FAILURE(InstallIsRefusedForTheLink(c.link, c.target, c.bytes));
    }
}

// The disk's attachment or picture folder a link to a folder of this
// computer's, beside a database of the disk's that differs from Ann's (one
// that does not read, or another person's naming that person's files), and
// Ann's own database naming no file: the install keeps the disk's database
// with its files beside, so it would read that folder; it refuses instead,
// names the link, and nothing of the computer's lands on the disk.
TEST_F(RemovableInstallStrangers, AnInstallReadsNoFolderOfTheDisksThroughALink)
{
    // Ann's database names no attachment file and no picture.
    fs::remove_all(AnnFolder());
    zvtest::WriteUserDatabase(AnnFolder(), {});
    const struct {
        const char* name;
        fs::path link;
        fs::path target;
        bool carolsDatabase;  // else one that does not read
        std::string bytes;    // of a file of the target, never to be found on the disk
    } cases[] = {
        {"the files to the documents", Disk() / "ann" / "Files", Pc() / "Documents", false, "the owner's tax return"},
        {"the pictures to the documents", Disk() / "ann" / "Icons", Pc() / "Documents", false, "the owner's letter"},
        {"the files to another person's", Disk() / "ann" / "Files", Pc() / "Carol" / "Files", true,
         "carol's scan 1234"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Touch(Disk() / "ann" / "ZorvikanDatabase.zdb",
              c.carolsDatabase ? zvtest::ReadFileBytes(Pc() / "Carol" / "ZorvikanDatabase.zdb")
                               : std::string("not a database of anyone's"));
        ASSERT_NO_FATAL_FAILURE(InstallIsRefusedForTheLink(c.link, c.target, c.bytes));
    }
}

// Another computer's installation on the disk, with its database and its
// automatic backups: the install keeps its differing database and the
// backups it would replace, as they were, in the folder it names, and
// leaves the others alone.
TEST_F(RemovableInstallStrangers, AnotherComputersBackupsAreKeptBesideNotWrittenOver)
{
    fs::remove_all(Disk() / "ann");
    zvtest::WriteUserDatabase(Disk() / "ann", {{"Their bank", "their scan 12345"}});
    const fs::path theirBackups = Disk() / "Backup" / "ann";
    fs::remove_all(theirBackups);
    for (int n = 1; n <= 3; ++n)
        Touch(theirBackups / ("Backup-" + std::to_string(n) + ".zkv"), "theirs " + std::to_string(n));
    const zvtest::FolderFiles theirUser = zvtest::FolderContents(Disk() / "ann");
    std::string finalText;
    const auto told = InstallAsTheUserDoes(finalText);
    EXPECT_EQ(finalText, "Installation to removable disk succeeded.");
    // Ann's installed, theirs beside.
    EXPECT_EQ(zvtest::ReadFileBytes(theirBackups / "Backup-1.zkv"), "backup");
    EXPECT_EQ(zvtest::ReadFileBytes(theirBackups / "Backup-2.zkv"), "theirs 2");
    EXPECT_EQ(zvtest::ReadFileBytes(theirBackups / "Backup-3.zkv"), "theirs 3");
    const fs::path kept = (Disk() / "ann").string() + ReplacedCopyStem().Std();
    EXPECT_EQ(zvtest::ReadFileBytes(kept / "Backup" / "Backup-1.zkv"), "theirs 1");
    zvtest::FolderFiles keptUser = zvtest::FolderContents(kept);
    keptUser.erase("Backup/Backup-1.zkv");
    EXPECT_EQ(keptUser, theirUser);
    ASSERT_EQ(told.size(), 1u);
    EXPECT_NE(told[0].text.find(kept.string()), std::string::npos) << told[0].text;

    // Their database the same as Ann's already: their backup alone is kept,
    // in a folder of its own.
    Touch(theirBackups / "Backup-1.zkv", "theirs again");
    InstallAsTheUserDoes(finalText);
    EXPECT_EQ(finalText, "Installation to removable disk succeeded.");
    EXPECT_EQ(zvtest::ReadFileBytes(kept.string() + "-2/Backup/Backup-1.zkv"), "theirs again");
    EXPECT_EQ(zvtest::ReadFileBytes(kept / "Backup" / "Backup-1.zkv"), "theirs 1");
}

}  // namespace
