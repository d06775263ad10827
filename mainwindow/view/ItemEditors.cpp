// The main view's side of the type and category editors.
#include "mainwindow/view/ItemEditors.h"

#include <memory>

#include "core/items/TypeItem.h"
#include "core/items/UniqueList.h"
#include "core/os/ChangeNotify.h"
#include "mainwindow/dialogs/DefineItemDlgs.h"
#include "mainwindow/dialogs/EditItemsDlg.h"
#include "mainwindow/dialogs/ItemEditorHost.h"
#include "mainwindow/records/RecordChangeSequence.h"
#include "mainwindow/view/ZorvikanDesktopView.h"

// What the editors ask of the view.
class CViewItemEditorHost : public IItemEditorHost {
public:
    // Built on the stack for each editor run, so the reference never outlives the dialog.
    explicit CViewItemEditorHost(CZorvikanDesktopView& view) : m_view(view) {}

    // The deleted item is looked up before the commit, while the database still holds it. The
    // editor gets back the result of CommitRecordChange.
    int CommitItemChange(int operation, int itemClass, int itemId) override
    {
        // A deleted type or category leaves its combo first: when the filter
        // showed it, the filter falls back to "All" and the views follow.
        if (operation == NOTIFY_DELETED) {
            const bool type = itemClass == NOTIFY_ITEM_TYPE;
            CBaseItem* item = m_view.GetDatabase().FindItemById(itemId, type ? kItemKindType : kItemKindCategory);
            if (type)
                m_view.RemoveTypeFromCombo(item);
            else
                m_view.RemoveCategoryFromCombo(item);
        }
        // A single change with no record attached, run through the same commit as record changes.
        CRecordChangeSequence change;
        change.Add(operation, itemClass, itemId);
        const int result = m_view.CommitRecordChange(change);
        // The views and combos are refreshed after every commit, not only after deletions.
        m_view.RefreshViewsAndCombos();
        return result;
    }
    void DrawItemIcon(CDC* pDC, const CRect& rect, int id) override { m_view.DrawItemIcon(pDC, rect, id); }
    bool ChooseIcon(int& id) override
    {
        // Over the editor that asks, the window active now.
        return m_view.ChooseIcon(id, CWnd::FromHandle(::GetActiveWindow()));
    }

private:
    CZorvikanDesktopView& m_view;
};

void CItemEditors::RunItemEditor(bool types, CWnd* parent)
{
    CViewItemEditorHost host(m_view);
    CUniqueList& list = types ? static_cast<CUniqueList&>(m_view.GetDatabase().GetTypes())
                              : static_cast<CUniqueList&>(m_view.GetDatabase().GetCategories());
    CEditItemsDlg dlg(parent ? parent : &m_view, m_view.GetDatabase(), list, host);
    // The previous flag is restored rather than cleared, so an editor opened from inside another
    // editing dialog leaves the outer one marked open.
    const bool wasEditing = m_view.GetLockState().IsEditingDialogOpen();
    m_view.GetLockState().SetEditingDialogOpen(true);
    m_view.RunModal(dlg);
    m_view.GetLockState().SetEditingDialogOpen(wasEditing);
}

INT_PTR CItemEditors::RunDefineTypeDialog(CTypeItem& type, bool isNew)
{
    CViewItemEditorHost host(m_view);
    CDefineTypeDlg dlg(&m_view, m_view.GetDatabase(), type, host);
    dlg.SetNew(isNew);
    // Same handling as RunItemEditor: the editing flag is held for the modal run and then set back
    // to its earlier value.
    const bool wasEditing = m_view.GetLockState().IsEditingDialogOpen();
    m_view.GetLockState().SetEditingDialogOpen(true);
    const INT_PTR result = m_view.RunModal(dlg);
    m_view.GetLockState().SetEditingDialogOpen(wasEditing);
    return result;
}
