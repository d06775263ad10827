/*
 * Routes every modal request through one replaceable CModalSeam. AfxGetModalSeam returns the
 * installed seam, or else a built-in default that calls the real windows. MessageBox picks an
 * owner and fits the text, then hands it to the virtual ShowMessageBox, so a seam that overrides
 * only ShowMessageBox still receives the fitted text. AfxMessageBox adds the application's name as
 * caption and an icon chosen by the buttons, then goes through the same seam.
 */
#include "framework/ModalSeam.h"

#include <shlobj.h>

#include <atomic>

#include "framework/MessageBoxFit.h"
#include "framework/WinApp.h"
#include "framework/Wnd.h"

namespace {

CModalSeam& DefaultSeam()
{
    // Built on first use, so the default needs no installing and stays in place while seams are
    // installed and removed.
    static CModalSeam real;
    return real;
}
// Null stands for the default seam; the pointer is atomic, so installing a seam and reading it
// from different threads never see a torn value.
std::atomic<CModalSeam*> g_seam{nullptr};

int CALLBACK BrowseCallback(HWND hWnd, UINT uMsg, LPARAM, LPARAM lpData)
{
    // lpData is the starting folder that BrowseForFolder put in bi.lParam; once the picker is up
    // it is told to select that path (TRUE: the parameter is a path string).
    if (uMsg == BFFM_INITIALIZED && lpData) ::SendMessageA(hWnd, BFFM_SETSELECTIONA, TRUE, lpData);
    return 0;
}
}  // namespace

CModalSeam& AfxGetModalSeam()
{
    CModalSeam* seam = g_seam.load();
    return seam ? *seam : DefaultSeam();
}

CModalSeam* AfxSetModalSeam(CModalSeam* pSeam) { return g_seam.exchange(pSeam); }

int CModalSeam::MessageBox(HWND hOwner, LPCSTR lpszText, LPCSTR lpszCaption, UINT nType)
{
    // A box asked for on the main window's thread without an owner is the
    // main window's all the same: it holds that window while it is up and
    // takes the keys. Other threads keep theirs apart.
    if (!hOwner) {
        const CWnd* main = AfxGetMainWnd();
        if (main && ::IsWindow(main->m_hWnd) &&
            ::GetWindowThreadProcessId(main->m_hWnd, nullptr) == ::GetCurrentThreadId())
            hOwner = AfxGetMessageBoxOwner();
    }
    // A null text is shown as an empty box rather than passed on as null.
    const CString fitted = FitMessageBoxText(hOwner, lpszText ? lpszText : "");
    return ShowMessageBox(hOwner, fitted, lpszCaption, nType);
}

int CModalSeam::ShowMessageBox(HWND hOwner, LPCSTR lpszText, LPCSTR lpszCaption, UINT nType)
{
    return ::MessageBoxA(hOwner, lpszText, lpszCaption, nType);
}

BOOL CModalSeam::GetFileName(OPENFILENAMEA& ofn, BOOL bOpen)
{
    return bOpen ? ::GetOpenFileNameA(&ofn) : ::GetSaveFileNameA(&ofn);
}

BOOL CModalSeam::ChooseFont(CHOOSEFONTA& cf) { return ::ChooseFontA(&cf); }

BOOL CModalSeam::ChooseColor(CHOOSECOLORA& cc) { return ::ChooseColorA(&cc); }

BOOL CModalSeam::PrintDlg(PRINTDLGA& pd) { return ::PrintDlgA(&pd); }

BOOL CModalSeam::BrowseForFolder(HWND hOwner, LPCSTR lpszTitle, LPCSTR lpszInitialFolder, CString& rPath)
{
    char display[MAX_PATH] = {};
    BROWSEINFOA bi{};
    bi.hwndOwner = hOwner;
    bi.pszDisplayName = display;
    bi.lpszTitle = lpszTitle;
    bi.ulFlags = BIF_RETURNONLYFSDIRS | BIF_NEWDIALOGSTYLE;
    bi.lpfn = &BrowseCallback;
    // An empty or null initial folder leaves lParam 0, so the callback selects nothing and the
    // picker opens at its own default.
    bi.lParam = (LPARAM)(lpszInitialFolder && *lpszInitialFolder ? lpszInitialFolder : nullptr);
    LPITEMIDLIST pidl = ::SHBrowseForFolderA(&bi);
    if (!pidl) return FALSE;
    char path[MAX_PATH] = {};
    // The item list is freed whether or not it has a file-system path; rPath is written only on
    // success.
    BOOL ok = ::SHGetPathFromIDListA(pidl, path);
    ::CoTaskMemFree(pidl);
    if (ok) rPath = path;
    return ok;
}

// FALSE lets the real modal loop go on to GetMessage and wait for a person.
BOOL CModalSeam::ModalIdle(CWnd&) { return FALSE; }

HWND AfxGetMessageBoxOwner()
{
    HWND owner = ::GetActiveWindow();
    if (!owner) {
        if (CWnd* main = AfxGetMainWnd()) owner = main->m_hWnd;
    }
    // The owner's last active popup, so a box raised while a dialog is up belongs to that dialog
    // rather than to the window beneath it.
    return owner ? ::GetLastActivePopup(owner) : nullptr;
}

int AfxMessageBox(LPCSTR lpszText, UINT nType, UINT)
{
    const HWND owner = AfxGetMessageBoxOwner();
    if (!(nType & MB_ICONMASK)) {
        // As the classic framework does: a plain box gets an icon by its buttons.
        UINT buttons = nType & MB_TYPEMASK;
        // Example: MB_YESNO with no icon bits becomes MB_YESNO | MB_ICONQUESTION; MB_RETRYCANCEL
        // gets no icon.
        if (buttons == MB_OK || buttons == MB_OKCANCEL)
            nType |= MB_ICONEXCLAMATION;
        else if (buttons == MB_YESNO || buttons == MB_YESNOCANCEL)
            nType |= MB_ICONQUESTION;
    }
    return AfxGetModalSeam().MessageBox(owner, lpszText, AfxGetAppName(), nType);
}

int AfxMessageBox(UINT nIDPrompt, UINT nType, UINT nIDHelp)
{
    CString text;
    text.LoadString(nIDPrompt);
    // A help id of -1 stands for the prompt's own id.
    return AfxMessageBox(text, nType, nIDHelp == (UINT)-1 ? nIDPrompt : nIDHelp);
}
