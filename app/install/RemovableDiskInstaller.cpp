#include "app/install/RemovableDiskInstaller.h"

#include <windows.h>
#include <shlobj.h>

#include "app/res/ShellDialogsRes.h"
#include "app/services/ZorvikanDesktopApp.h"
#include "core/os/FileSystemOs.h"
#include "core/os/FileUtils.h"
#include "core/os/PathUtils.h"
#include "core/os/SystemInfo.h"
#include "core/prefs/AppPrefMgr.h"
#include "core/prefs/ProductNames.h"
#include "core/store/DatabaseMutex.h"
#include "core/store/KeptCopy.h"
#include "core/store/ReplacingFileSet.h"
#include "core/users/UserItem.h"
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

int LastError()
{
    const DWORD error = ::GetLastError();
    return error ? static_cast<int>(error) : -1;
}

// The user's database as the new version of the disk's copy. A copy on the
// disk that differs from it is kept beside it first (kept: where), made for
// the set, so that an installation that does not complete takes it away
// again; one that cannot be kept is not replaced. 0 or the system's error.
int StageDiskDatabase(CReplacingFileSet& files, const CString& source, const CString& target, CString& kept)
{
    std::string bytes;
    {
        // Read whole, never while another process writes it.
        CDatabaseMutexLock lock;
        if (!lock.IsLocked()) return -1;
        if (const int error = zvos::ReadWholeFile(source.Std(), bytes)) return error;
    }
    if (zvos::AccessExists(target.Std())) {
        std::string onDisk;
        if (const int error = zvos::ReadWholeFile(target.Std(), onDisk)) return error;
        if (onDisk == bytes) return 0;
        bool made = false;
        if (const int error = KeepCopyBeside(target, ReplacedCopyStem(), "", onDisk, kept, &made)) return error;
        if (made) files.Adopt(kept);
    }
    return files.WriteIn(target, bytes);
}

// Every file below source as the new version of the same place below
// destination; an entry named skip (at the top) is left to the caller. 0 or
// the first error.
int StageTree(CReplacingFileSet& files, const CString& source, const CString& destination, const char* skip = nullptr)
{
    if (const int error = files.MakeFolder(destination)) return error;
    WIN32_FIND_DATAA data;
    HANDLE find = ::FindFirstFileA(JoinPath(source, "*").GetString(), &data);
    if (find == INVALID_HANDLE_VALUE) return LastError();
    int result = 0;
    do {
        const CString name = data.cFileName;
        if (name == "." || name == ".." || (skip && name.CompareNoCase(skip) == 0)) continue;
        const CString from = JoinPath(source, name), to = JoinPath(destination, name);
        result =
            (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) ? StageTree(files, from, to) : files.CopyIn(from, to);
    } while (result == 0 && ::FindNextFileA(find, &data));
    // A listing cut short would leave files out.
    if (result == 0 && ::GetLastError() != ERROR_NO_MORE_FILES) result = LastError();
    ::FindClose(find);
    return result;
}

// The user's folder as the disk's copy of it: its database through
// StageDiskDatabase, everything else as it is. 0 or the first error.
int StageUserFolder(CReplacingFileSet& files, const CString& source, const CString& destination, CString& kept)
{
    if (const int error = files.MakeFolder(destination)) return error;
    const CString database = JoinPath(source, kDatabaseFileName);
    if (IsThere(database)) {
        if (const int error = StageDiskDatabase(files, database, JoinPath(destination, kDatabaseFileName), kept))
            return error;
    }
    return StageTree(files, source, destination, kDatabaseFileName);
}

