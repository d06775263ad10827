#pragma once
// The program itself (its tests' build), run by a test as a child process: its
// start, its windows as another program sees them, its end or a kill. A
// program still running when the object goes is ended, and waited for.
#include <gtest/gtest.h>

#include <windows.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "tests/support/ChildProcess.h"
#include "tests/support/ScratchDir.h"

namespace zvtest {

// The class of the program's main window, and how long a start may take.
const char kFrameClass[] = "Zorvikan Desktop";
const DWORD kStartTimeout = 60000;

inline std::string ProgramPath() { return zvtest::SiblingExe("test-build\\Zorvikan Desktop.exe"); }

inline void PumpFor(DWORD milliseconds)
{
    const DWORD end = ::GetTickCount() + milliseconds;
    do {
        MSG msg;
        while (::PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
            ::TranslateMessage(&msg);
            ::DispatchMessageA(&msg);
        }
        ::MsgWaitForMultipleObjects(0, nullptr, FALSE, 20, QS_ALLINPUT);
    } while ((LONG)(end - ::GetTickCount()) > 0);
}

struct WindowQuery {
    DWORD pid;              // 0: any process
    const char* className;  // null: any class
    std::vector<HWND> found;
};

inline BOOL CALLBACK Collect(HWND hWnd, LPARAM lParam)
{
    auto* q = reinterpret_cast<WindowQuery*>(lParam);
    DWORD pid = 0;
    ::GetWindowThreadProcessId(hWnd, &pid);
    char name[256] = {};
    ::GetClassNameA(hWnd, name, sizeof(name));
    if ((q->pid == 0 || q->pid == pid) && (!q->className || std::string(name) == q->className))
        q->found.push_back(hWnd);
    return TRUE;
}

inline std::vector<HWND> TopWindows(DWORD pid, const char* className)
{
    WindowQuery q{pid, className, {}};
    ::EnumWindows(&Collect, reinterpret_cast<LPARAM>(&q));
    return q.found;
}

inline BOOL CALLBACK CollectText(HWND hWnd, LPARAM lParam)
{
    char text[512] = {};
    ::GetWindowTextA(hWnd, text, sizeof(text));
    reinterpret_cast<std::string*>(lParam)->append(text).append("\n");
    return TRUE;
}

inline std::string ChildTexts(HWND hWnd)
{
    std::string all;
    ::EnumChildWindows(hWnd, &CollectText, reinterpret_cast<LPARAM>(&all));
    return all;
}

// Every top-level window of a process, as a failure's text: its class,
// whether it shows, its caption and its controls' texts.
inline std::string DescribeWindows(DWORD pid)
{
    std::string text;
    for (HWND h : TopWindows(pid, nullptr)) {
        char name[256] = {}, caption[256] = {};
        ::GetClassNameA(h, name, sizeof(name));
        ::GetWindowTextA(h, caption, sizeof(caption));
        std::string children = ChildTexts(h);
        if (children.size() > 400) children = children.substr(0, 400) + "...";
        text += std::string("\n  [") + name + (::IsWindowVisible(h) ? ", shown" : ", hidden") + "] \"" + caption +
                "\" " + children;
    }
    return text.empty() ? "no window" : text;
}

// What reads the native status behind the calling thread's last error.
using NativeStatus = LONG(WINAPI*)();
inline NativeStatus LastNativeStatus()
{
    return reinterpret_cast<NativeStatus>(
        reinterpret_cast<void*>(::GetProcAddress(::GetModuleHandleA("ntdll.dll"), "RtlGetLastNtStatus")));
}

class Program {
public:
    explicit Program(const std::string& arguments)
    {
        std::string commandLine = "\"" + ProgramPath() + "\"";
        if (!arguments.empty()) commandLine += " " + arguments;
        const NativeStatus nativeStatus = LastNativeStatus();
        m_started = StartInOwnJob(commandLine, m_pi, m_job);
        // Every test expects its start: a failed one says why (the system's
        // error and its native status, which keeps a child's early exit
        // code), where it happened.
        if (!m_started) {
            const DWORD error = ::GetLastError();
            const unsigned long status = nativeStatus ? static_cast<unsigned long>(nativeStatus()) : 0;
            ADD_FAILURE() << "the program did not start: error " << error << ", status 0x" << std::hex << status
                          << std::dec << ", from " << commandLine;
        }
    }
    ~Program()
    {
        if (m_started) {
            if (Running()) Kill();
            ::CloseHandle(m_pi.hThread);
            ::CloseHandle(m_pi.hProcess);
        }
        if (m_job) ::CloseHandle(m_job);
    }
    Program(const Program&) = delete;
    Program& operator=(const Program&) = delete;
    // Its windows, for a failure's text.
    std::string Windows() const { return DescribeWindows(Pid()); }
    bool Started() const { return m_started; }
    DWORD Pid() const { return m_pi.dwProcessId; }
    bool Running() const { return ::WaitForSingleObject(m_pi.hProcess, 0) == WAIT_TIMEOUT; }

