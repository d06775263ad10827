#include "app/install/RemovableDiskInstaller.h"

#include <windows.h>
#include <shlobj.h>

#include <functional>
#include <set>
#include <string>

#include "app/install/InstallUserFiles.h"
#include "app/res/ShellDialogsRes.h"
#include "app/services/ZorvikanDesktopApp.h"
#include "core/os/FileSystemOs.h"
#include "core/os/FileUtils.h"
#include "core/os/HeldFolder.h"
#include "core/os/PathUtils.h"
#include "core/os/SystemInfo.h"
#include "core/prefs/AppPrefMgr.h"
#include "core/prefs/ProductNames.h"
#include "core/store/DatabaseMutex.h"
#include "core/store/ReplacingFileSet.h"
#include "core/users/UserItem.h"
#include "framework/ModalSeam.h"
#include "toolkit/ToolkitIds.h"
#include "toolkit/progress/BasicProgressBar.h"
#include "toolkit/progress/BusyProgress.h"

namespace {

const char kCaption[] = "Removable Disk installer";
const char kInProgress[] = "Installing to removable disk is in progress...";
const char kSettling[] = "Finishing an installation onto this disk that was stopped before it was complete...";
const char kSucceeded[] = "Installation to removable disk succeeded.";
const char kTargetRefused[] =
    "Zorvikan cannot be installed inside its own data folder. Please choose another location.";
const char kDatabaseKept[] = "The removable disk held a copy of this user's database or backups that differed from "
                             "the ones installed. They were kept, the database with the attachment files and "
                             "pictures it names, in the folder:\n%s";

bool IsThere(const CString& path) { return ::GetFileAttributesA(path.GetString()) != INVALID_FILE_ATTRIBUTES; }

int LastError()
{
    const DWORD error = ::GetLastError();
    return error ? static_cast<int>(error) : -1;
}

// "Backup-<n>.zkv": an automatic backup, a file or the folder of one.
bool IsAutomaticBackup(const CString& name)
{
    const int prefix = static_cast<int>(sizeof kAutomaticBackupPrefix) - 1;
    if (name.GetLength() <= prefix + 4 || name.Left(prefix).CompareNoCase(kAutomaticBackupPrefix) != 0 ||
        name.Right(4).CompareNoCase(".zkv") != 0)
        return false;
    const CString number = name.Mid(prefix, name.GetLength() - prefix - 4);
    for (int i = 0; i < number.GetLength(); ++i)
        if (number[i] < '0' || number[i] > '9') return false;
    return !number.IsEmpty();
}

// Every file below source as the new version of the same place below
// destination; at the top only the entries take accepts. A link is no
// part of the tree: what it leads to is neither read nor copied. 0 or the
// first error.
int StageTree(CReplacingFileSet& files, const CString& source, const CString& destination,
              const std::function<bool(const CString& name)>& take = nullptr)
{
    if (const int error = files.MakeFolder(destination)) return error;
    std::vector<zvos::ListedEntry> entries;
    // A listing cut short would leave files out.
    if (const int error = zvos::HeldFolder(source.Std()).List(entries)) return error;
    for (const zvos::ListedEntry& entry : entries) {
        const CString name = entry.name.c_str();
        if (entry.name.empty() || entry.markedLink || (take && !take(name))) continue;
        const CString from = JoinPath(source, name), to = JoinPath(destination, name);
        if (const int error = entry.folder ? StageTree(files, from, to) : files.CopyIn(from, to)) return error;
    }
    return 0;
}

// The automatic backups of the disk's folder that the install would replace
// with others (a name the user's backup folder has too, with other bytes):
// each kept first, as the disk holds it, in keptFolder's "Backup" (made,
// with keptFolder, when there is one to keep). The files the disk holds
// already, byte for byte, go to same (by upper-case name): they need no
// copy. A link is no backup of the disk's: the install then stops there. 0
// or the first error.
int KeepDiskBackups(CReplacingFileSet& files, const CString& userBackups, const CString& diskBackups,
                    const CString& diskUserFolder, CString& keptFolder, CString& failed, std::set<CString>& same)
{
    const zvos::HeldFolder mine(userBackups.Std()), disk(diskBackups.Std());
    if (!mine.IsOpen() || !disk.IsOpen()) return 0;
    std::vector<zvos::ListedEntry> entries;
    failed = diskBackups;
    if (const int error = disk.List(entries)) return error;
    for (const zvos::ListedEntry& entry : entries) {
        const CString name = entry.name.c_str();
        if (entry.name.empty() || !IsAutomaticBackup(name)) continue;
        const zvos::HeldEntry ours = mine.Open(entry.name, zvos::EntryUse::kRead);
        if (!ours.IsOpen()) continue;
        failed = JoinPath(diskBackups, name);
        const zvos::HeldEntry theirs = disk.Open(entry.name, zvos::EntryUse::kRead);
        if (!theirs.IsOpen()) return theirs.Error();
        if (zvos::SameBytes(theirs, ours)) {
            CString upper = name;
            upper.MakeUpper();
            same.insert(upper);
            continue;
        }
        if (keptFolder.IsEmpty()) {
            if (const int error = MakeKeptFolder(files, diskUserFolder, keptFolder, failed)) return error;
        }
        const CString keptBackups = JoinPath(keptFolder, kBackupFolderName);
        failed = JoinPath(keptBackups, name);
        if (const int error = files.MakeFolder(keptBackups)) return error;
        if (const int error = theirs.IsFolder() ? StageTree(files, JoinPath(diskBackups, name), failed)
                                                : files.CopyIn(JoinPath(diskBackups, name), failed))
            return error;
    }
    return 0;
}

// The bytes as the whole of a file of this computer's own temporary folder.
int WriteLocal(const char* path, const std::string& bytes)
{
    HANDLE file = ::CreateFileA(path, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return LastError();
    DWORD wrote = 0;
    const bool whole =
        ::WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &wrote, nullptr) && wrote == bytes.size();
    const int error = whole ? 0 : LastError();
    ::CloseHandle(file);
    return error;
}

// The disk's preferences file with the application section and the user
// copied into it, as its new version: made whole on this computer first,
// from the disk's file (whatever else it holds stays in it), then written
// to the disk and read back, so that a disk that fills part-way is seen. 0
// or the error.
int StagePreferences(CReplacingFileSet& files, const CString& section, const CString& target, CUserItem* user)
{
    char local[MAX_PATH] = {};
    if (!::GetTempFileNameA(CAppPrefMgr::GetTempDirectory().GetString(), "zvp", 0, local)) return LastError();
    std::string bytes;
    // The disk's file itself, never what a link in its place leads to.
    int error = zvos::ReadDirect(target.Std(), bytes);
    if (zvos::IsNotThereError(error)) bytes.clear(), error = 0;
    if (!error) error = WriteLocal(local, bytes);
    if (!error && CAppPrefMgr::GetInstance()->CopyPreferencesTo(section, local, user) != 1) error = -1;
    if (!error) error = zvos::ReadWholeFile(local, bytes);
    zvos::DeleteFileAt(local);
    return error ? error : files.WriteIn(target, bytes);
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
    // Everything the install writes lies below the chosen folder, reached
    // from it without a link: a disk's link leads to no place of its own.
    files.SetRoot(target);
    const CString folder = JoinPath(target, kProductFolderName);
    // An earlier install that was stopped part-way is finished first: its
    // old versions may be all the disk holds of a file.
    const CString journal = JoinPath(folder, kInstallJournalName);
    if (SettleUnfinishedInstall(folder) < 0) {
        failed.push_back(journal);
        m_diskUnchanged = false;
        return failed;
    }
    // Into a folder that is there already the files go one by one: a
    // commit stopped among them is finished at the next start from the
    // disk. A new folder takes its place by one rename.
    if (IsThere(folder)) files.SetJournal(journal);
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
    CString failedPath;
    if (StageUserFolder(files, m_plan.userFolder, userFolder, kept, failedPath) != 0) failed.push_back(failedPath);
    const CString prefsFolder = JoinPath(folder, kPreferencesFolderName);
    const CString prefsFile = JoinPath(prefsFolder, kPreferencesFileName);
    if (files.MakeFolder(prefsFolder) != 0 ||
        StagePreferences(files, m_plan.prefsSection, prefsFile, m_plan.user.get()) != 0)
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
    // The disk's own backups that these would replace are kept first, with
    // its database when that was kept by this install, else in a folder of
    // their own.
    CString keptBackups = !kept.IsEmpty() && !IsThere(kept) ? kept : CString();
    std::set<CString> sameBackups;
    const auto copied = [&sameBackups](const CString& name) {
        CString upper = name;
        upper.MakeUpper();
        return IsAutomaticBackup(name) && sameBackups.count(upper) == 0;
    };
    if (KeepDiskBackups(files, m_plan.backupFolder, backup, userFolder, keptBackups, failedPath, sameBackups) != 0)
        failed.push_back(failedPath);
    else if (files.MakeFolder(backupFolder) != 0 ||
             (IsThere(m_plan.backupFolder) && StageTree(files, m_plan.backupFolder, backup, copied) != 0))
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
    } else {
        if (!kept.IsEmpty()) m_kept.push_back(kept);
        if (!keptBackups.IsEmpty() && keptBackups != kept) m_kept.push_back(keptBackups);
    }
    return failed;
}

