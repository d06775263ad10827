// The log-on, set-password, export-password and hint dialogs, run modally
// with scripted steps and message boxes, against a scratch data root.
#include <gtest/gtest.h>

#include <windows.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/logon/GetExportPasswordDlg.h"
#include "app/logon/GetPasswordDlg.h"
#include "app/logon/HintDlg.h"
#include "app/logon/HintMigration.h"
#include "app/history/LogEvent.h"
#include "app/history/LogEvents.h"
#include "app/logon/LogonRes.h"
#include "app/logon/PasswordHint.h"
#include "app/logon/SetPasswordDlg.h"
#include "core/prefs/AppPrefMgr.h"
#include "core/prefs/AppPrefs.h"
#include "core/prefs/LegacyPrefs.h"
#include "core/prefs/ProductNames.h"
#include "core/store/MasterPwdMgr.h"
#include "core/store/PasswordVerifier.h"
#include "core/users/UserItem.h"
#include "framework/WinApp.h"
#include "tests/core/UserRecordTestSupport.h"
#include "tests/support/HeldOpenFile.h"
#include "tests/support/NamingDatabase.h"
#include "tests/support/ScratchDir.h"
#include "tests/support/ScratchRegistry.h"
#include "tests/support/ScriptedModal.h"

namespace fs = std::filesystem;

namespace {

// The process-wide application object. The message-box captions checked below equal the name it is
// built with, and the upgrade test points its registry key at the older profile before legacy
// preferences are read through it.
CWinApp theApp("Zorvikan Desktop");

// The preferences section the set-password tests write their requirements into and hand to the
// dialogs through m_strPrefsSection. The upgrade test also passes it to the legacy migration.
const char kSection[] = "Preferences Standalone";

// A plain string copy of one logged event, so tests compare names, actions and users without
// holding the log's own event objects.
struct Event {
    std::string name, action, user;
};

// Each test gets a fresh scratch root, a preference manager and an event log installed as the
// process-wide instances, and two users, Alice then Bob.
class LogonDialogs : public ::testing::Test {
protected:
    // The manager must be installed before the preferences are taken from it, so every count, hint
    // and folder the dialogs touch lands under the scratch root.
    void SetUp() override
    {
        m_manager = std::make_shared<CAppPrefMgr>(CString(m_root.Path().string().c_str()));
        // The displaced instance is kept so TearDown can put it back and later tests do not see
        // this scratch root.
        m_previous = CAppPrefMgr::ReplaceInstance(m_manager);
        m_prefs = m_manager->GetPrefs();
        // Alice is added first, so she sits at index 0 of the user choice. Tests that read
        // CB_GETCURSEL rely on 0 meaning Alice and 1 meaning Bob.
        alice = new CUserItem(zvtest::MakeUserRecord("Alice", "alice", 3));
        bob = new CUserItem(zvtest::MakeUserRecord("Bob", "bob", 3));
        m_users.AddTail(alice);
        m_users.AddTail(bob);
        // The events go to a log file in the scratch root.
        m_log = std::make_shared<CLogEvents>(CString((m_root.Path() / "EventsLog.xml").string().c_str()));
        // The dialogs record into whatever log is installed. Swapping in this one lets Events()
        // see only this test's records, and lets a reread of the file prove they were written.
        m_previousLog = CLogEvents::ReplaceInstance(m_log);
        // A password left from an earlier test would make HasPassword() true before any dialog
        // runs.
        GetMasterPwdMgr()->ClearPassword();
    }
    // Undoes SetUp in reverse order: the log first, then the stored password, then the manager.
    void TearDown() override
    {
        CLogEvents::ReplaceInstance(m_previousLog);
        GetMasterPwdMgr()->ClearPassword();
        CAppPrefMgr::ReplaceInstance(m_previous);
    }

    // Both writing and checking go through the manager's own idea of the user's folder, so the
    // tests follow a custom folder too.
    fs::path UserFolder(CUserItem* user) { return fs::path(m_manager->GetUserDirectory(user).GetString()); }
    // A database file whose head is the password's verifier and the
    // format version the program writes; the rest of it is not read.
    void MakeDatabase(CUserItem* user, const char* password)
    {
        // The head written below starts with these kVerifierSize bytes. A return of 0 from
        // MakePasswordVerifier is taken as success.
        uint8_t verifier[kVerifierSize];
        ASSERT_EQ(MakePasswordVerifier(password, verifier), 0);
        fs::create_directories(UserFolder(user));
        // The file is the verifier, six fixed bytes, then 60 filler bytes, so it is kVerifierSize
        // + 66 bytes long.
        std::string bytes(reinterpret_cast<const char*>(verifier), kVerifierSize);
        // The length 6 is given explicitly because a plain C-string constructor would stop at the
        // first embedded '\0' and keep nothing.
        bytes += std::string("\0\0\0\0\x07\0", 6);
        bytes += std::string(60, 'x');
        WriteFile(UserFolder(user) / kDatabaseFileName, bytes);
    }
    // Creates the parent folders first, so files can go straight into Files, Icons or Other
    // subfolders that do not exist yet.
    static void WriteFile(const fs::path& path, const std::string& bytes)
    {
        fs::create_directories(path.parent_path());
        // Binary mode keeps bytes such as "\r\n" in the PNG signature unchanged. The wide path
        // keeps non-ASCII scratch paths openable.
        FILE* f = _wfopen(path.wstring().c_str(), L"wb");
        ASSERT_NE(f, nullptr);
        fwrite(bytes.data(), 1, bytes.size(), f);
        fclose(f);
    }
    // Types the password and presses OK.
    static zvtest::ScriptedModal::ModalStep TypeAndOk(const char* password)
    {
        // The lambda captures only the pointer, so the text must outlive the step. Every caller
        // passes a string literal.
        return [password](CWnd& wnd) {
            wnd.SetDlgItemText(IDC_PASSWORD, password);
            zvtest::ScriptedModal::PressButton(wnd, IDOK);
        };
    }
    // Ends DoModal with IDCANCEL. It also serves directly as a step, as in modal.OnModal(Cancel).
    static void Cancel(CWnd& wnd) { zvtest::ScriptedModal::PressButton(wnd, IDCANCEL); }
    // Reads the control's own WS_VISIBLE bit rather than calling IsWindowVisible. A label can hold
    // text such as "9 Attempts Left." and still be hidden, which is exactly what the
    // wrong-password test checks.
    static bool Visible(CWnd& wnd, int id)
    {
        return (::GetWindowLongA(::GetDlgItem(wnd.m_hWnd, id), GWL_STYLE) & WS_VISIBLE) != 0;
    }
    static std::string Text(CWnd& wnd, int id)
    {
        CString text;
        wnd.GetDlgItemText(id, text);
        return text.GetString();
    }

    // Declared first, so it is built before SetUp uses its path and destroyed after every member
    // that refers to files under it.
    zvtest::ScratchDir m_root{"logon"};
    std::shared_ptr<CAppPrefMgr> m_manager;
    std::shared_ptr<CAppPrefMgr> m_previous;
    std::shared_ptr<CAppPrefs> m_prefs;
    CUserList m_users;
    CUserItem* alice = nullptr;
    CUserItem* bob = nullptr;
    std::shared_ptr<CLogEvents> m_log;
    std::shared_ptr<CLogEvents> m_previousLog;

