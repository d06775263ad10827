/*
 * Helpers for the benchmarks that drive the real main window: printing, pumping this thread's
 * messages, and pointing the application's preferences, users and database at a scratch data root.
 * Call them in order: ScratchRoot makes the root, OpenScratchUser or OpenUserWithDatabase makes a
 * user current there, OpenMainView or OpenProtectedMainView opens the window, and CloseMainWindow
 * or EndMainWindow ends it. All of them work on the shared application object, the CAppPrefMgr
 * instance and the CLogEvents instance. The dialog hook and its callback live in file-level
 * globals, which WatchDialogs sets and StopWatchingDialogs clears.
 */
#include <windows.h>

#include <cstdarg>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <utility>

#include "app/frame/MainFrm.h"
#include "app/frame/ZorvikanDesktopDoc.h"
#include "app/history/LogEvents.h"
#include "app/res/Resource.h"
#include "app/services/ZorvikanDesktopApp.h"
#include "bench/BenchFolder.h"
#include "bench/BenchRecords.h"
#include "bench/BenchWindow.h"
#include "core/crypto/SecretString.h"
#include "core/items/Record.h"
#include "core/items/RecordList.h"
#include "core/prefs/AppPrefMgr.h"
#include "core/prefs/AppPrefs.h"
#include "core/store/DatabaseObj.h"
#include "core/store/MasterPwdMgr.h"
#include "framework/DocTemplate.h"
#include "mainwindow/view/ZorvikanDesktopView.h"

void Print(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    std::vprintf(format, args);
    va_end(args);
    // Flushing after each call keeps the output in order with anything printed later, even if the
    // process is killed before it exits.
    std::fflush(stdout);
}

void Pump()
{
    MSG msg;
    // PM_REMOVE takes each message off the queue, and the loop stops as soon as the queue is
    // empty; it never waits, so a message posted after it returns stays queued.
    while (::PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
        ::TranslateMessage(&msg);
        ::DispatchMessageA(&msg);
    }
}

std::filesystem::path ScratchRoot(const std::string& name) { return MakeOwnBenchFolder(name); }

CUserItem* OpenScratchUser(const std::filesystem::path& root)
{
    if (root.empty()) return nullptr;
    std::filesystem::create_directories(root);
    // Replacing the preference manager makes GetUserDirectory and GetAttachmentsDirectory resolve
    // under root for every later call.
    CAppPrefMgr::ReplaceInstance(std::make_shared<CAppPrefMgr>(CString(root.string().c_str())));
    CZorvikanDesktopApp::GetPrefsSection() = "Preferences iPhone";
    auto* app = static_cast<CZorvikanDesktopApp*>(AfxGetApp());
    // Clearing the list first means users from an earlier open are not kept beside the ones loaded
    // now.
    app->GetUsers().DeleteAll();
    app->GetUsers().LoadUsers("Zorvikan", "software\\corvantide\\zorvikan desktop\\iPhone - ");
    app->SetCurrentUser(app->GetUsers().FindByKeyNameOrFirst(""));
    return app->GetCurrentUser();
}

void CloseMainWindow(HWND frame, const std::filesystem::path& root)
{
    // The window ends first, so whatever the program writes while closing goes into the root
    // before the root is removed.
    EndMainWindow(frame);
    std::filesystem::remove_all(root);
}

void EndMainWindow(HWND frame)
{
    ::SendMessageA(frame, WM_CLOSE, 0, 0);
    Pump();
    auto* app = static_cast<CZorvikanDesktopApp*>(AfxGetApp());
    // Clearing the main window, the user, the user list and the event log lets the next
    // OpenScratchUser and OpenMainView start from nothing.
    app->m_pMainWnd = nullptr;
    app->SetCurrentUser(nullptr);
    app->GetUsers().DeleteAll();
    CLogEvents::ReplaceInstance(nullptr);
}

namespace {

bool WriteUserDatabase(CUserItem* user, int n, bool attachments, const BenchFill& fill)
{
    CDatabaseObj db;
    // A nonzero result means the folder was not opened, and nothing is filled or saved.
    if (db.OpenInFolder(CAppPrefMgr::GetInstance()->GetUserDirectory(user)) != 0) return false;
    FillRecords(db, n, fill);
    if (attachments) {
        const std::filesystem::path folder(std::string(CAppPrefMgr::GetInstance()->GetAttachmentsDirectory(user)));
        std::filesystem::create_directories(folder);
        const std::string content(2048, 'a');
        // Every record gets the same attachment name and key, and each writes its own 2048-byte
        // file named by the record. The temporary stream closes at the end of the statement.
        for (POSITION pos = db.GetRecords().GetHeadPosition(); pos;) {
            auto* record = static_cast<CRecord*>(db.GetRecords().GetNext(pos));
            record->SetAttachmentName("scan.pdf");
            record->SetAttachmentKey("K3Y");
            std::ofstream(folder / std::string(record->GetAttachmentFileName())) << content;
        }
    }
    // Save returns 0 on success, so only then is the database reported as written.
    return db.Save() == 0;
}

}  // namespace

