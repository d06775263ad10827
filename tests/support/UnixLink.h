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

// Starts the Unix program; Wine gives no handle that waits for its end, so
// the caller waits for what it does (done: true once it is done), for at
// most ten seconds.
template <typename Done> inline bool RunUnix(const char* program, std::string commandLine, Done done)
{
    STARTUPINFOA startup = {};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process = {};
    if (!::CreateProcessA(program, &commandLine[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &process))
        return false;
    if (process.hThread) ::CloseHandle(process.hThread);
    if (process.hProcess) ::CloseHandle(process.hProcess);
    for (int waited = 0; waited < 1000; ++waited) {
        if (done()) return true;
        ::Sleep(10);
    }
    return done();
}

inline bool Exists(const std::filesystem::path& path)
{
    return ::GetFileAttributesW(path.wstring().c_str()) != INVALID_FILE_ATTRIBUTES;
}

}  // namespace detail
#endif

// link -> target; false when it could not be made.
inline bool MakeLink(const std::filesystem::path& target, const std::filesystem::path& link)
{
#ifdef _WIN32
    const std::string to = detail::UnixName(target), at = detail::UnixName(link);
    return !to.empty() && !at.empty() &&
           detail::RunUnix("Z:\\bin\\ln", "ln -s \"" + to + "\" \"" + at + "\"", [&] { return detail::Exists(link); });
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
    return !at.empty() && detail::RunUnix("Z:\\bin\\rm", "rm -f \"" + at + "\"", [&] { return !detail::Exists(link); });
#else
    std::error_code error;
    return std::filesystem::remove(link, error);
#endif
}

}  // namespace zvtest