    // Copies the installed log's events in their stored order; tests check the count first, then
    // each field by index.
    std::vector<Event> Events() const
    {
        std::vector<Event> events;
        for (const auto& e : m_log->GetEvents())
            events.push_back({e->GetName().GetString(), e->GetAction().GetString(), e->GetUserName().GetString()});
        return events;
    }
};

// ----- log-on -----

TEST_F(LogonDialogs, RightPasswordLogsOnAndResetsTheCount)
{
    // The count starts at 3 so that a reset to 0 by the successful log-on can be seen.
    MakeDatabase(alice, "Secret42");
    m_prefs->SetLoginAttemptCount(alice, 3);
    // Steps queued with OnModal are taken in order as the dialogs wait for input, and answers
    // queued with AnswerMessageBox close the message boxes they raise. Unanswered() being empty
    // means no box went without a queued answer.
    zvtest::ScriptedModal modal;
    modal.OnModal(TypeAndOk("Secret42"));

    // With false the user choice is out of sight. A later test shows the selected user is still
    // the one checked.
    CGetPasswordDlg dlg(nullptr, false);
    dlg.m_pUsers = &m_users;
    dlg.m_pUser = alice;
    EXPECT_EQ(dlg.DoModal(), IDOK);
    EXPECT_EQ(dlg.m_pUser, alice);
    EXPECT_STREQ(dlg.m_strPassword.c_str(), "Secret42");
    EXPECT_EQ(m_prefs->GetLoginAttemptCount(alice), 0);
    // True only if the accepted password was handed to the master password manager; SetUp and
    // TearDown clear it.
    EXPECT_TRUE(GetMasterPwdMgr()->HasPassword());
    EXPECT_TRUE(modal.MessageBoxes().empty());
    EXPECT_TRUE(modal.Unanswered().empty());
    std::vector<Event> events = Events();
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].name, "Log on");
    EXPECT_EQ(events[0].action, "Log on succeeded");
    EXPECT_EQ(events[0].user, "Alice");
}

TEST_F(LogonDialogs, WrongPasswordIsRefusedAndCounted)
{
    MakeDatabase(alice, "Secret42");
    zvtest::ScriptedModal modal;
    // One answer, for the "not correct" box raised by the single wrong try.
    modal.AnswerMessageBox(IDOK);
    bool stillOpen = false;
    // Differs from the stored password only in the case of its first letter.
    modal.OnModal(TypeAndOk("secret42"));  // case matters
    // Runs after the message box is closed, which proves the dialog stays open for another try.
    // With one failure, 10 - 1 = 9 attempts are left; the text is already set but the label stays
    // hidden, because it shows only from 5 left.
    modal.OnModal([&](CWnd& wnd) {
        stillOpen = wnd.IsWindowVisible() != FALSE;
        EXPECT_FALSE(Visible(wnd, IDC_ATTEMPTS_LABEL));
        EXPECT_EQ(Text(wnd, IDC_ATTEMPTS_LABEL), "9 Attempts Left.");
        Cancel(wnd);
    });

    CGetPasswordDlg dlg(nullptr, false);
    dlg.m_pUsers = &m_users;
    dlg.m_pUser = alice;
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
    EXPECT_TRUE(stillOpen);
    EXPECT_EQ(modal.MessageTexts(), std::vector<std::string>{"That is not the correct password."});
    EXPECT_STREQ(modal.MessageBoxes()[0].caption.c_str(), "Zorvikan Desktop");
    // Wrong password from a count of 0: stored count 1, the dialog still open.
    EXPECT_EQ(m_prefs->GetLoginAttemptCount(alice), 1);
    EXPECT_FALSE(GetMasterPwdMgr()->HasPassword());
    std::vector<Event> events = Events();
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].name, "Log on");
    EXPECT_EQ(events[0].action, "Log on Failed");
    EXPECT_EQ(events[0].user, "Alice");
    // Already in the file, though the user quit.
    CLogEvents reread(CString((m_root.Path() / "EventsLog.xml").string().c_str()));
    reread.Load();
    ASSERT_EQ(reread.GetCount(), 1);
    EXPECT_STREQ(reread.GetEvents()[0]->GetAction(), "Log on Failed");
    EXPECT_TRUE(modal.Unanswered().empty());
}

TEST_F(LogonDialogs, FifthFailureWarnsAndShowsTheLabel)
{
    MakeDatabase(alice, "Secret42");
    // A stored 4 makes this wrong password the fifth failure, the single count that raises the
    // warning.
    m_prefs->SetLoginAttemptCount(alice, 4);
    zvtest::ScriptedModal modal;
    // Two answers: the wrong-password box, then the five-left warning, in that order.
    modal.AnswerMessageBox(IDOK);
    modal.AnswerMessageBox(IDOK);
    modal.OnModal([&](CWnd& wnd) {
        // At a count of 4 the label stays hidden, since 10 - 4 = 6 is more than five left.
        EXPECT_FALSE(Visible(wnd, IDC_ATTEMPTS_LABEL));
        TypeAndOk("nope")(wnd);
    });
    modal.OnModal([&](CWnd& wnd) {
        EXPECT_TRUE(Visible(wnd, IDC_ATTEMPTS_LABEL));
        EXPECT_EQ(Text(wnd, IDC_ATTEMPTS_LABEL), "5 Attempts Left.");
        Cancel(wnd);
    });
    CGetPasswordDlg dlg(nullptr, false);
    dlg.m_pUser = alice;
    dlg.DoModal();
    EXPECT_EQ(modal.MessageTexts(),
              (std::vector<std::string>{"That is not the correct password.", "Only 5 attempts left...!!!"}));
    // The count stays at 5; the warning neither resets nor skips it.
    EXPECT_EQ(m_prefs->GetLoginAttemptCount(alice), 5);
}

TEST_F(LogonDialogs, LabelFollowsTheChosenUser)
{
    // Alice at 7 leaves 3 attempts, so her label shows. Bob at 2 leaves 8, so switching to him
    // hides it.
    m_prefs->SetLoginAttemptCount(alice, 7);
    m_prefs->SetLoginAttemptCount(bob, 2);
    zvtest::ScriptedModal modal;
    modal.OnModal([&](CWnd& wnd) {
        EXPECT_TRUE(Visible(wnd, IDC_ATTEMPTS_LABEL));
        EXPECT_EQ(Text(wnd, IDC_ATTEMPTS_LABEL), "3 Attempts Left.");
        EXPECT_EQ(wnd.SendDlgItemMessage(IDC_USER_COMBO, CB_GETCOUNT), 2);
        // Without m_bCancelCaption the cancel button reads "Quit".
        EXPECT_EQ(Text(wnd, IDCANCEL), "Quit");
        wnd.SendDlgItemMessage(IDC_USER_COMBO, CB_SETCURSEL, 1);
        // CB_SETCURSEL raises no CBN_SELCHANGE notification, so the test sends that WM_COMMAND
        // itself to make the dialog react as to a user's pick.
        wnd.SendMessage(WM_COMMAND, MAKEWPARAM(IDC_USER_COMBO, CBN_SELCHANGE),
                        (LPARAM)::GetDlgItem(wnd.m_hWnd, IDC_USER_COMBO));
        EXPECT_FALSE(Visible(wnd, IDC_ATTEMPTS_LABEL));
        Cancel(wnd);
    });
    CGetPasswordDlg dlg(nullptr, true);
    dlg.m_pUsers = &m_users;
    dlg.m_pUser = alice;
    dlg.DoModal();
    // The dialog's m_pUser follows the user chosen in the combo, not the one it was opened with.
    EXPECT_EQ(dlg.m_pUser, bob);
    EXPECT_TRUE(modal.Unanswered().empty());
}

