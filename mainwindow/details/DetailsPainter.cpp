// Drawing the selected record into the details pane.
#include "mainwindow/details/DetailsPainter.h"

#include <algorithm>

#include "core/crypto/SecureZero.h"
#include "core/items/Record.h"
#include "core/os/FileUtils.h"
#include "core/os/PathUtils.h"
#include "core/store/DatabaseObj.h"
#include "core/winui/TextFitting.h"
#include "mainwindow/details/DetailsLayout.h"

namespace {

const COLORREF kLinkColour = RGB(0, 0, 0xFF);
const COLORREF kFrameColour = RGB(0x80, 0x80, 0x80);

// Each channel is made 20 darker and floored at 0: white gives 235,235,235, and a channel of 15
// gives 0.
COLORREF HeadingColour(COLORREF row)
{
    auto lower = [](int c) { return c > 20 ? c - 20 : 0; };
    return RGB(lower(GetRValue(row)), lower(GetGValue(row)), lower(GetBValue(row)));
}

int TextWidth(HDC dc, const CString& text) { return MeasureTextWidth(dc, text, text.GetLength()); }

// Both brushes are deleted right after use, and neither is selected into the DC. The one-pixel
// frame is drawn over the edge of the fill.
void FillFramed(HDC dc, const RECT& rect, COLORREF fill, COLORREF frame)
{
    HBRUSH brush = ::CreateSolidBrush(fill);
    ::FillRect(dc, &rect, brush);
    ::DeleteObject(brush);
    HBRUSH edge = ::CreateSolidBrush(frame);
    ::FrameRect(dc, &rect, edge);
    ::DeleteObject(edge);
}

}  // namespace

void CDetailsPainter::AddHotSpot(HDC dc, const CString& text, const CString& address, int left, int top)
{
    CString trimmed = text;
    const ScopedWipe wipe(trimmed);  // a copy of a record's text
    trimmed.Trim();
    const SIZE size = MeasureText(dc, trimmed, trimmed.GetLength());
    // The top is stored in client coordinates by subtracting the scroll: a link at document y 300
    // with scroll 120 lands at client y 180, the space in which the pane's mouse points reach
    // LinkAt. The width comes from the trimmed text.
    m_hotSpots.push_back({RECT{left, top - m_scrollY, left + size.cx, top + size.cy - m_scrollY}, address});
}

const CString* CDetailsPainter::LinkAt(POINT point) const
{
    // The first spot containing the point decides. If its address may not be opened, the result is
    // null even when a later spot also contains the point.
    for (const LinkHotSpot& spot : m_hotSpots)
        if (::PtInRect(&spot.rect, point)) return IsOpenableLink(spot.address) ? &spot.address : nullptr;
    return nullptr;
}

