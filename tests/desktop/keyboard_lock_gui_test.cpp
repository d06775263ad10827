// The keyboard after what the program does over the window by itself or on
// a command: the lock, its prompt answered once the records were let go of
// and before, while the displays are still hidden; the put-back of a cut's
// records with its message (after Clear Clipboard, the clipboard's timer and
// the lock); a paste in the tree and the panel; the DeDupe question answered
// by its keys. The keyboard is back on the control that had it, never on a
// hidden one, the arrows move on from there, and keys meant for the search
// box never act on the records. Keys typed as the keyboard gives them, run
// at 100 and 150 % (tests/support/at_dpi.sh).
#include <gtest/gtest.h>

#include <windows.h>
#include <commctrl.h>

#include <string>

#include "core/crypto/SecretString.h"
#include "core/items/Record.h"
#include "core/items/RecordList.h"
#include "mainwindow/MainWindowIds.h"
#include "tests/desktop/KeyboardFocusTest.h"
#include "tests/support/KeyPress.h"
#include "tests/support/ScriptedModal.h"
#include "toolkit/ToolkitIds.h"

namespace {

using KeyboardFocus = zvtest::KeyboardFocusTest;
using zvtest::KeyboardPlace;
using zvtest::NameOf;
using zvtest::ScriptedModal;

const char kPutBack[] = "record(s) you cut and had not pasted are back where they were";

std::string TextOf(HWND window)
{
    char text[256] = {};
    ::GetWindowTextA(window, text, sizeof text);
    return text;
}

int LiveRecords(CDatabaseObj& db)
{
    int live = 0;
    for (POSITION pos = db.GetRecords().GetHeadPosition(); pos;)
        if (!static_cast<CRecord*>(db.GetRecords().GetNext(pos))->IsDeleted()) ++live;
    return live;
}

// The lock hides the records and its prompt comes over the window; the
// password typed and Enter pressed once the records were let go of, the
// keys act where they did before, in every view and in the search box.
TEST_F(KeyboardFocus, AfterTheLockTheKeysActWhereTheyDidBefore)
{
    Protect(CSecretString(zvtest::kKeyboardPassword));
    for (KeyboardPlace place : zvtest::kKeyboardPlaces) {
        SCOPED_TRACE(NameOf(place));
        const HWND control = PutKeyboardOn(place);
        ASSERT_EQ(NameOf(control), NameOf(::GetFocus()));
        LockAndUnlockAfterTheLetGo();
        EXPECT_EQ(NameOf(control), NameOf(::GetFocus()));
        ExpectTheKeysActOn(place);
    }
}

// The prompt answered before the lock has let go of the records, while the
// tree and the panel are still hidden: the window back in front cannot give
// the keyboard back to a hidden control, the unlock does once it has shown
// them again.
TEST_F(KeyboardFocus, AnUnlockBeforeTheLetGoGivesTheKeysBackWhereTheyWere)
{
    Protect(CSecretString(zvtest::kKeyboardPassword));
    for (KeyboardPlace place : zvtest::kKeyboardPlaces) {
        SCOPED_TRACE(NameOf(place));
        const HWND control = PutKeyboardOn(place);
        ASSERT_EQ(NameOf(control), NameOf(::GetFocus()));
        LockAndUnlockBeforeTheLetGo();
        EXPECT_EQ(NameOf(control), NameOf(::GetFocus()));
        ExpectTheKeysActOn(place);
    }
}

// A cut's records come back with a message when the program takes its text
// off the clipboard (Clear Clipboard, the clipboard's timer, the lock): the
// keyboard stays where the user was. In the search box, Ctrl+A and Ctrl+X
// then cut its text, never the records listed; in the list the record put
// back is selected and has the focus, so Down moves on from it.
TEST_F(KeyboardFocus, ThePutBackMessageLeavesTheKeyboardWhereTheUserWas)
{
    Protect(CSecretString(zvtest::kKeyboardPassword));
    enum class Road { ClearClipboard, Timer, Lock };
    const struct {
        const char* name;
        Road road;
    } roads[] = {{"Clear Clipboard", Road::ClearClipboard},
                 {"the clipboard's timer", Road::Timer},
                 {"the Lock command", Road::Lock}};
    for (const auto& road : roads) {
        for (KeyboardPlace place :
             {KeyboardPlace::List, KeyboardPlace::SearchBox, KeyboardPlace::Tree, KeyboardPlace::PanelRecords}) {
            SCOPED_TRACE(std::string(road.name) + ", " + NameOf(place));
            // "Bravo" cut from the list by its key, no search on.
            ::SetWindowTextA(SearchBox(), "");
            Command(ID_VIEW_LIST);
            FocusTheFirstRow();
            List().SetItemState(-1, 0, LVIS_SELECTED);
            List().SetItemState(1, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
            zvtest::PressKeys({VK_CONTROL}, 'X');
            ASSERT_EQ(3, LiveRecords(m_view->GetDatabase())) << "cut";
            const HWND control = PutKeyboardOn(place);
            if (place == KeyboardPlace::SearchBox) zvtest::PressKeys({}, 'A');  // all four hold an "a"

            ScriptedModal modal;
            modal.PressEnterOnMessageBox();
            switch (road.road) {
            case Road::ClearClipboard: Command(ID_CLEAR_CLIPBOARD); break;
            case Road::Timer: ::SendMessageA(m_view->m_hWnd, WM_TIMER, ZV_TIMER_CLEAR_CLIPBOARD, 0); break;
            case Road::Lock: LockAndUnlockAfterTheLetGo(modal); break;
            }
            ASSERT_TRUE(zvtest::PumpUntil([&] { return !modal.MessageBoxes().empty(); }, 10000));
            ASSERT_NE(std::string::npos, modal.MessageTexts()[0].find(kPutBack));
            EXPECT_EQ(4, LiveRecords(m_view->GetDatabase())) << "put back";
            EXPECT_EQ(NameOf(control), NameOf(::GetFocus()));

            if (place == KeyboardPlace::SearchBox) {
                // The user goes on with the search text: it is cut, the
                // records stay.
                zvtest::PressKeys({VK_CONTROL}, 'A');
                zvtest::PressKeys({VK_CONTROL}, 'X');
                EXPECT_EQ(4, LiveRecords(m_view->GetDatabase())) << "no record cut";
                EXPECT_EQ(NameOf(SearchBox()), NameOf(::GetFocus()));
                EXPECT_EQ("", TextOf(SearchBox())) << "its text cut";
            } else if (place == KeyboardPlace::List) {
                ASSERT_EQ(1, SelectedRow());
                EXPECT_EQ("Bravo", List().GetRecordAt(1)->GetField(0).Std()) << "the record put back selected";
                EXPECT_EQ(1, List().GetNextItem(-1, LVNI_FOCUSED)) << "and its row has the focus";
                ExpectTheKeysActOn(place);
            } else {
                ExpectTheKeysActOn(place);
            }
            EXPECT_TRUE(modal.Unanswered().empty());
        }
    }
}

// Ctrl+V in the tree and in the panel's record list: the copy comes in and
// the keyboard stays there, never on the list those views hide.
TEST_F(KeyboardFocus, APasteInTheTreeOrThePanelKeepsTheKeyboardThere)
{
    int records = LiveRecords(m_view->GetDatabase());
    for (KeyboardPlace place : {KeyboardPlace::Tree, KeyboardPlace::PanelRecords}) {
        SCOPED_TRACE(NameOf(place));
        Command(ID_VIEW_LIST);
        FocusTheFirstRow();
        zvtest::PressKeys({VK_CONTROL}, 'C');
        const HWND control = PutKeyboardOn(place);
        ASSERT_EQ(NameOf(control), NameOf(::GetFocus()));
        zvtest::PressKeys({VK_CONTROL}, 'V');
        EXPECT_EQ(++records, LiveRecords(m_view->GetDatabase())) << "pasted";
        EXPECT_EQ(NameOf(control), NameOf(::GetFocus()));
        ExpectTheKeysActOn(place);
    }
}

// The DeDupe question ("Duplicate Records") ended by Enter or Esc deletes
// nothing: No is its default button, as every question's safe answer is.
TEST_F(KeyboardFocus, TheDeDupeQuestionsEnterKeepsTheRecords)
{
    CDatabaseObj& db = m_view->GetDatabase();
    auto* copy = static_cast<CRecord*>(db.GetRecords().NewItem());
    copy->SetField(0, "Alpha");
    db.GetRecords().Add(copy);
    ASSERT_EQ(0, db.Save());
    m_view->FillRecordList();
    const int records = LiveRecords(db);
    for (BYTE key : {(BYTE)VK_RETURN, (BYTE)VK_ESCAPE}) {
        SCOPED_TRACE(key == VK_RETURN ? "Enter" : "Esc");
        FocusTheFirstRow();
        RunAndEndByKey(ID_DELETE_DUPLICATES, key);
        EXPECT_EQ(records, LiveRecords(db)) << "nothing deleted";
        EXPECT_FALSE(copy->IsDeleted());
        EXPECT_EQ(NameOf(List().m_hWnd), NameOf(::GetFocus()));
    }
}

}  // namespace
