// The "Security Option" dialog driven as a person would: a wrong password
// keeps it open, the right one unlocks, the chosen time-out starts the timer
// and is stored, and the expiry asks for the password again. A database that
// cannot be read (gone from a password user, held by another program, empty,
// cut short), before the dialog or while it is up, is said as such for every
// entry, and nothing unlocks until it can be read.
#include <gtest/gtest.h>

#include <windows.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "ZorvikanToolBar/link/AppCommunicator.h"
#include "ZorvikanToolBar/link/DesktopData.h"
#include "ZorvikanToolBar/link/PasswordDlg.h"
#include "ZorvikanToolBar/res/ToolBarResource.h"
#include "core/items/DefaultItems.h"
#include "core/items/Record.h"
#include "core/os/ProcessSeams.h"
#include "core/prefs/AppPrefMgr.h"
#include "core/prefs/AppPrefs.h"
#include "core/store/DatabaseObj.h"
#include "core/store/MasterPwdMgr.h"
#include "core/users/UserItem.h"
#include "framework/Wnd.h"
#include "tests/ZorvikanToolBar/PluginScratchTest.h"
#include "tests/support/ScopedReplace.h"
#include "tests/support/ScratchDir.h"
#include "tests/support/ScriptedModal.h"

namespace fs = std::filesystem;

