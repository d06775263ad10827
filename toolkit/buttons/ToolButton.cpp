#include "toolkit/buttons/ToolButton.h"

#include "framework/WndMessages.h"

IMPLEMENT_DYNAMIC(CToolButton, CBitmapButton)

BEGIN_MESSAGE_MAP(CToolButton, CBitmapButton)
    ON_WM_SETFOCUS()
END_MESSAGE_MAP()

void GiveBackClickFocus(HWND button, HWND previous)
{
    if (::GetKeyState(VK_LBUTTON) >= 0 || ::GetFocus() != button) return;
    if (!previous || previous == button || !::IsWindow(previous)) return;
    // Only within the same window: a click that brings the program forward
    // from another leaves the keyboard to the program's own rule.
    if (::GetAncestor(previous, GA_ROOT) != ::GetAncestor(button, GA_ROOT)) return;
    ::SetFocus(previous);
}

void CToolButton::OnSetFocus(CWnd* pOldWnd)
{
    Default();
    GiveBackClickFocus(m_hWnd, pOldWnd ? pOldWnd->m_hWnd : nullptr);
}
