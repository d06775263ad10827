// The program itself (its tests' build, which alone takes a scratch data
// root, ZV_DATA_ROOT), started as a child process: it starts from nothing
// and exits cleanly, restores its placement, runs as one copy only (also
// while the first copy has no window yet, as during its log-on) and hands a
// second start's file path to the running copy, opens its own window when
// the last run is still ending (its backup), and ends at once when started
// for automation.
#include <gtest/gtest.h>

#include <windows.h>

#include <commctrl.h>
#include <prsht.h>

#include <filesystem>
#include <string>
#include <vector>

#include "core/store/DatabaseObj.h"
#include "tests/support/AttachmentRecords.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/ProgramProcess.h"
#include "tests/support/ScratchDir.h"

namespace {

using zvtest::ChildTexts;
using zvtest::kFrameClass;
using zvtest::kStartTimeout;
using zvtest::Program;
using zvtest::PumpFor;
using zvtest::TopWindows;

const char kInstanceMutex[] = "Local\\Zorvikan Desktop Instance";
// The mark of a main window that has gone for good, and the notice of a
// start that waits for that copy to end.
const char kEndingProperty[] = "Zorvikan Desktop Ending";
const char kEndingNoticeClass[] = "Zorvikan Desktop Ending Notice";

std::string ReadIni(const std::filesystem::path& ini, const char* section, const char* key)
{
    char value[256] = {};
    ::GetPrivateProfileStringA(section, key, "", value, sizeof(value), ini.string().c_str());
    return value;
}

class ProgramRun : public zvtest::ProgramTest {
protected:
    ProgramRun() : ProgramTest("zvrun") {}
};

TEST_F(ProgramRun, StartsFromNothingShowsItsFrameAndExitsCleanly)
{
    Program program("");
    ASSERT_TRUE(program.Started());
    HWND frame = program.WaitForFrame();
    ASSERT_NE(nullptr, frame);
    // The caption names the program and, once the main view is up, its user.
    char title[64] = {};
    ::GetWindowTextA(frame, title, sizeof(title));
    EXPECT_STREQ("Zorvikan Desktop - Standalone", title);
    EXPECT_NE(nullptr, ::GetDlgItem(frame, 0xE801));  // the status bar
    EXPECT_NE(nullptr, ::GetMenu(frame));

    // The default user, its folder, its database and the preferences file
    // exist now.
    EXPECT_TRUE(std::filesystem::is_directory(m_root / "_Standalone_"));
    EXPECT_GT(std::filesystem::file_size(m_root / "_Standalone_" / "ZorvikanDatabase.zdb"), 44u);
    ASSERT_TRUE(std::filesystem::exists(Ini()));
    EXPECT_EQ("_Standalone_", ReadIni(Ini(), "Preferences iPhone", "Current User"));
    EXPECT_EQ("Standalone", ReadIni(Ini(), "User-Standalone-_Standalone_-Standalone", "DisplayName"));

    ::PostMessageA(frame, WM_CLOSE, 0, 0);
    DWORD code = 1;
    ASSERT_TRUE(program.WaitForExit(code));
    EXPECT_EQ(0u, code);
    // The placement was saved on the way out.
    EXPECT_EQ(24u, ReadIni(Ini(), "User-Standalone-_Standalone_-Standalone", "Winpos").size());
}

// The key as the keyboard gives it, to the wizard in the foreground.
void PressEscape(HWND wizard)
{
    ::SetForegroundWindow(wizard);
    PumpFor(200);
    ::keybd_event(VK_ESCAPE, 0, 0, 0);
    ::keybd_event(VK_ESCAPE, 0, KEYEVENTF_KEYUP, 0);
}

TEST_F(ProgramRun, TheFirstStartShowsTheSetupWizardAndItsCancelEndsTheStart)
{
    for (const bool escape : {false, true}) {
        ::WritePrivateProfileStringA("Preferences iPhone", "Virgin Sync", nullptr, Ini().string().c_str());
        Program program("");
        ASSERT_TRUE(program.Started());
        HWND wizard = nullptr;
        const DWORD end = ::GetTickCount() + kStartTimeout;
        while (!wizard && (LONG)(end - ::GetTickCount()) > 0 && program.Running()) {
            for (HWND h : TopWindows(program.Pid(), "#32770")) {
                char title[64] = {};
                ::GetWindowTextA(h, title, sizeof(title));
                if (std::string(title) == "Zorvikan Setup Wizard") wizard = h;
            }
            PumpFor(100);
        }
        ASSERT_NE(nullptr, wizard) << escape;
        EXPECT_TRUE(TopWindows(program.Pid(), kFrameClass).empty()) << escape;
        // Esc is the Cancel of the keyboard, also on the second page, where
        // the Next button that had the focus is disabled.
        if (escape) {
            ::PostMessageA(wizard, PSM_PRESSBUTTON, PSBTN_NEXT, 0);
            PumpFor(500);
            PressEscape(wizard);
        } else
            ::PostMessageA(wizard, PSM_PRESSBUTTON, PSBTN_CANCEL, 0);
        DWORD code = 0;
        ASSERT_TRUE(program.WaitForExit(code)) << escape;
        EXPECT_TRUE(TopWindows(program.Pid(), kFrameClass).empty()) << escape;
        // Not done: the wizard comes again at the next start.
        EXPECT_EQ("", ReadIni(Ini(), "Preferences iPhone", "Virgin Sync")) << escape;
    }
}

// The settings of an earlier run, with the database that run left: settings
// without a database are a user the start asks about first.
void WriteEarlierRunsDatabase(const std::filesystem::path& root)
{
    CDatabaseObj db;
    ASSERT_EQ(0, db.OpenInFolder(CString((root / "_Standalone_").string().c_str())));
}

TEST_F(ProgramRun, RestoresItsPlacementAndStatusBar)
{
    WriteEarlierRunsDatabase(m_root.Path());
    std::filesystem::create_directories(m_root / "Preferences");
    const std::string ini = Ini().string();
    ::WritePrivateProfileStringA("Preferences iPhone", "Show Status bar", "1", ini.c_str());
    ::WritePrivateProfileStringA("User-Standalone-_Standalone_-Standalone", "DisplayName", "Standalone", ini.c_str());
    ::WritePrivateProfileStringA("User-Standalone-_Standalone_-Standalone", "Winpos", "0020 0030 0500 0400 0000",
                                 ini.c_str());
    for (const char* args : {"", "/rl"}) {
        Program program(args);
        HWND frame = program.WaitForFrame();
        ASSERT_NE(nullptr, frame) << args;
        EXPECT_TRUE(::IsWindowVisible(::GetDlgItem(frame, 0xE801))) << args;
        WINDOWPLACEMENT wp{};
        wp.length = sizeof(wp);
        ASSERT_TRUE(::GetWindowPlacement(frame, &wp));
        const int shift = std::string(args) == "/rl" ? 30 : 0;
        EXPECT_EQ(20 + shift, wp.rcNormalPosition.left) << args;
        EXPECT_EQ(30 + shift, wp.rcNormalPosition.top) << args;
        ::PostMessageA(frame, WM_CLOSE, 0, 0);
        DWORD code = 1;
        ASSERT_TRUE(program.WaitForExit(code));
        EXPECT_EQ(0u, code);
    }
}

TEST_F(ProgramRun, RestoresAMaximizedWindow)
{
    WriteEarlierRunsDatabase(m_root.Path());
    std::filesystem::create_directories(m_root / "Preferences");
    const std::string ini = Ini().string();
    ::WritePrivateProfileStringA("User-Standalone-_Standalone_-Standalone", "DisplayName", "Standalone", ini.c_str());
    ::WritePrivateProfileStringA("User-Standalone-_Standalone_-Standalone", "Winpos", "0010 0020 0300 0250 0001",
                                 ini.c_str());
    Program program("");
    HWND frame = program.WaitForFrame();
    ASSERT_NE(nullptr, frame);
    EXPECT_TRUE(::IsZoomed(frame));
    ::PostMessageA(frame, WM_CLOSE, 0, 0);
    DWORD code = 1;
    ASSERT_TRUE(program.WaitForExit(code));
    EXPECT_EQ(0u, code);
    // Stored again as maximised, with its restored rectangle.
    std::string winpos = ReadIni(Ini(), "User-Standalone-_Standalone_-Standalone", "Winpos");
    EXPECT_EQ("0001", winpos.substr(winpos.size() - 4));
}

TEST_F(ProgramRun, SecondStartHandsItsFileToTheRunningCopy)
{
    Program first("");
    HWND frame = first.WaitForFrame();
    ASSERT_NE(nullptr, frame);

    Program second("\"C:\\My Data\\export file.zkv\"");
    ASSERT_TRUE(second.Started());
    HWND question = first.WaitForMessageBox("Do you want to import the file export file.zkv?");
    ASSERT_NE(nullptr, question);
    EXPECT_EQ(1u, TopWindows(0, kFrameClass).size());
    ::PostMessageA(question, WM_COMMAND, IDNO, 0);

    DWORD code = 0;
    ASSERT_TRUE(second.WaitForExit(code));
    EXPECT_TRUE(first.Running());
    EXPECT_EQ(1u, TopWindows(0, kFrameClass).size());

    ::PostMessageA(frame, WM_CLOSE, 0, 0);
    ASSERT_TRUE(first.WaitForExit(code));
    EXPECT_EQ(0u, code);
}

// The running copy is still at its log-on: it holds the mutex but has no
// main window yet. Here this test plays that copy.
class RunningCopyAtLogOn : public ProgramRun {
protected:
    void SetUp() override
    {
        ProgramRun::SetUp();
        m_mutex = ::CreateMutexA(nullptr, TRUE, kInstanceMutex);
        ASSERT_NE(nullptr, m_mutex);
        ASSERT_NE((DWORD)ERROR_ALREADY_EXISTS, ::GetLastError());
    }
    void TearDown() override
    {
        if (m_window) ::DestroyWindow(m_window);
        ReleaseMutexNow();
        ProgramRun::TearDown();
    }
    void ReleaseMutexNow()
    {
        if (!m_mutex) return;
        ::ReleaseMutex(m_mutex);
        ::CloseHandle(m_mutex);
        m_mutex = nullptr;
    }
    // The main window appears once the log-on is passed.
    void ShowMainWindow()
    {
        WNDCLASSA wc{};
        wc.lpfnWndProc = &RunningCopyAtLogOn::Proc;
        wc.hInstance = ::GetModuleHandleA(nullptr);
        wc.lpszClassName = kFrameClass;
        ::RegisterClassA(&wc);
        m_window = ::CreateWindowExA(0, kFrameClass, "Zorvikan Desktop", WS_OVERLAPPEDWINDOW, 0, 0, 300, 200, nullptr,
                                     nullptr, ::GetModuleHandleA(nullptr), nullptr);
    }
    static LRESULT CALLBACK Proc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam)
    {
        if (message == WM_COPYDATA) {
            auto* cds = reinterpret_cast<COPYDATASTRUCT*>(lParam);
            s_received.assign(static_cast<const char*>(cds->lpData), cds->cbData);
            s_id = cds->dwData;
            return TRUE;
        }
        return ::DefWindowProcA(hWnd, message, wParam, lParam);
    }

