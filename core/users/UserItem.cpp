/*
 * CUserItem keeps its own copy of a UserRecord, reads and writes its name fields within each
 * field's size, and caches a section name built from those names that SetNames clears. The
 * platform manager is asked for a root folder only for users that are not stand-alone. CUserList
 * owns its CUserItem pointers, deletes them in DeleteAll and its destructor, and its searches skip
 * any entry that is not a CUserItem.
 */
#include "core/users/UserItem.h"

#include <cstring>

#include "core/prefs/ProductNames.h"
#include "core/users/Platform.h"

namespace {

// Longest key SetLegacyKey accepts; a key of exactly 255 characters passes.
const int kMaxRegistryKeyName = 255;

}  // namespace

CUserItem::CUserItem(const UserRecord& record) : m_record(record) {}

CUserItem::~CUserItem() {}

CString CUserItem::GetDisplayName() const
{
    return GetUserRecordText(m_record.displayName, sizeof(m_record.displayName));
}

CString CUserItem::GetKeyName() const { return GetUserRecordText(m_record.keyName, sizeof(m_record.keyName)); }

bool CUserItem::SetNames(const CString& displayName, const CString& keyName)
{
    // A name must be shorter than its field: for a 200-byte field, 199 characters fit and 200 are
    // refused.
    if (displayName.GetLength() >= (int)sizeof(m_record.displayName) ||
        keyName.GetLength() >= (int)sizeof(m_record.keyName) || !IsUsableKeyName(keyName))
        return false;
    SetUserRecordText(m_record.displayName, sizeof(m_record.displayName), displayName);
    SetUserRecordText(m_record.keyName, sizeof(m_record.keyName), keyName);
    m_sectionName.Empty();
    return true;
}

CString CUserItem::GetSectionName()
{
    // Empty means never built, or cleared by SetNames.
    if (m_sectionName.IsEmpty()) {
        m_sectionName = CString("User-") + GetPlatformTypeWord(m_record.platformType) + "-" +
                        MakeSafeUserName(GetKeyName()) + "-" + MakeSafeUserName(GetDisplayName());
    }
    return m_sectionName;
}

bool CUserItem::SetLegacyKey(const char* prefix)
{
    if (!prefix) return false;
    CString key = CString(prefix) + GetKeyName();
    if (key.GetLength() > kMaxRegistryKeyName) return false;
    m_legacyKey = key;
    return true;
}

CString CUserItem::GetLegacyKey() const { return m_legacyKey; }

CString CUserItem::GetLegacyProfileSection() const
{
    CString section = m_legacyKey;
    section.Replace(kLegacyRegistryRoot, "");
    return section;
}

CString CUserItem::GetPlatformRootDir(const char* productName) const
{
    // A stand-alone user has no platform folder, so the library is not asked.
    if (m_standalone) return CString();
    auto* fn = PlatformExport<PlatformGetRootDirFn>(PlatformLibrary::Manager, "GetPlatformRootDir");
    if (!fn) return CString();
    char buffer[kPlatformRootDirBufferSize];
    // Zeroed so the text is terminated even when the export writes nothing.
    std::memset(buffer, 0, sizeof(buffer));
    CString safeKey = MakeSafeUserName(GetKeyName());
    fn(productName ? productName : "", &m_record, safeKey, buffer);
    return GetUserRecordText(buffer, sizeof(buffer));
}

CUserList::CUserList() : CObList(10) {}

CUserList::~CUserList() { DeleteAll(); }

void CUserList::DeleteAll()
{
    // GetNext returns the item and moves pos past it first, so deleting that item does not disturb
    // the walk; RemoveAll then drops the pointers.
    POSITION pos = GetHeadPosition();
    while (pos) delete GetNext(pos);
    RemoveAll();
}

CUserItem* CUserList::FindByKeyNameAndUpdate(const CString& displayName, const CString& keyName)
{
    POSITION pos = GetHeadPosition();
    while (pos) {
        CUserItem* user = dynamic_cast<CUserItem*>(GetNext(pos));
        if (!user || user->GetKeyName().Compare(keyName) != 0) continue;
        // A name that does not fit leaves the user as it was.
        if (user->GetDisplayName().Compare(displayName) != 0) user->SetNames(displayName, keyName);
        return user;
    }
    return nullptr;
}

CUserItem* CUserList::FindActiveUser()
{
    POSITION pos = GetHeadPosition();
    while (pos) {
        CUserItem* user = dynamic_cast<CUserItem*>(GetNext(pos));
        if (!user) continue;
        // Looked up for every user: the platform may come and go.
        auto* fn = PlatformExport<PlatformIsUserActiveFn>(PlatformLibrary::Manager, "IsPlatformUserActive");
        // A missing export ends the search with null instead of skipping the user.
        if (!fn) return nullptr;
        if (fn(user->GetDisplayName(), user->GetKeyName(), user->GetRecord().platformValue)) return user;
    }
    return nullptr;
}

CUserItem* CUserList::FindByKeyNameOrFirst(const CString& name)
{
    CUserItem* first = nullptr;
    POSITION pos = GetHeadPosition();
    while (pos) {
        CUserItem* user = dynamic_cast<CUserItem*>(GetNext(pos));
        if (!user) continue;
        // Remembered so that it can be returned when no key name matches.
        if (!first) first = user;
        if (user->GetKeyName().CompareNoCase(name) == 0) return user;
    }
    return first;
}

std::vector<CUserItem*> CUserList::UsersBut(CUserItem* leaving) const
{
    std::vector<CUserItem*> users;
    for (POSITION pos = GetHeadPosition(); pos;)
        if (auto* user = dynamic_cast<CUserItem*>(GetNext(pos)); user && user != leaving) users.push_back(user);
    return users;
}

CUserItem* CUserList::FindById(int id)
{
    POSITION pos = GetHeadPosition();
    while (pos) {
        CUserItem* user = dynamic_cast<CUserItem*>(GetNext(pos));
        // Ids start at 0, so FindById(0) finds the first user whose id was never set.
        if (user && user->GetId() == id) return user;
    }
    return nullptr;
}