TEST_F(LogonDialogs, OpenerFlagsLockTheChoiceAndRenameQuit)
{
    zvtest::ScriptedModal modal;
    modal.OnModal([&](CWnd& wnd) {
        EXPECT_FALSE(::IsWindowEnabled(::GetDlgItem(wnd.m_hWnd, IDC_USER_COMBO)));
        EXPECT_EQ(Text(wnd, IDCANCEL), "Cancel");
        Cancel(wnd);
    });
    CGetPasswordDlg dlg(nullptr, true);
    dlg.m_pUsers = &m_users;
    dlg.m_pUser = bob;
    // m_bLockUser disables the choice. m_bCancelCaption renames the cancel button from "Quit" to
    // "Cancel".
    dlg.m_bLockUser = true;
    dlg.m_bCancelCaption = true;
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
}

// With the user choice shown, a password typed at once goes into the password
// box: it must not pick another user by its first letter ("b" for Bob) and
// then log on as that user with an empty password.
TEST_F(LogonDialogs, TypingAtOnceGoesIntoThePasswordBox)
{
    // The password begins with "b", the first letter of Bob, so keys landing on the combo would
    // visibly switch the user.
    MakeDatabase(alice, "bluesky7");
    zvtest::ScriptedModal modal;
    bool focusInPasswordBox = false;
    std::string typed;
    LRESULT chosen = CB_ERR;
    modal.OnModal([&](CWnd& wnd) {
        HWND password = ::GetDlgItem(wnd.m_hWnd, IDC_PASSWORD);
        focusInPasswordBox = ::GetFocus() == password;
        // Keys go to the window with the focus.
        for (const char* p = "bluesky7"; *p; ++p) ::SendMessageA(::GetFocus(), WM_CHAR, (WPARAM)(unsigned char)*p, 1);
        typed = Text(wnd, IDC_PASSWORD);
        // Index 0 is Alice, the first user added in SetUp.
        chosen = wnd.SendDlgItemMessage(IDC_USER_COMBO, CB_GETCURSEL);
        zvtest::ScriptedModal::PressButton(wnd, IDOK);
    });
    CGetPasswordDlg dlg(nullptr, true);
    dlg.m_pUsers = &m_users;
    dlg.m_pUser = alice;
    EXPECT_EQ(dlg.DoModal(), IDOK);
    EXPECT_TRUE(focusInPasswordBox);
    EXPECT_EQ(typed, "bluesky7");
    EXPECT_EQ(chosen, 0) << "the choice still shows Alice";
    EXPECT_EQ(dlg.m_pUser, alice);
    EXPECT_STREQ(dlg.m_strPassword.c_str(), "bluesky7");
    EXPECT_TRUE(GetMasterPwdMgr()->HasPassword());
    EXPECT_TRUE(modal.MessageBoxes().empty());
    EXPECT_TRUE(modal.Unanswered().empty());
}

// Both forms: a caption with the close box alone, drawn active with the
// focus in the password box; after the hint's message the focus is back in
// the password box, so what is typed next goes there.
TEST_F(LogonDialogs, BothFormsAreActiveAndTheHintGivesTheFocusBack)
{
    // Set once; both the several-user form and the single-user form read the same stored hint.
    ASSERT_TRUE(CPasswordHint(alice).SetHint(0, "", "the blue door"));
    for (bool severalUsers : {true, false}) {
        SCOPED_TRACE(severalUsers);
        zvtest::ScriptedModal modal;
        LONG style = 0;
        bool active = false;
        std::string typed;
        // The one answer closes the box that shows the hint without a question.
        modal.AnswerMessageBox(IDOK);
        modal.OnModal([&](CWnd& wnd) {
            style = ::GetWindowLongA(wnd.m_hWnd, GWL_STYLE);
            active = ::GetActiveWindow() == wnd.m_hWnd && ::GetForegroundWindow() == wnd.m_hWnd;
            // A click on Hint takes the focus to the button.
            HWND hintButton = ::GetDlgItem(wnd.m_hWnd, IDC_HINT_BUTTON);
            ::SetFocus(hintButton);
            ::SendMessageA(wnd.m_hWnd, WM_COMMAND, MAKEWPARAM(IDC_HINT_BUTTON, BN_CLICKED), (LPARAM)hintButton);
            // Sent after the hint's box is closed. If the focus had stayed on the Hint button,
            // these characters would not reach the password box and the text read next would be
            // empty.
            for (const char* p = "xy"; *p; ++p) ::SendMessageA(::GetFocus(), WM_CHAR, (WPARAM)(unsigned char)*p, 1);
            typed = Text(wnd, IDC_PASSWORD);
            Cancel(wnd);
        });
        CGetPasswordDlg dlg(nullptr, severalUsers);
        dlg.m_pUsers = &m_users;
        dlg.m_pUser = alice;
        dlg.DoModal();
        // Neither a minimize nor a maximize box in the dialog's style.
        EXPECT_EQ(0, style & (WS_MINIMIZEBOX | WS_MAXIMIZEBOX));
        EXPECT_TRUE(active);
        EXPECT_EQ("xy", typed);
        EXPECT_EQ((std::vector<std::string>{"the blue door"}), modal.MessageTexts());
    }
}

TEST_F(LogonDialogs, ChecksTheSelectedUserOfTheHiddenChoice)
{
    // Different passwords for each user, so Bob's password opens only if the check uses Bob's
    // database.
    MakeDatabase(alice, "AlicePw");
    MakeDatabase(bob, "BobPw");
    zvtest::ScriptedModal modal;
    modal.OnModal(TypeAndOk("BobPw"));
    CGetPasswordDlg dlg(nullptr, false);  // template 212: the choice lies out of sight
    dlg.m_pUsers = &m_users;
    dlg.m_pUser = bob;
    EXPECT_EQ(dlg.DoModal(), IDOK);
    EXPECT_EQ(dlg.m_pUser, bob);
}

