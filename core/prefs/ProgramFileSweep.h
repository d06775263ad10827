#pragma once
// What the program makes in each of its folders, and the sweep that deletes
// only that. An erase runs without the password, so nothing is opened to ask
// whose a file is: the program's are known by the names it gives them and,
// where a user could give a file the same name, by their form as well (an
// attachment is whole 8-byte blocks, a picture is a PNG). Everything else in
// a folder is the user's and stays, and so does the folder that holds it.
#include <vector>

#include "framework/CString.h"

enum class ProgramFolder {
    // The data root: "Preferences", "Backup", "SmartTypes", "SearchHistory",
    // the users' folders and the archives of the reset.
    kDataRoot,
    // A user's folder: the database with the copies kept beside it and the
    // files of its cuts (CutStore.h), "Files" and "Icons" (with what a
    // restore or a sync left beside "Files").
    kUserData,
    // "Files": the stored attachments "<hex id>.zfa" and the copies written
    // on their way in; "Cut".
    kAttachments,
    // "Icons": the pictures "<decimal id>.png".
    kIcons,
    // A user's backup folder: the automatic backups "Backup-<n>.zkv".
    kBackups,
    // One automatic backup: its exchange file, its lists, "Files", "Icons".
    kBackupSet,
    // A user's folder of smart lists, and of search history.
    kSmartTypes,
    kSearchHistory,
    // "Preferences": the preferences file and the event log.
    kPreferences,
    // The folders of the data root that hold one folder per user, and an
    // archive of the reset.
    kBackupRoot,
    kSmartTypesRoot,
    kSearchHistoryRoot,
    kArchive,
};

class CProgramFileSweep {
public:
    // Deletes from the folder what the program makes in a folder of that
    // kind, going into the program's own folders in it the same way, and
    // each folder once nothing is left in it (the folder itself too). False
    // when something of the program's stayed: it could not be deleted, or
    // the folder could not be listed whole. A folder that is not there holds
    // nothing.
    bool Sweep(const CString& folder, ProgramFolder kind);

    // The folders the sweeps left because they hold files or folders the
    // program did not make, in the order met.
    const std::vector<CString>& KeptFolders() const { return m_keptFolders; }
    // How many such files and folders were left in them.
    int KeptEntries() const { return m_keptEntries; }
    // Every sweep took everything of the program's.
    bool IsComplete() const { return m_complete; }

private:
    bool SweepFolder(const CString& folder, ProgramFolder kind, int depth);

    std::vector<CString> m_keptFolders;
    int m_keptEntries = 0;
    bool m_complete = true;
};
