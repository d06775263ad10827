// The main window's questions that delete or replace, answered as a person
// may refuse them, by No, by Enter, by Esc or by the close button of the
// box, from the command, the key or the dialog button the user takes:
// nothing changes, in the window, in memory or on disk. (Each question's
// Yes is tested with its command elsewhere.)
#include <gtest/gtest.h>

#include <windows.h>

#include <string>
#include <vector>

#include "app/res/RecordDialogsRes.h"
#include "core/items/Record.h"
#include "core/items/RecordList.h"
#include "core/items/TypeItem.h"
#include "core/prefs/AppPrefMgr.h"
#include "core/store/AttachmentCrypter.h"
#include "core/store/DatabaseObj.h"
#include "mainwindow/MainWindowIds.h"
#include "mainwindow/models/RecordColumns.h"
#include "tests/support/AppWindowTest.h"
#include "tests/support/ScratchDir.h"
#include "tests/support/ScriptedModal.h"
#include "tests/support/TestText.h"

namespace {

using zvtest::ScriptedModal;

class ViewQuestions : public zvtest::AppWindowTest {
protected:
    ViewQuestions() : AppWindowTest("zvquestions") {}

    void SetUp() override
    {
        AppWindowTest::SetUp();
        zvtest::PumpPendingMessages();
        OpenWindow();
        CRecordListCtrl& list = m_view->GetRecordList();
        if (!list.m_hWnd) ASSERT_TRUE(list.Create(CRect(0, 0, 600, 300), m_view, IDC_RECORD_LIST));
        list.ShowWindow(SW_SHOW);
        m_view->LoadListColumns(true);
    }

    CDatabaseObj& Db() { return m_view->GetDatabase(); }
    CRecordListCtrl& List() { return m_view->GetRecordList(); }
    void Command(UINT id) { ::SendMessageA(m_view->m_hWnd, WM_COMMAND, id, 0); }

    CRecord* AddRecord(const char* first)
    {
        CStringArray values;
        values.Add("Unfiled");
        values.Add(first);
        return Db().ImportRecord(values, 0, CStringArray(), CString(), 24, nullptr);
    }
    // Gives the record an attachment whose file is stored in the user's
    // attachments folder.
    void Attach(CRecord* record, const char* name)
    {
        const auto source = m_root.WriteFile(name, "page");
        record->SetAttachmentName(name);
        record->SetAttachmentKey(NewAttachmentKeyText());
        CAttachmentCrypter crypter(record->GetAttachmentKey(), record->GetAttachmentFileName(),
                                   CAppPrefMgr::GetInstance()->GetAttachmentsDirectory(App().GetCurrentUser()));
        ASSERT_EQ(crypter.EncryptFromFile(zvtest::WinPath(source)), 0);
    }
    // Field 1 of every row, top to bottom, and of the selected ones.
    std::vector<std::string> Rows(UINT state = 0)
    {
        std::vector<std::string> rows;
        for (int row = 0; row < List().GetItemCount(); ++row)
            if (!state || List().GetItemState(row, state)) rows.push_back(List().GetRecordAt(row)->GetField(0).Std());
        return rows;
    }
    std::vector<std::string> Changed() { return zvtest::FilesChangedSince(m_before, m_root.Path()); }

