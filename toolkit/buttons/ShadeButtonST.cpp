/*
 * Builds the button's two shaded faces from its window size at the time of the call and the
 * system's button colours, then paints one as the background. The rest face is used unless the
 * mouse is over the button; otherwise the hover face is used, drawn one pixel down and right while
 * pressed. The caption is narrowed so it keeps clear of the bevel.
 */
#include "toolkit/buttons/ShadeButtonST.h"

#include <cstdlib>

#include "toolkit/buttons/ShadeFaces.h"

IMPLEMENT_DYNAMIC(CShadeButtonST, CButtonST)

void CShadeButtonST::SetShade(UINT shadeID, BYTE granularity, BYTE highlight, BYTE coloring, COLORREF color)
{
    RECT rc{};
    GetWindowRect(&rc);
    const ShadeColours colours{::GetSysColor(COLOR_BTNSHADOW), ::GetSysColor(COLOR_BTNFACE),
                               ::GetSysColor(COLOR_BTNHIGHLIGHT)};
    MakeShadeFaces(m_dNormal, m_dh, rc.right - rc.left, rc.bottom - rc.top, (int)shadeID, granularity, highlight,
                   coloring, color, colours, [] { return rand(); });
    m_nBevel = ShadeBevelWidth(rc.right - rc.left, rc.bottom - rc.top, (int)shadeID);
}

void CShadeButtonST::DrawButtonText(CDC* pDC, const char* text, const RECT& item, RECT& caption, BOOL pressed,
                                    BOOL disabled)
{
    // Example: with a bevel of 16 and an item ending at 200, a caption reaching 195 is cut back to
    // 184.
    if (caption.right > item.right - m_nBevel) caption.right = item.right - m_nBevel;
    CButtonST::DrawButtonText(pDC, text, item, caption, pressed, disabled);
}

DWORD CShadeButtonST::DrawButtonBackground(CDC* pDC, const RECT&)
{
    if (!m_bMouseOnButton)
        m_dNormal.Draw(pDC, 0, 0);
    else if (m_bIsPressed)
        m_dh.Draw(pDC, 1, 1);
    else
        m_dh.Draw(pDC, 0, 0);
    return 0;
}

DWORD CShadeButtonST::DrawButtonBorder(CDC* pDC, const RECT& rect) { return CButtonST::DrawButtonBorder(pDC, rect); }
