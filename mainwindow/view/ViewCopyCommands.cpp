// The main view's text to the clipboard as the program's own, which the
// clipboard clearing then knows.
#include "mainwindow/view/ZorvikanDesktopView.h"

#include <cstring>

#include "core/store/CutStore.h"
#include "framework/ModalSeam.h"

namespace {

// The bytes as a clipboard format; false when they could not be set.
bool SetClipboardBytes(UINT format, const char* bytes, size_t size)
{
    HGLOBAL memory = ::GlobalAlloc(GMEM_MOVEABLE, size);
    if (!memory) return false;
    bool set = false;
    if (void* at = ::GlobalLock(memory)) {
        std::memcpy(at, bytes, size);
        ::GlobalUnlock(memory);
        set = ::SetClipboardData(format, memory) != nullptr;
    }
    if (!set) ::GlobalFree(memory);
    return set;
}

}  // namespace

bool CZorvikanDesktopView::CopyTextToClipboard(const CString& text, UINT format, const std::string& bytes)
{
    // Another program (a clipboard viewer) may hold it open for a moment: a
    // copy waits that moment out, and one that still cannot is said, never
    // lost without a word.
    const int kTries = 10;
    const DWORD kPauseMs = 20;
    bool open = ::OpenClipboard(m_hWnd) != FALSE;
    for (int tried = 1; !open && tried < kTries; ++tried) {
        ::Sleep(kPauseMs);
        open = ::OpenClipboard(m_hWnd) != FALSE;
    }
    if (!open) {
        AfxMessageBox("There was an error opening the Windows clipboard.", MB_OK);
        return false;
    }
    return PutTextOnOpenClipboard(text, format, bytes);
}

bool CZorvikanDesktopView::PutTextOnOpenClipboard(const CString& text, UINT format, const std::string& bytes)
{
    bool copied = false;
    if (::EmptyClipboard()) {
        // The extra format (a cut's) first: the text is never there without
        // it. A kill between the two leaves the mark alone, which names no
        // cut on the clipboard (CRecordClipboard).
        if (format) TellCutMoment("cut-clipboard-emptied");
        copied = !format || SetClipboardBytes(format, bytes.data(), bytes.size());
        if (copied && format) TellCutMoment("cut-mark-set");
        copied = copied && SetClipboardBytes(CF_TEXT, (LPCSTR)text, static_cast<size_t>(text.GetLength()) + 1);
        if (copied && format) TellCutMoment("cut-text-set");
        if (!copied && format) ::EmptyClipboard();
    }
    ::CloseClipboard();
    // Only a copy that reached the clipboard leaves something to clear.
    if (copied) GetLock().Clipboard().NoteCopied(::GetClipboardSequenceNumber());
    return copied;
}

bool CZorvikanDesktopView::AddToOpenClipboard(UINT format, const std::string& bytes)
{
    return SetClipboardBytes(format, bytes.data(), bytes.size());
}
