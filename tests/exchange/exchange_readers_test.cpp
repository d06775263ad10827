// Detection, the password check and the line readers of exchange text.
#include <gtest/gtest.h>

#include <string>

#include "exchange/readers/FormatDetect.h"
#include "exchange/readers/ZkvReaders.h"
#include "exchange/writers/ZkvWriters.h"
#include "tests/exchange/ExchangeTestSupport.h"

namespace {

// The table pins the detection rules: the header is matched case-sensitively and only at the
// start, so "-v2.0 and more" is still version 2.0 while a lower-case header falls back to
// kFormatDetect. A NUL makes the input not text at any offset, even past 600 bytes, but other
// control bytes such as 0x01 count only within the first 512 bytes. 0x1D and bytes of 0x80 and
// above stay text.
TEST(ExchangeDetect, FormatsByTable)
{
    const struct {
        const char* name;
        std::string bytes;
        // The constant DetectImportFormat must return for these bytes; name only labels a failure.
        int format;
    } cases[] = {
        {"version 1.0", "Zorvikan Zkv File -v1.0\r\nF\r\n", kFormatZkv1},
        {"version 2.0", "Zorvikan Zkv File -v2.0\r\n", kFormatZkv2},
        {"version 3.0", "Zorvikan Zkv File -v3.0", kFormatZkv3},
        {"version 4.0", "Zorvikan Zkv File -v4.0\r\nT,00\r\n", kFormatZkv4},
        {"a later version", "Zorvikan Zkv File -v5.0\r\n", kFormatZkvLater},
        {"bare prefix", "Zorvikan Zkv File", kFormatZkvLater},
        {"only the start is compared", "Zorvikan Zkv File -v2.0 and more\r\n", kFormatZkv2},
        {"export text", "Zorvikan Export File\r\n", kFormatExportText},
        {"CryptInfo", "CryptInfo Export\r\n", kFormatCryptInfo},
        {"Yaps", "#Yaps Data\r\n", kFormatYaps},
        {"MobileSafe", "Mobile AM Export:\r\n", kFormatMobileSafe},
        {"any text", "Type,Field 1\r\n", kFormatDetect},
        {"empty", "", kFormatDetect},
        {"header case differs", "zorvikan zkv file -v3.0\r\n", kFormatDetect},
        {"0x1F at the start",
         "\x1F"
         "abc",
         kFormatNotText},
        {"0x1D is text",
         "abc\x1D"
         "def",
         kFormatDetect},
        {"0x1E is not", "abc\x1E", kFormatNotText},
        {"a database file (40 zero bytes first)", std::string(40, '\0') + "rest", kFormatNotText},
        {"a NUL after a valid header", std::string("Zorvikan Zkv File -v3.0\r\nF\r\n") + '\0', kFormatNotText},
        {"a NUL beyond the first 512 bytes", std::string(600, 'a') + '\0', kFormatNotText},
        {"a control byte beyond 512 bytes is text", std::string(600, 'a') + '\x01', kFormatDetect},
        {"high bytes are text", "\xE9t\xE9", kFormatDetect},
    };
    // The size is passed explicitly so the byte strings holding NULs, such as the 44-byte "40
    // zeros then rest" case, are measured whole.
    for (const auto& c : cases) EXPECT_EQ(DetectImportFormat(c.bytes.data(), c.bytes.size()), c.format) << c.name;
}

// CheckZkvFilePassword answers 0 when the text opens: it has no check line, or the given cipher
// matches. It answers 1 when a check line is present but no cipher is given, the cipher is wrong,
// or the line has no digits, bad digits or is cut. It answers -1 for text that is not a version it
// checks, such as export text or a later version. A header with nothing after it answers 0.
TEST(ExchangeDetect, PasswordCheckByTable)
{
    const BlowfishKeyPtr right = zvtest::FixtureCipher();
    const BlowfishKeyPtr wrong = zvtest::CipherOf("another pw");
    std::string checkLine;
    // The check line is made with the right cipher, so only that cipher should pass it below.
    WritePasswordCheckLine(checkLine, right.get());
    const std::string protectedText = "Zorvikan Zkv File -v3.0\r\n" + checkLine;
    const struct {
        const char* name;
        std::string text;
        const BlowfishContext* cipher;
        int result;
    } cases[] = {
        {"plain, no cipher", "Zorvikan Zkv File -v3.0\r\nF\r\n", nullptr, 0},
        {"plain, a cipher", "Zorvikan Zkv File -v4.0\r\nF\r\n", right.get(), 0},
        {"protected, the right cipher", protectedText, right.get(), 0},
        {"protected, a wrong cipher", protectedText, wrong.get(), 1},
        {"protected, no cipher", protectedText, nullptr, 1},
        {"T, without digits", "Zorvikan Zkv File -v2.0\r\nT,\r\n", right.get(), 1},
        {"T, with bad digits", "Zorvikan Zkv File -v2.0\r\nT,XYZ\r\n", right.get(), 1},
        {"cut check line", protectedText.substr(0, 40), right.get(), 1},
        {"no ZkvFile header", "Zorvikan Export File\r\nF\r\n", nullptr, -1},
        {"a later version", "Zorvikan Zkv File -v5.0\r\nF\r\n", nullptr, -1},
        {"header alone", "Zorvikan Zkv File -v1.0", nullptr, 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CheckZkvFilePassword(c.text.data(), c.text.size(), c.cipher), c.result) << c.name;
    // ZkvFileHasPassword looks only for the check line and needs no cipher.
    EXPECT_TRUE(ZkvFileHasPassword(protectedText.data(), protectedText.size()));
    EXPECT_FALSE(ZkvFileHasPassword("Zorvikan Zkv File -v3.0\r\nF\r\n", 27));
    // The check line's length does not depend on the password: 2 + 80 + 2 = 84 characters.
    EXPECT_EQ(checkLine.size(), 2 + 80 + 2u);
}

// Parses one line at construction without a cipher and with an EXPECT on success, so every use
// also checks that ParseImportLine accepted the line. Through end it reports where the cursor
// stopped, which lets tests prove the following line was left alone.
struct Parsed : ExchangeRecord {
    Parsed(int format, const std::string& text, size_t* end = nullptr)
    {
        CTextCursor c(text.data(), text.size());
        EXPECT_TRUE(ParseImportLine(format, c, nullptr, *this));
        if (end) *end = c.pos;
    }
};

// Ten values ending at CR LF form a whole version 3.0 line: the mask, labels and category are
// optional, and they default to 0, none and empty.
TEST(ExchangeReaders, AVersion3LineThatStopsAfterItsFieldsHasValuesOnly)
{
    const Parsed r(kFormatZkv3, "F,5,a,b,c,d,e,f,g,h,i,j\r\nnext");
    EXPECT_FALSE(r.malformed);
    EXPECT_FALSE(r.isType);
    EXPECT_EQ(r.icon, 5);
    ASSERT_EQ(r.values.GetSize(), 10);
    EXPECT_EQ(r.values[2], "c");
    EXPECT_EQ(r.mask, 0);
    EXPECT_EQ(r.labels.GetSize(), 0);
    EXPECT_TRUE(r.category.IsEmpty());
}

// Each cut line is followed by a complete record. The parse must flag the cut line malformed and
// leave the cursor exactly at the start of that record, so reading resumes there and no record is
// swallowed. The same holds for an unclosed quote whose later lines ("b,c", "d") start no record.
TEST(ExchangeReaders, ALineCutShortNeverTakesTheNextLine)
{
    const struct {
        const char* name;
        int format;
        std::string line;
    } cases[] = {
        {"v3 cut inside its labels", kFormatZkv3, "F,1,a,b,c,d,e,f,g,h,i,j,0,L1,L2\r\n"},
        {"v3 cut after its mask", kFormatZkv3, "F,1,a,b,c,d,e,f,g,h,i,j,0\r\n"},
        {"v2 cut before its category", kFormatZkv2, "F,1,a,b,c,d,e,f,0,1,2,3,4,5,6\r\n"},
        {"v4 cut inside its attachment values", kFormatZkv4, "F,1,a,b,c,d,e,f,g,h,i,j,name\r\n"},
        {"unclosed quote", kFormatZkv3, "F,1,\"a\r\n"},
        {"unclosed quote over lines that start no record", kFormatZkv3, "F,1,\"a\r\nb,c\nd\r\n"},
        {"v3 record line with 3 of its 10 fields", kFormatZkv3, "F,5,a,b,c\r\n"},
        {"v1 record line with 5 of its 6 fields", kFormatZkv1, "F,5,a,b,c,d,e\r\n"},
        {"v3 record line whose tenth field is the empty last value, then nothing", kFormatZkv3,
         "F,5,a,b,c,d,e,f,g,h,i\r\n"},
    };
    // A full version 3.0 record with icon, ten values, mask, ten labels, category and notes, so it
    // is a line of its own after every case.
    const std::string next = "F,2,x,y,z,q,w,e,r,t,u,o,0,1,2,3,4,5,6,7,8,9,10,Cat,Notes\r\n";
    for (const auto& c : cases) {
        size_t end = 0;
        const std::string text = c.line + next;
        const Parsed r(c.format, text, &end);
        EXPECT_TRUE(r.malformed) << c.name;
        EXPECT_EQ(text.substr(end), next) << c.name;
    }
}

// The comma before CR LF adds an empty tenth value, which makes the line whole. The same line
// without that comma, among the cut cases above, is malformed.
TEST(ExchangeReaders, AnEmptyLastFieldCountsAsAField)
{
    const Parsed r(kFormatZkv3, "F,5,a,b,c,d,e,f,g,h,i,\r\nnext");
    EXPECT_FALSE(r.malformed);
    ASSERT_EQ(r.values.GetSize(), 10);
    EXPECT_EQ(r.values[9], "");
}

// The program's own text is a Zkv version, or export text after its header. Its line is taken as
// cut when it reaches the end of input without a line break, and a lone CR is enough to end it.
// Export text without the header counts as another program's, so its unterminated last line is
// accepted.
TEST(ExchangeReaders, ALineOfTheProgramsOwnTextThatRunsIntoTheEndWasCut)
{
    const struct {
        const char* name;
        int format;
        std::string text;
        bool cut;
    } cases[] = {
        {"v3 record without its line break", kFormatZkv3, "F,1,a,b,c,d,e,f,g,h,i,j,0,,,,,,,,,,,Cat,notes", true},
        {"v3 record with its CR", kFormatZkv3, "F,1,a,b,c,d,e,f,g,h,i,j,0,,,,,,,,,,,Cat,notes\r", false},
        {"v3 type line without its line break", kFormatZkv3, "T,3,Kind,a,b", true},
        {"export text with its header", kFormatExportText, "Zorvikan Export File\r\nCard,a,b", true},
        {"another program's last line", kFormatExportText, "Card,a,b", false},
    };
    for (const auto& c : cases) {
        CTextCursor cursor(c.text.data(), c.text.size());
        ExchangeRecord r;
        ParseImportLine(c.format, cursor, nullptr, r);
        EXPECT_EQ(r.malformed, c.cut) << c.name;
    }
}

// The value's 19 characters and a terminating NUL fill three 8-byte blocks. Losing one digit,
// keeping one block plus two bytes (20 digits), or keeping two whole blocks without the NUL (32
// digits) each leave the value not whole.
TEST(ExchangeReaders, AValueWhoseCipherTextIsNotWholeMakesTheLineDamaged)
{
    const BlowfishKeyPtr cipher = zvtest::FixtureCipher();
    std::string password;
    WriteZkvValue(password, cipher.get(), CString("An0therLongPassword"));  // 24 bytes: 48 digits
    const struct {
        const char* name;
        std::string value;
        bool whole;
    } cases[] = {
        {"whole", password, true},
        {"one digit short", password.substr(0, 47), false},
        {"a block and two bytes", password.substr(0, 20), false},
        {"two whole blocks without the NUL", password.substr(0, 32), false},
    };
    for (const auto& c : cases) {
        // The value under test is the first of ten, and the nine after it are empty.
        const std::string line = "F,1," + c.value + ",,,,,,,,,\r\n";
        CTextCursor cursor(line.data(), line.size());
        ExchangeRecord r;
        ParseImportLine(kFormatZkv3, cursor, cipher.get(), r);
        EXPECT_EQ(r.malformed, !c.whole) << c.name;
        // Starts true, so a false result can only come from DecryptZkvValue clearing it.
        bool whole = true;
        const CString plain = DecryptZkvValue(cipher.get(), CString(c.value), &whole);
        EXPECT_EQ(whole, c.whole) << c.name;
        // Nothing of a block that could not be decrypted is taken.
        EXPECT_EQ(std::string("An0therLongPassword").compare(0, plain.GetLength(), plain.Std()), 0) << c.name;
    }
}

// A version 4.0 line ending after its ten values has no attachment values. The following "F,1,k"
// line is not read into them.
TEST(ExchangeReaders, AVersion4LineWithoutAttachmentValuesHasValuesOnly)
{
    const Parsed r(kFormatZkv4, "F,1,a,b,c,d,e,f,g,h,i,j\r\nF,1,k");
    EXPECT_FALSE(r.malformed);
    EXPECT_EQ(r.values.GetSize(), 10);
    EXPECT_EQ(r.attachment.GetSize(), 0);
}

// The empty text after the last comma is the notes, stored as an eleventh value. The mask 3, ten
// labels and the category are read from before it.
TEST(ExchangeReaders, EmptyNotesAreSupplied)
{
    const Parsed r(kFormatZkv3, "F,1,a,b,c,d,e,f,g,h,i,j,3,1,2,3,4,5,6,7,8,9,10,Cat,\r\n");
    EXPECT_FALSE(r.malformed);
    ASSERT_EQ(r.values.GetSize(), 11);
    EXPECT_EQ(r.values[10], "");
    EXPECT_EQ(r.category, "Cat");
    EXPECT_EQ(r.mask, 3);
    EXPECT_EQ(r.labels.GetSize(), 10);
}

// Older versions write fewer fields, but the reader pads them: notes land at index 10 for version
// 1.0 and at index 11 for version 2.0.
TEST(ExchangeReaders, OldVersionsPadTheirFieldsBeforeTheNotes)
{
    const Parsed v1(kFormatZkv1, "F,1,a,b,c,d,e,f,the notes\r\n");
    ASSERT_EQ(v1.values.GetSize(), 11);
    EXPECT_EQ(v1.values[10], "the notes");
    const Parsed v2(kFormatZkv2, "F,1,a,b,c,d,e,f,0,1,2,3,4,5,6,Cat,the notes\r\n");
    ASSERT_EQ(v2.values.GetSize(), 12);
    EXPECT_EQ(v2.values[11], "the notes");
    EXPECT_EQ(v2.category, "Cat");
}

// In export text the first twelve fields are values and the thirteenth is the category. Further
// columns (x, y) are passed over up to CR LF, so the cursor stops at "next".
TEST(ExchangeReaders, ExportTextTakesTwelveValuesAndTheCategory)
{
    size_t end = 0;
    const std::string text = "t,1,2,3,4,5,6,7,8,9,10,n,cat,x,y\r\nnext";
    const Parsed r(kFormatExportText, text, &end);
    EXPECT_EQ(r.values.GetSize(), 12);
    EXPECT_EQ(r.category, "cat");
    EXPECT_EQ(text.substr(end), "next");
}

// A line of the program's own texts ends after its last value: more values
// are another line joined to it. A trailing comma is no value; another
// program's comma-separated text may have more columns than a record takes.
TEST(ExchangeReaders, AnOwnLineThatGoesOnAfterItsLastValueIsDamaged)
{
    const struct {
        const char* what;
        int format;
        const char* text;
        bool malformed;
    } cases[] = {
        {"a type line joined to a record", kFormatZkv3, "T,3,Kind,1,2,3,4,5,6,7,8,9,10,0F,24,r,,,,,,,,,,0\r\n", true},
        {"a whole type line", kFormatZkv3, "T,3,Kind,1,2,3,4,5,6,7,8,9,10,0\r\n", false},
        {"a version 4.0 record joined to the next", kFormatZkv4,
         "F,1,a,b,c,d,e,f,g,h,i,j,,,,0,1,2,3,4,5,6,7,8,9,10,Cat,nF,1,k\r\n", true},
        // Older versions' type lines carry all ten labels where their reader
        // takes six.
        {"a version 1.0 type line with ten labels", kFormatZkv1, "T,3,Kind,1,2,3,4,5,6,7,8,9,10\r\n", false},
        {"a record with a trailing comma", kFormatZkv3, "F,1,a,b,c,d,e,f,g,h,i,j,3,1,2,3,4,5,6,7,8,9,10,Cat,n,\r\n",
         false},
        {"the own export text with more", kFormatExportText,
         "Zorvikan Export File\r\nt,1,2,3,4,5,6,7,8,9,10,n,cat,t\r\n", true},
        {"the own export text, whole", kFormatExportText, "Zorvikan Export File\r\nt,1,2,3,4,5,6,7,8,9,10,n,cat\r\n",
         false},
        {"another program's columns", kFormatExportText, "t,1,2,3,4,5,6,7,8,9,10,n,cat,more\r\n", false},
    };
    for (const auto& c : cases) {
        // The trace labels failures by case, including the EXPECT_TRUE that runs inside Parsed's
        // constructor.
        SCOPED_TRACE(c.what);
        EXPECT_EQ(Parsed(c.format, c.text).malformed, c.malformed);
    }
}

// The first call passes over the version header and the "F" line of a file without a password, and
// returns the type line. Its name and six labels make seven values, and 9 is its mask.
TEST(ExchangeReaders, HeadersAreSkippedByTheFirstCall)
{
    const Parsed r(kFormatZkv2, "Zorvikan Zkv File -v2.0\r\nF\r\nT,3,Name,a,b,c,d,e,f,9\r\n");
    EXPECT_TRUE(r.isType);
    EXPECT_EQ(r.mask, 9);
    EXPECT_EQ(r.values.GetSize(), 7);
    // With kFormatNotText a default cursor yields false: nothing is read from input that is not
    // text.
    CTextCursor none;
    ExchangeRecord ignored;
    EXPECT_FALSE(ParseImportLine(kFormatNotText, none, nullptr, ignored));
}

}  // namespace
