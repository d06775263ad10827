#pragma once
// The display's pixels per logical inch, as the system reads them at the
// start of the process (the text size the user chose), and the program's
// design lengths at that size.
#include "toolkit/dpi/DpiScale.h"

int DisplayDpi();
// A length of the design (pixels at 96 per inch) on the display.
int ForDisplay(int length);
