#pragma once
// Editing belongs to the edit box that has the keyboard focus. A frame
// translates its accelerators before the focused control sees a key, so its
// Ctrl+X, Ctrl+C, Ctrl+V, Ctrl+A and Del would otherwise reach the view's
// commands (cut, copy, paste, select or delete what the view shows) while a
// person types in an edit box of the window. The frame asks these two
// questions instead (FrameWnd.h): a key an edit box answers itself is left
// to the edit box, and a text command of the frame (the Edit menu's Cut,
// Copy, Paste, Select All) acts on the text of its focused edit box.
#include <windows.h>

// What a text command does to an edit box.
enum class EditBoxCommand { Cut, Copy, Paste, Clear, SelectAll, Undo };

// The window is an edit box: the system's "Edit" class (a combo box's own
// edit included).
bool IsEditBox(HWND hwnd);
// The key message is one the edit box it goes to answers itself: typing,
// moving the caret and selecting, deleting, and its clipboard keys (Ctrl+X,
// C, V, A, Z and Insert, Shift+Insert and Shift+Del). A key with Alt, a
// function key, Enter, Tab, Esc and any other Ctrl key stay the window's.
bool IsEditBoxKey(const MSG& msg);
// Whether the command can act on the edit box now: Cut and Copy need a
// selection (never of a password box), Cut, Paste and Clear a box that may
// be changed, Paste text on the clipboard, Select All text, Undo something
// to undo.
bool CanDoEditBoxCommand(HWND edit, EditBoxCommand command);
// Carries the command out on the edit box, as its own keys would.
void DoEditBoxCommand(HWND edit, EditBoxCommand command);
