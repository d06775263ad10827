/*
 * Gives tests a private scratch folder and shared file helpers. Each ScratchDir claims a new
 * folder under the temporary directory and deletes it, with everything in it, when the object is
 * destroyed. The free functions write, read, resize and snapshot files. FilesChangedSince compares
 * a snapshot taken earlier by FolderContents with the folder as it is now.
 */
#include "tests/support/ScratchDir.h"

#include <atomic>
#include <chrono>
#include <fstream>
#include <sstream>
#include <system_error>
#include "framework/CFile.h"

#ifndef ZV_FIXTURES_DIR
// Unless the build supplies this value, the path is relative and resolves against the current
// working directory.
#define ZV_FIXTURES_DIR "tests/fixtures"
#endif

namespace fs = std::filesystem;

namespace zvtest {

ScratchDir::ScratchDir(const std::string& tag)
{
    // Shared by every ScratchDir in the process, so two folders made within the same clock tick
    // still get different names.
    static std::atomic<unsigned> counter{0};
    const auto stamp = std::chrono::steady_clock::now().time_since_epoch().count();
    // Names are tag-stamp-counter, for example zv-123-0. A name that already exists makes
    // create_directory return false with no error, and the loop tries zv-123-1. Any real error
    // throws instead.
    for (;;) {
        std::ostringstream name;
        name << tag << '-' << stamp << '-' << counter++;
        fs::path candidate = fs::temp_directory_path() / name.str();
        std::error_code ec;
        if (fs::create_directory(candidate, ec)) {
            m_path = candidate;
            return;
        }
        if (ec) throw fs::filesystem_error("cannot create scratch folder", candidate, ec);
    }
}

ScratchDir::~ScratchDir()
{
    // The error_code form keeps the destructor from throwing, so a file still open inside is
    // simply left behind.
    std::error_code ec;
    fs::remove_all(m_path, ec);
}

fs::path ScratchDir::WriteFile(const std::string& name, const std::string& bytes) const
{
    fs::path p = m_path / name;
    // A name such as "sub/a.txt" gets its subfolder created first.
    fs::create_directories(p.parent_path());
    std::ofstream out(p, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return p;
}

void SetFileLength(const fs::path& path, std::uint64_t length)
{
    CFile file(path.string().c_str(), CFile::modeReadWrite);
    file.SetLength(length);
}

FolderFiles FolderContents(const fs::path& folder)
{
    FolderFiles contents;
    std::error_code ec;
    // An error ends the walk quietly: a missing folder gives an empty map, and a failure partway
    // keeps what was read so far. Keys use forward slashes, for example "sub/a.bin".
    for (fs::recursive_directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec))
        if (!it->is_directory())
            contents[fs::relative(it->path(), folder).generic_string()] = ReadFileBytes(it->path());
    return contents;
}

std::vector<std::string> FilesChangedSince(const FolderFiles& before, const fs::path& folder)
{
    const FolderFiles now = FolderContents(folder);
    std::vector<std::string> changed;
    for (const auto& [name, bytes] : now) {
        const auto old = before.find(name);
        if (old == before.end())
            changed.push_back(name + " (added)");
        else if (old->second != bytes)
            changed.push_back(name + " (changed)");
    }
    // Added and changed names come first, in name order, then removed ones.
    for (const auto& entry : before)
        if (now.find(entry.first) == now.end()) changed.push_back(entry.first + " (removed)");
    return changed;
}

std::string ReadFileBytes(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    // When the file could not be opened, nothing is copied and the result stays empty.
    s << in.rdbuf();
    return s.str();
}

fs::path FixturePath(const std::string& relative) { return fs::path(ZV_FIXTURES_DIR) / relative; }

}  // namespace zvtest
