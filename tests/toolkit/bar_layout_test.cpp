// The tool bar's left-to-right plan: widths as asked while there is room,
// the shrinkable items narrower in proportion to what they can give when it
// is short, never below their least width while everything fits so; shorter
// still, the labels that may go left out and the shrinkable items down to
// their floor; and the DPI scale of lengths.
#include <gtest/gtest.h>

#include "toolkit/dpi/DpiScale.h"
#include "toolkit/toolbar/BarLayout.h"

namespace {

// A label, a combo, a label, a combo, three buttons: as the bar has them.
const std::vector<BarItem> kBar = {
    {60, 60, 5}, {180, 120, 3}, {40, 40, 12}, {170, 150, 3}, {24, 24, 12}, {24, 24, 0}, {24, 24, 0},
};

int End(const BarPlan& plan) { return plan.left.back() + plan.width.back(); }

TEST(BarLayout, ItemsTakeTheirWidthsWhileThereIsRoom)
{
    const BarPlan plan = PlanBar(kBar, 0, 1000);
    ASSERT_EQ(plan.left.size(), kBar.size());
    int x = 0;
    for (size_t i = 0; i < kBar.size(); ++i) {
        x += kBar[i].gapBefore;
        EXPECT_EQ(plan.left[i], x) << i;
        EXPECT_EQ(plan.width[i], kBar[i].width) << i;
        x += kBar[i].width;
    }
    EXPECT_EQ(End(plan), 557);
    EXPECT_EQ(BarLeastEnd(kBar, 0), 477);
}

TEST(BarLayout, ShortRoomShrinksTheCombosInProportionToWhatTheyCanGive)
{
    // 40 pixels short: the first combo can give 60, the second 20.
    const BarPlan plan = PlanBar(kBar, 0, 517);
    EXPECT_EQ(plan.width[1], 150);
    EXPECT_EQ(plan.width[3], 160);
    EXPECT_EQ(End(plan), 517);
    for (size_t i : {0u, 2u, 4u, 5u, 6u}) EXPECT_EQ(plan.width[i], kBar[i].width) << i;
    // One pixel short: it comes off exactly once.
    EXPECT_EQ(End(PlanBar(kBar, 0, 556)), 556);
}

TEST(BarLayout, NoComboShrinksBelowItsLeastWidth)
{
    const BarPlan plan = PlanBar(kBar, 10, 200);
    EXPECT_EQ(plan.width[1], 120);
    EXPECT_EQ(plan.width[3], 150);
    EXPECT_EQ(End(plan), BarLeastEnd(kBar, 10));
    // Nothing to shrink: the plan runs past the end as asked.
    const std::vector<BarItem> fixed = {{30, 30, 0}, {30, 30, 4}};
    EXPECT_EQ(End(PlanBar(fixed, 0, 10)), 64);
}

// A label and its combo, then two groups of buttons each after a label that
// may go, as the bar has them; the combo may go down to 60 once the labels
// are out.
const std::vector<BarItem> kGroups = {
    {60, 60, 5}, {180, 120, 3, 60}, {40, 40, 12, -1, true}, {24, 24, 3}, {30, 30, 12, -1, true}, {24, 24, 3},
};

std::vector<bool> Shown(const BarPlan& plan) { return plan.shown; }

TEST(BarLayout, ShortOfTheLeastTheLabelsThatMayGoGoTheRightmostFirst)
{
    ASSERT_EQ(BarLeastEnd(kGroups, 0), 336);
    // Everything fits at its least: every label stays.
    EXPECT_EQ(Shown(PlanBar(kGroups, 0, 336)), std::vector<bool>(6, true));
    // Six pixels short: the last label goes, its button takes the gap before
    // it, and the combo takes back the room the label left.
    const BarPlan plan = PlanBar(kGroups, 0, 330);
    EXPECT_EQ(Shown(plan), (std::vector<bool>{true, true, true, true, false, true}));
    EXPECT_EQ(plan.left[5], plan.left[3] + 24 + 12);
    EXPECT_EQ(plan.width[4], 0);
    EXPECT_EQ(plan.width[1], 147);
    EXPECT_EQ(End(plan), 330);
    // Shorter still: the other label goes too.
    const BarPlan both = PlanBar(kGroups, 0, 290);
    EXPECT_EQ(Shown(both), (std::vector<bool>{true, true, false, true, false, true}));
    EXPECT_EQ(both.left[3], 5 + 60 + 3 + both.width[1] + 12);
    EXPECT_EQ(End(both), 290);
    EXPECT_EQ(both.width[1], 290 - (5 + 60 + 3 + 12 + 24 + 12 + 24));
}

TEST(BarLayout, WithTheLabelsOutTheCombosGiveWayDownToTheirFloor)
{
    // Every label out and the combo at 120 end at 260: below that the combo
    // narrows, down to 60 and no further.
    const BarPlan plan = PlanBar(kGroups, 0, 230);
    EXPECT_EQ(plan.width[1], 90);
    EXPECT_EQ(End(plan), 230);
    const BarPlan floor = PlanBar(kGroups, 0, 100);
    EXPECT_EQ(floor.width[1], 60);
    EXPECT_EQ(End(floor), 200);
    for (size_t i : {0u, 3u, 5u}) EXPECT_TRUE(floor.shown[i]) << i;
}

TEST(DpiScale, LengthsGrowWithTheTextSize)
{
    struct Case {
        int length, dpi, scaled;
    } cases[] = {{16, 96, 16}, {16, 120, 20}, {16, 144, 24}, {28, 144, 42}, {15, 120, 19}, {-4, 144, -6}, {7, 0, 7}};
    for (const Case& c : cases) EXPECT_EQ(ScaleToDpi(c.length, c.dpi), c.scaled) << c.length << " at " << c.dpi;
    // And back: a width kept as at 96 DPI returns to itself.
    for (int dpi : {96, 120, 144, 192})
        for (int width : {250, 251, 375, 17}) EXPECT_EQ(ScaleFromDpi(ScaleToDpi(width, dpi), dpi), width) << dpi;
}

}  // namespace
