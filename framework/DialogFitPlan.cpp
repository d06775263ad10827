#include "framework/DialogFitPlan.h"

#include <algorithm>

namespace dialogfit {

namespace {

bool CanCut(const std::vector<Span>& spans, int at, int cut)
{
    for (const Span& s : spans) {
        if (s.to <= at || s.from >= at + cut) continue;
        const int length = s.to - s.from;
        const bool spansWhole = s.from <= at && s.to >= at + cut;
        if (!s.growable || !spansWhole || (length - cut) * 2 < length) return false;
    }
    return true;
}

}  // namespace

int FindCut(const std::vector<Span>& spans, int extent, int cut)
{
    if (cut <= 0) return 0;
    // A strip that fits starts where a control ends or where the first one
    // starts, or ends where one starts. It lies between the first control's
    // start and the last one's end: the margins around them stay.
    int first = extent, last = 0;
    std::vector<int> places;
    for (const Span& s : spans) {
        places.push_back(s.to);
        places.push_back(s.from - cut);
        first = std::min(first, s.from);
        last = std::max(last, s.to);
    }
    first = std::max(first, 0);
    last = std::min(last, extent);
    places.push_back(first);
    std::sort(places.begin(), places.end());
    for (int at : places)
        if (at >= first && at + cut <= last && CanCut(spans, at, cut)) return at;
    return -1;
}

Span AfterCut(const Span& span, int at, int cut)
{
    Span moved = span;
    if (span.to <= at) return moved;
    if (span.from >= at + cut) {
        moved.from -= cut;
        moved.to -= cut;
    } else {
        moved.to -= cut;
    }
    return moved;
}

}  // namespace dialogfit
