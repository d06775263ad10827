#pragma once
// Links as a user or another program makes them: symbolic links of the file
// system, to a folder or a file. Wine has no link maker of its own (its
// CreateSymbolicLink makes nothing), so under Wine the test asks the
// system's own "ln", through Wine's start of a Unix program, and waits until
// the link is seen from Windows. Windows and host.
#include <filesystem>

namespace zvtest {

// Makes link pointing at target (a folder or a file). False when it could
// not be made.
bool MakeLink(const std::filesystem::path& link, const std::filesystem::path& target);

// Removes the link itself, never what it points at. A test that removes a
// link's target first removes the link: Wine's look at a link left
// pointing nowhere does not come back, and the scratch folder's removal
// would hang on it.
bool RemoveLink(const std::filesystem::path& link);

}  // namespace zvtest
