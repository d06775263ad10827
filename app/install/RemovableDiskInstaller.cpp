#include "app/install/RemovableDiskInstaller.h"

#include <windows.h>
#include <shlobj.h>

#include "app/res/ShellDialogsRes.h"
#include "app/services/ZorvikanDesktopApp.h"
#include "core/os/DirTree.h"
#include "core/os/FileSystemOs.h"
#include "core/os/FileUtils.h"
#include "core/os/PathUtils.h"
#include "core/os/SystemInfo.h"
#include "core/prefs/AppPrefMgr.h"
#include "core/prefs/ProductNames.h"
#include "core/store/DatabaseMutex.h"
#include "core/store/KeptCopy.h"
#include "core/store/ReplacingFile.h"
#include "core/users/UserItem.h"
#include "framework/CException.h"
#include "framework/ModalSeam.h"
#include "toolkit/ToolkitIds.h"
#include "toolkit/progress/BasicProgressBar.h"

namespace {

const char kCaption[] = "Removable Disk installer";
const char kInProgress[] = "Installing to removable disk is in progress...";
const char kSucceeded[] = "Installation to removable disk succeeded.";
const char kTargetRefused[] =
    "Zorvikan cannot be installed inside its own data folder. Please choose another location.";
const char kDatabaseKept[] = "The removable disk held a copy of this user's database that differed from the one "
                             "installed. It was kept beside it as:\n%s";

bool IsThere(const CString& path) { return ::GetFileAttributesA(path.GetString()) != INVALID_FILE_ATTRIBUTES; }

void MakeFolder(const CString& folder) { ::CreateDirectoryA(folder.GetString(), nullptr); }

// Copies one file, overwriting. A source that is not there fails only when
// the installation needs it.
bool CopyOne(const CString& source, const CString& destination, bool required)
{
    if (!IsThere(source)) return !required;
    return ::CopyFileA(source.GetString(), destination.GetString(), FALSE) != FALSE;
}

int LastError()
{
    const DWORD error = ::GetLastError();
    return error ? static_cast<int>(error) : -1;
}

// Puts the user's database in place of the disk's copy through the one way
// the program replaces a file. A copy on the disk that differs from it is
// kept beside it first (kept: where), and when it cannot be kept it is not
// replaced. 0 or the system's error.
int ReplaceDiskDatabase(const CString& source, const CString& target, CString& kept)
{
    std::string bytes;
    if (const int error = zvos::ReadWholeFile(source.Std(), bytes)) return error;
    if (zvos::AccessExists(target.Std())) {
        std::string onDisk;
        if (const int error = zvos::ReadWholeFile(target.Std(), onDisk)) return error;
        if (onDisk == bytes) return 0;
        if (const int error = KeepCopyBeside(target, ReplacedCopyStem(), "", onDisk, kept)) return error;
    }
    CReplacingFile out(target);
    if (const int error = out.Open()) return error;
    try {
        out.GetFile().Write(bytes.data(), static_cast<UINT>(bytes.size()));
    } catch (const CFileException& e) {
        return e.m_lOsError > 0 ? static_cast<int>(e.m_lOsError) : -1;
    } catch (const CException&) {
        return -1;
    }
    return out.Commit();
}

// Copies the user's folder onto the disk's copy of it, overwriting; its
// database goes through ReplaceDiskDatabase. 0 or the first error.
int CopyUserFolder(const CString& source, const CString& destination, CString& kept)
{
    if (!IsThere(destination)) MakeFolder(destination);
    const CString database = JoinPath(source, kDatabaseFileName);
    if (IsThere(database)) {
        if (const int error = ReplaceDiskDatabase(database, JoinPath(destination, kDatabaseFileName), kept))
            return error;
    }
    WIN32_FIND_DATAA data;
    HANDLE find = ::FindFirstFileA(JoinPath(source, "*").GetString(), &data);
    if (find == INVALID_HANDLE_VALUE) return LastError();
    int result = 0;
    do {
        const CString name = data.cFileName;
        if (name == "." || name == ".." || name.CompareNoCase(kDatabaseFileName) == 0) continue;
        const CString from = JoinPath(source, name), to = JoinPath(destination, name);
        if (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
            result = CopyDirectoryTree(from, to);
        else if (!::CopyFileA(from.GetString(), to.GetString(), FALSE))
            result = LastError();
    } while (result == 0 && ::FindNextFileA(find, &data));
    ::FindClose(find);
    return result;
}

CString Lower(CString text)
{
    text.MakeLower();
    text.TrimRight("\\/");
    return text;
}

// True when inner is outer or lies below it.
bool IsWithin(const CString& inner, const CString& outer)
{
    const CString a = Lower(inner), b = Lower(outer);
    return !b.IsEmpty() && (a == b || a.Find(b + "\\") == 0);
}

}  // namespace

RemovableInstallPlan::RemovableInstallPlan() = default;
RemovableInstallPlan::~RemovableInstallPlan() = default;

std::unique_ptr<RemovableInstallPlan> CRemovableDiskInstaller::MakePlan(CUserItem* user)
{
    if (!user) return nullptr;
    auto manager = CAppPrefMgr::GetInstance();
    auto plan = std::make_unique<RemovableInstallPlan>();
    plan->user = std::make_unique<CUserItem>(user->GetRecord());
    plan->user->SetStandalone(user->IsStandalone());
    plan->user->SetId(user->GetId());
    plan->programFolder = GetAppDirectory();
    plan->dataRoot = manager->GetDataRoot();
    plan->safeKey = MakeSafeUserName(user->GetKeyName());
    plan->userFolder = manager->GetUserDirectory(user);
    plan->backupFolder = manager->GetUserBackupDirectory(user);
    plan->eventsLog = manager->GetEventsLogPath();
    plan->smartTypes = manager->GetSmartTypesPath(user);
    GetSpecialFolderPath(CSIDL_SYSTEM, plan->systemFolder);
    plan->prefsSection = CZorvikanDesktopApp::GetPrefsSection();
    return plan;
}

CRemovableDiskInstaller::CRemovableDiskInstaller(const RemovableInstallPlan& plan) : m_plan(plan) {}

bool CRemovableDiskInstaller::IsTargetAllowed(const CString& target) const
{
    const CString folder = JoinPath(target, kProductFolderName);
    return !IsWithin(folder, m_plan.dataRoot) && !IsWithin(m_plan.dataRoot, folder) &&
           !IsWithin(folder, m_plan.userFolder) && !IsWithin(folder, m_plan.backupFolder);
}

std::vector<CString> CRemovableDiskInstaller::CopyAll(const CString& target)
{
    std::vector<CString> failed;
    const CString folder = JoinPath(target, kProductFolderName);
    MakeFolder(folder);
    if (!IsThere(folder)) {
        failed.push_back(folder);
        return failed;
    }
    const CString& program = m_plan.programFolder;
    auto file = [&](const char* name, bool required) {
        const CString destination = JoinPath(folder, name);
        if (!CopyOne(JoinPath(program, name), destination, required)) failed.push_back(destination);
    };
    file("Zorvikan Desktop.exe", true);
    file("CVPlatformMgr.dll", true);
    file("sqlite3.dll", true);
    file("Zorvikan User Guide.pdf", false);
    {
        // The database file is copied whole, never while another process
        // writes it.
        const CString destination = JoinPath(folder, m_plan.safeKey);
        CDatabaseMutexLock lock;
        CString kept;
        if (!lock.IsLocked() || CopyUserFolder(m_plan.userFolder, destination, kept) != 0)
            failed.push_back(destination);
        if (!kept.IsEmpty()) m_kept.push_back(kept);
    }
    const CString prefsFolder = JoinPath(folder, kPreferencesFolderName);
    MakeFolder(prefsFolder);
    const CString prefsFile = JoinPath(prefsFolder, kPreferencesFileName);
    if (CAppPrefMgr::GetInstance()->CopyPreferencesTo(m_plan.prefsSection, prefsFile, m_plan.user.get()) != 1 ||
        !IsThere(prefsFile))
        failed.push_back(prefsFile);
    const CString eventsLog = JoinPath(prefsFolder, kEventsLogFileName);
    if (!CopyOne(m_plan.eventsLog, eventsLog, false)) failed.push_back(eventsLog);
    const CString smartFolder = JoinPath(folder, kSmartTypesFolderName);
    MakeFolder(smartFolder);
    MakeFolder(JoinPath(smartFolder, m_plan.safeKey));
    const CString smartTypes = JoinPath(JoinPath(smartFolder, m_plan.safeKey), kSmartTypesFileName);
    if (!CopyOne(m_plan.smartTypes, smartTypes, false)) failed.push_back(smartTypes);
    const CString backupFolder = JoinPath(folder, kBackupFolderName);
    MakeFolder(backupFolder);
    const CString backup = JoinPath(backupFolder, m_plan.safeKey);
    if (IsThere(m_plan.backupFolder) && CopyDirectoryTree(m_plan.backupFolder, backup) != 0) failed.push_back(backup);
    const CString dnssd = JoinPath(folder, "dnssd.dll");
    if (!m_plan.systemFolder.IsEmpty() && !CopyOne(JoinPath(m_plan.systemFolder, "dnssd.dll"), dnssd, false))
        failed.push_back(dnssd);
    const CString installers = JoinPath(folder, kInstallersFolderName);
    MakeFolder(installers);
    for (const char* name : {"Bonjour.msi", "wuwinstaller.exe"}) {
        const CString destination = JoinPath(installers, name);
        if (!CopyOne(JoinPath(program, name), destination, false)) failed.push_back(destination);
    }
    file(kBrowserPluginFileName, false);
    return failed;
}

CString DescribeInstallResult(const std::vector<CString>& failed)
{
    if (failed.empty()) return kSucceeded;
    CString text = "Installation to removable disk did not complete. These could not be copied:";
    for (const CString& path : failed) text += "\n" + path;
    return text;
}

UINT RemovableDiskInstallThread(LPVOID param)
{
    std::unique_ptr<RemovableInstallPlan> plan(static_cast<RemovableInstallPlan*>(param));
    if (!plan || !plan->user || plan->programFolder.IsEmpty()) return 1;
    CString title;
    title.LoadString(IDS_CHOOSE_REMOVABLE_TARGET);
    CString target;
    if (!AfxGetModalSeam().BrowseForFolder(nullptr, title, nullptr, target) || target.IsEmpty()) return 1;
    CRemovableDiskInstaller installer(*plan);
    if (!installer.IsTargetAllowed(target)) {
        AfxGetModalSeam().MessageBox(nullptr, kTargetRefused, kCaption, MB_OK | MB_ICONERROR);
        return 1;
    }
    auto progress = CBasicProgressBar::GetInstance();
    if (!progress->BeginRun()) return 1;
    progress->SendProgress(WM_PROGRESSBAR_SET_CAPTION, kCaption);
    progress->SendProgress(WM_PROGRESSBAR_SET_TEXT, kInProgress);
    CString result;
    try {
        result = DescribeInstallResult(installer.CopyAll(target));
    } catch (...) {
        result = "Installation to removable disk failed.";
    }
    progress->SendProgress(WM_PROGRESSBAR_DONE, result.GetString());
    for (const CString& kept : installer.KeptCopies()) {
        CString text;
        text.Format(kDatabaseKept, kept.GetString());
        AfxGetModalSeam().MessageBox(nullptr, text, kCaption, MB_OK | MB_ICONINFORMATION);
    }
    return 1;
}

bool StartRemovableDiskInstall(CUserItem* user)
{
    std::unique_ptr<RemovableInstallPlan> plan = CRemovableDiskInstaller::MakePlan(user);
    if (!plan) return false;
    HANDLE thread = ::CreateThread(
        nullptr, 0, [](LPVOID p) -> DWORD { return RemovableDiskInstallThread(p); }, plan.get(), 0, nullptr);
    if (!thread) return false;
    plan.release();  // the thread owns it now
    ::CloseHandle(thread);
    return true;
}
