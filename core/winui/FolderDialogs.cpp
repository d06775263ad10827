/*
 * Wraps the shell's folder browser and the framework's Save As dialog. RunBrowseDialog shows the
 * browser and turns the chosen item into a path. One of two callbacks steers it. BrowseCallback
 * keeps the latest selection in g_browseSelection so that a name typed in the edit box can be
 * joined to that folder by OnBrowseValidateFailed, which offers to create it. ChooseCallback
 * selects the start folder that ChooseFolder passes in, and disables OK for items that are not
 * usable folders. Messages and questions go through the modal seam.
 */
#include "core/winui/FolderDialogs.h"

#include <commdlg.h>
#include <io.h>
#include <shellapi.h>
#include <shlobj.h>

#include <vector>

#include "framework/CommonDialogs.h"
#include "framework/ModalSeam.h"
#include "framework/Question.h"
#include "framework/Wnd.h"

namespace {

// The folder selected in the open create-folder dialog; written only by its
// callback.
char g_browseSelection[MAX_PATH];

const char kCaption[] = "Zorvikan Desktop";

// One OK button under the application's caption, shown through the modal seam rather than by
// calling MessageBox directly.
void ShowMessage(HWND owner, const char* text) { AfxGetModalSeam().MessageBox(owner, text, kCaption, MB_OK); }

void FreePidl(LPITEMIDLIST pidl)
{
    if (pidl) CoTaskMemFree(pidl);
}

// Shows the folder browser; the chosen folder into path, false when the user
// cancelled or the choice is no file-system folder.
bool RunBrowseDialog(BROWSEINFOA& info, CString& path)
{
    // A null item list means the user cancelled. The item list is released with CoTaskMemFree once
    // its path has been read, and path stays as it was whenever false is returned.
    LPITEMIDLIST pidl = SHBrowseForFolderA(&info);
    if (!pidl) return false;
    char chosen[MAX_PATH];
    const bool ok = SHGetPathFromIDListA(pidl, chosen) != FALSE;
    FreePidl(pidl);
    if (ok) path = chosen;
    return ok;
}

int CALLBACK BrowseCallback(HWND dialog, UINT message, LPARAM param, LPARAM)
{
    switch (message) {
    // Each change of selection is recorded, so that a typed name is later placed under the folder
    // the user last picked.
    case BFFM_SELCHANGED: {
        char path[MAX_PATH];
        if (SHGetPathFromIDListA(reinterpret_cast<LPCITEMIDLIST>(param), path))
            lstrcpynA(g_browseSelection, path, MAX_PATH);
        return 0;
    }
    case BFFM_VALIDATEFAILEDA:
        // The text the user typed comes in param; the reply from OnBrowseValidateFailed decides
        // whether the dialog closes.
        return OnBrowseValidateFailed(dialog, CString(g_browseSelection),
                                      CString(reinterpret_cast<const char*>(param)));
    default: return 0;
    }
}

int CALLBACK ChooseCallback(HWND dialog, UINT message, LPARAM param, LPARAM data)
{
    if (message == BFFM_INITIALIZED) {
        SetWindowLongA(dialog, GWL_STYLE, GetWindowLongA(dialog, GWL_STYLE) & ~0x2000L);
        // Removes the title bar's context-help button.
        SetWindowLongA(dialog, GWL_EXSTYLE,
                       GetWindowLongA(dialog, GWL_EXSTYLE) & ~static_cast<LONG>(WS_EX_CONTEXTHELP));
        // data is ChooseFolder's start buffer, passed in through BROWSEINFO's lParam; TRUE says it
        // holds a path, not an item list.
        SendMessageA(dialog, BFFM_SETSELECTIONA, TRUE, data);
    } else if (message == BFFM_SELCHANGED) {
        LPCITEMIDLIST pidl = reinterpret_cast<LPCITEMIDLIST>(param);
        char path[MAX_PATH];
        bool usable = false;
        // An item counts as usable only when it has a file-system path, that path exists, and the
        // shell does not mark it as a shortcut.
        if (SHGetPathFromIDListA(pidl, path) && _access(path, 0) == 0) {
            SHFILEINFOA info = {};
            info.dwAttributes = SFGAO_LINK;
            SHGetFileInfoA(reinterpret_cast<LPCSTR>(pidl), 0, &info, sizeof info, SHGFI_PIDL | SHGFI_ATTRIBUTES);
            usable = (info.dwAttributes & SFGAO_LINK) == 0;
        }
        if (!usable) EnableWindow(GetDlgItem(dialog, IDOK), FALSE);
    }
    return 0;
}

CString LoadTitle(UINT id)
{
    CString title;
    // Id 0 gives an empty title without a resource lookup.
    if (id != 0) title.LoadString(id);
    return title;
}

}  // namespace

