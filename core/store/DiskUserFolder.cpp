#include "core/store/DiskUserFolder.h"

#include <mutex>
#include <set>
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

// The folders found the disk's own in this run: the start, the log-on's
// password check and the view's opening ask of one folder, which is looked
// at once. A refusal is looked at again at the next ask (a disk busy for a
// moment is no stranger's).
class CDisksOwnFolders {
public:
    bool IsOwn(const std::string& root, const std::string& folder)
    {
        const std::string key = root + '\n' + folder;
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            if (m_own.count(key)) return true;
        }
        // Once per folder: its levels, then its database's one entry.
        if (!IsRootsOwn(root, folder) || !HoldsItsOwnDatabase(folder)) return false;
        std::lock_guard<std::mutex> lock(m_mutex);
        m_own.insert(key);
        return true;
    }

private:
    std::mutex m_mutex;
    std::set<std::string> m_own;
};

CDisksOwnFolders& DisksOwnFolders()
{
    static CDisksOwnFolders folders;
    return folders;
}

}  // namespace

CString DescribeStrangersUserFolder(CUserItem* user)
{
    auto manager = CAppPrefMgr::GetInstance();
    if (!user || !manager->IsRemovable()) return CString();
    const CString folder = manager->GetUserDirectory(user);
    const CString root = manager->GetDataRoot();
    if (folder.IsEmpty() || root.IsEmpty()) return CString();
    if (DisksOwnFolders().IsOwn(root.Std(), folder.Std())) return CString();
    CString text;
    text.Format("The user folder \"%s\" on this removable disk cannot be used: it, a folder on its way, or its "
                "database is a link, or it lies outside the disk's folder \"%s\". Nothing of it was opened, and "
                "nothing was written to it.",
                folder.GetString(), root.GetString());
    return text;
}
