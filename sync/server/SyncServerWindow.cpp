#include "sync/server/SyncServerWindow.h"

#include <algorithm>
#include <memory>

#include "sync/SyncIds.h"
#include "sync/handheld/SQLiteLibrary.h"
#include "toolkit/progress/BusyProgress.h"

namespace {

const char kClassName[] = "ZorvikanSyncServerWindow";

}  // namespace

CSyncServerWindow::~CSyncServerWindow() { Destroy(); }

void CSyncServerWindow::Destroy()
{
    if (HWND window = m_window.exchange(nullptr)) ::DestroyWindow(window);
}

void CSyncServerWindow::Create()
{
    if (m_window) return;
    WNDCLASSA windowClass = {};
    windowClass.lpfnWndProc = &CSyncServerWindow::Proc;
    windowClass.hInstance = ::GetModuleHandleA(nullptr);
    windowClass.lpszClassName = kClassName;
    ::RegisterClassA(&windowClass);  // fails harmlessly when already registered
    HWND window =
        ::CreateWindowExA(0, kClassName, "", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, windowClass.hInstance, nullptr);
    if (window) ::SetWindowLongPtrA(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    m_window = window;
}

void CSyncServerWindow::ReportSqliteMissing()
{
    HWND window = m_window;
    // One message at a time: sessions that fail meanwhile add none.
    if (!window || m_sqliteShown.exchange(true)) return;
    if (!::PostMessageA(window, WM_SYNC_SQLITE_MISSING, 0, 0)) m_sqliteShown = false;
}

bool CSyncServerWindow::RunOnGuiThread(std::function<bool()> work, UINT waitMs)
{
    HWND window = m_window;
    if (!window) return false;
    auto held = std::make_shared<HeldWork>();
    held->work = std::move(work);
    const DWORD start = ::GetTickCount();
    for (;;) {
        const DWORD spent = ::GetTickCount() - start;
        if (spent >= waitMs) break;
        // The window's procedure deletes its copy once it has the message.
        auto* sent = new std::shared_ptr<HeldWork>(held);
        DWORD_PTR result = 0;
        if (!::SendMessageTimeoutA(window, WM_SYNC_RUN_ON_GUI, 0, reinterpret_cast<LPARAM>(sent), SMTO_NORMAL,
                                   waitMs - spent, &result)) {
            // Not delivered at all: its copy is this thread's to delete.
            if (::GetLastError() != ERROR_TIMEOUT) delete sent;
            break;
        }
        if (result != kRunLater) return result == kRan;
        WaitUntilNoBusyWork(waitMs - std::min<DWORD>(waitMs, ::GetTickCount() - start));
    }
    // A work not begun yet never runs; one begun is told as not done, its
    // end unknown here.
    int waiting = kWaiting;
    held->state.compare_exchange_strong(waiting, kAbandoned);
    return false;
}

LRESULT CALLBACK CSyncServerWindow::Proc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_SYNC_RUN_ON_GUI) {
        std::unique_ptr<std::shared_ptr<HeldWork>> sent(reinterpret_cast<std::shared_ptr<HeldWork>*>(lParam));
        HeldWork& held = **sent;
        // Answered from inside work of this thread's own, which holds its
        // data half changed: asked again once that work is over.
        if (IsBusyWorkUnderWay()) return kRunLater;
        int waiting = kWaiting;
        if (!held.state.compare_exchange_strong(waiting, kBegun)) return kNotRun;
        return held.work() ? kRan : kNotRun;
    }
    if (message == WM_SYNC_SQLITE_MISSING) {
        auto* self = reinterpret_cast<CSyncServerWindow*>(::GetWindowLongPtrA(window, GWLP_USERDATA));
        ReportSqliteLoadFailure();
        if (self) self->m_sqliteShown = false;
        return 0;
    }
    return ::DefWindowProcA(window, message, wParam, lParam);
}
