// While locked no passing copy of a value is left anywhere in the process's
// memory, whatever road made it before the lock: the password generator's
// candidates (the auto-lock closed it), the record list's Copy, its
// type-ahead and the search box (emptied by the lock, which keeps no search
// behind), the details pane's links, wrapped notes and copy button, and the
// File Synchronization dialog the auto-lock closed. In the program's main
// window on a scratch data root; the memory is searched once the lock has let
// go of the records.
#include <gtest/gtest.h>

#include <windows.h>

#include <cstring>
#include <initializer_list>
#include <string>
#include <vector>

#include "app/logon/LogonRes.h"
#include "app/res/RecordDialogsRes.h"
#include "app/services/RecordClipboardText.h"
#include "core/crypto/SecretString.h"
#include "core/crypto/SecureZero.h"
#include "core/items/Record.h"
#include "exchange/clipboard/RecordClipboardExchange.h"
#include "mainwindow/MainWindowIds.h"
#include "mainwindow/details/ZorvikanDetailView.h"
#include "mainwindow/dialogs/DetailViewDlg.h"
#include "mainwindow/view/ZorvikanDesktopView.h"
#include "sync/dialogs/ProgramSyncCommands.h"
#include "tests/support/AppWindowTest.h"
#include "tests/support/HiddenText.h"
#include "tests/support/ProcessMemory.h"
#include "tests/support/ScriptedModal.h"
#include "toolkit/ToolkitIds.h"

