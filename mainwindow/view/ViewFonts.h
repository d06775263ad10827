#pragma once
// CViewFonts: the main view's fonts: the list font's description (the
// user's stored font over the record list's own), the list, bold, link and
// bold link fonts made from it with the heights of their rows, and the
// font of the frame's filter combos.
#include "framework/Gdi.h"
#include "mainwindow/view/ViewConcern.h"

class CViewFonts : public CViewConcern {
public:
    using CViewConcern::CViewConcern;

    // Takes the record list's font as the description, raises it to at least
    // 15 pixels in the program's face, makes the control font, then lays a
    // stored font over it.
    void SetUpFonts();
    // Every view font from the description: list, link, bold, bold link.
    void BuildFonts();
    const LOGFONTA& Description() const { return m_listLogFont; }
    void SetDescription(const LOGFONTA& font) { m_listLogFont = font; }
    CFont& ListFont() { return m_listFont; }
    const CFont& ListFont() const { return m_listFont; }
    const CFont& BoldFont() const { return m_boldFont; }
    const CFont& LinkFont() const { return m_linkFont; }
    const CFont& BoldLinkFont() const { return m_boldLinkFont; }
    CFont& ControlFont() { return m_controlFont; }
    int HeadingHeight() const { return m_nHeadingHeight; }
    int LineHeight() const { return m_nLineHeight; }

private:
    LOGFONTA m_listLogFont{};
    CFont m_listFont;
    CFont m_boldFont;
    CFont m_linkFont;
    CFont m_boldLinkFont;
    CFont m_controlFont;
    int m_nHeadingHeight = 24;
    int m_nLineHeight = 0;
};
