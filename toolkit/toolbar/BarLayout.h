#pragma once
// The dialog tool bar's controls laid out from left to right by their own
// sizes: each at the width it asks for, after the gap before it; when the
// room is short the shrinkable ones (the filter combos) give up width in
// proportion to what they can give, down to their least width. Portable;
// pixels.
#include <vector>

struct BarItem {
    int width = 0;      // the width it asks for
    int least = 0;      // the least it may shrink to; its width when fixed
    int gapBefore = 0;  // room before it
};

struct BarPlan {
    std::vector<int> left;
    std::vector<int> width;
};

// The items placed from start on, ending by end when they can.
BarPlan PlanBar(const std::vector<BarItem>& items, int start, int end);

// Where the items end with every one at its least width.
int BarLeastEnd(const std::vector<BarItem>& items, int start);