void CDetailsPainter::Draw(HDC dc, const RECT& rect, const CRecord* record, const CDatabaseObj& database, bool reveal,
                           const CString& attachmentsFolder, int scrollY, const DetailsStyle& style,
                           const IconDrawer& drawIcon)
{
    // The spots are rebuilt on every draw, so LinkAt reflects only the last drawing. m_scrollY
    // must be set before the heading, because AddHotSpot reads it.
    m_hotSpots.clear();
    m_scrollY = scrollY;
    // RestoreDC at the end undoes every font and colour selected below in one step.
    const int saved = ::SaveDC(dc);
    FillFramed(dc, rect, style.rowColour, kFrameColour);
    HGDIOBJ oldFont = ::SelectObject(dc, style.listFont ? style.listFont : ::GetStockObject(DEFAULT_GUI_FONT));
    TEXTMETRICA metrics{};
    ::GetTextMetricsA(dc, &metrics);
    // The line height is taken from the list font before the heading selects its bold font.
    m_lineHeight = metrics.tmHeight + metrics.tmExternalLeading;
    ::SelectObject(dc, oldFont);
    DrawHeading(dc, rect, record, reveal, style, drawIcon);
    // Only DrawNotes raises m_extent, so a record without notes reports 0 and leaves nothing to
    // scroll.
    m_extent = 0;
    if (record) {
        // The body starts headingHeight + 11 below the top, which is 35 for a 24-pixel heading.
        // ShowRecord places the copy buttons at the same offset.
        RECT body{rect.left + 8, rect.top + style.headingHeight + 11, rect.right - 8, rect.bottom - 8};
        ::SetBkColor(dc, style.rowColour);
        ::SetTextColor(dc, RGB(0, 0, 0));
        ::SelectObject(dc, style.listFont ? style.listFont : ::GetStockObject(DEFAULT_GUI_FONT));
        CString sizeText;
        if (record->HasAttachment())
            sizeText = FormatFileSizeText(JoinPath(attachmentsFolder, record->GetAttachmentFileName()));
        const std::vector<DetailsRow> rows =
            DetailsBodyRows(*record, database.GetTypes(), database.GetCategories(), reveal, sizeText);
        // With an attachment the label column is only as wide as its label.
        int labelWidth = 0;
        // With an attachment, the label column is only as wide as "Attachment:". Otherwise it is
        // as wide as the widest label.
        if (record->HasAttachment()) {
            labelWidth = TextWidth(dc, "Attachment:");
        } else {
            for (const DetailsRow& row : rows) labelWidth = std::max(labelWidth, TextWidth(dc, row.label));
        }
        // The value keeps a character's width clear after the label, so that
        // neither a colon nor a larger font runs them together.
        TEXTMETRICA bodyMetrics{};
        ::GetTextMetricsA(dc, &bodyMetrics);
        // For example, an average character width of 7 gives a 7-pixel gap, and a width of 2 is
        // raised to 3.
        const int gap = std::max<int>(3, bodyMetrics.tmAveCharWidth);
        int r = 0;
        for (const DetailsRow& row : rows) {
            const int top = body.top + r * m_lineHeight;
            RECT label{body.left, top, body.left + labelWidth, top + m_lineHeight};
            DrawTextWithEllipsis(dc, row.label, label, DT_SINGLELINE | DT_NOPREFIX);
            // The value ends at body.right - 7, which is rect.right - 15. That is where ShowRecord
            // puts the left edge of the copy buttons, so values stop short of them.
            RECT value{body.left + labelWidth + gap, top, body.right - 7, top + m_lineHeight};
            if (row.link) {
                ::SelectObject(dc, style.linkFont ? style.linkFont : ::GetStockObject(DEFAULT_GUI_FONT));
                ::SetTextColor(dc, kLinkColour);
                DrawTextWithEllipsis(dc, row.value, value, DT_SINGLELINE | DT_NOPREFIX | DT_EXPANDTABS);
                // After the hot spot is added, the list font and black are restored so that the
                // following rows draw plain.
                AddHotSpot(dc, row.value, LinkAddress(row.value), value.left, value.top);
                ::SelectObject(dc, style.listFont ? style.listFont : ::GetStockObject(DEFAULT_GUI_FONT));
                ::SetTextColor(dc, RGB(0, 0, 0));
            } else {
                DrawTextWithEllipsis(dc, row.value, value, DT_SINGLELINE | DT_NOPREFIX | DT_EXPANDTABS);
            }
            ++r;
        }
        const CString notes = record->GetNotes();
        if (!notes.IsEmpty()) {
            // The "Note:" label sits 12 pixels below the last row and the notes start one line
            // further down, the same place ShowRecord puts the note's copy button.
            RECT label{body.left, body.top + r * m_lineHeight + 12, body.left + labelWidth,
                       body.top + (r + 1) * m_lineHeight + 12};
            ::DrawTextA(dc, "Note:", -1, &label, DT_SINGLELINE | DT_NOPREFIX);
            RECT area{body.left, body.top + (r + 1) * m_lineHeight + 12, body.right, body.bottom};
            DrawNotes(dc, area, notes, style);
        }
    }
    ::RestoreDC(dc, saved);
}

