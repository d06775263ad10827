#pragma once
// A symbolic link made as another program of the same user makes one. On
// the host with the system's own call; under Wine, whose CreateSymbolicLink
// makes nothing, by the system's "ln" run as the Unix program it is (Wine
// starts it), both paths given as Wine maps them.
#include <filesystem>
#include <string>

#ifdef _WIN32
#include <windows.h>
#endif

namespace zvtest {

#ifdef _WIN32
namespace detail {

inline std::string UnixName(const std::filesystem::path& path)
{
    using Map = char*(CDECL*)(LPCWSTR);
    static const Map map =
        reinterpret_cast<Map>(::GetProcAddress(::GetModuleHandleA("kernel32.dll"), "wine_get_unix_file_name"));
    if (!map) return std::string();
    char* name = map(path.wstring().c_str());
    if (!name) return std::string();
    std::string text(name);
    ::HeapFree(::GetProcessHeap(), 0, name);
    return text;
}

inline bool RunUnix(const char* program, std::string commandLine)
{
    STARTUPINFOA startup = {};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process = {};
    if (!::CreateProcessA(program, &commandLine[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &process))
        return false;
    ::WaitForSingleObject(process.hProcess, INFINITE);
    DWORD code = 1;
    ::GetExitCodeProcess(process.hProcess, &code);
    ::CloseHandle(process.hThread);
    ::CloseHandle(process.hProcess);
    return code == 0;
}

}  // namespace detail
#endif

// link -> target; false when it could not be made.
inline bool MakeLink(const std::filesystem::path& target, const std::filesystem::path& link)
{
#ifdef _WIN32
    const std::string to = detail::UnixName(target), at = detail::UnixName(link);
    return !to.empty() && !at.empty() && detail::RunUnix("Z:\\bin\\ln", "ln -s \"" + to + "\" \"" + at + "\"");
#else
    std::error_code error;
    std::filesystem::create_symlink(target, link, error);
    return !error;
#endif
}

// Removes the link itself (under Wine, deleting it would delete what it
// leads to).
inline bool RemoveLink(const std::filesystem::path& link)
{
#ifdef _WIN32
    const std::string at = detail::UnixName(link);
    return !at.empty() && detail::RunUnix("Z:\\bin\\rm", "rm -f \"" + at + "\"");
#else
    std::error_code error;
    return std::filesystem::remove(link, error);
#endif
}

}  // namespace zvtest
