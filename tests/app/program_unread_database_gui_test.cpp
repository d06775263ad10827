// The program itself (its tests' build, a child process on a scratch data
// root) with a password user whose database another program holds open
// without sharing, or that was cut to nothing: the right password typed ten
// times at the start and at the unlock is never counted and nothing is
// deleted, the cause said with the file's path each time; once the file is
// back, the unlock shows the records again. With the file gone, the Lock
// command still locks, and Tools > Database Sync writes nothing. A user of
// the previous build (no "Master Password" note) whose file is gone is
// asked, Enter on the empty Set Password form keeps the hint, and a switch
// to a user whose file is gone, answered No, stays with the user the
// program came from; a start whose user's file is gone leads to the other
// users through the log-on. Every case compares every file of the user's
// folder byte for byte.
#include <gtest/gtest.h>

#include <windows.h>

#include <commctrl.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "core/items/Record.h"
#include "core/store/DatabaseObj.h"
#include "core/store/PasswordVerifier.h"
#include "tests/support/HeldOpenFile.h"
#include "tests/support/NamingDatabase.h"
#include "tests/support/ProgramProcess.h"
#include "tests/support/ScratchDir.h"

namespace fs = std::filesystem;

namespace {

using zvtest::ChildTexts;
using zvtest::FolderContents;
using zvtest::Program;
using zvtest::PumpFor;
using zvtest::TopWindows;

constexpr int kPasswordBox = 1042;
constexpr int kConfirmBox = 1043;
constexpr int kRecordList = 5000;
constexpr UINT kLockCommand = 32857;
constexpr UINT kDatabaseSyncCommand = 32900;
const char kMissingQuestion[] = "was not found where it was expected";
const int kRecords = 12;

std::string ReadIni(const fs::path& ini, const char* section, const char* key)
{
    char value[MAX_PATH * 2] = {};
    ::GetPrivateProfileStringA(section, key, "", value, sizeof(value), ini.string().c_str());
    return value;
}

std::string Caption(HWND window)
{
    char text[256] = {};
    ::GetWindowTextA(window, text, sizeof(text));
    return text;
}

BOOL CALLBACK FindList(HWND hWnd, LPARAM lParam)
{
    if (::GetDlgCtrlID(hWnd) != kRecordList) return TRUE;
    *reinterpret_cast<HWND*>(lParam) = hWnd;
    return FALSE;
}

int Rows(HWND frame)
{
    HWND list = nullptr;
    ::EnumChildWindows(frame, &FindList, reinterpret_cast<LPARAM>(&list));
    return list ? (int)::SendMessageA(list, LVM_GETITEMCOUNT, 0, 0) : -1;
}

// The second entry of the User menu chosen with the keyboard, as a user
// does: Alt+U opens the menu (its entries, one per user, are made as it
// opens, the first one marked), Down goes to the second, Enter chooses it.
void ChooseSecondUser(HWND frame)
{
    ::SetForegroundWindow(frame);
    PumpFor(200);
    ::keybd_event(VK_MENU, 0, 0, 0);
    ::keybd_event('U', 0, 0, 0);
    ::keybd_event('U', 0, KEYEVENTF_KEYUP, 0);
    ::keybd_event(VK_MENU, 0, KEYEVENTF_KEYUP, 0);
    PumpFor(300);
    for (BYTE key : {(BYTE)VK_DOWN, (BYTE)VK_RETURN}) {
        ::keybd_event(key, 0, 0, 0);
        ::keybd_event(key, 0, KEYEVENTF_KEYUP, 0);
        PumpFor(200);
    }
}

// The rows of the record list once they are that many (the main view
// fills it after its window shows); what it holds otherwise.
int WaitForRows(HWND frame, int rows)
{
    for (DWORD end = ::GetTickCount() + zvtest::kStartTimeout;
         Rows(frame) != rows && (LONG)(end - ::GetTickCount()) > 0; PumpFor(50)) {}
    return Rows(frame);
}

// A shown dialog of the program that holds the control.
HWND WaitForDialogWith(const Program& program, int control)
{
    const DWORD end = ::GetTickCount() + zvtest::kStartTimeout;
    while ((LONG)(end - ::GetTickCount()) > 0 && program.Running()) {
        for (HWND h : TopWindows(program.Pid(), "#32770"))
            if (::IsWindowVisible(h) && ::GetDlgItem(h, control)) return h;
        PumpFor(50);
    }
    return nullptr;
}

// A shown message box of the program that says the text.
HWND WaitForBoxSaying(const Program& program, const std::string& text)
{
    const DWORD end = ::GetTickCount() + zvtest::kStartTimeout;
    while ((LONG)(end - ::GetTickCount()) > 0 && program.Running()) {
        for (HWND h : TopWindows(program.Pid(), "#32770"))
            if (::IsWindowVisible(h) && ChildTexts(h).find(text) != std::string::npos) return h;
        PumpFor(50);
    }
    return nullptr;
}

void WaitUntilGone(HWND window)
{
    for (DWORD end = ::GetTickCount() + zvtest::kStartTimeout;
         ::IsWindow(window) && ::IsWindowVisible(window) && (LONG)(end - ::GetTickCount()) > 0; PumpFor(50)) {}
}

void Click(HWND dialog, int button)
{
    ::PostMessageA(dialog, WM_COMMAND, MAKEWPARAM(button, BN_CLICKED), (LPARAM)::GetDlgItem(dialog, button));
}

// The key as the keyboard gives it, to the window in the foreground.
void PressKey(HWND window, BYTE key)
{
    ::SetForegroundWindow(window);
    PumpFor(200);
    ::keybd_event(key, 0, 0, 0);
    ::keybd_event(key, 0, KEYEVENTF_KEYUP, 0);
}

// Types the password into the log-on prompt and presses its OK.
void TypeAndOk(HWND prompt, const char* password)
{
    ::SendMessageA(::GetDlgItem(prompt, kPasswordBox), WM_SETTEXT, 0, (LPARAM)password);
    Click(prompt, IDOK);
}

class ProgramUnreadDatabase : public zvtest::ProgramTest {
protected:
    ProgramUnreadDatabase() : ProgramTest("zvunread") {}

