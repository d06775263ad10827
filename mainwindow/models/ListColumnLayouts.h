#pragma once
// CListColumnLayouts: the one owner of the record list's column layouts: the
// layout of "All Types" and "Unfiled" (the user's "Show Columns2"
// preference) and each type's own (stored with the type in the database
// file). The list shows the layout of its type filter; the Options page, the
// column chooser, a header drag and a type switch all go through here, and
// the view shows the result at once.
//
// Browsing is reading: showing another type's layout writes nothing. A
// change writes only a layout that it really changed: the all-types one to
// the preferences, a type's by saving the database file, once for all the
// types it changed.
#include <cstdint>
#include <functional>
#include <memory>

#include "core/items/ShowColumns.h"
#include "core/items/UniqueKey.h"

class CDatabaseObj;
class CTypeItem;

// Where the all-types layout is kept: the current user's preference.
class IAllTypesColumns {
public:
    virtual ~IAllTypesColumns() = default;
    // false when there is nobody to read for; the layout is left as it is.
    virtual bool ReadAllTypesColumns(CShowColumns& columns) = 0;
    virtual void WriteAllTypesColumns(const CShowColumns& columns) = 0;
};

// The all-types layout where the windows build keeps it: "Show Columns2" of
// the application's current user, asked for at each call.
std::unique_ptr<IAllTypesColumns> MakeUserAllTypesColumns();

class CListColumnLayouts {
public:
    // save writes the database file after types' layouts changed (the
    // database's own save when none is given); no record changes with it.
    CListColumnLayouts(CDatabaseObj& database, std::unique_ptr<IAllTypesColumns> allTypes,
                       std::function<int()> save = {});
    CListColumnLayouts(const CListColumnLayouts&) = delete;
    CListColumnLayouts& operator=(const CListColumnLayouts&) = delete;

    // The layout of the type filter becomes the shown one: KEY_ALL and
    // KEY_UNFILED show the all-types layout, a type its own. For a type the
    // database does not hold the shown layout stays, and changes to it are
    // kept in memory only.
    void ShowLayoutOf(const uint8_t typeFilter[kUniqueKeySize]);
    const CShowColumns& Shown() const { return m_shown; }
    // The type whose layout is shown; null for all types and "Unfiled".
    CTypeItem* ShownType() const;

    // A column's new width (24 at the least), from a header drag or a fit.
    // Each change gives the result of the database's save, 0 when it saved
    // nothing.
    int SetColumnWidth(uint16_t column, int width);
    // The column chooser's or the Options page's layout for the list shown;
    // with everyType every type takes it too.
    int Change(const CShowColumns& layout, bool everyType);

private:
    bool ShowsAllTypes() const;

    CDatabaseObj& m_database;
    std::unique_ptr<IAllTypesColumns> m_allTypes;
    std::function<int()> m_save;
    uint8_t m_typeFilter[kUniqueKeySize];
    CShowColumns m_shown;
};
