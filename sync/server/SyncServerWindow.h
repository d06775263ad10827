#pragma once
// CSyncServerWindow: the sync server's hidden window on the GUI thread. What
// a session has to show the user is shown from there, so that no message box
// ever holds a session's thread, and so the server, while it waits.
#include <windows.h>

#include <atomic>
#include <functional>

class CSyncServerWindow {
public:
    CSyncServerWindow() = default;
    ~CSyncServerWindow();
    CSyncServerWindow(const CSyncServerWindow&) = delete;
    CSyncServerWindow& operator=(const CSyncServerWindow&) = delete;

    // Makes the window on the calling thread, which must be the GUI thread.
    void Create();
    // Destroys it (on the GUI thread): work asked for from now on, or
    // waiting, is not run.
    void Destroy();
    HWND Window() const { return m_window; }

    // From any thread: the SQLite library's message, once while it shows.
    void ReportSqliteMissing();
    // Runs the work on the GUI thread and waits for it (at most waitMs): what
    // the work answers, or false when there is no window or the wait ran
    // out. While the GUI thread answers it from inside work of its own (a
    // busy-progress window's wait, toolkit/progress/BusyProgress.h) the work
    // is not run there: it is asked again once that work is over. A work
    // whose wait ran out before it began never runs.
    bool RunOnGuiThread(std::function<bool()> work, UINT waitMs);

private:
    // A work asked for, between the thread that waits for it and the GUI
    // thread: begun once, and never after its wait ran out.
    enum { kWaiting, kBegun, kAbandoned };
    struct HeldWork {
        std::function<bool()> work;
        std::atomic<int> state{kWaiting};
    };
    // What the window answers: the work ran and said yes, did not run or
    // said no, or is to be asked again later.
    enum : LRESULT { kNotRun = 0, kRan = 1, kRunLater = 2 };

    static LRESULT CALLBACK Proc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

    std::atomic<HWND> m_window{nullptr};
    std::atomic<bool> m_sqliteShown{false};
};
