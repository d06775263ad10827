// The custom icons that travel with a backup.
#include "exchange/backup/BackupIcons.h"

#include <exception>
#include <filesystem>
#include <set>
#include <system_error>
#include <utility>
#include <vector>

#include "core/items/Record.h"
#include "core/os/FileSystemOs.h"
#include "core/os/FileUtils.h"
#include "core/os/PathUtils.h"
#include "core/store/DatabaseObj.h"

namespace fs = std::filesystem;

namespace {

// Ids below this are the program's own pictures.
const int kFirstCustomIcon = 64;
// A picture added to a user's icons takes an id from here up.
const int kFirstNewCustomIcon = 1000;
// The same folder name serves twice: beside a backup's exchange file (BackupIconsFolder), and
// inside the backup folder that CopyUsedIcons writes into.
const char kIconsFolderName[] = "Icons";

// Id 1005 gives "1005.png". The user's folder and the backup use the same name, so a picture keeps
// its id unless MovesForTakenIconIds moves it.
CString IconFileName(int id)
{
    CString name;
    name.Format("%d.png", id);
    return name;
}

// A picture's file name: digits, then ".png" in any letter case.
bool IsIconFileName(const std::string& name)
{
    // Only the first dot counts, and exactly three characters must follow it: "12.PNG" passes,
    // while ".png", "a1.png" and "12.png.bak" fail.
    const size_t dot = name.find('.');
    if (dot == 0 || dot == std::string::npos || name.size() - dot != 4) return false;
    for (size_t i = 0; i < dot; ++i)
        if (name[i] < '0' || name[i] > '9') return false;
    std::string extension = name.substr(dot + 1);
    for (char& c : extension) c = (char)(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    return extension == "png";
}

}  // namespace

CString BackupIconsFolder(const CString& exchangeFile)
{
    return JoinPath(GetDirectoryOfPath(exchangeFile, false), kIconsFolderName);
}

// The set holds each custom id once, from a record or from its type, so each picture is copied
// once. The Icons folder is made only when the first picture that exists is copied, so a backup
// that uses no picture gets none.
bool CopyUsedIcons(const CDatabaseObj& db, const std::vector<const CRecord*>& records, const CString& iconsFolder,
                   const CString& backupFolder)
{
    // With no icons folder there is nothing to copy, and the backup counts as complete.
    if (iconsFolder.IsEmpty()) return true;
    std::set<int> used;
    for (const CRecord* record : records) {
        if (record->GetIcon() >= kFirstCustomIcon) used.insert(record->GetIcon());
        const CBaseItem* type = db.GetTypes().FindByKey(record->GetTypeKey());
        if (type && type->GetIcon() >= kFirstCustomIcon) used.insert(type->GetIcon());
    }
    const CString target = JoinPath(backupFolder, kIconsFolderName);
    bool complete = true;
    for (int id : used) {
        const CString source = JoinPath(iconsFolder, IconFileName(id));
        // A picture the user no longer has: its records show their type's.
        if (!FileExists(source)) continue;
        if (!PathExists(target) && CreateFolderPath(target) != 0) return false;
        // The copy is called before "&& complete", so every picture is still tried after one has
        // failed. A folder that cannot be made returns false at once.
        complete = zvos::CopyFileOverwrite(source.Std(), JoinPath(target, IconFileName(id)).Std()) && complete;
    }
    return complete;
}

namespace {

// The pictures of the backup's icons folder: each file name with its id (-1
// for a number past 16 bits). A name the code page cannot hold, or a folder
// that cannot be read on, is passed over, never let through as an exception.
std::vector<std::pair<std::string, int>> BackupIconFiles(const CString& exchangeFile)
{
    std::vector<std::pair<std::string, int>> files;
    const CString source = BackupIconsFolder(exchangeFile);
    std::error_code ec;
    // A backup without an Icons folder gives an empty list.
    if (!fs::is_directory(fs::path(zvos::NativePath(source.Std())), ec)) return files;
    // The error code ends the walk at the first entry that cannot be read, and keeps the rest from
    // being lost to an exception.
    for (fs::directory_iterator it(fs::path(zvos::NativePath(source.Std())), ec), end; !ec && it != end;
         it.increment(ec)) {
        const fs::directory_entry& entry = *it;
        std::string name;
        try {
            // The narrow conversion of the name throws when the code page cannot hold it.
            name = entry.path().filename().string();
        } catch (const std::exception&) {
            continue;
        }
        std::error_code kind;
        if (!entry.is_regular_file(kind) || !IsIconFileName(name)) continue;
        long id = 0;
        // The parse stops once id passes 0xFFFF, so a long run of digits cannot overflow:
        // "70000.png" gives -1.
        for (size_t i = 0; i < name.size() && name[i] != '.' && id <= 0xFFFF; ++i) id = id * 10 + (name[i] - '0');
        files.emplace_back(name, id <= 0xFFFF ? static_cast<int>(id) : -1);
    }
    return files;
}

}  // namespace

// taken holds every id of a backup picture and every icon of db's records and types, so a new id
// clashes with none of them. A backup picture keeps its id when the user's folder lacks that id,
// when either file cannot be read, or when the bytes are equal.
IconIdMoves MovesForTakenIconIds(const CString& exchangeFile, const CString& iconsFolder, const CDatabaseObj& db)
{
    IconIdMoves moves;
    if (iconsFolder.IsEmpty()) return moves;
    const std::vector<std::pair<std::string, int>> backup = BackupIconFiles(exchangeFile);
    std::set<int> taken;
    for (const auto& picture : backup) taken.insert(picture.second);
    for (const CObjectList* list :
         {static_cast<const CObjectList*>(&db.GetRecords()), static_cast<const CObjectList*>(&db.GetTypes())})
        for (POSITION pos = list->GetHeadPosition(); pos;)
            taken.insert(static_cast<const CBaseItem*>(list->GetNext(pos))->GetIcon());
    const CString source = BackupIconsFolder(exchangeFile);
    int next = kFirstNewCustomIcon;
    for (const auto& picture : backup) {
        // A second file of the same id, such as "007.png" beside "7.png", is not moved again. An
        // id of -1 falls under 64 and is passed over.
        if (picture.second < kFirstCustomIcon || moves.count(picture.second)) continue;
        const CString ours = JoinPath(iconsFolder, IconFileName(picture.second));
        if (!FileExists(ours)) continue;
        std::string theirBytes, ourBytes;
        if (zvos::ReadWholeFile(JoinPath(source, CString(picture.first.c_str())).Std(), theirBytes) != 0 ||
            zvos::ReadWholeFile(ours.Std(), ourBytes) != 0 || theirBytes == ourBytes)
            continue;
        while (next <= 0xFFFF && (taken.count(next) || FileExists(JoinPath(iconsFolder, IconFileName(next))))) ++next;
        // Once the ids run out, the pictures left keep their own ids.
        if (next > 0xFFFF) break;
        moves[picture.second] = next++;
    }
    return moves;
}

// This takes the same moves that RestoreBackupIcons gets, so the items and the copied files agree.
// The static_cast to WORD holds, because new ids never pass 0xFFFF.
void MoveItemIcons(CDatabaseObj& db, const IconIdMoves& moves)
{
    if (moves.empty()) return;
    for (CObjectList* list : {static_cast<CObjectList*>(&db.GetRecords()), static_cast<CObjectList*>(&db.GetTypes())})
        for (POSITION pos = list->GetHeadPosition(); pos;) {
            CBaseItem* item = static_cast<CBaseItem*>(list->GetNext(pos));
            const auto moved = moves.find(item->GetIcon());
            if (moved != moves.end()) item->SetIcon(static_cast<WORD>(moved->second));
        }
}

// A file already at the target is skipped, so a user's picture is never written over. Copies that
// fail are not counted. If the folder cannot be made, the count so far is returned.
int RestoreBackupIcons(const CString& exchangeFile, const CString& iconsFolder, const IconIdMoves& moves)
{
    if (iconsFolder.IsEmpty()) return 0;
    const CString source = BackupIconsFolder(exchangeFile);
    int copied = 0;
    for (const auto& picture : BackupIconFiles(exchangeFile)) {
        const auto moved = moves.find(picture.second);
        const CString target =
            JoinPath(iconsFolder, moved == moves.end() ? CString(picture.first.c_str()) : IconFileName(moved->second));
        if (FileExists(target)) continue;
        if (!PathExists(iconsFolder) && CreateFolderPath(iconsFolder) != 0) return copied;
        if (zvos::CopyFileOverwrite(JoinPath(source, CString(picture.first.c_str())).Std(), target.Std())) ++copied;
    }
    return copied;
}
