#pragma once
// CViewFilters: the main view's filters. It keeps the entries of the frame's
// type and category combos in step with the database (names and record
// counts), turns a choice in either combo into the view's filter, opens the
// type and category editors from their editing entries only on an explicit
// choice, makes new types, and owns the details and unmask toggles.
#include <stdint.h>

#include "core/items/UniqueKey.h"
#include "mainwindow/models/FilterComboModel.h"
#include "mainwindow/view/ViewConcern.h"

class CBaseItem;
class CComboBox;

class CViewFilters : public CViewConcern {
public:
    using CViewConcern::CViewConcern;

    // The combos filled again from the database (while locked: their fixed
    // entries only), each showing the view's filter.
    void RefillTypeCombo();
    void RefillCategoryCombo();
    // The chosen type: list mode the type combo's, tree mode the caret's
    // type node's, panel mode the chosen type row's.
    void GetTypeFilter(uint8_t key[kUniqueKeySize]);
    // The type combo's choice, which filters the record list.
    void GetListTypeFilter(uint8_t key[kUniqueKeySize]);
    void GetCategoryFilter(uint8_t key[kUniqueKeySize]);
    void SelectTypeInCombo(const uint8_t key[kUniqueKeySize]);
    void SelectCategoryInCombo(const uint8_t key[kUniqueKeySize]);
    // Insert in name order with the record count; the entry's index (-1
    // without the combo).
    int InsertTypeIntoCombo(CBaseItem* type);
    int InsertCategoryIntoCombo(CBaseItem* category);
    // Re-place an entry whose name or records changed, keeping the entry
    // that was selected.
    void ReplaceTypeInCombo(CBaseItem* type);
    void ReplaceCategoryInCombo(CBaseItem* category);
    // Remove an entry; when it was the selected one the views follow "All".
    void RemoveTypeFromCombo(CBaseItem* type);
    void RemoveCategoryFromCombo(CBaseItem* category);
    // Enter on a closed filter combo showing its editing entry: chooses it.
    bool ChooseEditEntryOnEnter(const MSG& msg);
    // The editing entry chosen in the dropped list (posted once it closed).
    void OpenItemEditor(bool types) { ChooseEditEntry(types); }
    // Masked fields are shown in clear.
    bool IsRevealing() const { return m_bReveal; }

protected:
    void OnCategoryComboChange();
    void OnTypeComboChange();
    void OnTypeComboSelEndOk();
    void OnCategoryComboSelEndOk();
    void OnTypeComboLeft();
    void OnCategoryComboLeft();
    void OnShowDetails();
    void OnUpdateShowDetails(CCmdUI* pCmdUI);
    void OnToggleMask();
    void OnUpdateToggleMask(CCmdUI* pCmdUI);
    void OnEditTypes();
    void OnEditCategories();
    void OnNewType();
    DECLARE_MESSAGE_MAP()

private:
    // The frame's combos (null without the frame's tool bar).
    CComboBox* TypeCombo();
    CComboBox* CategoryCombo();
    // The combo shows its last entry, "Edit Types..." or "Edit Categories...".
    static bool ShowsEditEntry(CComboBox* combo);
    // Shows the filter again and opens the type (or category) editor.
    void ChooseEditEntry(bool types);
    // Refills the views of the current mode after a filter change.
    void RefillViewsForFilter();
    // Lays the panes out again after the details were shown or hidden.
    void LayOutForDetails();

    // The entries of the frame's type and category combos, kept in step
    // with them (the combos show their texts; the selection is the combo's).
    CFilterComboModel m_typeEntries{CFilterComboModel::kTypes};
    CFilterComboModel m_categoryEntries{CFilterComboModel::kCategories};
    // Masked fields shown in clear.
    bool m_bReveal = false;
};
