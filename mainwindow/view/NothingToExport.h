#pragma once
// An export, an e-mail of records or a backup whose records are none writes
// nothing and claims no success: the user is told why instead.
#include <cstddef>

// scope: 0 all records, 1 those of the current view, 2 the selected ones.
// True, once the user was told, when there are no records.
bool TellNothingToExport(int scope, size_t records);
// The same for a backup of all records.
bool TellNothingToBackUp(size_t records);
