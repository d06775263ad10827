/*
 * Dispatch of commands and notifications through message maps, and the state updates that menu
 * items and controls get from those maps. FindMessageEntry goes through the map of an object's
 * class and then each base map, and returns the first entry that matches. OnCmdMsg turns a command
 * id and code into a message, and then either calls the entry's thunk or reports the match through
 * handler info. CCmdUI changes a menu item by position or changes a control. DoUpdate sends
 * CN_UPDATE_COMMAND_UI, and can fall back to enabling the item only when some CN_COMMAND handler
 * exists.
 */
#include "framework/CmdTarget.h"

#include "framework/Menu.h"
#include "framework/Wnd.h"

IMPLEMENT_DYNAMIC(CCmdTarget, CObject)

const ZvMsgMap* CCmdTarget::GetThisMessageMap()
{
    // One terminator entry with a null thunk and no base map, so a search of this map stops at
    // once.
    static const ZvMsgMapEntry entries[] = {{0, 0, 0, 0, nullptr, nullptr}};
    static const ZvMsgMap map = {nullptr, entries};
    return &map;
}

const ZvMsgMapEntry* CCmdTarget::FindMessageEntry(UINT message, UINT code, UINT id) const
{
    // Derived maps are searched before their bases, so a derived entry overrides a base entry.
    for (const ZvMsgMap* map = GetMessageMap(); map; map = map->baseMap ? map->baseMap() : nullptr) {
        for (const ZvMsgMapEntry* e = map->entries; e->thunk; ++e) {
            // An entry for a registered message matches on its runtime value alone; code and id
            // are not checked.
            if (e->registered) {
                if (message == *e->registered) return e;
                continue;
            }
            if (e->message != message) continue;
            if (message == WM_COMMAND || message == WM_NOTIFY || message == ZV_WM_REFLECT_BASE + WM_NOTIFY ||
                message == ZV_WM_REFLECT_BASE + WM_COMMAND) {
                if (e->code != code) continue;
                // Reflected messages need a matching code but no id range.
                if ((message == WM_COMMAND || message == WM_NOTIFY) && (id < e->idFirst || id > e->idLast)) continue;
            }
            return e;
        }
    }
    return nullptr;
}

BOOL CCmdTarget::OnCmdMsg(UINT nID, int nCode, void* pExtra, ZvHandlerInfo* pHandlerInfo)
{
    UINT message = WM_COMMAND;
    UINT code = (UINT)nCode;
    if (HIWORD(nCode) == WM_NOTIFY && nCode != (int)CN_UPDATE_COMMAND_UI) {
        message = WM_NOTIFY;
        // The low word is sign-extended, so 0xFFFE becomes -2 and compares equal to the stored
        // code.
        code = (UINT)(int)(short)LOWORD(nCode);  // notification codes are small negative numbers
    }
    const ZvMsgMapEntry* e = FindMessageEntry(message, code, nID);
    if (!e) return FALSE;
    // In probe mode the match is reported and no handler runs; DoUpdate uses this to learn whether
    // a command handler exists.
    if (pHandlerInfo) {
        pHandlerInfo->target = this;
        pHandlerInfo->entry = e;
        return TRUE;
    }
    if (message == WM_NOTIFY) {
        // For notifications pExtra must point to a ZvMsgCall.
        auto* call = static_cast<ZvMsgCall*>(pExtra);
        return e->thunk(this, *call);
    }
    ZvMsgCall call{WM_COMMAND, nID, 0, 0, pExtra};
    return e->thunk(this, call);
}

// ---- CCmdUI ----------------------------------------------------------------

void CCmdUI::Enable(BOOL bOn)
{
    if (m_pMenu) {
        m_pMenu->EnableMenuItem(m_nIndex, MF_BYPOSITION | (bOn ? MF_ENABLED : (MF_DISABLED | MF_GRAYED)));
    } else if (m_pOther) {
        // A disabled control must not keep the focus.
        if (!bOn && ::GetFocus() == m_pOther->m_hWnd) {
            HWND parent = ::GetParent(m_pOther->m_hWnd);
            if (parent) ::SendMessageA(parent, WM_NEXTDLGCTL, 0, FALSE);
        }
        m_pOther->EnableWindow(bOn);
    }
    m_bEnableChanged = TRUE;
}

void CCmdUI::SetCheck(int nCheck)
{
    if (m_pMenu) {
        m_pMenu->CheckMenuItem(m_nIndex, MF_BYPOSITION | (nCheck ? MF_CHECKED : MF_UNCHECKED));
    } else if (m_pOther) {
        if (m_pOther->SendMessage(WM_GETDLGCODE) & DLGC_BUTTON) m_pOther->SendMessage(BM_SETCHECK, nCheck);
    }
}

void CCmdUI::SetRadio(BOOL bOn)
{
    if (m_pMenu) {
        if (bOn)
            m_pMenu->CheckMenuRadioItem(m_nIndex, m_nIndex, m_nIndex, MF_BYPOSITION);
        else
            m_pMenu->CheckMenuItem(m_nIndex, MF_BYPOSITION | MF_UNCHECKED);
    } else {
        SetCheck(bOn ? 1 : 0);
    }
}

void CCmdUI::SetText(LPCSTR pszText)
{
    if (m_pMenu) {
        // The menu's own object, when it has one, knows how its items keep
        // their texts (an owner-drawn menu keeps them in its records).
        CMenu* owner = CMenu::FromHandlePermanent(m_pMenu->m_hMenu);
        (owner ? owner : m_pMenu)->SetCommandItemText(m_nIndex, m_nID, pszText);
    } else if (m_pOther) {
        m_pOther->SetWindowText(pszText);
    }
}

BOOL CCmdUI::DoUpdate(CCmdTarget* pTarget, BOOL bDisableIfNoHandler)
{
    // Separators and pop-up items are not updated and count as handled.
    if (m_nID == 0 || LOWORD(m_nID) == 0xFFFF) return TRUE;  // separators and pop-ups
    // Cleared so that Enable calls and continue-routing requests made by the handler can be seen.
    m_bEnableChanged = FALSE;
    m_bContinueRouting = FALSE;
    BOOL handled = pTarget->OnCmdMsg(m_nID, (int)CN_UPDATE_COMMAND_UI, this, nullptr);
    if (handled && !m_bContinueRouting) return TRUE;
    if (bDisableIfNoHandler && !m_bEnableChanged) {
        ZvHandlerInfo info{};
        // With no update handler, the item is enabled only when a command handler exists.
        Enable(pTarget->OnCmdMsg(m_nID, CN_COMMAND, this, &info));
    }
    return FALSE;
}