// The tenth failure deletes what the program can show is the user's own:
// the database, the copies kept beside it, and the attachments and pictures
// it names. What the program did not make stays, and so does everything of
// the other users.
TEST_F(LogonDialogs, TenthFailureLocksOutAndDeletesOnlyThatUsersData)
{
    const fs::path a = UserFolder(alice);
    // A database naming attachment 0x1234 and picture 1000. The files Files/1234.zfa and
    // Icons/1000.png below are the ones it names and must go; 5678.zfa and custom.ico are named
    // nowhere and must stay.
    ASSERT_EQ(zvtest::WriteNamingDatabase(a, {0x1234}, {1000}, "Secret42"), 0);
    MakeDatabase(bob, "BobPw");
    // A kept copy whose name starts with the database file's name, so it counts as the program's
    // own and is deleted.
    WriteFile(a / "ZorvikanDatabase.zdb.damaged-2026-01-02", "a kept copy");
    WriteFile(a / "Files" / "1234.zfa", std::string(16, 'f'));
    WriteFile(a / "Icons" / "1000.png", "\x89PNG\r\n\x1a\n");
    // From here down: files the database does not name, Bob's folder, and a file in the data root.
    // All of them must survive.
    WriteFile(a / "notes.xml", "n");
    WriteFile(a / "Files" / "5678.zfa", std::string(16, 'g'));
    WriteFile(a / "Icons" / "custom.ico", "i");
    WriteFile(a / "Other" / "keep.txt", "k");
    WriteFile(UserFolder(bob) / "Files" / "bob.dat", "b");
    WriteFile(m_root.Path() / "EventsLike.xml", "r");
    // The hint is stored in the preferences, not the user folder, so it survives the sweep.
    CPasswordHint(alice).SetHint(0, "", "my hint");
    // At 9 this wrong password is the tenth failure. The expected steps are: 10 stored, the data
    // deleted, then 0.
    m_prefs->SetLoginAttemptCount(alice, 9);

    zvtest::ScriptedModal modal;
    // Two answers: "Your account is locked." first, then the "User Locked" explanation.
    modal.AnswerMessageBox(IDOK);
    modal.AnswerMessageBox(IDOK);
    modal.OnModal(TypeAndOk("wrong"));
    modal.OnModal([&](CWnd& wnd) {
        // After the lock-out the OK button is off and the label carries the limit text in place of
        // a count.
        EXPECT_FALSE(::IsWindowEnabled(::GetDlgItem(wnd.m_hWnd, IDOK)));
        EXPECT_EQ(Text(wnd, IDC_ATTEMPTS_LABEL), "You have reached Attempt Limit.");
        // The keys act on the way out, not on the button that is off.
        EXPECT_EQ(::GetFocus(), ::GetDlgItem(wnd.m_hWnd, IDCANCEL));
        Cancel(wnd);
    });
    CGetPasswordDlg dlg(nullptr, false);
    dlg.m_pUser = alice;
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);

    ASSERT_EQ(modal.MessageBoxes().size(), 2u);
    EXPECT_EQ(modal.MessageBoxes()[0].text, "Your account is locked.");
    EXPECT_EQ(modal.MessageBoxes()[1].caption, "User Locked");
    EXPECT_EQ(modal.MessageBoxes()[1].text, "Since you have entered an incorrect password 10 times,\n"
                                            "your data will now be deleted. Quit Zorvikan, and you\n"
                                            "can start the app again and start entering data from scratch.");
    // Back to 0 only because the deletion completed. A lock-out that left something would keep the
    // limit stored.
    EXPECT_EQ(m_prefs->GetLoginAttemptCount(alice), 0);

    EXPECT_FALSE(fs::exists(a / kDatabaseFileName));
    EXPECT_FALSE(fs::exists(a / "ZorvikanDatabase.zdb.damaged-2026-01-02"));
    EXPECT_FALSE(fs::exists(a / "Files" / "1234.zfa"));
    EXPECT_FALSE(fs::exists(a / "Icons" / "1000.png"));
    EXPECT_TRUE(fs::exists(a / "notes.xml"));
    EXPECT_TRUE(fs::exists(a / "Files" / "5678.zfa"));
    EXPECT_TRUE(fs::exists(a / "Icons" / "custom.ico"));
    EXPECT_TRUE(fs::exists(a / "Other" / "keep.txt"));
    EXPECT_TRUE(fs::exists(UserFolder(bob) / kDatabaseFileName));
    EXPECT_TRUE(fs::exists(UserFolder(bob) / "Files" / "bob.dat"));
    EXPECT_TRUE(fs::exists(m_root.Path() / "EventsLike.xml"));
    // The preferences file is shared by all users, so the sweep leaves it.
    EXPECT_TRUE(fs::exists(fs::path(m_manager->GetPreferencesFilePath().GetString())));
    // The hint stays; the next start finds no password for the user.
    EXPECT_EQ(CPasswordHint(alice).GetHintState(), kHintWithoutQuestion);
    EXPECT_FALSE(UserHasMasterPassword(m_manager->GetUserDirectory(alice)));
}

// The right password for a database that could not be read (another
// program holds it, it was cut to nothing or short, its head was zeroed, it
// is gone for a user who had one): each OK says the cause with the file's
// path; nothing is counted, no event is recorded, nothing in the user's
// folder changes, whatever the count, a lock-out left undone included.
TEST_F(LogonDialogs, AnUnreadDatabaseIsSaidAndNeverCountedNorLockedOut)
{
    // Each name picks how the database is spoiled below; each cause is the text every message must
    // contain.
    const struct {
        const char* name;
        const char* cause;
    } spoils[] = {
        {"held", "could not be opened: another program is using it."},
        {"empty", "is empty or damaged."},
        {"cut short", "is empty or damaged."},
        {"zeroed", "is empty or damaged."},
        {"gone", "was not found."},
    };
    const fs::path a = UserFolder(alice);
    const fs::path file = a / kDatabaseFileName;
    for (const auto& spoil : spoils) {
        // 0 is an ordinary count, 9 would lock on one counted failure, and 10 is a lock-out left
        // undone. None of them may change while the file cannot be read.
        for (int stored : {0, 9, 10}) {
            SCOPED_TRACE(std::string(spoil.name) + " " + std::to_string(stored));
            // Each round starts from a fresh database, since the previous round spoiled or removed
            // it.
            fs::remove(file);
            ASSERT_EQ(zvtest::WriteNamingDatabase(a, {0x1234}, {}, "Secret42"), 0);
            WriteFile(a / "Files" / "1234.zfa", std::string(16, 'f'));
            m_prefs->SetMasterPasswordNote(alice, 1);
            // The count is written straight into the preferences file, so the limit itself can be
            // stored for the round.
            WritePrivateProfileStringA(alice->GetSectionName(), "Login Attempt Count", std::to_string(stored).c_str(),
                                       m_manager->GetPreferencesFilePath());
            const std::string name = spoil.name;
            if (name == "empty") WriteFile(file, "");
            // "cut short" keeps only the first 30 bytes of the freshly written file.
            if (name == "cut short") WriteFile(file, zvtest::ReadFileBytes(file).substr(0, 30));
            // "zeroed" keeps the file's size with every byte set to zero.
            if (name == "zeroed") WriteFile(file, std::string(fs::file_size(file), '\0'));
            if (name == "gone") fs::remove(file);
            // The snapshots are taken after the spoiling, so any difference found later can only
            // come from the dialog.
            const zvtest::FolderFiles before = zvtest::FolderContents(a);
            const std::string prefsBefore = zvtest::ReadFileBytes(m_manager->GetPreferencesFilePath().GetString());
            std::unique_ptr<zvtest::HeldOpenFile> held;
            // The file stays held for the dialog's whole run and is let go at the held.reset()
            // call after DoModal returns.
            if (name == "held") held = std::make_unique<zvtest::HeldOpenFile>(file);
            // Earlier rounds recorded nothing either, but the log is cleared so an empty log
            // proves this round alone.
            m_log->Clear();

            zvtest::ScriptedModal modal;
            // Ten answers, one for each of the ten OKs pressed in the single step below.
            for (int i = 0; i < 10; ++i) modal.AnswerMessageBox(IDOK);
            bool okEnabled = false;
            modal.OnModal([&](CWnd& wnd) {
                for (int i = 0; i < 10; ++i) TypeAndOk("Secret42")(wnd);
                // Still enabled after ten tries of the right password: no lock-out took hold.
                okEnabled = ::IsWindowEnabled(::GetDlgItem(wnd.m_hWnd, IDOK)) != FALSE;
                Cancel(wnd);
            });
            CGetPasswordDlg dlg(nullptr, false);
            dlg.m_pUser = alice;
            EXPECT_EQ(dlg.DoModal(), IDCANCEL);
            held.reset();

            EXPECT_TRUE(okEnabled);
            ASSERT_EQ(modal.MessageTexts().size(), 10u);
            for (const std::string& text : modal.MessageTexts()) {
                // Each message must name both the cause and the database's full path.
                EXPECT_NE(text.find(spoil.cause), std::string::npos) << text;
                EXPECT_NE(text.find(file.string()), std::string::npos) << text;
            }
            // The count read back must equal what was stored, even at 9 or 10.
            EXPECT_EQ(m_prefs->GetLoginAttemptCount(alice), stored);
            EXPECT_TRUE(Events().empty());
            EXPECT_FALSE(GetMasterPwdMgr()->HasPassword());
            EXPECT_EQ(zvtest::FolderContents(a), before);
            EXPECT_EQ(zvtest::ReadFileBytes(m_manager->GetPreferencesFilePath().GetString()), prefsBefore);
            EXPECT_TRUE(modal.Unanswered().empty());
        }
    }
}

