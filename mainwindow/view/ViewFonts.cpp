/*
 * Derives the view's fonts from the record list's font, or the default GUI font, with a fixed face
 * and a minimum size; a font saved in the view state overrides the list font. BuildFonts makes the
 * plain, underlined, bold and bold-underlined variants, measures line and heading heights, and
 * hands the list font to the record list and panel lists.
 */
#include "mainwindow/view/ViewFonts.h"

#include <cstring>

#include "core/os/SystemInfo.h"
#include "mainwindow/view/ZorvikanDesktopView.h"

void CViewFonts::SetUpFonts()
{
    CRecordListCtrl& recordList = m_view.GetRecordList();
    CFont* current = recordList.GetFont();
    LOGFONTA lf{};
    if (current && current->m_hObject)
        current->GetLogFont(&lf);
    else
        ::GetObjectA(::GetStockObject(DEFAULT_GUI_FONT), sizeof lf, &lf);
    lstrcpynA(lf.lfFaceName, IsWindowsXP() ? "Arial" : "Calibri", LF_FACESIZE);
    // Heights are negative: above -15 is a smaller font.
    if (lf.lfHeight > -15) lf.lfHeight = -15;
    m_controlFont.DeleteObject();
    m_controlFont.CreateFontIndirect(&lf);
    m_listLogFont = lf;
    const CViewState& state = m_view.GetViewState();
    // The saved font replaces only the list font; the control font keeps the computed one.
    if (state.hasFont) std::memcpy(&m_listLogFont, state.font, sizeof(LOGFONTA));
    BuildFonts();
    recordList.SendMessage(WM_SETFONT, (WPARAM)(HFONT)m_listFont, TRUE);
}

void CViewFonts::BuildFonts()
{
    // The old GDI fonts are deleted before being made again, so a rebuild does not leak them.
    for (CFont* font : {&m_listFont, &m_linkFont, &m_boldFont, &m_boldLinkFont}) font->DeleteObject();
    LOGFONTA lf = m_listLogFont;
    m_listFont.CreateFontIndirect(&lf);
    lf.lfUnderline = TRUE;
    m_linkFont.CreateFontIndirect(&lf);
    lf = m_listLogFont;
    // The bold font is 4 units larger: a list height of -15 gives -19.
    lf.lfHeight -= 4;
    lf.lfWeight = FW_BOLD;
    m_boldFont.CreateFontIndirect(&lf);
    lf.lfUnderline = TRUE;
    m_boldLinkFont.CreateFontIndirect(&lf);

    HDC dc = ::GetDC(m_view.m_hWnd);
    TEXTMETRICA tm{};
    HGDIOBJ old = ::SelectObject(dc, (HFONT)m_listFont);
    ::GetTextMetricsA(dc, &tm);
    // The line height includes external leading.
    m_nLineHeight = tm.tmHeight + tm.tmExternalLeading;
    ::SelectObject(dc, (HFONT)m_boldFont);
    ::GetTextMetricsA(dc, &tm);
    // The heading height changes only when the bold height plus 4 exceeds 24: a tmHeight of 22
    // gives 26, while 18 leaves the earlier value.
    if (tm.tmHeight + 4 > 24) m_nHeadingHeight = tm.tmHeight + 4;
    ::SelectObject(dc, old);
    ::ReleaseDC(m_view.m_hWnd, dc);
    // The panel's lists, once made, live on in every mode: each new list
    // font reaches them (the old one is gone), and their icon cells take its
    // height.
    for (CListCtrlEx* list : {&m_view.GetPanelTypes(), &m_view.GetPanelRecords(), &m_view.GetPanelSmartLists()})
        if (list->m_hWnd) list->SendMessage(WM_SETFONT, (WPARAM)(HFONT)m_listFont, FALSE);
    // Called after the new list font is set, so the icon cells take its height.
    m_view.GivePanelListsIcons();
}