    // The program's visible main window, once it is there; meanwhile is
    // called while it is not (to answer what the start asks first).
    HWND WaitForFrame(DWORD timeout = kStartTimeout, const std::function<void()>& meanwhile = nullptr) const
    {
        const DWORD end = ::GetTickCount() + timeout;
        while ((LONG)(end - ::GetTickCount()) > 0 && Running()) {
            for (HWND h : TopWindows(Pid(), kFrameClass))
                if (::IsWindowVisible(h)) return h;
            if (meanwhile) meanwhile();
            PumpFor(meanwhile ? 50 : 100);
        }
        return nullptr;
    }
    // A message box of the program whose texts hold the given text.
    HWND WaitForMessageBox(const std::string& text, DWORD timeout = kStartTimeout) const
    {
        const DWORD end = ::GetTickCount() + timeout;
        while ((LONG)(end - ::GetTickCount()) > 0 && Running()) {
            for (HWND h : TopWindows(Pid(), "#32770"))
                if (ChildTexts(h).find(text) != std::string::npos) return h;
            PumpFor(100);
        }
        return nullptr;
    }
    // Ends it at once, as a crash or a power cut would, and waits for that.
    void Kill()
    {
        ::TerminateProcess(m_pi.hProcess, 99);
        // A busy machine takes its time to end a process; the next start
        // must not meet this one still there.
        EXPECT_EQ(WAIT_OBJECT_0, ::WaitForSingleObject(m_pi.hProcess, kStartTimeout))
            << "the killed program did not end";
    }
    // Waits for the end, answering messages sent to this process meanwhile.
    bool WaitForExit(DWORD& code, DWORD timeout = kStartTimeout) const
    {
        const DWORD end = ::GetTickCount() + timeout;
        while ((LONG)(end - ::GetTickCount()) > 0) {
            DWORD rc = ::MsgWaitForMultipleObjects(1, &m_pi.hProcess, FALSE, 50, QS_ALLINPUT);
            if (rc == WAIT_OBJECT_0) return ::GetExitCodeProcess(m_pi.hProcess, &code) != 0;
            PumpFor(0);
        }
        return false;
    }

private:
    PROCESS_INFORMATION m_pi{};
    bool m_started = false;
    HANDLE m_job = nullptr;
};

// Tests of the program on a scratch data root of their own (ZV_DATA_ROOT),
// past the first start, whose setup wizard has a test of its own.
class ProgramTest : public ::testing::Test {
protected:
    explicit ProgramTest(const char* rootName) : m_root(rootName) {}
    void SetUp() override
    {
        ::SetEnvironmentVariableA("ZV_DATA_ROOT", m_root.Path().string().c_str());
        ::SetEnvironmentVariableA("ZV_STANDIN", nullptr);
        // The program's announcement of its sync service goes to loopback,
        // where nothing listens, not to the network's multicast group.
        ::SetEnvironmentVariableA("ZV_MDNS_TARGET", "127.0.0.1:9");
        ASSERT_TRUE(TopWindows(0, kFrameClass).empty()) << "a copy of the program is already running";
        std::filesystem::create_directories(m_root / "Preferences");
        ::WritePrivateProfileStringA("Preferences iPhone", "Virgin Sync", "1", Ini().string().c_str());
    }
    void TearDown() override
    {
        ::SetEnvironmentVariableA("ZV_DATA_ROOT", nullptr);
        ::SetEnvironmentVariableA("ZV_MDNS_TARGET", nullptr);
    }

    std::filesystem::path Ini() const { return m_root / "Preferences" / "Preferences.ini"; }

    ScratchDir m_root;
};

}  // namespace zvtest
