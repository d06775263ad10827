// Panel mode entered again after a change made in list or tree mode, in the
// program's main window on a scratch data root: the panel's lists are kept
// between entries, and what they show must be the database as it is at the
// entry, whatever changed meanwhile and by which road.
#include <gtest/gtest.h>

#include <windows.h>

#include <filesystem>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "app/AppIds.h"
#include "app/logon/LogonRes.h"
#include "core/crypto/SecretString.h"
#include "core/items/DefaultItems.h"
#include "core/items/FilterKeys.h"
#include "core/items/Record.h"
#include "core/items/TypeItem.h"
#include "core/prefs/AppPrefMgr.h"
#include "core/store/DatabaseObj.h"
#include "core/store/MasterPwdMgr.h"
#include "mainwindow/MainWindowIds.h"
#include "mainwindow/dialogs/DetailViewDlg.h"
#include "mainwindow/view/ItemEditorSeam.h"
#include "mainwindow/view/ZorvikanDesktopView.h"
#include "tests/support/AppWindowTest.h"
#include "tests/support/DatabaseWriter.h"
#include "tests/support/RecordBuilder.h"
#include "tests/support/ScriptedModal.h"
#include "toolkit/ToolkitIds.h"

namespace {

using zvtest::AddRecord;
using zvtest::AddType;
using zvtest::ScriptedModal;
using zvtest::TestKey;
using Texts = std::vector<std::string>;

const char kPassword[] = "Panel-Pw-3";

// The types editor's dialog stood in for: it changes the types as the user
// would there.
class TypesEdit : public IItemEditorSeam {
public:
    // Only a change to the types list is carried out, and only through the callback a change set;
    // any other list passes through untouched, and IDOK is returned either way, as if the user
    // pressed OK in the editor.
    INT_PTR EditItems(CZorvikanDesktopView&, CDatabaseObj& db, CObjectList& items) override
    {
        if (&items == &db.GetTypes() && edit) edit(db);
        return IDOK;
    }
    // Defining a new type is always answered as cancelled, so no change in this suite makes a type
    // that way.
    INT_PTR DefineType(CZorvikanDesktopView&, CDatabaseObj&, CTypeItem&, bool) override { return IDCANCEL; }
    // Set by a change function just before ID_EDIT_TYPES; left empty, the types editor changes
    // nothing.
    std::function<void(CDatabaseObj&)> edit;
};

// Declared ahead so that Change can hold a function taking the fixture.
class PanelEntry;

// A change made away from panel mode, and the panel it leaves.
struct Change {
    // Used as the test's name through PrintTo and the instantiation's name generator, so it must
    // be a valid test name part, with no spaces.
    const char* name;
    UINT awayMode;  // ID_VIEW_LIST or ID_VIEW_TREE
    void (*make)(PanelEntry&);
    // Expected rows of the panel's types list after re-entry, in shown order; each row is a type
    // name with its record count, as in "Bank (2)".
    Texts types;    // the type rows
    Texts records;  // the first type row's records
    // Expected text of the smart lists' first row; only adding a record turns it from "Recently
    // Added (0)" into "Recently Added (1)".
    const char* smartFirst;
};

// Lets gtest print a parameter by its name instead of its raw bytes.
void PrintTo(const Change& change, std::ostream* out) { *out << change.name; }

class PanelEntry : public zvtest::AppWindowTest, public ::testing::WithParamInterface<Change> {
public:
    PanelEntry() : AppWindowTest("zvpanelentry") {}

    void SetUp() override
    {
        AppWindowTest::SetUp();
        // The seam set before this test is kept so that TearDown can put it back once the window
        // is gone.
        m_previousEditors = SetItemEditorSeam(&m_types);
    }
    void TearDown() override
    {
        // The window is torn down first, while the seam still points at m_types, and only then is
        // the earlier seam restored.
        AppWindowTest::TearDown();
        SetItemEditorSeam(m_previousEditors);
    }

    CUserItem* User() { return App().GetCurrentUser(); }
    CString UserFolder() { return CAppPrefMgr::GetInstance()->GetUserDirectory(User()); }
    CZorvikanDesktopView& View() { return *m_view; }
    // SendMessage runs the command to its end before Command returns, so each check after it sees
    // the result.
    void Command(UINT id) { ::SendMessageA(m_view->m_hWnd, WM_COMMAND, id, 0); }

