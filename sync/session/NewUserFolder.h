#pragma once
// CNewUserFolder: the folder of the desktop user that a handheld's first
// session creates. The user is made whole or not at all: its folder is
// built aside ("<folder>.new-user") and put in its place in one step only
// once the session has succeeded, so a session that fails, or a program
// that ends midway, leaves no half-made user that later sessions would
// stumble on. What an earlier attempt left is cleared at the next one: the
// folder aside always, and a user's folder without a database worth keeping
// (no file, or one without a record). A folder whose database file cannot be
// read is set aside whole ("<folder>.damaged-YYYY-MM-DD"), never deleted.
#include "framework/CString.h"

class CNewUserFolder {
public:
    // folder: where the new user's data belongs.
    explicit CNewUserFolder(const CString& folder);
    // Removes the folder aside unless it was put in place.
    ~CNewUserFolder();
    CNewUserFolder(const CNewUserFolder&) = delete;
    CNewUserFolder& operator=(const CNewUserFolder&) = delete;

    // Whether the folder holds a database worth keeping: a database file
    // that reads as one and holds a record.
    static bool HoldsDatabase(const CString& folder);

    // Clears what earlier attempts left, then makes the folder aside: a copy
    // of the user's folder when that holds a database worth keeping (the
    // session then syncs with it), else an empty one. 0, or -1.
    int Prepare();
    // The folder the session fills.
    const CString& Path() const { return m_aside; }
    // Puts the folder aside in place of the user's folder (whose earlier
    // contents go). 0, or -1 with the user's folder as it was.
    int PutInPlace();

private:
    void Discard();

    CString m_folder;
    CString m_aside;
    bool m_prepared = false;
    bool m_placed = false;
};
