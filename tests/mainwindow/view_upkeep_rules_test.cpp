// The view's upkeep rules: mode commands, heading colour, splitter limits,
// the panel's Tab order and the display the keyboard goes to.
#include <gtest/gtest.h>

#include "mainwindow/models/ViewState.h"
#include "mainwindow/upkeep/ViewUpkeepRules.h"

namespace {

TEST(ViewUpkeep, ModeCommandsDisableTheCurrentMode)
{
    // Each case lists, for one command, whether it is enabled in list, tree and panel mode. Every
    // mode command is disabled only in its own mode, and Select All is enabled only in list mode.
    const struct {
        ModeCommand command;
        bool inList, inTree, inPanel;
    } cases[] = {
        {kModeCommandList, false, true, true},
        {kModeCommandTree, true, false, true},
        {kModeCommandPanel, true, true, false},
        {kModeCommandSelectAll, true, false, false},
    };
    for (const auto& c : cases) {
        // The command's value is printed with any failure, so a failing case can be told apart
        // from the others in the loop.
        SCOPED_TRACE(c.command);
        EXPECT_EQ(c.inList, IsModeCommandEnabled(c.command, kViewModeList));
        EXPECT_EQ(c.inTree, IsModeCommandEnabled(c.command, kViewModeTree));
        EXPECT_EQ(c.inPanel, IsModeCommandEnabled(c.command, kViewModePanel));
    }
}

TEST(ViewUpkeep, HeadingColourIsTheRowColourDarkened)
{
    // Each component loses 20, which is 0x14: 0xFF becomes 0xEB, and 0x00 stays 0.
    EXPECT_EQ(0xEBEBEBu, HeadingColourOf(0xFFFFFF));
    EXPECT_EQ(0x000000u, HeadingColourOf(0x000000));
    // Components below 20 become 0; each component on its own.
    EXPECT_EQ(0x6C0000u, HeadingColourOf(0x801314));
    // 0x13 is 19 and drops to 0, 0x14 is 20 and also gives 0, and 0x15 is 21 and gives 1. Each
    // byte is clamped on its own, with no borrow into the next one.
    EXPECT_EQ(0x000001u, HeadingColourOf(0x131415));
}

TEST(ViewUpkeep, DetailsSplitterLimitsByMode)
{
    const ViewRect client{0, 0, 1000, 600};
    const ViewRect details{700, 0, 1000, 571};
    // With no panel records rect (list mode), the expected lines run from y 0 to 570, one above
    // the details bottom of 571. The clip keeps the client's width and stops at that same bottom.
    const SplitterLimits list = DetailsSplitterLimits(client, details, nullptr);
    EXPECT_EQ((SplitterLimits::Line{708, 0, 570}), list.line);
    EXPECT_EQ((SplitterLimits::Line{750, 0, 570}), list.maxLine);
    EXPECT_EQ((SplitterLimits::Line{250, 0, 570}), list.minLine);
    EXPECT_EQ((ViewRect{0, 0, 1000, 571}), list.clip);

    const ViewRect panelRecords{400, 10, 690, 560};
    // Passing the panel's records rect changes only the minimum line, which moves to x 580 and
    // spans the records' rows 10 to 559. The current line and the maximum line stay as they are in
    // list mode.
    const SplitterLimits panel = DetailsSplitterLimits(client, details, &panelRecords);
    EXPECT_EQ((SplitterLimits::Line{580, 10, 559}), panel.minLine);
    EXPECT_EQ(list.maxLine, panel.maxLine);
    EXPECT_EQ(list.line, panel.line);
}

TEST(ViewUpkeep, PanelSplitterLimits)
{
    // The expected current line sits at x 396, four left of the records' left edge of 400, and
    // spans the records' height of 10 to 560.
    const SplitterLimits s = PanelSplitterLimits({0, 0, 1000, 600}, {400, 10, 690, 560});
    EXPECT_EQ((SplitterLimits::Line{396, 10, 560}), s.line);
    EXPECT_EQ((SplitterLimits::Line{510, 10, 560}), s.maxLine);
    EXPECT_EQ((SplitterLimits::Line{180, 0, 571}), s.minLine);
    EXPECT_EQ((ViewRect{0, 0, 1000, 571}), s.clip);
}

TEST(ViewUpkeep, TabCyclesThePanelPanes)
{
    // Tab moves types, then records, then smart lists, then back to types, and Shift+Tab goes the
    // other way. From no pane, both keys land on types.
    const struct {
        PanelPane from, tab, shiftTab;
    } cases[] = {
        {kPaneTypes, kPaneRecords, kPaneSmartLists},
        {kPaneRecords, kPaneSmartLists, kPaneTypes},
        {kPaneSmartLists, kPaneTypes, kPaneRecords},
        {kPaneNone, kPaneTypes, kPaneTypes},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.from);
        EXPECT_EQ(c.tab, NextPanelPane(c.from, true));
        EXPECT_EQ(c.shiftTab, NextPanelPane(c.from, false));
    }
}

// The view given the keyboard hands it to the records of its mode: in
// panel mode to the record list, never to the type list.
TEST(ViewUpkeep, TheKeyboardGoesToTheRecordsOfTheMode)
{
    EXPECT_EQ(kDisplayRecordList, KeyboardDisplayOf(kViewModeList));
    EXPECT_EQ(kDisplayTree, KeyboardDisplayOf(kViewModeTree));
    EXPECT_EQ(kDisplayPanelRecords, KeyboardDisplayOf(kViewModePanel));
}

}  // namespace
