/*
 * Puts the system's file, font and colour dialogs and the folder picker behind small classes. Each
 * constructor fills the system's request structure once. DoModal picks the owner window at show
 * time, hands the structure to the modal seam and turns its boolean answer into IDOK or IDCANCEL.
 * The accessors then read the choice back from the same structure and buffers.
 */
#include "framework/CommonDialogs.h"

#include <cstring>
#include <string>

#include "framework/ModalSeam.h"
#include "framework/WinApp.h"
#include "framework/Wnd.h"

namespace {
// A parent that has a window wins. Otherwise the owner is the main window's last active popup, so
// a dialog opened from within another popup is owned by that popup. The owner is null when there
// is no main window.
HWND OwnerOf(CWnd* pParentWnd)
{
    if (pParentWnd && pParentWnd->m_hWnd) return pParentWnd->m_hWnd;
    CWnd* main = AfxGetMainWnd();
    HWND owner = main ? main->m_hWnd : nullptr;
    return owner ? ::GetLastActivePopup(owner) : nullptr;
}

// The extension of the first filter's first pattern ("csv" of
// "CSV Files (*.csv)|*.csv;*.txt|..."), empty when it is no plain "*.ext".
CString FirstFilterExtension(LPCSTR filter)
{
    const char* bar = filter ? strchr(filter, '|') : nullptr;
    if (!bar) return CString();
    std::string pattern(bar + 1);
    pattern = pattern.substr(0, pattern.find_first_of("|;"));
    if (pattern.compare(0, 2, "*.") != 0) return CString();
    pattern.erase(0, 2);
    // A filter with no '|' is already empty at the check for bar. "All|*.*" cuts to "*.*", which
    // becomes "*" after the erase, and the wildcard makes the result empty. "Text|*." leaves
    // nothing after the erase, so it is empty too.
    if (pattern.empty() || pattern.find_first_of("*?") != std::string::npos) return CString();
    return CString(pattern.c_str());
}
}  // namespace

// ---- CFileDialog ---------------------------------------------------------------

CFileDialog::CFileDialog(BOOL bOpenFileDialog, LPCSTR lpszDefExt, LPCSTR lpszFileName, DWORD dwFlags, LPCSTR lpszFilter,
                         CWnd* pParentWnd)
    : m_bOpenFileDialog(bOpenFileDialog), m_strDefExt(lpszDefExt), m_pParentWnd(pParentWnd)
{
    // A name typed without an extension into a save dialog gets one: the
    // extension of the filter chosen, else this default, which a save
    // dialog always has.
    if (!bOpenFileDialog && m_strDefExt.IsEmpty()) m_strDefExt = FirstFilterExtension(lpszFilter);
    // lstrcpynA truncates to the buffer and always terminates it. The system writes the chosen
    // path back into this same buffer.
    if (lpszFileName) lstrcpynA(m_szFileName, lpszFileName, sizeof(m_szFileName));
    if (lpszFilter) {
        // The system wants a run of zero-terminated name and pattern strings closed by an empty
        // one. Each '|' becomes a zero, and the two zeros pushed after it give the closing pair
        // even when the caller left off the final "||".
        m_filter.assign(lpszFilter, lpszFilter + strlen(lpszFilter));
        for (char& ch : m_filter)
            if (ch == '|') ch = '\0';
        m_filter.push_back('\0');
        m_filter.push_back('\0');
    }
    // The structure keeps raw pointers into m_szFileName, m_filter and m_strDefExt, which is why
    // copying is deleted and why m_filter must not be resized after this.
    m_ofn.lStructSize = sizeof(m_ofn);
    m_ofn.lpstrFile = m_szFileName;
    m_ofn.nMaxFile = sizeof(m_szFileName);
    m_ofn.Flags = dwFlags | OFN_EXPLORER | OFN_ENABLESIZING;
    m_ofn.lpstrFilter = m_filter.empty() ? nullptr : m_filter.data();
    m_ofn.lpstrDefExt = m_strDefExt.IsEmpty() ? nullptr : (LPCSTR)m_strDefExt;
    m_ofn.hInstance = AfxGetInstanceHandle();
}

INT_PTR CFileDialog::DoModal()
{
    m_ofn.hwndOwner = OwnerOf(m_pParentWnd);
    return AfxGetModalSeam().GetFileName(m_ofn, m_bOpenFileDialog) ? IDOK : IDCANCEL;
}

