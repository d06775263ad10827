#pragma once
// Lengths the program's windows and pictures are designed in: pixels at 96
// pixels per logical inch, the display's 100 % text size. At a larger text
// size they grow in proportion. Portable.

constexpr int kDesignDpi = 96;

// A length of the design, at the given pixels per logical inch (rounded to
// the nearest pixel, as MulDiv rounds).
int ScaleToDpi(int length, int dpi);
// The other way: a length at the given DPI as a length of the design.
int ScaleFromDpi(int length, int dpi);