    HANDLE m_mutex = nullptr;
    HWND m_window = nullptr;
    static std::string s_received;
    static ULONG_PTR s_id;
};
std::string RunningCopyAtLogOn::s_received;
ULONG_PTR RunningCopyAtLogOn::s_id = 99;

TEST_F(RunningCopyAtLogOn, SecondStartWaitsThenHandsOverItsFile)
{
    // This start never gets as far as the preferences.
    std::filesystem::remove(Ini());
    Program second("C:\\Data\\export.zkv");
    ASSERT_TRUE(second.Started());
    PumpFor(3000);
    EXPECT_TRUE(second.Running());
    EXPECT_TRUE(TopWindows(second.Pid(), kFrameClass).empty());

    ShowMainWindow();
    ASSERT_NE(nullptr, m_window);
    DWORD code = 0;
    ASSERT_TRUE(second.WaitForExit(code));
    EXPECT_EQ(0u, s_id);
    EXPECT_EQ(std::string("C:\\Data\\export.zkv") + '\0', s_received);
    EXPECT_FALSE(std::filesystem::exists(Ini()));  // it never started up
}

TEST_F(RunningCopyAtLogOn, SecondStartRunsWhenTheFirstGivesUp)
{
    Program second("");
    PumpFor(3000);
    EXPECT_TRUE(second.Running());
    EXPECT_TRUE(TopWindows(second.Pid(), kFrameClass).empty());

    ReleaseMutexNow();  // the first copy's log-on was cancelled
    HWND frame = second.WaitForFrame();
    ASSERT_NE(nullptr, frame);
    ::PostMessageA(frame, WM_CLOSE, 0, 0);
    DWORD code = 1;
    ASSERT_TRUE(second.WaitForExit(code));
    EXPECT_EQ(0u, code);
}

