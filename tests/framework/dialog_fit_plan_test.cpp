// Where a dialog larger than the screen's work area gives way along one
// axis: a strip through growable controls only, which shrink, with what lies
// beyond moved in; none where a button, a label or too little of a list
// would be lost.
#include <gtest/gtest.h>

#include <vector>

#include "framework/DialogFitPlan.h"

namespace {

using dialogfit::AfterCut;
using dialogfit::FindCut;
using dialogfit::Span;

// A list across the whole dialog above a row of buttons: a group on the
// left, a gap, a group on the right.
std::vector<Span> ListOverButtons()
{
    std::vector<Span> spans{{10, 1390, true}};
    for (int left : {10, 130, 250, 370, 490, 620}) spans.push_back({left, left + 112, false});
    for (int left : {1030, 1150, 1270}) spans.push_back({left, left + 112, false});
    return spans;
}

TEST(DialogFitPlan, AStripGoesThroughTheListAndTheGapBetweenTheButtons)
{
    const std::vector<Span> spans = ListOverButtons();
    const int at = FindCut(spans, 1406, 140);
    EXPECT_EQ(732, at) << "just after the left group";
    std::vector<Span> after;
    for (const Span& s : spans) after.push_back(AfterCut(s, at, 140));
    EXPECT_EQ(10, after[0].from);
    EXPECT_EQ(1250, after[0].to) << "the list shrinks";
    EXPECT_EQ(620, after[6].from) << "the left group stays";
    EXPECT_EQ(890, after[7].from) << "the right group moves in, whole";
    EXPECT_EQ(1002, after[7].to);
    EXPECT_EQ(1242, after[9].to) << "and stays under the list's end";
}

TEST(DialogFitPlan, NoStripWhereAControlOtherThanAGrowableOneWouldBeCut)
{
    struct Case {
        const char* what;
        std::vector<Span> spans;
        int extent;
        int cut;
        int at;
    };
    const Case cases[] = {
        {"a row of buttons with no gap wide enough",
         {{0, 600, true}, {0, 100, false}, {104, 204, false}, {208, 308, false}, {312, 412, false}, {416, 600, false}},
         610,
         50,
         -1},
        {"a label across the whole dialog", {{0, 600, true}, {5, 595, false}}, 600, 100, -1},
        {"the list would lose more than half", {{0, 200, true}, {210, 300, false}}, 300, 120, -1},
        {"half the list may go", {{0, 200, true}, {210, 300, false}}, 300, 100, 0},
        {"a list that ends inside the strip", {{0, 150, true}, {100, 300, false}}, 300, 80, -1},
        {"blank room between controls", {{10, 100, false}, {400, 500, false}}, 510, 250, 100},
        {"not the margins", {{40, 100, false}, {100, 150, false}}, 190, 30, -1},
        {"nothing to take", {{0, 100, false}}, 100, 0, 0},
        {"a strip wider than the dialog", {{0, 100, true}}, 100, 150, -1},
    };
    for (const Case& c : cases) EXPECT_EQ(c.at, FindCut(c.spans, c.extent, c.cut)) << c.what;
}

TEST(DialogFitPlan, ControlsBeforeTheStripStayAndThoseAfterItMoveByItsWidth)
{
    EXPECT_EQ(0, AfterCut({0, 50, false}, 50, 30).from);
    EXPECT_EQ(50, AfterCut({0, 50, false}, 50, 30).to);
    EXPECT_EQ(50, AfterCut({80, 120, false}, 50, 30).from);
    EXPECT_EQ(90, AfterCut({80, 120, false}, 50, 30).to);
    EXPECT_EQ(10, AfterCut({10, 200, true}, 50, 30).from);
    EXPECT_EQ(170, AfterCut({10, 200, true}, 50, 30).to);
}

}  // namespace
