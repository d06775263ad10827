/*
 * Replaces a user's attachment folder with the handheld's received attachment files, and keeps the
 * old folder under a sibling name so it can be restored or removed. Replace first moves the old
 * folder aside, then creates an empty folder and copies the accepted files into it. Commit keeps
 * the result and deletes the aside copy; Rollback deletes the new folder and renames the aside
 * copy back. m_pending is true between a successful move and either call, so neither call acts
 * twice.
 */
#include "sync/session/AttachmentReplacement.h"

#include <filesystem>
#include <system_error>

#include "core/os/FileSystemOs.h"
#include "core/prefs/ProductNames.h"
#include "core/store/CutStore.h"
#include "sync/protocol/SyncFileNames.h"

namespace fs = std::filesystem;

namespace {

fs::path Native(const std::string& path) { return fs::path(zvos::NativePath(path)); }

}  // namespace

bool AttachmentFileId(const std::string& name, uint32_t& id)
{
    if (!IsAcceptedSyncFileName(SyncBatch::kAttachments, name)) return false;
    // The four-character extension is cut off and the rest is read as hex, e.g. "1a2b.zfa" gives
    // "1a2b", which is id 0x1a2b = 6699.
    id = static_cast<uint32_t>(std::stoul(name.substr(0, name.size() - 4), nullptr, 16));
    return true;
}

CAttachmentReplacement::~CAttachmentReplacement() { Rollback(); }

int CAttachmentReplacement::Replace(const std::string& userFolder, const std::string& receivedFolder,
                                    const std::set<uint32_t>& recordIds)
{
    Rollback();
    std::error_code error;
    m_folder = userFolder;
    m_aside = userFolder + kSyncOldFilesSuffix;
    const fs::path folder = Native(m_folder), aside = Native(m_aside);
    // A leftover of an earlier session that could not be cleaned up; the
    // files of cuts waiting for their paste it still holds come back first.
    if (fs::exists(aside, error))
        KeepCutFiles(CString(m_folder.c_str()), CString(m_aside.c_str()), CString(m_folder.c_str()));
    // remove_all on a path that does not exist reports no error, so only a leftover that cannot be
    // deleted stops the call.
    fs::remove_all(aside, error);
    if (error) return -1;
    m_hadFolder = fs::exists(folder, error);
    if (m_hadFolder) {
        fs::rename(folder, aside, error);
        if (error) return -1;
    }
    m_pending = true;
    // create_directories returns false without an error when the folder already exists, so only a
    // real failure rolls back.
    if (!fs::create_directories(folder, error) && error) {
        Rollback();
        return -1;
    }
    const fs::path received = Native(receivedFolder);
    // With nothing received, the user's folder stays new and empty until Commit or Rollback.
    if (!fs::exists(received, error)) return 0;
    for (const fs::directory_entry& entry : fs::directory_iterator(received, error)) {
        uint32_t id = 0;
        const std::string name = entry.path().filename().string();
        // Non-files, names that are not attachment names and ids of records the merged database
        // lacks are all skipped.
        if (!entry.is_regular_file() || !AttachmentFileId(name, id) || recordIds.count(id) == 0) continue;
        fs::copy_file(entry.path(), folder / name, fs::copy_options::overwrite_existing, error);
        if (error) {
            Rollback();
            return -1;
        }
    }
    // This catches an error left by opening the received folder for listing.
    if (error) {
        Rollback();
        return -1;
    }
    return 0;
}

void CAttachmentReplacement::Commit()
{
    if (!m_pending) return;
    m_pending = false;
    std::error_code error;
    // The files of cuts waiting for their paste stay with the user's data.
    const CString folder(m_folder.c_str()), aside(m_aside.c_str());
    // The aside copy is deleted only when there was an old folder and its cut files were kept.
    // Otherwise the copy stays, and the next Replace deals with it.
    if (m_hadFolder && KeepCutFiles(folder, aside, folder)) fs::remove_all(Native(m_aside), error);
}

void CAttachmentReplacement::Rollback()
{
    if (!m_pending) return;
    m_pending = false;
    std::error_code error;
    fs::remove_all(Native(m_folder), error);
    // Without an earlier folder nothing was moved aside, so removing the new folder restores the
    // state before Replace.
    if (m_hadFolder) fs::rename(Native(m_aside), Native(m_folder), error);
}
