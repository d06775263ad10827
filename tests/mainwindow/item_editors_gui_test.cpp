// The type and category editors in the program's main window: new, edited
// and deleted types and categories reach the database file, names are
// checked, and records follow their type's changes.
#include <gtest/gtest.h>

#include <windows.h>

#include <cstring>
#include <string>
#include <vector>

#include "app/res/RecordDialogsRes.h"
#include "core/items/Category.h"
#include "core/items/FilterKeys.h"
#include "core/items/Record.h"
#include "core/items/RecordList.h"
#include "core/items/TypeItem.h"
#include "core/items/UniqueList.h"
#include "core/os/ChangeNotify.h"
#include "core/store/DatabaseObj.h"
#include "mainwindow/MainWindowIds.h"
#include "mainwindow/dialogs/DetailViewDlg.h"
#include "tests/support/AppWindowTest.h"
#include "tests/support/ComboClicks.h"
#include "tests/support/ScratchDir.h"
#include "tests/support/ScriptedModal.h"
#include "toolkit/ToolkitIds.h"

namespace {

using zvtest::ScriptedModal;

// Sets the control's whole text in one call, with no typed keys.
void Type(CWnd& dlg, int id, const char* text) { ::SetDlgItemTextA(dlg.m_hWnd, id, text); }

// Selects the entry of that text in the editor's list, as a click would.
void SelectEntry(CWnd& dlg, const char* text)
{
    HWND list = ::GetDlgItem(dlg.m_hWnd, IDC_ITEMS_LIST);
    // If the text is not found, the index is LB_ERR (-1). The LB_SETCURSEL that follows then
    // clears the selection instead of choosing an entry.
    const int index = (int)::SendMessageA(list, LB_FINDSTRINGEXACT, (WPARAM)-1, (LPARAM)text);
    ::SendMessageA(list, LB_SETCURSEL, index, 0);
    ::SendMessageA(dlg.m_hWnd, WM_COMMAND, MAKEWPARAM(IDC_ITEMS_LIST, LBN_SELCHANGE), (LPARAM)list);
}

class ItemEditors : public zvtest::AppWindowTest {
protected:
    ItemEditors() : AppWindowTest("zvitems") {}
    // The base SetUp must run before OpenWindow, so the window opens on the scratch data root it
    // prepared.
    void SetUp() override
    {
        AppWindowTest::SetUp();
        OpenWindow();
    }
    // This is the view's live database, the one the editors change and save.
    CDatabaseObj& Db() { return m_view->GetDatabase(); }
    CTypeItem* TypeNamed(CDatabaseObj& db, const char* name)
    {
        return static_cast<CTypeItem*>(db.GetTypes().FindByName(name));
    }
    // Loading the saved file into a separate object makes checks see what reached the disk, not
    // what the window holds in memory.
    void Reread(CDatabaseObj& saved) { ASSERT_EQ(0, saved.Load(Db().GetFilePath())); }

