/*
 * Implements the portable file helpers on Windows with the ANSI calls, passing paths through
 * unchanged. Failures come back as GetLastError codes where the header promises a system code.
 * File marks are HANDLEs cast to intptr_t that hold an exclusive one-byte lock at offset 0, so
 * HoldFileMark and DeleteUnheldFileMark must lock the same byte the same way.
 */
#include "core/os/FileSystemOs.h"

#include <io.h>
#include <windows.h>

namespace zvos {

// Mode 0 asks only whether the path exists.
bool AccessExists(const std::string& path) { return _access(path.c_str(), 0) == 0; }

bool HasAttributes(const std::string& path) { return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

int MakeDirectory(const std::string& path)
{
    return CreateDirectoryA(path.c_str(), nullptr) ? 0 : static_cast<int>(GetLastError());
}

bool QueryFileSize(const std::string& path, uint32_t& size)
{
    // Access 0 opens without read rights. GetFileSize with a null high part hands back only the
    // low 32 bits.
    HANDLE h = CreateFileA(path.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                           FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE) return false;
    size = GetFileSize(h, nullptr);
    CloseHandle(h);
    return true;
}

int ReadWholeFile(const std::string& path, std::string& bytes)
{
    bytes.clear();
    // Delete sharing lets others rename or delete the file while it is being read.
    HANDLE h = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                           OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE) return -1;
    // The whole 64-bit size: its low half alone would read a cut file.
    LARGE_INTEGER size;
    int result = 0;
    // A negative reported size is treated as a failed read.
    if (!GetFileSizeEx(h, &size) || size.QuadPart < 0) {
        result = -1;
    } else if (static_cast<uint64_t>(size.QuadPart) > kMaxWholeFileBytes) {
        result = kErrorFileTooLarge;
    } else {
        // Read straight into the result: a buffer of its own on the stack
        // would keep the last pieces of the file's text after the return.
        const size_t whole = static_cast<size_t>(size.QuadPart);
        bytes.resize(whole);
        size_t done = 0;
        while (done < whole) {
            const size_t left = whole - done;
            DWORD got = 0;
            // ReadFile takes a DWORD count, so reads go in pieces of at most 0x100000 bytes: a 2.5
            // MiB file takes 1, 1 and 0.5 MiB. A zero-byte read before the end means the file
            // shrank, which gives -1.
            if (!ReadFile(h, &bytes[done], left < 0x100000 ? static_cast<DWORD>(left) : 0x100000, &got, nullptr) ||
                got == 0) {
                result = -1;
                break;
            }
            done += got;
        }
        // Keeps only what was read when a read stopped early.
        bytes.resize(done);
    }
    CloseHandle(h);
    return result;
}

bool CopyFileOverwrite(const std::string& source, const std::string& destination)
{
    // FALSE for the fail-if-exists argument, so an existing destination is overwritten.
    return CopyFileA(source.c_str(), destination.c_str(), FALSE) != FALSE;
}

int WriteNewFile(const std::string& path, const std::string& bytes)
{
    // CREATE_NEW fails with "file exists" when anything is there. Share mode 0 keeps others out
    // while the bytes are written.
    HANDLE h = CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE) return static_cast<int>(GetLastError());
    DWORD error = 0;
    for (size_t done = 0; done < bytes.size() && !error;) {
        const size_t left = bytes.size() - done;
        const DWORD want = left < 0x100000 ? static_cast<DWORD>(left) : 0x100000;
        DWORD got = 0;
        if (!WriteFile(h, bytes.data() + done, want, &got, nullptr) || got == 0) {
            error = GetLastError();
            // A failed or zero-byte write without an error code still ends the loop, as
            // ERROR_WRITE_FAULT.
            if (!error) error = ERROR_WRITE_FAULT;
        }
        done += got;
    }
    if (!error && !FlushFileBuffers(h)) error = GetLastError();
    CloseHandle(h);
    // Deleted after the handle is closed, and only when this call created the file.
    if (error) DeleteFileA(path.c_str());
    return static_cast<int>(error);
}

bool DeleteFileAt(const std::string& path) { return DeleteFileA(path.c_str()) != FALSE; }

int MoveFileTo(const std::string& source, const std::string& destination)
{
    // Without MOVEFILE_REPLACE_EXISTING an existing destination makes the move fail.
    // MOVEFILE_COPY_ALLOWED lets a file cross volumes by copy and delete, and
    // MOVEFILE_WRITE_THROUGH returns only once that is on disk.
    return MoveFileExA(source.c_str(), destination.c_str(), MOVEFILE_COPY_ALLOWED | MOVEFILE_WRITE_THROUGH)
               ? 0
               : static_cast<int>(GetLastError());
}

