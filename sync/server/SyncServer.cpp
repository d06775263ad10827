#include "sync/server/SyncServer.h"

#include <algorithm>

#include "app/AppIds.h"
#include "app/history/LogEvents.h"
#include "app/services/ZorvikanDesktopApp.h"
#include "core/prefs/AppPrefMgr.h"
#include "core/prefs/AppPrefs.h"
#include "core/store/DatabaseObj.h"
#include "core/store/MasterPwdMgr.h"
#include "core/users/UserItem.h"
#include "framework/FrameworkRes.h"
#include "framework/WinApp.h"
#include "sync/server/SocketTransport.h"
#include "sync/server/SyncPort.h"
#include "sync/server/UnsavedEdits.h"
#include "sync/wizard/SetupWizard.h"

namespace {

// How long a sent message may keep a session waiting.
const UINT kSendWaitMs = 60000;
// Texts posted with WM_SYNC_USER_NAME that are kept for late readers.
const size_t kKeptTexts = 32;

}  // namespace

namespace {

// Bytes free on the disk of the temporary folder, where sessions write.
int64_t TempDiskFree()
{
    char folder[MAX_PATH + 1] = {};
    ULARGE_INTEGER available = {};
    if (GetTempPathA(sizeof folder, folder) == 0 || !GetDiskFreeSpaceExA(folder, &available, nullptr, nullptr))
        return -1;
    return static_cast<int64_t>(available.QuadPart);
}

}  // namespace

CSyncServer::CSyncServer(CZorvikanDesktopApp* app) : m_app(app), m_room(&TempDiskFree)
{
    m_limits.receiveMs = SyncReceiveTimeoutMs();
    m_limits.sendMs = m_limits.receiveMs;
}

CSyncServer::~CSyncServer()
{
    m_listener.Stop();
    if (m_thread.joinable()) m_thread.join();
    // The GUI thread waits here: a session must not wait for it.
    m_window.Destroy();
    EndSessions();
}

CSyncModeSetting& CSyncServer::ModeSetting()
{
    std::call_once(m_modeOnce, [this] {
        m_mode = std::make_unique<CSyncModeSetting>(
            [] {
                std::shared_ptr<CAppPrefMgr> manager = CAppPrefMgr::GetInstance();
                return manager ? manager->GetPrefs().get() : nullptr;
            },
            CZorvikanDesktopApp::GetPrefsSection());
    });
    return *m_mode;
}

void CSyncServer::AddProgressWindow(HWND window)
{
    if (!window) return;
    std::lock_guard<std::mutex> guard(m_lock);
    m_windows.push_back(window);
}

void CSyncServer::RemoveProgressWindow(HWND window)
{
    std::lock_guard<std::mutex> guard(m_lock);
    auto found = std::find(m_windows.begin(), m_windows.end(), window);
    if (found != m_windows.end()) m_windows.erase(found);
}

void CSyncServer::SetDatabase(CDatabaseObj* database)
{
    std::lock_guard<std::mutex> guard(m_lock);
    m_database = database;
}

void CSyncServer::SendToWindows(UINT message, WPARAM wParam, LPARAM lParam)
{
    std::vector<HWND> windows;
    {
        std::lock_guard<std::mutex> guard(m_lock);
        windows = m_windows;
    }
    for (HWND window : windows) {
        DWORD_PTR result = 0;
        SendMessageTimeoutA(window, message, wParam, lParam, SMTO_NORMAL, kSendWaitMs, &result);
    }
}

void CSyncServer::PostToWindows(UINT message, WPARAM wParam, LPARAM lParam)
{
    std::vector<HWND> windows;
    {
        std::lock_guard<std::mutex> guard(m_lock);
        windows = m_windows;
    }
    for (HWND window : windows) PostMessageA(window, message, wParam, lParam);
}

const char* CSyncServer::KeepText(const CString& text)
{
    std::lock_guard<std::mutex> guard(m_textLock);
    m_texts.push_back(text.Std());
    while (m_texts.size() > kKeptTexts) m_texts.pop_front();
    return m_texts.back().c_str();
}

bool CSyncServer::MayLogRefusal()
{
    const int64_t now = static_cast<int64_t>(GetTickCount64());
    std::lock_guard<std::mutex> guard(m_textLock);
    if (m_refusalEarnedMs == 0) m_refusalEarnedMs = now;
    const int64_t earned = (now - m_refusalEarnedMs) / kRefusalEveryMs;
    if (earned > 0) {
        m_refusalsLeft = static_cast<int>(std::min<int64_t>(kMostRefusals, m_refusalsLeft + earned));
        m_refusalEarnedMs += earned * kRefusalEveryMs;
    }
    if (m_refusalsLeft == 0) return false;
    --m_refusalsLeft;
    return true;
}

void CSyncServer::StartService()
{
    // Once per run, whatever the outcome: a declined installation is not
    // offered again.
    if (m_serviceAsked) return;
    m_serviceAsked = true;
    // The handheld can also be given the desktop's address by hand: the
    // server listens whatever the announcement does.
    m_window.Create();
    StartServer(SyncServerPort());
    if (!m_bonjour) m_bonjour = std::make_unique<CBonjourServiceRef>();
    if (m_bonjour->Register(true) == 1) return;
    const CUserItem* user = m_app ? m_app->GetCurrentUser() : nullptr;
    CLogEvents::GetInstance()->AddEvent("Wi-Fi sync", "Service not announced",
                                        user ? user->GetDisplayName() : CString());
}

