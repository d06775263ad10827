// The lock as the user meets it in the real main view over N records (the
// bench's logins, list mode, under a master password, the program's backup
// service installed), with or without an attachment file on every record:
// - "prompt": from the Lock command as the window receives it until the
//   log-on prompt has painted over a record list that has painted empty;
// - "let go": until the lock's sign that nothing of the records is left
//   (freed with their values wiped, and the memory the heaps hold free
//   wiped), on a thread of its own while the prompt waits;
// - "settled": until the program has nothing more to do with the prompt up
//   (its message queue idle, the records let go of);
// - "unlock": from the prompt's OK until the list is filled again and the
//   queue is idle.
// Each case runs three locks in a row; every figure of each is printed.
// Windows build, on a display (Xvfb), under Wine:
//   xvfb-run -a scripts/wine-run.sh build/windows/bin/view_lock_bench.exe [--attachments] [N ...]
//   (default 1000 10000 100000)
#include <windows.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/frame/MainFrm.h"
#include "app/frame/ZorvikanDesktopDoc.h"
#include "app/logon/LogonRes.h"
#include "app/res/Resource.h"
#include "app/services/BackupService.h"
#include "app/services/ZorvikanDesktopApp.h"
#include "bench/BenchRecords.h"
#include "bench/BenchTiming.h"
#include "bench/BenchWindow.h"
#include "core/crypto/SecretString.h"
#include "core/items/Record.h"
#include "core/items/RecordList.h"
#include "core/prefs/AppPrefMgr.h"
#include "core/prefs/AppPrefs.h"
#include "core/store/DatabaseObj.h"
#include "core/store/MasterPwdMgr.h"
#include "exchange/backup/ExchangeBackupService.h"
#include "framework/DocTemplate.h"
#include "mainwindow/MainWindowIds.h"
#include "mainwindow/view/ZorvikanDesktopView.h"
#include "toolkit/ToolkitIds.h"

CZorvikanDesktopApp theApp(RUNTIME_CLASS(CZorvikanDesktopView));

namespace {

const char kPassword[] = "Bench-Lock-Pw-1";
constexpr int kLocks = 3;

// One lock as the hooks saw it.
struct LockRun {
    HWND list = nullptr;
    Clock::time_point start;
    HWND prompt = nullptr;
    double promptMade = -1;
    double promptPainted = -1;
    double listPaintedEmpty = -1;
    double letGo = -1;
    double settled = -1;
    bool answered = false;
};
LockRun g_run;
CZorvikanDesktopView* g_view = nullptr;

bool IsPrompt(HWND window) { return ::GetDlgItem(window, IDC_PASSWORD) != nullptr; }

WNDPROC g_listProc = nullptr;
WNDPROC g_promptProc = nullptr;

// The end of the emptied list's first paint.
LRESULT CALLBACK ListProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    const LRESULT result = ::CallWindowProcA(g_listProc, hwnd, message, wParam, lParam);
    if (message == WM_PAINT && g_run.start != Clock::time_point() && g_run.listPaintedEmpty < 0 &&
        ::SendMessageA(hwnd, LVM_GETITEMCOUNT, 0, 0) == 0)
        g_run.listPaintedEmpty = MsSince(g_run.start);
    return result;
}

// The end of the prompt's first paint.
LRESULT CALLBACK PromptProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    const LRESULT result = ::CallWindowProcA(g_promptProc, hwnd, message, wParam, lParam);
    if (message == WM_PAINT && g_run.promptPainted < 0) g_run.promptPainted = MsSince(g_run.start);
    return result;
}

// The prompt, as it is made: its paints are watched from then on.
void PromptMade(HWND dialog)
{
    if (!IsPrompt(dialog) || g_run.prompt) return;
    g_run.prompt = dialog;
    g_run.promptMade = MsSince(g_run.start);
    g_promptProc = (WNDPROC)::SetWindowLongPtrA(dialog, GWLP_WNDPROC, (LONG_PTR)&PromptProc);
}

// Runs inside the prompt's modal loop: once both paints were seen and the
// queue has nothing but this timer, the lock has settled; the prompt is
// then answered with the password.
void CALLBACK WatchPrompt(HWND, UINT, UINT_PTR id, DWORD)
{
    if (g_run.letGo < 0 && g_view->GetLock().HasLetGoOfRecords()) g_run.letGo = MsSince(g_run.start);
    if (g_run.answered || g_run.promptPainted < 0 || g_run.listPaintedEmpty < 0 || g_run.letGo < 0) return;
    if (HIWORD(::GetQueueStatus(QS_ALLINPUT & ~QS_TIMER)) != 0) return;
    g_run.settled = MsSince(g_run.start);
    g_run.answered = true;
    ::KillTimer(nullptr, id);
    ::SetDlgItemTextA(g_run.prompt, IDC_PASSWORD, kPassword);
    ::PostMessageA(g_run.prompt, WM_COMMAND, IDOK, 0);
}

void Bench(int n, bool attachments)
{
    const std::filesystem::path root = ScratchRoot("zv-lock-bench-" + std::to_string(n));
    CUserItem* user = OpenUserWithDatabase(root, n, attachments);
    if (!user) return;

    auto docTemplate = MainWindowTemplate();
    CZorvikanDesktopView* view = OpenProtectedMainView(*docTemplate, user, kPassword);
    if (!view) return;
    g_view = view;
    CMainFrame* frame = theApp.GetMainFrame();
    CExchangeBackupService backups;
    IBackupService* before = SetBackupService(&backups);
    view->GetRecordList().SelectItem(0, TRUE);
    Pump();

    g_listProc = (WNDPROC)::SetWindowLongPtrA(view->GetRecordList().m_hWnd, GWLP_WNDPROC, (LONG_PTR)&ListProc);
    WatchDialogs(&PromptMade);
    for (int lock = 1; lock <= kLocks; ++lock) {
        g_run = LockRun();
        g_run.list = view->GetRecordList().m_hWnd;
        const int rows = view->GetRecordList().GetItemCount();
        ::SetTimer(nullptr, 0, 5, &WatchPrompt);
        g_run.start = Clock::now();
        // Dispatched by the pump: the prompt's modal loop runs inside it, and
        // the pump returns once the prompt has been answered.
        ::PostMessageA(frame->m_hWnd, WM_COMMAND, ID_LOCK_APP, 0);
        Pump();
        while (view->IsLocked()) {
            ::MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
            Pump();
        }
        Pump();
        const double unlocked = MsSince(g_run.start);
        Print("  lock %d: prompt %8.1f ms (list painted empty %8.1f, prompt made %8.1f, prompt painted %8.1f), "
              "let go %8.1f ms, settled %8.1f ms, unlock %8.1f ms (rows %d -> %d)\n",
              lock, g_run.promptPainted > g_run.listPaintedEmpty ? g_run.promptPainted : g_run.listPaintedEmpty,
              g_run.listPaintedEmpty, g_run.promptMade, g_run.promptPainted, g_run.letGo, g_run.settled,
              unlocked - g_run.settled, rows, view->GetRecordList().GetItemCount());
    }
    StopWatchingDialogs();
    SetBackupService(before);
    g_view = nullptr;
    CloseMainWindow(frame->m_hWnd, root);
}

}  // namespace

int main(int argc, char** argv)
{
    bool attachments = false;
    for (int n : RecordCounts(argc, argv, "--attachments", attachments, {1000, 10000, 100000})) Bench(n, attachments);
    return 0;
}
