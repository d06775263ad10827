#pragma once
// How a dialog larger than the space it may take gives way, along one axis
// at a time: a strip as wide as the excess is taken out of it where the only
// controls it crosses are growable ones (lists, trees, many-line edit boxes)
// that span it whole, so those shrink and everything beyond the strip moves
// in by the excess; buttons and labels keep their size and stay on screen.
// Where no such strip exists, the dialog keeps its controls as they are and
// scrolls instead. Portable: the rules are tested on the host.
#include <vector>

namespace dialogfit {

// A control's extent along the axis (left and right, or top and bottom),
// in the dialog's client pixels.
struct Span {
    int from;
    int to;
    bool growable;
};

// Where a strip of the width cut starts, or -1 when none can go: no control
// other than a growable one that spans it whole may reach into it, no
// growable one may lose more than half its length, and the margins before
// the first control and after the last stay. The first such place from the
// start of the axis.
int FindCut(const std::vector<Span>& spans, int extent, int cut);

// A control's extent once the strip at `at`, `cut` wide, is taken out.
Span AfterCut(const Span& span, int at, int cut);

}  // namespace dialogfit
