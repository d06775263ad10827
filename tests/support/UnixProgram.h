#pragma once
// A program of the system run by a test under Wine (windows build only), as
// the Unix program it is: Wine starts it natively. Its CreateProcess then
// answers success without a handle of it: the PROCESS_INFORMATION it fills
// holds whatever Wine's own stack held, numbers that may well be handles of
// the test (its standard output among them). They are never used nor
// closed, and nothing tells the program's end: the caller waits for what it
// does.
#include <windows.h>

#include <filesystem>
#include <string>

namespace zvtest {

// The path as the Unix side names it; empty when Wine cannot map it.
inline std::string UnixName(const std::filesystem::path& path)
{
    using Map = char*(CDECL*)(LPCWSTR);
    static const Map map = reinterpret_cast<Map>(
        reinterpret_cast<void*>(::GetProcAddress(::GetModuleHandleA("kernel32.dll"), "wine_get_unix_file_name")));
    if (!map) return std::string();
    char* name = map(path.wstring().c_str());
    if (!name) return std::string();
    std::string text(name);
    ::HeapFree(::GetProcessHeap(), 0, name);
    return text;
}

// Starts the Unix program (program null: the command line's first word
// names it) on no standard input or output of the test's, whose output
// reaches the test runner. False when it did not start.
inline bool StartUnixProgram(const char* program, std::string commandLine)
{
    STARTUPINFOA startup = {};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = startup.hStdOutput = startup.hStdError = INVALID_HANDLE_VALUE;
    PROCESS_INFORMATION process = {};
    return ::CreateProcessA(program, &commandLine[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                            &process) != FALSE;
}

// Starts it and waits until done() says its work is seen, for at most about
// ten seconds; done()'s last answer.
template <typename Done> bool RunUnixProgram(const char* program, const std::string& commandLine, Done done)
{
    if (!StartUnixProgram(program, commandLine)) return false;
    for (int waited = 0; waited < 1000; ++waited) {
        if (done()) return true;
        ::Sleep(10);
    }
    return done();
}

}  // namespace zvtest
