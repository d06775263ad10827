/*
 * Sends one fixed filler text through each way text is handled: an edit box laid out on one line,
 * one that breaks it into words over several lines, and measuring and drawing on a memory device
 * context. Each edit box is made and destroyed at once, and the context gets its old font back
 * before it is deleted.
 */
#include "toolkit/FirstTexts.h"

#include <windows.h>

namespace {

// Words that break over the lines of a narrow box, and a line break.
const wchar_t kFiller[] =
    L"- - - - - - - - - - - - - - - - - - - - - - - - - - - - - - - - - - - - - - - - - - - - - - - -\r\n"
    L"- - - - - - - - - - - - - - - - - - - - - - - - - - - - - - - - - - - - - - - - - - - - - - - -";

// Sets the filler, selects its first three characters and types over them, so the box both lays
// out and edits the text.
void LayOutInEditBox(DWORD style, int width, int height)
{
    // The class the program's dialogs get (the common controls' when the
    // program's manifest asks for them).
    HWND edit =
        ::CreateWindowExW(0, L"EDIT", L"", WS_POPUP | style, 0, 0, width, height, nullptr, nullptr, nullptr, nullptr);
    // If no box can be made, this path is skipped and the caller goes on.
    if (!edit) return;
    ::SendMessageW(edit, WM_SETTEXT, 0, (LPARAM)kFiller);
    ::SendMessageW(edit, EM_SETSEL, 0, 3);
    ::SendMessageW(edit, WM_CHAR, L'-', 1);
    ::DestroyWindow(edit);
}

}  // namespace

void GiveTextPathsAFillerFirst()
{
    // The single-line box comes first, then the multi-line box, which breaks the filler's words
    // over 200 pixels.
    LayOutInEditBox(ES_AUTOHSCROLL, 200, 24);
    LayOutInEditBox(ES_MULTILINE | ES_WANTRETURN | ES_AUTOVSCROLL | WS_VSCROLL, 200, 100);
    HDC dc = ::CreateCompatibleDC(nullptr);
    if (!dc) return;
    const HGDIOBJ font = ::SelectObject(dc, ::GetStockObject(DEFAULT_GUI_FONT));
    // This is the number of characters without the terminating null: the array's size less one.
    constexpr int length = (int)(sizeof kFiller / sizeof kFiller[0]) - 1;
    RECT rect = {0, 0, 200, 100};
    ::DrawTextW(dc, kFiller, length, &rect, DT_WORDBREAK | DT_NOPREFIX | DT_CALCRECT);
    ::DrawTextW(dc, kFiller, length, &rect, DT_SINGLELINE | DT_END_ELLIPSIS | DT_NOPREFIX);
    SIZE size;
    // Holds one extent for each character, filled by GetTextExtentExPointW.
    int widths[length];
    ::GetTextExtentPoint32W(dc, kFiller, length, &size);
    ::GetTextExtentExPointW(dc, kFiller, length, 0, nullptr, widths, &size);
    ::ExtTextOutW(dc, 0, 0, 0, nullptr, kFiller, (UINT)length, nullptr);
    ::TextOutW(dc, 0, 0, kFiller, length);
    ::SelectObject(dc, font);
    ::DeleteDC(dc);
}
