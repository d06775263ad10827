#pragma once
#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace zvtest {

// A fresh, empty folder below the system's temporary folder, removed with
// everything in it when the object goes. Tests never touch real user data.
class ScratchDir {
public:
    explicit ScratchDir(const std::string& tag = "zv");
    ~ScratchDir();
    ScratchDir(const ScratchDir&) = delete;
    ScratchDir& operator=(const ScratchDir&) = delete;

    const std::filesystem::path& Path() const { return m_path; }
    // Path of a file or folder inside the scratch folder (not created).
    std::filesystem::path operator/(const std::string& name) const { return m_path / name; }
    // Writes (or overwrites) a file inside the scratch folder and returns its path.
    std::filesystem::path WriteFile(const std::string& name, const std::string& bytes) const;

private:
    std::filesystem::path m_path;
};

// Sets a file's length through the program's own file class (sparse where the
// disk allows): the C runtime's truncate of the Windows build first walks the
// system's volumes to check free space, a walk that now and then fails under
// Wine while its mount manager starts.
void SetFileLength(const std::filesystem::path& path, std::uint64_t length);

// Whole contents of a file as bytes; empty when it cannot be read.
std::string ReadFileBytes(const std::filesystem::path& path);

// Every file below the folder, by its path relative to it, with its bytes.
using FolderFiles = std::map<std::string, std::string>;
FolderFiles FolderContents(const std::filesystem::path& folder);
// The files below the folder that were added, removed or changed since the
// contents taken before: empty when nothing on disk changed.
std::vector<std::string> FilesChangedSince(const FolderFiles& before, const std::filesystem::path& folder);

// A file from tests/fixtures.
std::filesystem::path FixturePath(const std::string& relative);

}  // namespace zvtest
