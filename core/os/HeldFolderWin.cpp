#include "core/os/HeldFolder.h"

#include <windows.h>

#include <cstring>
#include <utility>

#include "core/os/FileSystemOs.h"

namespace zvos {

struct HeldFolder::Handle {
    HANDLE handle = INVALID_HANDLE_VALUE;
    // What the system resolved the folder to: "\\?\C:\...", the prefix that
    // takes every name as it is. Every entry opened is checked against it.
    std::wstring final;
    ~Handle()
    {
        if (handle != INVALID_HANDLE_VALUE) CloseHandle(handle);
    }
};

struct HeldEntry::Handle {
    HANDLE handle = INVALID_HANDLE_VALUE;
    std::wstring final;
    ~Handle()
    {
        if (handle != INVALID_HANDLE_VALUE) CloseHandle(handle);
    }
};

namespace {

const size_t kChunk = 1 << 20;
// A copy goes through pieces of this size: a buffer as small comes from the
// heap, where one of kChunk is memory of its own that Wine maps, fills and
// lets go again for each copy, milliseconds a file.
const size_t kCopyPiece = 64 * 1024;

std::wstring Wide(const std::string& text)
{
    if (text.empty()) return std::wstring();
    const int n = MultiByteToWideChar(CP_ACP, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
    std::wstring wide(static_cast<size_t>(n), L'\0');
    MultiByteToWideChar(CP_ACP, 0, text.data(), static_cast<int>(text.size()), &wide[0], n);
    return wide;
}

// The name in the program's code page; empty when it has no exact spelling
// there (the program never gives such names).
std::string Narrow(const wchar_t* text)
{
    const int length = static_cast<int>(wcslen(text));
    if (length == 0) return std::string();
    BOOL lossy = FALSE;
    const int n = WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, text, length, nullptr, 0, nullptr, &lossy);
    if (n <= 0 || lossy) return std::string();
    std::string narrow(static_cast<size_t>(n), '\0');
    WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, text, length, &narrow[0], n, nullptr, &lossy);
    return lossy ? std::string() : narrow;
}

std::wstring Below(const std::wstring& folderFinal, const std::string& name)
{
    std::wstring path = folderFinal;
    if (path.empty() || path.back() != L'\\') path += L'\\';
    return path + Wide(name);
}

std::wstring FinalOf(HANDLE handle)
{
    wchar_t buffer[1024];
    const DWORD n = GetFinalPathNameByHandleW(handle, buffer, ARRAYSIZE(buffer), FILE_NAME_NORMALIZED);
    if (n > 0 && n < ARRAYSIZE(buffer)) return std::wstring(buffer, n);
    if (n == 0) return std::wstring();
    std::wstring longer(n, L'\0');
    const DWORD m = GetFinalPathNameByHandleW(handle, &longer[0], n, FILE_NAME_NORMALIZED);
    if (m == 0 || m >= n) return std::wstring();
    longer.resize(m);
    return longer;
}

bool SameNoCase(const std::wstring& a, const std::wstring& b)
{
    return a.size() == b.size() && CompareStringOrdinal(a.data(), static_cast<int>(a.size()), b.data(),
                                                        static_cast<int>(b.size()), TRUE) == CSTR_EQUAL;
}

int LastError()
{
    const DWORD error = GetLastError();
    return error ? static_cast<int>(error) : -1;
}

int ReadFrom(HANDLE handle, uint64_t limit, std::string& bytes)
{
    bytes.clear();
    LARGE_INTEGER start = {};
    if (!SetFilePointerEx(handle, start, nullptr, FILE_BEGIN)) return LastError();
    LARGE_INTEGER size;
    if (!GetFileSizeEx(handle, &size) || size.QuadPart < 0) return LastError();
    const uint64_t whole = static_cast<uint64_t>(size.QuadPart) < limit ? static_cast<uint64_t>(size.QuadPart) : limit;
    // Straight into the result: a buffer of its own would keep the bytes.
    bytes.resize(static_cast<size_t>(whole));
    size_t done = 0;
    while (done < whole) {
        const size_t left = static_cast<size_t>(whole) - done;
        DWORD got = 0;
        if (!ReadFile(handle, &bytes[done], left < kChunk ? static_cast<DWORD>(left) : static_cast<DWORD>(kChunk), &got,
                      nullptr)) {
            bytes.resize(done);
            return LastError();
        }
        if (got == 0) break;
        done += got;
    }
    bytes.resize(done);
    return 0;
}

bool DeleteByHandle(HANDLE handle)
{
    FILE_DISPOSITION_INFO disposition = {TRUE};
    return SetFileInformationByHandle(handle, FileDispositionInfo, &disposition, sizeof disposition) != FALSE;
}

int WriteAll(HANDLE handle, const char* data, size_t size)
{
    for (size_t done = 0; done < size;) {
        const size_t left = size - done;
        DWORD wrote = 0;
        if (!WriteFile(handle, data + done, left < kChunk ? static_cast<DWORD>(left) : static_cast<DWORD>(kChunk),
                       &wrote, nullptr) ||
            wrote == 0)
            return LastError();
        done += wrote;
    }
    return 0;
}

}  // namespace

