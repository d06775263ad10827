#pragma once
// File copies of the session's local work, on native paths.
#include <filesystem>

// Copies a file over any file at the destination (the run-time library's
// own copy refuses to overwrite on Windows).
bool CopyFileOver(const std::filesystem::path& from, const std::filesystem::path& to);
// Copies every file below from to the same place below to, overwriting and
// making the folders it needs; false at the first failure.
bool CopyFolderOver(const std::filesystem::path& from, const std::filesystem::path& to);
