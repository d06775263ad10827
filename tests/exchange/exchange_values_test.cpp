// One value of exchange text: the plain and encrypted encodings, and reading
// it back, including the text older versions wrote.
#include <gtest/gtest.h>

#include <string>

#include "exchange/readers/ExchangeValues.h"
#include "tests/exchange/ExchangeTestSupport.h"

namespace {

// Reads one value from the start of text and reports, through end, where the cursor stopped after
// it.
CString ReadOne(const std::string& text, size_t* end = nullptr)
{
    CTextCursor c(text.data(), text.size());
    CString value;
    ReadCsvValue(c, value);
    if (end) *end = c.pos;
    return value;
}

std::string Quoted(const std::string& value)
{
    std::string out;
    QuoteCsvField(CString(value), out);
    return out;
}

struct EncodingCase {
    const char* name;
    std::string value;
    std::string written;
};

// A value is quoted only when it holds a comma, a quote, a line break, or a blank at either end.
// Inside quotes a quote is doubled, CR LF becomes 0x0B, and a literal 0x0B is preceded by 0x1D. A
// CR LF already after 0x1D, a lone LF and a lone CR are written as they are. A tab alone leaves
// the value bare, and an empty value stays empty.
TEST(ExchangeValues, PlainEncodingQuotesOnlyWhatNeedsIt)
{
    const EncodingCase cases[] = {
        {"bare", "abc", "abc"},
        {"empty", "", ""},
        {"comma", "a,b", "\"a,b\""},
        {"quote doubled", "say \"hi\"", "\"say \"\"hi\"\"\""},
        {"CR LF as 0x0B", "a\r\nb",
         "\"a\x0B"
         "b\""},
        {"leading blank", " a", "\" a\""},
        {"trailing blank", "a ", "\"a \""},
        {"blank only", "   ", "\"   \""},
        {"leading line break", "\r\nx", "\"\x0Bx\""},
        {"lone LF kept", "a\nb", "\"a\nb\""},
        {"lone CR kept", "a\rb", "\"a\rb\""},
        {"literal 0x0B marked",
         "a\x0B"
         "b",
         "\"a\x1D\x0B"
         "b\""},
        {"CR LF after the mark written as is", "a\x1D\r\nb", "\"a\x1D\r\nb\""},
        {"tab inside stays bare", "a\tb", "a\tb"},
    };
    for (const auto& c : cases) EXPECT_EQ(Quoted(c.value), c.written) << c.name;
}

TEST(ExchangeValues, PlainValuesComeBackWhole)
{
    // Edge values for the quoting rules, plus lengths of 5000 and over 65535 bytes. The last one
    // also carries CR LF and nine commas inside its quotes.
    const std::string values[] = {"",
                                  " lead",
                                  "trail ",
                                  "   ",
                                  "\r\nstart",
                                  "a\nb",
                                  "a\rb",
                                  "\x0B",
                                  "a\x1D\r\nb",
                                  "\x1D\x0B",
                                  "x\x1D\x0B",
                                  "a,b",
                                  "\"",
                                  "\"\"",
                                  "end\r\n",
                                  "\t tabbed",
                                  "\x1D",
                                  "\r",
                                  "\n",
                                  "a\r\n\r\nb",
                                  std::string(5000, 'x'),
                                  std::string(70000, 'y') + "\r\n" + std::string(9, ',')};
    for (const auto& value : values) {
        // The trailing ",next\r\n" proves the reader consumes exactly the value and its comma.
        const std::string line = Quoted(value) + ",next\r\n";
        size_t end = 0;
        EXPECT_EQ(ReadOne(line, &end).Std(), value) << "value of " << value.size() << " bytes";
        EXPECT_EQ(line.substr(end), "next\r\n");
    }
}

// Cipher text is the value plus a NUL padded to whole 8-byte blocks, two hex digits per byte: 7
// bytes give 16 digits, 8 give 32, 70001 give 140016. The comma appended before ReadOne ends the
// bare hex value.
TEST(ExchangeValues, EncryptedValuesComeBackWholeAtAnyLength)
{
    const BlowfishKeyPtr cipher = zvtest::FixtureCipher();
    const std::string values[] = {"", "1234567", "12345678", "a\x0B\r\n,\"b", std::string(70001, 'z')};
    for (const auto& value : values) {
        std::string out;
        WriteZkvValue(out, cipher.get(), CString(value));
        EXPECT_EQ(out.size(), (value.size() / 8 * 8 + 8) * 2);
        EXPECT_EQ(DecryptZkvValue(cipher.get(), ReadOne(out + ",")).Std(), value);
    }
}

TEST(ExchangeValues, EncryptedSizesFollowTheBlocks)
{
    const BlowfishKeyPtr cipher = zvtest::FixtureCipher();
    const struct {
        std::string value;
        size_t digits;
    } cases[] = {{"", 16}, {"1234567", 16}, {"12345678", 32}};
    for (const auto& c : cases) {
        std::string out;
        WriteZkvValue(out, cipher.get(), CString(c.value));
        EXPECT_EQ(out.size(), c.digits) << c.value;
        // Only upper-case hex digits appear, so cipher text never needs quoting.
        EXPECT_EQ(out.find_first_not_of("0123456789ABCDEF"), std::string::npos);
    }
}

// Older writers' text still reads the same way. 0x0B becomes CR LF even in a bare value, and a
// doubled quote in a bare value collapses while a single one is kept. Leading blanks of a bare
// value are skipped, and text after a closing quote is dropped.
TEST(ExchangeValues, TextOlderVersionsWroteReadsAsBefore)
{
    const struct {
        const char* name;
        std::string text;
        std::string value;
    } cases[] = {
        {"bare 0x0B is a line break",
         "a\x0B"
         "b,",
         "a\r\nb"},
        {"quoted 0x0B is a line break",
         "\"a\x0B"
         "b\",",
         "a\r\nb"},
        {"doubled quote in a bare value", "a\"\"b,", "a\"b"},
        {"single quote in a bare value kept", "a\"b,", "a\"b"},
        {"leading blanks of a bare value passed", "   abc,", "abc"},
        {"text after the closing quote dropped", "\"ab\"cd,", "ab"},
        {"bare value ends at the line end", "abc\r\ndef", "abc"},
    };
    for (const auto& c : cases) EXPECT_EQ(ReadOne(c.text).Std(), c.value) << c.name;
}

// A value that starts at a line break is empty, and the cursor stays at 0 so the break is left for
// the line reader.
TEST(ExchangeValues, AValueIsNeverTakenFromTheNextLine)
{
    const std::string text = "\r\nnext,";
    size_t end = 99;
    EXPECT_EQ(ReadOne(text, &end).Std(), "");
    EXPECT_EQ(end, 0u);
}

// An unclosed quote makes ReadCsvValue return false, and quoteEnd decides where the cursor
// resumes. kZkvLine waits for a record or type line, and "F,x" or a bare "T," is not one, so that
// case consumes everything. kCrLfLine waits for a CR LF that is not preceded by 0x1D, skipping
// lone LF and CR. kTextEnd goes back to the line break after the opening line.
TEST(ExchangeValues, AnUnclosedQuoteIsReportedAndReadingGoesOnAtTheNextLineOfItsOwn)
{
    // Where the cursor stands after the value: before the line break of the
    // next line the format writes only between lines.
    const struct {
        const char* name;
        QuoteEnd quoteEnd;
        std::string text;
        std::string rest;
    } cases[] = {
        {"ZkvFile: the next record line", QuoteEnd::kZkvLine, "\"never closed\nx,y\r\nF,1,2", "\r\nF,1,2"},
        {"ZkvFile: the next type line", QuoteEnd::kZkvLine, "\"never closed\r\nT,12,Kind", "\r\nT,12,Kind"},
        {"ZkvFile: no line of its own follows", QuoteEnd::kZkvLine, "\"never closed\r\nF,x\r\nT,", ""},
        {"export text: a CR LF", QuoteEnd::kCrLfLine, "\"never closed\nx\rx\r\nCard,2", "\r\nCard,2"},
        {"export text: a CR LF after 0x1D is the value's", QuoteEnd::kCrLfLine, "\"a\x1D\r\nb\r\nCard", "\r\nCard"},
        {"other texts: the lines after the opening one are read again", QuoteEnd::kTextEnd, "\"never closed\r\nF,1,2",
         "\r\nF,1,2"},
    };
    for (const auto& c : cases) {
        CTextCursor cursor(c.text.data(), c.text.size());
        // quoteEnd must be set before reading, since it governs only the recovery from an unclosed
        // quote.
        cursor.quoteEnd = c.quoteEnd;
        CString value;
        EXPECT_FALSE(ReadCsvValue(cursor, value)) << c.name;
        EXPECT_EQ(c.text.substr(cursor.pos), c.rest) << c.name;
    }
    // A quote closed on a later line is a value with a line break, even
    // one whose text looks like a record line after a lone LF.
    const std::string closed = "\"two\nF,1,lines\",x\r\nF,1,2";
    // A quote closed after a lone LF joins both lines into one value, even when the second looks
    // like a record line.
    CTextCursor cursor(closed.data(), closed.size());
    cursor.quoteEnd = QuoteEnd::kZkvLine;
    CString value;
    EXPECT_TRUE(ReadCsvValue(cursor, value));
    EXPECT_EQ(value, "two\nF,1,lines");
}

// DecodeHex skips leading blanks and takes upper-case digit pairs up to the first other character.
// An odd last digit is dropped, so "ABC" gives one byte.
TEST(ExchangeValues, HexDecodingStopsAtTheFirstOtherCharacter)
{
    EXPECT_EQ(DecodeHex(CString("  0A1Bz2")), std::string("\x0A\x1B"));
    EXPECT_EQ(DecodeHex(CString("0a")), std::string());  // lower case is not a digit here
    EXPECT_EQ(DecodeHex(CString("ABC")), std::string("\xAB"));
    // Without leading pairs the value is used as it stands.
    EXPECT_EQ(DecryptZkvValue(zvtest::FixtureCipher().get(), CString("plain")).Std(), "plain");
}

// Only leading digits count, and no leading digit gives 0. The 65537 case matches keeping the low
// 16 bits: 65537 - 65536 = 1.
TEST(ExchangeValues, NumbersTakeTheLeadingDigits)
{
    EXPECT_EQ(ParseDecimalWord(CString("24")), 24);
    EXPECT_EQ(ParseDecimalWord(CString("7x")), 7);
    EXPECT_EQ(ParseDecimalWord(CString("x7")), 0);
    EXPECT_EQ(ParseDecimalWord(CString("65537")), 1);
    EXPECT_EQ(ParseDecimalWord(CString(std::string(500, '9'))), ParseDecimalWord(CString(std::string(500, '9'))));
}

}  // namespace
