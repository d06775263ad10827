#pragma once
// A folder of one bench run's own in the system's temporary folder: two runs
// at once, of one bench or of two, never write into the same files. The
// folder is claimed by making it (making a folder that is there fails), so
// no two runs, in one process or in two, get the same one.
#include <chrono>
#include <filesystem>
#include <string>
#include <system_error>

// "<name>-<a number>", made now; an empty path when none could be made.
inline std::filesystem::path MakeOwnBenchFolder(const std::string& name)
{
    const std::filesystem::path temp = std::filesystem::temp_directory_path();
    const auto start = (unsigned long long)std::chrono::steady_clock::now().time_since_epoch().count();
    for (unsigned long long attempt = 0; attempt < 1000; ++attempt) {
        const std::filesystem::path folder = temp / (name + "-" + std::to_string(start + attempt));
        std::error_code error;
        if (std::filesystem::create_directory(folder, error)) return folder;
        if (error) break;
    }
    return std::filesystem::path();
}

// MakeOwnBenchFolder, removed with everything in it at the end of the
// scope.
class CBenchFolder {
public:
    explicit CBenchFolder(const std::string& name) : m_path(MakeOwnBenchFolder(name)) {}
    ~CBenchFolder()
    {
        std::error_code ignored;
        if (!m_path.empty()) std::filesystem::remove_all(m_path, ignored);
    }
    CBenchFolder(const CBenchFolder&) = delete;
    CBenchFolder& operator=(const CBenchFolder&) = delete;

    const std::filesystem::path& Path() const { return m_path; }
    bool IsMade() const { return !m_path.empty(); }

private:
    std::filesystem::path m_path;
};
