// The lock hides every record at once, whatever the database holds: by the
// time its prompt is made the record list and the details pane have painted
// empty and the key is gone, and nothing whose cost grows with the database
// or its attachments has run (no backup written, no record freed yet); the
// records are let go of once the prompt is up. By the Lock command and the
// auto-lock, over records that each have an attachment file, in the
// program's main window on a scratch data root with the program's backup
// service.
#include <gtest/gtest.h>

#include <windows.h>

#include <filesystem>
#include <string>

#include "app/logon/LogonRes.h"
#include "app/services/BackupService.h"
#include "core/crypto/SecretString.h"
#include "core/items/Record.h"
#include "core/prefs/AppPrefMgr.h"
#include "core/store/MasterPwdMgr.h"
#include "exchange/backup/ExchangeBackupService.h"
#include "mainwindow/view/ZorvikanDesktopView.h"
#include "tests/support/AppWindowTest.h"
#include "tests/support/AttachmentRecords.h"
#include "tests/support/ScriptedModal.h"

namespace fs = std::filesystem;

namespace {

const char kPassword[] = "AtOnce-Pw-3";
// Enough that the lock's backup used to take seconds under Wine.
const int kRecords = 1000;

// The view as the prompt found it when it was made.
struct AtPrompt {
    bool made = false;
    int rows = -1;
    bool listPainted = false;
    bool detailsPainted = false;
    bool hasKey = true;
    int recordsInMemory = -1;
    bool backupWritten = true;
};

CZorvikanDesktopView* g_view = nullptr;
fs::path g_backups;
AtPrompt g_atPrompt;
HHOOK g_hook = nullptr;

bool AnyEntry(const fs::path& folder)
{
    std::error_code error;
    return fs::exists(folder, error) && fs::directory_iterator(folder, error) != fs::directory_iterator();
}

// WM_INITDIALOG of the prompt: it is being made, nothing of its loop ran.
LRESULT CALLBACK BeforeMessage(int code, WPARAM wParam, LPARAM lParam)
{
    const auto* message = reinterpret_cast<const CWPSTRUCT*>(lParam);
    if (code == HC_ACTION && message->message == WM_INITDIALOG && g_view && !g_atPrompt.made &&
        ::GetDlgItem(message->hwnd, IDC_PASSWORD)) {
        g_atPrompt.made = true;
        g_atPrompt.rows = g_view->GetRecordList().GetItemCount();
        g_atPrompt.listPainted = !::GetUpdateRect(g_view->GetRecordList().m_hWnd, nullptr, FALSE);
        g_atPrompt.detailsPainted = !::GetUpdateRect(g_view->GetDetailsPane().m_hWnd, nullptr, FALSE);
        g_atPrompt.hasKey = GetMasterPwdMgr()->HasPassword();
        g_atPrompt.recordsInMemory = (int)g_view->GetDatabase().GetRecords().GetCount();
        g_atPrompt.backupWritten = AnyEntry(g_backups);
    }
    return ::CallNextHookEx(g_hook, code, wParam, lParam);
}

class ViewLockAtOnce : public zvtest::AppWindowTest {
protected:
    ViewLockAtOnce() : AppWindowTest("zvlockatonce") {}
    void TearDown() override
    {
        if (g_hook) ::UnhookWindowsHookEx(g_hook);
        g_hook = nullptr;
        g_view = nullptr;
        AppWindowTest::TearDown();
    }
    // Records with an attachment file each, saved; the first one shown.
    void OpenWithAttachments()
    {
        OpenWindow();
        Protect(CSecretString(kPassword));
        CUserItem* user = App().GetCurrentUser();
        const fs::path attachments(std::string(CAppPrefMgr::GetInstance()->GetAttachmentsDirectory(user)));
        CDatabaseObj& db = m_view->GetDatabase();
        ASSERT_TRUE(zvtest::AddRecordsWithAttachments(db, attachments, kRecords, 4096));
        ASSERT_EQ(0, db.Save());
        m_view->FillRecordList();
        m_view->GetRecordList().SelectItem(0, TRUE);
        g_backups = fs::path(std::string(CAppPrefMgr::GetInstance()->GetUserBackupDirectory(user)));
        ASSERT_FALSE(AnyEntry(g_backups));
        g_view = m_view;
        g_hook = ::SetWindowsHookExA(WH_CALLWNDPROC, &BeforeMessage, nullptr, ::GetCurrentThreadId());
        ASSERT_NE(nullptr, g_hook);
    }
};

TEST_F(ViewLockAtOnce, ThePromptComesOverARepaintedWindowBeforeAnythingTheDatabaseHoldsIsTouched)
{
    CExchangeBackupService backups;
    CScopedBackupService installed(&backups);
    OpenWithAttachments();
    for (const bool autoLock : {false, true}) {
        SCOPED_TRACE(autoLock ? "auto-lock" : "Lock command");
        g_atPrompt = AtPrompt();
        zvtest::ScriptedModal modal;
        bool letGo = false, unlocked = false;
        int recordsLetGo = -1;
        modal.OnModal([&](CWnd& dlg) {
            letGo = WaitForLetGo();
            recordsLetGo = (int)m_view->GetDatabase().GetRecords().GetCount();
            dlg.SetDlgItemText(IDC_PASSWORD, kPassword);
            zvtest::ScriptedModal::PressButton(dlg, IDOK);
            unlocked = true;
        });
        if (autoLock)
            EXPECT_TRUE(LockByCountdown([&] { return unlocked; }));
        else
            LockByCommand();
        ASSERT_TRUE(g_atPrompt.made);
        EXPECT_EQ(0, g_atPrompt.rows);
        EXPECT_TRUE(g_atPrompt.listPainted);
        EXPECT_TRUE(g_atPrompt.detailsPainted);
        EXPECT_FALSE(g_atPrompt.hasKey);
        EXPECT_FALSE(g_atPrompt.backupWritten);
        EXPECT_EQ(kRecords, g_atPrompt.recordsInMemory);
        // Once the prompt is up, nothing of them is left.
        EXPECT_TRUE(letGo);
        EXPECT_EQ(0, recordsLetGo);
        // The unlock shows them all again, and no lock wrote a backup.
        EXPECT_FALSE(m_view->IsLocked());
        EXPECT_EQ(kRecords, m_view->GetRecordList().GetItemCount());
        EXPECT_FALSE(AnyEntry(g_backups));
        EXPECT_TRUE(modal.Unanswered().empty());
    }
}

}  // namespace
