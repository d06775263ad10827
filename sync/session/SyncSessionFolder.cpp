#include "sync/session/SyncSessionFolder.h"

#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <system_error>
#include <vector>

#include "core/os/FileSystemOs.h"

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

void CSyncSessionFolder::Remove()
{
    if (m_path.empty()) return;
    std::error_code error;
    fs::remove_all(Native(m_path), error);
    // The mark goes last: until the folder is gone, it is held.
    zvos::ReleaseFileMark(m_mark);
    m_mark = zvos::kNoFileMark;
    zvos::DeleteUnheldFileMark(MarkOf(m_path));
    m_path.clear();
}

int CSyncSessionFolder::SweepLeftovers(const std::string& base)
{
    std::error_code error;
    std::vector<fs::path> folders, marks;
    for (fs::directory_iterator it(Native(base), error), end; !error && it != end; it.increment(error)) {
        const std::string name = it->path().filename().string();
        if (name.compare(0, sizeof kFolderPrefix - 1, kFolderPrefix) != 0) continue;
        std::error_code kind;
        if (it->is_directory(kind))
            folders.push_back(it->path());
        else if (name.size() > sizeof kMarkSuffix - 1 &&
                 name.compare(name.size() - (sizeof kMarkSuffix - 1), std::string::npos, kMarkSuffix) == 0)
            marks.push_back(it->path());
    }
    int swept = 0;
    for (const fs::path& folder : folders) {
        fs::path mark = folder;
        mark += kMarkSuffix;
        // A mark that cannot be deleted is held by a running program: its
        // folder is a living session's.
        if (!zvos::DeleteUnheldFileMark(mark.string())) continue;
        std::error_code gone;
        fs::remove_all(folder, gone);
        if (!gone) ++swept;
    }
    // Marks whose folder went before them (a kill between the two).
    for (const fs::path& mark : marks) zvos::DeleteUnheldFileMark(mark.string());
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
