#pragma once
// Installing the program with the current user's data onto a removable disk:
// a folder "Zorvikan" in the chosen place gets the program's files, the
// user's own of the user's folder, preferences, event log, smart lists and
// automatic backups, laid out as a data root beside the program. The
// copying runs on a worker thread and shows the process-wide progress
// window (windows only).
#include <windows.h>

#include <memory>
#include <vector>

#include "framework/CString.h"

class CUserItem;

// Everything the copy needs, taken on the GUI thread before the worker
// starts, so the worker never reads the user or the preferences objects
// that the GUI thread goes on using.
struct RemovableInstallPlan {
    std::unique_ptr<CUserItem> user;  // a copy of the user
    CString programFolder;
    CString dataRoot;
    CString safeKey;
    CString userFolder;
    CString backupFolder;
    CString eventsLog;
    CString smartTypes;
    CString systemFolder;
    CString prefsSection;
    // The folder the user chose, and the main window the messages are shown
    // over.
    CString target;
    HWND owner = nullptr;

    RemovableInstallPlan();
    ~RemovableInstallPlan();
};

class CRemovableDiskInstaller {
public:
    // On the GUI thread: the plan for the user; null without a user.
    static std::unique_ptr<RemovableInstallPlan> MakePlan(CUserItem* user);

    explicit CRemovableDiskInstaller(const RemovableInstallPlan& plan);

    // A target whose installation folder would lie inside the data root
    // (or hold it) is refused: the copy would copy into what it copies.
    bool IsTargetAllowed(const CString& target) const;
    // Creates target\Zorvikan and copies everything into it: each file
    // beside its place under a name of its own, all put in place only once
    // every one is whole. The destinations that failed (empty: all went);
    // after a failure the disk holds nothing the copy began and every file
    // it held as it was (see LeftTheDiskUnchanged). Of the user's folder
    // only the database and the files it names go (InstallUserFiles.h); a
    // database of the user's that the disk holds already and that differs
    // from the one installed is kept, with the files it names, in a dated
    // folder beside the user's before it is replaced. Into a folder that
    // holds an installation already, the files are put in place under a
    // journal that the next start from the disk settles
    // (SettleUnfinishedInstall).
    std::vector<CString> CopyAll(const CString& target);
    // The folders where CopyAll kept the disk's own databases.
    const std::vector<CString>& KeptCopies() const { return m_kept; }
    // False only when a failed CopyAll could not put back one of the files
    // it was replacing (that old version then waits beside it).
    bool LeftTheDiskUnchanged() const { return m_diskUnchanged; }

private:
    const RemovableInstallPlan& m_plan;
    std::vector<CString> m_kept;
    bool m_diskUnchanged = true;
};

// The list an install keeps in its folder while it puts its files in
// place (CReplacingFileSet::SetJournal).
constexpr char kInstallJournalName[] = "Installing.journal";
// Finishes an install into the folder that was stopped while it put its
// files in place (a kill, a power cut, a disk pulled out): run before the
// program started from the disk reads its preferences or a database, and
// before another install into it. 0 nothing to do, 1 finished, -1 not
// finished (DescribeUnsettledInstall says where the files wait).
int SettleUnfinishedInstall(const CString& installFolder);
CString DescribeUnsettledInstall(const CString& installFolder);

// The final text of the progress window for the failed steps.
CString DescribeInstallResult(const std::vector<CString>& failed, bool diskUnchanged = true);

// The worker thread's procedure; its argument is a RemovableInstallPlan with
// its target, which it takes over. Shows the progress window, copies and
// reports, and names the disk's databases it kept. Returns 1.
UINT RemovableDiskInstallThread(LPVOID plan);
// On the GUI thread: asks for the plan's target over the owner (the main
// window: the chooser is modal there and takes the keys) and refuses, over
// the owner too, a target inside the data root. False when none was taken.
bool ChooseRemovableTarget(RemovableInstallPlan& plan, HWND owner);
// On the GUI thread: takes the plan for the user, its target chosen, and
// starts the worker.
bool StartRemovableDiskInstall(CUserItem* user, HWND owner);
