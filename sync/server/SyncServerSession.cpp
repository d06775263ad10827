// One Wi-Fi sync session of the server: the program's side of the session's
// local work (users, lock state, messages to the registered windows).
#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <functional>

#include "app/AppIds.h"
#include "app/history/LogEvents.h"
#include "app/logon/PasswordHint.h"
#include "app/services/ZorvikanDesktopApp.h"
#include "core/prefs/AppPrefMgr.h"
#include "core/os/FileUtils.h"
#include "core/os/ProcessSeams.h"
#include "core/os/ShellFileOps.h"
#include "core/os/SystemErrorText.h"
#include "core/prefs/AppPrefs.h"
#include "core/prefs/ProductNames.h"
#include "core/users/UserItem.h"
#include "sync/files/SyncChangeLog.h"
#include "sync/handheld/SQLiteLibrary.h"
#include "sync/server/SocketTransport.h"
#include "sync/server/SyncGateTransport.h"
#include "sync/server/SyncServer.h"
#include "sync/session/HandheldSession.h"
#include "sync/session/NewUserFolder.h"
#include "sync/session/SyncSessionFolder.h"

namespace {

std::atomic<SyncMomentObserver> g_momentObserver{nullptr};

void TellMoment(const char* moment)
{
    if (SyncMomentObserver observer = g_momentObserver.load()) observer(moment);
}

CUserItem* FindByKeyName(CUserList& users, const CString& keyName)
{
    for (POSITION pos = users.GetHeadPosition(); pos;) {
        CUserItem* user = dynamic_cast<CUserItem*>(users.GetNext(pos));
        if (user && user->GetKeyName() == keyName) return user;
    }
    return nullptr;
}

SyncUserPlace PlaceOf(CUserItem* user)
{
    SyncUserPlace place;
    std::shared_ptr<CAppPrefMgr> manager = CAppPrefMgr::GetInstance();
    if (!manager || !user) return place;
    place.databasePath = manager->GetDatabasePath(user);
    place.attachmentsFolder = manager->GetAttachmentsDirectory(user);
    place.iconsFolder = manager->GetIconsDirectory(user);
    return place;
}

std::string TempFolder()
{
    char path[MAX_PATH + 1] = {};
    const DWORD length = GetTempPathA(sizeof path, path);
    std::string folder(path, length > 0 && length < sizeof path ? length : 0);
    while (!folder.empty() && (folder.back() == '\\' || folder.back() == '/')) folder.pop_back();
    return folder;
}

class CServerSessionHost : public ISyncSessionHost {
public:
    explicit CServerSessionHost(CSyncServer& server) : m_server(server), m_app(server.App()) {}

    int Mode() override { return m_server.GetMode(); }

    bool CanSync() override { return !m_app || !m_app->IsLogonPending(); }

    void OnState(int state) override
    {
        if (!m_staged) {
            m_state = state;
            return;
        }
        m_server.TellState(state);
    }

    void OnUserName(const CString& userName, const CString& userId) override
    {
        if (!m_staged) {
            m_userName = userName;
            m_userId = userId;
            m_named = true;
            return;
        }
        m_server.TellUserName(userName, userId);
    }

    // The session has the stage: the windows hear of it from now on, first
    // what it did before.
    void Stage()
    {
        m_staged = true;
        // The main view closes its record editor, which keeps its edits.
        m_server.SendToWindows(WM_SYNC_STARTING, 0, 0);
        m_server.StartProgressThread();
        if (m_named) OnUserName(m_userName, m_userId);
        if (m_state >= 0) OnState(m_state);
    }
    bool Staged() const { return m_staged; }

    bool FindUser(const CString& userName, const CString& userId, SyncUserPlace& place) override
    {
        if (!m_app) return false;
        CUserItem* user = FindByKeyName(m_app->GetUsers(), userId);
        if (!user) {
            // Where a new user would keep its data: a database worth keeping
            // there must take the handheld's password as a known user's
            // does; what an attempt that did not complete left is no user's.
            const CString folder = NewUserFolderOf(userName, userId);
            if (CNewUserFolder::HoldsDatabase(folder)) place.databasePath = folder + "\\" + kDatabaseFileName;
            return false;
        }
        m_user = user;
        place = PlaceOf(user);
        return !place.databasePath.IsEmpty();
    }

    bool HasDatabaseFor(const CString& userName, const CString& userId) override
    {
        std::shared_ptr<CAppPrefMgr> manager = CAppPrefMgr::GetInstance();
        if (!m_app || !manager) return false;
        if (CUserItem* user = FindByKeyName(m_app->GetUsers(), userId)) {
            const CString path = manager->GetDatabasePath(user);
            return !path.IsEmpty() && PathExists(path);
        }
        return CNewUserFolder::HoldsDatabase(NewUserFolderOf(userName, userId));
    }

