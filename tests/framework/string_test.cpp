/*
 * Tests of the framework's CString: construction, extraction, searching, editing, trimming, case
 * and comparison, concatenation, tokenizing, formatting, buffers and string-table loading. Each
 * test builds strings and checks them through S, so failures print both texts. Out-of-range
 * positions and counts mostly clamp, while GetAt, Tokenize from a negative position, and
 * ReleaseBuffer or Truncate past the length throw CInvalidArgException. One case runs only on
 * Windows with the Western ANSI code page, and the last test looks at the bytes a destroyed string
 * leaves behind.
 */
#if defined(_WIN32)
// The code-page cases below call GetACP and CString::LoadString, which the
// platform headers rename to LoadStringA as in every Win32 file: they come first.
#include <windows.h>
#endif

#include <gtest/gtest.h>

#include <new>
#include <string>
#include <unordered_set>
#include <vector>

#include "framework/CException.h"
#include "framework/CString.h"

namespace {

// Turns a CString into a std::string so EXPECT_EQ compares by value and prints both texts on
// failure.
std::string S(const CString& s) { return s.Std(); }

TEST(CString, ConstructionAndLength)
{
    EXPECT_TRUE(CString().IsEmpty());
    EXPECT_EQ(CString(static_cast<const char*>(nullptr)).GetLength(), 0);
    EXPECT_EQ(S(CString("abc")), "abc");
    EXPECT_EQ(S(CString("abcdef", 3)), "abc");
    EXPECT_EQ(S(CString('x', 4)), "xxxx");
    EXPECT_EQ(S(CString('x', -1)), "");
    CString z("a\0b", 3);
    EXPECT_EQ(z.GetLength(), 3);
    EXPECT_EQ(z.GetAt(2), 'b');
    const char* p = z;
    EXPECT_EQ(p[0], 'a');
    // Index 3 equals the length, so GetAt throws rather than returning the terminator.
    EXPECT_THROW(z.GetAt(3), CInvalidArgException);
    EXPECT_THROW(z.GetAt(-1), CInvalidArgException);
    z.Empty();
    EXPECT_TRUE(z.IsEmpty());
    EXPECT_STREQ(z.GetString(), "");
}

TEST(CString, ExtractionClampsLikeTheClassicClass)
{
    // Arguments out of range clamp instead of throwing: Mid(-2, 2) starts at 0 and gives "He",
    // Mid(4, 10) keeps the one remaining "o", and a negative count or a start past the end gives
    // "". SpanIncluding stops at the first byte outside the set ('o' after "Hell"), SpanExcluding
    // at the first byte inside it ('l').
    const CString s("Hello");
    struct Case {
        CString got;
        const char* want;
    } cases[] = {
        {s.Mid(1), "ello"},
        {s.Mid(1, 3), "ell"},
        {s.Mid(-2, 2), "He"},
        {s.Mid(4, 10), "o"},
        {s.Mid(5), ""},
        {s.Mid(9, 1), ""},
        {s.Mid(2, -1), ""},
        {s.Left(2), "He"},
        {s.Left(-1), ""},
        {s.Left(99), "Hello"},
        {s.Right(3), "llo"},
        {s.Right(0), ""},
        {s.Right(99), "Hello"},
        {s.SpanIncluding("leH"), "Hell"},
        {s.SpanExcluding("lo"), "He"},
    };
    for (const auto& c : cases) EXPECT_EQ(S(c.got), c.want);
}

TEST(CString, Searching)
{
    const CString s("a.b.c");
    EXPECT_EQ(s.Find('.'), 1);
    EXPECT_EQ(s.Find('.', 2), 3);
    EXPECT_EQ(s.Find('.', 4), -1);
    EXPECT_EQ(s.Find('.', 99), -1);
    // A negative start counts as 0, and a start at or past the end finds nothing.
    EXPECT_EQ(s.Find('.', -5), 1);
    EXPECT_EQ(s.Find("b.c"), 2);
    EXPECT_EQ(s.Find("x"), -1);
    EXPECT_EQ(s.Find(""), 0);
    EXPECT_EQ(s.Find("c", 5), -1);
    EXPECT_EQ(s.Find("c", 6), -1);
    EXPECT_EQ(s.ReverseFind('.'), 3);
    EXPECT_EQ(s.ReverseFind('x'), -1);
    EXPECT_EQ(s.FindOneOf("cb"), 2);
    EXPECT_EQ(s.FindOneOf(""), -1);
}

TEST(CString, ReplaceRemoveInsertDelete)
{
    CString s("a--b--c");
    EXPECT_EQ(s.Replace("--", "+"), 2);
    EXPECT_EQ(S(s), "a+b+c");
    // Replacing an empty text changes nothing and reports 0 rather than inserting without end.
    EXPECT_EQ(s.Replace("", "x"), 0);
    EXPECT_EQ(s.Replace('+', '/'), 2);
    EXPECT_EQ(S(s), "a/b/c");
    EXPECT_EQ(s.Replace("/", ""), 2);
    EXPECT_EQ(S(s), "abc");
    CString t("aaa");
    EXPECT_EQ(t.Replace("a", "aa"), 3);  // no re-scan of inserted text
    EXPECT_EQ(S(t), "aaaaaa");
    EXPECT_EQ(t.Remove('a'), 6);
    EXPECT_TRUE(t.IsEmpty());
    CString u("ac");
    // Insert and Delete return the new length and clamp the index: "ac" becomes "abc", then 99
    // appends "d", then -3 puts "_" in front, giving "_abcd" of length 5.
    EXPECT_EQ(u.Insert(1, 'b'), 3);
    EXPECT_EQ(u.Insert(99, "d"), 4);
    EXPECT_EQ(u.Insert(-3, "_"), 5);
    EXPECT_EQ(S(u), "_abcd");
    // Delete(0) removes one byte, Delete(2, 99) keeps "ab", and a start past the end removes
    // nothing.
    EXPECT_EQ(u.Delete(0), 4);
    EXPECT_EQ(u.Delete(2, 99), 2);
    EXPECT_EQ(u.Delete(5, 1), 2);
    EXPECT_EQ(S(u), "ab");
}

TEST(CString, Trim)
{
    CString s(" \t x y \r\n");
    // Each of these trims works on a copy, so s keeps its blanks for the next line; the default
    // set takes spaces, tabs, CR and LF.
    EXPECT_EQ(S(CString(s).TrimLeft()), "x y \r\n");
    EXPECT_EQ(S(CString(s).TrimRight()), " \t x y");
    EXPECT_EQ(S(s.Trim()), "x y");
    EXPECT_EQ(S(CString("--a--").Trim('-')), "a");
    EXPECT_EQ(S(CString("xyaxy").Trim("xy")), "a");
    EXPECT_EQ(S(CString("   ").Trim()), "");
    // An empty set trims nothing.
    EXPECT_EQ(S(CString("ab").TrimRight("")), "ab");
}

TEST(CString, CaseAndComparison)
{
    EXPECT_EQ(S(CString("aBc1").MakeUpper()), "ABC1");
    EXPECT_EQ(S(CString("aBc1").MakeLower()), "abc1");
    EXPECT_EQ(S(CString("abc").MakeReverse()), "cba");
    // Compare gives exactly -1, 0 or 1 here.
    EXPECT_EQ(CString("abc").Compare("abd"), -1);
    EXPECT_EQ(CString("abc").Compare("abc"), 0);
    EXPECT_EQ(CString("b").Compare("abc"), 1);
    // Bytes compare unsigned: 0xE9 sorts after 'z'.
    EXPECT_GT(CString("\xE9").Compare("z"), 0);
    EXPECT_EQ(CString("Web Logins").CompareNoCase("WEB LOGINS"), 0);
    // Folding to lower case: '_' (0x5F) sorts before 'a' whatever the case.
    EXPECT_LT(CString("_x").CompareNoCase("Ax"), 0);
    EXPECT_GT(CString("b").CompareNoCase("A"), 0);
    // A text that begins the other sorts first; bytes compare unsigned; a
    // text of any length folds and compares the same way.
    EXPECT_LT(CString("ab").CompareNoCase("AB c"), 0);
    EXPECT_GT(CString("AB c").CompareNoCase(CString("ab")), 0);
    EXPECT_GT(CString("\xE9").CompareNoCase("Z"), 0);
    const CString longer = CString('x', 300) + "A", longerLower = CString('X', 300) + "a";
    EXPECT_EQ(longer.CompareNoCase(longerLower), 0);
    EXPECT_LT(longer.CompareNoCase(CString('x', 300) + "b"), 0);
    // A 301-byte text that begins with a 255-byte one sorts after it.
    EXPECT_GT(longer.CompareNoCase(CString('x', 255)), 0);
    EXPECT_TRUE(CString("a") == "a");
    EXPECT_TRUE("a" == CString("a"));
    EXPECT_TRUE(CString("a") != CString("b"));
    EXPECT_TRUE(CString("a") < CString("b"));
    EXPECT_TRUE(CString("a") < "b");
    EXPECT_TRUE("a" < CString("b"));
    EXPECT_TRUE(CString("b") > CString("a"));
    EXPECT_TRUE(CString("a") <= CString("a"));
    EXPECT_TRUE(CString("a") >= CString("a"));
    // Embedded zero bytes take part when both sides are strings.
    EXPECT_FALSE(CString("a\0b", 3) == CString("a"));
    // Hashing and equality of CString let the two "x" entries collapse into one.
    std::unordered_set<CString> set{CString("x"), CString("y"), CString("x")};
    EXPECT_EQ(set.size(), 2u);
}

TEST(CString, Concatenation)
{
    CString a("ab");
    a += "cd";
    a += 'e';
    a += CString("f");
    EXPECT_EQ(S(a), "abcdef");
    EXPECT_EQ(S(CString("x") + "y"), "xy");
    EXPECT_EQ(S("x" + CString("y")), "xy");
    EXPECT_EQ(S(CString("x") + 'y'), "xy");
    EXPECT_EQ(S('x' + CString("y")), "xy");
    EXPECT_EQ(S(CString("x") + CString("y")), "xy");
    // Only the first two bytes of "ghi" are appended.
    a.Append("ghi", 2);
    a.AppendChar('!');
    EXPECT_EQ(S(a), "abcdefgh!");
}

TEST(CString, TokenizeWalksTokensAndEnds)
{
    // Leading, doubled and trailing delimiters give no empty tokens; the loop checks pos, not tok,
    // because the call after the last token returns an empty text and sets pos to -1.
    const CString s(";;a;bb;;c;");
    std::vector<std::string> got;
    int pos = 0;
    CString tok = s.Tokenize(";", pos);
    while (pos != -1) {
        got.push_back(S(tok));
        tok = s.Tokenize(";", pos);
    }
    EXPECT_EQ(got, (std::vector<std::string>{"a", "bb", "c"}));
    EXPECT_TRUE(tok.IsEmpty());

    pos = 0;
    EXPECT_EQ(S(CString("a,b").Tokenize(",", pos)), "a");
    // pos moves past the delimiter: 2 after "a", then 4, one past the end, after "b".
    EXPECT_EQ(pos, 2);
    EXPECT_EQ(S(CString("a,b").Tokenize(",", pos)), "b");
    EXPECT_EQ(pos, 4);
    EXPECT_TRUE(CString("a,b").Tokenize(",", pos).IsEmpty());
    EXPECT_EQ(pos, -1);

    // Without delimiters the rest is one token, and the next call ends.
    pos = 1;
    EXPECT_EQ(S(CString("abc").Tokenize("", pos)), "bc");
    EXPECT_TRUE(CString("abc").Tokenize("", pos).IsEmpty());
    EXPECT_EQ(pos, -1);

    pos = -1;
    // Starting from -1, the value that marks the end, throws instead of restarting.
    EXPECT_THROW(CString("a").Tokenize(",", pos), CInvalidArgException);
}

TEST(CString, Format)
{
    CString s;
    // %04X pads 0xAB to "00AB".
    s.Format("%d-%s-%04X", -7, "x", 0xABu);
    EXPECT_EQ(S(s), "-7-x-00AB");
    s.AppendFormat("|%c", 'z');
    EXPECT_EQ(S(s), "-7-x-00AB|z");
    // Longer than any fixed first buffer.
    std::string big(1000, 'q');
    s.Format("<%s>", big.c_str());
    EXPECT_EQ(S(s), "<" + big + ">");
    s.Format("%s", "");
    EXPECT_TRUE(s.IsEmpty());
}

TEST(CString, Buffers)
{
    CString s("abc");
    // GetBuffer(10) leaves room for ten characters and the terminator, hence the snprintf size 11.
    char* p = s.GetBuffer(10);
    std::snprintf(p, 11, "%s", "0123456789");
    s.ReleaseBuffer();
    EXPECT_EQ(S(s), "0123456789");
    p = s.GetBuffer(4);  // never shrinks
    p[2] = 0;
    s.ReleaseBuffer();
    EXPECT_EQ(S(s), "01");
    p = s.GetBufferSetLength(3);
    p[2] = 'x';
    s.ReleaseBuffer(3);
    EXPECT_EQ(S(s), std::string("01x"));
    EXPECT_THROW(s.ReleaseBuffer(4), CInvalidArgException);
    s.Truncate(1);
    EXPECT_EQ(S(s), "0");
    EXPECT_THROW(s.Truncate(2), CInvalidArgException);
}

TEST(CString, LoadStringUsesRegisteredEntries)
{
    CString s("old");
    // An unregistered id returns false and still empties the string, so "old" is gone.
    EXPECT_FALSE(s.LoadString(64999));
    EXPECT_TRUE(s.IsEmpty());
    ZvRegisterString(64998, "Field 1");
    EXPECT_TRUE(s.LoadString(64998));
    EXPECT_EQ(S(s), "Field 1");
    ZvRegisterString(64997, "%d records in %s");
    s.Format(64997u, 3, "Notes");
    EXPECT_EQ(S(s), "3 records in Notes");
    s.Format(64999u, 3);
    EXPECT_TRUE(s.IsEmpty());
}

}  // namespace