// The tenth wrong password at the lock's prompt, checked against the
// database in memory, while another program holds the file: the lock-out is
// told, but nothing goes while the file cannot be read; the count stays at
// the limit, and the next check, the file readable again, finishes it.
TEST_F(LogonDialogs, ALockOutWaitsWhileTheDatabaseCannotBeRead)
{
    const fs::path a = UserFolder(alice);
    ASSERT_EQ(zvtest::WriteNamingDatabase(a, {0x1234}, {}, "Secret42"), 0);
    WriteFile(a / "Files" / "1234.zfa", std::string(16, 'f'));
    // At 9 this single wrong try reaches the limit of 10.
    m_prefs->SetLoginAttemptCount(alice, 9);
    uint8_t verifier[kVerifierSize];
    // Read before the file is held. Passed in through m_pVerifier, it lets the dialog check the
    // password in memory while the file cannot be opened.
    ASSERT_EQ(ReadPasswordVerifier(CString((a / kDatabaseFileName).string().c_str()), verifier), 0);
    // Taken before the lock-out, so nothing under the user's folder may differ while the file is
    // held.
    const zvtest::FolderFiles before = zvtest::FolderContents(a);
    {
        // Held inside this block only, so it is let go before the second dialog runs.
        zvtest::HeldOpenFile held(a / kDatabaseFileName);
        ASSERT_TRUE(held.Ok());
        zvtest::ScriptedModal modal;
        // Two answers: the wrong-password box and the lock-out box.
        modal.AnswerMessageBox(IDOK);
        modal.AnswerMessageBox(IDOK);
        modal.OnModal([&](CWnd& wnd) {
            TypeAndOk("wrong")(wnd);
            Cancel(wnd);
        });
        CGetPasswordDlg dlg(nullptr, false);
        dlg.m_pUser = alice;
        dlg.m_bLockUser = true;
        dlg.m_pVerifier = verifier;
        EXPECT_EQ(dlg.DoModal(), IDCANCEL);
        EXPECT_EQ(modal.MessageTexts().size(), 2u);
    }
    EXPECT_EQ(zvtest::FolderContents(a), before);
    // The limit stays stored because the deletion could not run, so the next check still finds the
    // account locked.
    EXPECT_EQ(m_prefs->GetLoginAttemptCount(alice), 10);

    // The file is readable again. Even the right password meets the stored limit, the deletion is
    // finished, and the count drops to 0.
    zvtest::ScriptedModal modal;
    modal.AnswerMessageBox(IDOK);
    modal.AnswerMessageBox(IDOK);
    modal.OnModal([&](CWnd& wnd) {
        TypeAndOk("Secret42")(wnd);
        Cancel(wnd);
    });
    CGetPasswordDlg dlg(nullptr, false);
    dlg.m_pUser = alice;
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
    ASSERT_EQ(modal.MessageTexts().size(), 2u);
    EXPECT_EQ(modal.MessageTexts()[0], "Your account is locked.");
    EXPECT_FALSE(fs::exists(a / kDatabaseFileName));
    EXPECT_FALSE(fs::exists(a / "Files" / "1234.zfa"));
    EXPECT_EQ(m_prefs->GetLoginAttemptCount(alice), 0);
}

// A count left at the limit by an interrupted lock-out: even the right
// password does not open the account; the lock-out is finished instead.
TEST_F(LogonDialogs, CountAtTheLimitIsLockedEvenForTheRightPassword)
{
    // 10 is the limit itself and 11 lies above it; both must read as locked.
    for (int stored : {10, 11}) {
        SCOPED_TRACE(stored);
        // A database the lock-out's sweep can read, to know what it names.
        ASSERT_EQ(zvtest::WriteNamingDatabase(UserFolder(alice), {}, {}, "Secret42"), 0);
        // Written past the setter, as a hand-edited file would hold it.
        WritePrivateProfileStringA(alice->GetSectionName(), "Login Attempt Count", std::to_string(stored).c_str(),
                                   m_manager->GetPreferencesFilePath());
        // The getter returns the stored value as written, whatever it is.
        ASSERT_EQ(m_prefs->GetLoginAttemptCount(alice), stored);
        // Only the single "Log on Failed" event of this round is counted below.
        m_log->Clear();
        zvtest::ScriptedModal modal;
        modal.AnswerMessageBox(IDOK);
        modal.AnswerMessageBox(IDOK);
        modal.OnModal(TypeAndOk("Secret42"));
        // Closes the dialog once the lock-out boxes are answered.
        modal.OnModal(Cancel);
        CGetPasswordDlg dlg(nullptr, false);
        dlg.m_pUser = alice;
        EXPECT_EQ(dlg.DoModal(), IDCANCEL);
        EXPECT_FALSE(GetMasterPwdMgr()->HasPassword());
        ASSERT_FALSE(modal.MessageTexts().empty());
        EXPECT_EQ(modal.MessageTexts()[0], "Your account is locked.");
        EXPECT_FALSE(fs::exists(UserFolder(alice) / kDatabaseFileName));
        EXPECT_EQ(m_prefs->GetLoginAttemptCount(alice), 0);
        // Even the right password is recorded as a failed log-on while locked.
        ASSERT_EQ(Events().size(), 1u);
        EXPECT_EQ(Events()[0].action, "Log on Failed");
    }
}

TEST_F(LogonDialogs, UserWithoutFolderLosesNothingElse)
{
    // A custom folder that is the data root itself is never emptied.
    WriteFile(m_root.Path() / "keep.txt", "k");
    // The data root itself becomes Alice's folder.
    m_prefs->SetUserDirectory(alice, CString(m_root.Path().string().c_str()));
    // Even after a check that read a database.
    DatabaseHead read;
    // Marked as read, so the sweep would run if the folder allowed it.
    read.read = DatabaseRead::Read;
    DeleteLockedOutUserData(alice, &m_users, read);
    EXPECT_TRUE(fs::exists(m_root.Path() / "keep.txt"));
    // A null user is passed only to show the call returns; nothing is checked after it.
    DeleteLockedOutUserData(nullptr, &m_users, read);
}

