#include "mainwindow/data/UserDatabaseOpen.h"

#include <vector>

#include "core/store/DatabaseObj.h"
#include "core/store/KeptDatabaseCopies.h"

namespace {

CString FolderOf(const CString& filePath)
{
    const int at = filePath.ReverseFind('\\');
    return at < 0 ? CString() : filePath.Left(at);
}

}  // namespace

int OpenUserDatabase(CDatabaseObj& database, const CString& folder, bool clearFirst)
{
    if (clearFirst) database.Clear(true);
    if (folder.IsEmpty()) {
        database.SetReadOnly();
        return -1;
    }
    // Read-only is taken off for the load itself, which rewrites an older
    // version's file and removes what a killed save left.
    database.ClearReadOnly();
    const int result = database.OpenExistingInFolder(folder);
    if (result != 0) database.SetReadOnly();
    return result;
}

CString DescribeOpenFailure(const CString& filePath, int result)
{
    CString text;
    if (result == kDatabaseMissing) {
        text.Format("The database \"%s\" was not found, and no new one was made in its place.\n\n", (LPCSTR)filePath);
        const std::vector<CString> copies = KeptDatabaseCopies(FolderOf(filePath));
        if (copies.empty()) {
            text += "No copy of it kept by the program lies beside it.";
        } else {
            text += "Copies of it kept by the program lie beside it, in the same folder:";
            for (const CString& name : copies) text += "\n    " + name;
        }
        text += "\n\nNothing is shown, and nothing will be saved.";
    } else if (result == -1)
        text.Format("The database \"%s\" could not be opened: it is locked by another program, damaged or of a "
                    "newer version.\n\nIt is shown read-only; nothing will be saved to it.",
                    (LPCSTR)filePath);
    else
        text.Format("The database \"%s\" could not be opened (error %d).\n\nIt is shown read-only; nothing will be "
                    "saved to it.",
                    (LPCSTR)filePath, result);
    return text;
}