int SettleUnfinishedInstall(const CString& installFolder)
{
    if (installFolder.IsEmpty()) return 0;
    const CString journal = JoinPath(installFolder, kInstallJournalName);
    if (!IsThere(journal) && !IsThere(journal + kNewVersionSuffix)) return 0;
    // An install of many files takes a while to finish: it is shown, not
    // waited out in silence.
    CBusyProgress progress(kCaption, kSettling);
    // Nobody reads the database while its file is put back together.
    CDatabaseMutexLock lock;
    if (!lock.IsLocked()) return -1;
    return CReplacingFileSet::SettleUnfinished(journal);
}

CString DescribeUnsettledInstall(const CString& installFolder)
{
    CString text;
    text.Format("An installation onto this disk was stopped before it was complete, and it could not be finished. "
                "The files it was replacing in %s wait beside their places as \"<name>%s\" (the disk's earlier "
                "version) and \"<name>%s\" (the installed one); the list of them is %s.",
                installFolder.GetString(), kOldVersionSuffix, kNewVersionSuffix,
                JoinPath(installFolder, kInstallJournalName).GetString());
    return text;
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
    for (const CString& path : failed) {
        text += "\n" + path;
        // The one reason the user can mend at once.
        const DWORD attributes = ::GetFileAttributesA(path.GetString());
        if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY) &&
            !(attributes & FILE_ATTRIBUTE_DIRECTORY))
            text += " (read-only)";
    }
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
