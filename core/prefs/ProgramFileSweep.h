#pragma once
// What the program makes in each of its folders, and the sweep that deletes
// (or, for an archive, moves) only that. The program's files are known by
// the names it gives them; in a user's folder, where the user may keep
// files of the same names, the attachments and pictures are those the
// user's database names (DatabaseNamedFiles.h: read without the password),
// or one of the copies it keeps beside it; in an automatic backup, by their
// form (an attachment is whole 8-byte blocks, a picture is a PNG).
// Everything else in a folder is the user's and stays, and so does the
// folder that holds it. A link is never followed: whatever it leads to is
// not the program's. Every entry is acted on through the one link check
// (HeldFolder.h), each folder resolved once.
#include <memory>
#include <vector>

#include "core/os/FileSystemOs.h"
#include "core/os/HeldFolder.h"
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
    CProgramFileSweep();
    ~CProgramFileSweep();

    // A folder no sweep goes into nor deletes, whatever it lies in and
    // however its path is spelled (the data root inside the documents
    // folder a user chose, another user's folder): it stays, and is not
    // counted as the user's.
    void NeverEnter(const CString& folder);
    // Forgets those folders (a sweep of another user's folders follows).
    void ClearNeverEnter();

    // A folder left whole because it is also another user's folder.
    struct SharedFolder {
        CString folder;
        CString otherUser;  // that user's display name
    };
    void KeepShared(const CString& folder, const CString& otherUser) { m_shared.push_back({folder, otherUser}); }
    const std::vector<SharedFolder>& SharedFolders() const { return m_shared; }

    // Deletes from the folder what the program makes in a folder of that
    // kind, going into the program's own folders in it the same way, and
    // each folder once nothing is left in it (the folder itself too). A
    // user's database goes after everything else of its folder. False
    // when something of the program's stayed: it could not be deleted, or
    // the folder could not be listed whole. A folder that is not there holds
    // nothing.
    bool Sweep(const CString& folder, ProgramFolder kind);
    // The same, but what is the program's is moved to the same place below
    // destination (made as needed) instead of deleted; nothing is ever
    // moved over a file that is there.
    bool MoveOut(const CString& folder, ProgramFolder kind, const CString& destination);

    // The folders in which something of the program's stayed because it
    // could not be deleted or moved, in the order met.
    const std::vector<CString>& LeftFolders() const { return m_leftFolders; }

    // The folders the sweeps left because they hold files or folders the
    // program did not make, in the order met.
    const std::vector<CString>& KeptFolders() const { return m_keptFolders; }
    // How many such files and folders were left in them.
    int KeptEntries() const { return m_keptEntries; }
    // Every sweep took everything of the program's.
    bool IsComplete() const { return m_complete; }

private:
    struct Context;
    bool SweepTop(const CString& folder, ProgramFolder kind, const CString& destination);
    bool SweepFolder(const zvos::HeldFolder& folder, ProgramFolder kind, int depth, const CString& destination,
                     const Context& outer);
    static void RemoveIfEmpty(const zvos::HeldFolder& parent, const std::string& name);
    bool IsNeverEntered(const CString& folder) const;

    std::vector<zvos::FileIdentity> m_neverEnter;
    std::vector<CString> m_neverEnterPaths;
    std::vector<CString> m_keptFolders;
    std::vector<CString> m_leftFolders;
    std::vector<SharedFolder> m_shared;
    int m_keptEntries = 0;
    bool m_complete = true;
};