TEST_F(LogonDialogs, HintButtonForEachHintState)
{
    // One scripted session serves three dialogs in turn, so message-box indices run on: 0, then 1,
    // then 2 and 3.
    zvtest::ScriptedModal modal;
    // No hint.
    modal.AnswerMessageBox(IDOK);
    // With no hint stored, the Hint button only raises the "No Hint Set" box.
    modal.OnModal([](CWnd& wnd) {
        zvtest::ScriptedModal::PressButton(wnd, IDC_HINT_BUTTON);
        Cancel(wnd);
    });
    {
        CGetPasswordDlg dlg(nullptr, false);
        dlg.m_pUser = alice;
        dlg.DoModal();
    }
    ASSERT_EQ(modal.MessageBoxes().size(), 1u);
    EXPECT_EQ(modal.MessageBoxes()[0].caption, "No Hint Set");
    EXPECT_EQ(modal.MessageBoxes()[0].text, "You have not set any hint.");

    // A hint without a question shows at once.
    ASSERT_TRUE(CPasswordHint(alice).SetHint(0, "", "the blue door"));
    // The hint without a question shows in a box captioned with the application name.
    modal.AnswerMessageBox(IDOK);
    modal.OnModal([](CWnd& wnd) {
        zvtest::ScriptedModal::PressButton(wnd, IDC_HINT_BUTTON);
        Cancel(wnd);
    });
    {
        CGetPasswordDlg dlg(nullptr, false);
        dlg.m_pUser = alice;
        dlg.DoModal();
    }
    ASSERT_EQ(modal.MessageBoxes().size(), 2u);
    EXPECT_EQ(modal.MessageBoxes()[1].text, "the blue door");
    EXPECT_EQ(modal.MessageBoxes()[1].caption, "Zorvikan Desktop");

    // Behind a question: the question dialog, a wrong answer, then the right one.
    ASSERT_TRUE(CPasswordHint(alice).SetHint(2, "Smith", "Sixteen chars!!!"));
    // Two answers: the "incorrect" box after the wrong answer, then the hint itself.
    modal.AnswerMessageBox(IDOK);
    modal.AnswerMessageBox(IDOK);
    std::string question;
    // No cancel in this step: the question dialog opens modally over the log-on dialog and takes
    // the next steps.
    modal.OnModal([](CWnd& wnd) { zvtest::ScriptedModal::PressButton(wnd, IDC_HINT_BUTTON); });
    modal.OnModal([&](CWnd& hint) {  // the question dialog over the log-on dialog
        question = Text(hint, IDC_HINT_CHALLENGE_QUESTION);
        // The answer check is case-sensitive, so "smith" is refused while "Smith" opens the hint.
        hint.SetDlgItemText(IDC_HINT_CHALLENGE_ANSWER, "smith");
        zvtest::ScriptedModal::PressButton(hint, IDOK);
    });
    modal.OnModal([&](CWnd& hint) {
        hint.SetDlgItemText(IDC_HINT_CHALLENGE_ANSWER, "Smith");
        zvtest::ScriptedModal::PressButton(hint, IDOK);
    });
    // Closes the log-on dialog, left waiting after the question dialog ended.
    modal.OnModal(Cancel);
    {
        CGetPasswordDlg dlg(nullptr, false);
        dlg.m_pUser = alice;
        dlg.DoModal();
    }
    // Question number 2 maps to this text in the string-table test at the end.
    EXPECT_EQ(question, "What is your mother's maiden name?");
    ASSERT_EQ(modal.MessageBoxes().size(), 4u);
    EXPECT_EQ(modal.MessageBoxes()[2].text, "Hint Challenge Answer is incorrect.");
    EXPECT_EQ(modal.MessageBoxes()[3].text, "Sixteen chars!!!");
    EXPECT_TRUE(modal.Unanswered().empty());
    // Every queued answer was used up.
    EXPECT_EQ(modal.PendingAnswers(), 0u);
}

// The first start after an upgrade: the older installation's registry moves
// into the preferences file and the plain hints into the hint form, in the
// order the start-up runs them; then the log-on's Hint button, the question
// and its answer give the hint the user set in the older version.
TEST_F(LogonDialogs, AHintBehindAQuestionSurvivesTheUpgrade)
{
    // A scratch registry the legacy profile is imported into, so the real registry is not touched.
    zvtest::ScratchRegistry hive;
    ASSERT_TRUE(hive.IsActive());
    std::string error;
    ASSERT_TRUE(hive.ImportRegFile(zvtest::FixturePath("legacy/older-install-hint.reg"), &error)) << error;
    // The older version's profile lies under Software\Corvantide.
    theApp.SetRegistryKey("Corvantide");
    // No preferences file yet, so any that exists afterwards comes from the migration.
    ASSERT_FALSE(fs::exists(fs::path(m_manager->GetPreferencesFilePath().GetString())));

    // The migration is expected to return 1 here.
    ASSERT_EQ(m_manager->MigrateLegacyPreferences(kSection, std::make_shared<CLegacyPrefs>(&theApp)), 1);
    CUserList users;
    CString prefix;
    prefix.Format(kLegacyUserKeyFormat, "");
    // Users come from the legacy registry keys under the formatted prefix.
    users.LoadUsers(kProductName, prefix);
    // Runs after the users are loaded, since it walks that list.
    MigrateHints(users);
    CUserItem* home = users.FindByKeyNameOrFirst("_Standalone_Home");
    ASSERT_NE(home, nullptr);
    ASSERT_EQ(home->GetKeyName(), "_Standalone_Home");
    // The plain hint is now in the question form that the log-on's Hint button reads.
    EXPECT_EQ(CPasswordHint(home).GetHintState(), kHintBehindQuestion);

    zvtest::ScriptedModal modal;
    modal.AnswerMessageBox(IDOK);
    std::string question;
    modal.OnModal([](CWnd& wnd) { zvtest::ScriptedModal::PressButton(wnd, IDC_HINT_BUTTON); });
    modal.OnModal([&](CWnd& hint) {
        question = Text(hint, IDC_HINT_CHALLENGE_QUESTION);
        hint.SetDlgItemText(IDC_HINT_CHALLENGE_ANSWER, "Smith");
        zvtest::ScriptedModal::PressButton(hint, IDOK);
    });
    modal.OnModal(Cancel);
    {
        CGetPasswordDlg dlg(nullptr, false);
        dlg.m_pUser = home;
        dlg.DoModal();
    }
    EXPECT_EQ(question, "What is your mother's maiden name?");
    ASSERT_EQ(modal.MessageBoxes().size(), 1u);
    // The hint entered in the older version, given by the answer "Smith" to question 2.
    EXPECT_EQ(modal.MessageBoxes()[0].text, "the green gate");
    EXPECT_TRUE(modal.Unanswered().empty());
    users.DeleteAll();
}

// ----- set password -----

class SetPasswordDialogs : public LogonDialogs {
protected:
    // Minimum 8, maximum 16, 2 letters, 1 digit, 0 others, 1 upper-case,
    // not "acme".
    void StoreRequirements()
    {
        BYTE block[32] = {8, 16, 2, 1, 0, 1};
        // Copies "acme" with its terminating zero, 5 bytes, at offset 16 of the block.
        memcpy(block + 16, "acme", 5);
        WritePrivateProfileStructA(kSection, "Password requirements", block, 32, m_manager->GetPreferencesFilePath());
        // The text every requirement refusal must show instead of a built-in message.
        WritePrivateProfileStringA(kSection, "Password requirements error", "Password too weak for this site.",
                                   m_manager->GetPreferencesFilePath());
    }
    // Passing nullptr for oldPw skips the old-password field, for the form that has none.
    static zvtest::ScriptedModal::ModalStep Fill(const char* oldPw, const char* newPw, const char* confirm,
                                                 const char* hint, int question, const char* answer)
    {
        return [=](CWnd& wnd) {
            if (oldPw) wnd.SetDlgItemText(IDC_OLD_PASSWORD, oldPw);
            wnd.SetDlgItemText(IDC_PASSWORD, newPw);
            wnd.SetDlgItemText(IDC_CONFIRM_PASSWORD, confirm);
            wnd.SetDlgItemText(IDC_HINT_TEXT, hint);
            // Combo index 0 is "Select hint question", which means no question.
            wnd.SendDlgItemMessage(IDC_HINT_QUESTION, CB_SETCURSEL, (WPARAM)question);
            wnd.SetDlgItemText(IDC_HINT_ANSWER, answer);
            zvtest::ScriptedModal::PressButton(wnd, IDOK);
        };
    }
};

