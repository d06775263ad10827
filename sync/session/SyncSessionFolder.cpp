#include "sync/session/SyncSessionFolder.h"

#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <system_error>
#include <vector>

#include "core/os/FileSystemOs.h"
#include "core/os/HeldFolder.h"

namespace fs = std::filesystem;

namespace {

fs::path Native(const std::string& path) { return fs::path(zvos::NativePath(path)); }

class CFileWriter : public ISyncFileWriter {
public:
    explicit CFileWriter(std::FILE* file) : m_file(file) {}
    ~CFileWriter() override
    {
        if (m_file) std::fclose(m_file);
    }
    bool Write(const uint8_t* data, size_t size) override
    {
        return m_file && std::fwrite(data, 1, size, m_file) == size;
    }
    bool Close() override
    {
        if (!m_file) return false;
        const bool flushed = std::fflush(m_file) == 0;
        const bool closed = std::fclose(m_file) == 0;
        m_file = nullptr;
        return flushed && closed;
    }

private:
    std::FILE* m_file;
};

class CFileReader : public ISyncFileReader {
public:
    CFileReader(std::FILE* file, int64_t size) : m_file(file), m_size(size) {}
    ~CFileReader() override { std::fclose(m_file); }
    int64_t Size() const override { return m_size; }
    bool Read(uint8_t* buffer, size_t size) override { return std::fread(buffer, 1, size, m_file) == size; }

private:
    std::FILE* m_file;
    int64_t m_size;
};

}  // namespace

CSyncSessionFolder::~CSyncSessionFolder() { Remove(); }

namespace {

const char kFolderPrefix[] = "ZvSync-";
const char kMarkSuffix[] = ".lock";

std::string MarkOf(const std::string& folder) { return folder + kMarkSuffix; }

}  // namespace

int CSyncSessionFolder::Create(const std::string& base)
{
    Remove();
    static std::atomic<unsigned> serial{0};
    const auto now = std::chrono::steady_clock::now().time_since_epoch().count();
    for (int attempt = 0; attempt < 100; ++attempt) {
        const std::string candidate = base + (base.empty() || base.back() == '\\' ? "" : "\\") + kFolderPrefix +
                                      std::to_string(static_cast<unsigned long long>(now) % 1000000007ULL) + "-" +
                                      std::to_string(serial++);
        // The mark first: a sweep never finds the folder without it. One held
        // by another is another session's name.
        const intptr_t mark = zvos::HoldFileMark(MarkOf(candidate));
        if (mark == zvos::kNoFileMark) continue;
        std::error_code error;
        // create_directory answers false for a folder that was there already.
        if (fs::create_directory(Native(candidate), error)) {
            m_path = candidate;
            m_mark = mark;
            return 0;
        }
        zvos::ReleaseFileMark(mark);
        zvos::DeleteUnheldFileMark(MarkOf(candidate));
        if (error && error != std::errc::file_exists) return -1;
    }
    return -1;
}

namespace {
bool RemoveOwnTree(const std::string& folder);
}  // namespace

void CSyncSessionFolder::Remove()
{
    if (m_path.empty()) return;
    // Never through a link someone put there.
    RemoveOwnTree(m_path);
    // The mark goes last: until the folder is gone, it is held.
    zvos::ReleaseFileMark(m_mark);
    m_mark = zvos::kNoFileMark;
    zvos::DeleteUnheldFileMark(MarkOf(m_path));
    m_path.clear();
}

namespace {

bool IsDigits(const std::string& text, size_t from, size_t to)
{
    if (from >= to) return false;
    for (size_t i = from; i < to; ++i)
        if (text[i] < '0' || text[i] > '9') return false;
    return true;
}

// "ZvSync-<number>-<number>", the name Create gives, and nothing else.
bool IsSessionFolderName(const std::string& name)
{
    const size_t prefix = sizeof kFolderPrefix - 1;
    if (name.compare(0, prefix, kFolderPrefix) != 0) return false;
    const size_t dash = name.find('-', prefix);
    return dash != std::string::npos && IsDigits(name, prefix, dash) && IsDigits(name, dash + 1, name.size());
}

// Removes what lies below the folder name of parent and the folder, never
// through a link: a link stays (the program never makes one), and so do the
// folders that hold it. True when the folder is gone.
bool RemoveOwnTree(const zvos::HeldFolder& parent, const std::string& name)
{
    bool whole = true;
    {
        const zvos::HeldFolder folder(parent, name);
        if (!folder.IsOpen()) return zvos::IsNotThereError(folder.Error());
        std::vector<zvos::ListedEntry> entries;
        whole = folder.List(entries) == 0;
        for (const zvos::ListedEntry& entry : entries) {
            if (entry.markedLink || entry.name.empty()) {
                whole = false;
            } else if (entry.folder) {
                whole &= RemoveOwnTree(folder, entry.name);
            } else {
                zvos::HeldEntry file = folder.Open(entry.name, zvos::EntryUse::kChange);
                whole &= file.IsOpen() && file.Delete() == 0;
            }
        }
    }
    zvos::HeldEntry self = parent.Open(name, zvos::EntryUse::kChange);
    return whole && self.IsOpen() && self.IsFolder() && self.Delete() == 0;
}

bool RemoveOwnTree(const std::string& path)
{
    std::string parent, name;
    return zvos::SplitLastLevel(path, parent, name) && RemoveOwnTree(zvos::HeldFolder(parent), name);
}

}  // namespace

