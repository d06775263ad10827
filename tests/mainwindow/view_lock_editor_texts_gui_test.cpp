// While locked nothing of a long note shown in the record editor is left
// anywhere in the process's memory, whichever way the editor was left: by
// Cancel, by OK after an edit, or closed by the auto-lock with an edit still
// in it; then locked by the Lock command or the auto-lock. The memory is
// searched once the lock has let go of the records. With the program's
// manifest, so that the edit boxes are the ones the user's program has.
#include <gtest/gtest.h>

#include <windows.h>

#include <ostream>
#include <string>
#include <vector>

#include "app/logon/LogonRes.h"
#include "app/res/RecordDialogsRes.h"
#include "core/crypto/SecretString.h"
#include "core/items/Record.h"
#include "mainwindow/MainWindowIds.h"
#include "mainwindow/view/ZorvikanDesktopView.h"
#include "tests/support/AppWindowTest.h"
#include "tests/support/NoteWords.h"
#include "tests/support/ScriptedModal.h"
#include "toolkit/FirstTexts.h"
#include "toolkit/ToolkitIds.h"

CZorvikanDesktopApp theApp(RUNTIME_CLASS(CZorvikanDesktopView));

namespace {

const char kPassword[] = "Note-Pw-3001";
const int kNoteWords = 300;
const int kTypedWords = 40;
const int kRounds = 3;

enum class Leave { Cancel, EditAndOk, EditLeftOpen };
enum class LockBy { Command, Countdown };
struct Road {
    const char* name;
    Leave leave;
    LockBy lock;
};
std::ostream& operator<<(std::ostream& out, const Road& road) { return out << road.name; }

class ViewLockEditorNote : public zvtest::AppWindowTest, public ::testing::WithParamInterface<Road> {
protected:
    ViewLockEditorNote() : AppWindowTest("zvlocknote") {}

