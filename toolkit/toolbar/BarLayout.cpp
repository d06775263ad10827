#include "toolkit/toolbar/BarLayout.h"

#include <algorithm>

namespace {

int Slack(const BarItem& item) { return std::max(0, item.width - std::max(0, item.least)); }

}  // namespace

BarPlan PlanBar(const std::vector<BarItem>& items, int start, int end)
{
    int natural = start;
    int slack = 0;
    for (const BarItem& item : items) {
        natural += item.gapBefore + item.width;
        slack += Slack(item);
    }
    const int excess = std::min(std::max(0, natural - end), slack);
    BarPlan plan;
    int x = start;
    int given = 0;
    int slackSeen = 0;
    for (const BarItem& item : items) {
        // What the items so far give, rounded once over the running total:
        // the shares add up to the excess exactly.
        slackSeen += Slack(item);
        const int owed = slack > 0 ? static_cast<int>(static_cast<long long>(excess) * slackSeen / slack) : 0;
        const int width = item.width - (owed - given);
        given = owed;
        x += item.gapBefore;
        plan.left.push_back(x);
        plan.width.push_back(width);
        x += width;
    }
    return plan;
}

int BarLeastEnd(const std::vector<BarItem>& items, int start)
{
    int x = start;
    for (const BarItem& item : items) x += item.gapBefore + std::min(item.width, std::max(0, item.least));
    return x;
}
