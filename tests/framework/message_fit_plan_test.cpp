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

// Words wider than a line are broken into pieces that fit, at a mark in a
// piece's second half where there is one; other words, and lines no box
// shows, are left as they are and not measured.
TEST(MessageFit, WordsWiderThanALineAreBrokenByTable)
{
    const struct {
        const char* name;
        std::string text;
        int width;  // characters a line holds
        int mostLines;
        std::string broken;
    } cases[] = {
        {"short words stay", "The file a.csv is empty.", 10, 10, "The file a.csv is empty."},
        {"a word as wide as a line stays", "0123456789 x", 10, 10, "0123456789 x"},
        {"a word without marks is cut where the line ends", "See " + std::string(25, 'a') + " now", 10, 10,
         "See aaaaaaaaaa\r\naaaaaaaaaa\r\naaaaa now"},
        {"a path breaks after its separators", "C:\\Users\\me\\Docs\\file.csv", 10, 10,
         "C:\\Users\\\r\nme\\Docs\\\r\nfile.csv"},
        {"a mark in a piece's first half is no place to break", "ab\\cdefghijklmno", 10, 10, "ab\\cdefghi\r\njklmno"},
        {"lines keep their own breaks", "Head\r\n" + std::string(12, 'b') + "\r\ntail", 10, 10,
         "Head\r\n" + std::string(10, 'b') + "\r\nbb\r\ntail"},
        {"a line no box shows is left", "1\r\n2\r\n3\r\n4\r\n" + std::string(30, 'c') + "\r\n6\r\n7\r\n8\r\n9\r\n10", 4,
         4, "1\r\n2\r\n3\r\n4\r\n" + std::string(30, 'c') + "\r\n6\r\n7\r\n8\r\n9\r\n10"},
        {"the last lines are looked at", "1\r\n2\r\n3\r\n4\r\n5\r\n6\r\n" + std::string(12, 'd'), 10, 4,
         "1\r\n2\r\n3\r\n4\r\n5\r\n6\r\n" + std::string(10, 'd') + "\r\ndd"},
    };
    for (const auto& c : cases) {
        int measuredShort = 0;
        const int width = c.width;
        const std::string broken = BreakLongWords(CString(c.text), c.mostLines, 3, [&](const CString& piece) {
                                       if (piece.GetLength() < 3) ++measuredShort;
                                       return piece.GetLength() <= width;
                                   }).Std();
        EXPECT_EQ(broken, c.broken) << c.name;
        // Every piece fits its line.
        size_t start = 0;
        while (start <= broken.size()) {
            size_t end = broken.find("\r\n", start);
            if (end == std::string::npos) end = broken.size();
            for (size_t i = start, j; i < end; i = j) {
                while (i < end && broken[i] == ' ') ++i;
                j = i;
                while (j < end && broken[j] != ' ') ++j;
                if (broken.find(std::string(30, 'c')) == std::string::npos) {
                    EXPECT_LE((int)(j - i), width) << c.name;
                }
            }
            start = end + 2;
        }
        EXPECT_EQ(measuredShort, 0) << c.name << ": a word too short to be wider than a line was measured";
    }
}

// A report of a hundred thousand lines of long names is broken only where a
// box can show it.
TEST(MessageFit, AHugeListOfLongNamesIsNotMeasuredWhole)
{
    const std::string text = "Not given back:\r\n" + Lines(std::string(100, 'n').c_str(), 1, 100000);
    int measured = 0;
    const std::string broken = BreakLongWords(CString(text), 30, 2, [&](const CString& piece) {
                                   ++measured;
                                   return piece.GetLength() <= 80;
                               }).Std();
    EXPECT_LT(measured, 40 * 10);
    EXPECT_GT(broken.size(), text.size());
}

}  // namespace
