/*
 * Keeps the layout the record list shows for its type filter, read from the all-types store or
 * from the filtered type. Change writes a layout only where it differs, and saves the database
 * once when any type's layout changed.
 */
#include "mainwindow/models/ListColumnLayouts.h"

#include <cstring>
#include <utility>

#include "core/items/FilterKeys.h"
#include "core/items/TypeItem.h"
#include "core/store/DatabaseObj.h"

CListColumnLayouts::CListColumnLayouts(CDatabaseObj& database, std::unique_ptr<IAllTypesColumns> allTypes,
                                       std::function<int()> save)
    : m_database(database), m_allTypes(std::move(allTypes)), m_save(std::move(save)), m_shown(CShowColumns::kColumns)
{
    // Until ShowLayoutOf runs, the filter is all types and the shown layout is the default one,
    // not read from the store.
    std::memcpy(m_typeFilter, KEY_ALL, kUniqueKeySize);
}

bool CListColumnLayouts::ShowsAllTypes() const
{
    return IsSameUniqueKey(m_typeFilter, KEY_ALL) || IsSameUniqueKey(m_typeFilter, KEY_UNFILED);
}

CTypeItem* CListColumnLayouts::ShownType() const
{
    if (ShowsAllTypes()) return nullptr;
    CBaseItem* item = m_database.GetTypes().FindByKey(m_typeFilter);
    return item && !item->IsDeleted() ? static_cast<CTypeItem*>(item) : nullptr;
}

void CListColumnLayouts::ShowLayoutOf(const uint8_t typeFilter[kUniqueKeySize])
{
    std::memcpy(m_typeFilter, typeFilter, kUniqueKeySize);
    // When the store cannot be read, or the type is missing or deleted, the previous layout stays
    // shown.
    if (ShowsAllTypes())
        m_allTypes->ReadAllTypesColumns(m_shown);
    else if (const CTypeItem* type = ShownType())
        m_shown = type->GetColumns();
}

int CListColumnLayouts::SetColumnWidth(uint16_t column, int width)
{
    CShowColumns layout = m_shown;
    layout.SetColumnWidth(column, width);
    return Change(layout, false);
}

int CListColumnLayouts::Change(const CShowColumns& layout, bool everyType)
{
    // Every type may already take the layout here, so the shown type's check below finds no
    // difference; typesChanged still asks for the save.
    bool typesChanged = everyType && m_database.SetColumnsForAllTypes(layout);
    const bool shownChanged = layout != m_shown;
    m_shown = layout;
    if (CTypeItem* type = ShownType()) {
        if (type->GetColumns() != layout) {
            type->GetColumns() = layout;
            typesChanged = true;
        }
    } else if (ShowsAllTypes() && shownChanged) {
        m_allTypes->WriteAllTypesColumns(layout);
    }
    // One save for every type whose layout changed.
    if (!typesChanged) return 0;
    return m_save ? m_save() : m_database.Save();
}
