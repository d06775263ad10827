// Keys act where the focus is, typed as the keyboard gives them to the main
// window and handled by the program's own loop (its accelerators included):
// in the tool bar's search box the editing keys and the Edit menu edit its
// text, with a record selected; on the record list the same keys cut, copy,
// paste, select and delete records. A cut is a move: a record cut and pasted
// back comes with its attachment, byte for byte, and a cut never pasted
// leaves no file behind once the clipboard holds something else.
#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <string>
#include <vector>

#include "app/services/RecordClipboardText.h"
#include "core/items/Record.h"
#include "core/prefs/AppPrefMgr.h"
#include "core/store/AttachmentCrypter.h"
#include "core/store/DatabaseObj.h"
#include "exchange/clipboard/RecordClipboardExchange.h"
#include "mainwindow/MainWindowIds.h"
#include "tests/mainwindow/RecordTitles.h"
#include "tests/mainwindow/AttachedRecordsTest.h"
#include "tests/support/AppWindowTest.h"
#include "tests/support/EnableProbe.h"
#include "tests/support/KeyPress.h"
#include "tests/support/ScratchDir.h"
#include "tests/support/ScriptedModal.h"
#include "tests/support/TestText.h"
#include "tests/support/WindowTexts.h"

namespace fs = std::filesystem;

CZorvikanDesktopApp theApp(RUNTIME_CLASS(CZorvikanDesktopView));

namespace {

using Names = std::vector<std::string>;

// The records of the user, field 1 and the attachment's name and bytes.
const zvtest::AttachedRecord kRecords[] = {{"Library card", nullptr, "card.txt", "library card number 77"},
                                           {"Savings", nullptr, "statement.pdf", "%PDF-1.4 savings statement, 3 pages"},
                                           {"Visa", nullptr, nullptr, nullptr},
                                           {"Mail", nullptr, nullptr, nullptr},
                                           {"Notes", nullptr, nullptr, nullptr}};

class ViewEditKeys : public zvtest::AttachedRecordsTest {
protected:
    ViewEditKeys() : AttachedRecordsTest("zveditkeys", {std::begin(kRecords), std::end(kRecords)}) {}

    void SetUp() override
    {
        AttachedRecordsTest::SetUp();
        Start();
    }

    // The main window opened on the user's data, in front, the list in
    // list mode with the focus.
    void Start()
    {
        OpenWindow();
        m_frame->ShowWindow(SW_SHOW);
        ::SetForegroundWindow(m_hFrame);
        ASSERT_TRUE(zvtest::PumpUntil([&] { return ::GetForegroundWindow() == m_hFrame; }, 10000));
        List().SetFocus();
        ASSERT_EQ(::GetFocus(), List().m_hWnd);
    }

    // The files of cuts beside the user's database.
    std::vector<std::string> CutFiles()
    {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(Files().parent_path()))
            if (entry.path().filename().string().find(".cut.") != std::string::npos)
                names.push_back(entry.path().filename().string());
        return names;
    }

    CDatabaseObj& Db() { return m_view->GetDatabase(); }
    CRecordListCtrl& List() { return m_view->GetRecordList(); }
    CEditWithButton& Box() { return m_frame->GetDialogToolbar().m_edSearch; }

    CRecord* Find(const char* title)
    {
        for (POSITION pos = Db().GetRecords().GetHeadPosition(); pos;) {
            auto* record = static_cast<CRecord*>(Db().GetRecords().GetNext(pos));
            if (!record->IsDeleted() && record->GetField(0) == title) return record;
        }
        return nullptr;
    }
    // Field 1 of the records in memory, and of the selected rows.
    Names Records() { return zvtest::RecordTitles(Db()); }
    static Names AllRecords()
    {
        Names names;
        for (const auto& r : kRecords) names.push_back(r.title);
        std::sort(names.begin(), names.end());
        return names;
    }
    Names SelectedRows() { return zvtest::SelectedTitles(List()); }
    void SelectOnly(const char* title) { zvtest::SelectOnlyTitle(List(), title); }

    std::string BoxText()
    {
        CString text;
        Box().GetWindowText(text);
        return text.Std();
    }
    std::pair<int, int> BoxSelection()
    {
        int start = 0, end = 0;
        Box().GetSel(start, end);
        return {start, end};
    }

    // Keys as the keyboard gives them to whatever has the focus, handled by
    // the program's loop (tests/support/KeyPress.h).
    void Press(std::initializer_list<BYTE> held, BYTE key) { zvtest::PressKeys(held, key); }
    void Type(const char* letters)
    {
        for (const char* c = letters; *c; ++c) Press({}, (BYTE)::toupper((unsigned char)*c));
    }
    // A command of the main menu, as choosing it sends it to the frame.
    void MenuCommand(UINT id) { ::SendMessageA(m_hFrame, WM_COMMAND, id, 0); }
    bool MenuEnabled(UINT id)
    {
        zvtest::EnableProbe ui;
        ui.m_nID = id;
        ui.DoUpdate(m_frame, TRUE);
        return ui.on;
    }

