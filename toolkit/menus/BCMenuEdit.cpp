// BCMenu: item edits and queries that keep the records in step with the
// system menu.
#include <algorithm>

#include "toolkit/menus/BCMenu.h"

namespace {

// Returns the BCMenu permanently attached to the handle. A null handle, a handle with no permanent
// object, or an object of another class gives null, so a temporary wrapper is never mistaken for a
// menu that owns records.
BCMenu* PermanentBCMenu(HMENU hMenu)
{
    CMenu* object = hMenu ? CMenu::FromHandlePermanent(hMenu) : nullptr;
    return object && object->IsKindOf(RUNTIME_CLASS(BCMenu)) ? static_cast<BCMenu*>(object) : nullptr;
}

// Depth-first search for the first item with the command id. Sub-menus are searched in full before
// the later items of the same menu. A (menu, position) pair listed in the skip lists is passed
// over, so repeated calls that pass the pairs found so far reach each occurrence exactly once.
// nPos is written only on success.
BCMenu* FindCommandIn(BCMenu* menu, UINT nID, const std::vector<BCMenu*>* skipMenus, const std::vector<int>* skipPos,
                      int& nPos)
{
    const int count = (int)menu->GetMenuItemCount();
    for (int i = 0; i < count; ++i) {
        // A popup whose sub-menu is a BCMenu is searched, and its own id is never compared.
        if (BCMenu* sub = PermanentBCMenu(::GetSubMenu(menu->m_hMenu, i))) {
            if (BCMenu* found = FindCommandIn(sub, nID, skipMenus, skipPos, nPos)) return found;
            continue;
        }
        if (menu->GetMenuItemID(i) != nID) continue;
        bool visited = false;
        // The two skip lists are read pairwise, and the loop stops at the end of the shorter one.
        for (size_t k = 0; skipMenus && k < skipMenus->size() && k < skipPos->size(); ++k)
            if ((*skipMenus)[k] == menu && (*skipPos)[k] == i) visited = true;
        if (visited) continue;
        nPos = i;
        return menu;
    }
    return nullptr;
}

}  // namespace

BCMenu* BCMenu::FindCommandItem(UINT nID, int& nPos)
{
    nPos = -1;
    BCMenu* found = FindCommandIn(this, nID, nullptr, nullptr, nPos);
    if (!found) nPos = -1;
    return found;
}

// Returns the first occurrence of the id whose (menu, position) pair is not among those passed in.
// ModifyWalk grows these lists as it goes. nPos is -1 when nothing is left.
BCMenu* BCMenu::FindNextCommandItem(UINT nID, const std::vector<BCMenu*>& menus, const std::vector<int>& positions,
                                    int& nPos)
{
    nPos = -1;
    BCMenu* found = FindCommandIn(this, nID, &menus, &positions, nPos);
    if (!found) nPos = -1;
    return found;
}

CMenu* BCMenu::GetSubMenu(int nPos) const { return CMenu::GetSubMenu(nPos); }

BOOL BCMenu::InsertMenu(UINT nPosition, UINT nFlags, UINT_PTR nIDNewItem, const char* text, int nIconId)
{
    const std::wstring wide = MenuTextFromAnsi(text);
    return InsertMenu(nPosition, nFlags, nIDNewItem, wide.c_str(), nIconId);
}

// Without MF_BYPOSITION the new item takes the place of the found command in the menu that holds
// it, so it lands just before that command. When no item has the id, nothing is inserted and the
// result is FALSE.
BOOL BCMenu::InsertMenu(UINT nPosition, UINT nFlags, UINT_PTR nIDNewItem, const wchar_t* text, int nIconId)
{
    if (nFlags & MF_BYPOSITION) return InsertByPosition(nPosition, nFlags, nIDNewItem, text, nIconId);
    int pos = -1;
    BCMenu* holder = FindCommandItem(nPosition, pos);
    if (!holder) return FALSE;
    return holder->InsertByPosition((UINT)pos, nFlags | MF_BYPOSITION, nIDNewItem, text, nIconId);
}

