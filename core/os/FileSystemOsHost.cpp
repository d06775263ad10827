/*
 * Implements the portable file helpers on a POSIX host. Each function first turns the caller's
 * backslashes into slashes with ToNative. Paths the system hands back (the current directory, the
 * executable) are turned back with FromNative, so callers only ever see backslashes. Failures come
 * back as errno values where the header promises a system code. File marks are descriptors holding
 * an open-file-description lock on byte 0, so HoldFileMark, ReleaseFileMark and
 * DeleteUnheldFileMark all rely on LockFirstByte taking the same kind of lock.
 */
#include "core/os/FileSystemOs.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <fcntl.h>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

namespace zvos {
namespace {

// Taken by value, so the caller's string keeps its backslashes.
std::string ToNative(std::string p)
{
    for (char& c : p)
        if (c == '\\') c = '/';
    return p;
}

// The inverse of ToNative, for paths the system returns.
std::string FromNative(std::string p)
{
    for (char& c : p)
        if (c == '/') c = '\\';
    return p;
}

}  // namespace

bool AccessExists(const std::string& path) { return access(ToNative(path).c_str(), F_OK) == 0; }

bool HasAttributes(const std::string& path)
{
    struct stat st;
    return stat(ToNative(path).c_str(), &st) == 0;
}

int MakeDirectory(const std::string& path) { return mkdir(ToNative(path).c_str(), 0777) == 0 ? 0 : errno; }

bool QueryFileSize(const std::string& path, uint32_t& size)
{
    struct stat st;
    if (stat(ToNative(path).c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return false;
    // Only the low 32 bits survive: a 5 GiB file (5368709120 bytes) reports 1073741824. A folder
    // or other non-regular path gives false.
    size = static_cast<uint32_t>(static_cast<uint64_t>(st.st_size));
    return true;
}

int ReadWholeFile(const std::string& path, std::string& bytes)
{
    bytes.clear();
    std::string native = ToNative(path);
    struct stat st;
    // The size is measured before opening, so an oversized file is refused without reading a byte.
    if (stat(native.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return -1;
    if (static_cast<uint64_t>(st.st_size) > kMaxWholeFileBytes) return kErrorFileTooLarge;
    FILE* f = std::fopen(native.c_str(), "rb");
    if (!f) return -1;
    // Read straight into the result, as the Windows build does, where a
    // buffer of its own on the stack would keep the file's text.
    int result = 0;
    size_t done = 0;
    // Sized to the measured length; the loop then reads until fread returns 0, so a file that
    // changed meanwhile is still read to its real end.
    bytes.resize(static_cast<size_t>(st.st_size));
    for (;;) {
        if (done == bytes.size()) {
            // A file that grew since it was measured: read on, to the limit.
            if (bytes.size() >= kMaxWholeFileBytes) {
                if (std::fgetc(f) == EOF) break;
                bytes.clear();
                done = 0;
                result = kErrorFileTooLarge;
                break;
            }
            // Grows in 64 KiB steps, capped at the limit: a file measured at 10 bytes that grew
            // gets room for 65546.
            bytes.resize(std::min<size_t>(kMaxWholeFileBytes, bytes.size() + 65536));
        }
        const size_t n = std::fread(&bytes[done], 1, bytes.size() - done, f);
        if (n == 0) break;
        done += n;
    }
    // Trims to what was read, e.g. when the file shrank after stat.
    bytes.resize(done);
    // A read error gives -1 only when the size refusal has not already set the result; the partial
    // bytes stay.
    if (result == 0 && std::ferror(f)) result = -1;
    std::fclose(f);
    return result;
}

bool CopyFileOverwrite(const std::string& source, const std::string& destination)
{
    const std::string from = ToNative(source), to = ToNative(destination);
    struct stat a, b;
    if (stat(from.c_str(), &a) != 0 || !S_ISREG(a.st_mode)) return false;
    // Copying a file onto itself would truncate it first.
    if (stat(to.c_str(), &b) == 0 && a.st_dev == b.st_dev && a.st_ino == b.st_ino) return false;
    FILE* in = std::fopen(from.c_str(), "rb");
    if (!in) return false;
    // "wb" truncates any file already at the destination.
    FILE* out = std::fopen(to.c_str(), "wb");
    if (!out) {
        std::fclose(in);
        return false;
    }
    char buf[4096];
    size_t n;
    bool ok = true;
    while ((n = std::fread(buf, 1, sizeof buf, in)) > 0)
        if (std::fwrite(buf, 1, n, out) != n) {
            ok = false;
            break;
        }
    if (std::ferror(in)) ok = false;
    std::fclose(in);
    // Closing the output flushes its buffer, so a failed close counts as a failed copy.
    if (std::fclose(out) != 0) ok = false;
    return ok;
}

int WriteNewFile(const std::string& path, const std::string& bytes)
{
    const std::string native = ToNative(path);
    // O_EXCL makes the open fail with EEXIST when anything is at the path, leaving it untouched.
    // The umask still trims 0666.
    const int fd = open(native.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0) return errno;
    int error = 0;
    for (size_t done = 0; done < bytes.size() && !error;) {
        const ssize_t n = write(fd, bytes.data() + done, bytes.size() - done);
        if (n > 0)
            done += static_cast<size_t>(n);
        else if (n < 0 && errno != EINTR)
            error = errno;
    }
    if (!error && fsync(fd) != 0) error = errno;
    if (close(fd) != 0 && !error) error = errno;
    // Only reached after this call created the file, so a file that existed before is never
    // unlinked.
    if (error) unlink(native.c_str());
    return error;
}

bool DeleteFileAt(const std::string& path) { return unlink(ToNative(path).c_str()) == 0; }

int MoveFileTo(const std::string& source, const std::string& destination)
{
    const std::string from = ToNative(source), to = ToNative(destination);
    struct stat existing;
    // lstat, so even a dangling symbolic link at the destination counts as something there, which
    // rename would otherwise replace.
    if (lstat(to.c_str(), &existing) == 0) return EEXIST;
    if (rename(from.c_str(), to.c_str()) == 0) return 0;
    const int error = errno;
    if (error != EXDEV) return error;
    // Another file system: a copy, then the original goes.
    if (!CopyFileOverwrite(source, destination)) return EIO;
    if (unlink(from.c_str()) != 0) {
        const int left = errno;
        // The copy is removed again, so the file stays only at the source; unlink's errno is
        // returned.
        unlink(to.c_str());
        return left;
    }
    return 0;
}

std::string NativePath(const std::string& path) { return ToNative(path); }

std::string ErrorMessage(int code)
{
    char buffer[256] = {};
    // The GNU form returns the text, which need not be the buffer.
    const char* text = strerror_r(code, buffer, sizeof buffer);
    return text ? std::string(text) : std::string();
}

int ReplaceFileAtomically(const std::string& source, const std::string& destination)
{
    const std::string to = ToNative(destination);
    // rename replaces the destination in one step within a file system.
    if (std::rename(ToNative(source).c_str(), to.c_str()) != 0) return errno;
    // The new name must reach the disk too: sync the folder that holds it.
    std::string folder = to.substr(0, to.find_last_of('/') == std::string::npos ? 0 : to.find_last_of('/'));
    if (folder.empty()) folder = to.find('/') == 0 ? "/" : ".";
    const int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    // A failed folder sync is ignored: once rename succeeded, the result is 0.
    if (fd >= 0) {
        fsync(fd);
        close(fd);
    }
    return 0;
}

std::string CurrentDirectory()
{
    char buf[PATH_MAX];
    return getcwd(buf, sizeof buf) ? FromNative(buf) : std::string();
}

std::string ExecutablePath()
{
    char buf[PATH_MAX];
    // readlink writes no terminating NUL, so the returned length builds the string.
    ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
    if (n <= 0) return std::string();
    return FromNative(std::string(buf, static_cast<size_t>(n)));
}

bool IsFolder(const std::string& path)
{
    struct stat st;
    return stat(ToNative(path).c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool IdentityOf(const std::string& path, FileIdentity& identity)
{
    struct stat st;
    if (stat(ToNative(path).c_str(), &st) != 0) return false;
    identity.volume = static_cast<uint64_t>(st.st_dev);
    identity.index = static_cast<uint64_t>(st.st_ino);
    return true;
}

namespace {

// Locks of the open file, not of the process: a second open in the same
// process sees the first one's lock, as on Windows.
bool LockFirstByte(int fd)
{
    // Zero-initialised, so l_start is 0: the lock covers exactly the first byte.
    struct flock lock = {};
    lock.l_type = F_WRLCK;
    lock.l_whence = SEEK_SET;
    lock.l_len = 1;
    // F_OFD_SETLK does not wait: it fails at once while another open file holds the byte.
    return fcntl(fd, F_OFD_SETLK, &lock) == 0;
}

}  // namespace

intptr_t HoldFileMark(const std::string& path)
{
    // O_CREAT without O_EXCL, so an existing mark is reopened and only the lock decides who holds
    // it.
    const int fd = open(ToNative(path).c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0) return kNoFileMark;
    if (!LockFirstByte(fd)) {
        close(fd);
        return kNoFileMark;
    }
    return fd;
}

void ReleaseFileMark(intptr_t mark)
{
    // Closing the descriptor drops its lock.
    if (mark != kNoFileMark) close(static_cast<int>(mark));
}

bool DeleteUnheldFileMark(const std::string& path)
{
    const int fd = open(ToNative(path).c_str(), O_RDWR | O_CLOEXEC);
    // A missing mark counts as gone; any other open failure gives false.
    if (fd < 0) return errno == ENOENT;
    const bool unheld = LockFirstByte(fd);
    close(fd);
    return unheld && unlink(ToNative(path).c_str()) == 0;
}

}  // namespace zvos