void CDetailsPainter::DrawHeading(HDC dc, RECT rect, const CRecord* record, bool reveal, const DetailsStyle& style,
                                  const IconDrawer& drawIcon)
{
    // The rect is a copy, so shrinking it by 3 on each side leaves the caller's rectangle
    // unchanged.
    const COLORREF heading = HeadingColour(style.rowColour);
    ::InflateRect(&rect, -3, -3);
    RECT band{rect.left, rect.top, rect.right, rect.top + style.headingHeight};
    // The band is filled even without a record, so an empty pane still shows the heading.
    FillFramed(dc, band, heading, heading);
    if (!record) return;
    ::SetBkColor(dc, heading);
    ::SetTextColor(dc, ::GetSysColor(COLOR_BTNTEXT));
    const int icon = style.iconOf ? style.iconOf(*record) : record->GetIcon();
    // Icons above 63 get a 20-pixel box inset 4 pixels; the others get a full-height box 28 pixels
    // wide.
    RECT iconRect = icon > 63 ? RECT{band.left + 4, band.top + 4, band.left + 24, band.bottom - 4}
                              : RECT{band.left, band.top, band.left + 28, band.bottom};
    const bool drewIcon = drawIcon && drawIcon(dc, iconRect, icon);
    // Text starts 32 pixels in after a drawn icon and 7 pixels in otherwise, including when
    // drawIcon is empty.
    RECT text{band.left + (drewIcon ? 32 : 7), band.top, band.right - 7, band.bottom};
    CString title = record->GetFieldDisplayText(0, !reveal);
    const ScopedWipe wipe(title);  // a copy of the record's field
    const bool link = IsLinkText(title);
    HFONT font = link ? style.boldLinkFont : style.boldFont;
    ::SelectObject(dc, font ? font : ::GetStockObject(DEFAULT_GUI_FONT));
    if (link) ::SetTextColor(dc, kLinkColour);
    DrawTextWithEllipsis(dc, title, text, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | DT_EXPANDTABS);
    if (link) {
        const SIZE size = MeasureText(dc, title, title.GetLength());
        // The top of the spot matches DT_VCENTER's centring: a 24-pixel band and 16-pixel text
        // give 4 pixels below the band's top.
        AddHotSpot(dc, title, LinkAddress(title), text.left, band.top + (style.headingHeight - size.cy) / 2);
    }
}

void CDetailsPainter::DrawNotes(HDC dc, const RECT& area, const CString& notes, const DetailsStyle& style)
{
    TEXTMETRICA metrics{};
    ::GetTextMetricsA(dc, &metrics);
    // The step comes from the font selected in the DC, with 16 if it reports no height.
    const int step = metrics.tmHeight > 0 ? metrics.tmHeight : 16;
    const int width = area.right - area.left;
    const std::vector<NotePiece> pieces = WrapNotes(
        notes, width, [dc](const CString& run) { return TextWidth(dc, run); },
        [dc](const CString& run, int w) { return CountCharsThatFit(dc, run, w); });
    for (const NotePiece& piece : pieces) {
        // Pieces come in order of line, so the first piece that is too low ends the loop. m_extent
        // is updated before that test, in document coordinates.
        const int y = area.top + piece.line * step;
        m_extent = std::max(m_extent, y + step);
        // Runs past the pane's end are not drawn.
        if (y > area.bottom - step) break;
        if (piece.link) {
            ::SelectObject(dc, style.linkFont ? style.linkFont : ::GetStockObject(DEFAULT_GUI_FONT));
            ::SetTextColor(dc, kLinkColour);
        }
        DrawTextAt(dc, area.left + piece.x, y, piece.text, piece.text.GetLength());
        if (piece.link) {
            // Each piece of a cut link gets its own hot spot, so the link can be clicked on every
            // line it spans.
            AddHotSpot(dc, piece.text, piece.address, area.left + piece.x, y);
            ::SelectObject(dc, style.listFont ? style.listFont : ::GetStockObject(DEFAULT_GUI_FONT));
            ::SetTextColor(dc, RGB(0, 0, 0));
        }
    }
}
