#include "tests/support/FolderLink.h"

#include <string>

#ifdef _WIN32
#include <windows.h>
#endif

namespace zvtest {

bool MakeLink(const std::filesystem::path& link, const std::filesystem::path& target)
{
#ifdef _WIN32
    typedef char*(CDECL * UnixName)(LPCWSTR);
    const auto unixName =
        reinterpret_cast<UnixName>(::GetProcAddress(::GetModuleHandleA("kernel32.dll"), "wine_get_unix_file_name"));
    if (!unixName) return false;
    char* from = unixName(target.wstring().c_str());
    char* to = unixName(link.wstring().c_str());
    std::string command;
    if (from && to) command = std::string("/bin/ln -s \"") + from + "\" \"" + to + "\"";
    if (from) ::HeapFree(::GetProcessHeap(), 0, from);
    if (to) ::HeapFree(::GetProcessHeap(), 0, to);
    if (command.empty()) return false;
    STARTUPINFOA startup = {};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process = {};
    if (!::CreateProcessA("Z:\\bin\\ln", &command[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &process))
        return false;
    ::WaitForSingleObject(process.hProcess, INFINITE);
    ::CloseHandle(process.hThread);
    ::CloseHandle(process.hProcess);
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

}  // namespace zvtest
