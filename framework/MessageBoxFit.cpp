#include "framework/MessageBoxFit.h"

#include <algorithm>

#include "framework/DialogFit.h"
#include "framework/MessageFit.h"

namespace {

// What a box takes besides its text, in lines of its font: the margins above
// and below the text and the row of buttons (Wine's box takes about five,
// Windows' about seven), with room to spare.
const int kLinesBesideText = 8;
// The narrowest width a box wraps its text at, in lines of its font (Wine's
// box wraps at about twenty; Windows' is wider): measured narrower, a text
// takes at least as many lines as the box gives it.
const int kWrapWidthInLines = 19;

}  // namespace

CString FitMessageBoxText(HWND owner, const CString& text)
{
    const RECT area = WorkAreaOf(owner);
    NONCLIENTMETRICSA metrics = {};
    metrics.cbSize = sizeof metrics;
    if (area.bottom <= area.top || !::SystemParametersInfoA(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0))
        return text;
    const HFONT font = ::CreateFontIndirectA(&metrics.lfMessageFont);
    const HDC dc = ::GetDC(nullptr);
    if (!font || !dc) {
        if (font) ::DeleteObject(font);
        if (dc) ::ReleaseDC(nullptr, dc);
        return text;
    }
    const HGDIOBJ old = ::SelectObject(dc, font);
    TEXTMETRICA tm = {};
    ::GetTextMetricsA(dc, &tm);
    const int line = tm.tmHeight + tm.tmExternalLeading > 0 ? tm.tmHeight + tm.tmExternalLeading : 1;
    const int frame = ::GetSystemMetrics(SM_CYCAPTION) + 2 * ::GetSystemMetrics(SM_CYFIXEDFRAME);
    const int room = (area.bottom - area.top) - frame - kLinesBesideText * line;
    const int width = kWrapWidthInLines * line;
    // A word too wide for the box (a long file name) widens it, past its
    // screen when it is wider than two thirds of it: such a word is broken
    // over lines first.
    const int wordWidth = std::max(width, (int)(area.right - area.left) * 2 / 3);
    auto fitsLine = [&](const CString& piece) {
        SIZE size = {};
        return ::GetTextExtentPoint32A(dc, piece, piece.GetLength(), &size) && size.cx <= wordWidth;
    };
    const int widest = tm.tmMaxCharWidth > 0 ? tm.tmMaxCharWidth : 1;
    const CString broken = BreakLongWords(text, room / line, wordWidth / widest, fitsLine);
    const CString fitted = FitMessageText(broken, room / line, [&](const CString& shown) {
        RECT need = {0, 0, width, 0};
        ::DrawTextA(dc, shown, shown.GetLength(), &need, DT_CALCRECT | DT_WORDBREAK | DT_EXPANDTABS | DT_NOPREFIX);
        return need.bottom <= room;
    });
    ::SelectObject(dc, old);
    ::ReleaseDC(nullptr, dc);
    ::DeleteObject(font);
    return fitted;
}
