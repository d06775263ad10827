#pragma once
// What the program's windows and the clipboard show, as text for assertions.
#include <windows.h>

#include <cstring>
#include <string>

#include "framework/CommonControls.h"

namespace zvtest {

// The clipboard's text; whenEmpty when it holds none.
inline std::string ClipboardText(const char* whenEmpty = "")
{
    if (!::OpenClipboard(nullptr)) return "<clipboard not opened>";
    std::string text = whenEmpty;
    if (HANDLE data = ::GetClipboardData(CF_TEXT)) {
        if (const char* bytes = static_cast<const char*>(::GlobalLock(data))) {
            text = bytes;
            ::GlobalUnlock(data);
        }
    }
    ::CloseClipboard();
    return text;
}

// Puts the text on the clipboard as CF_TEXT; false when it could not.
inline bool PutClipboardText(const std::string& text)
{
    if (!::OpenClipboard(nullptr)) return false;
    ::EmptyClipboard();
    HGLOBAL block = ::GlobalAlloc(GMEM_MOVEABLE, text.size() + 1);
    bool put = false;
    if (block) {
        std::memcpy(::GlobalLock(block), text.c_str(), text.size() + 1);
        ::GlobalUnlock(block);
        put = ::SetClipboardData(CF_TEXT, block) != nullptr;
        if (!put) ::GlobalFree(block);
    }
    ::CloseClipboard();
    return put;
}

// The same as another program puts it: its own characters (CF_UNICODETEXT);
// the system makes the code page's text of it on request.
inline bool PutClipboardUnicodeText(const std::u16string& text)
{
    if (!::OpenClipboard(nullptr)) return false;
    ::EmptyClipboard();
    const size_t bytes = (text.size() + 1) * sizeof(char16_t);
    HGLOBAL block = ::GlobalAlloc(GMEM_MOVEABLE, bytes);
    bool put = false;
    if (block) {
        std::memcpy(::GlobalLock(block), text.c_str(), bytes);
        ::GlobalUnlock(block);
        put = ::SetClipboardData(CF_UNICODETEXT, block) != nullptr;
        if (!put) ::GlobalFree(block);
    }
    ::CloseClipboard();
    return put;
}

// The tree as text: "type: child child; ...", every type node opened first
// as a click on its button opens it.
inline std::string TreeText(CTreeCtrl& tree)
{
    std::string text;
    for (HTREEITEM node = tree.GetRootItem(); node; node = tree.GetNextSiblingItem(node)) {
        tree.Expand(node, TVE_EXPAND);
        text += std::string(tree.GetItemText(node)) + ":";
        for (HTREEITEM child = tree.GetChildItem(node); child; child = tree.GetNextSiblingItem(child))
            text += " " + std::string(tree.GetItemText(child));
        text += "; ";
    }
    return text;
}

}  // namespace zvtest
