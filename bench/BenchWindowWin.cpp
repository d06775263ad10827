#include <windows.h>

#include <cstdarg>
#include <cstdio>
#include <memory>
#include <utility>

#include "app/frame/MainFrm.h"
#include "app/frame/ZorvikanDesktopDoc.h"
#include "app/history/LogEvents.h"
#include "app/res/Resource.h"
#include "app/services/ZorvikanDesktopApp.h"
#include "bench/BenchFolder.h"
#include "bench/BenchWindow.h"
#include "core/prefs/AppPrefMgr.h"
#include "framework/DocTemplate.h"
#include "mainwindow/view/ZorvikanDesktopView.h"

void Print(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    std::vprintf(format, args);
    va_end(args);
    std::fflush(stdout);
}

void Pump()
{
    MSG msg;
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
    CAppPrefMgr::ReplaceInstance(std::make_shared<CAppPrefMgr>(CString(root.string().c_str())));
    CZorvikanDesktopApp::GetPrefsSection() = "Preferences iPhone";
    auto* app = static_cast<CZorvikanDesktopApp*>(AfxGetApp());
    app->GetUsers().DeleteAll();
    app->GetUsers().LoadUsers("Zorvikan", "software\\corvantide\\zorvikan desktop\\iPhone - ");
    app->SetCurrentUser(app->GetUsers().FindByKeyNameOrFirst(""));
    return app->GetCurrentUser();
}

void CloseMainWindow(HWND frame, const std::filesystem::path& root)
{
    ::SendMessageA(frame, WM_CLOSE, 0, 0);
    Pump();
    auto* app = static_cast<CZorvikanDesktopApp*>(AfxGetApp());
    app->m_pMainWnd = nullptr;
    app->SetCurrentUser(nullptr);
    app->GetUsers().DeleteAll();
    CLogEvents::ReplaceInstance(nullptr);
    std::filesystem::remove_all(root);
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
    app->m_pMainWnd = nullptr;
    app->m_nCmdShow = -1;
    docTemplate.OpenDocumentFile(nullptr);
    CMainFrame* frame = app->GetMainFrame();
    auto* view = frame ? static_cast<CZorvikanDesktopView*>(frame->GetMainView()) : nullptr;
    if (!view) {
        Print("no view\n");
        return nullptr;
    }
    frame->ShowWindow(SW_SHOW);
    Pump();
    return view;
}

namespace {

HHOOK g_dialogHook = nullptr;
std::function<void(HWND)> g_dialogMade;

LRESULT CALLBACK AfterDialogMessage(int code, WPARAM wParam, LPARAM lParam)
{
    const auto* message = reinterpret_cast<const CWPRETSTRUCT*>(lParam);
    if (code == HC_ACTION && message->message == WM_INITDIALOG && g_dialogMade) g_dialogMade(message->hwnd);
    return ::CallNextHookEx(g_dialogHook, code, wParam, lParam);
}

}  // namespace

void WatchDialogs(std::function<void(HWND)> made)
{
    StopWatchingDialogs();
    g_dialogMade = std::move(made);
    g_dialogHook = ::SetWindowsHookExA(WH_CALLWNDPROCRET, &AfterDialogMessage, nullptr, ::GetCurrentThreadId());
}

void StopWatchingDialogs()
{
    if (g_dialogHook) ::UnhookWindowsHookEx(g_dialogHook);
    g_dialogHook = nullptr;
    g_dialogMade = nullptr;
}
