/*
 * Carries out the desktop side of a handheld sync session. Received files go into a session folder
 * that is made only when the first file arrives. ReadDatabaseInfo opens the handheld database and
 * fixes the mode. CheckPasswordAndMerge checks the password before anything of the desktop
 * changes, then adopts the user, backs up their database and attachments, merges, and records the
 * merged record ids. ApplyHandheldAttachments uses those ids to pick the received attachments, and
 * Settle commits or undoes all changes once per session by outcome. Finish settles, then removes
 * the session folder.
 */
#include "sync/session/HandheldSession.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "core/crypto/BlowfishKey.h"
#include "core/items/RecordList.h"
#include "core/os/FileSystemOs.h"
#include "core/os/PathUtils.h"
#include "core/store/DatabaseObj.h"
#include "core/store/PasswordVerifier.h"
#include "sync/handheld/HandheldSchema.h"
#include "sync/merge/HandheldMerge.h"
#include "sync/session/HandheldPasswordCheck.h"
#include "sync/session/SessionFileCopy.h"

// The Windows headers some of the above bring in rename CreateFile; the
// session folder's member was declared before them under its own name.
#ifdef CreateFile
#undef CreateFile
#endif

namespace fs = std::filesystem;

namespace {

fs::path Native(const std::string& path) { return fs::path(zvos::NativePath(path)); }

// The files (not folders) directly in a folder, by name.
std::vector<std::string> FilesIn(const CString& folder)
{
    std::vector<std::string> names;
    std::error_code error;
    const fs::path path = Native(folder.Std());
    // An empty name or a path that is not a folder gives an empty list.
    if (folder.IsEmpty() || !fs::is_directory(path, error)) return names;
    // Listing stops quietly at the first error and keeps the names found so far.
    for (fs::directory_iterator it(path, error), end; !error && it != end; it.increment(error)) {
        if (it->is_regular_file(error)) names.push_back(it->path().filename().string());
    }
    // Sorting gives a stable order whatever order the system lists in.
    std::sort(names.begin(), names.end());
    return names;
}

}  // namespace

bool HandheldPasswordFitsNewUser(const std::vector<uint8_t>& crib, const CSecretString& password)
{
    // An empty password fits only a crib made of zero bytes, which includes an empty crib.
    const bool noCrib = std::all_of(crib.begin(), crib.end(), [](uint8_t b) { return b == 0; });
    if (password.IsEmpty()) return noCrib;
    uint8_t verifier[kVerifierSize] = {};
    if (MakeCheckVerifier(password, verifier) != 0) return false;
    // A crib of any other size never fits, even when its leading bytes match.
    return crib.size() == kVerifierSize && VerifiersEqual(crib.data(), verifier);
}

CHandheldSession::CHandheldSession(ISyncSessionHost& host) : m_host(host) {}

CHandheldSession::~CHandheldSession() = default;

int CHandheldSession::Begin(const std::string& tempBase)
{
    // The deadline is absolute, so SetTimeLimit has an effect only when called before Begin.
    m_deadline = HandheldClockMs() + m_timeLimitMs;
    // The folder is made when the first file arrives: a peer that sends none,
    // as a silent stranger, costs no work on the disk.
    m_tempBase = tempBase;
    return 0;
}

void CHandheldSession::SetState(int state) { m_host.OnState(state); }

int CHandheldSession::Mode()
{
    // One mode for the whole session, whatever the settings do meanwhile.
    if (m_mode < 0) m_mode = m_host.Mode();
    return m_mode;
}

std::unique_ptr<ISyncFileWriter> CHandheldSession::CreateReceivedFile(SyncBatch batch, const std::string& name)
{
    // Any session folder that was made is reused for every later file. A failed Create gives the
    // conversation no writer.
    if (m_folder.Path().empty() && m_folder.Create(m_tempBase) != 0) return nullptr;
    return m_folder.CreateFile(batch, name);
}

bool CHandheldSession::CanSync() { return m_host.CanSync(); }

