// The program itself started from a removable disk (a drive the system
// calls removable) that another machine prepared, on the computer of a user
// with a password, records with attachments, and documents: the disk's note
// of a folder move names his folder, or its install journal's names are links
// to his database and documents. The start changes nothing of his, byte for
// byte, and takes nothing of his onto the disk.
#include <gtest/gtest.h>

#include <windows.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "tests/support/DatabaseWriter.h"
#include "tests/support/FolderLink.h"
#include "tests/support/ProgramProcess.h"
#include "tests/support/RemovableDrive.h"
#include "tests/support/ScratchDir.h"

namespace fs = std::filesystem;

namespace {

using zvtest::Program;
using zvtest::PumpFor;
using zvtest::TopWindows;

const char kOwnerPassword[] = "Owner pw 2026";

class ProgramFromADisk : public zvtest::ProgramTest {
protected:
    ProgramFromADisk() : ProgramTest("zvdisk") {}
    void SetUp() override
    {
        ProgramTest::SetUp();
        fs::create_directories(m_root / "disk");
        m_drive = std::make_unique<zvtest::RemovableDrive>(m_root / "disk");
        ASSERT_TRUE(m_drive->IsReady()) << "no drive letter could be made removable";
        // The computer's owner: his database under his password, its
        // attachment files and picture, his documents.
        ASSERT_EQ(0, zvtest::WriteOneRecordDatabase(CString(Owner().string().c_str()), "Bank", kOwnerPassword));
        Write(Owner() / "Files" / "1a.zfa", "the owner's scan, 24 bytes");
        Write(Owner() / "Files" / "2b.zfa", "the owner's card, 24 byte");
        Write(Owner() / "Icons" / "1000.png", std::string("\x89PNG\r\n\x1a\n", 8) + "his picture");
        Write(Documents() / "taxes-2025.pdf", "the owner's tax return");
        Write(Documents() / "letter.doc", "the owner's letter");
        Write(Documents() / "photo.jpg", "the owner's photo");
        PrepareDisk();
        m_computer = zvtest::FolderContents(m_root / "pc");
    }
    void TearDown() override
    {
        for (auto it = m_links.rbegin(); it != m_links.rend(); ++it) zvtest::RemoveLink(*it);
        m_drive.reset();
        ProgramTest::TearDown();
    }
    static void Write(const fs::path& path, const std::string& bytes)
    {
        fs::create_directories(path.parent_path());
        FILE* f = _wfopen(path.wstring().c_str(), L"wb");
        ASSERT_NE(f, nullptr) << path;
        fwrite(bytes.data(), 1, bytes.size(), f);
        fclose(f);
    }
    fs::path Owner() const { return m_root / "pc" / "Corvantide" / "Zorvikan" / "_Standalone_"; }
    fs::path Documents() const { return m_root / "pc" / "Documents"; }
    // The disk's folder as the drive shows it, and as the scratch folder
    // does (where links are made).
    fs::path OnDisk() const { return fs::path(m_drive->Root()) / "Zorvikan"; }
    fs::path DiskFolder() const { return m_root / "disk" / "Zorvikan"; }
    void Link(const fs::path& link, const fs::path& target)
    {
        ASSERT_TRUE(zvtest::MakeLink(link, target)) << link;
        m_links.push_back(link);
    }

    // The disk as another machine leaves it: the program was run from it
    // (its preferences and its user), without a password.
    void PrepareDisk()
    {
        const fs::path ini = OnDisk() / "Preferences" / "Preferences.ini";
        fs::create_directories(ini.parent_path());
        ::WritePrivateProfileStringA("Preferences iPhone", "Virgin Sync", "1", ini.string().c_str());
        ::SetEnvironmentVariableA("ZV_DATA_ROOT", OnDisk().string().c_str());
        Program first("");
        HWND frame = first.WaitForFrame();
        ASSERT_NE(nullptr, frame) << first.Windows();
        ::PostMessageA(frame, WM_CLOSE, 0, 0);
        DWORD code = 1;
        ASSERT_TRUE(first.WaitForExit(code));
        ::SetEnvironmentVariableA("ZV_DATA_ROOT", nullptr);
        ASSERT_TRUE(fs::exists(OnDisk() / "_Standalone_" / "ZorvikanDatabase.zdb"));
    }

    // The program started from the disk as its user starts it (its current
    // folder the disk's).
    std::unique_ptr<Program> StartOnTheDisk()
    {
        char before[MAX_PATH] = {};
        ::GetCurrentDirectoryA(sizeof before, before);
        EXPECT_TRUE(::SetCurrentDirectoryA(OnDisk().string().c_str()));
        auto program = std::make_unique<Program>("");
        ::SetCurrentDirectoryA(before);
        EXPECT_TRUE(program->Started());
        return program;
    }
    // A visible window of the program that which accepts, once there.
    static HWND WaitForWindow(const Program& program, const std::function<bool(HWND)>& which)
    {
        for (DWORD end = ::GetTickCount() + zvtest::kStartTimeout;
             program.Running() && (LONG)(end - ::GetTickCount()) > 0; PumpFor(100))
            for (HWND h : TopWindows(program.Pid(), nullptr))
                if (::IsWindowVisible(h) && which(h)) return h;
        return nullptr;
    }