// The running copy is ending: its main window has gone for good (the copy
// still writes its backup) and it holds the mutex until it ends. Here this
// test plays that copy. A start made meanwhile hands nothing over to it: it
// waits, says so, and opens its own window once that copy has ended; or ends
// when the user cancels the wait.
class RunningCopyEnding : public RunningCopyAtLogOn {
protected:
    void SetUp() override
    {
        RunningCopyAtLogOn::SetUp();
        s_received.clear();
        s_id = 99;
        ShowMainWindow();
        ASSERT_NE(nullptr, m_window);
        ::SetPropA(m_window, kEndingProperty, (HANDLE)1);
    }
    void EndNow()
    {
        ::RemovePropA(m_window, kEndingProperty);
        ::DestroyWindow(m_window);
        m_window = nullptr;
        ReleaseMutexNow();
    }
    // The notice of the start, once it is up.
    static HWND WaitForNotice(const Program& program)
    {
        const DWORD end = ::GetTickCount() + kStartTimeout;
        while ((LONG)(end - ::GetTickCount()) > 0 && program.Running()) {
            for (HWND h : TopWindows(program.Pid(), kEndingNoticeClass))
                if (::IsWindowVisible(h)) return h;
            PumpFor(100);
        }
        return nullptr;
    }
};

TEST_F(RunningCopyEnding, ASecondStartWaitsSaysSoAndOpensItsOwnWindowOnceTheLastRunHasEnded)
{
    Program second("\"C:\\My Data\\export file.zkv\"");
    ASSERT_TRUE(second.Started());
    HWND notice = WaitForNotice(second);
    ASSERT_NE(nullptr, notice);
    EXPECT_NE(std::string::npos, ChildTexts(notice).find("still ending its last run")) << ChildTexts(notice);
    EXPECT_TRUE(second.Running());
    EXPECT_TRUE(TopWindows(second.Pid(), kFrameClass).empty());
    EXPECT_FALSE(::IsWindowVisible(m_window)) << "the ending copy's window stays gone";
    EXPECT_EQ(99u, s_id) << "nothing handed over";

    EndNow();
    HWND frame = second.WaitForFrame();
    ASSERT_NE(nullptr, frame);
    EXPECT_FALSE(::IsWindow(notice));
    // Its own file is its own to import.
    HWND question = second.WaitForMessageBox("Do you want to import the file export file.zkv?");
    ASSERT_NE(nullptr, question);
    ::PostMessageA(question, WM_COMMAND, IDNO, 0);
    ::PostMessageA(frame, WM_CLOSE, 0, 0);
    DWORD code = 1;
    ASSERT_TRUE(second.WaitForExit(code));
    EXPECT_EQ(0u, code);
    EXPECT_EQ(99u, s_id);
}

