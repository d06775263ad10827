#include "tests/support/FolderLink.h"

#include <string>

#ifdef _WIN32
#include <windows.h>
#endif

namespace zvtest {

#ifdef _WIN32
namespace {

std::string UnixName(const std::filesystem::path& path)
{
    typedef char*(CDECL * UnixNameOf)(LPCWSTR);
    const auto unixName =
        reinterpret_cast<UnixNameOf>(::GetProcAddress(::GetModuleHandleA("kernel32.dll"), "wine_get_unix_file_name"));
    if (!unixName) return std::string();
    char* name = unixName(path.wstring().c_str());
    if (!name) return std::string();
    std::string text = name;
    ::HeapFree(::GetProcessHeap(), 0, name);
    return text;
}

// Runs a Unix program and waits for its end.
bool RunUnix(const char* program, std::string command)
{
    STARTUPINFOA startup = {};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process = {};
    if (!::CreateProcessA(program, &command[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &process))
        return false;
    ::WaitForSingleObject(process.hProcess, INFINITE);
    ::CloseHandle(process.hThread);
    ::CloseHandle(process.hProcess);
    return true;
}

}  // namespace
#endif

bool MakeLink(const std::filesystem::path& link, const std::filesystem::path& target)
{
#ifdef _WIN32
    const std::string from = UnixName(target);
    const std::string to = UnixName(link);
    if (from.empty() || to.empty()) return false;
    if (!RunUnix("Z:\\bin\\ln", "/bin/ln -s \"" + from + "\" \"" + to + "\"")) return false;
    // The handle of a Unix program may be signalled before its work is
    // done: the link's own appearance is the sign.
    for (int i = 0; i < 400; ++i) {
        const DWORD attributes = ::GetFileAttributesW(link.wstring().c_str());
        if (attributes != INVALID_FILE_ATTRIBUTES) return true;
        ::Sleep(25);
    }
    return false;
#else
    std::error_code error;
    if (std::filesystem::is_directory(target))
        std::filesystem::create_directory_symlink(target, link, error);
    else
        std::filesystem::create_symlink(target, link, error);
    return !error;
#endif
}

bool RemoveLink(const std::filesystem::path& link)
{
#ifdef _WIN32
    const std::string name = UnixName(link);
    if (name.empty()) return false;
    if (!RunUnix("Z:\\bin\\rm", "/bin/rm -f \"" + name + "\"")) return false;
    // As for the maker: the link's going is the sign.
    for (int i = 0; i < 400; ++i) {
        if (::GetFileAttributesW(link.wstring().c_str()) == INVALID_FILE_ATTRIBUTES) return true;
        ::Sleep(25);
    }
    return false;
#else
    std::error_code error;
    return std::filesystem::remove(link, error) && !error;
#endif
}

}  // namespace zvtest
