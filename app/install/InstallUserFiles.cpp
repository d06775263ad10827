#include "app/install/InstallUserFiles.h"

#include "core/items/BaseItem.h"
#include "core/os/FileSystemOs.h"
#include "core/os/HeldFolder.h"
#include "core/os/PathUtils.h"
#include "core/prefs/ProductNames.h"
#include "core/store/DatabaseMutex.h"
#include "core/store/KeptCopy.h"
#include "core/store/ReplacingFileSet.h"
#include "core/items/Record.h"
#include "core/store/DatabaseObj.h"

namespace {

// Ids below this are the built-in icons, never files.
constexpr int kFirstCustomIcon = 64;

void AddIcon(const CBaseItem& item, DatabaseNamedFiles& named)
{
    const int icon = item.GetIcon();
    if (icon >= kFirstCustomIcon) named.icons.insert(std::to_string(icon) + ".png");
}

void AddIcons(CObList& list, DatabaseNamedFiles& named)
{
    for (POSITION pos = list.GetHeadPosition(); pos;) {
        const auto* item = dynamic_cast<const CBaseItem*>(list.GetNext(pos));
        if (item && !item->IsDeleted()) AddIcon(*item, named);
    }
}

bool IsThere(const CString& path) { return zvos::AccessExists(path.Std()); }

// The files of the names given that the folder holds, into the same folder
// below destination. 0 or the first error, failed naming where.
int StageNamedFiles(CReplacingFileSet& files, const CString& source, const CString& destination,
                    const std::set<std::string>& names, CString& failed)
{
    bool made = false;
    for (const std::string& name : names) {
        const CString from = JoinPath(source, name.c_str());
        // Named, but the folder holds no such file: nothing to take.
        if (!IsThere(from)) continue;
        if (!made) {
            failed = destination;
            if (const int error = files.MakeFolder(destination)) return error;
            made = true;
        }
        failed = JoinPath(destination, name.c_str());
        if (const int error = files.CopyIn(from, failed)) return error;
    }
    return 0;
}

// The names of the files the folder holds (not of its folders, nor its
// links).
void ListFiles(const zvos::HeldFolder& folder, std::set<std::string>& names)
{
    std::vector<zvos::ListedEntry> entries;
    folder.List(entries);
    for (const zvos::ListedEntry& entry : entries)
        if (!entry.folder && !entry.markedLink && !entry.name.empty()) names.insert(entry.name);
}

// The files a database names, from the user's folder at source into the
// same folders below destination.
int StageFilesNamed(CReplacingFileSet& files, const DatabaseNamedFiles& named, const CString& source,
                    const CString& destination, CString& failed)
{
    if (const int error = StageNamedFiles(files, JoinPath(source, kAttachmentsFolderName),
                                          JoinPath(destination, kAttachmentsFolderName), named.attachments, failed))
        return error;
    return StageNamedFiles(files, JoinPath(source, kIconsFolderName), JoinPath(destination, kIconsFolderName),
                           named.icons, failed);
}

// The names the disk's own database in its user's folder names; for one
// that cannot be read, every file of the disk's folders beside it. Those
// folders are read from (kept), so each must be the disk's own, reached
// from the user's folder directly: a link in the place of one stops the
// install. 0 or the error, failed naming the folder.
int DiskNamedFiles(const zvos::HeldFolder& disk, DatabaseNamedFiles& named, CString& failed)
{
    named = DatabaseNamedFiles();
    const bool read = ReadDatabaseNamedFiles(disk.PathOf(kDatabaseFileName).c_str(), named) == 0;
    const std::pair<const char*, std::set<std::string>*> folders[] = {{kAttachmentsFolderName, &named.attachments},
                                                                      {kIconsFolderName, &named.icons}};
    for (const auto& [name, names] : folders) {
        const zvos::HeldFolder folder(disk, name);
        if (!folder.IsOpen()) {
            if (zvos::IsNotThereError(folder.Error())) continue;
            failed = disk.PathOf(name).c_str();
            return folder.Error() ? folder.Error() : -1;
        }
        if (!read) ListFiles(folder, *names);
    }
    return 0;
}

// The disk's own database (onDisk, as read) with the files it names, kept
// in a folder beside its user's folder before the install replaces them.
int StageKeptFolder(CReplacingFileSet& files, const CString& diskFolder, const std::string& onDisk,
                    const DatabaseNamedFiles& named, CString& keptFolder, CString& failed)
{
    // Far more than anyone keeps.
    constexpr int kMaxKept = 999;
    const CString stem = diskFolder + ReplacedCopyStem();
    for (int n = 1; n <= kMaxKept; ++n) {
        CString name = stem;
        if (n > 1) name.AppendFormat("-%d", n);
        if (IsThere(name)) {
            // Kept already by an earlier install (a folder of the disk's own,
            // never what a link in its place leads to).
            const auto earlier = files.HeldFolderAt(name);
            std::string bytes;
            if (earlier->IsOpen() && earlier->Open(kDatabaseFileName, zvos::EntryUse::kRead).Read(bytes) == 0 &&
                bytes == onDisk) {
                keptFolder = name;
                return 0;
            }
            continue;
        }
        keptFolder = name;
        failed = name;
        if (const int error = files.MakeFolder(name)) return error;
        failed = JoinPath(name, kDatabaseFileName);
        if (const int error = files.WriteIn(failed, onDisk)) return error;
        return StageFilesNamed(files, named, diskFolder, name, failed);
    }
    failed = stem;
    return -1;
}

}  // namespace

