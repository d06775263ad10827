#pragma once
// The start of a line of the record of opened copies (or of the mail's
// folders) for a file or folder as it is:
// its volume and file index, as the program writes them ("vvvvvvvv
// iiiiiiiiiiiiiiii "). Windows build.
#include <windows.h>

#include <cstdio>
#include <filesystem>
#include <string>

namespace zvtest {

inline std::string OpenedCopyIdentity(const std::filesystem::path& file)
{
    HANDLE handle = ::CreateFileA(file.string().c_str(), FILE_READ_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                  nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    BY_HANDLE_FILE_INFORMATION info = {};
    if (handle != INVALID_HANDLE_VALUE) {
        ::GetFileInformationByHandle(handle, &info);
        ::CloseHandle(handle);
    }
    char text[48];
    std::snprintf(text, sizeof text, "%08lx %08lx%08lx ", (unsigned long)info.dwVolumeSerialNumber,
                  (unsigned long)info.nFileIndexHigh, (unsigned long)info.nFileIndexLow);
    return text;
}

}  // namespace zvtest
