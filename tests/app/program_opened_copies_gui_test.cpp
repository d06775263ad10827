// An attachment opened with "Open" in the program itself (a child process on
// a scratch data root and a temporary folder of the test's own): the
// decrypted copy outlives neither a kill (the next start takes it, and
// nothing else of the folder) nor Tools > Reset's erase, whose last page
// says the data was erased only once the copy is gone; a copy a viewer holds
// is told with its place, and the reset is not told as finished. The end of
// the Windows session (a log-off, a shutdown with the program running) ends
// the program as its exit does: nothing decrypted is left anywhere, the
// program's text leaves the clipboard, the exit's backup is written.
#include <gtest/gtest.h>

#include <windows.h>

#include <prsht.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/crypto/SecretString.h"
#include "core/items/Record.h"
#include "core/store/AttachmentCrypter.h"
#include "core/store/DatabaseObj.h"
#include "core/store/MasterPwdMgr.h"
#include "tests/support/FolderLink.h"
#include "tests/support/HeldOpenFile.h"
#include "tests/support/OpenedCopyLine.h"
#include "tests/support/ProgramProcess.h"
#include "tests/support/ScratchDir.h"
#include "tests/support/SessionEnd.h"
#include "tests/support/TestText.h"

namespace fs = std::filesystem;

namespace {

// The ids as the program's resources give them.
constexpr int kAttachmentButton = 61451;
constexpr int kDownloadOpen = 1230;
constexpr UINT kResetCommand = 32950;
constexpr int kResetErase = 1285;
constexpr int kResetResult = 1290;
constexpr UINT kCopyField1Command = 32809;
constexpr UINT kLockCommand = 32857;
constexpr UINT kOptionsCommand = 32854;
constexpr int kPasswordBox = 1042;
const char kPassword[] = "Copies-Pw-4";
const char kUserSection[] = "User-Standalone-_Standalone_-Standalone";
const char kContents[] = "scanned passport 4471";

struct Found {
    int id;
    HWND hWnd;
};

BOOL CALLBACK FindById(HWND hWnd, LPARAM lParam)
{
    auto* found = reinterpret_cast<Found*>(lParam);
    if (::GetDlgCtrlID(hWnd) != found->id || !::IsWindowVisible(hWnd)) return TRUE;
    found->hWnd = hWnd;
    return FALSE;
}

// The log-on prompt: a shown dialog of the program with the password box.
HWND ShownPrompt(DWORD pid)
{
    for (HWND top : zvtest::TopWindows(pid, "#32770"))
        if (::IsWindowVisible(top) && ::GetDlgItem(top, kPasswordBox)) return top;
    return nullptr;
}

void LogOn(HWND prompt)
{
    ::SetDlgItemTextA(prompt, kPasswordBox, kPassword);
    ::PostMessageA(prompt, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), (LPARAM)::GetDlgItem(prompt, IDOK));
}

// A shown control of that id anywhere below the window.
HWND ShownControl(HWND top, int id)
{
    Found found{id, nullptr};
    ::EnumChildWindows(top, &FindById, reinterpret_cast<LPARAM>(&found));
    return found.hWnd;
}

// The clipboard's text as another program reads it.
std::string ClipboardText()
{
    std::string text;
    for (int attempt = 0; attempt < 50 && !::OpenClipboard(nullptr); ++attempt) zvtest::PumpFor(20);
    if (HANDLE data = ::GetClipboardData(CF_TEXT)) {
        if (const char* chars = static_cast<const char*>(::GlobalLock(data))) {
            text = chars;
            ::GlobalUnlock(data);
        }
    }
    ::CloseClipboard();
    return text;
}

// A line of the record of opened copies for the file as it is.
std::string RecordLineFor(const fs::path& file, const std::string& name)
{
    return zvtest::OpenedCopyIdentity(file) + name + "\r\n";
}

