// Another program holds the clipboard open at the moment of the lock, as
// clipboard managers do for a moment: the program's text (a Copy's or a
// cut's) still goes while the lock's prompt is up, once that program lets
// go, and a cut's records come back where they were. In the program's main
// window on a scratch data root; the other program a process of its own.
#include <gtest/gtest.h>

#include <windows.h>

#include <filesystem>
#include <string>
#include <vector>

#include "app/logon/LogonRes.h"
#include "core/crypto/SecretString.h"
#include "core/items/Record.h"
#include "mainwindow/MainWindowIds.h"
#include "tests/mainwindow/AttachedRecordsTest.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/ScriptedModal.h"
#include "tests/support/WindowTexts.h"
#include "toolkit/ToolkitIds.h"

namespace {

const char kPassword[] = "Busy-Pw-62";
const char kPutBack[] = "are back where they were";

const zvtest::AttachedRecord kRecords[] = {
    {"Savings", "Sv-4411-0927", "statement.pdf", "%PDF-1.4 statement"},
    {"Visa", "Vs-5512-7760", nullptr, nullptr},
};

class ViewLockBusyClipboard : public zvtest::AttachedRecordsTest {
protected:
    ViewLockBusyClipboard() : AttachedRecordsTest("zvbusyclip", {std::begin(kRecords), std::end(kRecords)}) {}
    void TearDown() override
    {
        AttachedRecordsTest::TearDown();
        zvtest::PutClipboardText("");
    }
    static void Unlock(CWnd& dlg)
    {
        dlg.SetDlgItemText(IDC_PASSWORD, kPassword);
        zvtest::ScriptedModal::PressButton(dlg, IDOK);
    }
    static size_t Told(const zvtest::ScriptedModal& modal, const char* words)
    {
        size_t count = 0;
        for (const std::string& text : modal.MessageTexts()) count += text.find(words) != std::string::npos;
        return count;
    }
    int Records()
    {
        int count = 0;
        CRecordList& records = m_view->GetDatabase().GetRecords();
        for (POSITION pos = records.GetHeadPosition(); pos;)
            count += !static_cast<CRecord*>(records.GetNext(pos))->IsDeleted();
        return count;
    }
};

TEST_F(ViewLockBusyClipboard, TheProgramsTextGoesOnceTheOtherProgramLetsGoOfTheClipboard)
{
    const struct {
        const char* what;
        UINT command;
        const char* onClipboard;  // a part of the text the command put there
    } cases[] = {
        {"a copied value", ID_COPY_FIELD2, "Vs-5512-7760"},
        {"a cut record", ID_EDIT_CUT, "Visa"},
    };
    int round = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        OpenWindow();
        Protect(CSecretString(kPassword));
        zvtest::PumpPendingMessages();
        CRecordListCtrl& list = m_view->GetRecordList();
        for (int row = 0; row < list.GetItemCount(); ++row)
            list.SetItemState(row, list.GetRecordAt(row)->GetField(0) == "Visa" ? LVIS_SELECTED : 0, LVIS_SELECTED);
        ::SendMessageA(m_hFrame, WM_COMMAND, c.command, 0);
        ASSERT_NE(std::string::npos, zvtest::ClipboardText().find(c.onClipboard));

        // The other program holds the clipboard open for a second; its own
        // sign says when it does.
        const std::string held =
            "ZvClipboardHeld-" + std::to_string(::GetCurrentProcessId()) + "-" + std::to_string(++round);
        HANDLE holding = ::CreateEventA(nullptr, TRUE, FALSE, held.c_str());
        ASSERT_NE(nullptr, holding);
        zvtest::ChildProcess other(zvtest::SiblingExe("clipboard_holder_peer.exe"), held + " 1000");
        ASSERT_TRUE(other.Started()) << other.StartError();
        ASSERT_EQ(WAIT_OBJECT_0, ::WaitForSingleObject(holding, 30000));
        ::CloseHandle(holding);

        zvtest::ScriptedModal modal;
        bool cleared = false;
        modal.OnModal([&](CWnd& dlg) {
            cleared = zvtest::PumpUntil([] { return zvtest::ClipboardText("<none>") == "<none>"; }, 10000);
            Unlock(dlg);
        });
        LockByCommand();
        EXPECT_TRUE(cleared) << zvtest::ClipboardText("<none>");
        EXPECT_TRUE(other.Finished(10000));
        EXPECT_EQ(0u, other.ExitCode());
        EXPECT_FALSE(m_view->IsLocked());
        if (c.command == ID_EDIT_CUT) EXPECT_TRUE(zvtest::PumpUntil([&] { return Told(modal, kPutBack) > 0; }, 10000));
        EXPECT_EQ(2, Records());
        CloseWindow();
    }
}

// A copy or a cut while another program holds the clipboard open: nothing
// is copied or cut, the user is told as at a paste, the other program's text
// and every record stay, and nothing of a cut is left for a later start.
TEST_F(ViewLockBusyClipboard, ACopyOrCutWhileAnotherProgramHoldsTheClipboardSaysSoAndDoesNothing)
{
    OpenWindow();
    zvtest::PumpPendingMessages();
    CRecordListCtrl& list = m_view->GetRecordList();
    for (int row = 0; row < list.GetItemCount(); ++row)
        list.SetItemState(row, list.GetRecordAt(row)->GetField(0) == "Visa" ? LVIS_SELECTED : 0, LVIS_SELECTED);
    ASSERT_TRUE(zvtest::PutClipboardText("another program's text"));
    const struct {
        const char* what;
        UINT command;
    } cases[] = {
        {"a value's copy button", ID_COPY_FIELD2},
        {"Edit > Copy", ID_EDIT_COPY},
        {"Edit > Cut", ID_EDIT_CUT},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string held =
            "ZvClipboardHeld-" + std::to_string(::GetCurrentProcessId()) + "-" + std::to_string(c.command);
        HANDLE holding = ::CreateEventA(nullptr, TRUE, FALSE, held.c_str());
        ASSERT_NE(nullptr, holding);
        // Held until the test has seen the command's answer: the peer ends
        // with this round.
        zvtest::ChildProcess other(zvtest::SiblingExe("clipboard_holder_peer.exe"), held + " 600000");
        ASSERT_TRUE(other.Started()) << other.StartError();
        ASSERT_EQ(WAIT_OBJECT_0, ::WaitForSingleObject(holding, 30000));
        ::CloseHandle(holding);

        zvtest::ScriptedModal modal;
        modal.AnswerMessageBox(IDOK);
        ::SendMessageA(m_hFrame, WM_COMMAND, c.command, 0);
        EXPECT_EQ(modal.MessageTexts(), std::vector<std::string>{"There was an error opening the Windows clipboard."});
        EXPECT_TRUE(modal.Unanswered().empty());
    }
    EXPECT_EQ(2, Records());
    EXPECT_EQ(zvtest::ClipboardText(), "another program's text");
    const std::filesystem::path folder =
        std::filesystem::path(m_view->GetDatabase().GetFilePath().GetString()).parent_path();
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        EXPECT_EQ(entry.path().filename().string().find(".cut"), std::string::npos) << entry.path();
    CloseWindow();
}

}  // namespace
