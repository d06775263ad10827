/*
 * Copies single files and whole folder trees between native paths, overwriting what is at the
 * destination.
 */
#include "sync/session/SessionFileCopy.h"

#include <system_error>

#include "core/os/FileSystemOs.h"

namespace fs = std::filesystem;

bool CopyFileOver(const fs::path& from, const fs::path& to)
{
    return zvos::CopyFileOverwrite(from.string(), to.string());
}

bool CopyFolderOver(const fs::path& from, const fs::path& to)
{
    std::error_code error;
    fs::create_directories(to, error);
    if (error) return false;
    for (fs::recursive_directory_iterator it(from, error), end; !error && it != end; it.increment(error)) {
        // Each entry keeps its path relative to from, so the tree below to has the same shape.
        const fs::path target = to / fs::relative(it->path(), from, error);
        if (error) return false;
        if (it->is_directory(error)) {
            fs::create_directories(target, error);
        } else {
            if (!CopyFileOver(it->path(), target)) return false;
        }
        if (error) return false;
    }
    // An error from opening or advancing the walk also yields false.
    return !error;
}