// Every file below the folder that holds the text.
std::vector<fs::path> FilesHolding(const fs::path& folder, const std::string& text)
{
    std::vector<fs::path> found;
    std::error_code ec;
    for (fs::recursive_directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec))
        if (it->is_regular_file(ec) && zvtest::ReadFileBytes(it->path()).find(text) != std::string::npos)
            found.push_back(it->path());
    return found;
}

std::string TextOf(HWND hWnd)
{
    char text[2048] = {};
    ::GetWindowTextA(hWnd, text, sizeof text);
    return text;
}

class ProgramOpenedCopies : public zvtest::ProgramTest {
protected:
    ProgramOpenedCopies() : ProgramTest("zvprogopened") {}
    void SetUp() override
    {
        ProgramTest::SetUp();
        char previous[MAX_PATH] = {};
        if (::GetEnvironmentVariableA("TMP", previous, MAX_PATH)) m_previousTmp = previous;
        fs::create_directories(m_root / "Temp");
        // The program's temporary folder: this test's own.
        ::SetEnvironmentVariableA("TMP", (m_root / "Temp").string().c_str());
        WriteDatabase();
    }
    // Past the first start again, with the user's one record: what an erase
    // took comes back.
    void Prepare()
    {
        std::filesystem::create_directories(m_root / "Preferences");
        ::WritePrivateProfileStringA("Preferences iPhone", "Virgin Sync", "1", Ini().string().c_str());
        fs::remove_all(User());
        WriteDatabase();
    }
    void TearDown() override
    {
        ::SetEnvironmentVariableA("TMP", m_previousTmp.empty() ? nullptr : m_previousTmp.c_str());
        ProgramTest::TearDown();
    }

    fs::path User() const { return m_root / "_Standalone_"; }
    fs::path Copy() const { return m_root / "Temp" / "Zorvikan" / "scan.zvx"; }

    // The user's one record, with "scan.zvx" attached (a kind of file no
    // viewer opens here); under the password when given.
    void WriteDatabase(const char* password = nullptr, const std::string& contents = kContents)
    {
        const fs::path source = m_root.WriteFile("scan.zvx", contents);
        CDatabaseObj db;
        ASSERT_EQ(0, db.OpenInFolder(CString(User().string().c_str())));
        auto* record = static_cast<CRecord*>(db.GetRecords().NewItem());
        record->SetField(0, "Passport");
        record->SetAttachmentName("scan.zvx");
        record->SetAttachmentKey(NewAttachmentKeyText());
        fs::create_directories(User() / "Files");
        CAttachmentCrypter crypter(record->GetAttachmentKey(), record->GetAttachmentFileName(),
                                   zvtest::WinPath(User() / "Files"));
        ASSERT_EQ(0, crypter.EncryptFromFile(zvtest::WinPath(source)));
        // Only the program's copies of it are plain from here on.
        fs::remove(source);
        db.GetRecords().Add(record);
        if (!password) {
            ASSERT_EQ(0, db.Save());
            return;
        }
        CMasterPwdMgr own;
        ASSERT_EQ(0, own.StoreNewPassword(CSecretString(password), db));
    }