#if defined(_WIN32)
namespace {
// Windows folds the letters of the ANSI code page (here the Western one,
// where 0xC9 and 0xE9 are the two cases of E acute).
TEST(CString, CaseFoldingFollowsTheAnsiCodePage)
{
    // The expected bytes hold only in code page 1252, so other machines skip.
    if (GetACP() != 1252) GTEST_SKIP() << "ANSI code page " << GetACP();
    EXPECT_EQ(CString("\xC9t\xC9").CompareNoCase("\xE9T\xE9"), 0);
    EXPECT_EQ(S(CString("\xE9").MakeUpper()), "\xC9");
}
}  // namespace
#endif

// A string leaves no copy of its text in the memory it lets go of: the
// object's own room (a short text) is zeroed when it is destroyed, and a text
// that grows or is replaced keeps its value intact all along.
TEST(CString, ItsTextIsOverwrittenWhenItGoes)
{
    // Built in raw storage with placement new and destroyed by hand, so the object's bytes can
    // still be read after its destructor ran.
    alignas(CString) unsigned char room[sizeof(CString)];
    auto* s = new (room) CString("PIN 4711");
    *s += "-x";
    s->~CString();
    // Copies every byte of the object's own storage and checks that no part of the text survived.
    const std::string bytes(reinterpret_cast<const char*>(room), sizeof room);
    EXPECT_EQ(std::string::npos, bytes.find("4711"));

    CString grown("start");
    for (int i = 0; i < 200; ++i) grown += "value-";
    grown.Insert(0, "head ");
    grown.Replace("value", "v");
    EXPECT_EQ(0, grown.Find("head start"));
    // "head " and "start" are 5 bytes each, and each of the 200 "value-" pieces shrinks to "v-", 2
    // bytes: 5 + 5 + 400 = 410.
    EXPECT_EQ(5 + 5 + 200 * 2, grown.GetLength());
    CString moved;
    moved = std::move(grown);
    CString copied;
    copied = moved;
    copied = "short";
    EXPECT_EQ("short", std::string(copied));
    // Copying moved into copied and then overwriting copied leaves moved at its full 410 bytes.
    EXPECT_EQ(410, moved.GetLength());
}
