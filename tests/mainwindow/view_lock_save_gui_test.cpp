// A save that failed before the lock (the file held by another program): the
// program locks first (views emptied, gate closed, prompt up) and then tells;
// the records stay in memory and the unlock saves them again; while that
// still fails the user is told, and neither Exit nor the prompt's Quit ends
// the program over them without asking. By the Lock command and the
// auto-lock, in the program's main window on a scratch data root.
#include <gtest/gtest.h>

#include <windows.h>

#include <filesystem>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "app/logon/LogonRes.h"
#include "core/crypto/BlowfishKey.h"
#include "core/crypto/SecretString.h"
#include "core/items/Record.h"
#include "core/prefs/AppPrefMgr.h"
#include "core/prefs/AppPrefs.h"
#include "core/store/DatabaseObj.h"
#include "core/store/MasterPwdMgr.h"
#include "framework/FrameworkRes.h"
#include "mainwindow/MainWindowIds.h"
#include "mainwindow/view/ZorvikanDesktopView.h"
#include "tests/support/AppWindowTest.h"
#include "tests/support/HeldOpenFile.h"
#include "tests/support/ScriptedModal.h"
#include "toolkit/ToolkitIds.h"

namespace fs = std::filesystem;

namespace {

const char kPassword[] = "Save-Pw-9";

// The view as it stood when a message box came up.
struct AtMessage {
    std::string text;
    bool locked = false;
    int rows = -1;
    bool copyPasses = true;
    bool promptUp = false;
};

BOOL CALLBACK NotePrompt(HWND wnd, LPARAM param)
{
    if (::IsWindowVisible(wnd) && ::GetDlgItem(wnd, IDC_PASSWORD)) *reinterpret_cast<bool*>(param) = true;
    return TRUE;
}

// Message boxes answered as scripted, each noting what the view showed then.
class NotingModal : public zvtest::ScriptedModal {
public:
    explicit NotingModal(CZorvikanDesktopView*& view) : m_view(view) {}
    std::vector<AtMessage> seen;
    int ShowMessageBox(HWND owner, LPCSTR text, LPCSTR caption, UINT type) override
    {
        AtMessage at;
        at.text = text ? text : "";
        if (m_view) {
            at.locked = m_view->IsLocked();
            at.rows = m_view->GetRecordList().GetItemCount();
            at.copyPasses = m_view->GetLockGate().Passes(ID_COPY_FIELD2);
        }
        ::EnumThreadWindows(::GetCurrentThreadId(), &NotePrompt, reinterpret_cast<LPARAM>(&at.promptUp));
        seen.push_back(at);
        return ScriptedModal::ShowMessageBox(owner, text, caption, type);
    }

private:
    CZorvikanDesktopView*& m_view;
};

class ViewLockSave : public zvtest::AppWindowTest {
protected:
    ViewLockSave() : AppWindowTest("zvlocksave") {}
    void OpenWithAnUnsavedEdit()
    {
        OpenWindow();
        Protect(CSecretString(kPassword));
        AddRecord("saved");
        ASSERT_EQ(0, m_view->GetDatabase().Save());
        m_file = std::string(m_view->GetDatabase().GetFilePath());
        // A loop's later rounds find the earlier rounds' records too.
        m_records = m_view->GetDatabase().GetRecords().GetCount() + 1;
        ASSERT_EQ(m_records - 1, RecordsInFile());
        // Another program holds the file: every save fails, the edit's own
        // too.
        m_held = std::make_unique<zvtest::HeldOpenFile>(m_file);
        ASSERT_TRUE(m_held->Ok());
        AddRecord("unsaved edit");
        ASSERT_NE(0, m_view->GetDatabase().Save());
        ASSERT_TRUE(m_view->GetDatabase().HasUnsavedChanges());
        m_view->FillRecordList();
    }
    void AddRecord(const char* title)
    {
        CDatabaseObj& db = m_view->GetDatabase();
        CRecord* record = static_cast<CRecord*>(db.GetRecords().NewItem());
        record->SetField(0, title);
        db.GetRecords().Add(record);
    }
    // The records of the file as saved.
    int RecordsInFile()
    {
        CDatabaseObj db;
        const BlowfishKeyPtr key = MakeBlowfishKey(CSecretString(kPassword));
        if (db.Load(CString(m_file.string().c_str()), key.get()) != 0) return -1;
        return db.GetRecords().GetCount();
    }
    int Rows() { return m_view->GetRecordList().GetItemCount(); }
    static void Unlock(CWnd& dlg)
    {
        dlg.SetDlgItemText(IDC_PASSWORD, kPassword);
        zvtest::ScriptedModal::PressButton(dlg, IDOK);
    }
    // The lock by the road given; the unlock waited for.
    void LockBy(bool autoLock, const bool& unlocked)
    {
        if (autoLock)
            EXPECT_TRUE(LockByCountdown([&] { return unlocked; }));
        else
            LockByCommand();
    }
    fs::path m_file;
    int m_records = 0;
    std::unique_ptr<zvtest::HeldOpenFile> m_held;
};

// The file let go while locked: the message comes over the locked program,
// and the unlock saves what the lock could not.
TEST_F(ViewLockSave, TheLockComesFirstThenTheMessageAndTheUnlockSavesAgain)
{
    for (bool autoLock : {false, true}) {
        SCOPED_TRACE(autoLock ? "auto-lock" : "Lock command");
        OpenWithAnUnsavedEdit();
        NotingModal modal(m_view);
        modal.AnswerMessageBox(IDOK);
        bool unlocked = false;
        int recordsWhileLocked = -1;
        modal.OnModal([&](CWnd& dlg) {
            recordsWhileLocked = m_view->GetDatabase().GetRecords().GetCount();
            m_held.reset();  // the other program lets the file go
            Unlock(dlg);
            unlocked = true;
        });
        LockBy(autoLock, unlocked);
        ASSERT_EQ(1u, modal.seen.size()) << ::testing::PrintToString(modal.MessageTexts());
        const AtMessage& told = modal.seen[0];
        EXPECT_NE(std::string::npos, told.text.find("could not be saved")) << told.text;
        EXPECT_TRUE(told.locked);
        EXPECT_EQ(0, told.rows);
        EXPECT_FALSE(told.copyPasses);
        EXPECT_TRUE(told.promptUp);
        // Kept in memory while locked, saved at the unlock, shown again.
        EXPECT_EQ(m_records, recordsWhileLocked);
        EXPECT_FALSE(m_view->GetDatabase().HasUnsavedChanges());
        EXPECT_EQ(m_records, RecordsInFile());
        EXPECT_EQ(m_records, Rows());
        EXPECT_TRUE(modal.Unanswered().empty()) << ::testing::PrintToString(modal.Unanswered());
        CloseWindow();
    }
}

// The file still held at the unlock: the user is told again and the records
// stay; Exit then asks, and its Esc (or No) keeps the program running with
// them; once the file is free, Exit saves and ends without a question.
TEST_F(ViewLockSave, WhileTheSaveStillFailsTheRecordsStayAndExitAsksFirst)
{
    for (bool autoLock : {false, true}) {
        SCOPED_TRACE(autoLock ? "auto-lock" : "Lock command");
        OpenWithAnUnsavedEdit();
        NotingModal modal(m_view);
        modal.AnswerMessageBox(IDOK);  // the lock's message
        modal.AnswerMessageBox(IDOK);  // the unlock's
        bool unlocked = false;
        modal.OnModal([&](CWnd& dlg) {
            Unlock(dlg);
            unlocked = true;
        });
        LockBy(autoLock, unlocked);
        ASSERT_EQ(2u, modal.seen.size()) << ::testing::PrintToString(modal.MessageTexts());
        EXPECT_TRUE(modal.seen[1].text.find("could not be saved") != std::string::npos) << modal.seen[1].text;
        EXPECT_FALSE(modal.seen[1].locked);
        EXPECT_EQ(m_records, Rows());
        EXPECT_TRUE(m_view->GetDatabase().HasUnsavedChanges());
        EXPECT_FALSE(m_view->GetDatabase().IsReadOnly());

        // Exit: asked; No, Enter, Esc and the close button keep the window and
        // the records.
        for (auto how : zvtest::ScriptedModal::kRefusals) {
            modal.RefuseMessageBox(how);
            ::SendMessageA(m_hFrame, WM_COMMAND, ID_APP_EXIT, 0);
            ASSERT_TRUE(::IsWindow(m_hFrame)) << zvtest::ScriptedModal::NameOf(how);
            EXPECT_NE(std::string::npos, modal.seen.back().text.find("End the program anyway?"));
            EXPECT_EQ(m_records, Rows());
        }
        const size_t asked = modal.seen.size();
        m_held.reset();
        const HWND frame = m_hFrame;
        ::SendMessageA(m_hFrame, WM_COMMAND, ID_APP_EXIT, 0);
        EXPECT_TRUE(zvtest::PumpUntil([&] { return !::IsWindow(frame); }, 10000));
        m_frame = nullptr;
        m_view = nullptr;
        EXPECT_EQ(asked, modal.seen.size()) << "saved: nothing to ask";
        EXPECT_EQ(m_records, RecordsInFile());
        EXPECT_TRUE(modal.Unanswered().empty()) << ::testing::PrintToString(modal.Unanswered());
    }
}

// Quit at the prompt over records the lock could not save: asked first; No,
// Esc and the close button go back to the prompt, Yes ends the program.
TEST_F(ViewLockSave, QuitOverRecordsTheLockCouldNotSaveAsksFirst)
{
    OpenWithAnUnsavedEdit();
    NotingModal modal(m_view);
    modal.AnswerMessageBox(IDOK);                                                   // the lock's message
    for (auto how : zvtest::ScriptedModal::kRefusals) modal.RefuseMessageBox(how);  // Quit anyway?
    modal.AnswerMessageBox(IDYES);                                                  // Quit anyway? Yes
    const int quits = 1 + (int)std::size(zvtest::ScriptedModal::kRefusals);
    int prompts = 0;
    auto quit = [&](CWnd& dlg) {
        ++prompts;
        zvtest::ScriptedModal::PressButton(dlg, IDCANCEL);
    };
    for (int i = 0; i < quits; ++i) modal.OnModal(quit);
    const HWND frame = m_hFrame;
    LockByCommand();
    EXPECT_TRUE(zvtest::PumpUntil([&] { return !::IsWindow(frame); }, 10000));
    m_frame = nullptr;
    m_view = nullptr;
    EXPECT_EQ(quits, prompts);
    ASSERT_EQ(1u + quits, modal.seen.size()) << ::testing::PrintToString(modal.MessageTexts());
    for (size_t i = 1; i < modal.seen.size(); ++i) {
        EXPECT_NE(std::string::npos, modal.seen[i].text.find("Quit anyway?")) << i;
        EXPECT_TRUE(modal.seen[i].locked) << i;
    }
    EXPECT_TRUE(modal.Unanswered().empty());
}

}  // namespace