// The disk's preferences file with the application section and the user
// copied into it, as its new version. True when it was written.
bool StagePreferences(CReplacingFileSet& files, const CString& section, const CString& target, CUserItem* user)
{
    CString staged;
    if (files.Stage(target, staged) != 0) return false;
    // What the disk's file holds besides stays in it.
    zvos::DeleteFileAt(staged.Std());
    if (IsThere(target) && !zvos::CopyFileOverwrite(target.Std(), staged.Std())) return false;
    return CAppPrefMgr::GetInstance()->CopyPreferencesTo(section, staged, user) == 1 && IsThere(staged);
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
    m_kept.clear();
    m_diskUnchanged = true;
    // Nothing is put in place until every file is whole on the disk: a disk
    // that fills up, or a file that cannot be read, leaves the disk as it was.
    CReplacingFileSet files;
    const CString folder = JoinPath(target, kProductFolderName);
    if (files.MakeFolder(folder) != 0) {
        failed.push_back(folder);
        return failed;
    }
    // A source that is not there fails only when the installation needs it.
    auto copy = [&](const CString& source, const CString& destination, bool required) {
        if (!IsThere(source)) {
            if (required) failed.push_back(destination);
        } else if (files.CopyIn(source, destination) != 0) {
            failed.push_back(destination);
        }
    };
    const CString& program = m_plan.programFolder;
    auto programFile = [&](const char* name, bool required) {
        copy(JoinPath(program, name), JoinPath(folder, name), required);
    };
    programFile("Zorvikan Desktop.exe", true);
    programFile("CVPlatformMgr.dll", true);
    programFile("sqlite3.dll", true);
    programFile("Zorvikan User Guide.pdf", false);
    CString kept;
    const CString userFolder = JoinPath(folder, m_plan.safeKey);
    if (StageUserFolder(files, m_plan.userFolder, userFolder, kept) != 0) failed.push_back(userFolder);
    const CString prefsFolder = JoinPath(folder, kPreferencesFolderName);
    const CString prefsFile = JoinPath(prefsFolder, kPreferencesFileName);
    if (files.MakeFolder(prefsFolder) != 0 ||
        !StagePreferences(files, m_plan.prefsSection, prefsFile, m_plan.user.get()))
        failed.push_back(prefsFile);
    copy(m_plan.eventsLog, JoinPath(prefsFolder, kEventsLogFileName), false);
    const CString smartFolder = JoinPath(JoinPath(folder, kSmartTypesFolderName), m_plan.safeKey);
    const CString smartTypes = JoinPath(smartFolder, kSmartTypesFileName);
    if (files.MakeFolder(smartFolder) != 0)
        failed.push_back(smartTypes);
    else
        copy(m_plan.smartTypes, smartTypes, false);
    const CString backupFolder = JoinPath(folder, kBackupFolderName);
    const CString backup = JoinPath(backupFolder, m_plan.safeKey);
    if (files.MakeFolder(backupFolder) != 0 ||
        (IsThere(m_plan.backupFolder) && StageTree(files, m_plan.backupFolder, backup) != 0))
        failed.push_back(backup);
    if (!m_plan.systemFolder.IsEmpty())
        copy(JoinPath(m_plan.systemFolder, "dnssd.dll"), JoinPath(folder, "dnssd.dll"), false);
    const CString installers = JoinPath(folder, kInstallersFolderName);
    if (files.MakeFolder(installers) != 0) failed.push_back(installers);
    for (const char* name : {"Bonjour.msi", "wuwinstaller.exe"})
        copy(JoinPath(program, name), JoinPath(installers, name), false);
    programFile(kBrowserPluginFileName, false);
    if (!failed.empty()) return failed;  // the set takes back all it began

    CString failedTarget;
    bool restored = true;
    int error;
    {
        // The disk's database is replaced whole, never while another process
        // reads it.
        CDatabaseMutexLock lock;
        error = lock.IsLocked() ? files.Commit(failedTarget, restored) : -1;
    }
    if (error) {
        failed.push_back(failedTarget.IsEmpty() ? folder : failedTarget);
        m_diskUnchanged = restored;
    } else if (!kept.IsEmpty()) {
        m_kept.push_back(kept);
    }
    return failed;
}

CString DescribeInstallResult(const std::vector<CString>& failed, bool diskUnchanged)
{
    if (failed.empty()) return kSucceeded;
    CString text;
    if (diskUnchanged)
        text = "Installation to removable disk did not complete, and nothing on the disk was changed. These could not "
               "be copied:";
    else
        text.Format("Installation to removable disk did not complete, and files of the disk it could not put back "
                    "wait beside their places as \"<name>%s\". These could not be copied:",
                    kOldVersionSuffix);
    for (const CString& path : failed) text += "\n" + path;
    return text;
}

UINT RemovableDiskInstallThread(LPVOID param)
{
    std::unique_ptr<RemovableInstallPlan> plan(static_cast<RemovableInstallPlan*>(param));
    if (!plan || !plan->user || plan->programFolder.IsEmpty() || plan->target.IsEmpty()) return 1;
    const CString target = plan->target;
    CRemovableDiskInstaller installer(*plan);
    auto progress = CBasicProgressBar::GetInstance();
    if (!progress->BeginRun()) return 1;
    progress->SendProgress(WM_PROGRESSBAR_SET_CAPTION, kCaption);
    progress->SendProgress(WM_PROGRESSBAR_SET_TEXT, kInProgress);
    CString result;
    try {
        const std::vector<CString> failed = installer.CopyAll(target);
        result = DescribeInstallResult(failed, installer.LeftTheDiskUnchanged());
    } catch (...) {
        result = "Installation to removable disk failed.";
    }
    progress->SendProgress(WM_PROGRESSBAR_DONE, result.GetString());
    for (const CString& kept : installer.KeptCopies()) {
        CString text;
        text.Format(kDatabaseKept, kept.GetString());
        // Over the main window, as the progress window was.
        AfxGetModalSeam().MessageBox(plan->owner, text, kCaption, MB_OK | MB_ICONINFORMATION);
    }
    return 1;
}

bool ChooseRemovableTarget(RemovableInstallPlan& plan, HWND owner)
{
    plan.owner = owner;
    CString title;
    title.LoadString(IDS_CHOOSE_REMOVABLE_TARGET);
    if (!AfxGetModalSeam().BrowseForFolder(owner, title, nullptr, plan.target) || plan.target.IsEmpty()) return false;
    if (!CRemovableDiskInstaller(plan).IsTargetAllowed(plan.target)) {
        AfxGetModalSeam().MessageBox(owner, kTargetRefused, kCaption, MB_OK | MB_ICONERROR);
        return false;
    }
    return true;
}

bool StartRemovableDiskInstall(CUserItem* user, HWND owner)
{
    std::unique_ptr<RemovableInstallPlan> plan = CRemovableDiskInstaller::MakePlan(user);
    if (!plan || !ChooseRemovableTarget(*plan, owner)) return false;
    HANDLE thread = ::CreateThread(
        nullptr, 0, [](LPVOID p) -> DWORD { return RemovableDiskInstallThread(p); }, plan.get(), 0, nullptr);
    if (!thread) return false;
    plan.release();  // the thread owns it now
    ::CloseHandle(thread);
    return true;
}
