#pragma once
// CSyncServer: the Wi-Fi sync server of the program. It announces the
// service, accepts handheld connections on its own thread and runs each as a
// session (CHandheldSession over a CSyncConversation) on a thread of its own,
// telling the registered windows (main view, progress window, setup wizard)
// what happens through the sync messages of app/AppIds.h. It is what the main
// view registers with (ISyncViewRegistry) and what the application starts and
// asks for the sync mode (IWifiSyncService).
//
// Anybody on the network can connect. Until its password check a session
// receives side by side with the others (each on a worker thread,
// SyncWorkers.h), under short time-outs and without a word to the windows,
// so silent or slow peers hold up nobody; the waiting room
// (SyncWaitingRoom.h) keeps a place free for every new peer and bounds what
// all those sessions together may write. From the password check to its end
// a session has the stage to itself: one merge, one progress window and one
// set of messages at a time. A session waits for the stage in the waiting
// room, where it may still be dropped.
//
// The registered windows are kept under a lock: the progress window's thread
// joins and leaves while a session walks the list. Sent messages wait at most
// a while, so a window that hangs cannot hold a session for ever.
#include <winsock2.h>
#include <windows.h>

#include <atomic>
#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "app/services/SyncViewRegistry.h"
#include "app/services/WifiSyncService.h"
#include "sync/protocol/SyncConversation.h"
#include "sync/protocol/SyncWire.h"
#include "sync/server/BonjourServiceRef.h"
#include "sync/server/SyncGateTransport.h"
#include "sync/server/SyncListener.h"
#include "sync/server/SyncServerWindow.h"
#include "sync/server/SyncWaitingRoom.h"
#include "sync/server/SyncWorkers.h"
#include "sync/session/SyncModeSetting.h"

class CDatabaseObj;
class CZorvikanDesktopApp;

class CSyncServer : public ISyncViewRegistry, public IWifiSyncService {
public:
    // app: the application whose users, current user and lock state the
    // sessions use; null in tests that run sessions without one.
    explicit CSyncServer(CZorvikanDesktopApp* app);
    // Stops the accept loop and waits for the server thread.
    ~CSyncServer() override;
    CSyncServer(const CSyncServer&) = delete;
    CSyncServer& operator=(const CSyncServer&) = delete;

    // ISyncViewRegistry.
    void AddProgressWindow(HWND window) override;
    void RemoveProgressWindow(HWND window) override;
    void SetDatabase(CDatabaseObj* database) override;

    // IWifiSyncService.
    void StartService() override;
    int GetMode() override { return ModeSetting().GetMode(); }
    void SetMode(int mode) override { ModeSetting().SetMode(mode); }
    int GetSavedMode() override { return ModeSetting().GetSavedMode(); }
    void SaveMode(int mode) override { ModeSetting().SaveMode(mode); }
    void RestoreMode() override { ModeSetting().RestoreMode(); }
    bool RunSetupWizard(CString& createdUser) override;

    // Starts the server thread on the port without announcing it (the
    // service's start does both). 0, or the system's error.
    int StartServer(int port);
    int Port() const { return m_listener.Port(); }
    // Sets the accept loop's stop flag.
    void StopSyncServer() { m_listener.Stop(); }

    // Runs one session on a connected socket (owned from then on) to its
    // end; ticket: its place in the waiting room (0: none, as in tests that
    // run sessions without the accept loop), dropped: set when the room
    // drops it.
    SyncOutcome RunSession(SOCKET socket, const std::string& peerAddress, unsigned ticket = 0,
                           const std::atomic<bool>* dropped = nullptr);

    // Threads the sessions run on at most. A busy thread runs a session in
    // the waiting room, the one on the stage, or one that is ending (dropped
    // to make room, or done), and a session waiting for a thread holds a
    // place in the room too: with more threads than the room's places and
    // the stage, such a session waits only for sessions that are ending. No
    // peer is turned away for want of a thread; the room alone decides who
    // stays.
    static constexpr int kMaxSessionThreads = 2 * CSyncWaitingRoom::kPlaces + 16;
    static_assert(kMaxSessionThreads > CSyncWaitingRoom::kPlaces + 1, "a thread for every place and the stage");
    // How long a thread waits for a session before it ends. A crowd's last
    // strangers are dropped within the gate's quiet time; their threads, and
    // the memory each holds, are given back this long after: within about
    // 10 s of the crowd's last arrival. While connections keep coming the
    // threads have work and stay; a handheld that comes later waits only
    // for a new thread (milliseconds).
    static constexpr int kIdleThreadMs = 2000;
    static constexpr int kCrowdGivenBackMs = 10000;
    static_assert(CSyncGateTransport::kQuietMs + kIdleThreadMs < kCrowdGivenBackMs,
                  "a crowd's threads end within about 10 s of its last arrival");