    HWND Start(zvtest::Program& program)
    {
        EXPECT_TRUE(program.Started());
        HWND frame = program.WaitForFrame();
        EXPECT_NE(frame, nullptr) << program.Windows();
        return frame;
    }
    // A shown control of the program's top-level windows, once it is there.
    HWND WaitForControl(const zvtest::Program& program, int id) const
    {
        for (DWORD end = ::GetTickCount() + zvtest::kStartTimeout;
             (LONG)(end - ::GetTickCount()) > 0 && program.Running(); zvtest::PumpFor(50)) {
            for (HWND top : zvtest::TopWindows(program.Pid(), nullptr))
                if (HWND control = ShownControl(top, id)) return control;
        }
        return nullptr;
    }
    static bool WaitFor(const std::function<bool()>& done)
    {
        for (DWORD end = ::GetTickCount() + zvtest::kStartTimeout; (LONG)(end - ::GetTickCount()) > 0;
             zvtest::PumpFor(50))
            if (done()) return true;
        return done();
    }
    // The record's first field copied by its command, until the program's
    // own sign that the clipboard took it: its change, and the program's
    // hold on it ended. Seen without opening the clipboard, which would come
    // between the program and its copy.
    static void CopyFieldAndWait(HWND frame)
    {
        const DWORD before = ::GetClipboardSequenceNumber();
        ::PostMessageA(frame, WM_COMMAND, kCopyField1Command, 0);
        EXPECT_TRUE(WaitFor([&] { return ::GetClipboardSequenceNumber() != before && !::GetOpenClipboardWindow(); }));
    }
    // "Open" beside the selected record's attachment, as the user clicks
    // it; true once the copy is there.
    bool OpenAttachment(const zvtest::Program& program)
    {
        HWND button = WaitForControl(program, kAttachmentButton);
        EXPECT_NE(button, nullptr) << program.Windows();
        if (!button) return false;
        ::PostMessageA(button, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(2, 2));
        ::PostMessageA(button, WM_LBUTTONUP, 0, MAKELPARAM(2, 2));
        HWND open = WaitForControl(program, kDownloadOpen);
        EXPECT_NE(open, nullptr) << program.Windows();
        if (!open) return false;
        HWND dialog = ::GetParent(open);
        ::PostMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), (LPARAM)::GetDlgItem(dialog, IDOK));
        return WaitFor([&] { return zvtest::ReadFileBytes(Copy()).find(kContents) == 0; });
    }
    // Answers the program's message box that says the text.
    static bool Answer(const zvtest::Program& program, const std::string& text, int button)
    {
        HWND box = program.WaitForMessageBox(text);
        EXPECT_NE(box, nullptr) << "no box saying \"" << text << "\": " << program.Windows();
        if (!box) return false;
        ::PostMessageA(box, WM_COMMAND, MAKEWPARAM(button, BN_CLICKED), (LPARAM)::GetDlgItem(box, button));
        return true;
    }

    std::string m_previousTmp;
};

TEST_F(ProgramOpenedCopies, TheStartAfterAKillTakesTheCopyAndLeavesAnotherProgramsFile)
{
    {
        zvtest::Program program("");
        ASSERT_NE(Start(program), nullptr);
        ASSERT_TRUE(OpenAttachment(program));
        program.Kill();
    }
    ASSERT_TRUE(fs::exists(Copy()));
    const fs::path other = Copy().parent_path() / "letter.txt";
    std::ofstream(other) << "another program's file";

    zvtest::Program program("");
    HWND frame = Start(program);
    ASSERT_NE(frame, nullptr);
    EXPECT_FALSE(fs::exists(Copy()));
    EXPECT_TRUE(fs::exists(other));
    ::PostMessageA(frame, WM_CLOSE, 0, 0);
    DWORD code = 1;
    EXPECT_TRUE(program.WaitForExit(code));
}