    HWND Combo(int id) const { return ::GetDlgItem(m_frame->GetDialogToolbar().m_hWnd, id); }
    std::string SelectedText(int id) const
    {
        char text[128] = {};
        // With no selection the index is -1, and CB_GETLBTEXT returns an error without writing.
        // The zeroed buffer then gives an empty string.
        const int index = (int)::SendMessageA(Combo(id), CB_GETCURSEL, 0, 0);
        ::SendMessageA(Combo(id), CB_GETLBTEXT, index, (LPARAM)text);
        return text;
    }
    // Chooses the combo entry of that text, as the control tells its parent.
    void Pick(int id, const char* text)
    {
        const HWND combo = Combo(id);
        const int index = (int)::SendMessageA(combo, CB_FINDSTRINGEXACT, (WPARAM)-1, (LPARAM)text);
        // A failed ASSERT here returns from Pick only. The test goes on, so callers check the list
        // count afterwards.
        ASSERT_GE(index, 0) << text;
        ::SendMessageA(combo, CB_SETCURSEL, index, 0);
        ::SendMessageA(::GetParent(combo), WM_COMMAND, MAKEWPARAM(id, CBN_SELCHANGE), (LPARAM)combo);
    }
    // Two records: "Current" a bank account for business, "Visa" a
    // personal credit card.
    void AddTwoRecords()
    {
        auto add = [&](int32_t id, const char* type, const char* category, const char* title) {
            auto* record = new CRecord;
            record->SetId(id);
            record->SetTypeKey(Db().GetTypes().FindByName(type)->GetKey());
            record->SetCategoryKey(Db().GetCategories().FindByName(category)->GetKey());
            record->SetField(0, title);
            Db().GetRecords().Add(record);
        };
        add(500, "Bank Accts", "Business", "Current");
        add(501, "Credit Cards", "Personal", "Visa");
        // Saving puts both records in the file. Later rereads and the file snapshot start from
        // them.
        ASSERT_EQ(0, Db().Save());
        // The refresh makes the toolbar combos list the entries with counts, such as "Bank Accts
        // (1)", which Pick looks for by text.
        m_view->RefreshViewsAndCombos();
    }
};

TEST_F(ItemEditors, ANewTypeIsCheckedAddedAndSaved)
{
    ScriptedModal modal;
    // These two answers close the two complaints that the define dialog's first two OK presses
    // raise.
    modal.AnswerMessageBox(IDOK);
    modal.AnswerMessageBox(IDOK);
    // New in the editor opens the define dialog, which the next handler answers. The handler after
    // that closes the editor with OK.
    modal.OnModal([&](CWnd& dlg) { ScriptedModal::PressButton(dlg, IDC_ITEMS_NEW); });
    modal.OnModal([&](CWnd& define) {
        ScriptedModal::PressButton(define, IDOK);  // no name
        Type(define, IDC_ITEM_NAME, "UNFILED");
        ScriptedModal::PressButton(define, IDOK);
        Type(define, IDC_ITEM_NAME, "Savings");
        Type(define, IDC_TYPE_LABEL_FIRST + 2, "IBAN");
        ::CheckDlgButton(define.m_hWnd, IDC_TYPE_MASK_FIRST + 2, BST_CHECKED);
        ScriptedModal::PressButton(define, IDOK);
    });
    modal.OnModal([&](CWnd& dlg) { ScriptedModal::PressButton(dlg, IDOK); });
    m_view->RunItemEditor(true, nullptr);
    EXPECT_EQ(
        (std::vector<std::string>{"You must supply a name for this type.", "A type with that name already exists."}),
        modal.MessageTexts());
    CDatabaseObj saved;
    Reread(saved);
    CTypeItem* type = TypeNamed(saved, "Savings");
    ASSERT_NE(nullptr, type);
    EXPECT_EQ(CString("IBAN"), type->GetField(2));
    EXPECT_EQ(0x4, type->GetHiddenMask());
    EXPECT_FALSE(IsNullUniqueKey(type->GetKey()));
    EXPECT_TRUE(modal.Unanswered().empty());
}

TEST_F(ItemEditors, RecordsFollowTheirTypesLabelsMasksAndDeletion)
{
    CTypeItem* bank = TypeNamed(Db(), "Bank Accts");
    ASSERT_NE(nullptr, bank) << "a default type";
    auto* record = new CRecord;
    record->SetId(500);
    record->SetTypeKey(bank->GetKey());
    // The record also carries a category key. The type editor must still find the record by its
    // type key alone.
    record->SetCategoryKey(std::vector<uint8_t>{0, 0, 0, 0, 0, 0, 0, 9}.data());
    record->SetField(0, "Current");
    CStringArray custom;
    custom.SetSize(kItemFieldCount);
    custom[2] = "My label";
    // A custom label on field 2 of the record, which editing the type's label 2 must clear.
    record->SetCustomLabels(custom);
    Db().GetRecords().Add(record);
    // The mask of field 4 is flipped from whatever the default type has, so the check works for
    // either starting state.
    const bool wasMasked = bank->IsFieldMasked(4);

    ScriptedModal modal;
    modal.OnModal([&](CWnd& dlg) {
        SelectEntry(dlg, "Bank Accts");
        ScriptedModal::PressButton(dlg, IDC_ITEMS_EDIT);
    });
    modal.OnModal([&](CWnd& define) {
        Type(define, IDC_TYPE_LABEL_FIRST + 2, "Sort Code");
        ::CheckDlgButton(define.m_hWnd, IDC_TYPE_MASK_FIRST + 4, wasMasked ? BST_UNCHECKED : BST_CHECKED);
        ScriptedModal::PressButton(define, IDOK);
    });
    modal.OnModal([&](CWnd& dlg) {
        SelectEntry(dlg, "Bank Accts");
        ScriptedModal::PressButton(dlg, IDC_ITEMS_DELETE);
        ScriptedModal::PressButton(dlg, IDOK);
    });
    // Yes answers the confirmation that Delete in the editor raises.
    modal.AnswerMessageBox(IDYES);
    // Labels and masks follow before the deletion moves the record.
    m_view->RunItemEditor(true, nullptr);
    EXPECT_TRUE(record->GetCustomLabel(2).IsEmpty()) << "a record in a category is still found by its type";
    EXPECT_EQ(!wasMasked, record->IsFieldMasked(4));
    // An unfiled record is one whose type key is null.
    EXPECT_TRUE(IsNullUniqueKey(record->GetTypeKey())) << "deleting the type leaves its records unfiled";
    CDatabaseObj saved;
    Reread(saved);
    EXPECT_EQ(nullptr, saved.GetTypes().FindByName("Bank Accts"));
    auto* kept = static_cast<CRecord*>(saved.GetRecords().FindById(500));
    ASSERT_NE(nullptr, kept);
    // Deleting the type moves the record; it does not delete it in the saved file.
    EXPECT_FALSE(kept->IsDeleted());
    EXPECT_TRUE(IsNullUniqueKey(kept->GetTypeKey()));
}

// Edit Types > Delete and Edit Categories > Delete ask first; No, Enter, Esc
// and the close button keep the type or category, its records and the file.
TEST_F(ItemEditors, DeleteInTheEditorsDeletesNothingUnlessAnsweredYes)
{
    AddTwoRecords();
    // A snapshot of every file under the data root, compared after each refused deletion.
    const auto before = zvtest::FolderContents(m_root.Path());
    const struct {
        UINT command;
        const char* name;
    } editors[] = {{ID_EDIT_TYPES, "Bank Accts"}, {ID_EDIT_CATEGORIES, "Business"}};
    for (const auto& editor : editors) {
        // Each way of refusing the confirmation box is tried against both editors.
        for (auto how : ScriptedModal::kRefusals) {
            const std::string road = std::string(editor.name) + ", " + ScriptedModal::NameOf(how);
            ScriptedModal modal;
            modal.RefuseMessageBox(how);
            int listed = -1;
            modal.OnModal([&](CWnd& dlg) {
                SelectEntry(dlg, editor.name);
                ScriptedModal::PressButton(dlg, IDC_ITEMS_DELETE);
                // Read right after the refused Delete: the entry must still be listed.
                listed = (int)::SendDlgItemMessageA(dlg.m_hWnd, IDC_ITEMS_LIST, LB_FINDSTRINGEXACT, (WPARAM)-1,
                                                    (LPARAM)editor.name);
                ScriptedModal::PressButton(dlg, IDOK);
            });
            ::SendMessageA(m_hFrame, WM_COMMAND, editor.command, 0);
            EXPECT_EQ(modal.MessageBoxes().size(), 1u) << road;
            EXPECT_GE(listed, 0) << road;
            const CBaseItem* item = editor.command == ID_EDIT_TYPES ? Db().GetTypes().FindByName(editor.name)
                                                                    : Db().GetCategories().FindByName(editor.name);
            ASSERT_NE(nullptr, item) << road;
            EXPECT_FALSE(item->IsDeleted()) << road;
            const CRecord* current = static_cast<const CRecord*>(Db().GetRecords().FindById(500));
            // The record's type key must still match the type's key after any refusal.
            EXPECT_EQ(0, std::memcmp(Db().GetTypes().FindByName("Bank Accts")->GetKey(), current->GetTypeKey(),
                                     kUniqueKeySize))
                << road;
            EXPECT_EQ(zvtest::FilesChangedSince(before, m_root.Path()), std::vector<std::string>{}) << road;
        }
    }
}

// After a Delete, whose button is then disabled, the list has the focus:
// Esc closes the editor at once, with no click first.
TEST_F(ItemEditors, AfterADeleteTheListHasTheFocusAndEscCloses)
{
    ScriptedModal modal;
    modal.AnswerMessageBox(IDYES);
    int focused = -1;
    modal.OnModal([&](CWnd& dlg) {
        SelectEntry(dlg, "Bank Accts");
        HWND remove = ::GetDlgItem(dlg.m_hWnd, IDC_ITEMS_DELETE);
        ::SendMessageA(dlg.m_hWnd, WM_NEXTDLGCTL, (WPARAM)remove, TRUE);
        ScriptedModal::PressButton(dlg, IDC_ITEMS_DELETE);
    });
    modal.OnModal([&](CWnd& dlg) {
        HWND focus = ::GetFocus();
        // A focus outside the dialog counts as 0, so the check against IDC_ITEMS_LIST fails.
        focused = focus && ::IsChild(dlg.m_hWnd, focus) ? ::GetDlgCtrlID(focus) : 0;
        // Esc as the keyboard hands it to the focused control.
        if (focus) {
            ::PostMessageA(focus, WM_KEYDOWN, VK_ESCAPE, 1);
            ::PostMessageA(focus, WM_KEYUP, VK_ESCAPE, 0xC0000001);
        }
    });
    m_view->RunItemEditor(true, nullptr);
    EXPECT_EQ(nullptr, TypeNamed(Db(), "Bank Accts"));
    EXPECT_EQ(IDC_ITEMS_LIST, focused);
    EXPECT_TRUE(modal.Unanswered().empty()) << "Esc did not close the editor";
}

TEST_F(ItemEditors, CategoriesMayShareANameButNotBeUnfiled)
{
    auto addCategory = [&](const char* name) {
        return [name](CWnd& define) {
            Type(define, IDC_ITEM_NAME, name);
            ScriptedModal::PressButton(define, IDOK);
        };
    };
    ScriptedModal modal;
    modal.AnswerMessageBox(IDOK);
    // RunItemEditor(false) opens the category editor, as the caption shows.
    modal.OnModal([&](CWnd& dlg) {
        char caption[64] = {};
        ::GetWindowTextA(dlg.m_hWnd, caption, sizeof caption);
        EXPECT_STREQ("Edit Categories", caption);
        ScriptedModal::PressButton(dlg, IDC_ITEMS_NEW);
        // Two presses of New open two define dialogs, answered by the next two handlers in order.
        ScriptedModal::PressButton(dlg, IDC_ITEMS_NEW);
        ScriptedModal::PressButton(dlg, IDOK);
    });
    modal.OnModal([&](CWnd& define) {
        // "unfiled" is refused and raises the one queued message box. "Home" is then accepted.
        Type(define, IDC_ITEM_NAME, "unfiled");
        ScriptedModal::PressButton(define, IDOK);
        Type(define, IDC_ITEM_NAME, "Home");
        ScriptedModal::PressButton(define, IDOK);
    });
    // A second category named "Home" is accepted. The count rising by two at the end confirms that
    // both were added.
    modal.OnModal(addCategory("Home"));
    const int before = Db().GetCategories().GetCount();
    m_view->RunItemEditor(false, nullptr);
    EXPECT_EQ(before + 2, Db().GetCategories().GetCount());
    EXPECT_EQ((std::vector<std::string>{"A type with that name already exists."}), modal.MessageTexts());
}

// What a key does to the focused control, as the editor's modal loop hands
// it on: posted, then handled once the step returns.
void PostKey(HWND control, UINT key)
{
    ::PostMessageA(control, WM_KEYDOWN, key, 1);
    ::PostMessageA(control, WM_KEYUP, key, 0xC0000001);
}

// Reads the text the box shows, which can differ from the record's stored type or category while
// an editing entry is selected.
std::string ComboText(CWnd& dlg, int id)
{
    char text[128] = {};
    ::GetDlgItemTextA(dlg.m_hWnd, id, text, sizeof text);
    return text;
}

std::string Caption(CWnd& dlg)
{
    char caption[64] = {};
    ::GetWindowTextA(dlg.m_hWnd, caption, sizeof caption);
    return caption;
}

// The record editor's "Edit Types..." and "Edit Categories..." open their
// editors only on a choice: a click in the open list, or Enter on the box
// showing them. Reached by the keyboard (here End, as typing or arrowing
// reaches them) they open nothing and change nothing, and the box shows the
// record's type or category again once the focus leaves it.
TEST_F(ItemEditors, TheRecordEditorsEditEntriesOpenOnlyWhenChosen)
{
    ScriptedModal modal;
    std::vector<std::string> seen;
    std::string typeShown, typeAfterLeaving, categoryShown, categoryAfterLeaving, labelAfterPassing;
    std::string typeBefore, categoryBefore;
    auto combo = [](CWnd& dlg, int id) { return ::GetDlgItem(dlg.m_hWnd, id); };
    modal.OnModal([&](CWnd& editor) {
        seen.push_back(Caption(editor));
        typeBefore = ComboText(editor, IDC_DV_TYPE);
        categoryBefore = ComboText(editor, IDC_DV_CATEGORY);
        ::SetFocus(combo(editor, IDC_DV_TYPE));
        // End is posted, not sent, so it reaches the combo through the dialog's message loop after
        // this handler returns. It moves the selection to the last entry, "Edit Types...".
        PostKey(combo(editor, IDC_DV_TYPE), VK_END);
    });
    modal.OnModal([&](CWnd& editor) {
        seen.push_back(Caption(editor));
        typeShown = ComboText(editor, IDC_DV_TYPE);
        // Field 0 must keep its "Description:" label. A changed label would mean that passing over
        // the entry changed the record's type.
        labelAfterPassing = ComboText(editor, CDetailViewDlg::LabelId(0));
        ::SetFocus(combo(editor, IDC_DV_CATEGORY));
        // Once the focus leaves the type box, it must show the record's type again.
        typeAfterLeaving = ComboText(editor, IDC_DV_TYPE);
        PostKey(combo(editor, IDC_DV_CATEGORY), VK_END);
    });
    modal.OnModal([&](CWnd& editor) {
        seen.push_back(Caption(editor));
        categoryShown = ComboText(editor, IDC_DV_CATEGORY);
        ::SetFocus(::GetDlgItem(editor.m_hWnd, CDetailViewDlg::FieldEditId(0)));
        categoryAfterLeaving = ComboText(editor, IDC_DV_CATEGORY);
        // Enter on the type box showing its editing entry.
        ::SetFocus(combo(editor, IDC_DV_TYPE));
        ::SendMessageA(combo(editor, IDC_DV_TYPE), CB_SETCURSEL,
                       ::SendMessageA(combo(editor, IDC_DV_TYPE), CB_GETCOUNT, 0, 0) - 1, 0);
        PostKey(combo(editor, IDC_DV_TYPE), VK_RETURN);
    });
    modal.OnModal([&](CWnd& items) {
        seen.push_back(Caption(items));
        ScriptedModal::PressButton(items, IDOK);
    });
    modal.OnModal([&](CWnd& editor) {
        seen.push_back(Caption(editor));
        // A click in the dropped list is the other way of choosing, and it opens Edit Categories.
        zvtest::ClickLastEntryOfDroppedList(combo(editor, IDC_DV_CATEGORY));
    });
    modal.OnModal([&](CWnd& items) {
        seen.push_back(Caption(items));
        ScriptedModal::PressButton(items, IDOK);
    });
    modal.OnModal([&](CWnd& editor) {
        seen.push_back(Caption(editor));
        ScriptedModal::PressButton(editor, IDCANCEL);
    });
    // KEY_ALL for both filters, so the new record's editor opens with no type or category filter
    // applied.
    m_view->RunNewItemDialog(KEY_ALL, KEY_ALL, "", "");
    // Three steps stay in Detail View before any editor opens. This shows that End alone opened
    // nothing.
    EXPECT_EQ((std::vector<std::string>{"Detail View", "Detail View", "Detail View", "Edit Types", "Detail View",
                                        "Edit Categories", "Detail View"}),
              seen);
    EXPECT_EQ("Edit Types...", typeShown);
    EXPECT_EQ("Description:", labelAfterPassing) << "passing over the entry changed the record's type";
    EXPECT_EQ(typeBefore, typeAfterLeaving);
    EXPECT_EQ("Edit Categories...", categoryShown);
    EXPECT_EQ(categoryBefore, categoryAfterLeaving);
    EXPECT_TRUE(modal.Unanswered().empty());
}

// Through the Edit Types and Edit Categories commands: the filter that
// showed a deleted item falls back to "All" with the list; a renamed one
// stays chosen under its new name.
TEST_F(ItemEditors, TheChosenTypeOrCategoryDeletedShowsAllRenamedStaysChosen)
{
    struct Case {
        UINT command;
        int combo;
        const char* name;
        bool rename;
        const char* shown;
        int rows;
    };
    // The cases run in order on one database: Bank Accts is deleted, then Credit Cards is renamed.
    // Two records remain throughout, so "All ... (2)" stays.
    const Case cases[] = {
        {ID_EDIT_TYPES, IDC_TOOLBAR_TYPES, "Bank Accts", false, "All Types (2)", 2},
        {ID_EDIT_TYPES, IDC_TOOLBAR_TYPES, "Credit Cards", true, "Savings (1)", 1},
        {ID_EDIT_CATEGORIES, IDC_TOOLBAR_CATEGORIES, "Business", false, "All Categories (2)", 2},
        {ID_EDIT_CATEGORIES, IDC_TOOLBAR_CATEGORIES, "Personal", true, "Savings (1)", 1},
    };
    AddTwoRecords();
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.name << (c.rename ? " renamed" : " deleted"));
        // Both filters are reset to All first, so only the case's own combo narrows the list to
        // one row.
        Pick(IDC_TOOLBAR_TYPES, "All Types (2)");
        Pick(IDC_TOOLBAR_CATEGORIES, "All Categories (2)");
        Pick(c.combo, (std::string(c.name) + " (1)").c_str());
        ASSERT_EQ(1, m_view->GetRecordList().GetItemCount());

