#include "mainwindow/dialogs/OpenedCopies.h"

#include <windows.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "core/os/HeldFolder.h"
#include "core/os/PathUtils.h"
#include "core/prefs/AppPrefMgr.h"
#include "core/store/AttachmentCrypter.h"

const char COpenedCopies::kRecordName[] = "Opened copies.txt";
const char COpenedCopies::kMailRecordName[] = "Mail folders.txt";

namespace {

// Tries a name and its numbered forms up to this many.
const int kMostNames = 100;

// A name the record may name: a plain file name in the folder itself.
bool IsPlainName(const CString& name)
{
    const std::string text = name.Std();
    if (text.empty() || text == "." || text == "..") return false;
    for (unsigned char c : text)
        if (c < 0x20 || c == '\\' || c == '/' || c == ':') return false;
    return true;
}

// "scan.pdf", "scan (2).pdf", "scan (3).pdf", ...
CString NumberedName(const CString& name, int n)
{
    if (n == 1) return name;
    const std::string text = name.Std();
    const size_t dot = text.rfind('.');
    const bool hasExtension = dot != std::string::npos && dot > 0;
    const std::string stem = hasExtension ? text.substr(0, dot) : text;
    const std::string extension = hasExtension ? text.substr(dot) : std::string();
    return CString((stem + " (" + std::to_string(n) + ")" + extension).c_str());
}

bool Identify(HANDLE file, unsigned long& volume, unsigned long long& index, DWORD& attributes)
{
    BY_HANDLE_FILE_INFORMATION info = {};
    if (!::GetFileInformationByHandle(file, &info)) return false;
    volume = info.dwVolumeSerialNumber;
    index = (static_cast<unsigned long long>(info.nFileIndexHigh) << 32) | info.nFileIndexLow;
    attributes = info.dwFileAttributes;
    return true;
}

bool Identify(HANDLE file, zvos::FileIdentity& identity)
{
    unsigned long volume = 0;
    unsigned long long index = 0;
    DWORD attributes = 0;
    if (!Identify(file, volume, index, attributes) || (attributes & FILE_ATTRIBUTE_REPARSE_POINT)) return false;
    identity.volume = volume;
    identity.index = index;
    return true;
}

bool WriteAll(HANDLE file, const void* data, size_t size)
{
    const char* bytes = static_cast<const char*>(data);
    while (size > 0) {
        DWORD written = 0;
        const DWORD piece = size > 0x100000 ? 0x100000 : static_cast<DWORD>(size);
        if (!::WriteFile(file, bytes, piece, &written, nullptr) || written == 0) return false;
        bytes += written;
        size -= written;
    }
    return true;
}

template <typename Number> bool ParseHex(const std::string& digits, Number& value)
{
    value = 0;
    for (char c : digits) {
        int digit;
        if (c >= '0' && c <= '9')
            digit = c - '0';
        else if (c >= 'a' && c <= 'f')
            digit = c - 'a' + 10;
        else
            return false;
        value = static_cast<Number>(value * 16 + digit);
    }
    return true;
}

std::string LineOf(unsigned long volume, unsigned long long index, const CString& name)
{
    char head[48];
    std::snprintf(head, sizeof head, "%08lx %016llx ", volume, index);
    return std::string(head) + name.Std() + "\r\n";
}

}  // namespace

COpenedCopies::COpenedCopies(const CString& folder, const char* recordName) : m_folder(folder), m_recordName(recordName)
{}

COpenedCopies COpenedCopies::InTemporaryFolder() { return COpenedCopies(CAppPrefMgr::GetTempDirectory()); }

COpenedCopies COpenedCopies::MailFolders() { return COpenedCopies(CAppPrefMgr::GetTempDirectory(), kMailRecordName); }

CString COpenedCopies::RecordPath() const { return JoinPath(m_folder, m_recordName); }