bool CHandheldSession::ReadDatabaseInfo()
{
    // An empty path means no file ever arrived, so there is nothing to open.
    if (m_folder.Path().empty()) {
        m_report.refusal = "no database arrived";
        SetState(kSyncStateUnreadable);
        return false;
    }
    // SQLite takes the path as the system does.
    m_reader = OpenHandheldDatabase(CString(zvos::NativePath(m_folder.DatabasePath())));
    // The reader gets the session deadline, so reading the handheld file counts against the
    // session's time limit.
    if (m_reader) m_reader->SetDeadline(m_deadline);
    // A reader that did not open, or that found no database, counts as kHandheldNoDatabase.
    const int result = m_reader && m_reader->HasDatabase() ? m_reader->ReadInfo(m_info) : kHandheldNoDatabase;
    if (result != kHandheldOk) {
        std::error_code error;
        // The refusal text is chosen in this order: no file on disk gives "no database arrived";
        // an opened reader gives its own description of the failure; otherwise the file "cannot be
        // opened".
        m_report.refusal = !fs::exists(Native(m_folder.DatabasePath()), error) ? CString("no database arrived")
                           : m_reader ? CString(m_reader->DescribeFailure(result))
                                      : CString("it cannot be opened");
        // Dropping the reader makes a later CheckPasswordAndMerge return kFailed.
        m_reader.reset();
        SetState(kSyncStateUnreadable);
        return false;
    }
    m_infoRead = true;
    m_host.OnUserName(m_info.userName, m_info.userId);
    m_mode = m_host.Mode();
    // For example, desktop-overwrites for a user without a desktop database becomes
    // handheld-overwrites, since the desktop has nothing to send.
    if (m_mode == kSyncDesktopOverwrites && !m_host.HasDatabaseFor(m_info.userName, m_info.userId))
        m_mode = kSyncHandheldOverwrites;
    return true;
}