// Tools > Reset, erase: the copy goes with the data, before the last page
// says so; held by a viewer, the user is told where it is and the reset is
// not told as finished.
TEST_F(ProgramOpenedCopies, TheResetsEraseTakesTheCopyOrSaysWhereItStays)
{
    for (const bool held : {false, true}) {
        SCOPED_TRACE(held ? "held by a viewer" : "not held");
        Prepare();
        zvtest::Program program("");
        HWND frame = Start(program);
        ASSERT_NE(frame, nullptr);
        ASSERT_TRUE(OpenAttachment(program));
        // The viewer opens it once nothing else has it open.
        std::unique_ptr<zvtest::HeldOpenFile> viewer;
        if (held)
            ASSERT_TRUE(WaitFor([&] {
                viewer = std::make_unique<zvtest::HeldOpenFile>(Copy());
                return viewer->Ok();
            }));

        ::PostMessageA(frame, WM_COMMAND, kResetCommand, 0);
        HWND erase = WaitForControl(program, kResetErase);
        ASSERT_NE(erase, nullptr) << program.Windows();
        HWND sheet = ::GetParent(::GetParent(erase));
        ::PostMessageA(erase, BM_CLICK, 0, 0);
        ASSERT_TRUE(WaitFor([&] { return ::SendMessageA(erase, BM_GETCHECK, 0, 0) == BST_CHECKED; }));
        ::PostMessageA(sheet, PSM_PRESSBUTTON, PSBTN_NEXT, 0);
        ASSERT_TRUE(Answer(program, "Are you sure you wish to continue?", IDYES));
        ASSERT_TRUE(WaitFor([&] { return TextOf(::GetDlgItem(sheet, 0x3024)) == "Reset"; }));
        ::PostMessageA(sheet, PSM_PRESSBUTTON, PSBTN_NEXT, 0);
        if (held) {
            ASSERT_TRUE(Answer(program, "Zorvikan\\scan.zvx", IDOK));
            ASSERT_TRUE(Answer(program, "The reset did not finish", IDOK));
        }
        HWND result = WaitForControl(program, kResetResult);
        ASSERT_NE(result, nullptr) << program.Windows();
        const std::string said = TextOf(result);
        if (held) {
            EXPECT_EQ(said.find("You successfully erased"), std::string::npos) << said;
            EXPECT_TRUE(fs::exists(Copy()));
        } else {
            EXPECT_NE(said.find("You successfully erased"), std::string::npos) << said;
            EXPECT_FALSE(fs::exists(Copy()));
        }
        ::PostMessageA(sheet, PSM_PRESSBUTTON, PSBTN_FINISH, 0);
        DWORD code = 0;
        EXPECT_TRUE(program.WaitForExit(code));
        viewer.reset();
        fs::remove(Copy());
    }
}

// A log-off or shutdown while the program runs with an attachment open and
// its text on the clipboard: the program ends as its exit does, before the
// system would end it, whatever is open: the main window alone, a dialog
// over it, or the lock's prompt (then without the key: no backup).
TEST_F(ProgramOpenedCopies, TheSessionsEndEndsTheProgramAsTheExitDoes)
{
    enum class Open { Nothing, Dialog, LockPrompt };
    for (const Open open : {Open::Nothing, Open::Dialog, Open::LockPrompt}) {
        SCOPED_TRACE(open == Open::Nothing ? "nothing open" : open == Open::Dialog ? "a dialog" : "the lock's prompt");
        Prepare();
        fs::remove_all(m_root / "Backup");
        fs::create_directories(m_root / "Backup" / "_Standalone_");
        fs::remove_all(Copy().parent_path());
        const bool locked = open == Open::LockPrompt;
        if (locked) {
            fs::remove_all(User());
            WriteDatabase(kPassword);
        }
        ::WritePrivateProfileStringA(kUserSection, "DisplayName", "Standalone", Ini().string().c_str());
        ::WritePrivateProfileStringA(kUserSection, "ClearClipboardOnExit", "1", Ini().string().c_str());
        ::WritePrivateProfileStringA(kUserSection, "Winpos", nullptr, Ini().string().c_str());
        zvtest::Program program("");
        ASSERT_TRUE(program.Started());
        bool loggedOn = false;
        HWND frame = program.WaitForFrame(zvtest::kStartTimeout, [&] {
            if (HWND prompt = loggedOn ? nullptr : ShownPrompt(program.Pid())) {
                LogOn(prompt);
                loggedOn = true;
            }
        });
        ASSERT_NE(frame, nullptr) << program.Windows();
        ASSERT_TRUE(OpenAttachment(program));
        CopyFieldAndWait(frame);
        ASSERT_EQ(ClipboardText(), "Passport");
        if (open == Open::Dialog) {
            ::PostMessageA(frame, WM_COMMAND, kOptionsCommand, 0);
            ASSERT_TRUE(WaitFor([&] { return zvtest::TopWindows(program.Pid(), "#32770").size() > 0; }));
        } else if (locked) {
            ::PostMessageA(frame, WM_COMMAND, kLockCommand, 0);
            ASSERT_TRUE(WaitFor([&] { return ShownPrompt(program.Pid()) != nullptr; })) << program.Windows();
        }

        const zvtest::SessionEnd end = zvtest::EndSessionOf(program);
        EXPECT_TRUE(end.answered);
        EXPECT_TRUE(end.agreed);
        EXPECT_TRUE(end.endedItself) << "the system had to end the program";
        DWORD code = 1;
        EXPECT_TRUE(program.WaitForExit(code));
        EXPECT_EQ(code, 0u);

        // Nothing decrypted anywhere: not the copy, nor its bytes in any file.
        EXPECT_FALSE(fs::exists(Copy()));
        const std::vector<fs::path> holding = FilesHolding(m_root.Path(), kContents);
        EXPECT_TRUE(holding.empty()) << holding.front().string();
        EXPECT_NE(ClipboardText(), "Passport");
        // The rest of the exit: its backup (with the key only) and the
        // window's placement.
        EXPECT_EQ(!fs::is_empty(m_root / "Backup" / "_Standalone_"), !locked);
        char placement[64] = {};
        ::GetPrivateProfileStringA(kUserSection, "Winpos", "", placement, sizeof placement, Ini().string().c_str());
        EXPECT_NE(placement[0], '\0');
    }
}

