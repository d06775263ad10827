// The custom icons that travel with a backup.
#include "exchange/backup/BackupIcons.h"

#include <exception>
#include <filesystem>
#include <set>
#include <system_error>

#include "core/items/Record.h"
#include "core/os/FileSystemOs.h"
#include "core/os/FileUtils.h"
#include "core/os/PathUtils.h"
#include "core/store/DatabaseObj.h"

namespace fs = std::filesystem;

namespace {

// Ids below this are the program's own pictures.
const int kFirstCustomIcon = 64;
const char kIconsFolderName[] = "Icons";

CString IconFileName(int id)
{
    CString name;
    name.Format("%d.png", id);
    return name;
}

// A picture's file name: digits, then ".png" in any letter case.
bool IsIconFileName(const std::string& name)
{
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

bool CopyUsedIcons(const CDatabaseObj& db, const std::vector<const CRecord*>& records, const CString& iconsFolder,
                   const CString& backupFolder)
{
    if (iconsFolder.IsEmpty()) return true;
    std::set<int> used;
    for (const CRecord* record : records)
        if (record->GetIcon() >= kFirstCustomIcon) used.insert(record->GetIcon());
    // Every type comes back, also one that holds no record, and with it its
    // picture.
    for (POSITION pos = db.GetTypes().GetHeadPosition(); pos;) {
        const CBaseItem* type = static_cast<const CBaseItem*>(db.GetTypes().GetNext(pos));
        if (!type->IsDeleted() && type->GetIcon() >= kFirstCustomIcon) used.insert(type->GetIcon());
    }
    const CString target = JoinPath(backupFolder, kIconsFolderName);
    bool complete = true;
    for (int id : used) {
        const CString source = JoinPath(iconsFolder, IconFileName(id));
        // A picture the user no longer has: its records show their type's.
        if (!FileExists(source)) continue;
        if (!PathExists(target) && CreateFolderPath(target) != 0) return false;
        complete = zvos::CopyFileOverwrite(source.Std(), JoinPath(target, IconFileName(id)).Std()) && complete;
    }
    return complete;
}

int RestoreBackupIcons(const CString& exchangeFile, const CString& iconsFolder)
{
    const CString source = BackupIconsFolder(exchangeFile);
    std::error_code ec;
    if (iconsFolder.IsEmpty() || !fs::is_directory(fs::path(zvos::NativePath(source.Std())), ec)) return 0;
    int copied = 0;
    // A name the code page cannot hold, or a folder that cannot be read on,
    // is passed over, never let through as an exception.
    for (fs::directory_iterator it(fs::path(zvos::NativePath(source.Std())), ec), end; !ec && it != end;
         it.increment(ec)) {
        const fs::directory_entry& entry = *it;
        std::string name;
        try {
            name = entry.path().filename().string();
        } catch (const std::exception&) {
            continue;
        }
        std::error_code kind;
        if (!entry.is_regular_file(kind) || !IsIconFileName(name)) continue;
        const CString target = JoinPath(iconsFolder, CString(name.c_str()));
        if (FileExists(target)) continue;
        if (!PathExists(iconsFolder) && CreateFolderPath(iconsFolder) != 0) return copied;
        if (zvos::CopyFileOverwrite(JoinPath(source, CString(name.c_str())).Std(), target.Std())) ++copied;
    }
    return copied;
}
