/*
 * Computes the main view's rectangles on demand from its client rectangle: a 5-pixel margin at the
 * left, the details width taken from the right, and a bottom tool strip whose heights and button
 * sizes scale from 96 DPI.
 */
#include "mainwindow/models/ViewGeometry.h"

#include "toolkit/dpi/DpiScale.h"

int ViewGeometry::Strip(int length) const { return ScaleToDpi(length, dpi); }

ViewRect ViewGeometry::Slot(int left) const
{
    // Buttons sit on the client's bottom edge. At 96 DPI, a slot at left 5 spans 5 to 33 across
    // and bottom-24 to bottom.
    return {left, client.bottom - Strip(24), left + Strip(28), client.bottom};
}

ViewRect ViewGeometry::DisplayArea() const
{
    // The display stops 30 scaled pixels above the bottom and the details area stops 29 above it,
    // leaving room for the buttons.
    return {client.left + 5, client.top, showingDetails ? client.right - detailsWidth : client.right - 5,
            client.bottom - Strip(30)};
}

ViewRect ViewGeometry::DetailsArea() const
{
    return {client.right - detailsWidth, client.top, client.right, client.bottom - Strip(29)};
}

ViewRect ViewGeometry::DetailsPane() const
{
    ViewRect r = DetailsArea();
    r.left += kSplitterStripWidth;
    return r;
}

// Slot 1 starts at the margin. At 96 DPI, slot 3 starts at client.left + 5 + 58.
ViewRect ViewGeometry::BottomSlot(int slot) const { return Slot(client.left + 5 + Strip(kToolSlotPitch) * (slot - 1)); }

ViewRect ViewGeometry::DetailsSlot(int slot) const
{
    // The slots follow the details area's left edge even while it is hidden.
    return Slot(DetailsArea().left + kSplitterStripWidth + Strip(kToolSlotPitch) * (slot - 1));
}

ViewRect ViewGeometry::PanelLeftColumn() const
{
    ViewRect r = DisplayArea();
    // The split falls at half of the right coordinate, not half of the width.
    r.right = r.right / 2;
    return r;
}

ViewRect ViewGeometry::PanelRightColumn() const
{
    ViewRect r = DisplayArea();
    r.left = r.right / 2 + kSplitterStripWidth;
    return r;
}

ViewRect ViewGeometry::PanelStripSlot(int slot, int descriptionsLeft) const
{
    return Slot(descriptionsLeft + Strip(kToolSlotPitch) * (slot - 1));
}

bool ViewGeometry::InDetailsSplitter(int x) const
{
    const int left = DetailsArea().left;
    return x > left && x < left + kSplitterStripWidth;
}

int SmartListTop(int columnBottom, const SmartListMetrics& list, bool expanded)
{
    const int header = list.frame + list.header;
    // With frame 4, header 20 and three rows of 18, the expanded list begins 78 above
    // columnBottom; collapsed, it begins 24 above.
    return columnBottom - (expanded ? header + list.rows * list.row : header);
}

bool InPanelSplitter(int x, int descriptionsLeft)
{
    // Both bounds are exclusive, as in InDetailsSplitter.
    return x > descriptionsLeft - kSplitterStripWidth && x < descriptionsLeft;
}
