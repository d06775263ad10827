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
// (HeldFolder.h), each folder resolved once. A user's folder whose database
// cannot be read is left whole: nothing there can be shown to be the
// program's.
#include <functional>
#include <memory>
#include <utility>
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
    // The same for a folder met inside a swept folder: one that is another
    // user's (owner: that user's display name) is never entered, and, when
    // it is one the sweep would have gone into, it is noted as kept for that
    // user (SharedFolders), as what the sweep would have taken stays there.
    void NeverEnterOthers(const CString& folder, const CString& owner);

    // A user's folder left whole because its database could not be read:
    // it is damaged, cut short, empty or not a plain file, or it is missing
    // while the folder holds attachments or pictures that only a database
    // names. Which files are the program's cannot be told, so none goes.
    struct UnreadableFolder {
        CString folder;
        CString database;
    };
    const std::vector<UnreadableFolder>& UnreadableFolders() const { return m_unreadable; }

    // Deletes from the folder what the program makes in a folder of that
    // kind, going into the program's own folders in it the same way, and
    // each folder once nothing is left in it (the folder itself too). A
    // user's database goes after everything else of its folder. False
    // when something of the program's stayed: it could not be deleted, or
    // the folder could not be listed whole, or it is a user's folder whose
    // database could not be read (UnreadableFolders). A folder that is not
    // there holds nothing.
    bool Sweep(const CString& folder, ProgramFolder kind);
    // The same, but what is the program's is moved to the same place below
    // destination (made as needed) instead of deleted; nothing is ever
    // moved over a file that is there. The note of a move or archive under
    // way stays where it is: it says what is to be done with the folder
    // until the move is done.
    bool MoveOut(const CString& folder, ProgramFolder kind, const CString& destination);
    // Called in a move out right before a user's database moves, everything
    // else of its folder moved (the moment a kill leaves most apart).
    void BeforeDatabaseMoves(std::function<void()> call) { m_beforeDatabaseMoves = std::move(call); }
    // Called in a move out after each file has moved (a moment a kill
    // leaves a folder split).
    void AfterFileMoves(std::function<void()> call) { m_afterFileMoves = std::move(call); }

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
    // Whether the folder is one never entered; owner gets the display name
    // of the user it belongs to when it is another user's folder.
    bool IsNeverEntered(const CString& folder, CString* owner = nullptr) const;
    void NoteUnreadable(const CString& folder);

    struct NeverEntered {
        zvos::FileIdentity identity;
        CString path;  // when it has no identity (not there now)
        CString owner;
    };
    std::vector<NeverEntered> m_neverEnter;
    std::vector<UnreadableFolder> m_unreadable;
    std::function<void()> m_beforeDatabaseMoves;
    std::function<void()> m_afterFileMoves;
    std::vector<CString> m_keptFolders;
    std::vector<CString> m_leftFolders;
    std::vector<SharedFolder> m_shared;
    int m_keptEntries = 0;
    bool m_complete = true;
};