namespace {

const char kPassword[] = "Open Sesame 9";

// Shared by every test in this file. It holds the last period passed to the timer setter, 0
// meaning none.
uint32_t g_period = 0;
// Stands in for the unlock-timer setter. It returns a nonzero id only for a nonzero period, so a
// zero period reads as no timer started.
uintptr_t ScriptedTimer(uintptr_t, uint32_t periodMs)
{
    g_period = periodMs;
    return periodMs ? 77 : 0;
}

std::string Text(CWnd& dialog, int id)
{
    // Zeroed so a failed read yields an empty string. Text longer than 255 characters is cut
    // short.
    char buffer[256] = {};
    GetDlgItemTextA(dialog.GetSafeHwnd(), id, buffer, sizeof(buffer));
    return buffer;
}

// Types the password, sets the time-out and presses OK.
zvtest::ScriptedModal::ModalStep Confirm(const char* password, bool timeout, int minutes,
                                         std::string* shownUser = nullptr)
{
    // The lambda captures by value, so shownUser is a pointer, and the string it points to must
    // outlive the queued step. The user name is read before anything is typed.
    return [=](CWnd& dialog) {
        HWND window = dialog.GetSafeHwnd();
        if (shownUser) *shownUser = Text(dialog, IDC_SECURITY_USER);
        SetDlgItemTextA(window, IDC_SECURITY_PASSWORD, password);
        CheckDlgButton(window, IDC_TIMEOUT_CHECK, timeout ? BST_CHECKED : BST_UNCHECKED);
        // TRUE marks the value as signed.
        SetDlgItemInt(window, IDC_TIMEOUT_MINUTES, minutes, TRUE);
        zvtest::ScriptedModal::PressButton(dialog, IDOK);
    };
}

class SecurityDialogTest : public PluginScratchTest {
protected:
    SecurityDialogTest() : PluginScratchTest("plugin-dialog") {}
    // Makes the one-record database under kPassword, then clears the password, so each test starts
    // locked with a protected database on disk.
    void WriteDatabase(CDesktopData& data)
    {
        const fs::path path = DatabasePath(data);
        fs::create_directories(path.parent_path());
        CDatabaseObj db;
        ASSERT_EQ(0, db.OpenInFolder(CString(path.parent_path().string().c_str())));
        CRecord* record = new CRecord();
        record->SetTypeKey(kWebLoginsTypeKey);
        record->SetField(0, "Bank");
        db.GetRecords().Add(record);
        ASSERT_EQ(0, GetMasterPwdMgr()->StoreNewPassword(CSecretString(kPassword), db));
        GetMasterPwdMgr()->ClearPassword();
    }
    int StoredTimeout(CDesktopData& data)
    {
        CAppPrefs::TimerPair stored = m_manager->GetPrefs()->GetClearPasswordTimer(data.CurrentUser());
        // An unchecked time-out reads as 0, whatever minutes are stored beside it.
        return stored.enabled ? stored.minutes : 0;
    }
};

TEST_F(SecurityDialogTest, WrongPasswordKeepsTheDialogRightOneUnlocksAndStartsTheTimer)
{
    zvtest::ScopedReplace timer(&SetUnlockTimerSetter, &ScriptedTimer);
    zvtest::ScriptedModal modal;
    CAppCommunicator communicator;
    WriteDatabase(communicator.Data());

    std::string shownUser;
    // Answers the first showing of the dialog. The second OnModal below answers it after the
    // mismatch.
    modal.OnModal(Confirm("wrong", true, 5, &shownUser));
    std::string afterMismatch = "<not asked>";
    modal.OnModal([&](CWnd& dialog) {
        // Still open, the password selected for typing again.
        afterMismatch = Text(dialog, IDC_SECURITY_PASSWORD);
        Confirm(kPassword, true, 5)(dialog);
    });
    CObList list;
    // The data is locked, so the search itself brings up the dialog.
    ASSERT_TRUE(communicator.FindWebLogins(list, ""));
    EXPECT_TRUE(modal.Unanswered().empty());
    EXPECT_EQ(communicator.Data().GetCurrentUserName().GetString(), shownUser);
    // The wrong entry is still in the field, which shows the same dialog stayed up rather than a
    // new one opening.
    EXPECT_EQ("wrong", afterMismatch);
    ASSERT_EQ(1, list.GetCount());
    EXPECT_TRUE(IsPluginUnlocked());
    // 5 minutes is 5 × 60000 = 300000 ms.
    EXPECT_EQ(5u * 60000u, g_period);
    EXPECT_EQ(5, StoredTimeout(communicator.Data()));

    // The unlock runs out: the next search asks again.
    CTimer::Instance()->Fire();
    EXPECT_FALSE(IsPluginUnlocked());
    EXPECT_FALSE(GetMasterPwdMgr()->HasPassword());
    CObList again;
    EXPECT_FALSE(communicator.FindWebLogins(again, ""));  // nobody answers: cancelled
    // With no step queued, the dialog the search raised is recorded as unanswered, which proves
    // the expiry asked again.
    EXPECT_EQ(1u, modal.Unanswered().size());
    EXPECT_FALSE(IsPluginUnlocked());
}

TEST_F(SecurityDialogTest, UncheckedTimeoutStoresZeroButKeepsTheMinutes)
{
    zvtest::ScopedReplace timer(&SetUnlockTimerSetter, &ScriptedTimer);
    zvtest::ScriptedModal modal;
    CAppCommunicator communicator;
    WriteDatabase(communicator.Data());
    modal.OnModal(Confirm(kPassword, true, 5));
    ASSERT_TRUE(communicator.UnlockWithPassword(false));
    modal.OnModal(Confirm(kPassword, false, 9));
    // Reset so the check at 247 can pass only if the second unlock calls the setter itself. The
    // test expects the 5 minutes from before, not the 9 typed beside the unchecked box.
    g_period = 0;
    ASSERT_TRUE(communicator.UnlockWithPassword(false));
    EXPECT_EQ(0, StoredTimeout(communicator.Data()));
    EXPECT_EQ(5u * 60000u, g_period);
}

TEST_F(SecurityDialogTest, CancelLeavesTheDataLocked)
{
    zvtest::ScriptedModal modal;
    CAppCommunicator communicator;
    WriteDatabase(communicator.Data());
    // Cancel must leave no password held and the plug-in locked.
    modal.OnModal([](CWnd& dialog) { zvtest::ScriptedModal::PressButton(dialog, IDCANCEL); });
    EXPECT_FALSE(communicator.EnsureUnlocked());
    EXPECT_FALSE(IsPluginUnlocked());
    EXPECT_FALSE(GetMasterPwdMgr()->HasPassword());
}

// What can befall the database file of a password user, and its mending.
struct Unread {
    const char* what;
    // What the plug-in says, after the path.
    const char* said;
    // Chooses what Break does to the file.
    enum Kind { Gone, Held, Empty, CutShort } kind;
};
// Empty and cut-short files expect the same message.
const Unread kUnread[] = {
    {"gone", "was not found.", Unread::Gone},
    {"held by another program", "could not be opened: another program is using it.", Unread::Held},
    {"empty", "could not be opened: it is empty or damaged.", Unread::Empty},
    {"cut short", "could not be opened: it is empty or damaged.", Unread::CutShort},
};

// Snapshots the file's bytes at construction, before Break, so Mend can put them back. The
// destructor mends even when an ASSERT returns early.
class UnreadDatabase {
public:
    UnreadDatabase(const Unread& how, const fs::path& path)
        : m_how(how), m_path(path), m_bytes(zvtest::ReadFileBytes(path))
    {}
    ~UnreadDatabase() { Mend(); }
    void Break()
    {
        switch (m_how.kind) {
        case Unread::Gone: fs::rename(m_path, Aside()); break;
        case Unread::Held:
            // Open without sharing, as a backup or sync tool may hold it.
            m_held = CreateFileA(m_path.string().c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
            ASSERT_NE(INVALID_HANDLE_VALUE, m_held);
            break;
        case Unread::Empty: Write(std::string()); break;
        // Keeps only the first 20 bytes of the saved file.
        case Unread::CutShort: Write(m_bytes.substr(0, 20)); break;
        }
    }
    // Can be called twice, here and in the destructor. The handle is closed once, the file is
    // moved back only if it was set aside, and it is rewritten only if its bytes differ.
    void Mend()
    {
        if (m_held != INVALID_HANDLE_VALUE) CloseHandle(m_held);
        m_held = INVALID_HANDLE_VALUE;
        if (fs::exists(Aside())) fs::rename(Aside(), m_path);
        // Comes after the handle is closed and the file moved back, so the rewrite reaches the
        // real path.
        if (zvtest::ReadFileBytes(m_path) != m_bytes) Write(m_bytes);
    }
    const std::string& Bytes() const { return m_bytes; }

private:
    fs::path Aside() const { return fs::path(m_path.string() + ".aside"); }
    // Truncates first, so an empty string leaves a zero-length file.
    void Write(const std::string& bytes) { std::ofstream(m_path, std::ios::binary | std::ios::trunc) << bytes; }

    // Refers to the caller's Unread, here an entry of kUnread that outlives this object.
    const Unread& m_how;
    fs::path m_path;
    std::string m_bytes;
    HANDLE m_held = INVALID_HANDLE_VALUE;
};

// A password user, as the program leaves one: the database protected and
// the section's note of its password.
class UnreadDatabaseTest : public SecurityDialogTest {
protected:
    void WritePasswordUser(CDesktopData& data)
    {
        WriteDatabase(data);
        // With this note a missing database is reported as unreadable, unlike the new user without
        // a note in the last test, who is told to set a password.
        NoteUserMasterPassword(data.CurrentUser(), true);
    }
    std::string Said(CDesktopData& data, const Unread& how)
    {
        // The checks use find() == 0, so the message must begin with this text and may carry more
        // after it.
        return std::string("The database \"") + DatabasePath(data).string() + "\" " + how.said;
    }
};

TEST_F(UnreadDatabaseTest, ADatabaseThatCannotBeReadIsSaidAndNothingUnlocksNorAsksAPassword)
{
    for (const Unread& how : kUnread) {
        SCOPED_TRACE(how.what);
        // Inside the loop, so each kind replaces the setter and restores it on its own.
        zvtest::ScopedReplace timer(&SetUnlockTimerSetter, &ScriptedTimer);
        CAppCommunicator communicator;
        WritePasswordUser(communicator.Data());
        const std::string prefs = zvtest::ReadFileBytes(m_manager->GetPreferencesFilePath().GetString());
        UnreadDatabase file(how, DatabasePath(communicator.Data()));
        file.Break();
        zvtest::ScriptedModal modal;
        // Security Options, then a search: each says why, asks nothing.
        modal.AnswerMessageBox(IDOK);
        modal.AnswerMessageBox(IDOK);
        EXPECT_FALSE(communicator.UnlockWithPassword(false));
        CObList list;
        EXPECT_FALSE(communicator.FindWebLogins(list, ""));
        EXPECT_TRUE(modal.Unanswered().empty()) << "asked for a password";
        // Exactly one box per call and no password dialog.
        EXPECT_EQ(2u, modal.MessageBoxes().size());
        for (const auto& box : modal.MessageBoxes()) EXPECT_EQ(0u, box.text.find(Said(communicator.Data(), how)));
        EXPECT_FALSE(IsPluginUnlocked());
        EXPECT_FALSE(GetMasterPwdMgr()->HasPassword());
        file.Mend();
        // The failed attempts must not have rewritten the database.
        EXPECT_EQ(file.Bytes(), zvtest::ReadFileBytes(DatabasePath(communicator.Data())));
        EXPECT_EQ(prefs, zvtest::ReadFileBytes(m_manager->GetPreferencesFilePath().GetString()));

        // Once it can be read, the password opens it.
        modal.OnModal(Confirm(kPassword, false, 0));
        EXPECT_TRUE(communicator.UnlockWithPassword(false));
        EXPECT_TRUE(IsPluginUnlocked());
        // The unlock flag and the held password outlive each per-iteration communicator, so they
        // are reset for the next kind.
        SetPluginUnlocked(false);
        GetMasterPwdMgr()->ClearPassword();
    }
}

TEST_F(UnreadDatabaseTest, ADatabaseThatCannotBeReadAtOKIsSaidForEveryEntryAndTheDialogStays)
{
    for (const Unread& how : kUnread) {
        // The right password, an empty entry and a wrong one must all get the same unreadable
        // message, because the file is judged before the password.
        for (const char* entry : {kPassword, "", "wrong"}) {
            SCOPED_TRACE(std::string(how.what) + ", entry \"" + entry + "\"");
            zvtest::ScopedReplace timer(&SetUnlockTimerSetter, &ScriptedTimer);
            CAppCommunicator communicator;
            WritePasswordUser(communicator.Data());
            UnreadDatabase file(how, DatabasePath(communicator.Data()));
            zvtest::ScriptedModal modal;
            // The file goes bad while the dialog is up.
            modal.OnModal([&](CWnd& dialog) {
                // Broken only after the dialog is up, so the failure is met at OK, not before the
                // dialog opens.
                file.Break();
                SetDlgItemTextA(dialog.GetSafeHwnd(), IDC_SECURITY_PASSWORD, entry);
                zvtest::ScriptedModal::PressButton(dialog, IDOK);
            });
            // A single box is expected. Answering it returns to the dialog.
            modal.AnswerMessageBox(IDOK);
            bool stayed = false;
            // Runs only if the dialog comes back after the message. It mends the file first, so
            // the right password then unlocks.
            modal.OnModal([&](CWnd& dialog) {
                stayed = true;
                file.Mend();
                Confirm(kPassword, false, 0)(dialog);
            });
            EXPECT_TRUE(communicator.UnlockWithPassword(false));
            EXPECT_TRUE(stayed);
            EXPECT_TRUE(modal.Unanswered().empty());
            EXPECT_EQ(1u, modal.MessageBoxes().size());
            for (const auto& box : modal.MessageBoxes()) EXPECT_EQ(0u, box.text.find(Said(communicator.Data(), how)));
            EXPECT_TRUE(IsPluginUnlocked());
            // Unlocking after the mend leaves the database byte for byte as it was saved.
            EXPECT_EQ(file.Bytes(), zvtest::ReadFileBytes(DatabasePath(communicator.Data())));
            SetPluginUnlocked(false);
            GetMasterPwdMgr()->ClearPassword();
        }
    }
}

// A new user, whose first database the program makes at its start, has no
// password: the plug-in unlocks (nothing to show) and writes nothing that
// the program would take for a sign of an earlier database.
TEST_F(SecurityDialogTest, ANewUserWithoutADatabaseUnlocksAndLeavesNoSign)
{
    zvtest::ScriptedModal modal;
    CAppCommunicator communicator;
    const fs::path path = DatabasePath(communicator.Data());
    const std::string prefs = zvtest::ReadFileBytes(m_manager->GetPreferencesFilePath().GetString());
    // Answers the "set password first" box, the only box expected.
    modal.AnswerMessageBox(IDOK);
    EXPECT_TRUE(communicator.UnlockWithPassword(false));
    ASSERT_EQ(1u, modal.MessageBoxes().size());
    EXPECT_EQ("You need to set password first", modal.MessageBoxes()[0].text);
    EXPECT_TRUE(modal.Unanswered().empty());
    EXPECT_FALSE(fs::exists(path));
    EXPECT_EQ(prefs, zvtest::ReadFileBytes(m_manager->GetPreferencesFilePath().GetString()));
}

TEST(SecurityDialog, SpinWrapsAtBothEnds)
{
    struct Case {
        int minutes, delta, shown;
    };
    // Minutes run from 1 to 999 and wrap: 1 − 1 gives 999, 999 + 1 gives 1, and 0 − 1 also gives
    // 999.
    const Case cases[] = {{1, -1, 999}, {0, -1, 999}, {2, -1, 1}, {999, 1, 1}, {998, 1, 999}, {5, 1, 6}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.minutes);
        EXPECT_EQ(c.shown, CPasswordDlg::StepMinutes(c.minutes, c.delta));
    }
}

}  // namespace