    bool AdoptUser(const CString& userName, const CString& userId, SyncUserPlace& place) override
    {
        if (!m_app) return false;
        // Past the password check: the view's edits reach its file, before
        // the session copies the user's files or merges them. Nothing of the
        // user's is written for a peer refused there. Edits that could not
        // reach it would be lost to the merge: the session ends, said.
        if (!m_server.SaveViewDatabase()) {
            CLogEvents::GetInstance()->AddEvent(
                "Wi-Fi sync", "Sync failed: the program's changes could not be saved before it", userName, CString());
            return false;
        }
        m_user = FindByKeyName(m_app->GetUsers(), userId);
        if (m_user) {
            TakeOverDisplayName(userName);
        } else {
            // Known to the program only once the session has completed; its
            // folder is made aside until then.
            m_newUser.reset(CUserList::MakeNewUser(userName, userId));
            m_user = m_newUser.get();
            if (!m_user) return false;
            m_newFolder = std::make_unique<CNewUserFolder>(NewUserFolderOf(userName, userId));
            if (m_newFolder->Prepare() != 0) return false;
            const CString aside = m_newFolder->Path();
            place.databasePath = aside + "\\" + kDatabaseFileName;
            place.attachmentsFolder = aside + "\\" + kAttachmentsFolderName;
            place.iconsFolder = aside + "\\" + kIconsFolderName;
            for (const CString* folder : {&place.attachmentsFolder, &place.iconsFolder})
                if (!PathExists(*folder) && CreateFolderPath(*folder) != 0) return false;
            return true;
        }
        m_current = m_user == m_app->GetCurrentUser();
        place = PlaceOf(m_user);
        return !place.databasePath.IsEmpty();
    }

    void BeforeMerge() override
    {
        if (m_current) m_server.PostToWindows(WM_SYNC_MERGE_NOTIFY, reinterpret_cast<WPARAM>(m_user), 0);
    }

    void AfterMerge() override
    {
        // The view shows the current user's data: reopened in every case,
        // as the session wrote under its own key and never switched it.
        if (CUserItem* current = m_app ? m_app->GetCurrentUser() : nullptr) {
            m_server.SendToWindows(WM_SYNC_REFRESH_USER, reinterpret_cast<WPARAM>(current), 1);
        }
    }

    bool WantsPasswordHint() override
    {
        std::shared_ptr<CAppPrefMgr> manager = CAppPrefMgr::GetInstance();
        std::shared_ptr<CAppPrefs> prefs = manager ? manager->GetPrefs() : nullptr;
        return prefs && prefs->GetVirginSync(CZorvikanDesktopApp::GetPrefsSection());
    }

    void StorePasswordHint(const CString& hint) override
    {
        // Kept until the session has completed: a new user has no section
        // before that.
        m_hint = hint;
        m_hasHint = true;
    }

    SyncOutcome SessionEnded(const SyncSessionReport& report) override
    {
        SyncOutcome outcome = report.outcome;
        if (outcome == SyncOutcome::kSucceeded && m_newUser) {
            // The user's folder in place, then its section: a user that has
            // a section has its whole folder. The handheld hears of the
            // success only after both.
            TellMoment("new-user-folder");
            if (m_newFolder->PutInPlace() != 0 || !m_app) {
                CLogEvents::GetInstance()->AddEvent(
                    "Wi-Fi sync", "Sync failed: the new user's folder could not be made", m_user->GetDisplayName(),
                    NewUserFolderOf(m_user->GetDisplayName(), m_user->GetKeyName()));
                outcome = SyncOutcome::kFailed;
            } else {
                TellMoment("new-user-section");
                if (const int error = m_app->GetUsers().AddUser(m_newUser.get())) {
                    // Without its section the user would be gone at the next
                    // start. Its folder stays in place, as a program that
                    // ended between the two leaves it: the next session
                    // syncs with it.
                    CString where = CAppPrefMgr::GetInstance()->GetPreferencesFilePath();
                    const CString reason = SystemErrorText(error);
                    if (!reason.IsEmpty()) where += " -- " + reason;
                    CLogEvents::GetInstance()->AddEvent("Wi-Fi sync",
                                                        "Sync failed: the new user's settings could not be written",
                                                        m_user->GetDisplayName(), where);
                    outcome = SyncOutcome::kFailed;
                } else {
                    m_newUser.release();  // the list's now
                }
            }
        }
        m_completed = outcome == SyncOutcome::kSucceeded;
        if (m_completed) {
            if (m_hasHint && m_user) CPasswordHint(m_user).SetHint(-1, CSecretString(), m_hint);
            TellChanges(report);
        } else if (m_newUser) {
            // A session that did not complete leaves no user behind (its
            // folder aside goes with m_newFolder).
            m_user = nullptr;
        }
        if (outcome == SyncOutcome::kUnreadable && !report.refusal.IsEmpty() && m_server.MayLogRefusal())
            CLogEvents::GetInstance()->AddEvent("Wi-Fi sync", "Sync failed: the handheld's database was refused",
                                                CString(), report.refusal);
        const bool merged = report.merged;
        m_newFolder.reset();
        m_newUser.reset();
        if (!m_user || !m_app || m_user != m_app->GetCurrentUser()) return outcome;
        const bool told = outcome == SyncOutcome::kSucceeded || outcome == SyncOutcome::kPasswordMismatch ||
                          outcome == SyncOutcome::kCancelled;
        // A failure after the merge put the earlier files back: shown again.
        if (told || merged) {
            m_server.SendToWindows(WM_SYNC_USER_DONE, reinterpret_cast<WPARAM>(m_user), 0);
            m_server.SendToWindows(WM_SYNC_REFRESH_USER, reinterpret_cast<WPARAM>(m_user), 1);
        }
        return outcome;
    }

