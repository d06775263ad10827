#pragma once
// The character set of a text to import. Files and clipboard texts of the
// program's own are in the program's code page (the Western one, 1252), as
// its texts are; other programs now write UTF-8. A text is read as UTF-8
// when it begins with UTF-8's byte-order mark, or, unless it begins with one
// of the program's own header lines, when it is valid UTF-8 and not plain
// ASCII (a text in the code page with any letter beyond ASCII is seldom
// valid UTF-8; the program's own text is read as it was written, whatever
// its values, such as "pw\xC2\xA3x", happen to look like). It is then
// converted to the code page, a character the code page cannot hold
// becoming '?', and the lines where that happened are named. Any other text
// is taken byte for byte, as always.
#include <cstddef>
#include <string>
#include <vector>

// 3 when the text begins with UTF-8's byte-order mark, else 0.
size_t Utf8MarkLength(const char* text, size_t length);

struct ImportTextDecoding {
    // The text was read as UTF-8 (and converted).
    bool utf8 = false;
    // ... without a byte-order mark that said so: taken for UTF-8 because
    // it is valid UTF-8, which a text in the code page may be too.
    bool guessed = false;
    // Lines holding a character the code page cannot hold (or bytes that
    // are not UTF-8 after a byte-order mark), each replaced by '?'; their
    // numbers (from 1) up to the first `reportedLines`.
    int replacedLines = 0;
    std::vector<int> replacedAt;
};

// The text in the program's code page: converted into converted when it is
// UTF-8 (the result says so), else left alone (converted stays empty and
// text is read as it is). Line numbers count lines as the import does: a
// line ends at LF, CR LF or a lone CR.
ImportTextDecoding DecodeImportText(const std::string& text, std::string& converted, size_t reportedLines);