    // The start from the disk until the program shows its first window,
    // whichever that is (the log-on, the main window, a message); then it is
    // ended.
    void StartFromTheDisk()
    {
        std::unique_ptr<Program> program = StartOnTheDisk();
        if (!program->Started()) return;
        EXPECT_NE(nullptr, WaitForWindow(*program, [](HWND) { return true; })) << program->Windows();
        program->Kill();
    }

    void ExpectComputerUnchanged()
    {
        EXPECT_TRUE(zvtest::FilesChangedSince(m_computer, m_root / "pc").empty());
        // Nothing of it on the disk either (the links the test made aside).
        for (auto it = fs::recursive_directory_iterator(m_root / "disk"); it != fs::recursive_directory_iterator();
             ++it) {
            bool linked = false;
            for (const fs::path& link : m_links) linked = linked || it->path() == link;
            if (linked && it->is_directory()) it.disable_recursion_pending();
            if (linked || !it->is_regular_file()) continue;
            const std::string bytes = zvtest::ReadFileBytes(it->path());
            for (const auto& [path, mine] : m_computer) EXPECT_NE(bytes, mine) << it->path() << " holds " << path;
        }
    }

    std::unique_ptr<zvtest::RemovableDrive> m_drive;
    zvtest::FolderFiles m_computer;
    std::vector<fs::path> m_links;
};

// The disk's user folder holds no database but a note of a folder move
// naming the owner's folder, attachment files of the same names as his and
// a file named as his database's short name: nothing moves.
TEST_F(ProgramFromADisk, ANoteOfAFolderMoveOnTheDiskMovesNothingOfTheComputers)
{
    const fs::path user = DiskFolder() / "_Standalone_";
    const std::string strangers = zvtest::ReadFileBytes(user / "ZorvikanDatabase.zdb");
    fs::remove(user / "ZorvikanDatabase.zdb");
    Write(user / "ZorvikanDatabase.zdb.moving-to", "Zorvikan folder move 1\r\n" + Owner().string() + "\r\n");
    Write(user / "Files" / "1a.zfa", "the stranger's file, 24 b");
    Write(user / "Files" / "2b.zfa", "the stranger's card, 24 ");
    char shortPath[MAX_PATH] = {};
    ASSERT_NE(0u, ::GetShortPathNameA((Owner() / "ZorvikanDatabase.zdb").string().c_str(), shortPath, MAX_PATH));
    Write(user / fs::path(shortPath).filename(), strangers);
    StartFromTheDisk();
    ExpectComputerUnchanged();
    // The disk's note stays its own: the preferences name no folder of the
    // computer's.
    EXPECT_TRUE(fs::exists(user / "ZorvikanDatabase.zdb.moving-to"));
    const std::string ini = zvtest::ReadFileBytes(DiskFolder() / "Preferences" / "Preferences.ini");
    EXPECT_EQ(ini.find(Owner().string()), std::string::npos) << ini;
}

// The disk's install journal whose targets' old and new versions, and its
// own new version, are links to the owner's database and documents.
TEST_F(ProgramFromADisk, AnInstallJournalOnTheDiskSettlesNothingThroughALink)
{
    Write(DiskFolder() / "a.txt", "the disk's a");
    Write(DiskFolder() / "a.txt.new-version", "the disk's new a");
    Link(DiskFolder() / "a.txt.old-version", Owner() / "ZorvikanDatabase.zdb");
    Link(DiskFolder() / "b.txt.old-version", Documents() / "taxes-2025.pdf");
    Write(DiskFolder() / "c.txt", "the disk's c");
    Link(DiskFolder() / "c.txt.old-version", Documents() / "letter.doc");
    Link(DiskFolder() / "Installing.journal.new-version", Documents() / "photo.jpg");
    Write(DiskFolder() / "Installing.journal", "zorvikan replacing set 1\r\nF 1 a.txt\r\nF 0 b.txt\r\nF 1 c.txt\r\n");
    StartFromTheDisk();
    ExpectComputerUnchanged();
    // A lone link in the journal's own place goes nowhere either.
    fs::remove(DiskFolder() / "Installing.journal");
    StartFromTheDisk();
    ExpectComputerUnchanged();
}

// The disk's user folder, or its database, a link to the owner's; or a note
// of a folder move naming a folder of the disk's own whose database is such
// a link: the start opens nothing of his (no log-on asks for his password;
// where the disk's folder is the link, the start says so and goes no
// further), and nothing of his changes or reaches the disk.
TEST_F(ProgramFromADisk, AUserFolderOrDatabaseOfTheDiskThatIsALinkIsNotOpened)
{
    const fs::path user = DiskFolder() / "_Standalone_";
    const fs::path aside = DiskFolder() / "aside";
    fs::create_directories(aside);
    const struct {
        const char* name;
        std::function<void()> prepare;
        bool said;  // the start says the folder cannot be used
    } cases[] = {
        {"the user folder",
         [&] {
             fs::rename(user, aside / "user");
             Link(user, Owner());
         },
         true},
        {"the database",
         [&] {
             fs::rename(user / "ZorvikanDatabase.zdb", aside / "ZorvikanDatabase.zdb");
             Link(user / "ZorvikanDatabase.zdb", Owner() / "ZorvikanDatabase.zdb");
         },
         true},
        {"a moved folder's database",
         [&] {
             fs::remove(user / "ZorvikanDatabase.zdb");
             fs::create_directories(DiskFolder() / "Moved");
             Link(DiskFolder() / "Moved" / "ZorvikanDatabase.zdb", Owner() / "ZorvikanDatabase.zdb");
             Write(user / "ZorvikanDatabase.zdb.moving-to",
                   "Zorvikan folder move 1\r\n" + (OnDisk() / "Moved").string() + "\r\n");
         },
         false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        c.prepare();
        std::unique_ptr<Program> program = StartOnTheDisk();
        const HWND first = WaitForWindow(*program, [](HWND) { return true; });
        ASSERT_NE(nullptr, first) << program->Windows();
        // A log-on would have read his database's password check.
        EXPECT_EQ(nullptr, ::GetDlgItem(first, 1042)) << zvtest::ChildTexts(first);
        if (c.said) {
            EXPECT_NE(zvtest::ChildTexts(first).find("cannot be used"), std::string::npos) << zvtest::ChildTexts(first);
        }
        program->Kill();
        ExpectComputerUnchanged();
        const std::string ini = zvtest::ReadFileBytes(DiskFolder() / "Preferences" / "Preferences.ini");
        EXPECT_EQ(ini.find("Moved"), std::string::npos) << ini;
        for (const fs::path& link : m_links) ASSERT_TRUE(zvtest::RemoveLink(link)) << link;
        m_links.clear();
        if (fs::exists(aside / "user")) fs::rename(aside / "user", user);
        if (fs::exists(aside / "ZorvikanDatabase.zdb"))
            fs::rename(aside / "ZorvikanDatabase.zdb", user / "ZorvikanDatabase.zdb");
    }
}

// An install onto the disk that was stopped while it put its files in place
// (each one's new version waiting beside it): the start finishes it under a
// window that says so, for as long as it takes (here also as long as another
// program holds the database), and every file holds its new version.
TEST_F(ProgramFromADisk, AStoppedInstallIsFinishedAtTheStartUnderAWindowThatSaysSo)
{
    const fs::path files = DiskFolder() / "_Standalone_" / "Files";
    std::string journal = "zorvikan replacing set 1\r\n";
    const int count = 300;
    for (int i = 1; i <= count; ++i) {
        const std::string name = std::to_string(i) + ".zfa";
        Write(files / name, "the disk's earlier " + std::to_string(i));
        Write(files / (name + ".new-version"), "installed " + std::to_string(i));
        journal += "F 1 _Standalone_\\Files\\" + name + "\r\n";
    }
    Write(DiskFolder() / "Installing.journal", journal);
    HANDLE held = ::CreateMutexA(nullptr, TRUE, "ZorvikanDatabaseMutex");
    ASSERT_NE(nullptr, held);
    std::unique_ptr<Program> program = StartOnTheDisk();
    const HWND progress = WaitForWindow(*program, [](HWND h) {
        return zvtest::ChildTexts(h).find("Finishing an installation onto this disk") != std::string::npos;
    });
    EXPECT_NE(nullptr, progress) << program->Windows();
    ::ReleaseMutex(held);
    ::CloseHandle(held);
    // The start goes on to its first window of its own.
    EXPECT_NE(nullptr, WaitForWindow(*program,
                                     [](HWND h) {
                                         return zvtest::ChildTexts(h).find("Finishing an installation") ==
                                                std::string::npos;
                                     }))
        << program->Windows();
    program->Kill();
    for (int i = 1; i <= count; ++i) {
        const std::string name = std::to_string(i) + ".zfa";
        EXPECT_EQ(zvtest::ReadFileBytes(files / name), "installed " + std::to_string(i)) << name;
        EXPECT_FALSE(fs::exists(files / (name + ".new-version"))) << name;
        EXPECT_FALSE(fs::exists(files / (name + ".old-version"))) << name;
    }
    EXPECT_FALSE(fs::exists(DiskFolder() / "Installing.journal"));
    ExpectComputerUnchanged();
}

}  // namespace
