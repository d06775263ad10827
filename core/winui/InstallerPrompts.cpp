/*
 * Offers to install missing helper software and runs the installer. A yes/no question comes first.
 * The installer is then found, either at a fixed place under the data root when IsRemovable holds
 * or through an open-file dialog, unless the caller already gives its path. An .msi is opened
 * through the shell and an .exe is started directly. Both are waited for while window messages
 * keep being dispatched, so the application's own windows stay responsive. The Offer methods
 * return 1 only when an installer was started and waited for.
 */
#include "core/winui/InstallerPrompts.h"

#include <shellapi.h>

#include <vector>

#include "core/prefs/AppPrefMgr.h"
#include "core/os/FileUtils.h"
#include "core/os/PathUtils.h"
#include "core/prefs/ProductNames.h"
#include "framework/ModalSeam.h"
#include "framework/Question.h"
#include "framework/WinApp.h"

namespace {

const char kInstallerFilter[] = "Installer Files (*.msi)|*.msi|Executables (*.exe)|*.exe||";

bool HasExtension(const CString& path, const char* extension)
{
    return GetExtensionOfPath(path).CompareNoCase(extension) == 0;
}

// Yes, No and the stop icon.
bool AskYesNo(HWND parent, const char* question)
{
    return CQuestion(question).Icon(MB_ICONSTOP).Owner(parent).Ask() == Answer::Yes;
}

}  // namespace

CString ChooseInstallerFile(HWND parent, const CString& filter, const CString& title)
{
    // Turns the '|'-separated filter into the NUL-separated list the dialog needs. The copy takes
    // the terminating NUL, each '|' becomes NUL, and one more NUL is added, so "A|*.a||" becomes
    // "A", "*.a", then empty entries ending the list.
    std::vector<char> filterText(filter.GetString(), filter.GetString() + filter.GetLength() + 1);
    for (char& c : filterText)
        if (c == '|') c = '\0';
    filterText.push_back('\0');
    char file[MAX_PATH] = "";
    OPENFILENAMEA ofn = {};
    ofn.lStructSize = sizeof ofn;
    ofn.hwndOwner = parent;
    ofn.lpstrFilter = filterText.data();
    ofn.lpstrFile = file;
    ofn.nMaxFile = MAX_PATH;
    ofn.lpstrTitle = title;
    ofn.Flags = OFN_FILEMUSTEXIST | OFN_PATHMUSTEXIST | OFN_HIDEREADONLY | OFN_NOCHANGEDIR;
    // A cancel or failure returns an empty path, which RunInstallerAndWait refuses.
    if (!AfxGetModalSeam().GetFileName(ofn, TRUE)) return CString();
    return CString(file);
}

void WaitForProcessPumping(HANDLE process)
{
    for (;;) {
        DWORD woke = ::MsgWaitForMultipleObjects(1, &process, FALSE, INFINITE, QS_ALLINPUT);
        if (woke != WAIT_OBJECT_0 + 1) return;  // ended, or the handle cannot be waited on
        MSG msg;
        // Drains every queued message before waiting again. A WM_QUIT is posted anew so the outer
        // message loop still sees it, and the wait ends without the process having finished.
        while (::PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
            if (msg.message == WM_QUIT) {
                ::PostQuitMessage(int(msg.wParam));
                return;
            }
            ::TranslateMessage(&msg);
            ::DispatchMessageA(&msg);
        }
    }
}

bool ShellOpenAndWait(const CString& path)
{
    if (path.IsEmpty() || path.GetLength() >= MAX_PATH) return false;
    SHELLEXECUTEINFOA info = {};
    info.cbSize = sizeof info;
    // Asks for the process handle. A launch that yields no handle leaves nothing to wait on and
    // counts as failure.
    info.fMask = SEE_MASK_NOCLOSEPROCESS;
    info.lpVerb = "open";
    info.lpFile = path;
    info.nShow = SW_HIDE;
    if (!::ShellExecuteExA(&info) || !info.hProcess) return false;
    WaitForProcessPumping(info.hProcess);
    ::CloseHandle(info.hProcess);
    return true;
}

bool RunProcessAndWait(const CString& path)
{
    if (path.IsEmpty()) return false;
    STARTUPINFOA startup = {};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process = {};
    // path is the program to run, with no command line; the thread handle must also be closed
    // afterwards.
    if (!::CreateProcessA(path, nullptr, nullptr, nullptr, TRUE, 0, nullptr, nullptr, &startup, &process)) return false;
    WaitForProcessPumping(process.hProcess);
    ::CloseHandle(process.hProcess);
    ::CloseHandle(process.hThread);
    return true;
}

bool RunInstallerAndWait(const CString& path)
{
    if (path.IsEmpty()) return false;
    // The extension is compared without regard to case, so SETUP.MSI and setup.msi both count as
    // msi.
    if (HasExtension(path, "msi")) return ShellOpenAndWait(path);
    if (HasExtension(path, "exe")) return RunProcessAndWait(path);
    return false;
}

CString CAppPrefMgr::LocateBonjourInstaller(HWND parent)
{
    if (IsRemovable()) {
        // Only this fixed location is tried; a missing file gives an empty path and no dialog.
        CString path = JoinPath(JoinPath(GetDataRoot(), kInstallersFolderName), "Bonjour.msi");
        return FileExists(path) ? path : CString();
    }
    return ChooseInstallerFile(parent, kInstallerFilter, "Select the Bonjour installer file");
}

CString CAppPrefMgr::LocateWebUpdateInstaller(HWND parent)
{
    if (IsRemovable()) {
        CString path = JoinPath(JoinPath(GetDataRoot(), kInstallersFolderName), "wuwinstaller.exe");
        return FileExists(path) ? path : CString();
    }
    return ChooseInstallerFile(parent, kInstallerFilter,
                               "Please select the webupdate installer file to install the applcation");
}

int CAppPrefMgr::OfferBonjourInstall(HWND parent, const CString& installerPath)
{
    if (!AskYesNo(parent, "Bonjour service is not installed to the system, would like to install it now?")) return 0;
    // A given path skips locating. A cancelled dialog yields an empty path, and the result is then
    // 0.
    CString installer = installerPath.IsEmpty() ? LocateBonjourInstaller(parent) : installerPath;
    return RunInstallerAndWait(installer) ? 1 : 0;
}

int CAppPrefMgr::OfferWebUpdateInstall(HWND parent, const CString& installerPath)
{
    if (!AskYesNo(parent,
                  "Webupdate software not installed to update the application, Would you like to install it now?"))
        return 0;
    CString installer = installerPath.IsEmpty() ? LocateWebUpdateInstaller(parent) : installerPath;
    return RunInstallerAndWait(installer) ? 1 : 0;
}