zvos::HeldFolder COpenedCopies::Held() const
{
    // The program's own folder, reached directly below the system's
    // temporary folder: a link in its place leads elsewhere.
    std::string parent, name;
    if (m_folder.IsEmpty() || !zvos::SplitLastLevel(m_folder.Std(), parent, name)) return zvos::HeldFolder();
    return zvos::HeldFolder(zvos::HeldFolder(parent), name);
}

HANDLE COpenedCopies::OpenRecord(const zvos::HeldFolder& folder, DWORD access, bool create) const
{
    // The record as the one check finds it, then opened by its path for
    // writing: used only when that handle is the same file, so that nothing
    // put in its place meanwhile (a link) is ever written to.
    const zvos::HeldEntry record = folder.Open(m_recordName.Std(), zvos::EntryUse::kLook);
    zvos::FileIdentity expected;
    if (record.IsOpen()) {
        if (record.IsFolder() || !record.Identify(expected)) return INVALID_HANDLE_VALUE;
    } else if (!create || !zvos::IsNotThereError(record.Error())) {
        return INVALID_HANDLE_VALUE;
    }
    HANDLE file = ::CreateFileA(RecordPath(), access, FILE_SHARE_READ, nullptr,
                                record.IsOpen() ? OPEN_EXISTING : CREATE_NEW, FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    if (file == INVALID_HANDLE_VALUE) return file;
    zvos::FileIdentity opened;
    bool same = Identify(file, opened) && (!record.IsOpen() || opened == expected);
    // A record just made is the folder's own entry too.
    if (same && !record.IsOpen()) {
        const zvos::HeldEntry made = folder.Open(m_recordName.Std(), zvos::EntryUse::kLook);
        zvos::FileIdentity madeIdentity;
        same = made.IsOpen() && made.Identify(madeIdentity) && madeIdentity == opened;
    }
    if (!same) {
        ::CloseHandle(file);
        return INVALID_HANDLE_VALUE;
    }
    return file;
}

std::vector<COpenedCopies::Entry> COpenedCopies::ReadRecord(const zvos::HeldFolder& folder) const
{
    std::vector<Entry> entries;
    std::string text;
    // Read only when it is the folder's own file: a link could name any.
    const zvos::HeldEntry record = folder.Open(m_recordName.Std(), zvos::EntryUse::kRead);
    if (!record.IsOpen() || record.IsFolder() || record.ReadHead(1u << 20, text) != 0) return entries;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        std::string line = text.substr(start, end - start);
        start = end + 1;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        // A line cut short by a kill, or one the program never writes,
        // names nothing.
        unsigned long lineVolume = 0;
        unsigned long long lineIndex = 0;
        if (line.size() < 27 || line[8] != ' ' || line[25] != ' ' || !ParseHex(line.substr(0, 8), lineVolume) ||
            !ParseHex(line.substr(9, 16), lineIndex))
            continue;
        Entry entry;
        entry.volume = lineVolume;
        entry.index = lineIndex;
        entry.name = CString(line.substr(26).c_str());
        if (IsPlainName(entry.name) && entry.name.CompareNoCase(kRecordName) != 0 &&
            entry.name.CompareNoCase(kMailRecordName) != 0)
            entries.push_back(entry);
    }
    return entries;
}

bool COpenedCopies::AppendRecord(const zvos::HeldFolder& folder, const Entry& entry) const
{
    HANDLE file = OpenRecord(folder, FILE_APPEND_DATA | FILE_READ_ATTRIBUTES, true);
    if (file == INVALID_HANDLE_VALUE) return false;
    const std::string line = LineOf(entry.volume, entry.index, entry.name);
    const bool ok = WriteAll(file, line.data(), line.size()) && ::FlushFileBuffers(file);
    ::CloseHandle(file);
    return ok;
}

