// Which lines of a message too tall for its box are shown: measured here by
// a box that wraps its lines at a width of characters and holds a number of
// lines, as the system's box wraps at its width.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/MessageFit.h"

namespace {

// A box `width` characters wide and `height` lines tall: every line of the
// text takes one row per `width` characters, an empty one a row too.
struct Box {
    Box(int w, int h) : width(w), height(h) {}
    int width;
    int height;
    mutable std::vector<int> measured;  // the length of every text measured

    int RowsOf(const std::string& text) const
    {
        int rows = 0;
        size_t start = 0;
        while (true) {
            size_t end = text.find('\n', start);
            const size_t stop = end == std::string::npos ? text.size() : end;
            size_t length = stop - start;
            if (length > 0 && text[stop - 1] == '\r') --length;
            rows += length == 0 ? 1 : (int)((length + width - 1) / width);
            if (end == std::string::npos) return rows;
            start = end + 1;
        }
    }
    bool Fits(const CString& text) const
    {
        measured.push_back(text.GetLength());
        return RowsOf(text.Std()) <= height;
    }
    std::string Fit(const std::string& text) const
    {
        return FitMessageText(CString(text), height, [this](const CString& t) { return Fits(t); }).Std();
    }
};

std::string Lines(const char* prefix, int from, int to)
{
    std::string text;
    for (int i = from; i <= to; ++i) text += std::string(i == from ? "" : "\r\n") + prefix + std::to_string(i);
    return text;
}

TEST(MessageFit, ShortenedMessagesByTable)
{
    const std::string items = Lines("item ", 1, 100);
    const struct {
        const char* name;
        std::string text;
        Box box;
        std::string shown;
    } cases[] = {
        {"a message that fits is shown whole", "Saved.\r\nAll of it.", {40, 5}, "Saved.\r\nAll of it."},
        {"a list: its first items and how many more",
         "Not given back:\r\n" + items,
         {40, 10},
         "Not given back:\r\n" + Lines("item ", 1, 8) + "\r\n... and 92 more line(s)"},
        {"the question after the list keeps its place below it",
         "The file left out:\r\n" + items + "\r\n\r\nReplace the database anyway?",
         {40, 12},
         "The file left out:\r\n" + Lines("item ", 1, 8) +
             "\r\n... and 92 more line(s)\r\n\r\nReplace the database anyway?"},
        {"a last paragraph as long as the list is the list",
         "Heading\r\n\r\n" + items,
         {40, 8},
         "Heading\r\n\r\n" + Lines("item ", 1, 5) + "\r\n... and 95 more line(s)"},
        {"lines that wrap take their rows",
         std::string(50, 'a') + "\r\n" + std::string(50, 'b') + "\r\n" + std::string(50, 'c') + "\r\nlast",
         {25, 5},
         std::string(50, 'a') + "\r\n" + std::string(50, 'b') + "\r\n... and 2 more line(s)"},
        {"blank lines left out are not counted",
         "Head\r\none\r\n\r\ntwo\r\n\r\nthree\r\nfour\r\nfive",
         {40, 3},
         "Head\r\none\r\n... and 4 more line(s)"},
        {"line breaks at the end are no paragraph",
         "Head\r\n" + items + "\r\n\r\n",
         {40, 4},
         "Head\r\n" + Lines("item ", 1, 2) + "\r\n... and 98 more line(s)"},
        {"one line longer than the box: its beginning", std::string(500, 'x'), {10, 3}, std::string(27, 'x') + "..."},
        {"lines ended by LF alone",
         "Head\n" + Lines("i", 1, 9),
         {40, 3},
         "Head\n" + std::string("i1\r\n... and 8 more line(s)")},
    };
    for (const auto& c : cases) {
        const std::string shown = c.box.Fit(c.text);
        EXPECT_EQ(shown, c.shown) << c.name;
        EXPECT_LE(c.box.RowsOf(shown), c.box.height) << c.name;
    }
}

// A report of a hundred thousand lines is never measured whole: a box
// shows few lines, and the texts measured are as short as what it shows.
TEST(MessageFit, AHugeListIsNeverMeasuredWhole)
{
    const std::string text = "Not given back:\r\n" + Lines("The attachment of a cut record ", 1, 100000);
    const Box box{80, 30};
    const std::string shown = box.Fit(text);
    EXPECT_NE(shown.find("... and 99972 more line(s)"), std::string::npos);
    EXPECT_EQ(box.RowsOf(shown), 30);
    for (int length : box.measured) EXPECT_LT(length, 80 * 30 * 2);
}

}  // namespace
