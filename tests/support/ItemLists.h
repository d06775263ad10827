#pragma once
// The types and categories of a database as texts that tests compare: each
// type that is not deleted with its name, icon, mask and ten labels (its own
// or the default ones it shows), each category's name.
#include <set>
#include <string>

#include "core/items/BaseItem.h"
#include "core/store/DatabaseObj.h"

namespace zvtest {

inline std::string DescribeType(const CString& name, const CBaseItem& type)
{
    std::string text = "\"" + name.Std() + "\" icon " + std::to_string(type.GetIcon()) + " mask " +
                       std::to_string(type.GetHiddenMask()) + ":";
    for (int i = 0; i < kItemFieldCount; ++i) text += " " + type.GetFieldName(i).Std() + ";";
    return text;
}
inline std::string DescribeType(const CBaseItem& type) { return DescribeType(type.GetName(), type); }

inline std::multiset<std::string> TypeDescriptions(const CDatabaseObj& db)
{
    std::multiset<std::string> out;
    for (POSITION pos = db.GetTypes().GetHeadPosition(); pos;) {
        const CBaseItem* type = static_cast<const CBaseItem*>(db.GetTypes().GetNext(pos));
        if (!type->IsDeleted()) out.insert(DescribeType(*type));
    }
    return out;
}

inline std::multiset<std::string> CategoryNames(const CDatabaseObj& db)
{
    std::multiset<std::string> out;
    for (POSITION pos = db.GetCategories().GetHeadPosition(); pos;) {
        const CBaseItem* category = static_cast<const CBaseItem*>(db.GetCategories().GetNext(pos));
        if (!category->IsDeleted()) out.insert(category->GetName().Std());
    }
    return out;
}

}  // namespace zvtest
