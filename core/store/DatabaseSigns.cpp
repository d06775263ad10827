#include "core/store/DatabaseSigns.h"

DatabaseSigns WeighDatabaseSigns(const DatabaseSignsFound& found)
{
    DatabaseSigns signs;
    signs.hadDatabase = found.note != -1 || found.settings || found.filesFolder || found.iconsFolder ||
                        !found.copies.empty() || !found.movingTo.IsEmpty() || found.hint;
    if (!signs.hadDatabase) return signs;
    // What tells that there was no password: the program's own note, or
    // copies of the file that all read as unprotected.
    const bool toldWithout = found.note == 0 || (found.note == -1 && !found.copies.empty() && !found.protectedCopy);
    signs.hadPassword = found.note == 1 || found.protectedCopy || found.hint || !toldWithout;
    return signs;
}