TEST_F(SetPasswordDialogs, RefusesAgainstTheRequirementsThenAcceptsAGoodPassword)
{
    MakeDatabase(alice, "OldPass1");
    StoreRequirements();
    zvtest::ScriptedModal modal;
    const struct {
        const char* password;
        const char* message;
    } refused[] = {
        {"Zebra1acme", "Password too weak for this site."},
        {"zebra123", "Password too weak for this site."},
        {"Zebra1234567890ab", "Password too weak for this site."},
        {"Zebra12", "Password too weak for this site."},
        {"x", "Passwords must be at least 2 characters and have at least two unique characters."},
    };
    for (const auto& r : refused) {
        modal.AnswerMessageBox(IDOK);
        modal.OnModal(Fill("OldPass1", r.password, r.password, "", 0, ""));
    }
    modal.AnswerMessageBox(IDOK);
    modal.OnModal(Fill("OldPass1", "Zebra123", "Zebra124", "", 0, ""));  // confirmation differs
    modal.AnswerMessageBox(IDOK);
    modal.OnModal(Fill("oldpass1", "Zebra123", "Zebra123", "", 0, ""));  // old password wrong
    modal.OnModal([&](CWnd& wnd) {
        // The meter follows the typed new password.
        wnd.SetDlgItemText(IDC_PASSWORD, "abcd");
        // Question 3 gives the father's-middle-name text checked below, and "Rex" unlocks "the
        // zoo".
        Fill("OldPass1", "Zebra123", "Zebra123", "the zoo", 3, "Rex")(wnd);
    });

    CSetPasswordDlg dlg(nullptr);
    dlg.m_pUser = alice;
    dlg.m_strPrefsSection = kSection;
    EXPECT_EQ(dlg.DoModal(), IDOK);
    EXPECT_STREQ(dlg.m_strNewPassword.c_str(), "Zebra123");

    std::vector<std::string> expected;
    for (const auto& r : refused) expected.push_back(r.message);
    expected.push_back("Your new password doesn't match the confirm password.");
    expected.push_back("Your old password is incorrect. Passwords are case-sensitive.");
    EXPECT_EQ(modal.MessageTexts(), expected);
    EXPECT_TRUE(modal.Unanswered().empty());
    // Read after the dialog has closed.
    EXPECT_EQ(dlg.m_meter.GetLabel(), CString("Good"));  // "Zebra123": 30 + 24

    CPasswordHint hint(alice);
    EXPECT_EQ(hint.GetHintState(), kHintBehindQuestion);
    EXPECT_EQ(hint.GetQuestionText(), CString("What is your father's middle name?"));
    EXPECT_EQ(hint.GetHint("Rex", kHintKeyAnswer), CString("the zoo"));
}

TEST_F(SetPasswordDialogs, HintQuestionAndAnswerMustGoTogether)
{
    MakeDatabase(alice, "OldPass1");
    // An older hint that the final empty hint must remove.
    CPasswordHint(alice).SetHint(0, "", "old hint");
    zvtest::ScriptedModal modal;
    modal.AnswerMessageBox(IDOK);
    modal.AnswerMessageBox(IDOK);
    // A question without an answer and an answer without a question both get the same refusal.
    modal.OnModal(Fill("OldPass1", "NewPass1", "NewPass1", "hint", 2, ""));     // question, no answer
    modal.OnModal(Fill("OldPass1", "NewPass1", "NewPass1", "hint", 0, "Rex"));  // answer, no question
    modal.OnModal(Fill("OldPass1", "NewPass1", "NewPass1", "", 0, ""));         // no hint: removed
    CSetPasswordDlg dlg(nullptr);
    dlg.m_pUser = alice;
    EXPECT_EQ(dlg.DoModal(), IDOK);
    EXPECT_EQ(modal.MessageTexts(),
              (std::vector<std::string>{"Select the hint question and answer", "Select the hint question and answer"}));
    EXPECT_EQ(CPasswordHint(alice).GetHintState(), kHintNone);
}

TEST_F(SetPasswordDialogs, NoOldPasswordStoresAHintWithoutQuestion)
{
    zvtest::ScriptedModal modal;
    // "ab" has two distinct characters and meets the built-in rule. No requirements are stored
    // here, so no minimum of 8 applies.
    modal.OnModal(Fill(nullptr, "ab", "ab", "two letters", 0, ""));
    CSetPasswordNoOldDlg dlg(nullptr, false);
    dlg.m_pUser = alice;
    EXPECT_EQ(dlg.DoModal(), IDOK);
    EXPECT_STREQ(dlg.m_strNewPassword.c_str(), "ab");
    CPasswordHint hint(alice);
    EXPECT_EQ(hint.GetHintState(), kHintWithoutQuestion);
    // Question 0 stores the hint under the fallback key.
    EXPECT_EQ(hint.GetHint(CPasswordHint::kFallbackKey, kHintKeyFallback), CString("two letters"));
    EXPECT_TRUE(modal.MessageBoxes().empty());
}

TEST_F(SetPasswordDialogs, WelcomeFormShowsTheRequirementsAndDontSetOnlyDisables)
{
    StoreRequirements();
    WritePrivateProfileStringA(kSection, "Password requirements message", "At least 8 characters, please.",
                               m_manager->GetPreferencesFilePath());
    zvtest::ScriptedModal modal;
    modal.AnswerMessageBox(IDOK);
    std::string shown;
    bool disabled = false;
    modal.OnModal([&](CWnd& wnd) {
        shown = Text(wnd, IDC_REQUIREMENTS_TEXT);
        // The box is also checked explicitly, so its state is set whatever the click did.
        zvtest::ScriptedModal::PressButton(wnd, IDC_DONT_SET_PASSWORD);
        wnd.CheckDlgButton(IDC_DONT_SET_PASSWORD, BST_CHECKED);
        disabled = !::IsWindowEnabled(::GetDlgItem(wnd.m_hWnd, IDC_PASSWORD));
        // Empty fields do not meet a minimum length of 8.
        zvtest::ScriptedModal::PressButton(wnd, IDOK);
    });
    // The refusal keeps the dialog open; this closes it.
    modal.OnModal(Cancel);
    CSetPasswordNoOldDlg dlg(nullptr, true);
    dlg.m_pUser = alice;
    dlg.m_strPrefsSection = kSection;
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
    EXPECT_EQ(shown, "At least 8 characters, please.");
    EXPECT_TRUE(disabled);
    EXPECT_EQ(modal.MessageTexts(), std::vector<std::string>{"Password too weak for this site."});
}

