/*
 * Loads the folder's database into the object and holds it read-only whenever the load fails or no
 * folder is given. Also builds the text that explains a failed open. That text picks its wording
 * by the result code and by whether the file's head can still be read: a missing file lists the
 * copies the program kept beside it, and an unreadable head gets its own description. Otherwise it
 * names the wrong password, damage or a newer version, or the system's reason.
 */
#include "mainwindow/data/UserDatabaseOpen.h"

#include <vector>

#include "core/os/SystemErrorText.h"
#include "core/store/DatabaseHead.h"
#include "core/store/DatabaseObj.h"
#include "core/store/KeptDatabaseCopies.h"

namespace {

CString FolderOf(const CString& filePath)
{
    // A path without a backslash gives an empty folder; "C:\Data\x.zdb" gives "C:\Data".
    const int at = filePath.ReverseFind('\\');
    return at < 0 ? CString() : filePath.Left(at);
}

}  // namespace

int OpenUserDatabase(CDatabaseObj& database, const CString& folder, bool clearFirst)
{
    // Cleared before the folder is checked, so clearFirst with an empty folder still leaves the
    // object empty and read-only.
    if (clearFirst) database.Clear(true);
    if (folder.IsEmpty()) {
        database.SetReadOnly();
        return -1;
    }
    // Read-only is taken off for the load itself, which rewrites an older
    // version's file and removes what a killed save left.
    database.ClearReadOnly();
    const int result = database.OpenExistingInFolder(folder);
    // Any nonzero result leaves it read-only, so a later save cannot write the emptied object over
    // the file.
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
    } else {
        // Said by what the file's head shows now, as the log-on says it.
        const DatabaseHead head = ReadDatabaseHead(filePath);
        if (!head.IsRead()) {
            text = DescribeUnreadDatabase(filePath, head);
        } else if (result == kDatabaseWrongKey) {
            text.Format("The database \"%s\" could not be opened: it is protected by another password now.",
                        (LPCSTR)filePath);
        } else if (result == -1) {
            text.Format("The database \"%s\" could not be opened: it is damaged or of a newer version.",
                        (LPCSTR)filePath);
        } else {
            CString opened;
            opened.Format("The database \"%s\" could not be opened.", (LPCSTR)filePath);
            text = WithSystemReason(opened, result);
        }
        text += "\n\nIt is shown read-only; nothing will be saved to it.";
    }
    return text;
}