bool COpenedCopies::WriteRecord(const zvos::HeldFolder& folder, const std::vector<Entry>& entries) const
{
    if (entries.empty()) {
        // Only the record itself, never a link in its place.
        zvos::HeldEntry record = folder.Open(m_recordName.Std(), zvos::EntryUse::kChange);
        if (!record.IsOpen()) return zvos::IsNotThereError(record.Error());
        return !record.IsFolder() && record.Delete() == 0;
    }
    std::string text;
    for (const Entry& entry : entries) text += LineOf(entry.volume, entry.index, entry.name);
    HANDLE file = OpenRecord(folder, GENERIC_WRITE | FILE_READ_ATTRIBUTES, false);
    if (file == INVALID_HANDLE_VALUE) return false;
    // Shorter than before: the lines kept, then the end moved up to them.
    const bool ok = WriteAll(file, text.data(), text.size()) && ::SetEndOfFile(file) && ::FlushFileBuffers(file);
    ::CloseHandle(file);
    return ok;
}

COpenedCopies::Removal COpenedCopies::Remove(const zvos::HeldFolder& folder, const Entry& entry) const
{
    // Through the one check: a link under that name, or a file with other
    // names too, is not the copy the program made, whatever it leads to.
    zvos::HeldEntry file = folder.Open(entry.name.Std(), zvos::EntryUse::kChange);
    if (!file.IsOpen()) {
        if (zvos::IsNotThereError(file.Error())) return Removal::Gone;
        return file.Error() == zvos::kErrorNotReachedDirectly ? Removal::NotOurs : Removal::Held;
    }
    zvos::FileIdentity identity;
    if (!file.Identify(identity)) return Removal::Held;
    // Another file or folder under that name now: not the one the program
    // made.
    if (identity.volume != entry.volume || identity.index != entry.index) return Removal::NotOurs;
    if (file.IsFolder()) {
        // The program's own folder, with what is in it, never through a
        // link (a link stays, and the folder with it).
        file.Close();
        if (zvos::RemoveTree(folder, entry.name.Std()) != 0) return Removal::Held;
        return zvos::IsNotThereError(folder.Open(entry.name.Std(), zvos::EntryUse::kLook).Error()) ? Removal::Gone
                                                                                                   : Removal::Held;
    }
    if (file.Delete() != 0) return Removal::Held;
    // A viewer that let it be deleted but still has it open keeps it until
    // it lets go: still there, so still to be removed.
    return zvos::IsNotThereError(folder.Open(entry.name.Std(), zvos::EntryUse::kLook).Error()) ? Removal::Gone
                                                                                               : Removal::Held;
}

std::vector<CString> COpenedCopies::RemoveAll()
{
    std::vector<CString> held;
    const zvos::HeldFolder folder = Held();
    if (!folder.IsOpen()) return held;
    const std::vector<Entry> entries = ReadRecord(folder);
    std::vector<Entry> kept;
    for (const Entry& entry : entries) {
        if (Remove(folder, entry) != Removal::Held) continue;
        kept.push_back(entry);
        held.push_back(JoinPath(m_folder, entry.name));
    }
    if (kept.size() != entries.size() || (entries.empty() && folder.HoldsFile(m_recordName.Std())))
        WriteRecord(folder, kept);
    return held;
}

bool COpenedCopies::RemoveNamed(const zvos::HeldFolder& folder, const CString& name)
{
    const std::vector<Entry> entries = ReadRecord(folder);
    std::vector<Entry> kept;
    bool removed = false;
    for (const Entry& entry : entries) {
        if (entry.name.CompareNoCase(name) == 0) {
            const Removal removal = Remove(folder, entry);
            removed = removed || removal == Removal::Gone;
            if (removal != Removal::Held) continue;
        }
        kept.push_back(entry);
    }
    if (kept.size() != entries.size()) WriteRecord(folder, kept);
    return removed;
}

bool COpenedCopies::HasAny() const
{
    const zvos::HeldFolder folder = Held();
    return folder.IsOpen() && !ReadRecord(folder).empty();
}