TEST_F(RunningCopyEnding, TheNoticesCancelEscAndCloseButtonGiveTheStartUp)
{
    const struct {
        const char* how;
        UINT message;
        WPARAM wParam;
    } ways[] = {{"Cancel", WM_COMMAND, IDCANCEL}, {"close button", WM_CLOSE, 0}, {"Esc", WM_KEYDOWN, VK_ESCAPE}};
    // These starts never get as far as the preferences.
    std::filesystem::remove(Ini());
    for (const auto& way : ways) {
        Program second("");
        HWND notice = WaitForNotice(second);
        ASSERT_NE(nullptr, notice) << way.how;
        if (way.message == WM_KEYDOWN) {
            ::SetForegroundWindow(notice);
            PumpFor(200);
            ::keybd_event(VK_ESCAPE, 0, 0, 0);
            ::keybd_event(VK_ESCAPE, 0, KEYEVENTF_KEYUP, 0);
        } else {
            ::PostMessageA(notice, way.message, way.wParam, 0);
        }
        DWORD code = 0;
        ASSERT_TRUE(second.WaitForExit(code)) << way.how;
        EXPECT_TRUE(TopWindows(second.Pid(), kFrameClass).empty()) << way.how;
        EXPECT_FALSE(std::filesystem::exists(Ini())) << way.how << ": it never started up";
    }
}

