#pragma once
// Fitting one line of text into a pixel width, and measuring and drawing
// text that may be a record's value (windows only). The system's ANSI text
// functions convert the text into UTF-16 memory of their own and free it
// unwiped; these convert it themselves into memory they wipe.
#include <windows.h>

#include "framework/CString.h"

// The text's width in pixels (GetTextExtentPoint32), 0 when it has none.
int MeasureTextWidth(HDC dc, const char* text, int length);
// GetTextExtentPoint32 of the text: its width and height.
SIZE MeasureText(HDC dc, const char* text, int length);
// DrawText of the text (no DT_MODIFYSTRING).
int DrawTextLine(HDC dc, const char* text, int length, RECT* rect, UINT flags);
// TextOut of the text.
BOOL DrawTextAt(HDC dc, int x, int y, const char* text, int length);

// Number of leading characters that stay narrower than width; the text's
// length when all of it does; -1 for a width of 0 or less.
int CountCharsThatFit(HDC dc, const CString& text, int width);

// The text with each word (blanks and line ends apart) that is wider than
// width broken into lines that are not: after the last backslash that fits,
// else after the last character that fits. A word-wrapping label shows a
// long folder path whole this way, which it would cut at its edge; the rest
// it wraps itself.
CString BreakWordsToFit(HDC dc, const CString& text, int width);

// Draws the text on one line in rect, cut and ended with "..." when it is too
// wide; returns the width of what was drawn.
int DrawTextWithEllipsis(HDC dc, const CString& text, const RECT& rect, UINT flags);
