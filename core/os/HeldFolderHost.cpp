/*
 * Implements the held folder for the host build with POSIX descriptors. A HeldFolder keeps its
 * folder's own descriptor open, and every entry is opened, made, listed, renamed or removed
 * relative to it with the *at calls, so a path swapped for a link afterwards changes nothing. Open
 * refuses symbolic links (O_NOFOLLOW), devices, pipes and files with more than one name, and
 * records the entry's device and inode, a duplicate of the folder's descriptor and its name.
 * Delete, MoveTo and MoveOver first ask StillThere whether the name still leads to that device and
 * inode, then act by folder descriptor and name, and close the entry after. Reads and copies go
 * through the entry's own descriptor with pread, which leaves its file position alone.
 */
#include "core/os/HeldFolder.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

#include "core/os/FileSystemOs.h"

namespace zvos {

// The folder's descriptor, open from construction until the HeldFolder goes; every call on its
// entries works relative to it.
struct HeldFolder::Handle {
    int fd = -1;
    ~Handle()
    {
        if (fd >= 0) close(fd);
    }
};

struct HeldEntry::Handle {
    int fd = -1;
    // The folder it was opened in (its own descriptor) and its name there:
    // what is deleted or renamed is first seen to be this very entry.
    int folder = -1;
    std::string name;
    // Device and inode as fstat gave them at open; StillThere compares whatever the name now leads
    // to against these before any delete or rename.
    dev_t device = 0;
    ino_t inode = 0;
    ~Handle()
    {
        if (fd >= 0) close(fd);
        if (folder >= 0) close(folder);
    }
};

namespace {

// A copy goes through pieces of this size, as the Windows build copies.
const size_t kCopyPiece = 64 * 1024;

// Backslashes become slashes; only the path a HeldFolder is opened from needs it, since entry
// names are one level and carry no separator.
std::string Native(std::string path)
{
    for (char& c : path)
        if (c == '\\') c = '/';
    return path;
}

// Up to count bytes from offset on; fewer where the file ends.
int ReadRange(int fd, uint64_t offset, size_t count, std::string& bytes)
{
    // Sized to count first, then trimmed to what was read: a 100-byte file read at offset 90 for
    // 20 gives 10 bytes.
    bytes.resize(count);
    size_t done = 0;
    while (done < count) {
        const ssize_t got = pread(fd, &bytes[done], count - done, static_cast<off_t>(offset + done));
        if (got < 0) {
            // Interrupted by a signal: asked again; any other error keeps the bytes read so far
            // and returns the code.
            if (errno == EINTR) continue;
            bytes.resize(done);
            return errno;
        }
        if (got == 0) break;
        done += static_cast<size_t>(got);
    }
    bytes.resize(done);
    return 0;
}

// Reads from offset 0 up to the smaller of the file's current size and limit: ReadHead(10) on a
// 4-byte file gives 4 bytes.
int ReadFrom(int fd, uint64_t limit, std::string& bytes)
{
    bytes.clear();
    struct stat st;
    if (fstat(fd, &st) != 0) return errno;
    const uint64_t size = static_cast<uint64_t>(st.st_size);
    return ReadRange(fd, 0, static_cast<size_t>(size < limit ? size : limit), bytes);
}

int WriteAll(int fd, const char* data, size_t size)
{
    for (size_t done = 0; done < size;) {
        const ssize_t wrote = write(fd, data + done, size - done);
        if (wrote < 0) {
            if (errno == EINTR) continue;
            return errno;
        }
        // A write of nothing would loop forever, so it is reported as EIO.
        if (wrote == 0) return EIO;
        done += static_cast<size_t>(wrote);
    }
    return 0;
}

}  // namespace

// Only ENOENT counts here; ENOTDIR, met when a level on the way is a file, does not.
bool IsNotThereError(int error) { return error == ENOENT; }
bool IsExistsError(int error) { return error == EEXIST; }

// ---- HeldEntry

HeldEntry::HeldEntry() = default;
HeldEntry::~HeldEntry() = default;
HeldEntry::HeldEntry(HeldEntry&& other) noexcept = default;
HeldEntry& HeldEntry::operator=(HeldEntry&& other) noexcept = default;

bool HeldEntry::IsOpen() const { return m_handle != nullptr; }

void HeldEntry::Close() { m_handle.reset(); }

int HeldEntry::Read(std::string& bytes) const
{
    bytes.clear();
    // Closed: the error its open gave, or -1 when there was none to give.
    if (!m_handle) return m_error ? m_error : -1;
    // m_size is the size seen at open (or as written since); ReadFrom caps again at
    // kMaxWholeFileBytes should the file have grown.
    if (m_size > kMaxWholeFileBytes) return kErrorFileTooLarge;
    return ReadFrom(m_handle->fd, kMaxWholeFileBytes, bytes);
}

int HeldEntry::ReadHead(size_t count, std::string& bytes) const
{
    bytes.clear();
    if (!m_handle) return m_error ? m_error : -1;
    return ReadFrom(m_handle->fd, count, bytes);
}

int HeldEntry::ReadAt(uint64_t offset, size_t count, std::string& bytes) const
{
    bytes.clear();
    if (!m_handle) return m_error ? m_error : -1;
    return ReadRange(m_handle->fd, offset, count, bytes);
}

namespace {

// The whole of from into to from its start, from's times kept. 0, the
// system's code, or -1 for a copy not as long as size.
int CopyBytes(int from, int to, uint64_t size)
{
    int error = 0;
    std::string chunk(kCopyPiece, '\0');
    // Copies 64 KiB pieces until pread returns 0: a 150 KiB file goes as pieces of 64, 64 and 22
    // KiB. Any error ends the loop.
    for (off_t at = 0; !error;) {
        const ssize_t got = pread(from, &chunk[0], kCopyPiece, at);
        if (got < 0) {
            if (errno == EINTR) continue;
            error = errno;
            break;
        }
        if (got == 0) break;
        error = WriteAll(to, chunk.data(), static_cast<size_t>(got));
        at += got;
    }
    struct stat st;
    // size is the length recorded when the source was opened, so a source that grew or shrank
    // since, or a short copy, gives -1.
    if (!error && (fstat(to, &st) != 0 || static_cast<uint64_t>(st.st_size) != size)) error = -1;
    if (!error && fstat(from, &st) == 0) {
        // Access and change times both come from the source; a failing futimens is not reported.
        const struct timespec times[2] = {st.st_atim, st.st_mtim};
        futimens(to, times);
    }
    return error;
}

}  // namespace

int HeldEntry::CopyTo(const HeldFolder& folder, const std::string& name) const
{
    // Folders are not copied; a closed entry gives its open error.
    if (!m_handle || m_folder) return m_error ? m_error : -1;
    if (!folder.IsOpen()) return folder.Error() ? folder.Error() : -1;
    if (!IsOneLevelName(name)) return kErrorNotReachedDirectly;
    // O_EXCL with O_NOFOLLOW fails with EEXIST on anything under the name, a dangling link too, so
    // nothing there is written through.
    const int to =
        openat(folder.m_handle->fd, name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (to < 0) return errno;
    const int error = CopyBytes(m_handle->fd, to, m_size);
    close(to);
    if (error) unlinkat(folder.m_handle->fd, name.c_str(), 0);
    return error;
}

int HeldEntry::CopyInto(HeldEntry& to) const
{
    if (!m_handle || m_folder) return m_error ? m_error : -1;
    if (!to.m_handle || to.m_folder) return to.m_error ? to.m_error : -1;
    const int error = CopyBytes(m_handle->fd, to.m_handle->fd, m_size);
    if (!error) to.m_size = m_size;
    return error;
}

namespace {

// The entry under its name in its folder is still the one open.
bool StillThere(const int folder, const std::string& name, dev_t device, ino_t inode)
{
    struct stat st;
    // AT_SYMLINK_NOFOLLOW: a link put under the name since has an inode of its own and fails the
    // match.
    return fstatat(folder, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 && st.st_dev == device && st.st_ino == inode;
}

}  // namespace

int HeldEntry::Delete()
{
    if (!m_handle) return m_error ? m_error : -1;
    int error = 0;
    if (!StillThere(m_handle->folder, m_handle->name, m_handle->device, m_handle->inode))
        error = kErrorNotReachedDirectly;
    else if (unlinkat(m_handle->folder, m_handle->name.c_str(), m_folder ? AT_REMOVEDIR : 0) != 0)
        error = errno;
    m_handle.reset();
    return error;
}

bool HeldEntry::Identify(FileIdentity& identity) const
{
    struct stat info = {};
    if (!m_handle || fstat(m_handle->fd, &info) != 0) return false;
    identity.volume = static_cast<uint64_t>(info.st_dev);
    identity.index = static_cast<uint64_t>(info.st_ino);
    return true;
}

int HeldEntry::MoveTo(const HeldFolder& folder, const std::string& name)
{
    if (!m_handle) return m_error ? m_error : -1;
    if (!folder.IsOpen()) return folder.Error() ? folder.Error() : -1;
    if (!IsOneLevelName(name)) return kErrorNotReachedDirectly;
    int error = 0;
    if (!StillThere(m_handle->folder, m_handle->name, m_handle->device, m_handle->inode)) {
        error = kErrorNotReachedDirectly;
    } else if (renameat2(m_handle->folder, m_handle->name.c_str(), folder.m_handle->fd, name.c_str(),
                         RENAME_NOREPLACE) != 0) {
        error = errno;
        // Another volume: the file's copy there, whole before it takes the
        // name, then the file goes.
        if (error == EXDEV && !m_folder) {
            // The copy takes name only once whole, so a stop midway leaves at most the ".tmp"
            // file.
            const std::string copy = name + ".tmp";
            error = CopyTo(folder, copy);
            if (!error &&
                renameat2(folder.m_handle->fd, copy.c_str(), folder.m_handle->fd, name.c_str(), RENAME_NOREPLACE) != 0)
                error = errno;
            // When the source cannot be removed, the copy under name goes again, so the file is
            // not left in two places.
            if (!error && unlinkat(m_handle->folder, m_handle->name.c_str(), 0) != 0) {
                error = errno;
                unlinkat(folder.m_handle->fd, name.c_str(), 0);
            }
            if (error) unlinkat(folder.m_handle->fd, copy.c_str(), 0);
        }
    }
    m_handle.reset();
    return error;
}

int HeldEntry::MoveOver(const HeldFolder& folder, const std::string& name)
{
    if (!m_handle) return m_error ? m_error : -1;
    if (!folder.IsOpen()) return folder.Error() ? folder.Error() : -1;
    // Only files move over; a folder gives kErrorNotReachedDirectly.
    if (!IsOneLevelName(name) || m_folder) return kErrorNotReachedDirectly;
    int error = 0;
    if (!StillThere(m_handle->folder, m_handle->name, m_handle->device, m_handle->inode))
        error = kErrorNotReachedDirectly;
    else if (renameat(m_handle->folder, m_handle->name.c_str(), folder.m_handle->fd, name.c_str()) != 0)
        error = errno;
    m_handle.reset();
    return error;
}

// ---- HeldFolder

HeldFolder::HeldFolder() = default;
HeldFolder::~HeldFolder() = default;
HeldFolder::HeldFolder(HeldFolder&& other) noexcept = default;
HeldFolder& HeldFolder::operator=(HeldFolder&& other) noexcept = default;

HeldFolder::HeldFolder(const std::string& path) : m_path(path)
{
    // Links along the path are followed; O_DIRECTORY fails with ENOTDIR for anything but a folder.
    const int fd = open(Native(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) {
        m_error = errno;
        return;
    }
    m_handle = std::make_unique<Handle>();
    m_handle->fd = fd;
}

HeldFolder::HeldFolder(const HeldFolder& parent, const std::string& name, FileIdentity* identity)
    : m_path(parent.PathOf(name))
{
    if (!parent.m_handle) {
        m_error = parent.m_error ? parent.m_error : -1;
        return;
    }
    if (!IsOneLevelName(name)) {
        m_error = kErrorNotReachedDirectly;
        return;
    }
    // No O_DIRECTORY here: a non-folder opens and is refused by the fstat below with ENOTDIR.
    // O_NONBLOCK keeps a pipe from blocking the open; ELOOP from O_NOFOLLOW means the name is a
    // link.
    const int fd = openat(parent.m_handle->fd, name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        m_error = errno == ELOOP ? kErrorNotReachedDirectly : errno;
        return;
    }
    m_handle = std::make_unique<Handle>();
    m_handle->fd = fd;
    struct stat st;
    if (fstat(fd, &st) != 0 || !S_ISDIR(st.st_mode)) {
        m_error = ENOTDIR;
        m_handle.reset();
        return;
    }
    if (identity) {
        identity->volume = static_cast<uint64_t>(st.st_dev);
        identity->index = static_cast<uint64_t>(st.st_ino);
    }
}

bool HeldFolder::IsOpen() const { return m_handle != nullptr; }

std::string HeldFolder::PathOf(const std::string& name) const
{
    // "C:\x" with "y" gives "C:\x\y"; "C:\" with "y" gives "C:\y".
    if (m_path.empty() || m_path.back() == '\\' || m_path.back() == '/') return m_path + name;
    return m_path + "\\" + name;
}

int HeldFolder::List(std::vector<ListedEntry>& entries) const
{
    entries.clear();
    if (!m_handle) return m_error ? m_error : -1;
    // fdopendir takes the descriptor and closedir closes it, so a duplicate is given and the held
    // one stays open.
    const int fd = dup(m_handle->fd);
    if (fd < 0) return errno;
    DIR* dir = fdopendir(fd);
    if (!dir) {
        close(fd);
        return errno;
    }
    // The duplicate shares the held descriptor's position, which an earlier listing leaves at the
    // end; rewinding starts over.
    rewinddir(dir);
    int error = 0;
    for (;;) {
        // Cleared so that a null from readdir tells the end (errno still 0) from a failure.
        errno = 0;
        const dirent* found = readdir(dir);
        if (!found) {
            error = errno;
            break;
        }
        if (!std::strcmp(found->d_name, ".") || !std::strcmp(found->d_name, "..")) continue;
        ListedEntry entry;
        entry.name = found->d_name;
        struct stat st;
        // Should fstatat fail the entry is still listed, as an unmarked file of size 0; sizes are
        // given for regular files only.
        if (fstatat(m_handle->fd, found->d_name, &st, AT_SYMLINK_NOFOLLOW) == 0) {
            entry.markedLink = S_ISLNK(st.st_mode);
            entry.folder = S_ISDIR(st.st_mode);
            entry.size = S_ISREG(st.st_mode) ? static_cast<uint64_t>(st.st_size) : 0;
        }
        entries.push_back(std::move(entry));
    }
    closedir(dir);
    return error;
}

HeldEntry HeldFolder::Open(const std::string& name, EntryUse use) const
{
    (void)use;
    HeldEntry entry;
    if (Refuses(name, entry)) return entry;
    const int fd = openat(m_handle->fd, name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        entry.m_error = errno == ELOOP ? kErrorNotReachedDirectly : errno;
        return entry;
    }
    // From here held owns fd, so each early return closes it.
    auto held = std::make_unique<HeldEntry::Handle>();
    held->fd = fd;
    struct stat st;
    if (fstat(fd, &st) != 0) {
        entry.m_error = errno;
        return entry;
    }
    // Neither a device nor a pipe, nor a file with another name elsewhere.
    if ((!S_ISREG(st.st_mode) && !S_ISDIR(st.st_mode)) || (S_ISREG(st.st_mode) && st.st_nlink > 1)) {
        entry.m_error = kErrorNotReachedDirectly;
        return entry;
    }
    // The entry keeps its own copy of the folder descriptor, so it can still be deleted or renamed
    // after the HeldFolder goes.
    held->folder = dup(m_handle->fd);
    if (held->folder < 0) {
        entry.m_error = errno;
        return entry;
    }
    held->name = name;
    held->device = st.st_dev;
    held->inode = st.st_ino;
    entry.m_folder = S_ISDIR(st.st_mode);
    // Read-only judged by the owner's write bit alone.
    entry.m_readOnly = S_ISREG(st.st_mode) && (st.st_mode & S_IWUSR) == 0;
    entry.m_size = S_ISREG(st.st_mode) ? static_cast<uint64_t>(st.st_size) : 0;
    entry.m_handle = std::move(held);
    return entry;
}

bool HeldFolder::HoldsFile(const std::string& name) const
{
    // A link, a file with other names, a folder or a missing name all give false.
    const HeldEntry entry = Open(name, EntryUse::kLook);
    return entry.IsOpen() && !entry.IsFolder();
}

int HeldFolder::MakeFolder(const std::string& name) const
{
    if (!m_handle) return m_error ? m_error : -1;
    if (!IsOneLevelName(name)) return kErrorNotReachedDirectly;
    // mkdirat does not follow a link under the name (EEXIST); mode 0777 is narrowed by the umask.
    return mkdirat(m_handle->fd, name.c_str(), 0777) == 0 ? 0 : errno;
}

HeldEntry HeldFolder::CreateNew(const std::string& name) const
{
    HeldEntry entry;
    if (Refuses(name, entry)) return entry;
    // Made in the folder held itself, whatever its path leads to now.
    const int fd = openat(m_handle->fd, name.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (fd < 0) {
        entry.m_error = errno;
        return entry;
    }
    auto held = std::make_unique<HeldEntry::Handle>();
    held->fd = fd;
    struct stat st;
    held->folder = dup(m_handle->fd);
    // Made but not trackable: the new file is removed by name again, and held closes its
    // descriptor.
    if (fstat(fd, &st) != 0 || held->folder < 0) {
        entry.m_error = errno;
        unlinkat(m_handle->fd, name.c_str(), 0);
        return entry;
    }
    // m_size starts at 0 and Write adds to it.
    held->name = name;
    held->device = st.st_dev;
    held->inode = st.st_ino;
    entry.m_handle = std::move(held);
    return entry;
}

int HeldEntry::Write(const void* bytes, size_t size)
{
    if (!m_handle) return m_error ? m_error : -1;
    const int error = WriteAll(m_handle->fd, static_cast<const char*>(bytes), size);
    // Counts appended bytes: writes of 10 then 5 leave 15, the length a later copy from this entry
    // is checked against.
    if (!error) m_size += size;
    return error;
}

int HeldFolder::WriteNew(const std::string& name, const std::string& bytes) const
{
    HeldEntry file = CreateNew(name);
    if (!file.IsOpen()) return file.Error();
    int error = file.Write(bytes.data(), bytes.size());
    // fsync puts the bytes on disk before 0 is returned; on any failure Delete removes the file,
    // after StillThere finds it under its name.
    if (!error && fsync(file.m_handle->fd) != 0) error = errno;
    if (error) file.Delete();
    return error;
}

// EISDIR, the code this build gets for a folder where a file was wanted.
int ErrorOfAFolder() { return EISDIR; }

}  // namespace zvos