int CSyncServer::StartServer(int port)
{
    if (m_started) return 0;
    if (int error = m_listener.Start(port)) return error;
    m_started = true;
    m_thread = std::thread([this] {
        // Before the first session, off the window's thread: a sweep of a
        // large leftover waits for the disk.
        SweepSessionLeftovers();
        m_listener.Run(
            [this](SOCKET socket, const std::string& address, unsigned short) { StartSession(socket, address); });
    });
    return 0;
}

void CSyncServer::StartSession(SOCKET socket, const std::string& peerAddress)
{
    {
        std::lock_guard<std::mutex> lock(m_sessionsLock);
        m_sessionSockets.insert(socket);
    }
    // A place in the waiting room, made for it when need be. Its drop ends
    // the connection, so the session's receive returns at once, and its wait
    // for the stage; the session leaves the room before it closes its socket.
    auto dropped = std::make_shared<std::atomic<bool>>(false);
    const unsigned ticket = m_room.Enter(peerAddress, [this, socket, dropped] {
        shutdown(socket, SD_BOTH);
        {
            std::lock_guard<std::mutex> lock(m_stageLock);
            *dropped = true;
        }
        m_stageChanged.notify_all();
    });
    auto session = [this, socket, peerAddress, ticket, dropped] {
        // Dropped while it waited for a thread: nothing was said to it yet.
        if (*dropped) {
            m_room.Leave(ticket);
            CloseSyncSocket(socket);
        } else {
            RunSession(socket, peerAddress, ticket, dropped.get());
        }
        std::lock_guard<std::mutex> lock(m_sessionsLock);
        m_sessionSockets.erase(m_sessionSockets.find(socket));
    };
    if (ticket != 0 && m_workers.Hand(session)) return;
    // The server is ending.
    m_room.Leave(ticket);
    CloseSyncSocket(socket);
    std::lock_guard<std::mutex> lock(m_sessionsLock);
    m_sessionSockets.erase(m_sessionSockets.find(socket));
}

bool CSyncServer::TakeStage(const std::atomic<bool>* dropped)
{
    std::unique_lock<std::mutex> lock(m_stageLock);
    m_stageChanged.wait(lock, [&] { return !m_stageTaken || (dropped && *dropped); });
    if (dropped && *dropped) return false;
    m_stageTaken = true;
    return true;
}

void CSyncServer::LeaveStage()
{
    {
        std::lock_guard<std::mutex> lock(m_stageLock);
        m_stageTaken = false;
    }
    m_stageChanged.notify_all();
}

void CSyncServer::EndSessions()
{
    // Every session still in the room is dropped: its receive or its wait
    // for the stage ends at once.
    m_room.Close();
    {
        std::lock_guard<std::mutex> lock(m_sessionsLock);
        for (SOCKET socket : m_sessionSockets) shutdown(socket, SD_BOTH);
    }
    m_workers.Close();
}

bool CSyncServer::SaveViewDatabase()
{
    // No view before the service's start: nothing the program holds unsaved.
    if (!m_window.Window()) return true;
    return m_window.RunOnGuiThread(
        [this] {
            CDatabaseObj* database = nullptr;
            {
                std::lock_guard<std::mutex> guard(m_lock);
                database = m_database;
            }
            if (!database || !database->CanSave()) return true;
            const BlowfishKeyPtr key = GetMasterPwdMgr()->GetKey();
            return !HoldsUnsavedEdits(*database, key.get()) || database->Save() == 0;
        },
        kSendWaitMs);
}

void CSyncServer::StartProgressThread()
{
    if (!m_showProgress) return;
    unsigned ticket;
    {
        std::lock_guard<std::mutex> guard(m_lock);
        ticket = ++m_progressStarted;
    }
    AfxBeginThread(SyncProgressThreadProc, new SyncProgressStart{this, ticket});
}

void CSyncServer::TellUserName(const CString& userName, const CString& userId)
{
    const char* name = KeepText(userName);
    const char* id = KeepText(userId);
    {
        std::lock_guard<std::mutex> guard(m_lock);
        m_toldName = name;
        m_toldId = id;
    }
    PostToWindows(WM_SYNC_USER_NAME, reinterpret_cast<WPARAM>(name), reinterpret_cast<LPARAM>(id));
}

void CSyncServer::TellState(int state)
{
    {
        std::lock_guard<std::mutex> guard(m_lock);
        m_toldState = state;
    }
    PostToWindows(WM_SYNC_STATE, static_cast<WPARAM>(state), 0);
}

bool CSyncServer::JoinProgress(HWND window, unsigned ticket)
{
    std::lock_guard<std::mutex> guard(m_lock);
    if (m_progressClosed >= ticket) return false;
    m_windows.push_back(window);
    // The session told the windows before this one joined: the window's own
    // thread is still starting when the session has its user's name.
    if (m_toldName)
        PostMessageA(window, WM_SYNC_USER_NAME, reinterpret_cast<WPARAM>(m_toldName),
                     reinterpret_cast<LPARAM>(m_toldId));
    if (m_toldState >= 0) PostMessageA(window, WM_SYNC_STATE, static_cast<WPARAM>(m_toldState), 0);
    return true;
}

void CSyncServer::CloseProgress(WPARAM wParam, LPARAM lParam)
{
    {
        std::lock_guard<std::mutex> guard(m_lock);
        m_progressClosed = m_progressStarted;
        m_toldName = m_toldId = nullptr;
        m_toldState = -1;
    }
    PostToWindows(WM_SYNC_CLOSE, wParam, lParam);
}

bool CSyncServer::RunSetupWizard(CString& createdUser)
{
    iPhoneSetupWizard::CSetupWizardPS wizard("Zorvikan Setup Wizard", this, nullptr, 0);
    wizard.SetWizardMode();
    const bool finished = wizard.DoModal() == ID_WIZFINISH;
    createdUser = wizard.GetCreatedUserName();
    return finished;
}