CUserItem* OpenUserWithDatabase(const std::filesystem::path& root, int n, bool attachments)
{
    return OpenUserWithDatabase(root, n, attachments, BenchFill());
}

CUserItem* OpenUserWithDatabase(const std::filesystem::path& root, int n, bool attachments, const BenchFill& fill)
{
    CUserItem* user = OpenScratchUser(root);
    if (!user) {
        Print("no user\n");
        return nullptr;
    }
    // The timing covers writing the database only; opening the user is not included.
    const auto written = std::chrono::steady_clock::now();
    if (!WriteUserDatabase(user, n, attachments, fill)) {
        Print("database not written\n");
        return nullptr;
    }
    Print("%7d records%s: written in %.0f ms\n", n, attachments ? " with attachments" : "",
          std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - written).count());
    return user;
}

std::unique_ptr<CSingleDocTemplate> MainWindowTemplate()
{
    return std::make_unique<CSingleDocTemplate>(IDR_MAINFRAME, RUNTIME_CLASS(CZorvikanDesktopDoc),
                                                RUNTIME_CLASS(CMainFrame), RUNTIME_CLASS(CZorvikanDesktopView));
}

CZorvikanDesktopView* OpenMainView(CSingleDocTemplate& docTemplate)
{
    auto* app = static_cast<CZorvikanDesktopApp*>(AfxGetApp());
    docTemplate.LoadTemplate();
    // The main window pointer is cleared before the template opens, so the frame made now is the
    // one GetMainFrame returns.
    app->m_pMainWnd = nullptr;
    app->m_nCmdShow = -1;
    docTemplate.OpenDocumentFile(nullptr);
    CMainFrame* frame = app->GetMainFrame();
    auto* view = frame ? static_cast<CZorvikanDesktopView*>(frame->GetMainView()) : nullptr;
    if (!view) {
        Print("no view\n");
        return nullptr;
    }
    // The frame is shown explicitly, then its start-up messages are dispatched before the view is
    // handed back.
    frame->ShowWindow(SW_SHOW);
    Pump();
    return view;
}

CZorvikanDesktopView* OpenProtectedMainView(CSingleDocTemplate& docTemplate, CUserItem* user, const char* password)
{
    // These preferences are written before OpenMainView, so the view opens with them.
    CAppPrefMgr::GetInstance()->GetPrefs()->SetLatestView(user, 0);
    CAppPrefMgr::GetInstance()->GetPrefs()->SetAutoLock(user, 0);
    CZorvikanDesktopView* view = OpenMainView(docTemplate);
    // The password is stored only over an open view; a nonzero result counts as a failure. A null
    // view falls through and is returned as null.
    if (view && GetMasterPwdMgr()->StoreNewPassword(CSecretString(password), view->GetDatabase()) != 0) {
        Print("no password\n");
        return nullptr;
    }
    return view;
}

namespace {

// These are globals because the hook procedure gets no pointer of its own to reach the callback.
HHOOK g_dialogHook = nullptr;
std::function<void(HWND)> g_dialogMade;

LRESULT CALLBACK AfterDialogMessage(int code, WPARAM wParam, LPARAM lParam)
{
    const auto* message = reinterpret_cast<const CWPRETSTRUCT*>(lParam);
    // WH_CALLWNDPROCRET calls this after the dialog's procedure has handled WM_INITDIALOG, so the
    // dialog is fully set up when made runs. CallNextHookEx is always passed on.
    if (code == HC_ACTION && message->message == WM_INITDIALOG && g_dialogMade) g_dialogMade(message->hwnd);
    return ::CallNextHookEx(g_dialogHook, code, wParam, lParam);
}

}  // namespace

void WatchDialogs(std::function<void(HWND)> made)
{
    // Removing any earlier hook first keeps a second call from leaving two hooks installed.
    StopWatchingDialogs();
    g_dialogMade = std::move(made);
    // The thread id limits the hook to dialogs created on this thread.
    g_dialogHook = ::SetWindowsHookExA(WH_CALLWNDPROCRET, &AfterDialogMessage, nullptr, ::GetCurrentThreadId());
}

void StopWatchingDialogs()
{
    if (g_dialogHook) ::UnhookWindowsHookEx(g_dialogHook);
    g_dialogHook = nullptr;
    g_dialogMade = nullptr;
}