// The program's own exit: a start made while the last run still writes its
// automatic backup (the main window gone, the process still there) opens its
// own window once that run has ended, and the backup is whole.
TEST_F(ProgramRun, AStartWhileTheLastRunWritesItsBackupOpensItsOwnWindowAndTheBackupStaysWhole)
{
    const int records = 800;
    const std::filesystem::path user = m_root / "_Standalone_";
    {
        CDatabaseObj db;
        ASSERT_EQ(0, db.OpenInFolder(CString(user.string().c_str())));
        ASSERT_TRUE(zvtest::AddRecordsWithAttachments(db, user / "Files", records, 16384));
        ASSERT_EQ(0, db.Save());
    }
    Program first("");
    HWND frame = first.WaitForFrame();
    ASSERT_NE(nullptr, frame);
    ::PostMessageA(frame, WM_CLOSE, 0, 0);
    // The exit's backup under way: its folder is being written.
    const std::filesystem::path backups = m_root / "Backup" / "_Standalone_";
    bool writing = false;
    for (DWORD end = ::GetTickCount() + kStartTimeout;
         !writing && (LONG)(end - ::GetTickCount()) > 0 && first.Running(); PumpFor(20)) {
        std::error_code error;
        for (const auto& entry : std::filesystem::directory_iterator(backups, error))
            writing = writing || entry.path().filename().string().find(".new.zkv") != std::string::npos;
    }
    ASSERT_TRUE(writing);
    Program second("");
    ASSERT_TRUE(second.Started());
    HWND secondFrame = second.WaitForFrame();
    ASSERT_NE(nullptr, secondFrame);
    DWORD code = 1;
    ASSERT_TRUE(first.WaitForExit(code));
    EXPECT_EQ(0u, code);
    // The last run's backup, whole: its records' file and every attachment.
    std::vector<std::string> folders;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(backups, error))
        folders.push_back(entry.path().filename().string());
    ASSERT_EQ(1u, folders.size()) << ::testing::PrintToString(folders);
    const std::filesystem::path backup = backups / folders[0];
    EXPECT_TRUE(std::filesystem::is_regular_file(backup / folders[0])) << folders[0];
    int files = 0;
    for (const auto& entry : std::filesystem::directory_iterator(backup / "Files", error))
        if (entry.is_regular_file()) ++files;
    EXPECT_EQ(records, files);
    ::PostMessageA(secondFrame, WM_CLOSE, 0, 0);
    ASSERT_TRUE(second.WaitForExit(code));
    EXPECT_EQ(0u, code);
}

// The rows every list and tree of the main window shows.
int RowsShown(HWND frame)
{
    struct Count {
        int rows = 0;
        static BOOL CALLBACK Add(HWND child, LPARAM lParam)
        {
            char name[64] = {};
            ::GetClassNameA(child, name, sizeof name);
            auto* count = reinterpret_cast<Count*>(lParam);
            if (!::IsWindowVisible(child)) return TRUE;
            if (std::string(name) == WC_LISTVIEWA)
                count->rows += (int)::SendMessageA(child, LVM_GETITEMCOUNT, 0, 0);
            else if (std::string(name) == WC_TREEVIEWA)
                count->rows += (int)::SendMessageA(child, TVM_GETCOUNT, 0, 0);
            return TRUE;
        }
    } count;
    ::EnumChildWindows(frame, &Count::Add, reinterpret_cast<LPARAM>(&count));
    return count.rows;
}