    // The main window shown, as the user has it.
    void Start()
    {
        OpenWindow();
        ::ShowWindow(m_hFrame, SW_SHOW);
        zvtest::PumpPendingMessages();
        Protect(CSecretString(kPassword));
        StartAsTheProgramDoes();
    }
    // A new record with the note, selected and shown.
    void ShowNewRecord(const char* title, const zvtest::NoteWords& words)
    {
        CDatabaseObj& db = m_view->GetDatabase();
        auto* record = static_cast<CRecord*>(db.GetRecords().NewItem());
        record->SetField(0, title);
        record->SetNotes(words.Note().c_str());
        db.GetRecords().Add(record);
        ASSERT_EQ(0, db.Save());
        m_view->FillRecordList();
        ASSERT_NE(nullptr, Row(title));
        m_view->GetDetailsPane().UpdateWindow();
        zvtest::PumpPendingMessages();
    }
    // The record of that title, selected; null when there is none.
    const CRecord* Row(const char* title)
    {
        CRecordListCtrl& list = m_view->GetRecordList();
        for (int row = 0; row < list.GetItemCount(); ++row)
            if (std::string(list.GetRecordAt(row)->GetField(0)) == title) {
                list.SelectItem(row, TRUE);
                return list.GetRecordAt(row);
            }
        return nullptr;
    }
    // What the program's start does before any record is shown, once per
    // process: the system's text paths given a filler first
    // (toolkit/FirstTexts.h), and the log-on prompt (here the lock's, the
    // same dialog).
    void StartAsTheProgramDoes()
    {
        static bool started = false;
        if (started) return;
        started = true;
        GiveTextPathsAFillerFirst();
        zvtest::ScriptedModal modal;
        modal.OnModal([&](CWnd& dlg) { Unlock(dlg); });
        LockByCommand();
        EXPECT_TRUE(modal.Unanswered().empty());
    }
    static void Unlock(CWnd& dlg)
    {
        dlg.SetDlgItemText(IDC_PASSWORD, kPassword);
        zvtest::ScriptedModal::PressButton(dlg, IDOK);
    }
    // The note read to its end, a page at a time, each page shown.
    static void ReadTheNote(HWND notes)
    {
        ::SendMessageA(notes, WM_VSCROLL, SB_TOP, 0);
        ::UpdateWindow(notes);
        const LRESULT lines = ::SendMessageA(notes, EM_GETLINECOUNT, 0, 0);
        for (LRESULT line = 0; line < lines; line += 4) {
            ::SendMessageA(notes, WM_VSCROLL, SB_PAGEDOWN, 0);
            ::UpdateWindow(notes);
        }
    }
    // An edit as a person makes it: the first word selected and typed over
    // (the box keeps the word to undo), then a text typed at the end, key by
    // key.
    static void EditTheNote(HWND notes, const CSecretString& typed)
    {
        ::SetFocus(notes);
        ::SendMessageA(notes, EM_SETSEL, 0, zvtest::NoteWords::kWordLength);
        TypeInto(notes, "Changed");
        const LRESULT end = ::SendMessageA(notes, WM_GETTEXTLENGTH, 0, 0);
        ::SendMessageA(notes, EM_SETSEL, (WPARAM)end, end);
        TypeInto(notes, " ");
        TypeInto(notes, typed.c_str());
    }
    // Enter gives the line break.
    static void TypeInto(HWND edit, const char* text)
    {
        for (const char* c = text; *c; ++c)
            if (*c != '\n') ::SendMessageA(edit, WM_CHAR, (WPARAM)(unsigned char)*c, 1);
    }
};

// Three times in a row, a new record each time: what one lock leaves is a
// matter of what the heaps did meanwhile.
TEST_P(ViewLockEditorNote, NoWordOfTheNoteIsAnywhereWhileLocked)
{
    const Road road = GetParam();
    Start();
    for (int round = 1; round <= kRounds; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        const std::string title = "Notes " + std::to_string(round);
        const zvtest::NoteWords words(kNoteWords);
        // What the edit types: words of their own.
        const zvtest::NoteWords typed(kTypedWords);
        ShowNewRecord(title.c_str(), words);
        ASSERT_EQ(kNoteWords, words.CountFound()) << "the search finds the words while the record is shown";

        zvtest::ScriptedModal modal;
        // Read and left, then opened again.
        modal.OnModal([&](CWnd& editor) {
            ReadTheNote(::GetDlgItem(editor.m_hWnd, IDC_DV_NOTES));
            zvtest::ScriptedModal::PressButton(editor, IDCANCEL);
        });
        modal.OnModal([&](CWnd& editor) {
            ReadTheNote(::GetDlgItem(editor.m_hWnd, IDC_DV_NOTES));
            if (road.leave == Leave::Cancel) {
                zvtest::ScriptedModal::PressButton(editor, IDCANCEL);
                return;
            }
            EditTheNote(::GetDlgItem(editor.m_hWnd, IDC_DV_NOTES), typed.Note());
            ReadTheNote(::GetDlgItem(editor.m_hWnd, IDC_DV_NOTES));
            if (road.leave == Leave::EditAndOk)
                zvtest::ScriptedModal::PressButton(editor, IDOK);
            else
                ::SendMessageA(m_view->m_hWnd, WM_TIMER, ZV_TIMER_AUTO_LOCK, 0);
        });
        std::vector<std::string> found{"not asked"};
        int wordsFound = -1;
        bool asked = false;
        modal.OnModal([&](CWnd& dlg) {
            asked = true;
            found.clear();
            if (!WaitForLetGo()) found.push_back("the records were not let go of");
            int typedFound = 0;
            for (const std::string& where : words.Found(&wordsFound)) found.push_back(where);
            for (const std::string& where : typed.Found(&typedFound)) found.push_back("typed " + where);
            wordsFound += typedFound;
            Unlock(dlg);
        });
        ::SendMessageA(m_hFrame, WM_COMMAND, ID_EDIT_ITEM, 0);
        ::SendMessageA(m_hFrame, WM_COMMAND, ID_EDIT_ITEM, 0);
        if (road.leave != Leave::EditLeftOpen) {
            if (road.lock == LockBy::Command)
                LockByCommand();
            else
                ASSERT_TRUE(LockByCountdown([&] { return asked; }));
        }
        ASSERT_TRUE(zvtest::PumpUntil([&] { return asked && !m_view->IsLocked(); }, 10000));
        EXPECT_TRUE(found.empty()) << wordsFound << " of " << kNoteWords + kTypedWords << " words, " << found.size()
                                   << " copies: " << ::testing::PrintToString(found);
        EXPECT_TRUE(modal.Unanswered().empty());
        // What the editor was left with is what the record holds.
        const CRecord* record = Row(title.c_str());
        ASSERT_NE(nullptr, record);
        const CSecretString expected =
            road.leave == Leave::Cancel ? words.Note() : words.Edited(0, "Changed", " ", typed.Note());
        EXPECT_TRUE(expected == CSecretString(record->GetNotes()));
    }
}

INSTANTIATE_TEST_SUITE_P(Roads, ViewLockEditorNote,
                         ::testing::Values(Road{"CancelThenLockCommand", Leave::Cancel, LockBy::Command},
                                           Road{"CancelThenAutoLock", Leave::Cancel, LockBy::Countdown},
                                           Road{"EditedAndOkThenLockCommand", Leave::EditAndOk, LockBy::Command},
                                           Road{"EditedAndOkThenAutoLock", Leave::EditAndOk, LockBy::Countdown},
                                           Road{"EditedAndClosedByTheAutoLock", Leave::EditLeftOpen,
                                                LockBy::Countdown}),
                         [](const ::testing::TestParamInfo<Road>& info) { return std::string(info.param.name); });

}  // namespace