int CSyncSessionFolder::SweepLeftovers(const std::string& base)
{
    const zvos::HeldFolder held(base);
    std::vector<zvos::ListedEntry> entries;
    held.List(entries);
    std::vector<std::string> folders, marks;
    for (const zvos::ListedEntry& entry : entries) {
        const std::string& name = entry.name;
        // Links lead out of the temporary folder: never the program's.
        if (entry.markedLink) continue;
        if (IsSessionFolderName(name) && entry.folder)
            folders.push_back(name);
        else if (name.size() > sizeof kMarkSuffix - 1 &&
                 name.compare(name.size() - (sizeof kMarkSuffix - 1), std::string::npos, kMarkSuffix) == 0 &&
                 IsSessionFolderName(name.substr(0, name.size() - (sizeof kMarkSuffix - 1))))
            marks.push_back(name);
    }
    int swept = 0;
    for (const std::string& folder : folders) {
        // Only a folder with its mark beside it is a session's: one without
        // is someone else's of the same name.
        const std::string markName = folder + kMarkSuffix;
        if (!held.HoldsFile(markName)) continue;
        const std::string mark = held.PathOf(markName);
        // A mark another holds is a living session's. Held here while the
        // folder goes, so that no new session takes the name meanwhile, and
        // kept when the folder could not go whole: the next start tries again.
        const intptr_t mine = zvos::HoldFileMark(mark);
        if (mine == zvos::kNoFileMark) continue;
        const bool gone = RemoveOwnTree(held, folder);
        zvos::ReleaseFileMark(mine);
        if (!gone) continue;
        zvos::DeleteUnheldFileMark(mark);
        ++swept;
    }
    // Marks whose folder went before them (a kill between the two).
    for (const std::string& mark : marks)
        if (held.HoldsFile(mark) &&
            !zvos::HasAttributes(held.PathOf(mark.substr(0, mark.size() - (sizeof kMarkSuffix - 1)))))
            zvos::DeleteUnheldFileMark(held.PathOf(mark));
    return swept;
}

std::string CSyncSessionFolder::DatabasePath() const { return m_path + "\\" + kHandheldDatabaseFileName; }

std::string CSyncSessionFolder::AttachmentsFolder() const { return m_path + "\\TempAttachments"; }

std::string CSyncSessionFolder::IconsFolder() const { return m_path + "\\Icons"; }

std::string CSyncSessionFolder::PathFor(SyncBatch batch, const std::string& name) const
{
    if (m_path.empty() || !IsAcceptedSyncFileName(batch, name)) return std::string();
    switch (batch) {
    case SyncBatch::kDatabase: return DatabasePath();
    case SyncBatch::kAttachments: return AttachmentsFolder() + "\\" + name;
    case SyncBatch::kIcons: return IconsFolder() + "\\" + name;
    }
    return std::string();
}

std::unique_ptr<ISyncFileWriter> CSyncSessionFolder::CreateFile(SyncBatch batch, const std::string& name) const
{
    const std::string path = PathFor(batch, name);
    if (path.empty()) return nullptr;
    std::error_code error;
    fs::create_directories(Native(path).parent_path(), error);
    std::FILE* file = std::fopen(zvos::NativePath(path).c_str(), "wb");
    if (!file) return nullptr;
    return std::make_unique<CFileWriter>(file);
}

std::unique_ptr<ISyncFileReader> OpenSyncFileReader(const std::string& path)
{
    std::FILE* file = std::fopen(zvos::NativePath(path).c_str(), "rb");
    if (!file) return nullptr;
    if (std::fseek(file, 0, SEEK_END) != 0) {
        std::fclose(file);
        return nullptr;
    }
    const long size = std::ftell(file);
    if (size < 0 || std::fseek(file, 0, SEEK_SET) != 0) {
        std::fclose(file);
        return nullptr;
    }
    return std::make_unique<CFileReader>(file, static_cast<int64_t>(size));
}