namespace {

const char kPassword[] = "Passing-Pw-5";
// A record's values: its account (field 2), its web address's host (field
// 3 is "https://" and the host), a note of two lines whose first holds a link
// and whose last word is long enough to wrap.
const zvtest::HiddenText kAccount = ZV_HIDDEN_TEXT("Acct-Hx4-77120-passing");
const zvtest::HiddenText kHost = ZV_HIDDEN_TEXT("portal-Jq8-4410.example");
const zvtest::HiddenText kNoteLinkHost = ZV_HIDDEN_TEXT("notes-Wm2-9035.example");
const zvtest::HiddenText kNoteEnd = ZV_HIDDEN_TEXT("Tailword-Vb3-58621-at-the-very-end-of-the-note");

// The texts one after the other, in a self-wiping text.
CSecretString Joined(std::initializer_list<CSecretString> parts)
{
    int length = 0;
    for (const CSecretString& part : parts) length += part.GetLength();
    CSecretString joined;
    char* at = joined.GetBufferSetLength(length);
    for (const CSecretString& part : parts) {
        std::memcpy(at, part.c_str(), (size_t)part.GetLength());
        at += part.GetLength();
    }
    return joined;
}

class ViewLockPassingCopies : public zvtest::AppWindowTest {
protected:
    ViewLockPassingCopies() : AppWindowTest("zvlockpassing") {}
    void TearDown() override
    {
        AppWindowTest::TearDown();
        if (::OpenClipboard(nullptr)) {
            ::EmptyClipboard();
            ::CloseClipboard();
        }
    }
    // The record with every value (the note left out when asked), and
    // another; the first shown.
    void OpenWithTheRecord(bool withNote = true)
    {
        OpenWindow();
        Protect(CSecretString(kPassword));
        CDatabaseObj& db = m_view->GetDatabase();
        auto* record = static_cast<CRecord*>(db.GetRecords().NewItem());
        record->SetField(0, "Bank");
        record->SetField(1, "me");
        record->SetField(2, kAccount.Plain().c_str());
        record->SetField(3, Joined({"https://", kHost.Plain()}).c_str());
        if (withNote)
            record->SetNotes(
                Joined({"Statements at http://www.", kNoteLinkHost.Plain(),
                        "/in/a/long/path and more words so that the line wraps in the pane\r\n", kNoteEnd.Plain()})
                    .c_str());
        db.GetRecords().Add(record);
        auto* other = static_cast<CRecord*>(db.GetRecords().NewItem());
        other->SetField(0, "Shop");
        db.GetRecords().Add(other);
        ASSERT_EQ(0, db.Save());
        m_view->FillRecordList();
        for (int row = 0; row < m_view->GetRecordList().GetItemCount(); ++row)
            if (std::string(m_view->GetRecordList().GetRecordAt(row)->GetField(0)) == "Bank")
                m_view->GetRecordList().SelectItem(row, TRUE);
        ASSERT_NE(nullptr, m_view->GetSelectedRecord());
        m_view->GetDetailsPane().UpdateWindow();
        zvtest::PumpPendingMessages();
    }
    // Every copy of the values, once the lock has let go of the records.
    std::vector<std::string> FoundWhileLocked(std::initializer_list<const zvtest::HiddenText*> texts)
    {
        std::vector<std::string> found;
        if (!WaitForLetGo()) found.push_back("the records were not let go of");
        int index = 0;
        for (const zvtest::HiddenText* text : texts) {
            for (const std::string& where : text->Found())
                found.push_back("text " + std::to_string(index) + ": " + where);
            ++index;
        }
        return found;
    }
    static void Unlock(CWnd& dlg)
    {
        dlg.SetDlgItemText(IDC_PASSWORD, kPassword);
        zvtest::ScriptedModal::PressButton(dlg, IDOK);
    }
};

// The generator's ten candidates, opened from the record editor and closed
// by the auto-lock with the editor.
TEST_F(ViewLockPassingCopies, TheGeneratorsCandidatesAreNowhereOnceTheAutoLockClosedIt)
{
    // Without the note: the editor's notes box, given the note, leaves a
    // copy of its own, which the later tests here would find.
    OpenWithTheRecord(false);
    zvtest::ScriptedModal modal;
    std::vector<zvtest::MaskedSecret> candidates;
    std::vector<std::string> found{"not asked"};
    bool asked = false;
    modal.OnModal([&](CWnd& editor) {
        HWND field = ::GetDlgItem(editor.m_hWnd, CDetailViewDlg::FieldEditId(2));
        ::SendMessageA(editor.m_hWnd, WM_COMMAND, MAKEWPARAM(CDetailViewDlg::FieldEditId(2), EN_KILLFOCUS),
                       (LPARAM)field);
        zvtest::ScriptedModal::PressButton(editor, IDC_DV_PASSWORD);
    });
    modal.OnModal([&](CWnd& generator) {
        // The longest ones.
        generator.SetDlgItemText(IDC_GEN_LENGTH, "20");
        zvtest::ScriptedModal::PressButton(generator, IDC_GEN_GENERATE);
        HWND list = ::GetDlgItem(generator.m_hWnd, IDC_GEN_CANDIDATES);
        auto note = [&] {
            const int count = (int)::SendMessageA(list, LB_GETCOUNT, 0, 0);
            for (int i = 0; i < count; ++i) {
                char text[128] = {};
                const int length = (int)::SendMessageA(list, LB_GETTEXT, (WPARAM)i, (LPARAM)text);
                candidates.emplace_back(text, (size_t)length);
                candidates.push_back(zvtest::MaskedSecret::OfText(text, true));
                SecureZero(text, sizeof text);
            }
        };
        note();
        ::SendMessageA(m_view->m_hWnd, WM_TIMER, ZV_TIMER_AUTO_LOCK, 0);
    });
    modal.OnModal([&](CWnd& dlg) {
        asked = true;
        found.clear();
        if (!WaitForLetGo()) found.push_back("the records were not let go of");
        for (size_t i = 0; i < candidates.size(); ++i)
            for (const std::string& where : zvtest::FindInProcessMemory(candidates[i]))
                found.push_back("candidate " + std::to_string(i / 2) + (i % 2 ? " UTF-16 " : " ") + where);
        Unlock(dlg);
    });
    ::SendMessageA(m_hFrame, WM_COMMAND, ID_EDIT_ITEM, 0);
    ASSERT_TRUE(zvtest::PumpUntil([&] { return asked && !m_view->IsLocked(); }, 10000));
    EXPECT_EQ(20u, candidates.size());
    EXPECT_TRUE(found.empty()) << ::testing::PrintToString(found);
    EXPECT_TRUE(modal.Unanswered().empty());
}

// The record list's Copy (its exchange text), its type-ahead over the
// titles and a search for a value; the lock empties the search box, keeps
// no search behind, and the unlock shows every record.
TEST_F(ViewLockPassingCopies, TheListsCopyTypeAheadAndSearchLeaveNoValueAndTheSearchBoxIsEmptied)
{
    CRecordClipboardExchange exchange;
    IRecordClipboardText* before = SetRecordClipboardText(&exchange);
    OpenWithTheRecord();
    ::SendMessageA(m_hFrame, WM_COMMAND, ID_EDIT_COPY, 0);
    // Looked at without a copy of the text, which holds the values.
    ASSERT_TRUE(m_view->IsProgramTextOnClipboard());
    CRecordListCtrl& list = m_view->GetRecordList();
    list.SetFocus();
    for (char c : std::string("bank")) ::SendMessageA(list.m_hWnd, WM_CHAR, (WPARAM)c, 1);
    CEditWithButton& box = m_frame->GetDialogToolbar().m_edSearch;
    kAccount.TypeInto(box.m_hWnd);
    zvtest::PumpPendingMessages();
    ASSERT_EQ(1, list.GetItemCount()) << "the search found the record";

    zvtest::ScriptedModal modal;
    std::vector<std::string> found{"not asked"};
    int boxLength = -1;
    modal.OnModal([&](CWnd& dlg) {
        found = FoundWhileLocked({&kAccount, &kNoteEnd, &kNoteLinkHost, &kHost});
        boxLength = ::GetWindowTextLengthA(box.m_hWnd);
        Unlock(dlg);
    });
    LockByCommand();
    SetRecordClipboardText(before);
    EXPECT_TRUE(found.empty()) << ::testing::PrintToString(found);
    EXPECT_EQ(0, boxLength);
    EXPECT_EQ(0, ::GetWindowTextLengthA(box.m_hWnd));
    EXPECT_EQ(2, list.GetItemCount());
    EXPECT_TRUE(modal.Unanswered().empty());
}

// The details pane drawn with the record (its web address and the note's
// link kept for clicks, the note wrapped), its copy button pressed for the
// account; then the File Synchronization dialog, which the auto-lock closes.
TEST_F(ViewLockPassingCopies, TheDetailsPaneAndTheFileSynchronizationDialogLeaveNoValueOnceTheAutoLockClosedIt)
{
    CProgramSyncCommands syncCommands;
    ISyncCommands* before = SetSyncCommands(&syncCommands);
    OpenWithTheRecord();
    CZorvikanDetailView& pane = m_view->GetDetailsPane();
    // The account is the first field after the title's row (field 2).
    ::SendMessageA(pane.m_hWnd, WM_COMMAND, MAKEWPARAM(CZorvikanDetailView::kCopyFieldFirstId + 1, BN_CLICKED), 0);
    zvtest::PumpPendingMessages();
    zvtest::ScriptedModal modal;
    bool syncShown = false;
    modal.OnModal([&](CWnd&) {
        syncShown = true;
        ::SendMessageA(m_view->m_hWnd, WM_TIMER, ZV_TIMER_AUTO_LOCK, 0);
    });
    std::vector<std::string> found{"not asked"};
    bool asked = false;
    modal.OnModal([&](CWnd& dlg) {
        asked = true;
        found = FoundWhileLocked({&kAccount, &kHost, &kNoteLinkHost, &kNoteEnd});
        Unlock(dlg);
    });
    ::PostMessageA(m_hFrame, WM_COMMAND, ID_DATABASE_SYNC, 0);
    ASSERT_TRUE(zvtest::PumpUntil([&] { return asked && !m_view->IsLocked(); }, 10000));
    SetSyncCommands(before);
    EXPECT_TRUE(syncShown);
    EXPECT_TRUE(found.empty()) << ::testing::PrintToString(found);
    EXPECT_TRUE(modal.Unanswered().empty());
}

}  // namespace
