#pragma once
// Copies of a database file kept beside it before it is written over: of a
// file that showed damage and of an older version's file before its
// upgrade, so that nothing the file held is lost to a save. A copy is never
// overwritten; each gets a name of its own. And the one copy a sync keeps
// of each file it writes, of the file as it was before that sync.
#include <string>

#include "framework/CString.h"

// Writes bytes (the file's contents as read) to "<filePath><stem><ext>", or,
// when that name is taken, to "<filePath><stem>-2<ext>", "-3" ... A copy
// already there with the same bytes counts as kept, so loading one file
// again makes no second copy. 0 with keptPath set (and made, when given,
// telling whether this call wrote it); else the system's error code (-1
// without one) and no copy.
int KeepCopyBeside(const CString& filePath, const CString& stem, const CString& ext, const std::string& bytes,
                   CString& keptPath, bool* made = nullptr);

// Moves whatever stands at filePath (a file, or a folder in a file's place)
// aside whole, to "<filePath><stem><ext>", or "-2", "-3" ... after the stem
// when that name is taken: for a file too large to be read, which is kept as
// it is while a new one takes its place. 0 with keptPath set; else the
// system's error code (-1 without one) and nothing moved.
int MoveAsideBeside(const CString& filePath, const CString& stem, const CString& ext, CString& keptPath);

// The stem of a damaged file's copy: ".damaged-YYYY-MM-DD" of today (the
// local clock of CDateValue).
CString DamagedCopyStem();
// The stem of the copy of a file kept before another version of it is put
// in its place: ".replaced-YYYY-MM-DD" of today.
CString ReplacedCopyStem();
// The stem of a file moved aside when it reached its size limit:
// ".full-YYYY-MM-DD"; and of a folder found in a file's place:
// ".set-aside-YYYY-MM-DD".
CString FullCopyStem();
CString SetAsideStem();
// The stem of the copy kept before the upgrade of a file of that format
// version (".v4"), and its extension.
CString UpgradeCopyStem(int formatVersion);
constexpr char kUpgradeCopyExt[] = ".bak";

// True when name is one of the names the program gives a copy of the file
// named fileName that it keeps beside it (any of the stems above, "-<n>"
// after a dated stem or a format's, the sync's copy) or the file's new
// version on its way in (".tmp"), or one of a file's two versions while a
// set of files is put in place (".old-version", ".new-version"). Letter
// case is not looked at.
bool IsKeptCopyName(const std::string& name, const std::string& fileName);

// The copy a sync keeps of a database file before it writes over it,
// "<filePath>.before-sync.bak": one per file, the file as it was before the
// latest sync that wrote it, so that any record the sync replaced or
// deleted can be got back. Made beside the file under a name of its own
// ("<filePath>.before-sync.new") before the file is written, it takes the
// earlier copy's place once the sync has succeeded; a sync that fails
// leaves the earlier copy as it was.
class CBeforeSyncCopy {
public:
    explicit CBeforeSyncCopy(const CString& filePath);
    // Drops a copy made and not put in place.
    ~CBeforeSyncCopy();
    CBeforeSyncCopy(const CBeforeSyncCopy&) = delete;
    CBeforeSyncCopy& operator=(const CBeforeSyncCopy&) = delete;

    // Copies the file as it is now (a file that does not exist has nothing
    // to keep). 0, or the system's error code (-1 without one): the sync
    // then must not write the file.
    int Make();
    // The copy made takes the earlier copy's place. With replaceEarlier
    // false an earlier copy stays and the one made is dropped: a sync that
    // replaced and deleted no record left every version the file held in
    // it, and the earlier copy may hold versions an earlier sync replaced.
    // 0, or the error.
    int Commit(bool replaceEarlier = true);
    void Discard();

private:
    CString m_copyPath;
    CString m_pendingPath;
    CString m_filePath;
    bool m_made = false;
};
constexpr char kBeforeSyncCopyExt[] = ".before-sync.bak";
constexpr char kBeforeSyncNewExt[] = ".before-sync.new";