    zvtest::FolderFiles m_before;
};

const std::vector<std::string> kNothing;

// Item > Delete and the Del key.
TEST_F(ViewQuestions, TheDeleteQuestionDeletesNothingUnlessAnsweredYes)
{
    for (const char* name : {"b10", "b20", "b30"}) AddRecord(name);
    ASSERT_EQ(Db().Save(), 0);
    m_view->FillRecordList();
    m_before = zvtest::FolderContents(m_root.Path());
    for (auto how : ScriptedModal::kRefusals) {
        for (bool byKey : {false, true}) {
            List().SetItemState(-1, 0, LVIS_SELECTED);
            for (int row : {0, 2}) List().SetItemState(row, LVIS_SELECTED, LVIS_SELECTED);
            ScriptedModal modal;
            modal.RefuseMessageBox(how);
            if (byKey) {
                List().SetFocus();
                ::PostMessageA(List().m_hWnd, WM_KEYDOWN, VK_DELETE, 0x01530001);
                zvtest::PumpPendingMessagesPreTranslated();
            } else {
                Command(ID_DELETE_ITEM);
            }
            const std::string road = std::string(ScriptedModal::NameOf(how)) + (byKey ? ", Del" : ", menu");
            ASSERT_EQ(modal.MessageTexts(),
                      std::vector<std::string>{"Are you really sure you want to delete the selected item(s)?"})
                << road;
            EXPECT_EQ(modal.MessageBoxes()[0].type & MB_DEFMASK, (UINT)MB_DEFBUTTON2) << "No is the default";
            EXPECT_EQ(Rows(), (std::vector<std::string>{"b10", "b20", "b30"})) << road;
            EXPECT_EQ(Rows(LVIS_SELECTED), (std::vector<std::string>{"b10", "b30"})) << road;
            EXPECT_EQ(Changed(), kNothing) << road;
        }
    }
}

// The record editor's Delete leaves the editor open on its record.
TEST_F(ViewQuestions, TheEditorsDeleteDeletesNothingUnlessAnsweredYes)
{
    CRecord* kept = AddRecord("Kept");
    ASSERT_EQ(0, Db().Save());
    m_before = zvtest::FolderContents(m_root.Path());
    for (auto how : ScriptedModal::kRefusals) {
        ScriptedModal modal;
        modal.RefuseMessageBox(how);
        bool stillOpen = false;
        modal.OnModal([&](CWnd& dlg) {
            ScriptedModal::PressButton(dlg, IDC_DV_DELETE);
            stillOpen = dlg.ContinueModal() != FALSE;
            if (stillOpen) ScriptedModal::PressButton(dlg, IDCANCEL);
        });
        m_view->EditRecord(kept);
        const char* road = ScriptedModal::NameOf(how);
        EXPECT_EQ(modal.MessageTexts(),
                  std::vector<std::string>{"Are you really sure you want to delete the selected item(s)?"})
            << road;
        EXPECT_TRUE(stillOpen) << road;
        EXPECT_EQ(kept, Db().GetRecords().FindById(kept->GetId())) << road;
        EXPECT_FALSE(kept->IsDeleted()) << road;
        EXPECT_EQ(Changed(), kNothing) << road;
    }
}

// The selected record's attachment, from the menu: it, its stored file and
// the database stay.
TEST_F(ViewQuestions, TheAttachmentRemovalQuestionRemovesNothingUnlessAnsweredYes)
{
    CRecord* record = AddRecord("scan");
    Attach(record, "page.txt");
    ASSERT_EQ(Db().Save(), 0);
    m_view->FillRecordList();
    List().SetItemState(0, LVIS_SELECTED, LVIS_SELECTED);
    m_before = zvtest::FolderContents(m_root.Path());
    for (auto how : ScriptedModal::kRefusals) {
        ScriptedModal modal;
        modal.RefuseMessageBox(how);
        Command(ID_ADD_ATTACHMENT);
        EXPECT_EQ(modal.MessageTexts(), std::vector<std::string>{"Are you sure you want to delete attachment?"});
        EXPECT_TRUE(record->HasAttachment()) << ScriptedModal::NameOf(how);
        EXPECT_EQ(Changed(), kNothing) << ScriptedModal::NameOf(how);
    }
}

// The record editor's attachment button: the attachment stays, and OK then
// saves the record with it.
TEST_F(ViewQuestions, TheEditorKeepsTheAttachmentUnlessItsRemovalIsAnsweredYes)
{
    CRecord* record = AddRecord("Scan");
    Attach(record, "page.txt");
    ASSERT_EQ(0, Db().Save());
    m_before = zvtest::FolderContents(m_root.Path());
    for (auto how : ScriptedModal::kRefusals) {
        ScriptedModal modal;
        modal.RefuseMessageBox(how);
        std::string shown;
        modal.OnModal([&](CWnd& dlg) {
            ScriptedModal::PressButton(dlg, IDC_DV_ATTACHMENT);
            char text[64] = {};
            ::GetDlgItemTextA(dlg.m_hWnd, IDC_DV_ATTACHMENT_NAME, text, sizeof text);
            shown = text;
            ScriptedModal::PressButton(dlg, IDOK);
        });
        m_view->EditRecord(record);
        const char* road = ScriptedModal::NameOf(how);
        EXPECT_EQ(modal.MessageTexts(), std::vector<std::string>{"Are you sure you want to delete attachment?"})
            << road;
        EXPECT_EQ("page.txt", shown) << road;
        EXPECT_EQ(CString("page.txt"), record->GetAttachmentName()) << road;
        CDatabaseObj saved;
        ASSERT_EQ(0, saved.Load(Db().GetFilePath()));
        const CRecord* inFile = static_cast<const CRecord*>(saved.GetRecords().FindById(record->GetId()));
        ASSERT_NE(nullptr, inFile);
        EXPECT_EQ(CString("page.txt"), inFile->GetAttachmentName()) << road;
        // The record was saved again (its date), but its stored file stays.
        for (const std::string& change : Changed()) EXPECT_EQ(change.find("Files/"), std::string::npos) << change;
    }
}

// The column chooser under "All Types": copying the set over every type's
// own layout is a replacement, done only on Yes.
TEST_F(ViewQuestions, TheColumnSetReachesTheTypesOnlyOnYes)
{
    CTypeItem* bank = static_cast<CTypeItem*>(Db().GetTypes().FindByName("Bank Accts"));
    ASSERT_NE(nullptr, bank);
    ASSERT_TRUE(bank->GetColumns().IsColumnVisible(kColumnCategory));
    for (auto how : ScriptedModal::kRefusals) {
        ScriptedModal modal;
        modal.OnModal([&](CWnd& dialog) {
            ::CheckDlgButton(dialog.m_hWnd, 1032, BST_UNCHECKED);
            ScriptedModal::PressButton(dialog, IDOK);
        });
        modal.RefuseMessageBox(how);
        Command(ID_COLUMN_CHOOSER);
        ASSERT_EQ(modal.MessageTexts(),
                  std::vector<std::string>{"Do you want the current column settings to be applied to all views?"})
            << ScriptedModal::NameOf(how);
        EXPECT_TRUE(bank->GetColumns().IsColumnVisible(kColumnCategory)) << ScriptedModal::NameOf(how);
    }
}

}  // namespace
