/*
 * Works out the main view's rules from mode numbers, colours and rectangles alone: which commands
 * are enabled, a darker heading colour, how far a splitter drag may go, and the panel focus order.
 * The splitter limits come from the client, details and panel rectangles by fixed margins, and
 * every clip rectangle leaves the bottom strip out.
 */
#include "mainwindow/upkeep/ViewUpkeepRules.h"

#include "mainwindow/models/ViewState.h"

namespace {

// Neither bar comes closer than this to the view's edges, nor the details
// splitter closer to the panel record list's left edge than the panel's.
constexpr int kDetailsMargin = 250;
constexpr int kPanelMargin = 180;
// Taken off the client's bottom in each clip rectangle and in each client-based left limit.
constexpr int kButtonStrip = 29;

}  // namespace

bool IsModeCommandEnabled(ModeCommand command, int viewMode)
{
    switch (command) {
    case kModeCommandList: return viewMode != kViewModeList;
    case kModeCommandTree: return viewMode != kViewModeTree;
    case kModeCommandPanel: return viewMode != kViewModePanel;
    case kModeCommandSelectAll: return viewMode == kViewModeList;
    }
    return true;
}

uint32_t HeadingColourOf(uint32_t rowColour)
{
    uint32_t result = 0;
    for (int shift = 0; shift <= 16; shift += 8) {
        const uint32_t c = (rowColour >> shift) & 0xFF;
        // Only the three low bytes are lowered, and the top byte stays 0. For example, 0x00100A40
        // gives 0x0000002C: 0x40 becomes 0x2C, and 0x0A and 0x10 both clamp to 0.
        result |= (c < 20 ? 0 : c - 20) << shift;
    }
    return result;
}

SplitterLimits DetailsSplitterLimits(const ViewRect& client, const ViewRect& details, const ViewRect* panelRecords)
{
    SplitterLimits s;
    s.clip = {client.left, client.top, client.right, client.bottom - kButtonStrip};
    // The bar starts 8 pixels inside the details pane, and its right limit leaves 250 pixels of
    // details showing.
    s.line = {details.left + 8, details.top, details.bottom - 1};
    s.maxLine = {details.right - kDetailsMargin, details.top, details.bottom - 1};
    // In panel mode the left limit is 180 pixels right of the panel record list. Otherwise it is
    // 250 pixels right of the client's left edge, above the strip.
    if (panelRecords)
        s.minLine = {panelRecords->left + kPanelMargin, panelRecords->top, panelRecords->bottom - 1};
    else
        s.minLine = {client.left + kDetailsMargin, client.top, client.bottom - kButtonStrip - 1};
    return s;
}

SplitterLimits PanelSplitterLimits(const ViewRect& client, const ViewRect& panelRecords)
{
    SplitterLimits s;
    s.clip = {client.left, client.top, client.right, client.bottom - kButtonStrip};
    // This bar sits 4 pixels left of the record list and spans its full height, one pixel more
    // than the details bar.
    s.line = {panelRecords.left - 4, panelRecords.top, panelRecords.bottom};
    s.maxLine = {panelRecords.right - kPanelMargin, panelRecords.top, panelRecords.bottom};
    s.minLine = {client.left + kPanelMargin, client.top, client.bottom - kButtonStrip};
    return s;
}

PanelPane NextPanelPane(PanelPane from, bool forward)
{
    // From no pane, both directions land on the types pane: forward acts as from the smart lists
    // and backward as from the records.
    if (from == kPaneNone) from = forward ? kPaneSmartLists : kPaneRecords;
    switch (from) {
    case kPaneTypes: return forward ? kPaneRecords : kPaneSmartLists;
    case kPaneRecords: return forward ? kPaneSmartLists : kPaneTypes;
    default: return forward ? kPaneTypes : kPaneRecords;
    }
}

RecordDisplay KeyboardDisplayOf(int viewMode)
{
    switch (viewMode) {
    case kViewModeTree: return kDisplayTree;
    case kViewModePanel: return kDisplayPanelRecords;
    default: return kDisplayRecordList;
    }
}
