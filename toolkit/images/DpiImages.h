#pragma once
// The program's pictures at the display's text size. At 100 % each is the
// resource as it is. At a larger size a bitmap is scaled to the size that
// text size gives it from its large twin (a resource of the same id and of
// type "LARGEBITMAP": a BMP file of the picture drawn twice as large, which
// the build renders), and an icon from its largest image; a picture without
// either is scaled from itself. Resources are looked for in the resource
// module first, then in the program.
#include <windows.h>

#include "framework/BitmapButton.h"

// A bitmap resource; the caller owns it. Null when there is none.
HBITMAP LoadBitmapForDisplay(UINT id);
// An icon resource at the size of a square of `side` pixels at 100 %; the
// caller owns it. Null when there is none.
HICON LoadIconForDisplay(UINT id, int side);
// The button's faces (normal, pressed, focused and disabled; 0 for none),
// as CBitmapButton::LoadBitmaps loads them, at the display's text size.
BOOL LoadButtonFacesForDisplay(CBitmapButton& button, UINT normal, UINT pressed = 0, UINT focused = 0,
                               UINT disabled = 0);