    // What is on disk of the user's data: the database, the stored
    // attachment files (names and bytes) and everything below "Files".
    std::string DatabaseBytes() { return zvtest::ReadFileBytes(Db().GetFilePath().Std()); }
    zvtest::FolderFiles Stored()
    {
        zvtest::FolderFiles files;
        for (const auto& entry : fs::directory_iterator(Files()))
            if (entry.is_regular_file()) files[entry.path().filename().string()] = zvtest::ReadFileBytes(entry.path());
        return files;
    }
    zvtest::FolderFiles Attachments() { return zvtest::FolderContents(Files()); }
};

// The road on which Ctrl+X deleted the selected record: a search, the found
// record selected, back in the search box, the typed text selected and cut.
TEST_F(ViewEditKeys, CtrlXInTheSearchBoxCutsTheTypedTextNeverTheFoundRecord)
{
    const std::string database = DatabaseBytes();
    const zvtest::FolderFiles attachments = Attachments();
    ASSERT_TRUE(zvtest::PutClipboardText("before"));
    Press({VK_CONTROL}, 'F');
    ASSERT_EQ(::GetFocus(), Box().m_hWnd);
    Type("lib");
    Press({}, VK_RETURN);
    Press({}, VK_TAB);
    Press({}, VK_HOME);
    ASSERT_EQ(::GetFocus(), List().m_hWnd);
    ASSERT_EQ(SelectedRows(), Names{"Library card"});
    Press({VK_CONTROL}, 'F');
    Press({VK_SHIFT}, VK_HOME);
    ASSERT_EQ(BoxSelection(), std::make_pair(0, 3));
    Press({VK_CONTROL}, 'X');

    EXPECT_EQ(BoxText(), "");
    EXPECT_EQ(zvtest::ClipboardText(), "lib");
    EXPECT_EQ(Records(), AllRecords());
    EXPECT_TRUE(DatabaseBytes() == database) << "the database file changed";
    EXPECT_EQ(Attachments(), attachments);
    EXPECT_FALSE(m_view->IsProgramTextOnClipboard());
}

// Each editing key, and each text command of the Edit menu, with the focus
// in the search box and a record selected: the box's text changes as in any
// edit box; the records, the file, the attachments and the selection stay,
// and nothing is asked.
TEST_F(ViewEditKeys, TheEditingKeysAndTheEditMenuInTheSearchBoxActOnItsText)
{
    const std::string database = DatabaseBytes();
    const zvtest::FolderFiles attachments = Attachments();
    // A record's exchange text on the clipboard, as a copy of records leaves it.
    const std::string records = m_exchange.WriteRecords(Db(), {Find("Visa")});
    const std::pair<int, int> kAnySelection{-1, -1};
    const struct {
        const char* name;
        BYTE modifier;  // held down around the key, 0 for none
        BYTE key;       // 0: the menu command instead
        UINT command;
        std::pair<int, int> selection;  // before
        const std::string clipboard;    // before
        const std::string text;         // after
        const std::string clipboardAfter;
        std::pair<int, int> selectionAfter;
    } cases[] = {
        {"Ctrl+X", VK_CONTROL, 'X', 0, {0, 3}, "before", "", "lib", {0, 0}},
        {"Edit > Cut", 0, 0, ID_EDIT_CUT, {0, 3}, "before", "", "lib", {0, 0}},
        {"Ctrl+C", VK_CONTROL, 'C', 0, {1, 3}, "before", "lib", "ib", {1, 3}},
        {"Edit > Copy", 0, 0, ID_EDIT_COPY, {1, 3}, "before", "lib", "ib", {1, 3}},
        {"Ctrl+V", VK_CONTROL, 'V', 0, {3, 3}, "rary", "library", "rary", {7, 7}},
        {"Edit > Paste", 0, 0, ID_EDIT_PASTE, {3, 3}, "rary", "library", "rary", {7, 7}},
        // Enabled for the records, the paste is the box's, which takes no
        // text of several lines (it is one line high).
        {"Ctrl+V of records", VK_CONTROL, 'V', 0, {3, 3}, records, "lib", records, kAnySelection},
        {"Ctrl+A", VK_CONTROL, 'A', 0, {3, 3}, "before", "lib", "before", {0, 3}},
        {"Edit > Select All", 0, 0, ID_SELECT_ALL, {3, 3}, "before", "lib", "before", {0, 3}},
        {"Del", 0, VK_DELETE, 0, {0, 0}, "before", "ib", "before", {0, 0}},
        {"Del on a selection", 0, VK_DELETE, 0, {1, 3}, "before", "l", "before", {1, 1}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        zvtest::ScriptedModal modal;
        Box().SetWindowText("lib");
        SelectOnly("Library card");
        ASSERT_TRUE(zvtest::PutClipboardText(c.clipboard));
        Press({VK_CONTROL}, 'F');
        ASSERT_EQ(::GetFocus(), Box().m_hWnd);
        Box().SetSel(c.selection.first, c.selection.second);
        if (c.key && c.modifier) {
            Press({c.modifier}, c.key);
        } else if (c.key) {
            Press({}, c.key);
        } else {
            EXPECT_TRUE(MenuEnabled(c.command));
            MenuCommand(c.command);
        }
        EXPECT_EQ(BoxText(), c.text);
        if (c.selectionAfter != kAnySelection) EXPECT_EQ(BoxSelection(), c.selectionAfter);
        EXPECT_EQ(zvtest::ClipboardText(), c.clipboardAfter);
        EXPECT_EQ(Records(), AllRecords());
        EXPECT_TRUE(DatabaseBytes() == database) << "the database file changed";
        EXPECT_EQ(Attachments(), attachments);
        EXPECT_TRUE(modal.MessageBoxes().empty());
    }
    // The menu shows what the box can do: nothing to cut or copy without a
    // selection, nothing to select in an empty box.
    Box().SetWindowText("lib");
    Box().SetSel(3, 3);
    EXPECT_FALSE(MenuEnabled(ID_EDIT_CUT));
    EXPECT_FALSE(MenuEnabled(ID_EDIT_COPY));
    EXPECT_TRUE(MenuEnabled(ID_SELECT_ALL));
    Box().SetWindowText("");
    EXPECT_FALSE(MenuEnabled(ID_SELECT_ALL));
}

// On the record list the same keys cut, copy, paste, select and delete
// records, and the cut record comes back with its attachment.
TEST_F(ViewEditKeys, TheSameKeysOnTheRecordListActOnRecords)
{
    const std::string savings = Opened(*Find("Savings"));
    ASSERT_EQ(savings, Padded(kRecords[1].bytes));
    SelectOnly("Savings");
    Press({VK_CONTROL}, 'C');
    EXPECT_NE(zvtest::ClipboardText().find("Savings"), std::string::npos);
    EXPECT_TRUE(m_view->IsProgramTextOnClipboard());
    EXPECT_EQ(Records(), AllRecords());

    Press({VK_CONTROL}, 'X');
    EXPECT_EQ(Find("Savings"), nullptr);
    EXPECT_NE(zvtest::ClipboardText().find("Savings"), std::string::npos);

    Press({VK_CONTROL}, 'V');
    EXPECT_EQ(Records(), AllRecords());
    CRecord* back = Find("Savings");
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->GetAttachmentName(), CString("statement.pdf"));
    EXPECT_EQ(Opened(*back), savings);

    List().SetFocus();
    Press({VK_CONTROL}, 'A');
    EXPECT_EQ(SelectedRows().size(), std::size(kRecords));

    SelectOnly("Mail");
    zvtest::ScriptedModal modal;
    modal.AnswerMessageBox(IDYES);
    Press({}, VK_DELETE);
    EXPECT_EQ(modal.MessageTexts(), Names{"Are you really sure you want to delete the selected item(s)?"});
    EXPECT_EQ(Find("Mail"), nullptr);
}

