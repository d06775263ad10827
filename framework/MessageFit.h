#pragma once
// Which lines of a message a box too small for it shows. A message that
// lists items (attachments, files, lines of a file) may need more lines than
// its screen holds; it keeps its first lines, then one line says how many
// lines follow unseen, then its last paragraph, which stands apart by a
// blank line and so keeps the question or the advice a message ends with.
// The box measures; the choice of lines is portable and tested on the host.
#include <functional>

#include "framework/CString.h"

// The line that stands for the lines left out.
extern const char kTextMoreLines[];

// The text itself when it fits; else its first lines that fit with the line
// that counts the rest (the first line at least) and its last paragraph
// when it has one of its own; else as much of its beginning as fits, ended
// by "...". fits measures a text; mostLines is the most lines the box could
// ever show, so that a text of many more is never measured whole.
CString FitMessageText(const CString& text, int mostLines, const std::function<bool(const CString&)>& fits);

// The text with every word wider than a line broken into pieces that each
// fit one, so that no box or label grows past its screen for a long file
// name: a piece ends after a path separator or other mark where one lies in
// its second half, else at the last character that fits. Only the first
// mostLines lines and the last mostLines / 4 + 1 are looked at (no other is
// ever shown), and only words of at least shortest characters are measured
// (narrower ones fit whatever they hold). fitsLine measures one piece.
CString BreakLongWords(const CString& text, int mostLines, int shortest,
                       const std::function<bool(const CString&)>& fitsLine);
