/*
 * Wraps an HMENU so that each operation forwards to the matching ANSI Win32 call on m_hMenu, while
 * CHandleMap, through the traits at the end, links each handle to its CMenu object; Attach and
 * Detach decide which object owns a handle.
 */
#pragma once
// CMenu: a menu handle. A CMenu that loaded or created its menu destroys it
// when destroyed (unless detached); menus reached through FromHandle are
// temporary wrappers.

#include <windows.h>

#include "framework/CObject.h"
#include "framework/CString.h"
#include "framework/HandleMap.h"

class CWnd;

class CMenu : public CObject {
    DECLARE_DYNCREATE(CMenu)
public:
    CMenu() = default;
    ~CMenu() override;
    // Copies are forbidden: two objects holding one handle would each destroy it.
    CMenu(const CMenu&) = delete;
    CMenu& operator=(const CMenu&) = delete;

    // Overridables: owner-drawn menus paint and measure their own items.
    virtual void DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct);
    // Empty in the base class; owner-drawn menus override both.
    virtual void MeasureItem(LPMEASUREITEMSTRUCT lpMeasureItemStruct);
    // A command's new text for the item at the position, its state kept
    // (CCmdUI::SetText); owner-drawn menus keep their items' texts themselves.
    virtual BOOL SetCommandItemText(UINT nPosition, UINT nID, LPCSTR lpszText);

    // Both return FALSE when the object already holds a menu or the system call fails, as Attach
    // does.
    BOOL CreateMenu() { return Attach(::CreateMenu()); }
    BOOL CreatePopupMenu() { return Attach(::CreatePopupMenu()); }
    // From the resource module.
    BOOL LoadMenu(UINT nIDResource);
    // Tries the resource module first and falls back to the program's own module.
    BOOL LoadMenu(LPCSTR lpszResourceName);
    BOOL Attach(HMENU hMenu);
    HMENU Detach();
    BOOL DestroyMenu();
    static CMenu* FromHandle(HMENU hMenu);
    // Finds only objects registered by Attach.
    static CMenu* FromHandlePermanent(HMENU hMenu);
    HMENU GetSafeHmenu() const { return m_hMenu; }
    // Lets a CMenu be passed wherever the API expects an HMENU.
    operator HMENU() const { return m_hMenu; }  // NOLINT

    // The API's -1 on failure becomes 0xFFFFFFFF through the cast.
    UINT GetMenuItemCount() const { return (UINT)::GetMenuItemCount(m_hMenu); }
    // Items that open a submenu give 0xFFFFFFFF here rather than an id.
    UINT GetMenuItemID(int nPos) const { return ::GetMenuItemID(m_hMenu, nPos); }
    UINT GetMenuState(UINT nID, UINT nFlags) const { return ::GetMenuState(m_hMenu, nID, nFlags); }
    int GetMenuString(UINT nIDItem, CString& rString, UINT nFlags) const;
    CMenu* GetSubMenu(int nPos) const { return FromHandle(::GetSubMenu(m_hMenu, nPos)); }
    BOOL AppendMenu(UINT nFlags, UINT_PTR nIDNewItem = 0, LPCSTR lpszNewItem = nullptr) const
    {
        return ::AppendMenuA(m_hMenu, nFlags, nIDNewItem, lpszNewItem);
    }
    BOOL InsertMenu(UINT nPosition, UINT nFlags, UINT_PTR nIDNewItem = 0, LPCSTR lpszNewItem = nullptr) const
    {
        return ::InsertMenuA(m_hMenu, nPosition, nFlags, nIDNewItem, lpszNewItem);
    }
    BOOL ModifyMenu(UINT nPosition, UINT nFlags, UINT_PTR nIDNewItem = 0, LPCSTR lpszNewItem = nullptr) const
    {
        return ::ModifyMenuA(m_hMenu, nPosition, nFlags, nIDNewItem, lpszNewItem);
    }
    BOOL RemoveMenu(UINT nPosition, UINT nFlags) const { return ::RemoveMenu(m_hMenu, nPosition, nFlags); }
    BOOL DeleteMenu(UINT nPosition, UINT nFlags) const { return ::DeleteMenu(m_hMenu, nPosition, nFlags); }
    UINT EnableMenuItem(UINT nIDEnableItem, UINT nEnable) const
    {
        return ::EnableMenuItem(m_hMenu, nIDEnableItem, nEnable);
    }
    UINT CheckMenuItem(UINT nIDCheckItem, UINT nCheck) const { return ::CheckMenuItem(m_hMenu, nIDCheckItem, nCheck); }
    BOOL CheckMenuRadioItem(UINT nIDFirst, UINT nIDLast, UINT nIDItem, UINT nFlags) const
    {
        return ::CheckMenuRadioItem(m_hMenu, nIDFirst, nIDLast, nIDItem, nFlags);
    }
    BOOL SetMenuItemBitmaps(UINT nPosition, UINT nFlags, HBITMAP hUnchecked, HBITMAP hChecked) const
    {
        return ::SetMenuItemBitmaps(m_hMenu, nPosition, nFlags, hUnchecked, hChecked);
    }
    BOOL GetMenuItemInfo(UINT uItem, LPMENUITEMINFOA lpMenuItemInfo, BOOL fByPos = FALSE) const
    {
        return ::GetMenuItemInfoA(m_hMenu, uItem, fByPos, lpMenuItemInfo);
    }
    BOOL SetMenuItemInfo(UINT uItem, LPMENUITEMINFOA lpMenuItemInfo, BOOL fByPos = FALSE) const
    {
        return ::SetMenuItemInfoA(m_hMenu, uItem, fByPos, lpMenuItemInfo);
    }
    // Records this menu in the thread state before showing it; pWnd may be null, and the pop-up
    // then has no owner window.
    BOOL TrackPopupMenu(UINT nFlags, int x, int y, CWnd* pWnd, LPCRECT lpRect = nullptr) const;

    // Null while the object holds no menu; Attach accepts a handle only then, and DestroyMenu then
    // does nothing.
    HMENU m_hMenu = nullptr;
};

// Tells CHandleMap the handle type of a CMenu and gives it access to the stored handle.
template <> struct ZvHandleTraits<CMenu> {
    using Handle = HMENU;
    static HMENU& Of(CMenu& m) { return m.m_hMenu; }
};