// Cut, then Paste back: the record comes back whole, its attachment opened
// byte for byte, also after a restart; its file never moved, and nothing of
// the cut is left beside the data.
TEST_F(ViewEditKeys, ARecordCutAndPastedBackKeepsItsAttachment)
{
    const std::string before = Opened(*Find("Savings"));
    const zvtest::FolderFiles stored = Stored();
    SelectOnly("Savings");
    Press({VK_CONTROL}, 'X');
    ASSERT_EQ(Find("Savings"), nullptr);
    // Its file waits where it is, for the paste.
    EXPECT_EQ(Stored(), stored);
    EXPECT_EQ(CutFiles().size(), 1u);
    Press({VK_CONTROL}, 'V');
    CRecord* back = Find("Savings");
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(Opened(*back), before);
    EXPECT_TRUE(CutFiles().empty());

    CloseWindow();
    Start();
    back = Find("Savings");
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->GetAttachmentName(), CString("statement.pdf"));
    EXPECT_EQ(Opened(*back), before);
    EXPECT_EQ(Stored(), stored);
    EXPECT_TRUE(CutFiles().empty());
}

// A cut never pasted: once another program's text takes the cut's place on
// the clipboard, the cut ends as the deletion it was and nothing of the
// record is left on disk.
TEST_F(ViewEditKeys, ACutNeverPastedLeavesNothingOnceTheClipboardHoldsSomethingElse)
{
    SelectOnly("Savings");
    Press({VK_CONTROL}, 'X');
    ASSERT_EQ(CutFiles().size(), 1u);
    ASSERT_TRUE(zvtest::PutClipboardText("another program's text"));
    EXPECT_TRUE(zvtest::PumpUntil([&] { return CutFiles().empty(); }, 10000));
    m_view->GetRecordClipboard().Pending().WaitForFiles();
    // The library card's file alone.
    ASSERT_EQ(Attachments().size(), 1u);
    EXPECT_EQ(Attachments().begin()->first, Find("Library card")->GetAttachmentFileName().Std());
    EXPECT_EQ(Find("Savings"), nullptr);
}

}  // namespace
