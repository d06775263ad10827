#pragma once
// A message box is never taller or wider than the screen it shows on: a text that
// would make it so is shortened (MessageFit.h) before the box is shown, so
// that its buttons stay in sight. The modal seam applies it to every box.
#include <windows.h>

#include "framework/CString.h"

// The text as the box of the owner's screen can show it.
CString FitMessageBoxText(HWND owner, const CString& text);
