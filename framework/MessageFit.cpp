#include "framework/MessageFit.h"

#include <algorithm>
#include <vector>

const char kTextMoreLines[] = "... and %d more line(s)";

namespace {

// A line of the text: where it starts and ends, without its line break.
struct Line {
    int start;
    int end;
};

// Lines end at LF, CR LF or a lone CR.
std::vector<Line> SplitLines(const CString& text)
{
    std::vector<Line> lines;
    const int length = text.GetLength();
    int start = 0;
    for (int i = 0; i < length; ++i) {
        const char c = text[i];
        if (c != '\r' && c != '\n') continue;
        lines.push_back({start, i});
        if (c == '\r' && i + 1 < length && text[i + 1] == '\n') ++i;
        start = i + 1;
    }
    lines.push_back({start, length});
    return lines;
}

bool IsBlank(const CString& text, const Line& line)
{
    for (int i = line.start; i < line.end; ++i)
        if (text[i] != ' ' && text[i] != '\t') return false;
    return true;
}

// The largest n in [low, high] (low at least 1) for which shows(n) holds,
// given that it holds for every n below one for which it holds; low - 1 when
// it holds for none.
template <typename Shows> size_t Largest(size_t low, size_t high, Shows shows)
{
    size_t best = low - 1;
    while (low <= high) {
        const size_t middle = low + (high - low) / 2;
        if (shows(middle)) {
            best = middle;
            low = middle + 1;
        } else {
            high = middle - 1;
        }
    }
    return best;
}

// Where the text's first n lines end (n at least 1; its length when it has
// no more).
int EndOfFirstLines(const CString& text, size_t n)
{
    const int length = text.GetLength();
    for (int i = 0; i < length; ++i) {
        const char c = text[i];
        if (c != '\r' && c != '\n') continue;
        if (--n == 0) return i;
        if (c == '\r' && i + 1 < length && text[i + 1] == '\n') ++i;
    }
    return length;
}

// Where the text's last n lines start (n at least 1; 0 when it has no more).
int StartOfLastLines(const CString& text, size_t n)
{
    for (int i = text.GetLength(); i-- > 0;) {
        const char c = text[i];
        if (c != '\r' && c != '\n') continue;
        if (--n == 0) return i + 1;
        if (c == '\n' && i > 0 && text[i - 1] == '\r') --i;
    }
    return 0;
}

bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// Where a broken word's piece may end best: just after one of these.
bool IsBreakMark(char c)
{
    return c == '\\' || c == '/' || c == '.' || c == '_' || c == '-' || c == ',' || c == ';' || c == ':';
}

// The word broken into pieces that each fit, one line each.
CString BreakWord(const CString& word, int shortest, const std::function<bool(const CString&)>& fitsLine)
{
    CString broken;
    CString rest = word;
    while (rest.GetLength() >= shortest && !fitsLine(rest)) {
        // At least one character a line, whatever its width.
        size_t chars = Largest(1, (size_t)rest.GetLength() - 1, [&](size_t n) { return fitsLine(rest.Left((int)n)); });
        chars = std::max<size_t>(chars, 1);
        for (size_t i = chars; i > chars / 2 && i > 1; --i)
            if (IsBreakMark(rest[(int)i - 1])) {
                chars = i;
                break;
            }
        broken += rest.Left((int)chars) + "\r\n";
        rest = rest.Mid((int)chars);
    }
    return broken + rest;
}

}  // namespace

CString BreakLongWords(const CString& text, int mostLines, int shortest,
                       const std::function<bool(const CString&)>& fitsLine)
{
    const size_t most = (size_t)std::max(mostLines, 1);
    const int headEnd = EndOfFirstLines(text, most);
    const int tailStart = std::max(headEnd, StartOfLastLines(text, most / 4 + 1));
    const int length = text.GetLength();
    CString result;
    int copiedTo = 0;  // the text before it is in result already
    for (int i = 0; i < length;) {
        if (i == headEnd && i < tailStart) i = tailStart;
        if (i >= length) break;
        if (IsSpace(text[i])) {
            ++i;
            continue;
        }
        int end = i;
        while (end < length && !IsSpace(text[end])) ++end;
        if (end - i >= std::max(shortest, 2)) {
            const CString word = text.Mid(i, end - i);
            if (!fitsLine(word)) {
                result += text.Mid(copiedTo, i - copiedTo) + BreakWord(word, std::max(shortest, 2), fitsLine);
                copiedTo = end;
            }
        }
        i = end;
    }
    if (copiedTo == 0) return text;
    return result + text.Mid(copiedTo);
}

CString FitMessageText(const CString& text, int mostLines, const std::function<bool(const CString&)>& fits)
{
    const size_t most = (size_t)std::max(mostLines, 1);
    const std::vector<Line> lines = SplitLines(text);
    // Blank lines at the end make no paragraph.
    size_t count = lines.size();
    while (count > 1 && IsBlank(text, lines[count - 1])) --count;
    if (count <= most && fits(text)) return text;

    // The last paragraph, after the last blank line, when it is a short one:
    // a long one is the list itself.
    size_t body = count, tailFrom = count;
    for (size_t i = count; i-- > 0;) {
        if (!IsBlank(text, lines[i])) continue;
        if (count - (i + 1) <= most / 4) {
            tailFrom = i + 1;
            body = i;
            while (body > 0 && IsBlank(text, lines[body - 1])) --body;
        }
        break;
    }
    const CString tail =
        tailFrom < count ? text.Mid(lines[tailFrom].start, lines[count - 1].end - lines[tailFrom].start) : CString();
    // How many of the body's lines after the first n hold anything.
    std::vector<int> heldAfter(body + 1, 0);
    for (size_t i = body; i-- > 0;) heldAfter[i] = heldAfter[i + 1] + (IsBlank(text, lines[i]) ? 0 : 1);
    auto shownWith = [&](size_t kept) {
        CString more;
        more.Format(kTextMoreLines, heldAfter[kept]);
        CString shown = text.Left(lines[kept - 1].end) + "\r\n" + more;
        if (!tail.IsEmpty()) shown += "\r\n\r\n" + tail;
        return shown;
    };
    if (body > 1) {
        const size_t kept = Largest(1, std::min(body - 1, most), [&](size_t n) { return fits(shownWith(n)); });
        if (kept >= 1) return shownWith(kept);
    }
    // Not even the first line fits with the rest counted: as much of the
    // text's beginning as fits.
    const size_t longest = std::min((size_t)text.GetLength(), most * 256);
    const size_t chars = Largest(1, longest, [&](size_t n) { return fits(text.Left((int)n) + "..."); });
    return text.Left((int)chars) + "...";
}