BOOL BCMenu::InsertByPosition(UINT nPosition, UINT nFlags, UINT_PTR nIDNewItem, const wchar_t* text, int nIconId)
{
    // Id 0 always becomes a plain owner-drawn separator, and any other flags the caller gave are
    // dropped.
    if (nIDNewItem == 0)
        nFlags = MF_SEPARATOR | MF_OWNERDRAW | MF_BYPOSITION;
    else
        nFlags |= MF_OWNERDRAW;
    const int count = (int)GetMenuItemCount();
    // -1 or a position past the end appends. For example, with 5 items a position of 9 becomes 5.
    int position = (nPosition == (UINT)-1 || (int)nPosition > count) ? count : (int)nPosition;
    int recordIndex = position;
    // In a loaded menu the records of a popup are indexed without the items counted by
    // GetForeignItemCount. For example, with 2 such items, position 4 gives record index 2. A
    // position before them keeps its index.
    if ((nFlags & MF_POPUP) && m_loaded) {
        const int foreign = GetForeignItemCount();
        if (position >= foreign) recordIndex = position - foreign;
    }
    // Clamped so the insert never goes past the end of m_items.
    recordIndex = std::min(recordIndex, (int)m_items.size());
    if (nFlags & MF_POPUP) {
        // The handle goes into both the process-wide registry, where duplicates are allowed, and
        // this menu's list at the clamped position.
        Shared()->subMenus.push_back((HMENU)nIDNewItem);
        const size_t at = std::min((size_t)position, m_subMenus.size());
        m_subMenus.insert(m_subMenus.begin() + (std::ptrdiff_t)at, (HMENU)nIDNewItem);
    }
    auto* record = new BCMenuData;
    record->text = text ? text : L"";
    // m_items owns the record, and its address is handed to the system below as the item data that
    // MeasureItem and DrawItem read back.
    m_items.insert(m_items.begin() + recordIndex, record);
    // Only commands get an image; separators and popups never do.
    if (!(nFlags & MF_POPUP) && nIDNewItem != 0) SetRecordImage(*record, (UINT)nIDNewItem, nIconId);
    record->flags = nFlags;
    record->commandId = nIDNewItem;
    const BOOL result = ::InsertMenuW(m_hMenu, (UINT)position, nFlags, nIDNewItem, reinterpret_cast<LPCWSTR>(record));
    if (m_loaded) RestoreTopLevelItems();
    return result;
}

BOOL BCMenu::ModifyOwnerDrawnItem(const char* text, UINT nID, int nIconId)
{
    // A null text stays null, so ModifyWalk keeps the existing text instead of clearing it.
    if (!text) return ModifyWalk(nullptr, nID, nIconId, nullptr, 0, false);
    const std::wstring wide = MenuTextFromAnsi(text);
    return ModifyWalk(wide.c_str(), nID, nIconId, nullptr, 0, false);
}

BOOL BCMenu::ModifyOwnerDrawnItem(const wchar_t* text, UINT nID, int nIconId)
{
    return ModifyWalk(text, nID, nIconId, nullptr, 0, false);
}

BOOL BCMenu::ModifyOwnerDrawnItem(const char* text, UINT nID, CImageList* pList, int nImage)
{
    if (!text) return ModifyWalk(nullptr, nID, -1, pList, nImage, true);
    const std::wstring wide = MenuTextFromAnsi(text);
    return ModifyWalk(wide.c_str(), nID, -1, pList, nImage, true);
}

BOOL BCMenu::ModifyOwnerDrawnItem(const wchar_t* text, UINT nID, CImageList* pList, int nImage)
{
    return ModifyWalk(text, nID, -1, pList, nImage, true);
}

BOOL BCMenu::ModifyWalk(const wchar_t* text, UINT nID, int nIconId, CImageList* pList, int nImage, bool fromList)
{
    std::vector<BCMenu*> menus;
    std::vector<int> positions;
    int pos = -1;
    // The first occurrence is found here, and the loop below then visits every further item with
    // the id in any sub-menu.
    BCMenu* menu = FindCommandItem(nID, pos);
    // No item has the id: nothing to change, and no record to leave behind.
    if (!menu) return FALSE;
    BOOL result = FALSE;
    while (menu) {
        menus.push_back(menu);
        positions.push_back(pos);
        int index = menurecords::RecordForCommandAt(menu->m_items, (size_t)pos, nID);
        BCMenuData* record = nullptr;
        if (index < 0) {
            // An item someone added without a record gets one of its own.
            record = menu->AdoptItem(pos, MF_OWNERDRAW, nID, std::wstring());
            const size_t at = std::min((size_t)pos, menu->m_items.size());
            menu->m_items.insert(menu->m_items.begin() + (std::ptrdiff_t)at, record);
        } else {
            record = menu->m_items[index];
        }
        // The list form with a null list leaves the image alone. The icon form always goes through
        // SetRecordImage.
        if (text) record->text = text;
        if (fromList) {
            if (pList) record->sharedImageIndex = AddToSharedImages(pList, nImage, nID);
        } else {
            menu->SetRecordImage(*record, nID, nIconId);
        }
        // MF_BYPOSITION is added only for the call and is not stored. MF_OWNERDRAW is forced so
        // the system keeps handing the item to MeasureItem and DrawItem.
        record->flags = (record->flags & ~MF_BYPOSITION) | MF_OWNERDRAW;
        record->commandId = nID;
        result = ::ModifyMenuW(menu->m_hMenu, (UINT)pos, MF_BYPOSITION | record->flags, nID,
                               reinterpret_cast<LPCWSTR>(record));
        menu = FindNextCommandItem(nID, menus, positions, pos);
    }
    // Reports the result of the last ModifyMenuW only.
    return result;
}

