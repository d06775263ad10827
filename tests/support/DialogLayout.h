#pragma once
// Layout checks of a dialog as it is on screen: every shown control lies
// inside the dialog, no two shown controls overlap (group boxes and frames
// aside), none lies on a group box's frame, and every text fits its control
// in the control's own font, a list's headings their columns too. And a
// picture of a window, for a person to look at.
#include <windows.h>

#include <string>
#include <vector>

namespace zvtest {

// One line per fault: "control 1234 "text": what is wrong".
std::vector<std::string> DialogLayoutFaults(HWND dialog);

// A top-level window as the user gets it: the dialog's own faults or, for a
// property sheet, the sheet's (its buttons, tab and page apart and inside
// it) and its current page's; and the window not wider or taller than the
// work area of its screen (framework/DialogFit.h), and wholly on it.
std::vector<std::string> WindowLayoutFaults(HWND window);

// The text of a static or button that its control cannot show whole, or ""
// (word-wrapped statics by their height, the others by their width).
std::string CutText(HWND control);

// The headings of a report list that its columns cannot show whole, one
// line each ("" for a control that is not a list).
std::vector<std::string> CutHeadings(HWND list);

// Writes what the window shows as a 24-bit BMP file.
bool SaveWindowPicture(HWND window, const std::string& path);

}  // namespace zvtest
