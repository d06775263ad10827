#include "core/store/DiskUserFolder.h"

#include <string>
#include <vector>

#include "core/os/HeldFolder.h"
#include "core/os/PathUtils.h"
#include "core/prefs/AppPrefMgr.h"
#include "core/prefs/ProductNames.h"

namespace {

// Whether the folder is the data root's own: below it, each level reached
// from it directly. One not there yet counts when the folder it would be
// made in is the root or the root's own.
bool IsRootsOwn(const std::string& root, const std::string& folder)
{
    if (zvos::LiesDirectlyBelow(root, folder)) return true;
    std::string parent, name;
    if (!zvos::SplitLastLevel(folder, parent, name)) return false;
    std::vector<std::string> levels;
    const bool parentIsRoot = zvos::LevelsBelow(root, parent, levels) && levels.empty();
    if (!parentIsRoot && !zvos::LiesDirectlyBelow(root, parent)) return false;
    return zvos::IsNotThereError(zvos::HeldFolder(zvos::HeldFolder(parent), name).Error());
}

// Whether the folder's database, when there, is its own file.
bool HoldsItsOwnDatabase(const std::string& folder)
{
    const zvos::HeldEntry database = zvos::HeldFolder(folder).Open(kDatabaseFileName, zvos::EntryUse::kLook);
    if (!database.IsOpen()) return zvos::IsNotThereError(database.Error());
    return !database.IsFolder();
}

}  // namespace

CString DescribeStrangersUserFolder(CUserItem* user)
{
    auto manager = CAppPrefMgr::GetInstance();
    if (!user || !manager->IsRemovable()) return CString();
    const CString folder = manager->GetUserDirectory(user);
    const CString root = manager->GetDataRoot();
    if (folder.IsEmpty() || root.IsEmpty()) return CString();
    // Looked at each time, right before the folder is opened: a verdict kept
    // for the run would stand for a folder that may be another by then.
    // Once per folder: its levels, then its database's one entry.
    if (IsRootsOwn(root.Std(), folder.Std()) && HoldsItsOwnDatabase(folder.Std())) return CString();
    CString text;
    text.Format("The user folder \"%s\" on this removable disk cannot be used: it, a folder on its way, or its "
                "database is a link, or it lies outside the disk's folder \"%s\". Nothing of it was opened, and "
                "nothing was written to it.",
                folder.GetString(), root.GetString());
    return text;
}