// Behind the reset wizard's last page the data has gone: the main window
// shows none of its records any more, and Finish ends the program.
TEST_F(ProgramRun, BehindTheResetsLastPageTheMainWindowShowsNoRecord)
{
    const UINT kResetCommand = 32950;  // Tools > Reset
    {
        CDatabaseObj db;
        ASSERT_EQ(0, db.OpenInFolder(CString((m_root / "_Standalone_").string().c_str())));
        ASSERT_TRUE(zvtest::AddRecordsWithAttachments(db, m_root / "_Standalone_" / "Files", 5, 64));
        ASSERT_EQ(0, db.Save());
    }
    Program program("");
    HWND frame = program.WaitForFrame();
    ASSERT_NE(nullptr, frame);
    EXPECT_GE(RowsShown(frame), 5);
    ::PostMessageA(frame, WM_COMMAND, kResetCommand, 0);
    HWND wizard = nullptr;
    for (DWORD end = ::GetTickCount() + kStartTimeout; !wizard && (LONG)(end - ::GetTickCount()) > 0; PumpFor(20))
        for (HWND h : TopWindows(program.Pid(), "#32770"))
            if (::IsWindowVisible(h) && ::SendMessageA(h, PSM_GETCURRENTPAGEHWND, 0, 0)) wizard = h;
    ASSERT_NE(nullptr, wizard) << program.Windows();
    // The first page's choice as it stands (archive the current user), then
    // the second page's "Reset".
    for (int page = 1; page <= 2; ++page) {
        ::SendMessageA(wizard, PSM_PRESSBUTTON, PSBTN_NEXT, 0);
        int shown = -1;
        for (DWORD end = ::GetTickCount() + kStartTimeout; shown != page && (LONG)(end - ::GetTickCount()) > 0;
             PumpFor(20)) {
            const HWND current = (HWND)::SendMessageA(wizard, PSM_GETCURRENTPAGEHWND, 0, 0);
            shown = (int)::SendMessageA(wizard, PSM_HWNDTOINDEX, (WPARAM)current, 0);
        }
        ASSERT_EQ(page, shown) << program.Windows();
    }
    EXPECT_EQ(0, RowsShown(frame));
    // Clicked as a person does: the click comes through the wizard's own loop,
    // which then sees that it has ended.
    HWND finish = nullptr;
    for (HWND child = ::GetWindow(wizard, GW_CHILD); child; child = ::GetWindow(child, GW_HWNDNEXT)) {
        char text[32] = {};
        ::GetWindowTextA(child, text, sizeof text);
        if (::IsWindowVisible(child) && std::string(text) == "Finish") finish = child;
    }
    ASSERT_NE(nullptr, finish) << program.Windows();
    ::PostMessageA(finish, BM_CLICK, 0, 0);
    DWORD code = 0;
    ASSERT_TRUE(program.WaitForExit(code)) << program.Windows();
}

TEST_F(ProgramRun, PlatformFailuresEndTheStartWithAMessage)
{
    struct Case {
        const char* standin;
        const char* text;
    } cases[] = {
        {"init=0x1f", "There was an error initializing the platform manager. Try reinstalling Zorvikan Desktop. (1f)"},
        {"name=", "There was an error getting the platform name. Try reinstalling Zorvikan Desktop."},
    };
    for (const Case& c : cases) {
        ::SetEnvironmentVariableA("ZV_STANDIN", c.standin);
        Program program("");
        HWND box = program.WaitForMessageBox(c.text);
        ::SetEnvironmentVariableA("ZV_STANDIN", nullptr);
        ASSERT_NE(nullptr, box) << c.standin;
        EXPECT_TRUE(TopWindows(program.Pid(), kFrameClass).empty());
        ::PostMessageA(box, WM_COMMAND, IDOK, 0);
        DWORD code = 0;
        EXPECT_TRUE(program.WaitForExit(code)) << c.standin;
    }
}

std::string FileBytes(const std::filesystem::path& path)
{
    std::error_code error;
    if (!std::filesystem::exists(path, error)) return std::string();
    std::string bytes(static_cast<size_t>(std::filesystem::file_size(path)), '\0');
    FILE* file = _wfopen(path.wstring().c_str(), L"rb");
    if (!file) return std::string();
    bytes.resize(fread(&bytes[0], 1, bytes.size(), file));
    fclose(file);
    return bytes;
}