SyncMergeResult CHandheldSession::CheckPasswordAndMerge()
{
    // Without a reader, the info was never read or reading it failed.
    if (!m_reader) return SyncMergeResult::kFailed;
    // The password first: nothing of the desktop changes for a stranger.
    SyncUserPlace place;
    // place may be filled even when known is false; it then tells where a new user's database
    // would be kept.
    const bool known = m_host.FindUser(m_info.userName, m_info.userId, place);
    // A database file where a new user would keep it is checked as a known
    // user's: the session never writes into it under another password.
    std::error_code error;
    const bool hasFile = !place.databasePath.IsEmpty() && fs::exists(Native(place.databasePath.Std()), error);
    // A known user, or a database file already where a new user's would go, is checked against
    // that file's verifier. Only otherwise does the new-user rule apply.
    const bool matches = known || hasFile
                             ? HandheldPasswordMatches(place.databasePath, m_info.passwordCrib, m_info.password)
                             : HandheldPasswordFitsNewUser(m_info.passwordCrib, m_info.password);
    if (!matches) {
        SetState(kSyncStateMismatch);
        return SyncMergeResult::kPasswordMismatch;
    }
    // AdoptUser fills m_place, which holds the paths used from here on; place was only for the
    // check.
    if (!m_host.AdoptUser(m_info.userName, m_info.userId, m_place)) return SyncMergeResult::kFailed;

    SetState(kSyncStateComparing);
    // The backup comes before BeforeMerge. If it fails, m_backedUp stays false and RestoreUserData
    // later does nothing.
    if (!BackUpUserData()) return SyncMergeResult::kFailed;
    m_host.BeforeMerge();
    // An empty password means no key, so the database is loaded or created without encryption.
    const BlowfishKeyPtr key = m_info.password.IsEmpty() ? nullptr : MakeBlowfishKey(m_info.password);
    if (!m_info.password.IsEmpty() && !key) return SyncMergeResult::kFailed;

    CDatabaseObj desktop;
    // If neither branch below runs, kDatabaseMissing stays, the merge is skipped and the call
    // fails.
    int result = kDatabaseMissing;
    if (m_hadDatabase) {
        result = desktop.Load(m_place.databasePath, key.get());
    } else if (!known) {
        // A new user's first database, in the folder made aside for it,
        // under the handheld's password.
        uint8_t verifier[kVerifierSize] = {};
        result = MakePasswordVerifier(m_info.password, verifier);
        if (result == 0)
            result = desktop.CreateInFolder(GetDirectoryOfPath(m_place.databasePath, false), verifier, key.get());
    }
    // A known user's database that is gone is never made here: the program
    // asks the user about it first.
    if (result == 0) {
        HandheldMergeSetup setup;
        setup.mode = Mode();
        setup.desktopKey = key.get();
        setup.attachmentsFolder = m_place.attachmentsFolder;
        setup.receivedAttachments = CString(m_folder.AttachmentsFolder());
        setup.handheldDatabasePath = CString(zvos::NativePath(m_folder.DatabasePath()));
        setup.handheldPassword = m_info.password;
        setup.deadlineMs = m_deadline;
        setup.onState = [this](int state) { SetState(state); };
        // The copy is kept until Settle commits it on success or discards it otherwise.
        m_desktopCopy = std::make_unique<CBeforeSyncCopy>(m_place.databasePath);
        setup.desktopCopy = m_desktopCopy.get();
        HandheldMergeChanges changes;
        result = MergeHandheldDatabase(desktop, *m_reader, m_table, setup, &changes);
        m_report.desktop = std::move(changes.desktop);
        m_report.handheld = std::move(changes.handheld);
        m_report.handheldWritten = Mode() != kSyncHandheldOverwrites;
    }
    // The reader is released before any restore, and before the handheld file is listed or sent.
    m_reader.reset();
    if (result != 0) {
        // AfterMerge is called on failure too, pairing with BeforeMerge.
        RestoreUserData();
        m_host.AfterMerge();
        return SyncMergeResult::kFailed;
    }
    // The ids of the merged desktop records decide which received attachment files
    // ApplyHandheldAttachments takes.
    m_recordIds.clear();
    for (POSITION pos = desktop.GetRecords().GetHeadPosition(); pos;) {
        const CBaseItem* record = static_cast<const CBaseItem*>(desktop.GetRecords().GetNext(pos));
        m_recordIds.insert(static_cast<uint32_t>(record->GetId()));
    }
    m_merged = true;
    m_host.AfterMerge();
    SetState(kSyncStateMerged);
    return SyncMergeResult::kMerged;
}

bool CHandheldSession::BackUpUserData()
{
    // The backup lives under the session folder, so Finish's removal of that folder deletes it
    // too.
    const fs::path backup = Native(m_folder.Path() + "\\Backup");
    std::error_code error;
    // The "Files" folder is created even when the user has no attachments.
    fs::create_directories(backup / "Files", error);
    if (error) return false;
    m_hadDatabase = fs::exists(Native(m_place.databasePath.Std()), error);
    if (m_hadDatabase) {
        if (!CopyFileOver(Native(m_place.databasePath.Std()), backup / "database")) return false;
    }
    m_hadAttachments = fs::is_directory(Native(m_place.attachmentsFolder.Std()), error);
    // A failed copy returns with m_backedUp false, so there is no restore from a partial backup.
    if (m_hadAttachments && !CopyFolderOver(Native(m_place.attachmentsFolder.Std()), backup / "Files")) return false;
    m_backedUp = true;
    return true;
}

void CHandheldSession::RestoreUserData()
{
    if (!m_backedUp) return;
    // Clearing the flag first makes the restore run at most once.
    m_backedUp = false;
    const fs::path backup = Native(m_folder.Path() + "\\Backup");
    std::error_code error;
    if (m_hadDatabase) {
        CopyFileOver(backup / "database", Native(m_place.databasePath.Std()));
    } else {
        // A database the session made goes again.
        fs::remove(Native(m_place.databasePath.Std()), error);
    }
    const fs::path files = Native(m_place.attachmentsFolder.Std());
    // The user's attachment folder is deleted whole, and rebuilt from the backup only if it
    // existed before.
    fs::remove_all(files, error);
    if (m_hadAttachments) CopyFolderOver(backup / "Files", files);
}

