#pragma once
// The few operating-system calls behind the portable file helpers. Paths are
// written with backslashes; the host implementation maps them to slashes.
// FileSystemOsWin.cpp serves the windows build, FileSystemOsHost.cpp the host.
#include <cstdint>
#include <string>

namespace zvos {

// Whole-file reads hold the file in memory: a file larger than this is
// refused rather than read (or cut).
constexpr uint64_t kMaxWholeFileBytes = 128ull << 20;
// The error code of that refusal: the system's ERROR_FILE_TOO_LARGE, the
// same number in both builds.
constexpr int kErrorFileTooLarge = 223;

// The run-time's existence test (files and folders).
bool AccessExists(const std::string& path);
// True when the system reports attributes for the path.
bool HasAttributes(const std::string& path);
// Creates one folder level; 0 or the system error code.
int MakeDirectory(const std::string& path);
// Opens an existing file for no access with read and write sharing and reads
// the low 32 bits of its size. False when it cannot be opened.
bool QueryFileSize(const std::string& path, uint32_t& size);
// Whole contents of a file opened read-only with all sharing. 0, -1 when it
// cannot be opened or a read fails (bytes then holds what was read), or
// kErrorFileTooLarge, with bytes empty, for a file over kMaxWholeFileBytes.
int ReadWholeFile(const std::string& path, std::string& bytes);
// Copies a file over any file at the destination. False on failure, and when
// both paths name the same file.
bool CopyFileOverwrite(const std::string& source, const std::string& destination);
// Creates a file that must not exist yet, writes the bytes and flushes them to
// the disk. 0; else the system error code (the one for "file exists" when
// something is at the path, which is then left alone); a file that could not
// be written completely is removed.
int WriteNewFile(const std::string& path, const std::string& bytes);
// Deletes one file. False when it could not be deleted.
bool DeleteFileAt(const std::string& path);
// Moves a file to a path where nothing is yet (to another volume too), or a
// folder within its volume. 0, or the system error code (the one for "file
// exists" when something is at the destination) with the file where it was.
int MoveFileTo(const std::string& source, const std::string& destination);
// The path as the system's file calls take it (the host uses slashes).
std::string NativePath(const std::string& path);
// Puts the file at source in place of the one at destination in one step
// (a reader sees the old file or the new one, never a mix), written through
// to the disk. 0, or the system error code with both files as they were.
int ReplaceFileAtomically(const std::string& source, const std::string& destination);
// True when the path names a folder.
bool IsFolder(const std::string& path);
// What names one file or folder whatever the spelling of a path to it
// (letter case, a trailing separator, short names, links on the way): its
// volume and its index there.
struct FileIdentity {
    uint64_t volume = 0;
    uint64_t index = 0;
    bool operator==(const FileIdentity& other) const { return volume == other.volume && index == other.index; }
    bool operator!=(const FileIdentity& other) const { return !(*this == other); }
};
// False when the path names nothing the system can open.
bool IdentityOf(const std::string& path, FileIdentity& identity);
// The process's current directory; empty on failure.
std::string CurrentDirectory();
// Full path of the running executable; empty on failure.
std::string ExecutablePath();
// A mark that something lives as long as the process holding it: a file held
// open with its first byte locked. The system lets go of both when the
// holder ends, killed or not; the lock is seen from other sessions too.
constexpr intptr_t kNoFileMark = -1;
// Makes (or opens) the mark at path and holds it; kNoFileMark when another
// holds it or it cannot be made.
intptr_t HoldFileMark(const std::string& path);
// Lets go of a held mark (nothing for kNoFileMark); the file stays.
void ReleaseFileMark(intptr_t mark);
// Deletes the mark at path unless someone holds it. True when it is gone
// (or was never there); false while it is held or could not be deleted.
bool DeleteUnheldFileMark(const std::string& path);
// The system's own text for an error code it gave (GetLastError's on
// Windows, errno's on the host), without a closing line break; empty when
// it has none.
std::string ErrorMessage(int code);

}  // namespace zvos
