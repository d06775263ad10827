#pragma once
// What the two files of CReplacingFileSet (the set's, its journal's) share.
#include <string>

#include "core/os/HeldFolder.h"

namespace replacingset {

// A path's or name's form for lookups: upper case, backslashes, no trailing
// one.
std::string Key(const std::string& path);

// The name is free for the set: nothing there, or a file of the set's own
// that a stopped copy left (which goes). A link or a folder in its place is
// refused. 0 or the error.
int Clear(const zvos::HeldFolder& folder, const std::string& name);

}  // namespace replacingset
