// While the program is locked nothing of the records is left: not the
// program's text on the clipboard, not the filter combos' types, categories
// and counts, not a value of the last record shown nor the texts of a record
// editor that the auto-lock closed, anywhere in the process's memory. What
// the plug-in hands over meanwhile is held and carried out at the unlock.
// In the program's main window on a scratch data root.
#include <gtest/gtest.h>

#include <windows.h>

#include <string>
#include <vector>

#include "app/logon/LogonRes.h"
#include "core/crypto/SecretString.h"
#include "core/items/Record.h"
#include "core/link/WebLoginLink.h"
#include "core/link/WebLoginRecord.h"
#include "core/link/SharedMemory.h"
#include "core/prefs/AppPrefMgr.h"
#include "core/prefs/AppPrefs.h"
#include "core/store/MasterPwdMgr.h"
#include "framework/CEvent.h"
#include "mainwindow/MainWindowIds.h"
#include "mainwindow/dialogs/DetailViewDlg.h"
#include "mainwindow/view/ZorvikanDesktopView.h"
#include "tests/support/AppWindowTest.h"
#include "tests/support/HiddenText.h"
#include "tests/support/ScriptedModal.h"
#include "tests/support/WindowTexts.h"
#include "toolkit/ToolkitIds.h"

namespace {

const char kPassword[] = "Left-Pw-77";
// A short and a long value of the record last shown, and a text typed into
// the record editor.
const zvtest::HiddenText kShownValue = ZV_HIDDEN_TEXT("Pin-Qz7-88417-zeta");
const zvtest::HiddenText kShownLongValue = ZV_HIDDEN_TEXT("Acct-Wq5-31337-long-number-value");
const zvtest::HiddenText kTypedValue = ZV_HIDDEN_TEXT("Edit-Kv9-20611-typed");

std::string TextOf(HWND window)
{
    char text[1100] = {};
    ::GetWindowTextA(window, text, sizeof text);
    return text;
}

class ViewLockLeftovers : public zvtest::AppWindowTest {
protected:
    ViewLockLeftovers() : AppWindowTest("zvlockleft") {}
    void TearDown() override
    {
        AppWindowTest::TearDown();
        if (::OpenClipboard(nullptr)) {
            ::EmptyClipboard();
            ::CloseClipboard();
        }
    }
    void OpenProtected(bool autoLock = false)
    {
        OpenWindow();
        Protect(CSecretString(kPassword), autoLock);
    }
    CRecord* AddRecord(const char* title, const CSecretString& value = CSecretString(),
                       const CSecretString& other = CSecretString())
    {
        CDatabaseObj& db = m_view->GetDatabase();
        CRecord* record = static_cast<CRecord*>(db.GetRecords().NewItem());
        record->SetField(0, title);
        record->SetField(1, value.c_str());
        record->SetField(2, other.c_str());
        db.GetRecords().Add(record);
        return record;
    }
    static void Unlock(CWnd& dlg)
    {
        dlg.SetDlgItemText(IDC_PASSWORD, kPassword);
        zvtest::ScriptedModal::PressButton(dlg, IDOK);
    }
    static std::vector<std::string> ComboTexts(CComboBox& combo)
    {
        std::vector<std::string> texts;
        for (int i = 0; i < combo.GetCount(); ++i) {
            CString text;
            combo.GetLBText(i, text);
            texts.emplace_back(text.GetString());
        }
        return texts;
    }
};

// Text the program put on the clipboard goes at the lock; another program's
// stays.
TEST_F(ViewLockLeftovers, TheLockClearsTheProgramsOwnClipboardText)
{
    OpenProtected();
    AddRecord("bank", CSecretString("4111-9999"));
    ASSERT_EQ(0, m_view->GetDatabase().Save());
    m_view->FillRecordList();
    m_view->GetRecordList().SelectItem(0, TRUE);
    const struct {
        const char* what;
        bool programsText;
    } cases[] = {{"a field copied by the program", true}, {"another program's text", false}};
    for (const auto& c : cases) {
        if (c.programsText) {
            ::SendMessageA(m_hFrame, WM_COMMAND, ID_COPY_FIELD2, 0);
            ASSERT_EQ("4111-9999", zvtest::ClipboardText()) << c.what;
        } else {
            ASSERT_TRUE(zvtest::PutClipboardText("my shopping list")) << c.what;
        }
        zvtest::ScriptedModal modal;
        std::string whileLocked = "not asked";
        modal.OnModal([&](CWnd& dlg) {
            whileLocked = zvtest::ClipboardText("<none>");
            Unlock(dlg);
        });
        LockByCommand();
        EXPECT_EQ(c.programsText ? "<none>" : "my shopping list", whileLocked) << c.what;
        EXPECT_FALSE(m_view->IsLocked()) << c.what;
    }
}

// While locked the filter combos hold their fixed entries only: no type, no
// category, no count; the unlock fills them again.
TEST_F(ViewLockLeftovers, WhileLockedTheFilterCombosHoldOnlyTheirFixedEntries)
{
    OpenProtected();
    for (const char* title : {"a", "b", "c"}) AddRecord(title);
    ASSERT_EQ(0, m_view->GetDatabase().Save());
    m_view->RefreshViewsAndCombos();
    CComboBox& types = m_frame->GetDialogToolbar().m_cbTypes;
    CComboBox& categories = m_frame->GetDialogToolbar().m_cbCategories;
    const std::vector<std::string> typesBefore = ComboTexts(types);
    const std::vector<std::string> categoriesBefore = ComboTexts(categories);
    ASSERT_GT(typesBefore.size(), 3u);
    ASSERT_EQ("All Types (3)", typesBefore[0]);
    zvtest::ScriptedModal modal;
    std::vector<std::string> typesLocked, categoriesLocked;
    modal.OnModal([&](CWnd& dlg) {
        typesLocked = ComboTexts(types);
        categoriesLocked = ComboTexts(categories);
        Unlock(dlg);
    });
    LockByCommand();
    EXPECT_EQ((std::vector<std::string>{"All Types", "Unfiled", "Edit Types..."}), typesLocked);
    EXPECT_EQ((std::vector<std::string>{"All Categories", "Unfiled", "Edit Categories..."}), categoriesLocked);
    EXPECT_EQ(typesBefore, ComboTexts(types));
    EXPECT_EQ(categoriesBefore, ComboTexts(categories));
}

// The record last shown (listed, selected, drawn in the details pane, opened
// in the record editor and closed by Cancel, a field of it copied) leaves
// none of its values anywhere in memory once the lock has freed it.
TEST_F(ViewLockLeftovers, WhileLockedNoValueOfTheRecordLastShownIsAnywhereInTheProcess)
{
    OpenProtected();
    AddRecord("first");
    AddRecord("shown", kShownValue.Plain(), kShownLongValue.Plain());
    ASSERT_EQ(0, m_view->GetDatabase().Save());
    m_view->FillRecordList();
    for (int row = 0; row < m_view->GetRecordList().GetItemCount(); ++row)
        if (std::string(m_view->GetRecordList().GetRecordAt(row)->GetField(0)) == "shown")
            m_view->GetRecordList().SelectItem(row, TRUE);
    ASSERT_NE(nullptr, m_view->GetSelectedRecord());
    m_view->GetDetailsPane().UpdateWindow();
    zvtest::PumpPendingMessages();
    zvtest::ScriptedModal modal;
    modal.OnModal([](CWnd& editor) { zvtest::ScriptedModal::PressButton(editor, IDCANCEL); });
    ::SendMessageA(m_hFrame, WM_COMMAND, ID_EDIT_ITEM, 0);
    ::SendMessageA(m_hFrame, WM_COMMAND, ID_COPY_FIELD2, 0);
    ASSERT_FALSE(kShownValue.Found().empty()) << "the search finds the value in use";

    std::vector<std::string> found{"not asked"};
    modal.OnModal([&](CWnd& dlg) {
        EXPECT_TRUE(WaitForLetGo());
        found = kShownValue.Found();
        for (const std::string& where : kShownLongValue.Found()) found.push_back("long " + where);
        Unlock(dlg);
    });
    LockByCommand();
    EXPECT_TRUE(found.empty()) << ::testing::PrintToString(found);
    EXPECT_EQ(2, m_view->GetRecordList().GetItemCount());
    EXPECT_TRUE(modal.Unanswered().empty());
}

// The auto-lock closes an open record editor with its edits (as its OK):
// the texts typed into it are saved, and left nowhere in memory while
// locked.
TEST_F(ViewLockLeftovers, TheTextsOfAnEditorTheAutoLockClosedAreNowhereInTheProcess)
{
    OpenProtected(true);
    AddRecord("record");
    ASSERT_EQ(0, m_view->GetDatabase().Save());
    m_view->FillRecordList();
    m_view->GetRecordList().SelectItem(0, TRUE);
    zvtest::ScriptedModal modal;
    modal.OnModal([&](CWnd& editor) {
        kTypedValue.TypeInto(::GetDlgItem(editor.m_hWnd, CDetailViewDlg::FieldEditId(1)));
        ::SendMessageA(m_view->m_hWnd, WM_TIMER, ZV_TIMER_AUTO_LOCK, 0);
    });
    std::vector<std::string> found{"not asked"};
    bool asked = false;
    modal.OnModal([&](CWnd& dlg) {
        asked = true;
        EXPECT_TRUE(WaitForLetGo());
        found = kTypedValue.Found();
        Unlock(dlg);
    });
    ::SendMessageA(m_hFrame, WM_COMMAND, ID_EDIT_ITEM, 0);
    ASSERT_TRUE(zvtest::PumpUntil([&] { return asked && !m_view->IsLocked(); }, 10000));
    EXPECT_TRUE(found.empty()) << ::testing::PrintToString(found);
    // The edit was kept.
    ASSERT_EQ(1, m_view->GetRecordList().GetItemCount());
    EXPECT_TRUE(kTypedValue.Plain() == CSecretString(m_view->GetRecordList().GetRecordAt(0)->GetField(1)));
    EXPECT_TRUE(modal.Unanswered().empty());
}

// A web login the plug-in hands over (its record in the shared block, its
// event set) while locked is held, not dropped: the record editor opens on it
// after the unlock.
TEST_F(ViewLockLeftovers, APluginsWebLoginHandedOverWhileLockedOpensAfterTheUnlock)
{
    OpenProtected();
    zvtest::ScriptedModal modal;
    bool heldWhileLocked = false;
    modal.OnModal([&](CWnd& dlg) {
        const WebLoginLinkNames names;
        CSharedMemory memory(names.sharedMemory);
        CEvent added(FALSE, FALSE, names.eventAdded);
        ASSERT_TRUE(memory.IsValid());
        WebLoginRecord record;
        record.SetTexts("Shop - Sign in", "https://shop.example/login");
        memory.Write(&record);
        added.SetEvent();
        heldWhileLocked = zvtest::PumpUntil([&] { return m_view->GetLockGate().HeldCount() == 1; }, 10000);
        Unlock(dlg);
    });
    std::string title, address;
    modal.OnModal([&](CWnd& editor) {
        title = TextOf(::GetDlgItem(editor.m_hWnd, CDetailViewDlg::FieldEditId(0)));
        address = TextOf(::GetDlgItem(editor.m_hWnd, CDetailViewDlg::FieldEditId(3)));
        zvtest::ScriptedModal::PressButton(editor, IDCANCEL);
    });
    LockByCommand();
    EXPECT_TRUE(heldWhileLocked);
    EXPECT_FALSE(m_view->IsLocked());
    EXPECT_EQ(1, m_view->GetWebLoginsHandedOn());
    EXPECT_EQ("Shop - Sign in", title);
    EXPECT_EQ("https://shop.example/login", address);
    EXPECT_TRUE(modal.Unanswered().empty());
}

}  // namespace
