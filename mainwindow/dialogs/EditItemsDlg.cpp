// The type and category lists' editor.
#include "mainwindow/dialogs/EditItemsDlg.h"

#include <ctime>
#include <memory>

#include "app/history/LogEvents.h"
#include "app/res/RecordDialogsRes.h"
#include "app/services/ZorvikanDesktopApp.h"
#include "core/items/Category.h"
#include "core/items/TypeItem.h"
#include "core/items/UniqueList.h"
#include "core/os/ChangeNotify.h"
#include "core/store/DatabaseObj.h"
#include "core/users/UserItem.h"
#include "framework/DataExchange.h"
#include "framework/ModalSeam.h"
#include "framework/Question.h"
#include "mainwindow/dialogs/DefineItemDlgs.h"
#include "mainwindow/dialogs/ItemEditorHost.h"

// Edits either the type list or the category list, depending on the kind of m_list. The list box
// shows each live item apart from the null key, and stores the item's pointer as row data so that
// Selected can hand it back. New, Edit and Delete run the define dialogs and change m_list or the
// database. After that, each one that changes something tells the host through CommitItemChange
// with the item kind and id, and writes a log event under the current user's display name. Whether
// a row is selected decides whether Edit and Delete are enabled.
BEGIN_MESSAGE_MAP(CEditItemsDlg, CDialog)
    ON_BN_CLICKED(IDC_ITEMS_NEW, &CEditItemsDlg::OnNew)
    ON_BN_CLICKED(IDC_ITEMS_EDIT, &CEditItemsDlg::OnEdit)
    ON_BN_CLICKED(IDC_ITEMS_DELETE, &CEditItemsDlg::OnDelete)
    ON_LBN_SELCHANGE(IDC_ITEMS_LIST, &CEditItemsDlg::OnSelChangeList)
    ON_LBN_DBLCLK(IDC_ITEMS_LIST, &CEditItemsDlg::OnEdit)
END_MESSAGE_MAP()

CEditItemsDlg::CEditItemsDlg(CWnd* pParent, CDatabaseObj& database, CUniqueList& list, IItemEditorHost& host)
    : CDialog(IDD_EDIT_ITEMS, pParent), m_database(database), m_list(list), m_host(host)
{}

void CEditItemsDlg::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    // Binds m_listBox, which AddEntry and Selected rely on.
    DDX_Control(pDX, IDC_ITEMS_LIST, m_listBox);
}

// One dialog serves both lists, and the list's kind picks types over categories.
bool CEditItemsDlg::EditsTypes() const { return m_list.GetItemKind() == kItemKindType; }

BOOL CEditItemsDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    for (POSITION pos = m_list.GetHeadPosition(); pos;) {
        CBaseItem* item = static_cast<CBaseItem*>(m_list.GetNext(pos));
        // The null key is "Unfiled", which is not edited.
        if (item && !item->IsDeleted() && !IsNullUniqueKey(item->GetKey())) AddEntry(item, false);
    }
    // Only categories change the caption; types keep the caption from the resource.
    if (!EditsTypes()) {
        CString caption;
        caption.LoadString(IDS_EDIT_CATEGORIES);
        SetWindowText(caption);
    }
    // Nothing is selected yet, so Edit and Delete start out disabled.
    OnSelChangeList();
    return TRUE;
}

void CEditItemsDlg::AddEntry(CBaseItem* item, bool select)
{
    // AddString returns the row where the name landed, so the pointer is stored against that row
    // even in a sorted list.
    const int index = m_listBox.AddString(item->GetName());
    m_listBox.SetItemData(index, reinterpret_cast<DWORD_PTR>(item));
    if (select) m_listBox.SetCurSel(index);
}

CBaseItem* CEditItemsDlg::Selected() const
{
    const int index = m_listBox.GetCurSel();
    // With no selection this gives null; otherwise the row data is the pointer that AddEntry
    // stored.
    return index < 0 ? nullptr : reinterpret_cast<CBaseItem*>(m_listBox.GetItemData(index));
}

void CEditItemsDlg::OnSelChangeList()
{
    const BOOL selected = m_listBox.GetCurSel() >= 0;
    for (int id : {IDC_ITEMS_EDIT, IDC_ITEMS_DELETE}) {
        CWnd* button = GetDlgItem(id);
        if (!button) continue;
        // A button that loses the focus as it is disabled (Delete, after it
        // deleted) hands it to the list: with no focus at all the dialog
        // would not even answer Esc.
        if (!selected && ::GetFocus() == button->m_hWnd)
            SendMessage(WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(m_listBox.m_hWnd), TRUE);
        button->EnableWindow(selected);
    }
}

