// The decrypted copies the program writes for a viewer: each a new file
// written down before its bytes, never over another program's file; removed
// only while still the file the program made, and kept written down while a
// viewer holds them.
#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "core/store/AttachmentCrypter.h"
#include "mainwindow/dialogs/OpenedCopies.h"
#include "tests/support/HeldOpenFile.h"
#include "tests/support/ScratchDir.h"
#include "tests/support/TestText.h"

namespace {

namespace fs = std::filesystem;

const char kPlain[] = "the plain bytes of a scan!";  // 26 bytes: padded to 32

class OpenedCopies : public ::testing::Test {
protected:
    OpenedCopies()
    {
        fs::create_directories(m_dir / "Files");
        fs::create_directories(m_dir / "Temp");
        const fs::path source = m_dir.WriteFile("plain.bin", kPlain);
        CAttachmentCrypter crypter(kKey, "3c.zfa", Files());
        EXPECT_EQ(0, crypter.EncryptFromFile(zvtest::WinPath(source)));
    }
    CString Files() const { return zvtest::WinPath(m_dir / "Files"); }
    fs::path Temp() const { return m_dir / "Temp"; }
    fs::path Record() const { return Temp() / COpenedCopies::kRecordName; }
    // A copy of the stored attachment under the name; its path.
    fs::path Write(const char* name, int expected = 0)
    {
        CAttachmentCrypter crypter(kKey, "3c.zfa", Files());
        CString path;
        EXPECT_EQ(expected, m_copies.Write(name, crypter, path)) << name;
        return path.IsEmpty() ? fs::path() : fs::path(path.GetString());
    }
    std::vector<std::string> Listing() const
    {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(Temp())) names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }

    static constexpr const char* kKey = "0123456789abcdefghij";
    zvtest::ScratchDir m_dir{"zvopened"};
    COpenedCopies m_copies{zvtest::WinPath(m_dir / "Temp")};
};

TEST_F(OpenedCopies, ACopyHoldsThePlainBytesIsWrittenDownAndGoesWithItsRecord)
{
    const fs::path copy = Write("scan.pdf");
    EXPECT_EQ(Temp() / "scan.pdf", copy);
    EXPECT_EQ(std::string(kPlain) + std::string(6, '\0'), zvtest::ReadFileBytes(copy));
    EXPECT_TRUE(m_copies.HasAny());
    EXPECT_TRUE(fs::exists(Record()));

    // Another object over the same folder, as the next start makes.
    EXPECT_TRUE(COpenedCopies(zvtest::WinPath(Temp())).RemoveAll().empty());
    EXPECT_FALSE(fs::exists(copy));
    EXPECT_FALSE(fs::exists(Record()));
    EXPECT_FALSE(m_copies.HasAny());
}

// A name that is taken: another program's file keeps it, the program's own
// earlier copy gives it up unless a viewer holds it.
TEST_F(OpenedCopies, ATakenNameIsNeverWrittenOver)
{
    const struct {
        const char* what;
        bool programsOwn, held;
        const char* expected;
    } cases[] = {
        {"another program's file", false, false, "scan (2).pdf"},
        {"the program's earlier copy", true, false, "scan.pdf"},
        {"the program's earlier copy a viewer holds", true, true, "scan (2).pdf"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const fs::path taken = Temp() / "scan.pdf";
        if (c.programsOwn)
            ASSERT_EQ(taken, Write("scan.pdf"));
        else
            std::ofstream(taken) << "another program's bytes";
        std::unique_ptr<zvtest::HeldOpenFile> viewer;
        if (c.held) viewer = std::make_unique<zvtest::HeldOpenFile>(taken);
        const fs::path copy = Write("scan.pdf");
        EXPECT_EQ(Temp() / c.expected, copy);
        EXPECT_EQ(std::string(kPlain) + std::string(6, '\0'), zvtest::ReadFileBytes(copy));
        if (!c.programsOwn) EXPECT_EQ("another program's bytes", zvtest::ReadFileBytes(taken));
        viewer.reset();
        EXPECT_TRUE(m_copies.RemoveAll().empty());
        const std::vector<std::string> left = Listing();
        EXPECT_EQ(c.programsOwn ? std::vector<std::string>{} : std::vector<std::string>{"scan.pdf"}, left);
        fs::remove(taken);
    }
}

TEST_F(OpenedCopies, ACopyAViewerHoldsStaysWrittenDownUntilItCanGo)
{
    const fs::path copy = Write("scan.pdf");
    auto viewer = std::make_unique<zvtest::HeldOpenFile>(copy);
    ASSERT_TRUE(viewer->Ok());
    const std::vector<CString> held = m_copies.RemoveAll();
    ASSERT_EQ(1u, held.size());
    EXPECT_EQ(zvtest::WinPath(copy), held[0]);
    EXPECT_TRUE(fs::exists(copy));
    EXPECT_TRUE(m_copies.HasAny());
    viewer.reset();
    EXPECT_TRUE(m_copies.RemoveAll().empty());
    EXPECT_FALSE(fs::exists(copy));
}

// A stored file that cannot be read leaves no copy, half or whole.
TEST_F(OpenedCopies, AFailedCopyLeavesNothing)
{
    fs::remove(m_dir / "Files" / "3c.zfa");
    EXPECT_TRUE(Write("scan.pdf", ERROR_FILE_NOT_FOUND).empty());
    EXPECT_FALSE(fs::exists(Temp() / "scan.pdf"));
    m_copies.RemoveAll();
    EXPECT_TRUE(Listing().empty());
}

// The record's own name is never a copy's, and a name with a folder part is
// refused.
TEST_F(OpenedCopies, OnlyAPlainNameOtherThanTheRecordsIsWritten)
{
    const fs::path copy = Write(COpenedCopies::kRecordName);
    EXPECT_EQ(Temp() / "Opened copies (2).txt", copy);
    EXPECT_TRUE(Write("..\\outside.pdf", -1).empty());
    EXPECT_FALSE(fs::exists(m_dir / "outside.pdf"));
    EXPECT_TRUE(m_copies.RemoveAll().empty());
    EXPECT_TRUE(Listing().empty());
}

}  // namespace
