#pragma once
// The dialog tool bar's controls laid out from left to right by their own
// sizes: each at the width it asks for, after the gap before it. When the
// room is short the bar gives way in steps, each only as far as the room
// asks: the shrinkable ones (the filter combos) give up width in proportion
// to what they can give, down to their least width; then the labels that
// may go are left out, the rightmost first, the next item taking the gap
// before the label; then the shrinkable ones go on down to their floor.
// Portable; pixels.
#include <vector>

struct BarItem {
    int width = 0;           // the width it asks for
    int least = 0;           // the least it may shrink to; its width when fixed
    int gapBefore = 0;       // room before it
    int floor = -1;          // the least once nothing else can give; its least when below 0
    bool droppable = false;  // left out when there is no room for it
};

struct BarPlan {
    std::vector<int> left;
    std::vector<int> width;
    std::vector<bool> shown;
};

// The items placed from start on, ending by end when they can.
BarPlan PlanBar(const std::vector<BarItem>& items, int start, int end);

// Where the items end with every one shown at its least width.
int BarLeastEnd(const std::vector<BarItem>& items, int start);