void CEditItemsDlg::LogEvent(const char* name, const char* action, const CString& description, const CString& oldValue,
                             const CString& newValue)
{
    CString user;
    CWinApp* app = AfxGetApp();
    // The user name stays empty when the app is not the desktop app or when no user is current.
    if (app && app->IsKindOf(RUNTIME_CLASS(CZorvikanDesktopApp)))
        if (CUserItem* current = static_cast<CZorvikanDesktopApp*>(app)->GetCurrentUser())
            user = current->GetDisplayName();
    CLogEvents::GetInstance()->AddEvent(name, action, user, description, oldValue, newValue);
}

void CEditItemsDlg::OnNew()
{
    if (EditsTypes()) {
        // The new type is owned here until the define dialog returns IDOK, so a cancel frees it. A
        // null from NewItem adds nothing.
        std::unique_ptr<CTypeItem> type(static_cast<CTypeItem*>(m_list.NewItem()));
        if (!type) return;
        CDefineTypeDlg dlg(this, m_database, *type, m_host);
        dlg.SetNew(true);
        if (dlg.DoModal() != IDOK) return;
        // Released only after IDOK, into the sorted list; the new row is not selected.
        CTypeItem* added = type.release();
        m_list.AddSorted(added);
        AddEntry(added, false);
        m_host.CommitItemChange(NOTIFY_ADDED, NOTIFY_ITEM_TYPE, added->GetId());
        LogEvent("Add type", "Type added", added->GetName(), CString(), added->GetName());
        return;
    }
    // For a category the name is asked for first, and the item is made only after OK.
    CDefineCategoryDlg dlg(this);
    if (dlg.DoModal() != IDOK) return;
    CBaseItem* category = m_list.NewItem();
    if (!category) return;
    static_cast<CCategory*>(category)->SetName(dlg.m_name);
    category->SetModified(true);
    m_list.AddSorted(category);
    AddEntry(category, false);
    m_host.CommitItemChange(NOTIFY_ADDED, NOTIFY_ITEM_CATEGORY, category->GetId());
    LogEvent("Add category", "Category added", dlg.m_name, CString(), dlg.m_name);
}

void CEditItemsDlg::OnEdit()
{
    CBaseItem* item = Selected();
    if (!item) return;
    // The old name is kept both to tell whether the item was renamed and for the log.
    const CString oldName = item->GetName();
    if (EditsTypes()) {
        CTypeItem* type = static_cast<CTypeItem*>(item);
        CDefineTypeDlg dlg(this, m_database, *type, m_host);
        if (dlg.DoModal() != IDOK) return;
        const TypeChange& change = dlg.GetChange();
        // A define dialog closed with OK but with nothing changed commits nothing.
        if (!change.changed) return;
        // Saved and told like every other change, renamed or not.
        m_host.CommitItemChange(NOTIFY_MODIFIED, NOTIFY_ITEM_TYPE, type->GetId());
        if (type->GetName() != oldName) {
            // The modal dialog ran over the selected row, so that row is the edited item; it is
            // removed and added again under the new name, and selected.
            m_listBox.DeleteString(m_listBox.GetCurSel());
            AddEntry(type, true);
            LogEvent("Edit type", "Type edited", type->GetName(), oldName, type->GetName());
        }
        return;
    }
    CDefineCategoryDlg dlg(this);
    dlg.m_name = oldName;
    // A cancel or an unchanged name leaves the category as it was.
    if (dlg.DoModal() != IDOK || dlg.m_name == oldName) return;
    item->SetMainText(dlg.m_name);
    item->SetModified(true);
    // Stamped before the save, so the file holds it.
    item->SetModifiedTime(static_cast<int32_t>(std::time(nullptr)));
    m_host.CommitItemChange(NOTIFY_MODIFIED, NOTIFY_ITEM_CATEGORY, item->GetId());
    m_listBox.DeleteString(m_listBox.GetCurSel());
    AddEntry(item, true);
    LogEvent("Edit category", "Category edited", dlg.m_name, oldName, dlg.m_name);
}

void CEditItemsDlg::OnDelete()
{
    CBaseItem* item = Selected();
    if (!item) return;
    if (CQuestion(IDS_DELETE_TYPE_ASK).Ask() != Answer::Yes) return;
    // Name and id are read before the delete, because the log entry and the host's notice both
    // need them.
    const CString name = item->GetName();
    const int32_t id = item->GetId();
    const int index = m_listBox.GetCurSel();
    // With the row gone nothing is selected, so the OnSelChangeList call at the end disables Edit
    // and Delete.
    m_listBox.DeleteString(index);
    if (EditsTypes()) {
        LogEvent("Delete type", "Type deleted", name, name, CString());
        m_database.DeleteType(item);
        m_host.CommitItemChange(NOTIFY_DELETED, NOTIFY_ITEM_TYPE, id);
    } else {
        LogEvent("Delete category", "Category deleted", name, name, CString());
        m_database.DeleteCategory(item);
        m_host.CommitItemChange(NOTIFY_DELETED, NOTIFY_ITEM_CATEGORY, id);
    }
    OnSelChangeList();
}