std::vector<std::string> CHandheldSession::ListFiles(SyncSendSet set)
{
    switch (set) {
    case SyncSendSet::kDatabase: {
        std::error_code error;
        // This lists the database file in the session folder under the handheld's file name, or
        // nothing if it is absent.
        if (!fs::exists(Native(m_folder.DatabasePath()), error)) return {};
        return {kHandheldDatabaseFileName};
    }
    case SyncSendSet::kAttachments: return FilesIn(m_place.attachmentsFolder);
    case SyncSendSet::kIcons: return FilesIn(m_place.iconsFolder);
    }
    return {};
}

std::unique_ptr<ISyncFileReader> CHandheldSession::OpenFileToSend(SyncSendSet set, const std::string& name)
{
    // Only names of the listings, never a path.
    if (name.find_first_of("\\/:") != std::string::npos || name == "." || name == "..") return nullptr;
    switch (set) {
    // The database set sends its single file whatever name was asked for.
    case SyncSendSet::kDatabase: return OpenSyncFileReader(m_folder.DatabasePath());
    case SyncSendSet::kAttachments: return OpenSyncFileReader(m_place.attachmentsFolder.Std() + "\\" + name);
    case SyncSendSet::kIcons: return OpenSyncFileReader(m_place.iconsFolder.Std() + "\\" + name);
    }
    return nullptr;
}

bool CHandheldSession::ApplyHandheldAttachments()
{
    // m_recordIds is filled only by a successful merge, so nothing is replaced before one.
    if (!m_merged) return false;
    return m_replacement.Replace(m_place.attachmentsFolder.Std(), m_folder.AttachmentsFolder(), m_recordIds) == 0;
}

bool CHandheldSession::WantsPasswordHint() { return m_host.WantsPasswordHint(); }

void CHandheldSession::StorePasswordHint(const std::string& hint) { m_host.StorePasswordHint(CString(hint)); }

bool CHandheldSession::InstallReceivedIcons()
{
    // No received icons means success without touching the user's icon folder.
    const std::vector<std::string> names = FilesIn(CString(m_folder.IconsFolder()));
    if (names.empty()) return true;
    std::error_code error;
    fs::create_directories(Native(m_place.iconsFolder.Std()), error);
    // A failure to make the folder is remembered, but each file is still tried, and any failed
    // copy makes the result false.
    bool ok = !error;
    for (const std::string& name : names) {
        if (!CopyFileOver(Native(m_folder.IconsFolder() + "\\" + name),
                          Native(m_place.iconsFolder.Std() + "\\" + name)))
            ok = false;
    }
    return ok;
}

SyncOutcome CHandheldSession::Settle(SyncOutcome outcome)
{
    // Later calls ignore their argument and return the outcome recorded by the first call.
    if (m_settled) return m_report.outcome;
    m_settled = true;
    m_reader.reset();
    if (outcome == SyncOutcome::kSucceeded) {
        // On success the attachment folder is committed first, then the database copy, then icons
        // are installed, but only after a merge.
        m_replacement.Commit();
        if (m_desktopCopy) m_desktopCopy->Commit();
        if (m_merged) InstallReceivedIcons();
        SetState(kSyncStateSucceeded);
        SetState(kSyncStateFinishing);
    } else {
        // The desktop keeps what it had before the session.
        m_replacement.Rollback();
        // Only a session that merged made a backup worth restoring.
        if (m_merged) RestoreUserData();
        if (m_desktopCopy) m_desktopCopy->Discard();
        // A plain failure reports no state here; only a cancel does.
        if (outcome == SyncOutcome::kCancelled) SetState(kSyncStateCancelled);
    }
    m_report.outcome = outcome;
    m_report.merged = m_merged;
    // The host may turn a success into a failure, and that answer is what gets stored and
    // returned.
    m_report.outcome = m_host.SessionEnded(m_report);
    return m_report.outcome;
}

void CHandheldSession::Finish(SyncOutcome outcome)
{
    // If the session was already settled this does nothing, but the folder is still removed.
    Settle(outcome);
    m_folder.Remove();
}
