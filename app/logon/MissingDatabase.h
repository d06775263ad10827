#pragma once
// A user's database file that is not where the user's folder says, met
// before the file is opened: at the start (before the log-on) and at every
// opening of the main view (a switch of user, the unlock, a reload).
//
// A user whose database the program never made (a new user: nothing in the
// section says it was read, no copy of it lies beside) gets an empty one
// without a word, as always. Any other user is told where the file was
// expected and which copies the program kept lie beside it, and a new empty
// database is made only on an explicit Yes; No, Esc and the close button
// make nothing and write nothing. A user who had a master password (the
// section's note, a protected copy beside, a stored hint) is never given an
// unprotected database: the new one takes a new master password first, and
// without one nothing is made.
#include <windows.h>

#include "framework/CString.h"

class CUserItem;
class CWnd;

enum class MissingDatabase {
    There,  // the file is there: nothing asked
    Made,   // a new empty database was made (a new user's, or on the user's Yes)
    Left,   // the user said No (or nothing could be made): nothing written
};

// prefsSection: the application's section, for the password requirements of
// the set-password dialog.
MissingDatabase SettleMissingDatabase(CUserItem* user, CWnd* owner, const CString& prefsSection);