bool IsNotThereError(int error) { return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND; }
bool IsExistsError(int error) { return error == ERROR_FILE_EXISTS || error == ERROR_ALREADY_EXISTS; }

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
    if (!m_handle) return m_error ? m_error : -1;
    if (m_size > kMaxWholeFileBytes) return kErrorFileTooLarge;
    return ReadFrom(m_handle->handle, kMaxWholeFileBytes, bytes);
}

int HeldEntry::ReadHead(size_t count, std::string& bytes) const
{
    bytes.clear();
    if (!m_handle) return m_error ? m_error : -1;
    return ReadFrom(m_handle->handle, count, bytes);
}

int HeldEntry::ReadAt(uint64_t offset, size_t count, std::string& bytes) const
{
    bytes.clear();
    if (!m_handle) return m_error ? m_error : -1;
    LARGE_INTEGER at;
    at.QuadPart = static_cast<LONGLONG>(offset);
    if (!SetFilePointerEx(m_handle->handle, at, nullptr, FILE_BEGIN)) return LastError();
    bytes.resize(count);
    size_t done = 0;
    while (done < count) {
        const size_t left = count - done;
        DWORD got = 0;
        if (!ReadFile(m_handle->handle, &bytes[done],
                      left < kChunk ? static_cast<DWORD>(left) : static_cast<DWORD>(kChunk), &got, nullptr)) {
            bytes.resize(done);
            return LastError();
        }
        if (got == 0) break;
        done += got;
    }
    bytes.resize(done);
    return 0;
}

namespace {

// The whole of from into to from its start, from's time of change kept. 0,
// the system's code, or -1 for a copy not as long as size.
int CopyBytes(HANDLE from, HANDLE to, uint64_t size)
{
    int error = 0;
    LARGE_INTEGER start = {};
    if (!SetFilePointerEx(from, start, nullptr, FILE_BEGIN)) error = LastError();
    std::string chunk(kCopyPiece, '\0');
    while (!error) {
        DWORD got = 0;
        if (!ReadFile(from, &chunk[0], static_cast<DWORD>(kCopyPiece), &got, nullptr)) {
            error = LastError();
            break;
        }
        if (got == 0) break;
        error = WriteAll(to, chunk.data(), got);
    }
    LARGE_INTEGER copied;
    if (!error && (!GetFileSizeEx(to, &copied) || static_cast<uint64_t>(copied.QuadPart) != size)) error = -1;
    FILETIME written;
    if (!error && GetFileTime(from, nullptr, nullptr, &written)) SetFileTime(to, nullptr, nullptr, &written);
    return error;
}

}  // namespace