// The system ends a program whose end takes too long (a large exit backup):
// cut short the moment the exit's backup begins, the session's end has
// already taken the decrypted copy and the program's text on the clipboard.
TEST_F(ProgramOpenedCopies, TheSessionsEndTakesWhatShowsASecretBeforeTheSlowerWork)
{
    const fs::path backups = m_root / "Backup" / "_Standalone_";
    fs::remove_all(m_root / "Backup");
    fs::create_directories(backups);
    fs::remove_all(Copy().parent_path());
    // A large attachment: the exit's backup takes a while.
    fs::remove_all(User());
    WriteDatabase(nullptr, kContents + std::string(48u << 20, 'x'));
    ::WritePrivateProfileStringA(kUserSection, "DisplayName", "Standalone", Ini().string().c_str());
    ::WritePrivateProfileStringA(kUserSection, "ClearClipboardOnExit", "1", Ini().string().c_str());
    zvtest::Program program("");
    HWND frame = Start(program);
    ASSERT_NE(frame, nullptr);
    ASSERT_TRUE(OpenAttachment(program));
    CopyFieldAndWait(frame);
    ASSERT_EQ(ClipboardText(), "Passport");

    bool backupBegun = false;
    zvtest::EndSessionOf(program, zvtest::kStartTimeout, [&] {
        std::error_code ec;
        backupBegun = !fs::is_empty(backups, ec) && !ec;
        return backupBegun;
    });
    DWORD code = 0;
    EXPECT_TRUE(program.WaitForExit(code));
    ASSERT_TRUE(backupBegun) << "the exit's backup never began";
    EXPECT_FALSE(fs::exists(Copy()));
    EXPECT_NE(ClipboardText(), "Passport");
}