int OnBrowseValidateFailed(HWND dialog, const CString& selectedFolder, const CString& typed)
{
    // For example, selection C:\Data and typed Logs give C:\Data\Logs.
    const CString candidate = selectedFolder + "\\" + typed;
    // The typed text is tested as given, so a relative name is resolved against the current
    // directory, not against the selection.
    if (_access(typed.GetString(), 0) == 0) {
        ShowMessage(dialog, "Can't create directory. A file with that name already exists.");
        return 1;
    }
    CString question;
    question.Format("Create directory \"%s\"?", candidate.GetString());
    if (CQuestion(question).Caption(kCaption).Owner(dialog).Ask() == Answer::Yes) {
        // On success the dialog moves its selection to the new folder, so the user can confirm it
        // with OK.
        if (CreateDirectoryA(candidate.GetString(), nullptr))
            SendMessageA(dialog, BFFM_SETSELECTIONA, TRUE, reinterpret_cast<LPARAM>(candidate.GetString()));
        else
            ShowMessage(dialog, "Can't create directory.");
    }
    return 1;
}

bool BrowseForFolder(HWND parent, const CString& title, CString& path)
{
    std::vector<char> display(MAX_PATH, '\0');
    BROWSEINFOA info = {};
    info.hwndOwner = parent;
    info.pszDisplayName = display.data();
    info.lpszTitle = title.GetString();
    // The edit box together with BIF_VALIDATE is what makes a typed name that is not an existing
    // folder reach BrowseCallback as BFFM_VALIDATEFAILEDA.
    info.ulFlags = BIF_RETURNONLYFSDIRS | BIF_EDITBOX | BIF_VALIDATE | BIF_NEWDIALOGSTYLE;
    info.lpfn = BrowseCallback;
    return RunBrowseDialog(info, path);
}

CString BrowseForFolderWithTitleId(HWND parent, UINT titleId)
{
    CString path;
    // RunBrowseDialog leaves path untouched on cancel; emptying it makes the cancelled result
    // empty either way.
    if (!BrowseForFolder(parent, LoadTitle(titleId), path)) path.Empty();
    return path;
}

bool ChooseFolder(HWND parent, const CString& title, CString& path)
{
    // The start folder: the path's current value (at most 518 bytes are
    // taken, as the dialog's start buffer holds), else the current directory.
    char start[520] = {};
    if (!path.IsEmpty())
        lstrcpynA(start, path.GetString(), 519);
    else
        GetCurrentDirectoryA(sizeof start, start);
    char display[MAX_PATH] = {};
    BROWSEINFOA info = {};
    info.hwndOwner = parent;
    info.pszDisplayName = display;
    info.lpszTitle = title.GetString();
    info.ulFlags = BIF_RETURNONLYFSDIRS | BIF_VALIDATE | BIF_NEWDIALOGSTYLE;
    info.lpfn = ChooseCallback;
    info.lParam = reinterpret_cast<LPARAM>(start);
    // path is both the start folder and the result; it keeps its old value when the user cancels.
    return RunBrowseDialog(info, path);
}

bool ChooseFolderWithTitleId(HWND parent, UINT titleId, CString& path)
{
    return ChooseFolder(parent, LoadTitle(titleId), path);
}

bool ShowSaveFileDialog(HWND parent, const CString& title, const CString& filter, CString& path,
                        const CString& startFolder)
{
    // The framework's save dialog: through the modal seam, and a name typed
    // without an extension gets the one of the filter chosen.
    CFileDialog dialog(FALSE, nullptr, nullptr, OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT,
                       filter.IsEmpty() ? nullptr : filter.GetString(), parent ? CWnd::FromHandle(parent) : nullptr);
    if (!title.IsEmpty()) dialog.m_ofn.lpstrTitle = title.GetString();
    if (!startFolder.IsEmpty()) dialog.m_ofn.lpstrInitialDir = startFolder.GetString();
    const bool ok = dialog.DoModal() == IDOK;
    path = dialog.GetPathName();
    return ok;
}
