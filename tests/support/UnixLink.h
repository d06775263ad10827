#pragma once
// A symbolic link made as another program of the same user makes one. On
// the host with the system's own call; under Wine, whose CreateSymbolicLink
// makes nothing, by the system's "ln" run as the Unix program it is (Wine
// starts it), both paths given as Wine maps them.
#include <filesystem>
#include <string>

#ifdef _WIN32
#include "tests/support/UnixProgram.h"
#endif

namespace zvtest {

#ifdef _WIN32
namespace detail {

inline bool Exists(const std::filesystem::path& path)
{
    return ::GetFileAttributesW(path.wstring().c_str()) != INVALID_FILE_ATTRIBUTES;
}

}  // namespace detail
#endif

// link -> target; false when it could not be made.
inline bool MakeLink(const std::filesystem::path& target, const std::filesystem::path& link)
{
#ifdef _WIN32
    const std::string to = UnixName(target), at = UnixName(link);
    return !to.empty() && !at.empty() &&
           RunUnixProgram("Z:\\bin\\ln", "ln -s \"" + to + "\" \"" + at + "\"", [&] { return detail::Exists(link); });
#else
    std::error_code error;
    std::filesystem::create_symlink(target, link, error);
    return !error;
#endif
}

// Removes the link itself (under Wine, deleting it would delete what it
// leads to).
inline bool RemoveLink(const std::filesystem::path& link)
{
#ifdef _WIN32
    const std::string at = UnixName(link);
    return !at.empty() && RunUnixProgram("Z:\\bin\\rm", "rm -f \"" + at + "\"", [&] { return !detail::Exists(link); });
#else
    std::error_code error;
    return std::filesystem::remove(link, error);
#endif
}

}  // namespace zvtest