// By position this reads the record, not the system menu, so it relies on m_items being in the
// same order as the items. By command it asks the sub-menu that holds the id.
BOOL BCMenu::GetItemText(UINT nItem, CString& text, UINT nFlags) const
{
    if (nFlags & MF_BYPOSITION) {
        if (nItem >= m_items.size()) return FALSE;
        text = MenuTextToAnsi(m_items[nItem]->text);
        return TRUE;
    }
    int pos = -1;
    BCMenu* holder = const_cast<BCMenu*>(this)->FindCommandItem(nItem, pos);
    return holder ? holder->GetItemText((UINT)pos, text, MF_BYPOSITION) : FALSE;
}

// Only the record's text changes; the system menu is not modified here.
BOOL BCMenu::SetMenuText(UINT nItem, const char* text, UINT nFlags)
{
    if (nFlags & MF_BYPOSITION) {
        if (nItem >= m_items.size()) return FALSE;
        m_items[nItem]->text = MenuTextFromAnsi(text);
        return TRUE;
    }
    int pos = -1;
    BCMenu* holder = FindCommandItem(nItem, pos);
    return holder ? holder->SetMenuText((UINT)pos, text, MF_BYPOSITION) : FALSE;
}

// Fast path: the record at that position already carries the id. Otherwise the id is searched
// through the sub-menus, and the base class is used last.
BOOL BCMenu::SetCommandItemText(UINT nPosition, UINT nID, LPCSTR lpszText)
{
    if (nPosition < m_items.size() && m_items[nPosition]->commandId == nID)
        return SetMenuText(nPosition, lpszText, MF_BYPOSITION);
    if (SetMenuText(nID, lpszText, MF_BYCOMMAND)) return TRUE;
    // An item without a record of this menu is a plain one.
    return CMenu::SetCommandItemText(nPosition, nID, lpszText);
}

BOOL BCMenu::DeleteMenu(UINT nPosition, UINT nFlags)
{
    if (!(nFlags & MF_BYPOSITION)) {
        int pos = -1;
        if (BCMenu* holder = FindCommandItem(nPosition, pos)) return holder->DeleteMenu((UINT)pos, MF_BYPOSITION);
        return CMenu::DeleteMenu(nPosition, nFlags);
    }
    // Removing a popup takes its handle out of both registries, empties a BCMenu sub-menu item by
    // item, and erases the record keyed by the sub-menu handle.
    if (HMENU sub = ::GetSubMenu(m_hMenu, (int)nPosition)) {
        m_subMenus.erase(std::remove(m_subMenus.begin(), m_subMenus.end(), sub), m_subMenus.end());
        auto shared = Shared();
        shared->subMenus.erase(std::remove(shared->subMenus.begin(), shared->subMenus.end(), sub),
                               shared->subMenus.end());
        BCMenu* object = PermanentBCMenu(sub);
        if (object) {
            // The loop runs from the last item down, so the positions still to be deleted do not
            // shift.
            for (int i = (int)object->GetMenuItemCount() - 1; i >= 0; --i) object->DeleteMenu((UINT)i, MF_BYPOSITION);
        }
        menurecords::EraseRecord(m_items, menurecords::FindRecord(m_items, (UINT_PTR)sub, true));
        // With no BCMenu object, ::DeleteMenu destroys the sub-menu handle together with the item.
        if (!object) return ::DeleteMenu(m_hMenu, nPosition, nFlags);
        // The object destroys its own handle: take the item out first.
        const BOOL result = ::RemoveMenu(m_hMenu, nPosition, nFlags);
        delete object;
        return result;
    }
    // GetMenuState gives -1 for a position that does not exist, and then no record is touched.
    const UINT state = GetMenuState(nPosition, MF_BYPOSITION);
    if (state != (UINT)-1 && (state & MF_SEPARATOR)) {
        // A separator's record is erased only when the record at that position has no text.
        if (nPosition < m_items.size() && m_items[nPosition]->text.empty())
            menurecords::EraseRecord(m_items, (int)nPosition);
    } else if (state != (UINT)-1) {
        const UINT id = GetMenuItemID((int)nPosition);
        menurecords::EraseRecord(m_items, menurecords::RecordForCommandAt(m_items, nPosition, id));
    }
    return ::DeleteMenu(m_hMenu, nPosition, nFlags);
}