    // The user's database before the start (see WriteTwoTypesDatabase).
    void WriteDatabase() { ASSERT_EQ(0, zvtest::WriteTwoTypesDatabase(UserFolder())); }

    CRecord* FindRecord(const char* field1)
    {
        CRecordList& records = m_view->GetDatabase().GetRecords();
        for (POSITION pos = records.GetHeadPosition(); pos;) {
            auto* record = static_cast<CRecord*>(records.GetNext(pos));
            // Deleted records stay in the list with a mark, so they are skipped; the first live
            // record whose field 0 matches is returned.
            if (!record->IsDeleted() && std::string(record->GetField(0)) == field1) return record;
        }
        return nullptr;
    }

    // Selects the record where the mode shows it, as a click does.
    void Select(const char* field1)
    {
        CRecord* record = FindRecord(field1);
        ASSERT_NE(nullptr, record) << field1;
        // In list mode the record's row is selected; any other mode is taken to be tree mode.
        if (m_view->GetViewMode() == kViewModeList) {
            CRecordListCtrl& list = m_view->GetRecordList();
            const int row = list.FindRecordRow(record);
            ASSERT_GE(row, 0) << field1;
            list.SelectItem(row, TRUE);
            return;
        }
        CTreeCtrl& tree = m_view->GetTree();
        for (HTREEITEM type = tree.GetRootItem(); type; type = tree.GetNextSiblingItem(type)) {
            // Each type node is expanded so that its record children exist before they are
            // searched.
            tree.Expand(type, TVE_EXPAND);
            for (HTREEITEM node = tree.GetChildItem(type); node; node = tree.GetNextSiblingItem(node))
                if (reinterpret_cast<CRecord*>(tree.GetItemData(node)) == record) {
                    tree.SelectItem(node);
                    return;
                }
        }
        // FAIL is fatal and returns from this function, so the change that called Select goes on
        // without a selection.
        FAIL() << field1 << " not in the tree";
    }

    // The record editor opened on the selected record: field 1 retyped, OK.
    void EditSelected(const char* field1)
    {
        ScriptedModal modal;
        modal.OnModal([field1](CWnd& dlg) {
            ::SetDlgItemTextA(dlg.m_hWnd, CDetailViewDlg::FieldEditId(0), field1);
            ScriptedModal::PressButton(dlg, IDOK);
        });
        Command(ID_EDIT_ITEM);
        // Every modal the command opened was answered by the script, the record editor included.
        EXPECT_TRUE(modal.Unanswered().empty());
    }

    void TypeSearch(const char* text)
    {
        CEditWithButton& box = m_frame->GetDialogToolbar().m_edSearch;
        // Selecting all and replacing it stands for the user typing the text over whatever the box
        // held.
        box.SetSel(0, -1);
        box.ReplaceSel(text);
    }

    // The hidden lists between entries: no row that could point into the
    // records.
    int PanelRowsHeld()
    {
        // The sum over all three panel lists; zero means that not one of them holds a row.
        return m_view->GetPanelTypes().GetItemCount() + m_view->GetPanelRecords().GetItemCount() +
               m_view->GetPanelSmartLists().GetItemCount();
    }

    static Texts Rows(CListCtrl& list)
    {
        Texts rows;
        // Column 0 texts, in row order, so that comparisons also check the order.
        for (int i = 0; i < list.GetItemCount(); ++i) rows.emplace_back(list.GetItemText(i, 0));
        return rows;
    }

