// Linked into every Windows test program: under the test runner
// (ZV_TEST_NO_MODAL names this program) nothing modal is ever shown. A test
// that forgot to script an answer gets "cancel" (a box ended as by Esc) and a
// line on stderr instead of a window that nobody will click. A program that
// the test starts inherits the setting but is not the one named; the
// program a user runs knows nothing of it.
#include <windows.h>

#include <cstdio>
#include <cstring>

#include "framework/ModalSeam.h"
#include "framework/Wnd.h"

namespace {

class CRefusingSeam : public CModalSeam {
public:
    int ShowMessageBox(HWND, LPCSTR lpszText, LPCSTR, UINT) override
    {
        Report("message box", lpszText);
        return kMessageBoxDismissed;
    }
    BOOL GetFileName(OPENFILENAMEA& ofn, BOOL) override { return Report("file dialog", ofn.lpstrTitle), FALSE; }
    BOOL ChooseFont(CHOOSEFONTA&) override { return Report("font dialog", nullptr), FALSE; }
    BOOL ChooseColor(CHOOSECOLORA&) override { return Report("colour dialog", nullptr), FALSE; }
    BOOL PrintDlg(PRINTDLGA&) override { return Report("print dialog", nullptr), FALSE; }
    BOOL BrowseForFolder(HWND, LPCSTR lpszTitle, LPCSTR, CString&) override
    {
        return Report("folder picker", lpszTitle), FALSE;
    }
    BOOL ModalIdle(CWnd& wndModal) override
    {
        char title[256] = {};
        ::GetWindowTextA(wndModal.m_hWnd, title, sizeof(title));
        Report("modal window", title);
        ::SendMessageA(wndModal.m_hWnd, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED),
                       (LPARAM)::GetDlgItem(wndModal.m_hWnd, IDCANCEL));
        if (wndModal.ContinueModal()) wndModal.EndModalLoop(IDCANCEL);
        return TRUE;
    }

private:
    static void Report(const char* what, const char* text)
    {
        fprintf(stderr, "unscripted %s: %s\n", what, text ? text : "");
        fflush(stderr);
    }
};

bool IsTestProgram()
{
    char wanted[MAX_PATH] = {};
    if (!::GetEnvironmentVariableA("ZV_TEST_NO_MODAL", wanted, MAX_PATH)) return false;
    char path[MAX_PATH] = {};
    ::GetModuleFileNameA(nullptr, path, MAX_PATH);
    const char* name = strrchr(path, '\\');
    name = name ? name + 1 : path;
    return lstrcmpiA(name, wanted) == 0;
}

CRefusingSeam g_refusing;
// Before any test runs; tests that install a seam of their own put this
// one back.
[[maybe_unused]] const bool g_refusingInstalled = IsTestProgram() && (AfxSetModalSeam(&g_refusing), true);

}  // namespace