    static std::string Section(const char* key, const char* name)
    {
        return std::string("User-Standalone-") + key + "-" + name;
    }
    fs::path Folder(const char* key) const { return m_root / key; }
    fs::path Database(const char* key) const { return Folder(key) / "ZorvikanDatabase.zdb"; }

    // A password user of this build: its section (the note that its
    // database has a password, settings of earlier runs) and its database
    // of records, each with an attachment file beside it.
    void MakeUser(const char* key, const char* name, const char* password)
    {
        const std::string ini = Ini().string();
        const std::string section = Section(key, name);
        ::WritePrivateProfileStringA(section.c_str(), "DisplayName", name, ini.c_str());
        ::WritePrivateProfileStringA(section.c_str(), "Master Password", "1", ini.c_str());
        ::WritePrivateProfileStringA(section.c_str(), "Sort Info", "2", ini.c_str());
        fs::remove_all(Folder(key));
        std::vector<int32_t> ids;
        for (int n = 1; n <= kRecords; ++n) ids.push_back(0x1000 + n);
        ASSERT_EQ(0, zvtest::WriteNamingDatabase(Folder(key), ids, {}, password));
        fs::create_directories(Folder(key) / "Files");
        for (int32_t id : ids) {
            char name[16];
            std::snprintf(name, sizeof(name), "%x.zfa", (unsigned)id);
            std::ofstream(Folder(key) / "Files" / name, std::ios::binary) << std::string(64, (char)id);
        }
    }
    void MakeCurrent(const char* key)
    {
        ::WritePrivateProfileStringA("Preferences iPhone", "Current User", key, Ini().string().c_str());
    }

