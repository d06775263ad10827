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
#include <string>
#include <vector>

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
    // system's error code (-1 without one); what was written of a copy that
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
};
