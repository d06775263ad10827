#pragma once
// The common spin control makes itself 16 pixels wide, whatever the text
// size, which leaves its arrows tiny beside a box grown with the text. This
// gives it the width of the system's own scroll arrows at the text size:
// beside its buddy on the buddy's right edge (the buddy gives up the room),
// or, with none, growing to the right from where it stands.
#include <windows.h>

void WidenSpinToScrollArrows(HWND spin);
