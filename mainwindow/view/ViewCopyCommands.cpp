// The main view's text to the clipboard as the program's own, which the
// clipboard clearing then knows.
#include "mainwindow/view/ZorvikanDesktopView.h"

#include <cstring>

bool CZorvikanDesktopView::CopyTextToClipboard(const CString& text)
{
    if (!::OpenClipboard(m_hWnd)) return false;
    bool copied = false;
    if (::EmptyClipboard()) {
        const size_t size = static_cast<size_t>(text.GetLength()) + 1;
        if (HGLOBAL memory = ::GlobalAlloc(GMEM_MOVEABLE, size)) {
            if (void* bytes = ::GlobalLock(memory)) {
                std::memcpy(bytes, (LPCSTR)text, size);
                ::GlobalUnlock(memory);
                copied = ::SetClipboardData(CF_TEXT, memory) != nullptr;
            }
            if (!copied) ::GlobalFree(memory);
        }
    }
    ::CloseClipboard();
    // Only a copy that reached the clipboard leaves something to clear.
    if (copied) GetLock().Clipboard().NoteCopied(::GetClipboardSequenceNumber());
    return copied;
}
