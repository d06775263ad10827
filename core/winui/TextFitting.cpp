#include "core/winui/TextFitting.h"

#include <cstring>
#include <vector>

#include "core/crypto/SecureZero.h"
#include "core/values/TextSearch.h"

namespace {

int TextWidth(HDC dc, const char* text, int length)
{
    SIZE size = {0, 0};
    if (length <= 0 || !GetTextExtentPoint32A(dc, text, length, &size)) return 0;
    return size.cx;
}

}  // namespace

int CountCharsThatFit(HDC dc, const CString& text, int width)
{
    if (width <= 0) return -1;
    const char* s = static_cast<const char*>(text);
    const int length = text.GetLength();
    for (int n = 1; n <= length; ++n)
        if (TextWidth(dc, s, n) >= width) return n - 1;
    return length;
}

int DrawTextWithEllipsis(HDC dc, const CString& text, const RECT& rect, UINT flags)
{
    // One copy of the text, flattened in place and wiped when done: it may be
    // a record's secret. It has room for the dots from the start, so that
    // adding them does not move it and free the old buffer unwiped.
    static const char kDots[] = "...";
    const int length = text.GetLength();
    CString shown;
    const ScopedWipe wipe(shown);
    std::memcpy(shown.GetBufferSetLength(length + 3), text.GetString(), static_cast<size_t>(length));
    shown.Truncate(length);
    FlattenLineBreaks(shown);
    int width = TextWidth(dc, shown, shown.GetLength());
    const int room = rect.right - rect.left;
    if (width > room) {
        const int dots = TextWidth(dc, kDots, 3);
        // The widths of every leading part from one call: measuring each
        // shorter part anew cost a call for every character cut.
        std::vector<int> widths(static_cast<size_t>(shown.GetLength()));
        SIZE size = {0, 0};
        int kept = shown.GetLength();
        if (GetTextExtentExPointA(dc, shown, kept, 0, nullptr, widths.data(), &size)) {
            while (kept > 0 && widths[kept - 1] + dots > room) --kept;
            width = kept > 0 ? widths[kept - 1] : 0;
            shown.Truncate(kept);
        } else {
            while (!shown.IsEmpty() && width + dots > room) {
                shown.Truncate(shown.GetLength() - 1);
                width = TextWidth(dc, shown, shown.GetLength());
            }
        }
        shown += kDots;
        width += dots;
    }
    RECT r = rect;
    DrawTextA(dc, shown, shown.GetLength(), &r, flags | DT_SINGLELINE | DT_NOCLIP | DT_NOPREFIX);
    return width;
}