std::string CurrentDirectory()
{
    char buf[MAX_PATH + 1];
    DWORD n = GetCurrentDirectoryA(sizeof buf, buf);
    // A result at or above the buffer size is the size the buffer would need, so it is treated as
    // failure.
    return (n == 0 || n >= sizeof buf) ? std::string() : std::string(buf, n);
}

std::string ExecutablePath()
{
    // Wider than the system's path limit: a cut path would name the wrong folder.
    char buf[1024];
    DWORD n = GetModuleFileNameA(nullptr, buf, sizeof buf);
    // A cut path comes back with n equal to the buffer size, which counts as failure.
    return (n == 0 || n >= sizeof buf) ? std::string() : std::string(buf, n);
}

std::string NativePath(const std::string& path) { return path; }

std::string ErrorMessage(int code)
{
    char* text = nullptr;
    // The system allocates the text (hence the pointer to the pointer, freed with LocalFree).
    // Inserts are left unexpanded, and language 0 lets the system choose.
    const DWORD length =
        FormatMessageA(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                       nullptr, static_cast<DWORD>(code), 0, reinterpret_cast<char*>(&text), 0, nullptr);
    std::string message = length && text ? std::string(text, length) : std::string();
    if (text) LocalFree(text);
    // System messages end with a line break, sometimes after a space; all of these are trimmed.
    while (!message.empty() && (message.back() == '\r' || message.back() == '\n' || message.back() == ' '))
        message.pop_back();
    return message;
}

int ReplaceFileAtomically(const std::string& source, const std::string& destination)
{
    // MOVEFILE_REPLACE_EXISTING is what allows the move onto an existing file.
    if (MoveFileExA(source.c_str(), destination.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) return 0;
    const DWORD error = GetLastError();
    // -1 when the system gives no code, so a failure never reads as 0.
    return error ? static_cast<int>(error) : -1;
}

bool IsFolder(const std::string& path)
{
    const DWORD attributes = GetFileAttributesA(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

bool IdentityOf(const std::string& path, FileIdentity& identity)
{
    // No access asked: a folder, or a file another program holds, opens too.
    HANDLE h = CreateFileA(path.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                           OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (h == INVALID_HANDLE_VALUE) return false;
    BY_HANDLE_FILE_INFORMATION info = {};
    const bool known = GetFileInformationByHandle(h, &info) != FALSE;
    CloseHandle(h);
    if (!known) return false;
    identity.volume = info.dwVolumeSerialNumber;
    // The two 32-bit halves are joined: high 1 and low 2 give 0x100000002.
    identity.index = (static_cast<uint64_t>(info.nFileIndexHigh) << 32) | info.nFileIndexLow;
    return true;
}

intptr_t HoldFileMark(const std::string& path)
{
    // No delete sharing: within one session the mark cannot even be opened
    // for deletion while held.
    HANDLE h = CreateFileA(path.c_str(), GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                           OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE) return kNoFileMark;
    OVERLAPPED at = {};
    // One byte at offset 0 (the zeroed OVERLAPPED), exclusive, failing at once instead of waiting
    // while another handle holds it.
    if (!LockFileEx(h, LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, 1, 0, &at)) {
        CloseHandle(h);
        return kNoFileMark;
    }
    return reinterpret_cast<intptr_t>(h);
}

void ReleaseFileMark(intptr_t mark)
{
    // Closing the handle also lets go of its lock.
    if (mark != kNoFileMark) CloseHandle(reinterpret_cast<HANDLE>(mark));
}

bool DeleteUnheldFileMark(const std::string& path)
{
    HANDLE h = CreateFileA(path.c_str(), GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                           OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE) {
        const DWORD error = GetLastError();
        return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND;
    }
    // The lock tells a holder in another session, whose delete sharing this
    // one does not see.
    OVERLAPPED at = {};
    const bool unheld = LockFileEx(h, LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, 1, 0, &at);
    // The probe's lock is dropped again before the handle is closed and the file deleted.
    if (unheld) UnlockFileEx(h, 0, 1, 0, &at);
    CloseHandle(h);
    return unheld && DeleteFileA(path.c_str()) != 0;
}

}  // namespace zvos