// A platform that keeps its users' data in a folder of its own (kind 0): the
// start brings the data from there into the user's folder, which the main
// view opens, and never moves the user's database away from it.
TEST_F(ProgramRun, APlatformFolderComesIntoTheUsersFolderAtTheStart)
{
    const std::string sample = FileBytes(zvtest::FixturePath("db/sample.zdb"));
    ASSERT_GT(sample.size(), 44u);
    const std::filesystem::path userFolder = m_root / "bob";
    const std::filesystem::path platformFolder = m_root / "platform" / "bob";
    const std::string standin = "kind=0;root=" + (m_root / "platform").string();
    struct Case {
        const char* what;
        std::filesystem::path placedIn;
    } cases[] = {{"in the user's folder", userFolder}, {"in the platform's folder", platformFolder}};
    for (const Case& c : cases) {
        std::filesystem::remove_all(userFolder);
        std::filesystem::remove_all(platformFolder);
        std::filesystem::create_directories(c.placedIn);
        std::filesystem::copy_file(zvtest::FixturePath("db/sample.zdb"), c.placedIn / "ZorvikanDatabase.zdb");
        ::WritePrivateProfileStringA("User-iPhone-bob-Bob", "DisplayName", "Bob", Ini().string().c_str());
        ::WritePrivateProfileStringA("Preferences iPhone", "Current User", "bob", Ini().string().c_str());
        ::SetEnvironmentVariableA("ZV_STANDIN", standin.c_str());
        Program program("");
        ::SetEnvironmentVariableA("ZV_STANDIN", nullptr);
        ASSERT_TRUE(program.Started());
        HWND frame = program.WaitForFrame();
        ASSERT_NE(nullptr, frame) << c.what;
        char title[64] = {};
        ::GetWindowTextA(frame, title, sizeof(title));
        EXPECT_STREQ("Zorvikan Desktop - Bob", title) << c.what;
        ::PostMessageA(frame, WM_CLOSE, 0, 0);
        DWORD code = 1;
        EXPECT_TRUE(program.WaitForExit(code)) << c.what;
        // The sample's records are where the view opened them, and nothing
        // is left behind in the platform's folder.
        EXPECT_TRUE(sample == FileBytes(userFolder / "ZorvikanDatabase.zdb")) << c.what;
        EXPECT_FALSE(std::filesystem::exists(platformFolder / "ZorvikanDatabase.zdb")) << c.what;
    }
}

// A disk whose install was killed in its commit, as the kill leaves it: the
// user's database and the preferences moved aside as their old versions,
// their new ones beside them, the install's journal naming both. The start
// from the disk finishes the install before it reads either: the user is
// there, her database holds the records installed, nothing half-made stays.
TEST_F(ProgramRun, AStartFromADiskWhoseInstallWasKilledInItsCommitFindsTheRecords)
{
    namespace fs = std::filesystem;
    const std::string sample = FileBytes(zvtest::FixturePath("db/sample.zdb"));
    ASSERT_GT(sample.size(), 44u);
    const std::string before = FileBytes(Ini());
    ::WritePrivateProfileStringA("User-iPhone-bob-Bob", "DisplayName", "Bob", Ini().string().c_str());
    ::WritePrivateProfileStringA("Preferences iPhone", "Current User", "bob", Ini().string().c_str());
    const fs::path prefsNew = Ini().string() + ".new-version";
    fs::rename(Ini(), prefsNew);
    m_root.WriteFile("Preferences/Preferences.ini.old-version", before);
    const fs::path database = m_root / "bob" / "ZorvikanDatabase.zdb";
    m_root.WriteFile("bob/ZorvikanDatabase.zdb.new-version", sample);
    m_root.WriteFile("bob/ZorvikanDatabase.zdb.old-version", "the disk's earlier database");
    m_root.WriteFile("Installing.journal", "zorvikan replacing set 1\r\nF 1 bob\\ZorvikanDatabase.zdb\r\nF 1 "
                                           "Preferences\\Preferences.ini\r\n");

    Program program("");
    ASSERT_TRUE(program.Started());
    HWND frame = program.WaitForFrame();
    ASSERT_NE(nullptr, frame);
    char title[64] = {};
    ::GetWindowTextA(frame, title, sizeof(title));
    EXPECT_STREQ("Zorvikan Desktop - Bob", title);
    ::PostMessageA(frame, WM_CLOSE, 0, 0);
    DWORD code = 1;
    EXPECT_TRUE(program.WaitForExit(code));
    EXPECT_TRUE(sample == FileBytes(database));
    for (const auto& entry : fs::recursive_directory_iterator(m_root.Path())) {
        const std::string name = entry.path().filename().string();
        EXPECT_EQ(name.find("-version"), std::string::npos) << name;
        EXPECT_NE(name, "Installing.journal");
    }
}

TEST_F(ProgramRun, AutomationStartEndsAtOnce)
{
    for (const char* args : {"/Embedding", "-Automation"}) {
        Program program(args);
        ASSERT_TRUE(program.Started());
        DWORD code = 0;
        EXPECT_TRUE(program.WaitForExit(code)) << args;
        EXPECT_TRUE(TopWindows(program.Pid(), kFrameClass).empty()) << args;
    }
}

}  // namespace
