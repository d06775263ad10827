/*
 * Moves the stored attachment files of cut records into a side folder and back again on paste.
 * SetAside fills m_held with one entry per record, the aside path empty where nothing moved.
 * NoteClipboard records the clipboard sequence. ClipboardChanged, GiveBack and Drop end the
 * holding, and Drop deletes whatever files still wait. DropLeftovers handles files in that folder
 * that the current holding does not own.
 */
#include "mainwindow/records/CutAttachments.h"

#include <filesystem>
#include <map>
#include <system_error>

#include "core/items/Record.h"
#include "core/items/RecordList.h"
#include "core/os/FileSystemOs.h"
#include "core/os/FileUtils.h"
#include "core/os/PathUtils.h"
#include "core/prefs/ProductNames.h"
#include "core/store/DatabaseObj.h"

namespace fs = std::filesystem;

namespace {

CString FilesFolderFor(const CString& databasePath)
{
    return JoinPath(GetDirectoryOfPath(databasePath, false), kAttachmentsFolderName);
}

fs::path Native(const CString& path) { return fs::path(zvos::NativePath(path.Std())); }

}  // namespace

CCutAttachments::~CCutAttachments() { Drop(); }

CString CCutAttachments::FolderFor(const CString& databasePath)
{
    return JoinPath(FilesFolderFor(databasePath), kCutFolderName);
}

bool CCutAttachments::SetAside(const std::vector<CRecord*>& records, const CString& databasePath, CString& failedName,
                               int& error)
{
    // Any earlier holding is deleted first, so only the latest cut's files wait.
    Drop();
    failedName.Empty();
    error = 0;
    // A database with no path has no files folder: nothing is held and the cut still succeeds.
    if (databasePath.IsEmpty()) return true;
    const CString files = FilesFolderFor(databasePath);
    const CString folder = FolderFor(databasePath);
    std::vector<Held> held;
    held.reserve(records.size());
    bool any = false;
    for (CRecord* record : records) {
        Held one;
        if (record && record->HasAttachment()) {
            one.name = record->GetAttachmentName();
            one.key = record->GetAttachmentKey();
            const CString stored = JoinPath(files, record->GetAttachmentFileName());
            // A file already missing leaves nothing to keep.
            if (FileExists(stored)) {
                // The folder is created only before the first move; for later records error is
                // reset to 0.
                error = any ? 0 : CreateFolderPath(folder);
                const CString aside = JoinPath(folder, record->GetAttachmentFileName());
                // Only a leftover can be there: the opening of the data
                // found none, and the last cut's went above.
                if (!error) zvos::DeleteFileAt(aside.Std());
                if (!error) error = zvos::MoveFileTo(stored.Std(), aside.Std());
                if (error) {
                    failedName = one.name;
                    // Files already moved go back, and a folder left empty is removed, so a failed
                    // cut holds nothing.
                    PutBack(held);
                    RemoveIfEmpty(folder);
                    return false;
                }
                one.stored = stored;
                one.aside = aside;
                any = true;
            }
        }
        // Records with nothing to keep still get an entry, so indexes match the record order
        // GiveBack pairs with the pasted records.
        held.push_back(std::move(one));
    }
    // When no file moved, m_held stays empty and IsHolding reads false.
    if (any) {
        m_held = std::move(held);
        m_folder = folder;
    }
    return true;
}

void CCutAttachments::PutBack(const std::vector<Held>& held)
{
    for (const Held& one : held)
        if (!one.aside.IsEmpty()) zvos::MoveFileTo(one.aside.Std(), one.stored.Std());
}

void CCutAttachments::ClipboardChanged(uint32_t sequence)
{
    if (IsHolding() && sequence != m_sequence) Drop();
}

std::vector<CString> CCutAttachments::GiveBack(uint32_t sequence, const std::vector<CRecord*>& added,
                                               const CString& databasePath)
{
    std::vector<CString> notBack;
    if (!IsHolding()) return notBack;
    // Another text on the clipboard since the cut: it was not theirs.
    if (sequence != m_sequence) {
        Drop();
        return notBack;
    }
    // With a different number of records, or no database path, record stays null and error is -1.
    // Every held file is then reported as not back, and Drop deletes it.
    const bool whole = added.size() == m_held.size() && !databasePath.IsEmpty();
    const CString files = FilesFolderFor(databasePath);
    for (size_t i = 0; i < m_held.size(); ++i) {
        const Held& one = m_held[i];
        if (one.aside.IsEmpty()) continue;
        CRecord* record = whole ? added[i] : nullptr;
        int error = record ? CreateFolderPath(files) : -1;
        // The file takes the pasted record's own attachment file name in the target database's
        // files folder.
        if (!error) error = zvos::MoveFileTo(one.aside.Std(), JoinPath(files, record->GetAttachmentFileName()).Std());
        if (error) {
            notBack.push_back(one.name);
            continue;
        }
        record->SetAttachmentName(one.name);
        record->SetAttachmentKey(CString(one.key.c_str()));
    }
    Drop();
    return notBack;
}

void CCutAttachments::Drop()
{
    for (const Held& one : m_held)
        if (!one.aside.IsEmpty()) zvos::DeleteFileAt(one.aside.Std());
    m_held.clear();
    if (!m_folder.IsEmpty()) RemoveIfEmpty(m_folder);
    m_folder.Empty();
    // With the holding cleared, a later ClipboardChanged or GiveBack finds nothing and does
    // nothing.
    m_sequence = 0;
}

void CCutAttachments::RemoveIfEmpty(const CString& folder)
{
    std::error_code error;
    // fs::remove fails on a non-empty folder; the error code is not checked, so that case passes
    // silently.
    fs::remove(Native(folder), error);  // a folder that holds anything stays
}

void CCutAttachments::DropLeftovers(const CDatabaseObj& database)
{
    if (database.GetFilePath().IsEmpty()) return;
    const CString folder = FolderFor(database.GetFilePath());
    std::error_code error;
    if (!fs::is_directory(Native(folder), error)) return;
    // The stored file names of the records with an attachment.
    std::map<std::string, const CRecord*> owners;
    const CRecordList& records = database.GetRecords();
    for (POSITION pos = records.GetHeadPosition(); pos;) {
        const auto* record = dynamic_cast<const CRecord*>(static_cast<const CBaseItem*>(records.GetNext(pos)));
        if (record && !record->IsDeleted() && record->HasAttachment())
            owners.emplace(record->GetAttachmentFileName().Std(), record);
    }
    const CString files = FilesFolderFor(database.GetFilePath());
    std::vector<std::string> names;
    for (fs::directory_iterator it(Native(folder), error), end; !error && it != end; it.increment(error))
        if (it->is_regular_file(error)) names.push_back(it->path().filename().string());
    for (const std::string& name : names) {
        const CString aside = JoinPath(folder, CString(name.c_str()));
        bool held = false;
        // Paths are compared without regard to case.
        for (const Held& one : m_held) held = held || one.aside.CompareNoCase(aside) == 0;
        if (held) continue;
        const CString stored = JoinPath(files, CString(name.c_str()));
        // A file returns only when a live record names it, the stored file is missing and the move
        // succeeds; every other file is deleted.
        if (owners.count(name) && !FileExists(stored) && zvos::MoveFileTo(aside.Std(), stored.Std()) == 0) continue;
        zvos::DeleteFileAt(aside.Std());
    }
    RemoveIfEmpty(folder);
}