TEST_F(SetPasswordDialogs, ExportPasswordIsOptionalButNotTrivial)
{
    zvtest::ScriptedModal modal;
    modal.AnswerMessageBox(IDOK);
    modal.AnswerMessageBox(IDOK);
    modal.OnModal([](CWnd& wnd) {
        // "aaaa" has a single distinct character, so it fails the built-in rule.
        wnd.SetDlgItemText(IDC_PASSWORD, "aaaa");
        wnd.SetDlgItemText(IDC_CONFIRM_PASSWORD, "aaaa");
        zvtest::ScriptedModal::PressButton(wnd, IDOK);
    });
    modal.OnModal([](CWnd& wnd) {
        wnd.SetDlgItemText(IDC_PASSWORD, "ab");
        wnd.SetDlgItemText(IDC_CONFIRM_PASSWORD, "ba");
        zvtest::ScriptedModal::PressButton(wnd, IDOK);
    });
    modal.OnModal([](CWnd& wnd) {
        // Empty fields are accepted, and the dialog returns an empty password.
        wnd.SetDlgItemText(IDC_PASSWORD, "");
        wnd.SetDlgItemText(IDC_CONFIRM_PASSWORD, "");
        zvtest::ScriptedModal::PressButton(wnd, IDOK);
    });
    CGetExportPasswordDlg dlg(nullptr);
    EXPECT_EQ(dlg.DoModal(), IDOK);
    EXPECT_STREQ(dlg.m_strPassword.c_str(), "");
    EXPECT_EQ(
        modal.MessageTexts(),
        (std::vector<std::string>{"Passwords must be at least 2 characters and have at least two unique characters.",
                                  "Your new password doesn't match the confirm password."}));
}

// ----- the stored hint -----

TEST_F(LogonDialogs, HintRoundTripsBehindAQuestion)
{
    CPasswordHint hint(alice);
    ASSERT_TRUE(hint.SetHint(2, "Smith", "Sixteen chars!!!"));
    EXPECT_EQ(hint.GetHintState(), kHintBehindQuestion);
    const CString ini = m_manager->GetPreferencesFilePath();
    // 17 is the stored length for this 16-character hint.
    EXPECT_EQ(GetPrivateProfileIntA(alice->GetSectionName(), "Hint buffer length", -1, ini), 17);
    EXPECT_EQ(GetPrivateProfileIntA(alice->GetSectionName(), "Hint question number", -1, ini), 2);

    // The stored buffers are the ones OpenSSL made.
    CAppPrefs::BufferPair stored = m_prefs->GetHintBuffer(alice);
    std::string bytes((const char*)stored.buffer, (size_t)stored.length);
    delete[] stored.buffer;
    EXPECT_EQ(bytes, zvtest::ReadFileBytes(zvtest::FixturePath("hint/smith_hint_16.bin")));
    CAppPrefs::BufferPair check = m_prefs->GetHintQuestionBuffer(alice);
    std::string checkBytes((const char*)check.buffer, (size_t)check.length);
    delete[] check.buffer;
    EXPECT_EQ(checkBytes, zvtest::ReadFileBytes(zvtest::FixturePath("hint/smith_question_2.bin")));

    EXPECT_TRUE(hint.CheckAnswer("Smith"));
    EXPECT_FALSE(hint.CheckAnswer("smith"));
    EXPECT_FALSE(hint.CheckAnswer(""));
    EXPECT_EQ(hint.GetHint("Smith", kHintKeyAnswer), CString("Sixteen chars!!!"));
    // A wrong or empty answer yields an empty string, not a failure.
    EXPECT_EQ(hint.GetHint("Jones", kHintKeyAnswer), CString(""));
    EXPECT_EQ(hint.GetHint("", kHintKeyAnswer), CString(""));

    // Only the first 16 characters of an answer count.
    ASSERT_TRUE(hint.SetHint(5, "ThisAnswerIsLongerThan16", "my dog"));
    // The first 16 characters, "ThisAnswerIsLong", match, so the differing tail is ignored.
    EXPECT_EQ(hint.GetHint("ThisAnswerIsLongXYZ", kHintKeyAnswer), CString("my dog"));
}

TEST_F(LogonDialogs, HintRoundTripsUnderTheFallbackKey)
{
    CPasswordHint hint(alice);
    ASSERT_TRUE(hint.SetHint(0, "", "Seventeen chars!!"));
    EXPECT_EQ(hint.GetHintState(), kHintWithoutQuestion);
    const CString ini = m_manager->GetPreferencesFilePath();
    // 33 for this 17-character hint; without a question the question buffer's length is 0.
    EXPECT_EQ(GetPrivateProfileIntA(alice->GetSectionName(), "Hint buffer length", -1, ini), 33);
    EXPECT_EQ(GetPrivateProfileIntA(alice->GetSectionName(), "Hint Question buffer length", -1, ini), 0);
    CAppPrefs::BufferPair stored = m_prefs->GetHintBuffer(alice);
    std::string bytes((const char*)stored.buffer, (size_t)stored.length);
    delete[] stored.buffer;
    EXPECT_EQ(bytes, zvtest::ReadFileBytes(zvtest::FixturePath("hint/fallback_17.bin")));
    EXPECT_EQ(hint.GetHint(CPasswordHint::kFallbackKey, kHintKeyFallback), CString("Seventeen chars!!"));
    // Without a question there is no answer to check.
    EXPECT_EQ(hint.GetHint(CPasswordHint::kFallbackKey, kHintKeyAnswer), CString(""));
    // The Wi-Fi sync's form: question -1.
    ASSERT_TRUE(hint.SetHint(-1, "", "The 33-byte hint text, it is this"));
    // The question -1 form also goes under the fallback key.
    EXPECT_EQ(GetPrivateProfileIntA(alice->GetSectionName(), "Hint buffer length", -1, ini), 49);
    EXPECT_EQ(hint.GetHint(CPasswordHint::kFallbackKey, kHintKeyFallback),
              CString("The 33-byte hint text, it is this"));
}

TEST_F(LogonDialogs, HintRefusalsAndClearing)
{
    CPasswordHint hint(alice);
    ASSERT_TRUE(hint.SetHint(0, "", "kept"));
    // A refused call leaves the earlier hint in place, as the read below shows.
    EXPECT_FALSE(hint.SetHint(0, "", ""));         // nothing stored
    EXPECT_FALSE(hint.SetHint(0, "answer", "x"));  // answer without question
    EXPECT_EQ(hint.GetHint(CPasswordHint::kFallbackKey, kHintKeyFallback), CString("kept"));
    // Refused, yet question number 7 is written, so the state reads as behind a question with no
    // question text, and no answer passes.
    EXPECT_FALSE(hint.SetHint(7, "answer", "x"));  // unknown question: its number is stored
    EXPECT_EQ(hint.GetHintState(), kHintBehindQuestion);
    EXPECT_EQ(hint.GetQuestionText(), CString(""));
    EXPECT_FALSE(hint.CheckAnswer("answer"));
    hint.ClearHint();
    EXPECT_EQ(hint.GetHintState(), kHintNone);
    EXPECT_EQ(hint.GetHint(CPasswordHint::kFallbackKey, kHintKeyFallback), CString(""));
    // A user's hint is the user's own.
    ASSERT_TRUE(CPasswordHint(bob).SetHint(1, "Oslo", "bob's"));
    // Bob's hint goes under his own section, so Alice's cleared state is unchanged.
    EXPECT_EQ(hint.GetHintState(), kHintNone);
}

TEST(HintQuestionTest, QuestionsFromTheStringTable)
{
    const char* texts[] = {"Select hint question",
                           "What city were you born in?",
                           "What is your mother's maiden name?",
                           "What is your father's middle name?",
                           "What is your favorite color?",
                           "What is your pet's name?",
                           "What's the name of your first car?"};
    // Index 0 is the placeholder entry; 1 to 6 are the questions.
    for (int i = 0; i <= 6; ++i) EXPECT_EQ(GetHintQuestionText(i), CString(texts[i])) << i;
    // Any number outside 0 to 6, such as 7 or -1, yields an empty text.
    EXPECT_EQ(GetHintQuestionText(7), CString(""));
    EXPECT_EQ(GetHintQuestionText(-1), CString(""));
}

}  // namespace
