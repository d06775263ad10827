#include "toolkit/SecretDataExchange.h"

#include <utility>

#include "framework/CString.h"
#include "framework/DataExchange.h"

CSecretString GetSecretWindowText(HWND hWnd)
{
    CSecretString text;
    if (!hWnd) return text;
    // The length may be larger than the text (double-byte code pages); the
    // count copied is what counts.
    const int room = ::GetWindowTextLengthA(hWnd);
    char* buffer = text.GetBufferSetLength(room);
    text.Truncate(::GetWindowTextA(hWnd, buffer, room + 1));
    return text;
}

namespace {

// A filler of the length. For a box of many lines it is short words over
// short lines, laid out as quickly as a note: under Wine a box that breaks
// lines into words takes seconds over one word of thousands of characters.
CString Filler(HWND hWnd, int length)
{
    CString filler('*', length);
    if (!(::GetWindowLongA(hWnd, GWL_STYLE) & ES_MULTILINE)) return filler;
    char* text = filler.GetBuffer(length);
    for (int i = 7; i < length; i += 8) text[i] = ' ';
    for (int i = 62; i + 1 < length; i += 64) text[i] = '\r', text[i + 1] = '\n';
    filler.ReleaseBuffer(length);
    return filler;
}

}  // namespace

void WipeSecretWindowText(HWND hWnd)
{
    if (!hWnd) return;
    const int length = ::GetWindowTextLengthA(hWnd);
    if (length > 0) ::SetWindowTextA(hWnd, Filler(hWnd, length));
    ::SendMessageA(hWnd, EM_EMPTYUNDOBUFFER, 0, 0);
    ::SetWindowTextA(hWnd, "");
}

namespace {

BOOL CALLBACK WipeIfEditBox(HWND hWnd, LPARAM)
{
    char className[16] = {};
    ::GetClassNameA(hWnd, className, sizeof className);
    if (lstrcmpiA(className, "Edit") == 0) WipeSecretWindowText(hWnd);
    if (lstrcmpiA(className, "ListBox") == 0) WipeListBox(hWnd);
    return TRUE;
}

}  // namespace

void WipeListBox(HWND hWnd)
{
    if (!hWnd) return;
    // A list box keeps strings unless it is owner-drawn without them (the
    // style bit is set only on owner-drawn ones).
    const LONG style = ::GetWindowLongA(hWnd, GWL_STYLE);
    if ((style & (LBS_OWNERDRAWFIXED | LBS_OWNERDRAWVARIABLE)) && !(style & LBS_HASSTRINGS)) return;
    // Each text freed is at once replaced by a filler of its size, which
    // takes the memory it left.
    const int count = (int)::SendMessageA(hWnd, LB_GETCOUNT, 0, 0);
    for (int i = 0; i < count; ++i) {
        const LRESULT length = ::SendMessageA(hWnd, LB_GETTEXTLEN, (WPARAM)i, 0);
        if (length <= 0) continue;
        ::SendMessageA(hWnd, LB_DELETESTRING, (WPARAM)i, 0);
        ::SendMessageA(hWnd, LB_INSERTSTRING, (WPARAM)i, (LPARAM)(LPCSTR)CString('*', (int)length));
    }
    ::SendMessageA(hWnd, LB_RESETCONTENT, 0, 0);
}

void WipeEditBoxes(HWND hParent)
{
    if (hParent) ::EnumChildWindows(hParent, &WipeIfEditBox, 0);
}

void DDX_Text(CDataExchange* pDX, int nIDC, CSecretString& value)
{
    HWND hControl = pDX->PrepareEditCtrl(nIDC);
    if (pDX->m_bSaveAndValidate)
        value = GetSecretWindowText(hControl);
    else if (hControl)
        ::SetWindowTextA(hControl, value.c_str());
}

void DDV_MaxChars(CDataExchange* pDX, const CSecretString& value, int nChars)
{
    // Only the length is checked, so a stand-in of that length carries no
    // part of the secret.
    DDV_MaxChars(pDX, CString('*', value.GetLength()), nChars);
}
