/*
 * Stops an export or backup of no records: each function returns false at once for a nonzero
 * count; otherwise it shows an information box and returns true, so the caller writes nothing.
 */
#include "mainwindow/view/NothingToExport.h"

#include "framework/ModalSeam.h"

namespace {

const char* const kNothingToExport[] = {
    "The database holds no records, so there is nothing to export.",
    "The current view shows no records, so there is nothing to export.",
    "No records are selected, so there is nothing to export. Select the records first, or choose all records.",
};
const char kNothingToBackUp[] = "The database holds no records, so there is nothing to back up.";

}  // namespace

bool TellNothingToExport(int scope, size_t records)
{
    if (records != 0) return false;
    // A scope outside 0 to 2 shows no box, yet the function still returns true.
    if (scope >= 0 && scope <= 2) AfxMessageBox(kNothingToExport[scope], MB_OK | MB_ICONINFORMATION);
    return true;
}

bool TellNothingToBackUp(size_t records)
{
    if (records != 0) return false;
    AfxMessageBox(kNothingToBackUp, MB_OK | MB_ICONINFORMATION);
    return true;
}