int HeldEntry::CopyTo(const HeldFolder& folder, const std::string& name) const
{
    if (!m_handle || m_folder) return m_error ? m_error : -1;
    if (!folder.IsOpen()) return folder.Error() ? folder.Error() : -1;
    if (!IsOneLevelName(name)) return kErrorNotReachedDirectly;
    // A new file: nothing that is there, a link neither, is written through.
    HANDLE to = CreateFileW(Below(folder.m_handle->final, name).c_str(), GENERIC_WRITE | DELETE, 0, nullptr, CREATE_NEW,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
    if (to == INVALID_HANDLE_VALUE) return LastError();
    const int error = CopyBytes(m_handle->handle, to, m_size);
    if (error) DeleteByHandle(to);
    CloseHandle(to);
    return error;
}

int HeldEntry::CopyInto(HeldEntry& to) const
{
    if (!m_handle || m_folder) return m_error ? m_error : -1;
    if (!to.m_handle || to.m_folder) return to.m_error ? to.m_error : -1;
    const int error = CopyBytes(m_handle->handle, to.m_handle->handle, m_size);
    if (!error) to.m_size = m_size;
    return error;
}

void* HeldEntry::SystemHandle() const { return m_handle ? m_handle->handle : nullptr; }

int HeldEntry::Delete()
{
    if (!m_handle) return m_error ? m_error : -1;
    const int error = DeleteByHandle(m_handle->handle) ? 0 : LastError();
    m_handle.reset();
    return error;
}

namespace {

// A move to another volume: a copy under a name of its own beside name
// (so that a kill never leaves a piece under the name), that copy renamed
// to name where nothing may be, then the entry deleted.
int CopyAcross(HeldEntry& entry, const HeldFolder& folder, const std::string& name)
{
    const std::string copy = name + ".tmp";
    int error = entry.CopyTo(folder, copy);
    if (error) return error;
    HeldEntry made = folder.Open(copy, EntryUse::kChange);
    error = made.IsOpen() ? made.MoveTo(folder, name) : made.Error();
    if (error) {
        if (HeldEntry left = folder.Open(copy, EntryUse::kChange); left.IsOpen()) left.Delete();
        return error;
    }
    error = entry.Delete();
    // The copy just named goes again: the entry is still where it was.
    if (error) {
        if (HeldEntry named = folder.Open(name, EntryUse::kChange); named.IsOpen()) named.Delete();
    }
    return error;
}

}  // namespace

bool HeldEntry::Identify(FileIdentity& identity) const
{
    BY_HANDLE_FILE_INFORMATION info = {};
    if (!m_handle || !GetFileInformationByHandle(m_handle->handle, &info)) return false;
    identity.volume = info.dwVolumeSerialNumber;
    identity.index = (static_cast<uint64_t>(info.nFileIndexHigh) << 32) | info.nFileIndexLow;
    return true;
}

namespace {

// Renames the open entry to name in folder; over a file there only when
// replace. FALSE with the system's error set.
BOOL RenameTo(HANDLE handle, const std::wstring& folderFinal, const std::string& name, bool replace)
{
    // The rename takes the system's own spelling: "\??\" for "\\?\".
    std::wstring target = Below(folderFinal, name);
    if (target.compare(0, 4, L"\\\\?\\") == 0) target[1] = L'?', target[2] = L'?';
    std::string buffer(sizeof(FILE_RENAME_INFO) + target.size() * sizeof(wchar_t), '\0');
    auto* info = reinterpret_cast<FILE_RENAME_INFO*>(&buffer[0]);
    info->ReplaceIfExists = replace ? TRUE : FALSE;
    info->RootDirectory = nullptr;
    info->FileNameLength = static_cast<DWORD>(target.size() * sizeof(wchar_t));
    std::memcpy(info->FileName, target.data(), info->FileNameLength);
    return SetFileInformationByHandle(handle, FileRenameInfo, info, static_cast<DWORD>(buffer.size()));
}

}  // namespace

int HeldEntry::MoveTo(const HeldFolder& folder, const std::string& name)
{
    if (!m_handle) return m_error ? m_error : -1;
    if (!folder.IsOpen()) return folder.Error() ? folder.Error() : -1;
    if (!IsOneLevelName(name)) return kErrorNotReachedDirectly;
    int error = 0;
    if (!RenameTo(m_handle->handle, folder.m_handle->final, name, false)) {
        error = LastError();
        // Another volume: the file's copy there, whole before it takes the
        // name, then the file goes.
        if (error == ERROR_NOT_SAME_DEVICE && !m_folder) error = CopyAcross(*this, folder, name);
    }
    m_handle.reset();
    return error;
}

int HeldEntry::MoveOver(const HeldFolder& folder, const std::string& name)
{
    if (!m_handle) return m_error ? m_error : -1;
    if (!folder.IsOpen()) return folder.Error() ? folder.Error() : -1;
    if (!IsOneLevelName(name) || m_folder) return kErrorNotReachedDirectly;
    const int error = RenameTo(m_handle->handle, folder.m_handle->final, name, true) ? 0 : LastError();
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
    auto held = std::make_unique<Handle>();
    held->handle = CreateFileW(Wide(path).c_str(), FILE_READ_ATTRIBUTES | SYNCHRONIZE,
                               FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                               FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (held->handle == INVALID_HANDLE_VALUE) {
        m_error = LastError();
        return;
    }
    FILE_STANDARD_INFO standard = {};
    if (!GetFileInformationByHandleEx(held->handle, FileStandardInfo, &standard, sizeof standard)) {
        m_error = LastError();
        return;
    }
    if (!standard.Directory) {
        m_error = ERROR_DIRECTORY;
        return;
    }
    held->final = FinalOf(held->handle);
    if (held->final.empty()) {
        m_error = LastError();
        return;
    }
    // What it resolves to is what its entries are checked against; the
    // handle itself is let go, so that nothing the program does to the
    // folder meanwhile (a rename, its removal) waits on it.
    CloseHandle(held->handle);
    held->handle = INVALID_HANDLE_VALUE;
    m_handle = std::move(held);
}

HeldFolder::HeldFolder(const HeldFolder& parent, const std::string& name, FileIdentity* identity)
    : m_path(parent.PathOf(name))
{
    HeldEntry entry = parent.Open(name, EntryUse::kLook);
    if (!entry.IsOpen()) {
        m_error = entry.Error();
        return;
    }
    if (!entry.IsFolder()) {
        m_error = ERROR_DIRECTORY;
        return;
    }
    if (identity && !entry.Identify(*identity)) {
        m_error = LastError();
        return;
    }
    m_handle = std::make_unique<Handle>();
    m_handle->final = std::move(entry.m_handle->final);
}

bool HeldFolder::IsOpen() const { return m_handle != nullptr; }

std::string HeldFolder::PathOf(const std::string& name) const
{
    if (m_path.empty() || m_path.back() == '\\' || m_path.back() == '/') return m_path + name;
    return m_path + "\\" + name;
}

int HeldFolder::List(std::vector<ListedEntry>& entries) const
{
    entries.clear();
    if (!m_handle) return m_error ? m_error : -1;
    WIN32_FIND_DATAW data;
    HANDLE find = FindFirstFileExW(Below(m_handle->final, "*").c_str(), FindExInfoBasic, &data, FindExSearchNameMatch,
                                   nullptr, FIND_FIRST_EX_LARGE_FETCH);
    if (find == INVALID_HANDLE_VALUE) return LastError();
    do {
        if (!wcscmp(data.cFileName, L".") || !wcscmp(data.cFileName, L"..")) continue;
        ListedEntry entry;
        entry.name = Narrow(data.cFileName);
        entry.folder = (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
        // The listing holds the reparse tag of a marked entry.
        entry.markedLink =
            (data.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0 && IsLinkReparseTag(data.dwReserved0);
        entry.size = (static_cast<uint64_t>(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
        entries.push_back(std::move(entry));
    } while (FindNextFileW(find, &data));
    const DWORD error = GetLastError();
    FindClose(find);
    return error == ERROR_NO_MORE_FILES ? 0 : static_cast<int>(error);
}

HeldEntry HeldFolder::Open(const std::string& name, EntryUse use) const
{
    HeldEntry entry;
    if (Refuses(name, entry)) return entry;
    const std::wstring expected = Below(m_handle->final, name);
    DWORD access = FILE_READ_ATTRIBUTES | SYNCHRONIZE;
    if (use == EntryUse::kRead) access |= GENERIC_READ;
    if (use == EntryUse::kChange) access |= GENERIC_READ | DELETE;
    // The link itself where the system marks links; what it leads to where
    // it does not (Wine's links to files), which then lies elsewhere.
    auto held = std::make_unique<HeldEntry::Handle>();
    held->handle =
        CreateFileW(expected.c_str(), access, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                    OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    if (held->handle == INVALID_HANDLE_VALUE) {
        entry.m_error = LastError();
        return entry;
    }
    FILE_ATTRIBUTE_TAG_INFO tag = {};
    FILE_STANDARD_INFO standard = {};
    if (!GetFileInformationByHandleEx(held->handle, FileAttributeTagInfo, &tag, sizeof tag) ||
        !GetFileInformationByHandleEx(held->handle, FileStandardInfo, &standard, sizeof standard)) {
        entry.m_error = LastError();
        return entry;
    }
    // A file with another name elsewhere is not this folder's alone.
    if (((tag.FileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) && IsLinkReparseTag(tag.ReparseTag)) ||
        (!standard.Directory && standard.NumberOfLinks > 1)) {
        entry.m_error = kErrorNotReachedDirectly;
        return entry;
    }
    held->final = FinalOf(held->handle);
    if (!SameNoCase(held->final, expected)) {
        entry.m_error = kErrorNotReachedDirectly;
        return entry;
    }
    entry.m_folder = standard.Directory != FALSE;
    entry.m_readOnly = !standard.Directory && (tag.FileAttributes & FILE_ATTRIBUTE_READONLY) != 0;
    entry.m_size = standard.Directory ? 0 : static_cast<uint64_t>(standard.EndOfFile.QuadPart);
    entry.m_handle = std::move(held);
    return entry;
}

bool HeldFolder::HoldsFile(const std::string& name) const
{
    const HeldEntry entry = Open(name, EntryUse::kLook);
    return entry.IsOpen() && !entry.IsFolder();
}

int HeldFolder::MakeFolder(const std::string& name) const
{
    if (!m_handle) return m_error ? m_error : -1;
    if (!IsOneLevelName(name)) return kErrorNotReachedDirectly;
    return CreateDirectoryW(Below(m_handle->final, name).c_str(), nullptr) ? 0 : LastError();
}

HeldEntry HeldFolder::CreateNew(const std::string& name) const
{
    HeldEntry entry;
    if (Refuses(name, entry)) return entry;
    const std::wstring expected = Below(m_handle->final, name);
    auto held = std::make_unique<HeldEntry::Handle>();
    held->handle = CreateFileW(expected.c_str(), GENERIC_WRITE | GENERIC_READ | DELETE | SYNCHRONIZE, FILE_SHARE_READ,
                               nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (held->handle == INVALID_HANDLE_VALUE) {
        entry.m_error = LastError();
        return entry;
    }
    // Where the new file lies, asked of it: the folder held may have been
    // swapped for a link since, and the file made where it leads.
    held->final = FinalOf(held->handle);
    if (!SameNoCase(held->final, expected)) {
        entry.m_error = held->final.empty() ? LastError() : kErrorNotReachedDirectly;
        DeleteByHandle(held->handle);
        return entry;
    }
    entry.m_handle = std::move(held);
    return entry;
}

int HeldEntry::Write(const void* bytes, size_t size)
{
    if (!m_handle) return m_error ? m_error : -1;
    const int error = WriteAll(m_handle->handle, static_cast<const char*>(bytes), size);
    if (!error) m_size += size;
    return error;
}

int HeldFolder::WriteNew(const std::string& name, const std::string& bytes) const
{
    HeldEntry file = CreateNew(name);
    if (!file.IsOpen()) return file.Error();
    int error = file.Write(bytes.data(), bytes.size());
    if (!error && !FlushFileBuffers(file.m_handle->handle)) error = LastError();
    if (error) file.Delete();
    return error;
}

int ErrorOfAFolder() { return ERROR_ACCESS_DENIED; }

}  // namespace zvos
