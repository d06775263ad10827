#include "toolkit/toolbar/BarLayout.h"

#include <algorithm>

namespace {

int LeastOf(const BarItem& item) { return std::min(item.width, std::max(0, item.least)); }
int FloorOf(const BarItem& item) { return item.floor < 0 ? LeastOf(item) : std::min(LeastOf(item), item.floor); }

// Takes up to `excess` pixels out of the widths, down to the targets, each
// in proportion to what it can give; what was taken.
int Shrink(std::vector<int>& widths, const std::vector<int>& targets, int excess)
{
    int slack = 0;
    for (size_t i = 0; i < widths.size(); ++i) slack += std::max(0, widths[i] - targets[i]);
    const int taken = std::min(std::max(0, excess), slack);
    int given = 0;
    int slackSeen = 0;
    for (size_t i = 0; i < widths.size(); ++i) {
        // What the items so far give, rounded once over the running total:
        // the shares add up to what is taken exactly.
        slackSeen += std::max(0, widths[i] - targets[i]);
        const int owed = slack > 0 ? static_cast<int>(static_cast<long long>(taken) * slackSeen / slack) : 0;
        widths[i] -= owed - given;
        given = owed;
    }
    return taken;
}

}  // namespace

BarPlan PlanBar(const std::vector<BarItem>& items, int start, int end)
{
    std::vector<int> widths, gaps, least, floors;
    for (const BarItem& item : items) {
        widths.push_back(item.width);
        gaps.push_back(item.gapBefore);
        least.push_back(LeastOf(item));
        floors.push_back(FloorOf(item));
    }
    std::vector<bool> shown(items.size(), true);
    auto endWith = [&](const std::vector<int>& w) {
        int x = start;
        for (size_t i = 0; i < items.size(); ++i)
            if (shown[i]) x += gaps[i] + w[i];
        return x;
    };
    // The labels that may go are left out only while the rest does not fit
    // at its least; the shrinkable items then take what room there is.
    for (size_t i = items.size(); i-- > 0 && endWith(least) > end;) {
        if (!items[i].droppable) continue;
        shown[i] = false;
        least[i] = floors[i] = widths[i];
        size_t next = i + 1;
        while (next < items.size() && !shown[next]) ++next;
        if (next < items.size()) gaps[next] = gaps[i];
    }
    Shrink(widths, least, endWith(widths) - end);
    Shrink(widths, floors, endWith(widths) - end);

    BarPlan plan;
    int x = start;
    for (size_t i = 0; i < items.size(); ++i) {
        if (shown[i]) x += gaps[i];
        plan.left.push_back(x);
        plan.width.push_back(shown[i] ? widths[i] : 0);
        plan.shown.push_back(shown[i]);
        if (shown[i]) x += widths[i];
    }
    return plan;
}

int BarLeastEnd(const std::vector<BarItem>& items, int start)
{
    int x = start;
    for (const BarItem& item : items) x += item.gapBefore + LeastOf(item);
    return x;
}