int COpenedCopies::Write(const CString& name, CAttachmentCrypter& crypter, CString& path)
{
    path.Empty();
    // The folder held once for the whole write: the copy is made in it, and
    // its line and an earlier copy's removal go through it too.
    const zvos::HeldFolder folder = Held();
    if (!IsPlainName(name) || !folder.IsOpen()) return -1;
    zvos::HeldEntry file;
    CString chosen;
    for (int n = 1; n <= kMostNames && !file.IsOpen(); ++n) {
        chosen = NumberedName(name, n);
        if (chosen.CompareNoCase(kRecordName) == 0 || chosen.CompareNoCase(kMailRecordName) == 0) continue;
        // A new file only: whatever is there already stays as it is, but the
        // program's own earlier copy under that name goes first unless a
        // viewer still holds it.
        for (int attempt = 0; attempt < 2 && !file.IsOpen(); ++attempt) {
            file = folder.CreateNew(chosen.Std());
            if (file.IsOpen()) break;
            const int error = file.Error();
            // Made anywhere but in the folder itself (a link put in its
            // place): gone again at once, and nothing is written.
            if (error != ERROR_FILE_EXISTS && error != ERROR_ALREADY_EXISTS) return error;
            if (attempt == 0 && !RemoveNamed(folder, chosen)) break;
        }
    }
    if (!file.IsOpen()) return -1;
    Entry entry;
    entry.name = chosen;
    zvos::FileIdentity identity;
    // Written down before any of its bytes: a kill from here on leaves a
    // copy the next start knows as its own.
    const bool known = file.Identify(identity);
    entry.volume = static_cast<unsigned long>(identity.volume);
    entry.index = identity.index;
    if (!known || !AppendRecord(folder, entry)) {
        const int error = ::GetLastError() ? (int)::GetLastError() : -1;
        file.Delete();
        return error;
    }
    const int result = crypter.DecryptInto([&](const uint8_t* data, size_t size) { return file.Write(data, size); });
    if (result != 0) {
        // Its line names a file no longer there: the next removal drops it.
        file.Delete();
        return result;
    }
    file.Close();
    path = JoinPath(m_folder, chosen);
    return 0;
}

int COpenedCopies::MakeFolder(const CString& name, CString& path, zvos::HeldFolder* held)
{
    path.Empty();
    const zvos::HeldFolder folder = Held();
    if (!IsPlainName(name) || !folder.IsOpen()) return -1;
    for (int n = 1; n <= kMostNames; ++n) {
        const CString chosen = NumberedName(name, n);
        if (chosen.CompareNoCase(kRecordName) == 0 || chosen.CompareNoCase(kMailRecordName) == 0) continue;
        const int error = folder.MakeFolder(chosen.Std());
        if (error == ERROR_ALREADY_EXISTS || error == ERROR_FILE_EXISTS) continue;
        if (error) return error;
        // Held as it is reached, and written down by what it is before
        // anything goes into it; a folder that is not reached directly (a
        // link put there meanwhile) is not used.
        zvos::FileIdentity identity;
        zvos::HeldFolder made(folder, chosen.Std(), &identity);
        if (!made.IsOpen()) return made.Error() ? made.Error() : -1;
        Entry entry;
        entry.name = chosen;
        entry.volume = static_cast<unsigned long>(identity.volume);
        entry.index = identity.index;
        if (!AppendRecord(folder, entry)) {
            const int failed = ::GetLastError() ? (int)::GetLastError() : -1;
            zvos::HeldEntry unused = folder.Open(chosen.Std(), zvos::EntryUse::kChange);
            zvos::FileIdentity unusedIdentity;
            if (unused.IsOpen() && unused.IsFolder() && unused.Identify(unusedIdentity) && unusedIdentity == identity)
                unused.Delete();
            return failed;
        }
        path = JoinPath(m_folder, chosen);
        if (held) *held = std::move(made);
        return 0;
    }
    return -1;
}

bool COpenedCopies::Remove(const CString& name)
{
    const zvos::HeldFolder folder = Held();
    return folder.IsOpen() && RemoveNamed(folder, name);
}