    // Whether the session succeeded, its user (a new one included) in place.
    bool Completed() const { return m_completed; }
    // The key name of the user the session synced with, once it succeeded.
    CString UserKeyName() const { return m_user ? m_user->GetKeyName() : CString(); }

private:
    // The handheld's name becomes the user's, its settings going along to
    // the section of the new name. A name that cannot be taken, or a section
    // that cannot be moved, leaves the user as it was.
    void TakeOverDisplayName(const CString& userName)
    {
        if (userName.IsEmpty() || m_user->GetDisplayName() == userName) return;
        std::shared_ptr<CAppPrefMgr> manager = CAppPrefMgr::GetInstance();
        std::shared_ptr<CAppPrefs> prefs = manager ? manager->GetPrefs() : nullptr;
        if (!prefs) return;
        const CString oldName = m_user->GetDisplayName();
        const CString oldSection = m_user->GetSectionName();
        if (!m_user->SetNames(userName, m_user->GetKeyName())) return;
        if (prefs->MoveUserSection(oldSection, m_user) != 0) m_user->SetNames(oldName, m_user->GetKeyName());
    }

    // Where a new user of the handheld's name and id keeps its data; empty
    // when none can be made.
    static CString NewUserFolderOf(const CString& userName, const CString& userId)
    {
        std::unique_ptr<CUserItem> stranger(CUserList::MakeNewUser(userName, userId));
        std::shared_ptr<CAppPrefMgr> manager = CAppPrefMgr::GetInstance();
        return stranger && manager ? manager->GetUserDirectory(stranger.get()) : CString();
    }

    // What the session took, replaced and deleted on each side, in the event
    // log: the desktop's user file always, the handheld's when rewritten.
    void TellChanges(const SyncSessionReport& report)
    {
        std::shared_ptr<CAppPrefMgr> manager = CAppPrefMgr::GetInstance();
        const CString file = manager && m_user ? manager->GetDatabasePath(m_user) : CString();
        std::vector<SyncSideChanges> sides{{"the desktop", file, &report.desktop}};
        if (report.handheldWritten) sides.push_back({"the handheld", CString(), &report.handheld});
        LogSyncChanges("Wi-Fi sync", "Sync completed", m_user ? m_user->GetDisplayName() : CString(), sides);
    }

    CSyncServer& m_server;
    CZorvikanDesktopApp* m_app;
    CUserItem* m_user = nullptr;
    std::unique_ptr<CUserItem> m_newUser;
    std::unique_ptr<CNewUserFolder> m_newFolder;
    bool m_completed = false;
    bool m_current = false;
    CString m_hint;
    bool m_hasHint = false;
    bool m_staged = false;
    int m_state = -1;
    bool m_named = false;
    CString m_userName, m_userId;
};

// The session's work as the conversation sees it: the session takes the
// stage just before its password check (stage: false when it did not).
class CStagedWork : public ISyncSessionWork {
public:
    CStagedWork(CHandheldSession& session, std::function<bool()> stage, std::function<void()> noLibrary)
        : m_session(session), m_stage(std::move(stage)), m_noLibrary(std::move(noLibrary))
    {}

