#pragma once
// The main view's geometry, computed on demand from its client rectangle, the
// details pane's width and whether the details are shown: a display area at
// the left (record list, tree or panel lists), a details area at the right
// and a 24-pixel strip of tool buttons along the bottom. Plain rectangles in
// the view's client co-ordinates; nothing is stored. The tool buttons and
// their strip grow with the display's text size (dpi), as their faces do.

// A rectangle of pixels, right and bottom exclusive.
struct ViewRect {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
    int Width() const { return right - left; }
    int Height() const { return bottom - top; }
    bool operator==(const ViewRect& o) const
    {
        return left == o.left && top == o.top && right == o.right && bottom == o.bottom;
    }
};

struct ViewGeometry {
    ViewRect client;
    int detailsWidth = 250;
    bool showingDetails = true;
    int dpi = 96;

    // Right of the details pane, where the splitter line sits.
    ViewRect DisplayArea() const;
    ViewRect DetailsArea() const;
    // The details pane's window: the details area less the splitter strip.
    ViewRect DetailsPane() const;
    // Buttons of the bottom strip (slot 1 to 3) and below the details area
    // (slot 1 on), 28 x 24 pixels, 29 apart (at 96 DPI).
    ViewRect BottomSlot(int slot) const;
    ViewRect DetailsSlot(int slot) const;
    // The panel's two columns: types and smart lists at the left, the record
    // descriptions at the right, 11 pixels of splitter between them.
    ViewRect PanelLeftColumn() const;
    ViewRect PanelRightColumn() const;
    // In panel mode the strip's buttons sit under the record descriptions:
    // slot 1 at the description list's left edge.
    ViewRect PanelStripSlot(int slot, int descriptionsLeft) const;
    // Whether x lies in the 11-pixel strip left of the details pane.
    bool InDetailsSplitter(int x) const;

private:
    // A length of the tool strip at 96 DPI, at the geometry's DPI.
    int Strip(int length) const;
    ViewRect Slot(int left) const;
};

constexpr int kSplitterStripWidth = 11;
constexpr int kToolSlotPitch = 29;

// What the panel's smart-list list needs to show its header and rows whole:
// the height of its frame (window less client), of its header and of a row,
// and its number of rows.
struct SmartListMetrics {
    int frame = 0;
    int header = 0;
    int row = 0;
    int rows = 0;
};
// Where the panel's smart-list list begins: its header and every row shown
// whole when expanded, its header alone otherwise.
int SmartListTop(int columnBottom, const SmartListMetrics& list, bool expanded);
// Whether x lies in the strip left of the panel's description list.
bool InPanelSplitter(int x, int descriptionsLeft);
