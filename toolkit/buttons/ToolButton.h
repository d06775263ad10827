#pragma once
// Tool buttons, as a tool bar has them: a click presses one without taking
// the keyboard from the control that has it (the record list, the tree, the
// search box), so that the keys go on acting there once the button's command
// is done, a dialog it opened too. Tab still gives one the keyboard where it
// is a tab stop, and Space then presses it.
#include "framework/BitmapButton.h"

// For a button's WM_SETFOCUS, once the button has taken it: when a press of
// the mouse brought it, the keyboard goes back to the window that had it
// (the button takes it as it is pressed, before it holds the mouse).
void GiveBackClickFocus(HWND button, HWND previous);

class CToolButton : public CBitmapButton {
    DECLARE_DYNAMIC(CToolButton)
protected:
    void OnSetFocus(CWnd* pOldWnd);
    DECLARE_MESSAGE_MAP()
};
