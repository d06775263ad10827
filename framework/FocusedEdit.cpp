/*
 * Decides, for a frame, whether a key or a text command belongs to the focused edit box rather
 * than to the frame's accelerators. IsEditBoxKey sorts key messages by window class, modifiers and
 * key code. CanDoEditBoxCommand checks the box's style, enabled state, selection and the
 * clipboard, and DoEditBoxCommand sends the matching standard edit message.
 */
#include "framework/FocusedEdit.h"

namespace {

// GetKeyState sets the high bit, making the value negative, while the key is down.
bool IsDown(int key) { return ::GetKeyState(key) < 0; }

bool IsCharacterKey(UINT key)
{
    return key == VK_SPACE || (key >= '0' && key <= '9') || (key >= 'A' && key <= 'Z') ||
           (key >= VK_NUMPAD0 && key <= VK_DIVIDE) || (key >= VK_OEM_1 && key <= VK_OEM_3) ||
           (key >= VK_OEM_4 && key <= VK_OEM_8) || key == VK_OEM_102;
}

bool HasSelection(HWND edit)
{
    DWORD start = 0, end = 0;
    ::SendMessageA(edit, EM_GETSEL, (WPARAM)&start, (LPARAM)&end);
    // With only a caret, start equals end.
    return end > start;
}

LONG_PTR Style(HWND edit) { return ::GetWindowLongPtrA(edit, GWL_STYLE); }

}  // namespace

bool IsEditBox(HWND hwnd)
{
    char name[16] = {};
    return hwnd && ::GetClassNameA(hwnd, name, sizeof name) > 0 && lstrcmpiA(name, "Edit") == 0;
}

bool IsEditBoxKey(const MSG& msg)
{
    if (!IsEditBox(msg.hwnd)) return false;
    // Characters typed into the box are its own whatever made them.
    if (msg.message == WM_CHAR) return true;
    // Alt with any key stays the window's, and so do key-up and system-key messages.
    if (msg.message != WM_KEYDOWN || IsDown(VK_MENU)) return false;
    const UINT key = (UINT)msg.wParam;
    switch (key) {
    case VK_BACK:
    case VK_DELETE:
    case VK_INSERT:
    case VK_LEFT:
    case VK_RIGHT:
    case VK_UP:
    case VK_DOWN:
    case VK_HOME:
    case VK_END:
    case VK_PRIOR:
    case VK_NEXT: return true;
    default: break;
    }
    // With Ctrl down, only these five letters belong to the box; Ctrl+B, say, goes on to the
    // accelerators. Ctrl with the arrows or Delete was already accepted above.
    if (IsDown(VK_CONTROL)) return key == 'X' || key == 'C' || key == 'V' || key == 'A' || key == 'Z';
    return IsCharacterKey(key);
}

bool CanDoEditBoxCommand(HWND edit, EditBoxCommand command)
{
    const bool changeable = !(Style(edit) & ES_READONLY) && ::IsWindowEnabled(edit);
    switch (command) {
    case EditBoxCommand::Cut: return changeable && HasSelection(edit) && !(Style(edit) & ES_PASSWORD);
    // Copy leaves the text as it is, so a read-only or disabled box may still give up its
    // selection.
    case EditBoxCommand::Copy: return HasSelection(edit) && !(Style(edit) & ES_PASSWORD);
    case EditBoxCommand::Paste:
        return changeable && (::IsClipboardFormatAvailable(CF_TEXT) || ::IsClipboardFormatAvailable(CF_UNICODETEXT));
    case EditBoxCommand::Clear: return changeable && HasSelection(edit);
    case EditBoxCommand::SelectAll: return ::GetWindowTextLengthA(edit) > 0;
    case EditBoxCommand::Undo: return changeable && ::SendMessageA(edit, EM_CANUNDO, 0, 0) != 0;
    }
    return false;
}

void DoEditBoxCommand(HWND edit, EditBoxCommand command)
{
    switch (command) {
    case EditBoxCommand::Cut: ::SendMessageA(edit, WM_CUT, 0, 0); break;
    case EditBoxCommand::Copy: ::SendMessageA(edit, WM_COPY, 0, 0); break;
    case EditBoxCommand::Paste: ::SendMessageA(edit, WM_PASTE, 0, 0); break;
    case EditBoxCommand::Clear: ::SendMessageA(edit, WM_CLEAR, 0, 0); break;
    // Start 0 and end -1 select the whole text.
    case EditBoxCommand::SelectAll: ::SendMessageA(edit, EM_SETSEL, 0, -1); break;
    case EditBoxCommand::Undo: ::SendMessageA(edit, EM_UNDO, 0, 0); break;
    }
}
