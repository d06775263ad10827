#pragma once
// A user's database file that is not where the user's folder says, met
// before the file is opened: at the start (before the log-on) and at every
// opening of the main view (a switch of user, the unlock, a reload).
//
// A user who shows no sign of having had a database (core/store/
// DatabaseSigns.h: a new user) gets an empty one without a word. Any other
// user is told where the file was expected and which copies the program
// kept lie beside it, and a new empty database is made only on an explicit
// Yes; No, Esc and the close button make nothing and write nothing. A user
// who had a master password, or whose signs cannot tell, is never given an
// unprotected database: the new one takes a new master password first, and
// without one nothing is made. Nothing is written to the preferences (the
// note, the hint) until the database is made.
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
// the set-password dialog. onNo, when given, closes the question: what No
// leads to (another user's log-on, the user the program came from).
MissingDatabase SettleMissingDatabase(CUserItem* user, CWnd* owner, const CString& prefsSection,
                                      const CString& onNo = CString());