CString CFileDialog::GetFileName() const
{
    CString path(m_szFileName);
    int slash = path.ReverseFind('\\');
    // For "C:\data/out.csv" the backslash is at 2 and the slash at 7, so Mid(8) gives "out.csv".
    // With neither, slash stays -1 and the whole path comes back.
    if (path.ReverseFind('/') > slash) slash = path.ReverseFind('/');
    return path.Mid(slash + 1);
}

CString CFileDialog::GetFileExt() const
{
    CString name = GetFileName();
    int dot = name.ReverseFind('.');
    // Only the name's last dot counts, so "a.tar.gz" gives "gz", and a dot in a folder name is
    // never seen.
    return dot < 0 ? CString() : name.Mid(dot + 1);
}

CString CFileDialog::GetFileTitle() const
{
    CString name = GetFileName();
    int dot = name.ReverseFind('.');
    return dot < 0 ? name : name.Left(dot);
}

// ---- CFontDialog ----------------------------------------------------------------

CFontDialog::CFontDialog(const LOGFONTA* lplfInitial, DWORD dwFlags, HDC hdcPrinter, CWnd* pParentWnd)
    : m_pParentWnd(pParentWnd)
{
    m_cf.lStructSize = sizeof(m_cf);
    m_cf.lpLogFont = &m_lf;
    m_cf.Flags = dwFlags;
    m_cf.hDC = hdcPrinter;
    if (lplfInitial) {
        m_lf = *lplfInitial;
        // Without this flag the system ignores m_lf on entry. The flag is set only when an initial
        // font was given.
        m_cf.Flags |= CF_INITTOLOGFONTSTRUCT;
    }
}

INT_PTR CFontDialog::DoModal()
{
    m_cf.hwndOwner = OwnerOf(m_pParentWnd);
    m_cf.lpLogFont = &m_lf;
    if (!AfxGetModalSeam().ChooseFont(m_cf)) return IDCANCEL;
    // A negative lfHeight is a character height and a positive one a cell height, and both are
    // taken by magnitude. Tenths of a point are height × 720 / pixels per inch: lfHeight -16 at 96
    // dpi gives 16 × 720 / 96 = 120, that is 12 pt.
    if (m_cf.iPointSize == 0 && m_lf.lfHeight) {
        // A scripted or reused answer may give the height only: derive the size.
        HDC dc = ::GetDC(nullptr);
        m_cf.iPointSize =
            ::MulDiv(m_lf.lfHeight < 0 ? -m_lf.lfHeight : m_lf.lfHeight, 720, ::GetDeviceCaps(dc, LOGPIXELSY));
        ::ReleaseDC(nullptr, dc);
    }
    return IDOK;
}

// ---- CColorDialog -------------------------------------------------------------------

COLORREF* CColorDialog::GetSavedCustomColors()
{
    // A function-local static, initialised once to all white and shared by every CColorDialog in
    // the process. Custom colours set in one dialog are offered by the next.
    static COLORREF colors[16] = {RGB(255, 255, 255), RGB(255, 255, 255), RGB(255, 255, 255), RGB(255, 255, 255),
                                  RGB(255, 255, 255), RGB(255, 255, 255), RGB(255, 255, 255), RGB(255, 255, 255),
                                  RGB(255, 255, 255), RGB(255, 255, 255), RGB(255, 255, 255), RGB(255, 255, 255),
                                  RGB(255, 255, 255), RGB(255, 255, 255), RGB(255, 255, 255), RGB(255, 255, 255)};
    return colors;
}

CColorDialog::CColorDialog(COLORREF clrInit, DWORD dwFlags, CWnd* pParentWnd) : m_pParentWnd(pParentWnd)
{
    m_cc.lStructSize = sizeof(m_cc);
    m_cc.rgbResult = clrInit;
    // CC_RGBINIT makes clrInit the colour selected on opening.
    m_cc.Flags = dwFlags | CC_RGBINIT;
    m_cc.lpCustColors = GetSavedCustomColors();
}

INT_PTR CColorDialog::DoModal()
{
    m_cc.hwndOwner = OwnerOf(m_pParentWnd);
    return AfxGetModalSeam().ChooseColor(m_cc) ? IDOK : IDCANCEL;
}

// ---- Folder picker ------------------------------------------------------------------

BOOL AfxBrowseForFolder(CWnd* pOwner, LPCSTR lpszTitle, LPCSTR lpszInitialFolder, CString& rPath)
{
    return AfxGetModalSeam().BrowseForFolder(OwnerOf(pOwner), lpszTitle, lpszInitialFolder, rPath);
}
