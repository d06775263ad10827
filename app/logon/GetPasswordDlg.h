#pragma once
// CGetPasswordDlg: asks for a user's master password before that user's
// records are shown. Counts failed attempts per user across runs, warns
// from five attempts left, and on the tenth failure in a row deletes the
// user's database, attachments and custom icons. On success it keys the
// process-wide master password with the typed text.
#include <cstdint>

#include "app/logon/LogonAttempts.h"
#include "core/crypto/SecretString.h"
#include "core/store/DatabaseHead.h"
#include "framework/CString.h"
#include "framework/Dialog.h"
#include "framework/Gdi.h"

class CUserItem;
class CUserList;

// The dialog's user choice (control 1043). Once its user is fixed, its
// entries and its selection take no change but its own: a disabled list
// still takes a selection that another program sends it, and would then
// show another user than the one whose password is asked for.
class CUserChoice : public CWnd {
public:
    // From now on only SelectData changes what the list shows.
    void Fix() { m_fixed = true; }
    // Selects the entry that carries the data.
    void SelectData(LPARAM data);

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    bool m_fixed = false;
};

class CGetPasswordDlg : public CDialog {
public:
    // Template 174 (with the user choice) when severalUsers, else 212.
    CGetPasswordDlg(CWnd* pParent, bool severalUsers);

    CUserChoice m_userCombo;      // control 1043
    CSecretString m_strPassword;  // control 1042, at most 32 characters
    // Preselected by the opener; after OK, the user who logged on.
    CUserItem* m_pUser = nullptr;
    // The user choice is disabled and the preselected user is the one
    // checked, whatever the list shows.
    bool m_bLockUser = false;
    // Button 2 reads "Cancel" instead of "Quit".
    bool m_bCancelCaption = false;
    int m_nAttemptCount = 0;
    int m_nAttemptsLeft = 0;
    // The users offered by the choice (the application's list); without one
    // only the preselected user is offered.
    CUserList* m_pUsers = nullptr;
    // The 40-byte verifier the password is checked against instead of the
    // user's file (the lock: the database in memory, which must open again
    // whether or not its file can be read now); null: the file's.
    const uint8_t* m_pVerifier = nullptr;
    // Told in a message once the dialog is up, over whatever it stands for
    // (the lock tells this way what went wrong before it); empty: nothing.
    CString m_strNotice;

    BOOL OnInitDialog() override;
    void OnOK() override;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    void OnSelChangeUser();
    void OnHint();
    void OnShowWindow(BOOL bShow, UINT nStatus);
    LRESULT OnNotice(WPARAM wParam, LPARAM lParam);
    void OnDestroy();

private:
    CUserItem* SelectedUser() const;
    // Selects the preselected user's entry of the list.
    void ShowFixedUser();
    void ReadAttemptCount();
    void ShowAttemptsLabel(bool show);
    // The password against the verifier given, else the user's file; the
    // file is read once either way and head gets that reading. For a file
    // that could not be read (and no verifier given), cause says why.
    LogonCheck CheckPassword(CString& cause, DatabaseHead& head) const;
    // The lock-out's messages and deletion, by the check's reading of the
    // database: true when everything of the program's went.
    bool LockOut(CUserItem* user, const DatabaseHead& head);

    CFont m_labelFont;

    DECLARE_MESSAGE_MAP()
};

// The lock-out's deletion: what the program made in the user's data folder,
// by the one sweep the erase of a user uses (CAppPrefMgr::DeleteUserData):
// the database and the copies kept beside it, the attachments and pictures
// the database names; files the program did not make stay, and so do the
// user's section, hint, backups, smart lists and search history, and every
// folder of the other users listed. Nothing goes while the database cannot
// be read: head is the reading of the check that led to the lock-out. True
// when everything of the program's went.
bool DeleteLockedOutUserData(CUserItem* user, CUserList* users, const DatabaseHead& head);