    using AppWindowTest::m_root;
    TypesEdit m_types;
    // Rows the panel lists held while the unlock prompt was up; it stays -1 unless LockAndUnlock
    // measured it.
    int m_rowsWhileLocked = -1;

private:
    IItemEditorSeam* m_previousEditors = nullptr;
};

// ---- The changes ---------------------------------------------------------------

void AddARecord(PanelEntry& t)
{
    // Under all types the editor starts a web login.
    ScriptedModal modal;
    modal.OnModal([](CWnd& dlg) {
        ::SetDlgItemTextA(dlg.m_hWnd, CDetailViewDlg::FieldEditId(0), "Auction");
        ScriptedModal::PressButton(dlg, IDOK);
    });
    t.Command(ID_NEW_ITEM);
    EXPECT_TRUE(modal.Unanswered().empty());
}

void EditARecord(PanelEntry& t)
{
    t.Select("alpha");
    // "alpha" becomes "Aardvark" and stays first among Bank's records, so only the text of that
    // row changes.
    t.EditSelected("Aardvark");
}

void DeleteARecord(PanelEntry& t)
{
    t.Select("alpha");
    ScriptedModal modal;
    // The delete confirmation is answered yes; zero pending answers afterwards shows that the box
    // was shown and used.
    modal.AnswerMessageBox(IDYES);
    t.Command(ID_DELETE_ITEM);
    EXPECT_EQ(0u, modal.PendingAnswers());
}

void RenameAType(PanelEntry& t)
{
    t.m_types.edit = [](CDatabaseObj& db) {
        // The expected rows for this change show "Accounts (2)" where "Bank (2)" stood, with the
        // count kept.
        static_cast<CTypeItem*>(db.GetTypes().FindByKey(TestKey(0x41).b))->SetName("Accounts");
    };
    t.Command(ID_EDIT_TYPES);
}

void DeleteAType(PanelEntry& t)
{
    // A soft delete of the type with key 0x42; the expected rows for this change lose only "Mail
    // (1)".
    t.m_types.edit = [](CDatabaseObj& db) { db.GetTypes().SoftDelete(db.GetTypes().FindByKey(TestKey(0x42).b)); };
    t.Command(ID_EDIT_TYPES);
}

// "zeta" finds the record "Zeta", so the match ignores case, and the panel is left with one Bank
// row.
void Search(PanelEntry& t) { t.TypeSearch("zeta"); }

void LockAndUnlock(PanelEntry& t)
{
    // kPassword becomes the master password, which the unlock prompt below then accepts.
    ASSERT_EQ(0, GetMasterPwdMgr()->StoreNewPassword(CSecretString(kPassword), t.View().GetDatabase()));
    ScriptedModal modal;
    modal.OnModal([&t](CWnd& dlg) {
        // Measured while the prompt is open, that is, while the view is locked.
        t.m_rowsWhileLocked = t.PanelRowsHeld();
        dlg.SetDlgItemText(IDC_PASSWORD, kPassword);
        ScriptedModal::PressButton(dlg, IDOK);
    });
    t.Command(ID_LOCK_APP);
    EXPECT_EQ(0, t.m_rowsWhileLocked) << "the panel's lists hold no record while locked";
    EXPECT_FALSE(t.View().IsLocked());
}

// A sync leaves another database in the user's folder and has the view read
// it: the one open is closed, the other opened.
void OpenAnotherDatabase(PanelEntry& t)
{
    namespace fs = std::filesystem;
    const fs::path folder = t.m_root.Path() / "other";
    fs::create_directories(folder);
    {
        CDatabaseObj other;
        // The other database is built in its own folder and saved; it is closed when the scope
        // ends, before its file is copied.
        ASSERT_EQ(0, other.OpenInFolder(CString(folder.string().c_str())));
        AddType(other, "Cars", 0x43);
        AddRecord(other, TestKey(0x43).b, "Van");
        ASSERT_EQ(0, other.Save());
    }
    const fs::path open = fs::path(std::string(t.UserFolder())) / "ZorvikanDatabase.zdb";
    fs::remove(open);
    // The open database's file is replaced on disk; the sync message then has the view read the
    // replacement.
    fs::copy_file(folder / "ZorvikanDatabase.zdb", open);
    ::SendMessageA(t.View().m_hWnd, WM_SYNC_REFRESH_USER, (WPARAM)t.User(), 1);
}

// Each type with its record count in the database from WriteTwoTypesDatabase, before any change.
const Texts kAllTypes{"Bank (2)", "Mail (1)", "Unfiled (1)", "Web Logins (1)"};
const Texts kBankRecords{"alpha", "Zeta"};

// clang-format off
const Change kChanges[] = {
    {"RecordAddedInListMode", ID_VIEW_LIST, AddARecord,
     {"Bank (2)", "Mail (1)", "Unfiled (1)", "Web Logins (2)"}, kBankRecords, "Recently Added (1)"},
    {"RecordEditedInTreeMode", ID_VIEW_TREE, EditARecord, kAllTypes, {"Aardvark", "Zeta"}, "Recently Added (0)"},
    {"RecordEditedInListMode", ID_VIEW_LIST, EditARecord, kAllTypes, {"Aardvark", "Zeta"}, "Recently Added (0)"},
    {"RecordDeletedInListMode", ID_VIEW_LIST, DeleteARecord,
     {"Bank (1)", "Mail (1)", "Unfiled (1)", "Web Logins (1)"}, {"Zeta"}, "Recently Added (0)"},
    {"RecordDeletedInTreeMode", ID_VIEW_TREE, DeleteARecord,
     {"Bank (1)", "Mail (1)", "Unfiled (1)", "Web Logins (1)"}, {"Zeta"}, "Recently Added (0)"},
    {"TypeRenamedInListMode", ID_VIEW_LIST, RenameAType,
     {"Accounts (2)", "Mail (1)", "Unfiled (1)", "Web Logins (1)"}, kBankRecords, "Recently Added (0)"},
    {"TypeDeletedInTreeMode", ID_VIEW_TREE, DeleteAType,
     {"Bank (2)", "Unfiled (1)", "Web Logins (1)"}, kBankRecords, "Recently Added (0)"},
    {"SearchTypedInListMode", ID_VIEW_LIST, Search, {"Bank (1)"}, {"Zeta"}, "Recently Added (0)"},
    {"LockedAndUnlockedInListMode", ID_VIEW_LIST, LockAndUnlock, kAllTypes, kBankRecords, "Recently Added (0)"},
    {"AnotherDatabaseOpenedInTreeMode", ID_VIEW_TREE, OpenAnotherDatabase, {"Cars (1)"}, {"Van"}, "Recently Added (0)"},
};
// clang-format on

TEST_P(PanelEntry, ShowsTheDatabaseAsItIsAtTheEntry)
{
    const Change& change = GetParam();
    WriteDatabase();
    OpenWindow();
    zvtest::PumpPendingMessages();  // the tool bar binds its controls
    // Panel mode once, so that its lists were filled before the change.
    Command(ID_VIEW_PANEL);
    ASSERT_EQ(kAllTypes, Rows(m_view->GetPanelTypes()));
    ASSERT_EQ(kBankRecords, Rows(m_view->GetPanelRecords()));
    Command(change.awayMode);
    // Leaving panel mode empties its lists as well as hiding them, so the rows from the first
    // entry are gone.
    EXPECT_EQ(0, PanelRowsHeld()) << "hidden, the panel's lists hold no row";
    EXPECT_FALSE(m_view->GetPanelTypes().GetStyle() & WS_VISIBLE);

    // The change runs in the away mode, with the panel hidden and empty.
    change.make(*this);
    Command(ID_VIEW_PANEL);
    ASSERT_EQ(kViewModePanel, m_view->GetViewMode());
    EXPECT_EQ(change.types, Rows(m_view->GetPanelTypes()));
    EXPECT_EQ(change.records, Rows(m_view->GetPanelRecords()));
    const Texts smart = Rows(m_view->GetPanelSmartLists());
    // There are always three smart lists; only the first row's text differs between the changes.
    ASSERT_EQ(3u, smart.size());
    EXPECT_EQ(change.smartFirst, smart[0]);
    for (CListCtrlEx* list : {&m_view->GetPanelTypes(), &m_view->GetPanelRecords(), &m_view->GetPanelSmartLists()})
        EXPECT_TRUE(list->GetStyle() & WS_VISIBLE);
}

// Each instance is named after its change, for example PanelEntry/RecordAddedInListMode.
INSTANTIATE_TEST_SUITE_P(Changes, PanelEntry, ::testing::ValuesIn(kChanges),
                         [](const ::testing::TestParamInfo<Change>& info) { return std::string(info.param.name); });

}  // namespace
