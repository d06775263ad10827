/*
 * Packs an exchange folder into a zip archive beside it. ZipExportFolder splits the chosen path
 * into its parent and last level, then hands the opened parent to ZipExportFolderIn. That function
 * removes any earlier archive, makes a new one, and adds the "Files" folder entry, each plain file
 * in that sub-folder, and then the exchange file. Each file is opened through held handles and
 * given to the zip writer as a system handle, and the archive is deleted on any failure.
 */
#include "exchange/zip/FolderZip.h"

#include <string>
#include <vector>

#include "core/os/PathUtils.h"
#include "exchange/zip/ZipWriter.h"

namespace {

const char kFilesFolder[] = "Files";

// Trailing backslashes are stripped but never below three characters, so "C:\" keeps its root.
// "D:\out\A.zkv\" becomes "D:\out\A.zkv".
CString WithoutClosingBackslash(CString folder)
{
    while (folder.GetLength() > 3 && folder[folder.GetLength() - 1] == '\\') folder.Truncate(folder.GetLength() - 1);
    return folder;
}

// Adds the open file as the entry name, read through its own handle.
bool AddHeld(HZIP zip, const std::string& name, const zvos::HeldEntry& file)
{
    return file.IsOpen() && !file.IsFolder() && ZipAdd(zip, name.c_str(), file.SystemHandle(), 0, ZIP_HANDLE) == ZR_OK;
}

}  // namespace

bool ZipExportFolderIn(const zvos::HeldFolder& folder, const CString& nameText)
{
    const std::string name = nameText.Std();
    const std::string archiveName = name + ".zip";
    const zvos::HeldFolder exchange(folder, name);
    if (!exchange.IsOpen()) return false;
    // A mail must never carry a stale archive of an earlier export.
    {
        zvos::HeldEntry stale = folder.Open(archiveName, zvos::EntryUse::kChange);
        if (stale.IsOpen()) {
            if (stale.IsFolder() || stale.Delete() != 0) return false;
        } else if (!zvos::IsNotThereError(stale.Error())) {
            return false;
        }
    }
    zvos::HeldEntry archive = folder.CreateNew(archiveName);
    if (!archive.IsOpen()) return false;
    HZIP zip = CreateZip(archive.SystemHandle(), 0, ZIP_HANDLE, nullptr);
    if (!zip) {
        archive.Delete();
        return false;
    }

    bool ok = ZipAddFolder(zip, kFilesFolder) == ZR_OK;
    const zvos::HeldFolder files(exchange, kFilesFolder);
    if (files.IsOpen()) {
        std::vector<zvos::ListedEntry> entries;
        // A missing "Files" sub-folder is allowed, leaving only the folder entry and the exchange
        // file. Other open or listing errors fail the archive.
        ok = ok && files.List(entries) == 0;
        for (const zvos::ListedEntry& entry : entries) {
            if (!ok) break;
            if (entry.folder) continue;
            ok = AddHeld(zip, std::string(kFilesFolder) + "\\" + entry.name,
                         files.Open(entry.name, zvos::EntryUse::kRead));
        }
    } else if (!zvos::IsNotThereError(files.Error())) {
        ok = false;
    }
    if (ok) ok = AddHeld(zip, name, exchange.Open(name, zvos::EntryUse::kRead));
    // CloseZip always runs to finish the archive, and its failure fails the result too.
    ok = CloseZip(zip) == ZR_OK && ok;
    if (!ok) archive.Delete();
    return ok;
}

bool ZipExportFolder(const CString& folderPath)
{
    const CString folder = WithoutClosingBackslash(folderPath);
    std::string parent, name;
    if (folder.IsEmpty() || !zvos::SplitLastLevel(folder.Std(), parent, name)) return false;
    return ZipExportFolderIn(zvos::HeldFolder(parent), CString(name.c_str()));
}