// Locked while a viewer holds the copy: the lock's prompt comes first, and
// the box that tells where the copy stays comes over it, never before it;
// once let go, the copy goes while the program is still locked.
TEST_F(ProgramOpenedCopies, TheBoxAboutAHeldCopyComesOverTheLocksPrompt)
{
    WriteDatabase(kPassword);
    zvtest::Program program("");
    ASSERT_TRUE(program.Started());
    bool loggedOn = false;
    HWND frame = program.WaitForFrame(zvtest::kStartTimeout, [&] {
        if (HWND prompt = loggedOn ? nullptr : ShownPrompt(program.Pid())) {
            LogOn(prompt);
            loggedOn = true;
        }
    });
    ASSERT_NE(frame, nullptr) << program.Windows();
    ASSERT_TRUE(OpenAttachment(program));
    std::unique_ptr<zvtest::HeldOpenFile> viewer;
    ASSERT_TRUE(WaitFor([&] {
        viewer = std::make_unique<zvtest::HeldOpenFile>(Copy());
        return viewer->Ok();
    }));

    ::PostMessageA(frame, WM_COMMAND, kLockCommand, 0);
    HWND box = program.WaitForMessageBox("Zorvikan\\scan.zvx");
    ASSERT_NE(box, nullptr) << program.Windows();
    HWND prompt = ShownPrompt(program.Pid());
    EXPECT_NE(prompt, nullptr) << "the box came before the prompt: " << program.Windows();
    EXPECT_NE(prompt, box);
    ::PostMessageA(box, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), (LPARAM)::GetDlgItem(box, IDOK));
    viewer.reset();
    EXPECT_TRUE(WaitFor([&] { return !fs::exists(Copy()); }));
    ASSERT_TRUE(WaitFor([&] { return ShownPrompt(program.Pid()) != nullptr; }));
    LogOn(ShownPrompt(program.Pid()));
    ASSERT_TRUE(WaitFor([&] { return ShownPrompt(program.Pid()) == nullptr; })) << program.Windows();
    ::PostMessageA(frame, WM_CLOSE, 0, 0);
    DWORD code = 1;
    EXPECT_TRUE(program.WaitForExit(code));
}

// What a start finds in the program's temporary folder is the program's only
// where it can show it: a line of the record naming a link there that leads
// to a document (its volume and index the document's, as Wine gives a link's
// handle), and a record that is itself a link to a document whose lines name
// it, delete, read into action and write nothing outside the folder.
TEST_F(ProgramOpenedCopies, APlantedRecordWithALinkDeletesNothingOutsideTheFolder)
{
    const fs::path documents = m_root / "Documents";
    fs::create_directories(documents);
    const fs::path taxes = m_root.WriteFile("Documents/taxes-2025.pdf", "the user's tax return");
    const fs::path folder = Copy().parent_path();
    fs::create_directories(folder);
    ASSERT_TRUE(zvtest::MakeLink(folder / "taxes.pdf", taxes));
    const fs::path journal =
        m_root.WriteFile("Documents/journal.txt", RecordLineFor(taxes, "taxes.pdf") + "the user's own lines\r\n");
    const std::string journalBytes = zvtest::ReadFileBytes(journal);
    for (const bool recordIsALink : {false, true}) {
        SCOPED_TRACE(recordIsALink ? "the record a link to a document" : "the record naming a link");
        const fs::path record = folder / "Opened copies.txt";
        if (recordIsALink)
            ASSERT_TRUE(zvtest::MakeLink(record, journal));
        else
            std::ofstream(record, std::ios::binary) << RecordLineFor(taxes, "taxes.pdf");
        zvtest::Program program("");
        HWND frame = Start(program);
        ASSERT_NE(frame, nullptr);
        ::PostMessageA(frame, WM_CLOSE, 0, 0);
        DWORD code = 1;
        EXPECT_TRUE(program.WaitForExit(code));
        EXPECT_EQ(zvtest::ReadFileBytes(taxes), "the user's tax return");
        EXPECT_EQ(zvtest::ReadFileBytes(journal), journalBytes);
        // The link stays: it is not a copy the program made.
        EXPECT_TRUE(fs::exists(folder / "taxes.pdf"));
        if (recordIsALink) EXPECT_TRUE(zvtest::RemoveLink(record));
    }
    EXPECT_TRUE(zvtest::RemoveLink(folder / "taxes.pdf"));
}

}  // namespace