// Answers 0, the default handling, for a non-BCMenu or a non-popup. Otherwise it collects every
// item's text by position and executes the item that FindMnemonicPosition picks.
LRESULT BCMenu::FindMenuCharItem(UINT nChar, UINT nFlags, CMenu* pMenu)
{
    BCMenu* menu = pMenu ? PermanentBCMenu(pMenu->m_hMenu) : nullptr;
    if (!menu || !(nFlags & MF_POPUP)) return 0;
    // Records are rebuilt when their count differs from the item count, because the text lookup
    // below goes by position.
    if (menu->m_items.size() != menu->GetMenuItemCount()) menu->RebuildItemData();
    std::vector<std::string> texts;
    const int count = (int)menu->GetMenuItemCount();
    for (int i = 0; i < count; ++i) {
        CString text;
        menu->GetItemText((UINT)i, text, MF_BYPOSITION);
        texts.emplace_back((const char*)text);
    }
    const int pos = menulook::FindMnemonicPosition(texts, (char)nChar);
    // The low word is the item position, and MNC_EXECUTE makes the menu close and run that item.
    return pos < 0 ? 0 : MAKELRESULT(pos, MNC_EXECUTE);
}

// Points the system item at a new record but does not store the record. The caller must put it
// into m_items (or the rebuilt list); otherwise the record is lost.
BCMenuData* BCMenu::AdoptItem(int nPos, UINT nFlags, UINT_PTR nID, const std::wstring& text)
{
    auto* record = new BCMenuData;
    record->text = text;
    record->flags = nFlags;
    record->commandId = nID;
    ::ModifyMenuW(m_hMenu, (UINT)nPos, nFlags | MF_BYPOSITION, nID, reinterpret_cast<LPCWSTR>(record));
    return record;
}

// Rebuilds m_items in system order. Each item claims a record by key: the sub-menu handle for a
// popup, 0 for a separator and the command id otherwise. Claimed records are reused, items with no
// match are adopted, and records nobody claimed are deleted.
void BCMenu::RebuildItemData()
{
    for (BCMenuData* record : m_items) record->claimed = false;
    std::vector<BCMenuData*> rebuilt;
    const int count = (int)GetMenuItemCount();
    for (int i = 0; i < count; ++i) {
        const UINT state = GetMenuState((UINT)i, MF_BYPOSITION);
        HMENU sub = ::GetSubMenu(m_hMenu, i);
        const UINT_PTR id = sub ? (UINT_PTR)sub : (state & MF_SEPARATOR) ? 0 : GetMenuItemID(i);
        const int claimed = menurecords::ClaimRecord(m_items, id);
        BCMenuData* record = claimed >= 0 ? m_items[claimed] : nullptr;
        CString text;
        // An owner-drawn item has no system text; only a plain one brings its
        // own. (A popup's state holds its item count, so ask for the type.)
        MENUITEMINFOA type{};
        type.cbSize = sizeof(type);
        type.fMask = MIIM_FTYPE;
        ::GetMenuItemInfoA(m_hMenu, (UINT)i, TRUE, &type);
        if (!(type.fType & MFT_OWNERDRAW)) GetMenuString((UINT)i, text, MF_BYPOSITION);
        const std::wstring wide = MenuTextFromAnsi(text);
        if (sub) {
            if (record && !wide.empty()) record->text = wide;
            // Only the low byte of a popup's state is kept, since the upper part holds its item
            // count.
            if (!record) record = AdoptItem(i, (state & 0xFF) | MF_BYPOSITION | MF_POPUP | MF_OWNERDRAW, id, wide);
        } else if (state & MF_SEPARATOR) {
            if (record)
                ::ModifyMenuW(m_hMenu, (UINT)i, record->flags | MF_BYPOSITION, 0, reinterpret_cast<LPCWSTR>(record));
            else
                record = AdoptItem(i, state | 0xD00, 0, std::wstring());
        } else if (record) {
            record->flags = state | MF_BYPOSITION | MF_OWNERDRAW;
            if (!wide.empty()) record->text = wide;
            ::ModifyMenuW(m_hMenu, (UINT)i, record->flags, id, reinterpret_cast<LPCWSTR>(record));
        } else {
            record = AdoptItem(i, state | MF_BYPOSITION | MF_OWNERDRAW, id, wide);
        }
        rebuilt.push_back(record);
    }
    // An unclaimed record has no item left to draw, so it is freed before the list is replaced.
    for (BCMenuData* record : m_items)
        if (!record->claimed) delete record;
    m_items = rebuilt;
    // Cleared again so the next rebuild starts from unclaimed records.
    for (BCMenuData* record : m_items) record->claimed = false;
}
