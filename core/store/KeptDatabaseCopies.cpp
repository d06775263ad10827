/*
 * Finds, in a database's folder, the files the program kept of that database, and words the
 * message shown when the database itself is missing. KeptDatabaseCopies lists the names.
 * AnyKeptCopyHasPassword reads each listed file's verifier. DescribeMissingDatabase turns the
 * list, the password answer and any unfinished folder move into the question put to the user. The
 * names pass between these functions as bare file names, relative to the folder.
 */
#include "core/store/KeptDatabaseCopies.h"

#include <algorithm>
#include <filesystem>
#include <string>

#include "core/os/FileSystemOs.h"
#include "core/os/PathUtils.h"
#include "core/prefs/ProductNames.h"
#include "core/store/KeptCopy.h"
#include "core/store/PasswordVerifier.h"
#include "core/store/ReplacingFileSet.h"

namespace fs = std::filesystem;

namespace {

// Compares byte by byte, folding only the ASCII letters A to Z, so every other byte must match
// exactly; strings of different lengths never match.
bool EqualsNoCase(const std::string& a, const std::string& b)
{
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        char x = a[i], y = b[i];
        if (x >= 'A' && x <= 'Z') x = static_cast<char>(x - 'A' + 'a');
        if (y >= 'A' && y <= 'Z') y = static_cast<char>(y - 'A' + 'a');
        if (x != y) return false;
    }
    return true;
}

}  // namespace

std::vector<CString> KeptDatabaseCopies(const CString& folder)
{
    std::vector<CString> names;
    if (folder.IsEmpty()) return names;
    const std::string database = kDatabaseFileName;
    const std::string oldVersion = database + kOldVersionSuffix;
    std::error_code error;
    // The error_code overloads keep a missing or unreadable folder from throwing: the loop ends at
    // the first error with whatever names it found so far, possibly none.
    for (fs::directory_iterator it(fs::path(zvos::NativePath(folder.Std())), error), end; !error && it != end;
         it.increment(error)) {
        std::error_code kind;
        // An entry whose type cannot be found counts as not a regular file and is skipped, as
        // folders are.
        if (!it->is_regular_file(kind)) continue;
        const std::string name = it->path().filename().string();
        if (IsKeptCopyName(name, database) || EqualsNoCase(name, oldVersion)) names.emplace_back(name.c_str());
    }
    // Sorted by the names' bytes, so capital letters come before small ones.
    std::sort(names.begin(), names.end(), [](const CString& a, const CString& b) { return a.Std() < b.Std(); });
    return names;
}

bool AnyKeptCopyHasPassword(const CString& folder, const std::vector<CString>& copies)
{
    for (const CString& name : copies)
        if (DatabaseFileHasPassword(JoinPath(folder, name))) return true;
    return false;
}

CString DescribeMissingDatabase(const CString& databasePath, const std::vector<CString>& copies,
                                const CString& movingTo, bool hadPassword)
{
    CString text;
    text.Format("Your database was not found where it was expected:\n%s\n\n", (LPCSTR)databasePath);
    if (!movingTo.IsEmpty()) {
        CString line;
        line.Format("A move of your data to \"%s\" was under way and did not finish; your records may lie there.\n\n",
                    (LPCSTR)movingTo);
        text += line;
    }
    if (copies.empty()) {
        text += "No copy of it kept by the program lies beside it.\n\n";
    } else {
        text += "Copies of it kept by the program lie beside it, in the same folder:\n";
        for (const CString& name : copies) text += "    " + name + "\n";
        text += "To get your records back, close the program, put the copy you want in place under the name "
                "\"" +
                CString(kDatabaseFileName) + "\" and start again.\n\n";
    }
    text += hadPassword ? "Do you want to make a new, empty database in its place now? It will be protected by a "
                          "new master password that you choose next. Nothing is written unless you say Yes."
                        : "Do you want to make a new, empty database in its place now? Nothing is written unless "
                          "you say Yes.";
    return text;
}
