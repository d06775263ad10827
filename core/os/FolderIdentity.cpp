#include "core/os/FolderIdentity.h"

#include <string>

#include "core/os/FileSystemOs.h"

namespace {

bool IsSeparator(char c) { return c == '\\' || c == '/'; }

char Upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

// Without trailing separators, except the one of a drive's or the file
// system's root ("C:\", "/").
std::string Trimmed(const std::string& path)
{
    std::string text = path;
    while (text.size() > 1 && IsSeparator(text.back())) {
        if (text.size() == 3 && text[1] == ':') break;
        text.pop_back();
    }
    return text;
}

// The spelling compared where the system cannot say: one separator, upper case.
std::string Spelling(const std::string& path)
{
    std::string text = Trimmed(path);
    for (char& c : text) c = IsSeparator(c) ? '\\' : Upper(c);
    return text;
}

// The folder the path lies in; empty at a root.
std::string Parent(const std::string& path)
{
    const std::string text = Trimmed(path);
    size_t cut = text.size();
    while (cut > 0 && !IsSeparator(text[cut - 1])) --cut;
    if (cut == 0) return std::string();
    std::string parent = text.substr(0, cut);
    // "C:\" and "/" keep their separator: without it "C:" is the drive's
    // current folder.
    if (!(parent.size() == 3 && parent[1] == ':') && parent.size() > 1) parent.pop_back();
    return parent == text ? std::string() : parent;
}

bool Same(const std::string& first, const zvos::FileIdentity* firstIdentity, const std::string& second)
{
    zvos::FileIdentity other;
    if (firstIdentity && zvos::IdentityOf(second, other)) return *firstIdentity == other;
    return Spelling(first) == Spelling(second);
}

}  // namespace

bool IsSameFolder(const CString& first, const CString& second)
{
    if (first.IsEmpty() || second.IsEmpty()) return false;
    zvos::FileIdentity identity;
    const bool known = zvos::IdentityOf(first.Std(), identity);
    return Same(first.Std(), known ? &identity : nullptr, second.Std());
}

bool IsSameOrAbove(const CString& ancestor, const CString& folder)
{
    if (ancestor.IsEmpty() || folder.IsEmpty()) return false;
    zvos::FileIdentity identity;
    const bool known = zvos::IdentityOf(ancestor.Std(), identity);
    for (std::string level = Trimmed(folder.Std()); !level.empty(); level = Parent(level))
        if (Same(ancestor.Std(), known ? &identity : nullptr, level)) return true;
    return false;
}
