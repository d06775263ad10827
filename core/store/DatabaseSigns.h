#pragma once
// Whether a user whose database file is not there shows signs of having had
// one, and of its master password: the one answer every road asks before a
// database is made where none is (the start, a switch of user, the unlock,
// the log-on of a user chosen from its list, a restore, the lock).
//
// A user without any sign (a new user) gets an empty database without a
// word. Any sign of a database (the section's note, settings beyond a new
// user's name, a "Files" or "Icons" folder, a copy the program kept of the
// file, the note of a folder move under way, a stored hint) means the user
// is asked first. A sign of a password (the note, a protected copy, a hint),
// or signs that cannot tell (settings or folders of a build that kept no
// note), mean the new database takes a new master password.
#include <vector>

#include "core/crypto/SecretString.h"
#include "core/store/DatabaseHead.h"
#include "framework/CString.h"

class CUserItem;

// What was found of the user, as it is found.
struct DatabaseSignsFound {
    // The section's "Master Password" note: 1, 0, or -1 (never written).
    int note = -1;
    // The section holds settings beyond a new user's display name.
    bool settings = false;
    // The user's folder holds "Files" or "Icons".
    bool filesFolder = false;
    bool iconsFolder = false;
    // Copies the program kept of the file, beside it; whether one of them is
    // protected (or cannot be read).
    std::vector<CString> copies;
    bool protectedCopy = false;
    // The folder a move under way was taking the data to (empty: none).
    CString movingTo;
    // A hint is stored for the user.
    bool hint = false;
};

struct DatabaseSigns {
    // Any sign of a database: the user is asked before one is made.
    bool hadDatabase = false;
    // A sign of a password, or signs that cannot tell: a new database only
    // under a new master password.
    bool hadPassword = false;
};

DatabaseSigns WeighDatabaseSigns(const DatabaseSignsFound& found);

// What the user's section and folder show (windows build: through the
// preference manager). Nothing is written.
DatabaseSignsFound FindDatabaseSigns(CUserItem* user);
// FindDatabaseSigns weighed.
DatabaseSigns ReadDatabaseSigns(CUserItem* user);

// A password checked for the user as the log-on checks it, against one
// reading of the head of the user's database (head, when given, gets that
// reading): Right or Wrong only for a file that was read. A missing file
// tells nothing of a password, except for a new user (no sign of a
// database), whose empty password is Right: that user's first database is
// made at the program's start. Any other file not read is NotRead, and
// cause, when given, says why with the file's path. The program's log-on and
// the browser plug-in decide by this one check.
PasswordCheck CheckUserPassword(CUserItem* user, const CSecretString& password, CString* cause = nullptr,
                                DatabaseHead* head = nullptr);