int StageUserFolder(CReplacingFileSet& files, const CString& source, const CString& destination, CString& keptFolder,
                    CString& failed)
{
    keptFolder.Empty();
    failed = destination;
    if (const int error = files.MakeFolder(destination)) return error;
    const CString database = JoinPath(source, kDatabaseFileName);
    if (!IsThere(database)) return 0;
    const CString diskDatabase = JoinPath(destination, kDatabaseFileName);
    DatabaseNamedFiles named, diskNamed;
    std::string bytes, onDisk;
    {
        // Both read whole, never while another process writes one: the
        // names are those of the bytes copied. The files they name are
        // copied after, without holding the program's saves up.
        CDatabaseMutexLock lock;
        if (!lock.IsLocked()) return -1;
        failed = database;
        if (const int error = ReadDatabaseNamedFiles(database, named)) return error;
        if (const int error = zvos::ReadDirect(database.Std(), bytes)) return error;
        failed = diskDatabase;
        // The disk's own, reached from the install's target level by level,
        // never what a link in its place, or in a folder's on its way,
        // leads to. A user's folder made by this install holds nothing yet.
        const auto disk = files.HeldFolderAt(destination);
        if (disk->IsOpen()) {
            const zvos::HeldEntry there = disk->Open(kDatabaseFileName, zvos::EntryUse::kRead);
            if (there.IsOpen()) {
                if (const int error = there.Read(onDisk)) return error;
                if (onDisk != bytes) {
                    if (const int error = DiskNamedFiles(*disk, diskNamed, failed)) return error;
                }
            } else if (!zvos::IsNotThereError(there.Error())) {
                return there.Error() ? there.Error() : -1;
            }
        }
    }
    // First whether the disk's database can be replaced at all.
    failed = diskDatabase;
    if (const int error = files.WriteIn(diskDatabase, bytes)) return error;
    // The disk's database and the files it names stay with each other.
    if (!onDisk.empty() && onDisk != bytes) {
        if (const int error = StageKeptFolder(files, destination, onDisk, diskNamed, keptFolder, failed)) return error;
    }
    return StageFilesNamed(files, named, source, destination, failed);
}

int MakeKeptFolder(CReplacingFileSet& files, const CString& diskFolder, CString& keptFolder, CString& failed)
{
    constexpr int kMaxKept = 999;
    const CString stem = diskFolder + ReplacedCopyStem();
    for (int n = 1; n <= kMaxKept; ++n) {
        CString name = stem;
        if (n > 1) name.AppendFormat("-%d", n);
        if (IsThere(name)) continue;
        keptFolder = name;
        failed = name;
        return files.MakeFolder(name);
    }
    failed = stem;
    return -1;
}

int ReadDatabaseNamedFiles(const CString& databasePath, DatabaseNamedFiles& named)
{
    named = DatabaseNamedFiles();
    CDatabaseObj database;
    // Read as it is: nothing is written, no copy kept, under no key.
    database.SetReadOnly();
    if (const int result = database.Load(databasePath, nullptr)) return result;
    CRecordList& records = database.GetRecords();
    for (POSITION pos = records.GetHeadPosition(); pos;) {
        const auto* record = dynamic_cast<const CRecord*>(records.GetNext(pos));
        if (!record || record->IsDeleted()) continue;
        // Read plain (no password), a record says whether it has a file.
        if (record->HasBadChecksum() || record->HasAttachment())
            named.attachments.insert(record->GetAttachmentFileName().Std());
        AddIcon(*record, named);
    }
    AddIcons(database.GetTypes(), named);
    AddIcons(database.GetCategories(), named);
    return 0;
}