    // Tells every registered window, in the order they registered.
    void SendToWindows(UINT message, WPARAM wParam, LPARAM lParam);
    void PostToWindows(UINT message, WPARAM wParam, LPARAM lParam);
    // Two texts that stay valid while posted messages may still point at them.
    const char* KeepText(const CString& text);

    // The staged session's user name and state to every registered window;
    // a progress window that joins later is told them when it joins.
    void TellUserName(const CString& userName, const CString& userId);
    void TellState(int state);
    // Shows the session's progress window on a thread of its own.
    void StartProgressThread();
    // The progress window joins the registered windows, unless the session
    // it was started for has closed meanwhile (false: it closes at once);
    // it is then told what the session told the windows before.
    bool JoinProgress(HWND window, unsigned ticket);
    // The session's connection is closed: its progress window goes, also one
    // that has not joined yet. The parameters go with WM_SYNC_CLOSE.
    void CloseProgress(WPARAM wParam = 0, LPARAM lParam = 0);
    // Saves the main view's database on the GUI thread when it holds edits
    // its file lacks, so that the merge reads them; nothing without a view or
    // before the service's start. While the view is in the middle of work of
    // its own it waits for its end. False when the edits could not be saved
    // (the save failed, or the view stayed busy past the wait): the session
    // then merges nothing.
    bool SaveViewDatabase();
    // Whether a refusal of a session before its password check may go to
    // the event log: anybody on the network can cause one, so at most ten
    // at once and one a minute after that.
    bool MayLogRefusal();
    static constexpr int kMostRefusals = 10;
    static constexpr int64_t kRefusalEveryMs = 60000;
    // Tests run sessions without a progress window.
    void SetShowProgress(bool show) { m_showProgress = show; }
    void SetLimits(const SyncWireLimits& limits) { m_limits = limits; }
    CZorvikanDesktopApp* App() const { return m_app; }

private:
    // Made on first use, once the application has named its preferences
    // section.
    CSyncModeSetting& ModeSetting();
    // The accept loop's handler: the session takes a place in the waiting
    // room and goes to a worker.
    void StartSession(SOCKET socket, const std::string& peerAddress);
    // Takes what killed or crashed runs left in the temporary folder from
    // their sessions' peers; the living sessions of any program stay.
    static void SweepSessionLeftovers();
    // Waits for the stage: false when the session is dropped meanwhile.
    bool TakeStage(const std::atomic<bool>* dropped);
    void LeaveStage();
    // Wakes every session still waiting for its peer or for the stage and
    // waits for all to end, and for the workers.
    void EndSessions();

    CZorvikanDesktopApp* m_app;
    std::mutex m_lock;
    std::vector<HWND> m_windows;
    // Progress windows started, and how many of their sessions have closed.
    unsigned m_progressStarted = 0;
    unsigned m_progressClosed = 0;
    // What the staged session told the windows: its user's name and id
    // (kept texts, null before) and its last state (-1 before).
    const char* m_toldName = nullptr;
    const char* m_toldId = nullptr;
    int m_toldState = -1;
    CDatabaseObj* m_database = nullptr;
    std::once_flag m_modeOnce;
    std::unique_ptr<CSyncModeSetting> m_mode;
    CSyncListener m_listener;
    std::thread m_thread;
    // One session from its password check to its end; the others wait for
    // it, and are woken when it is free or when the room drops them (the
    // drop sets their flag under this lock).
    std::mutex m_stageLock;
    std::condition_variable m_stageChanged;
    bool m_stageTaken = false;
    // The sessions' sockets, shut down at the end.
    std::mutex m_sessionsLock;
    std::multiset<SOCKET> m_sessionSockets;
    // The sessions before their password check.
    CSyncWaitingRoom m_room;
    // The threads the sessions run on.
    CSyncWorkers m_workers{kMaxSessionThreads, kIdleThreadMs};
    std::unique_ptr<CBonjourServiceRef> m_bonjour;
    // Made by the service's start, on the GUI thread.
    CSyncServerWindow m_window;
    bool m_started = false;
    bool m_serviceAsked = false;
    bool m_showProgress = true;
    SyncWireLimits m_limits;
    std::mutex m_textLock;
    std::deque<std::string> m_texts;
    // Refusals that may still be logged, and when the last one was earned.
    int m_refusalsLeft = kMostRefusals;
    int64_t m_refusalEarnedMs = 0;
};

// What the progress window's thread is started with.
struct SyncProgressStart {
    CSyncServer* server;
    unsigned ticket;
};
// The progress window's thread (a SyncProgressStart it deletes): shows it
// until the session closes. 1.
UINT SyncProgressThreadProc(LPVOID start);