        ScriptedModal modal;
        modal.OnModal([&](CWnd& dlg) {
            SelectEntry(dlg, c.name);
            ScriptedModal::PressButton(dlg, c.rename ? IDC_ITEMS_EDIT : IDC_ITEMS_DELETE);
            ScriptedModal::PressButton(dlg, IDOK);
        });
        if (c.rename)
            modal.OnModal([](CWnd& define) {
                Type(define, IDC_ITEM_NAME, "Savings");
                ScriptedModal::PressButton(define, IDOK);
            });
        else
            modal.AnswerMessageBox(IDYES);
        ::SendMessageA(m_hFrame, WM_COMMAND, c.command, 0);
        EXPECT_TRUE(modal.Unanswered().empty());
        EXPECT_EQ(c.shown, SelectedText(c.combo));
        EXPECT_EQ(c.rows, m_view->GetRecordList().GetItemCount());
    }
}

// A type or category deleted by another program: the same fall-back.
TEST_F(ItemEditors, TheChosenTypeOrCategoryDeletedElsewhereShowsAll)
{
    AddTwoRecords();
    // The registered message name is shared by every program that opens the data, so the frame
    // receives it as it would from another program.
    const UINT notice = ::RegisterWindowMessageA(kDatabaseNotifyMessageName);
    struct Case {
        int combo;
        const char* entry;
        int itemClass;
        const char* shown;
    };
    const Case cases[] = {
        {IDC_TOOLBAR_TYPES, "Bank Accts (1)", NOTIFY_ITEM_TYPE, "All Types (2)"},
        {IDC_TOOLBAR_CATEGORIES, "Personal (1)", NOTIFY_ITEM_CATEGORY, "All Categories (2)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.entry);
        Pick(c.combo, c.entry);
        ASSERT_EQ(1, m_view->GetRecordList().GetItemCount());
        // A separate database object, loaded from and saved to the same file, acts as the other
        // program.
        CDatabaseObj other;
        Reread(other);
        // The last four characters, " (1)", are dropped to get the item's name.
        const std::string name(c.entry, std::strlen(c.entry) - 4);
        CBaseItem* item = c.itemClass == NOTIFY_ITEM_TYPE ? other.GetTypes().FindByName(name.c_str())
                                                          : other.GetCategories().FindByName(name.c_str());
        ASSERT_NE(nullptr, item);
        const int32_t id = item->GetId();
        if (c.itemClass == NOTIFY_ITEM_TYPE)
            other.DeleteType(item);
        else
            other.DeleteCategory(item);
        ASSERT_EQ(0, other.Save());
        ::SendMessageA(m_hFrame, notice, MakeDatabaseNotifyWParam(NOTIFY_DELETED, c.itemClass), id);
        EXPECT_EQ(c.shown, SelectedText(c.combo));
        // Falling back to All shows both records again.
        EXPECT_EQ(2, m_view->GetRecordList().GetItemCount());
    }
}

}  // namespace
