#include "tests/support/FolderLink.h"

#include <string>

#ifdef _WIN32
#include "tests/support/UnixProgram.h"
#endif

namespace zvtest {

bool MakeLink(const std::filesystem::path& link, const std::filesystem::path& target)
{
#ifdef _WIN32
    const std::string from = UnixName(target);
    const std::string to = UnixName(link);
    if (from.empty() || to.empty()) return false;
    // The link's own appearance is the sign that it is made.
    return RunUnixProgram("Z:\\bin\\ln", "/bin/ln -s \"" + from + "\" \"" + to + "\"",
                          [&] { return ::GetFileAttributesW(link.wstring().c_str()) != INVALID_FILE_ATTRIBUTES; });
#else
    std::error_code error;
    if (std::filesystem::is_directory(target))
        std::filesystem::create_directory_symlink(target, link, error);
    else
        std::filesystem::create_symlink(target, link, error);
    return !error;
#endif
}

bool RemoveLink(const std::filesystem::path& link)
{
#ifdef _WIN32
    const std::string name = UnixName(link);
    if (name.empty()) return false;
    // As for the maker: the link's going is the sign.
    return RunUnixProgram("Z:\\bin\\rm", "/bin/rm -f \"" + name + "\"",
                          [&] { return ::GetFileAttributesW(link.wstring().c_str()) == INVALID_FILE_ATTRIBUTES; });
#else
    std::error_code error;
    return std::filesystem::remove(link, error) && !error;
#endif
}

}  // namespace zvtest
