#include "core/winui/TextFitting.h"

#include <cstring>
#include <string>
#include <vector>

#include "core/crypto/SecureZero.h"
#include "core/values/TextSearch.h"

namespace {

// The text in UTF-16, in a buffer of its own that is wiped when it goes.
// Only a text whose every byte is one character is converted (the widths
// of its characters then stand at the same places); another is left to the
// ANSI functions.
class CWideText {
public:
    CWideText(const char* text, int length)
    {
        if (!text || length <= 0) return;
        m_chars.resize(static_cast<size_t>(length) + 1);
        const int made = ::MultiByteToWideChar(CP_ACP, 0, text, length, m_chars.data(), length);
        m_ok = made == length;
    }
    ~CWideText()
    {
        if (!m_chars.empty()) SecureZero(m_chars.data(), m_chars.size() * sizeof(wchar_t));
    }
    CWideText(const CWideText&) = delete;
    CWideText& operator=(const CWideText&) = delete;
    bool Ok() const { return m_ok; }
    const wchar_t* Chars() const { return m_chars.data(); }

private:
    std::vector<wchar_t> m_chars;
    bool m_ok = false;
};

int TextWidth(HDC dc, const char* text, int length) { return MeasureTextWidth(dc, text, length); }

BOOL TextExtentEx(HDC dc, const char* text, int length, int* widths, SIZE* size)
{
    const CWideText wide(text, length);
    if (wide.Ok()) return GetTextExtentExPointW(dc, wide.Chars(), length, 0, nullptr, widths, size);
    return GetTextExtentExPointA(dc, text, length, 0, nullptr, widths, size);
}

}  // namespace

SIZE MeasureText(HDC dc, const char* text, int length)
{
    SIZE size = {0, 0};
    if (!text || length <= 0) return size;
    const CWideText wide(text, length);
    if (!(wide.Ok() ? GetTextExtentPoint32W(dc, wide.Chars(), length, &size)
                    : GetTextExtentPoint32A(dc, text, length, &size)))
        size = SIZE{0, 0};
    return size;
}

int MeasureTextWidth(HDC dc, const char* text, int length) { return MeasureText(dc, text, length).cx; }

int DrawTextLine(HDC dc, const char* text, int length, RECT* rect, UINT flags)
{
    if (length < 0) length = text ? (int)std::strlen(text) : 0;
    const CWideText wide(text, length);
    if (wide.Ok()) return DrawTextW(dc, wide.Chars(), length, rect, flags & ~(UINT)DT_MODIFYSTRING);
    return DrawTextA(dc, text, length, rect, flags & ~(UINT)DT_MODIFYSTRING);
}

BOOL DrawTextAt(HDC dc, int x, int y, const char* text, int length)
{
    const CWideText wide(text, length);
    if (wide.Ok()) return TextOutW(dc, x, y, wide.Chars(), length);
    return TextOutA(dc, x, y, text, length);
}

int CountCharsThatFit(HDC dc, const CString& text, int width)
{
    if (width <= 0) return -1;
    const char* s = static_cast<const char*>(text);
    const int length = text.GetLength();
    for (int n = 1; n <= length; ++n)
        if (TextWidth(dc, s, n) >= width) return n - 1;
    return length;
}

CString BreakWordsToFit(HDC dc, const CString& text, int width)
{
    if (width <= 0) return text;
    const std::string whole = text.Std();
    std::string out;
    size_t at = 0;
    while (at < whole.size()) {
        // A word: everything up to the next blank or line end.
        const size_t end = whole.find_first_of(" \r\n", at);
        std::string word = whole.substr(at, end == std::string::npos ? std::string::npos : end - at);
        while (word.size() > 1 && MeasureTextWidth(dc, word.c_str(), static_cast<int>(word.size())) > width) {
            const int fit = CountCharsThatFit(dc, CString(word.c_str()), width);
            size_t cut = fit > 0 ? static_cast<size_t>(fit) : 1;
            const size_t separator = word.find_last_of('\\', cut - 1);
            if (separator != std::string::npos && separator > 0) cut = separator + 1;
            out += word.substr(0, cut) + "\r\n";
            word.erase(0, cut);
        }
        out += word;
        if (end == std::string::npos) break;
        out += whole[end];
        at = end + 1;
    }
    return CString(out.c_str());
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
        if (TextExtentEx(dc, shown, kept, widths.data(), &size)) {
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
    DrawTextLine(dc, shown, shown.GetLength(), &r, flags | DT_SINGLELINE | DT_NOCLIP | DT_NOPREFIX);
    return width;
}