    int Mode() override { return m_session.Mode(); }
    std::unique_ptr<ISyncFileWriter> CreateReceivedFile(SyncBatch batch, const std::string& name) override
    {
        return m_session.CreateReceivedFile(batch, name);
    }
    bool CanSync() override { return m_session.CanSync(); }
    bool ReadDatabaseInfo() override
    {
        // Without the SQLite library nothing can be read: the session ends
        // at once, and the user is told elsewhere.
        void* library = LoadSqliteModule();
        if (!library) {
            m_noLibrary();
            return false;
        }
        FreeSqliteModule(library);
        return m_session.ReadDatabaseInfo();
    }
    SyncMergeResult CheckPasswordAndMerge() override
    {
        if (!m_stage()) return SyncMergeResult::kFailed;
        return m_session.CheckPasswordAndMerge();
    }
    bool ReserveBeforeCheck(int64_t size) override { return !m_reserve || m_reserve(size); }
    void SetReserve(std::function<bool(int64_t)> reserve) { m_reserve = std::move(reserve); }
    std::vector<std::string> ListFiles(SyncSendSet set) override { return m_session.ListFiles(set); }
    std::unique_ptr<ISyncFileReader> OpenFileToSend(SyncSendSet set, const std::string& name) override
    {
        return m_session.OpenFileToSend(set, name);
    }
    bool ApplyHandheldAttachments() override { return m_session.ApplyHandheldAttachments(); }
    bool WantsPasswordHint() override { return m_session.WantsPasswordHint(); }
    void StorePasswordHint(const std::string& hint) override { m_session.StorePasswordHint(hint); }
    SyncOutcome Settle(SyncOutcome outcome) override { return m_session.Settle(outcome); }

private:
    CHandheldSession& m_session;
    std::function<bool()> m_stage;
    std::function<void()> m_noLibrary;
    std::function<bool(int64_t)> m_reserve;
};

}  // namespace

void CSyncServer::SweepSessionLeftovers() { CSyncSessionFolder::SweepLeftovers(TempFolder()); }

SyncMomentObserver SetSyncMomentObserver(SyncMomentObserver observer) { return g_momentObserver.exchange(observer); }

SyncOutcome CSyncServer::RunSession(SOCKET socket, const std::string&, unsigned ticket,
                                    const std::atomic<bool>* dropped)
{
    CSocketTransport socketTransport(socket);
    CSyncGateTransport transport(socketTransport, std::min(m_limits.receiveMs, CSyncGateTransport::kQuietMs));
    // What the room weighs the session by when it must make a place.
    transport.SetPace(m_room.Pace(ticket));
    CServerSessionHost host(*this);
    CHandheldSession session(host);
    session.SetTimeLimit(m_limits.sessionMs);
    host.OnState(kSyncStateReceiving);
    // The stage is left at the end, whichever way the session ends.
    struct StageHeld {
        CSyncServer* server = nullptr;
        ~StageHeld()
        {
            if (server) server->LeaveStage();
        }
    } stage;
    CStagedWork work(
        session,
        [&] {
            // Until it has the stage the session waits in the room, where
            // it may still be dropped.
            if (!TakeStage(dropped)) return false;
            stage.server = this;
            m_room.PassCheck(ticket);
            transport.Open();
            host.Stage();
            return true;
        },
        [&] {
            host.OnState(kSyncStateUnreadable);
            m_window.ReportSqliteMissing();
        });
    if (ticket != 0) work.SetReserve([this, ticket](int64_t size) { return m_room.Reserve(ticket, size); });
    SyncOutcome outcome = SyncOutcome::kFailed;
    bool told = false;
    if (session.Begin(TempFolder()) == 0) {
        CSyncWire wire(transport, m_limits);
        CSyncConversation conversation(wire, work);
        outcome = conversation.Run();
        told = SyncFailureCode(outcome) && conversation.WireResult() == kSyncWireOk;
    }
    // The session's files are gone: its place and bytes are free.
    session.Finish(outcome);
    m_room.Leave(ticket);
    if (!host.Staged()) {
        // The handheld heard that its sync failed: so do the windows (the
        // setup wizard waits for a word).
        if (told) PostToWindows(WM_SYNC_CLOSE, kSyncClosedBeforeCheck, 0);
        return outcome;
    }
    // The setup wizard learns from it whether a user is there to finish with.
    if (host.Completed())
        CloseProgress(kSyncClosedSucceeded, reinterpret_cast<LPARAM>(KeepText(host.UserKeyName())));
    else
        CloseProgress();
    return outcome;
}
