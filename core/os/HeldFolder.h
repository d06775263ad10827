#pragma once
// The one way the program reads, copies, moves or deletes a file or folder it
// finds on disk: never through a link. A folder is resolved once (what the
// system resolves it to); each of its entries is then opened
// once, by its name, and used only when that one handle is the folder's own
// entry under that very name: not a link of any kind (Windows marks its
// links; Wine does not mark a link to a file, and a handle opened on one is
// the handle of what it leads to, so where the handle lies is asked too),
// not a file that also has other names, and not reached through anything
// swapped in since the folder was resolved. The work is then done through
// that same handle (read, copy from, delete, rename), so that nothing can be
// put in its place between the look and the act.
//
// Paths are written with backslashes and names are one level, as the rest
// of the file helpers take them. HeldFolderWin.cpp serves the windows build,
// HeldFolderHost.cpp the host.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/os/FileSystemOs.h"

namespace zvos {

// The error of an entry that is not reached directly: a link, an entry that
// lies elsewhere than its folder says, a file with other names too, or a
// name that is not one level. The system's ERROR_CANT_RESOLVE_FILENAME, the
// same number in both builds.
constexpr int kErrorNotReachedDirectly = 1921;

// What a folder's listing says of one of its entries (never "." or "..").
struct ListedEntry {
    std::string name;
    bool folder = false;
    // Marked as a link by the system (a link to a folder under Wine, every
    // link under Windows). An unmarked entry may still be one: only opening
    // it tells.
    bool markedLink = false;
    uint64_t size = 0;
};

// What an entry is opened for.
enum class EntryUse {
    kLook,    // what it is, its size
    kRead,    // its bytes too; copied from
    kChange,  // deleted or moved (and read)
};

class HeldFolder;

// One entry of a held folder, open and reached directly (or not open, with
// the reason). Move-only; closed when it goes.
class HeldEntry {
public:
    HeldEntry();
    ~HeldEntry();
    HeldEntry(HeldEntry&& other) noexcept;
    HeldEntry& operator=(HeldEntry&& other) noexcept;
    HeldEntry(const HeldEntry&) = delete;
    HeldEntry& operator=(const HeldEntry&) = delete;

    bool IsOpen() const;
    // 0 when open; kErrorNotReachedDirectly; else the system's code (the one
    // for "not found" when nothing of that name is there).
    int Error() const { return m_error; }
    bool IsFolder() const { return m_folder; }
    uint64_t Size() const { return m_size; }
    // A file the system would not let be written over.
    bool IsReadOnly() const { return m_readOnly; }
    // What names this very file whatever its path (its volume and its index
    // there), as the system gives it for the open entry. False when closed.
    bool Identify(FileIdentity& identity) const;

    // The whole contents (a file of more than kMaxWholeFileBytes is refused
    // with kErrorFileTooLarge), or the first count bytes at most. 0 or the
    // system's code.
    int Read(std::string& bytes) const;
    int ReadHead(size_t count, std::string& bytes) const;
    // Up to count bytes from offset on (fewer at the end). 0 or the code.
    int ReadAt(uint64_t offset, size_t count, std::string& bytes) const;
    // Writes a copy of this file, its time of change kept, as a new file
    // name of the folder (nothing may be there, a link neither), as the
    // system's copy does. 0 or the system's code (the one for "file exists"
    // when something is there; -1 for a copy that is not as long as this
    // file: a disk that fills does not always say so); a copy that failed
    // is removed.
    int CopyTo(const HeldFolder& folder, const std::string& name) const;
    // Writes the whole of this file, its time of change kept, into a file
    // HeldFolder::CreateNew made (and left empty). 0 or the code, as CopyTo.
    int CopyInto(HeldEntry& to) const;
#ifdef _WIN32
    // The system's handle of the open entry, for a writer that takes one (the
    // zip's): the work stays on this very handle. Null when closed; the
    // entry keeps and closes it.
    void* SystemHandle() const;
#endif
    // Deletes the entry (a folder only when it is empty). 0 or the system's
    // code. The entry is closed after.
    int Delete();
    // Appends the bytes to a file made by HeldFolder::CreateNew. 0 or the
    // system's code.
    int Write(const void* bytes, size_t size);
    // Moves the entry to name in folder, where nothing may be: within a
    // volume by renaming it, across volumes (a file) by a copy beside name
    // ("<name>.tmp") that takes the name once whole, then a delete. 0 or
    // the system's code, with the entry where it was. Closed after.
    int MoveTo(const HeldFolder& folder, const std::string& name);
    // Moves the file to name in folder on the same volume, in place of the
    // file there (a link there is replaced, never followed; a folder there
    // is not). 0 or the system's code, with the entry where it was. Closed
    // after.
    int MoveOver(const HeldFolder& folder, const std::string& name);
    void Close();

private:
    friend class HeldFolder;
    struct Handle;
    std::unique_ptr<Handle> m_handle;
    int m_error = 0;
    bool m_folder = false;
    bool m_readOnly = false;
    uint64_t m_size = 0;
};

// A folder resolved once, its entries opened through it. Under Windows what
// it resolved to is kept (an entry that resolves elsewhere is refused); on
// the host the folder itself is held open. Move-only.
class HeldFolder {
public:
    HeldFolder();
    // The folder the path leads to, however it gets there (the folder itself
    // may lie anywhere, links on its way followed).
    explicit HeldFolder(const std::string& path);
    // The folder name in parent, reached directly; identity, when given,
    // gets what names the folder reached (its volume and index).
    HeldFolder(const HeldFolder& parent, const std::string& name, FileIdentity* identity = nullptr);
    ~HeldFolder();
    HeldFolder(HeldFolder&& other) noexcept;
    HeldFolder& operator=(HeldFolder&& other) noexcept;
    HeldFolder(const HeldFolder&) = delete;
    HeldFolder& operator=(const HeldFolder&) = delete;

