#pragma once
// CReplacingFileSet: files that reach their places together or not at all,
// for a copy of many files (an installation) that must never leave some of
// them new and some old, or a piece of one. Each new version is written
// beside its target under a name of its own ("<target>.new-version"), and a
// folder that is not there yet is made whole under such a name, with every
// file in it; each counts only once it is whole. Commit puts them in place
// (a folder by one rename, a file through the program's file replacement,
// ReplacingFile.h), each target's old version set aside
// ("<target>.old-version") until every one is in and removed then; a step
// that fails puts everything back as it was. Discard (also at destruction
// without a commit) removes every new version, folder made and file made
// for the set, so that nothing begun is left.
//
// Every file and folder is read, written, moved and removed through the one
// link check (HeldFolder.h): a target, its new or old version, or a folder
// on the way that is a link (on a disk that another machine prepared) is
// refused, never followed. With a root (SetRoot), every path the set
// touches lies below it, each level reached from it directly.
//
// With a journal (SetJournal), a commit that is stopped part-way (a kill, a
// power cut) can be finished later: the journal names every target, and
// it is written whole before the first file moves and removed after the
// last old version is gone. SettleUnfinished, run before anything reads
// the files again, puts every new version that is still waiting in place,
// or a target's old version back where its new one is gone, so that each
// target is whole again (CReplacingFileSetJournal.cpp).
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core/os/HeldFolder.h"
#include "framework/CString.h"

// The names beside a target: its new version until the commit, its old one
// during it.
constexpr char kNewVersionSuffix[] = ".new-version";
constexpr char kOldVersionSuffix[] = ".old-version";

class CReplacingFileSet {
public:
    CReplacingFileSet() = default;
    ~CReplacingFileSet();
    CReplacingFileSet(const CReplacingFileSet&) = delete;
    CReplacingFileSet& operator=(const CReplacingFileSet&) = delete;

    // The folder, for the files that go into it: one that is not there is
    // made under its new name (with any missing folder above it) and takes
    // its place at the commit. 0 or the system's error code.
    int MakeFolder(const CString& folder);
    // Where the new version of target is written. 0, or an error when a
    // folder stands in the target's place.
    int Stage(const CString& target, CString& stagedPath);
    // The new version of target: a copy of source, or the bytes given. A
    // target that holds the same bytes already needs nothing. 0 or the
    // system's error code (-1 without one: also for bytes that do not read
    // back whole, or a read-only target); what was written of a copy that
    // failed is removed.
    int CopyIn(const CString& source, const CString& target);
    int WriteIn(const CString& target, const std::string& bytes);
    // A file made for the set elsewhere (a copy kept beside a target): it
    // goes if the set is discarded.
    void Adopt(const CString& path);

    // Puts every new version in place. 0; or the error of the step that
    // failed, with failedTarget set and every target put back as it was
    // (restored false when one of them could not be: its old version is
    // then still beside it as "<target>.old-version"). The set is discarded
    // after a failure.
    int Commit(CString& failedTarget, bool& restored);
    // Removes every new version, folder made and adopted file.
    void Discard();

    // The folder every target lies in, at any depth, reached from it
    // directly; a path elsewhere, or below a link, is refused
    // (zvos::kErrorNotReachedDirectly). Empty (the default): each folder
    // as its path reaches it.
    void SetRoot(const CString& root) { m_root = root; }
    // The folder at path as the set reaches it (below the root, level by
    // level from it; a source there is read only so, as what lies below the
    // root is the disk's and may be a stranger's); one not open, with the
    // error, when it is not reached directly or not there.
    std::shared_ptr<const zvos::HeldFolder> HeldFolderAt(const CString& folder) { return Hold(folder); }

    // Where Commit keeps the list of its targets while it runs. Only the
    // targets below the journal's folder can be settled from it, named
    // relative to that folder (a removable disk may come back under another
    // letter). Empty: no journal.
    void SetJournal(const CString& journalPath) { m_journal = journalPath; }
    // Finishes the commit the journal tells of, if one was stopped: each
    // target gets its new version when that is still waiting beside it,
    // else its old one back when it has none; old versions go; then the
    // journal. 0 when there was nothing to settle, 1 when it was settled, -1
    // when a target could not be made whole (the journal then stays, for
    // the next try).
    static int SettleUnfinished(const CString& journalPath);

private:
    struct Staged {
        CString target;
        CString staged;
        bool targetWasThere;
        bool written;  // by the set itself: known to be whole
    };
    // Where a path inside a folder made under its new name is written;
    // empty for a path in no such folder.
    CString InNewFolder(const CString& path) const;

    std::vector<Staged> m_staged;
    std::vector<Staged> m_folders;  // folders made whole under their new names
    std::vector<CString> m_adopted;
    CString m_journal;
    CString m_root;
    // The folders held so far, by their paths in upper case.
    using Held = std::shared_ptr<const zvos::HeldFolder>;
    std::map<std::string, Held> m_held;
    // The folders copied from, held as their paths reach them.
    std::map<std::string, Held> m_sources;

    // The folder at path held (below the root, when there is one); one that
    // is not open, with the error, when it is not reached directly or not
    // there.
    Held Hold(const CString& folder);
    // The folder path lies in, held, and the path's name in it.
    Held HoldFolderOf(const CString& path, std::string& name);

    // The journal written whole, in place before the commit's first step.
    // 0 or the error (also for a target the journal's folder does not hold).
    int WriteJournal() const;
};
