#pragma once
// A removable disk as the system sees one: a drive letter for a scratch
// folder whose type is removable (Wine's floppy), defined through Wine's
// mount manager as its own configuration tool defines a drive, and removed
// again when the object goes. Windows build, under Wine.
#include <windows.h>

#include <winioctl.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/UnixProgram.h"

namespace zvtest {

class RemovableDrive {
public:
    explicit RemovableDrive(const std::filesystem::path& folder)
    {
        const std::string unixPath = UnixName(folder);
        if (unixPath.empty()) return;
        // One test program at a time picks a free letter.
        HANDLE picking = ::CreateMutexA(nullptr, FALSE, "ZvTestRemovableDrivePick");
        if (picking) ::WaitForSingleObject(picking, INFINITE);
        for (const char letter : std::string("abmnopqrstuvwxy")) {
            const std::string root = std::string(1, letter) + ":\\";
            if (::GetDriveTypeA(root.c_str()) != DRIVE_NO_ROOT_DIR) continue;
            if (Define(letter, DRIVE_REMOVABLE, unixPath) && ::GetDriveTypeA(root.c_str()) == DRIVE_REMOVABLE) {
                m_letter = letter;
                break;
            }
        }
        if (picking) {
            ::ReleaseMutex(picking);
            ::CloseHandle(picking);
        }
    }
    ~RemovableDrive()
    {
        if (m_letter) Define(m_letter, DRIVE_NO_ROOT_DIR, std::string());
    }
    RemovableDrive(const RemovableDrive&) = delete;
    RemovableDrive& operator=(const RemovableDrive&) = delete;

    bool IsReady() const { return m_letter != 0; }
    // "M:\".
    std::string Root() const { return std::string(1, static_cast<char>(m_letter - 'a' + 'A')) + ":\\"; }

private:
    // Wine's own request to its mount manager (its configuration tool's).
    struct UnixDrive {
        ULONG size;
        ULONG type;
        ULONG fsType;
        DWORD serial;
        ULONGLONG unixDevice;
        WCHAR letter;
        USHORT mountPointOffset;
        USHORT deviceOffset;
        USHORT labelOffset;
    };

    static bool Define(char letter, ULONG type, const std::string& mountPoint)
    {
        std::vector<char> buffer(sizeof(UnixDrive) + mountPoint.size() + 1, '\0');
        auto* drive = reinterpret_cast<UnixDrive*>(buffer.data());
        drive->size = static_cast<ULONG>(buffer.size());
        drive->type = type;
        drive->letter = static_cast<WCHAR>(letter);
        if (!mountPoint.empty()) {
            drive->mountPointOffset = sizeof(UnixDrive);
            std::memcpy(buffer.data() + sizeof(UnixDrive), mountPoint.c_str(), mountPoint.size() + 1);
        }
        HANDLE manager = ::CreateFileW(L"\\\\.\\MountPointManager", GENERIC_READ | GENERIC_WRITE,
                                       FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0, nullptr);
        if (manager == INVALID_HANDLE_VALUE) return false;
        DWORD returned = 0;
        const DWORD request = CTL_CODE(0x6d, 32, METHOD_BUFFERED, FILE_READ_ACCESS | FILE_WRITE_ACCESS);
        const BOOL done = ::DeviceIoControl(manager, request, buffer.data(), static_cast<DWORD>(buffer.size()), nullptr,
                                            0, &returned, nullptr);
        ::CloseHandle(manager);
        return done != FALSE;
    }

    char m_letter = 0;
};

}  // namespace zvtest