    // The program started and logged on with the password: its main window.
    HWND StartAndLogOn(Program& program, const char* password)
    {
        EXPECT_TRUE(program.Started());
        HWND prompt = WaitForDialogWith(program, kPasswordBox);
        EXPECT_NE(nullptr, prompt) << program.Windows();
        if (!prompt) return nullptr;
        EXPECT_EQ("Enter Password", Caption(prompt));
        TypeAndOk(prompt, password);
        HWND frame = program.WaitForFrame();
        EXPECT_NE(nullptr, frame) << program.Windows();
        return frame;
    }
    static void Close(Program& program, HWND frame)
    {
        ::PostMessageA(frame, WM_CLOSE, 0, 0);
        DWORD code = 1;
        EXPECT_TRUE(program.WaitForExit(code)) << program.Windows();
    }
};

enum class Spoil { Held, Empty };
const char* Name(Spoil spoil) { return spoil == Spoil::Held ? "held" : "cut to 0 bytes"; }
const char* Cause(Spoil spoil)
{
    return spoil == Spoil::Held ? "could not be opened: another program is using it" : "is empty or damaged";
}

// The database held by another program, or cut to nothing, before the
// start: the log-on prompt comes; the right password typed ten times is
// answered each time with the cause and the file's path, never "not the
// correct password"; the attempt count stays and nothing of the user's
// folder changes, the lock-out never comes. Quit ends the program.
TEST_F(ProgramUnreadDatabase, TheRightPasswordAtTheStartIsNeverCountedWhileTheFileCannotBeRead)
{
    for (Spoil spoil : {Spoil::Held, Spoil::Empty}) {
        SCOPED_TRACE(Name(spoil));
        MakeUser("ann", "Ann", "Ann pw 2026");
        MakeCurrent("ann");
        ::WritePrivateProfileStringA(Section("ann", "Ann").c_str(), "Login Attempt Count", "3", Ini().string().c_str());
        std::unique_ptr<zvtest::HeldOpenFile> held;
        if (spoil == Spoil::Empty) std::ofstream(Database("ann"), std::ios::binary | std::ios::trunc);
        const auto before = FolderContents(Folder("ann"));
        if (spoil == Spoil::Held) {
            held = std::make_unique<zvtest::HeldOpenFile>(Database("ann"));
            ASSERT_TRUE(held->Ok());
        }

        Program program("");
        ASSERT_TRUE(program.Started());
        HWND prompt = WaitForDialogWith(program, kPasswordBox);
        ASSERT_NE(nullptr, prompt) << program.Windows();
        for (int attempt = 1; attempt <= 10; ++attempt) {
            TypeAndOk(prompt, "Ann pw 2026");
            HWND box = WaitForBoxSaying(program, Cause(spoil));
            ASSERT_NE(nullptr, box) << attempt << "; " << program.Windows();
            EXPECT_NE(std::string::npos, ChildTexts(box).find(Database("ann").string())) << ChildTexts(box);
            EXPECT_EQ("3", ReadIni(Ini(), Section("ann", "Ann").c_str(), "Login Attempt Count")) << attempt;
            Click(box, IDOK);
            WaitUntilGone(box);
        }
        EXPECT_TRUE(::IsWindowEnabled(::GetDlgItem(prompt, IDOK)));
        Click(prompt, IDCANCEL);
        DWORD code = 0;
        ASSERT_TRUE(program.WaitForExit(code)) << program.Windows();
        held.reset();
        EXPECT_EQ(before, FolderContents(Folder("ann")));
        EXPECT_EQ("3", ReadIni(Ini(), Section("ann", "Ann").c_str(), "Login Attempt Count"));
    }
}

// The same at the unlock: the program runs, is locked, and the file is held
// or cut to nothing meanwhile. Ten times the right password unlocks, the
// records cannot be read back and the cause is said with the path; the
// Lock command locks again each time. Nothing is counted or deleted; once
// the file is back, the next unlock shows every record again.
TEST_F(ProgramUnreadDatabase, TheRightPasswordAtTheUnlockIsNeverCountedAndTheRecordsComeBackWithTheFile)
{
    for (Spoil spoil : {Spoil::Held, Spoil::Empty}) {
        SCOPED_TRACE(Name(spoil));
        MakeUser("ann", "Ann", "Ann pw 2026");
        MakeCurrent("ann");
        const std::string whole = zvtest::ReadFileBytes(Database("ann"));
        zvtest::FolderFiles before;

        Program program("");
        HWND frame = StartAndLogOn(program, "Ann pw 2026");
        ASSERT_NE(nullptr, frame);
        EXPECT_EQ(kRecords, WaitForRows(frame, kRecords));
        std::unique_ptr<zvtest::HeldOpenFile> held;
        for (int attempt = 1; attempt <= 10; ++attempt) {
            ::PostMessageA(frame, WM_COMMAND, kLockCommand, 0);
            HWND prompt = WaitForDialogWith(program, kPasswordBox);
            ASSERT_NE(nullptr, prompt) << attempt << "; " << program.Windows();
            if (attempt == 1) {
                if (spoil == Spoil::Empty) std::ofstream(Database("ann"), std::ios::binary | std::ios::trunc);
                before = FolderContents(Folder("ann"));
                if (spoil == Spoil::Held) {
                    held = std::make_unique<zvtest::HeldOpenFile>(Database("ann"));
                    ASSERT_TRUE(held->Ok());
                }
            }
            TypeAndOk(prompt, "Ann pw 2026");
            HWND box = WaitForBoxSaying(program, Cause(spoil));
            ASSERT_NE(nullptr, box) << attempt << "; " << program.Windows();
            EXPECT_NE(std::string::npos, ChildTexts(box).find(Database("ann").string())) << ChildTexts(box);
            EXPECT_EQ("0", ReadIni(Ini(), Section("ann", "Ann").c_str(), "Login Attempt Count")) << attempt;
            Click(box, IDOK);
            WaitUntilGone(box);
            WaitUntilGone(prompt);
            EXPECT_EQ(0, Rows(frame)) << attempt;
        }
        held.reset();
        EXPECT_EQ(before, FolderContents(Folder("ann")));
        // The file back as it was: the next unlock reads it.
        {
            std::ofstream(Database("ann"), std::ios::binary | std::ios::trunc) << whole;
        }
        ::PostMessageA(frame, WM_COMMAND, kLockCommand, 0);
        HWND prompt = WaitForDialogWith(program, kPasswordBox);
        ASSERT_NE(nullptr, prompt) << program.Windows();
        TypeAndOk(prompt, "Ann pw 2026");
        WaitUntilGone(prompt);
        EXPECT_EQ(kRecords, WaitForRows(frame, kRecords)) << program.Windows();
        Close(program, frame);
        EXPECT_TRUE(DatabaseFileHasPassword(CString(Database("ann").string().c_str())));
        EXPECT_EQ("0", ReadIni(Ini(), Section("ann", "Ann").c_str(), "Login Attempt Count"));
    }
}

// The file gone while the program runs (another program renamed it): the
// Lock command locks the password user all the same and hides the records;
// the password unlocks, and the missing file is asked about (No makes
// nothing). Once the file is back, the next unlock shows every record.
TEST_F(ProgramUnreadDatabase, TheLockLocksAPasswordUserWhoseFileIsGoneAndTheRecordsComeBackWithIt)
{
    MakeUser("ann", "Ann", "Ann pw 2026");
    MakeCurrent("ann");
    Program program("");
    HWND frame = StartAndLogOn(program, "Ann pw 2026");
    ASSERT_NE(nullptr, frame);
    ASSERT_EQ(kRecords, WaitForRows(frame, kRecords));
    const fs::path elsewhere = m_root / "moved away.zdb";
    fs::rename(Database("ann"), elsewhere);
    const auto before = FolderContents(Folder("ann"));
    ::PostMessageA(frame, WM_COMMAND, kLockCommand, 0);
    HWND prompt = WaitForDialogWith(program, kPasswordBox);
    ASSERT_NE(nullptr, prompt) << program.Windows();
    EXPECT_EQ(0, Rows(frame));
    TypeAndOk(prompt, "Ann pw 2026");
    HWND box = WaitForBoxSaying(program, kMissingQuestion);
    ASSERT_NE(nullptr, box) << program.Windows();
    Click(box, IDNO);
    WaitUntilGone(box);
    // The open then says that nothing was made.
    HWND told = WaitForBoxSaying(program, "no new one was made");
    ASSERT_NE(nullptr, told) << program.Windows();
    Click(told, IDOK);
    WaitUntilGone(told);
    EXPECT_EQ(0, Rows(frame));
    EXPECT_EQ(before, FolderContents(Folder("ann")));
    // Back in place: the next lock and unlock read it.
    fs::rename(elsewhere, Database("ann"));
    ::PostMessageA(frame, WM_COMMAND, kLockCommand, 0);
    prompt = WaitForDialogWith(program, kPasswordBox);
    ASSERT_NE(nullptr, prompt) << program.Windows();
    TypeAndOk(prompt, "Ann pw 2026");
    EXPECT_EQ(kRecords, WaitForRows(frame, kRecords)) << program.Windows();
    Close(program, frame);
    EXPECT_EQ("0", ReadIni(Ini(), Section("ann", "Ann").c_str(), "Login Attempt Count"));
}

// The file gone while the program runs (renamed by another program), then
// Tools > Database Sync: the cause is said, the sync's dialog never comes and
// nothing is written in the user's folder.
TEST_F(ProgramUnreadDatabase, ADatabaseSyncWithTheFileGoneWritesNothing)
{
    MakeUser("ann", "Ann", "Ann pw 2026");
    MakeCurrent("ann");
    Program program("");
    HWND frame = StartAndLogOn(program, "Ann pw 2026");
    ASSERT_NE(nullptr, frame);
    const fs::path elsewhere = m_root / "moved away.zdb";
    fs::rename(Database("ann"), elsewhere);
    const auto before = FolderContents(Folder("ann"));
    ::PostMessageA(frame, WM_COMMAND, kDatabaseSyncCommand, 0);
    HWND box = WaitForBoxSaying(program, "was not found");
    ASSERT_NE(nullptr, box) << program.Windows();
    EXPECT_NE(std::string::npos, ChildTexts(box).find(Database("ann").string())) << ChildTexts(box);
    EXPECT_EQ(before, FolderContents(Folder("ann")));
    Click(box, IDOK);
    WaitUntilGone(box);
    for (HWND h : TopWindows(program.Pid(), "#32770")) {
        EXPECT_FALSE(::IsWindowVisible(h)) << Caption(h);
    }
    EXPECT_EQ(before, FolderContents(Folder("ann")));
    EXPECT_FALSE(fs::exists(Database("ann")));
    Close(program, frame);
    // Whatever the end writes is the user's records under the password,
    // never an empty database without one.
    if (fs::exists(Database("ann"))) {
        EXPECT_TRUE(DatabaseFileHasPassword(CString(Database("ann").string().c_str())));
    }
}

// A user whose preferences the previous build wrote (no "Master Password"
// note, no hint: nothing tells whether there was a password) and whose
// database is gone, its attachments and settings still there: the start
// asks before anything, and every answer but Yes writes nothing at all;
// Yes asks for a new password first, and its Esc writes nothing either.
TEST_F(ProgramUnreadDatabase, APreviousBuildsUserWhoseFileIsGoneIsAskedAndOnlyANewPasswordMakesADatabase)
{
    MakeUser("ann", "Ann", "Ann pw 2026");
    MakeCurrent("ann");
    const std::string ini = Ini().string();
    const std::string section = Section("ann", "Ann");
    ::WritePrivateProfileStringA(section.c_str(), "Master Password", nullptr, ini.c_str());
    ::WritePrivateProfileStringA(section.c_str(), "Winpos", "0020 0030 0500 0400 0000", ini.c_str());
    ::WritePrivateProfileStringA(section.c_str(), "Login Attempt Count", "2", ini.c_str());
    ::WritePrivateProfileStringA(section.c_str(), "Current Backup File Counter", "3", ini.c_str());
    fs::remove(Database("ann"));
    const auto before = FolderContents(Folder("ann"));
    const std::string prefsBefore = zvtest::ReadFileBytes(Ini());

    enum class Round { No, Escape, YesThenEscape, YesThenPassword };
    for (Round round : {Round::No, Round::Escape, Round::YesThenEscape, Round::YesThenPassword}) {
        SCOPED_TRACE(static_cast<int>(round));
        Program program("");
        ASSERT_TRUE(program.Started());
        HWND box = WaitForBoxSaying(program, kMissingQuestion);
        ASSERT_NE(nullptr, box) << program.Windows();
        EXPECT_NE(std::string::npos, ChildTexts(box).find("new master password")) << ChildTexts(box);
        EXPECT_TRUE(TopWindows(program.Pid(), zvtest::kFrameClass).empty());
        if (round == Round::No || round == Round::Escape) {
            if (round == Round::No)
                Click(box, IDNO);
            else
                PressKey(box, VK_ESCAPE);
            DWORD code = 0;
            ASSERT_TRUE(program.WaitForExit(code)) << program.Windows();
            EXPECT_EQ(before, FolderContents(Folder("ann")));
            EXPECT_EQ(prefsBefore, zvtest::ReadFileBytes(Ini()));
            continue;
        }
        Click(box, IDYES);
        HWND set = WaitForDialogWith(program, kConfirmBox);
        ASSERT_NE(nullptr, set) << program.Windows();
        if (round == Round::YesThenEscape) {
            PressKey(set, VK_ESCAPE);
            DWORD code = 0;
            ASSERT_TRUE(program.WaitForExit(code)) << program.Windows();
            EXPECT_EQ(before, FolderContents(Folder("ann")));
            EXPECT_EQ(prefsBefore, zvtest::ReadFileBytes(Ini()));
            continue;
        }
        ::SendMessageA(::GetDlgItem(set, kPasswordBox), WM_SETTEXT, 0, (LPARAM) "New pw 2026");
        ::SendMessageA(::GetDlgItem(set, kConfirmBox), WM_SETTEXT, 0, (LPARAM) "New pw 2026");
        Click(set, IDOK);
        HWND frame = program.WaitForFrame();
        ASSERT_NE(nullptr, frame) << program.Windows();
        EXPECT_EQ(0, Rows(frame));
        EXPECT_TRUE(DatabaseFileHasPassword(CString(Database("ann").string().c_str())));
        EXPECT_EQ("1", ReadIni(Ini(), section.c_str(), "Master Password"));
        // The attachments stay where they were.
        for (const auto& [name, bytes] : before) EXPECT_EQ(bytes, zvtest::ReadFileBytes(Folder("ann") / name)) << name;
        Close(program, frame);
    }
}

// The database gone for a user with a password and a hint: Yes, then Enter
// on the empty Set Password form is refused there, the hint kept; Esc then
// ends the program with nothing written, the preferences as they were.
TEST_F(ProgramUnreadDatabase, EnterOnTheEmptySetPasswordFormKeepsTheHint)
{
    MakeUser("ann", "Ann", "Ann pw 2026");
    MakeCurrent("ann");
    const std::string section = Section("ann", "Ann");
    ::WritePrivateProfileStringA(section.c_str(), "Hint", "the blue door", Ini().string().c_str());
    fs::remove(Database("ann"));
    const auto before = FolderContents(Folder("ann"));
    const std::string prefsBefore = zvtest::ReadFileBytes(Ini());

    Program program("");
    ASSERT_TRUE(program.Started());
    HWND box = WaitForBoxSaying(program, kMissingQuestion);
    ASSERT_NE(nullptr, box) << program.Windows();
    Click(box, IDYES);
    HWND set = WaitForDialogWith(program, kConfirmBox);
    ASSERT_NE(nullptr, set) << program.Windows();
    PressKey(set, VK_RETURN);
    HWND refusal = WaitForBoxSaying(program, "so the new one takes one too");
    ASSERT_NE(nullptr, refusal) << program.Windows();
    EXPECT_EQ(prefsBefore, zvtest::ReadFileBytes(Ini()));
    Click(refusal, IDOK);
    WaitUntilGone(refusal);
    ASSERT_TRUE(::IsWindowVisible(set)) << program.Windows();
    PressKey(set, VK_ESCAPE);
    DWORD code = 0;
    ASSERT_TRUE(program.WaitForExit(code)) << program.Windows();
    EXPECT_EQ(before, FolderContents(Folder("ann")));
    EXPECT_EQ(prefsBefore, zvtest::ReadFileBytes(Ini()));
    EXPECT_EQ("the blue door", ReadIni(Ini(), section.c_str(), "Hint"));
}

// Two password users; the second's file is gone. The switch to the second,
// answered No, stays with the first (its records, its caption, the stored
// current user), and the next start logs the first on. A start whose
// current user is the second: its question's No leads to the log-on, whose
// list of users reaches the first. Nothing of the second's folder changes.
TEST_F(ProgramUnreadDatabase, ASwitchToAUserWhoseFileIsGoneAnsweredNoKeepsTheWayToTheOtherUser)
{
    MakeUser("ann", "Ann", "Ann pw 2026");
    MakeUser("bob", "Bob", "Bob pw 2026");
    MakeCurrent("ann");
    fs::remove(Database("bob"));
    const auto bobBefore = FolderContents(Folder("bob"));
    const auto annBefore = FolderContents(Folder("ann"));
    {
        Program program("");
        HWND frame = StartAndLogOn(program, "Ann pw 2026");
        ASSERT_NE(nullptr, frame);
        EXPECT_EQ("Zorvikan Desktop - Ann", Caption(frame));
        // Bob is the second entry of the User menu.
        ChooseSecondUser(frame);
        HWND box = WaitForBoxSaying(program, kMissingQuestion);
        ASSERT_NE(nullptr, box) << program.Windows();
        EXPECT_NE(std::string::npos, ChildTexts(box).find(Database("bob").string())) << ChildTexts(box);
        EXPECT_NE(std::string::npos, ChildTexts(box).find("Say No to stay with \"Ann\"")) << ChildTexts(box);
        Click(box, IDNO);
        WaitUntilGone(box);
        EXPECT_EQ("Zorvikan Desktop - Ann", Caption(frame));
        EXPECT_EQ(kRecords, WaitForRows(frame, kRecords));
        EXPECT_EQ("ann", ReadIni(Ini(), "Preferences iPhone", "Current User"));
        Close(program, frame);
    }
    EXPECT_EQ(bobBefore, FolderContents(Folder("bob")));
    EXPECT_EQ("ann", ReadIni(Ini(), "Preferences iPhone", "Current User"));
    {
        // The next start logs Ann on, as before the switch.
        Program program("");
        HWND frame = StartAndLogOn(program, "Ann pw 2026");
        ASSERT_NE(nullptr, frame);
        EXPECT_EQ("Zorvikan Desktop - Ann", Caption(frame));
        EXPECT_EQ(kRecords, WaitForRows(frame, kRecords));
        Close(program, frame);
    }
    // Bob current: his question's No leads to the log-on, Ann chosen there.
    MakeCurrent("bob");
    {
        Program program("");
        ASSERT_TRUE(program.Started());
        HWND box = WaitForBoxSaying(program, kMissingQuestion);
        ASSERT_NE(nullptr, box) << program.Windows();
        EXPECT_NE(std::string::npos, ChildTexts(box).find("Say No to log on as another user.")) << ChildTexts(box);
        Click(box, IDNO);
        HWND prompt = WaitForDialogWith(program, kPasswordBox);
        ASSERT_NE(nullptr, prompt) << program.Windows();
        HWND users = ::GetDlgItem(prompt, 1043);
        ASSERT_NE(nullptr, users);
        EXPECT_TRUE(::IsWindowEnabled(users));
        // Read as the system keeps it across processes: in wide characters.
        wchar_t chosen[64] = {};
        const LRESULT selected = ::SendMessageW(users, CB_GETCURSEL, 0, 0);
        ASSERT_NE(CB_ERR, selected);
        ::SendMessageW(users, CB_GETLBTEXT, (WPARAM)selected, (LPARAM)chosen);
        EXPECT_EQ(std::wstring(L"Ann"), std::wstring(chosen));
        TypeAndOk(prompt, "Ann pw 2026");
        HWND frame = program.WaitForFrame();
        ASSERT_NE(nullptr, frame) << program.Windows();
        EXPECT_EQ("Zorvikan Desktop - Ann", Caption(frame));
        EXPECT_EQ(kRecords, WaitForRows(frame, kRecords));
        Close(program, frame);
    }
    EXPECT_EQ(bobBefore, FolderContents(Folder("bob")));
    EXPECT_EQ("ann", ReadIni(Ini(), "Preferences iPhone", "Current User"));
    // Ann's folder holds what it held (her database saved again at the end).
    const auto annAfter = FolderContents(Folder("ann"));
    for (const auto& [name, bytes] : annBefore) {
        if (name != "ZorvikanDatabase.zdb") EXPECT_EQ(bytes, annAfter.at(name)) << name;
    }
}

}  // namespace