    bool IsOpen() const;
    // As for HeldEntry.
    int Error() const { return m_error; }
    // The path as it was given (the parent's path and the name).
    const std::string& Path() const { return m_path; }
    // parent path + name, for messages and for the callers' own names.
    std::string PathOf(const std::string& name) const;

    // Every entry of the folder. 0, or the system's code when the listing
    // could not be read whole (entries then holds what was read).
    int List(std::vector<ListedEntry>& entries) const;
    // Opens the entry of that name, for that use: open only when reached
    // directly.
    HeldEntry Open(const std::string& name, EntryUse use) const;
    // Opens each of the names for the use and hands each entry, with its
    // index, to act, which may read, delete or move it. Many at a time on a
    // few threads of their own: each look costs the system a round trip of
    // its own, which they share. act runs on those threads (for one entry
    // once); returns when every name was handed.
    void OpenEach(const std::vector<std::string>& names, EntryUse use,
                  const std::function<void(size_t index, HeldEntry& entry)>& act) const;
    // Whether a file of that name is there, reached directly.
    bool HoldsFile(const std::string& name) const;
    // Makes a folder of that name (nothing may be there). 0 or the code.
    int MakeFolder(const std::string& name) const;
    // Makes a new file of that name (nothing may be there, a link neither)
    // and opens it for writing (HeldEntry::Write): open only when the file
    // made is the folder's own entry under that name. Made elsewhere (the
    // folder swapped for a link since it was held) it is removed at once:
    // kErrorNotReachedDirectly. Else the system's code ("file exists" when
    // something is there).
    HeldEntry CreateNew(const std::string& name) const;
    // Writes a new file of that name (nothing may be there), flushed to the
    // disk; a file that could not be written whole is removed. 0 or the code.
    int WriteNew(const std::string& name, const std::string& bytes) const;

private:
    friend class HeldEntry;
    struct Handle;
    // Whether an entry of that name cannot be opened here at all (the folder
    // is not held, or the name is not one level): the reason goes to entry.
    bool Refuses(const std::string& name, HeldEntry& entry) const;
    std::unique_ptr<Handle> m_handle;
    std::string m_path;
    int m_error = 0;
};

// One level: no separator, drive, stream or wildcard, not "." or "..".
bool IsOneLevelName(const std::string& name);
// The folder a path lies in and its last level's name (trailing separators
// aside; "C:\x" lies in "C:\"). False when the path has no such level.
bool SplitLastLevel(const std::string& path, std::string& folder, std::string& name);

// The levels of path below root, in order, by the text alone: path's text
// goes on from root's (letter case and the kind of separator aside, trailing
// separators too), each level below one level. None for root itself; false
// when path is neither root nor below it so.
bool LevelsBelow(const std::string& root, const std::string& path, std::vector<std::string>& levels);

// Whether path lies below root (LevelsBelow, at least one level), every
// level from root down to it there and reached directly: a folder of root's
// own at each step, never one a link leads to (root itself may lie
// anywhere). The levels below, in order, go to levels when given.
bool LiesDirectlyBelow(const std::string& root, const std::string& path, std::vector<std::string>* levels = nullptr);

// Whether both are open files of the same bytes, read side by side a piece
// at a time, to the first difference.
bool SameBytes(const HeldEntry& a, const HeldEntry& b);

// Removes the entry name of parent with everything below it, never through
// a link: a link stays, and so does every folder that holds one. 0 (also
// when nothing of that name is there) or the first error.
int RemoveTree(const HeldFolder& parent, const std::string& name);

// True for the system's codes of "not there" (the file, or a folder on its
// way).
bool IsNotThereError(int error);
// True for the system's codes of "something of that name is there".
bool IsExistsError(int error);
// The system's code for a folder met where a file was asked for.
int ErrorOfAFolder();

// Whether an entry the system marks as a reparse point with this tag leads
// elsewhere (a symbolic link, a junction, a mount point: the tags that stand
// for another name) or may, its tag unknown (0). Others (a cloud file's or a
// deduplicated file's) are the entry's own bytes kept another way.
bool IsLinkReparseTag(uint32_t tag);

// The same for one path, its folder held as its path reaches it: a file
// reached directly below its own folder.
bool IsReachedDirectly(const std::string& path);
int ReadDirect(const std::string& path, std::string& bytes);
int DeleteDirect(const std::string& path);
// Moves the file at from to to, where nothing may be; to's folder is
// reached as its path leads. 0 or the system's code.
int MoveDirect(const std::string& from, const std::string& to);
// Removes the folder at path when it is empty and reached directly below its
// own folder. 0 or the system's code.
int RemoveFolderDirect(const std::string& path);

}  // namespace zvos
