#pragma once
// The end of the Windows session (a log-off, a shutdown) for the program, as
// Wine's own end of session gives it (wineboot --end-session): every
// top-level window of the process is sent WM_QUERYENDSESSION, all at once,
// and their answers are waited for; then WM_ENDSESSION with whether all of
// them agreed, waited for the same way; a process still there once its
// windows have answered WM_ENDSESSION is ended by the system, there and
// then. Only the program's process is asked: the other programs of the
// tests' Wine server go on.
#include <windows.h>

#include <functional>
#include <string>
#include <vector>

#include "tests/support/ProgramProcess.h"

namespace zvtest {

struct SessionEnd {
    bool agreed = false;       // every window answered WM_QUERYENDSESSION with TRUE
    bool endedItself = false;  // the process had ended before the system would end it
    bool answered = false;     // every message was answered (or the process ended) in time
};

namespace detail {

// The answers of one round. Each message sent with a callback is answered
// once, even when its window's process ends first (the system answers it
// with 0), maybe after the round stopped waiting: the last answer then
// frees them, so none lands where they no longer are.
struct SessionAnswers {
    size_t waiting = 0;
    bool agreed = true;
    bool left = false;  // the round stopped waiting before every answer came
};

inline void CALLBACK NoteSessionAnswer(HWND, UINT message, ULONG_PTR data, LRESULT result)
{
    auto* answers = reinterpret_cast<SessionAnswers*>(data);
    if (message == WM_QUERYENDSESSION && !result) answers->agreed = false;
    if (answers->waiting > 0 && --answers->waiting == 0 && answers->left) delete answers;
}

// Sends the message to every window and waits, pumping this thread's
// messages (the answers come through them), until all have answered or the
// process has ended. False when neither came in time; agreed tells whether
// every answer that came was yes.
inline bool SendToAll(Program& program, const std::vector<HWND>& windows, UINT message, WPARAM wParam, bool& agreed,
                      DWORD timeout, const std::function<bool()>& endNow = nullptr)
{
    auto* answers = new SessionAnswers;
    for (HWND window : windows)
        if (::SendMessageCallbackA(window, message, wParam, 0, &NoteSessionAnswer,
                                   reinterpret_cast<ULONG_PTR>(answers)))
            ++answers->waiting;
    bool inTime = true;
    const DWORD end = ::GetTickCount() + timeout;
    while (answers->waiting > 0 && program.Running()) {
        if ((LONG)(end - ::GetTickCount()) <= 0) {
            inTime = false;
            break;
        }
        if (endNow && endNow()) {
            program.Kill();
            break;
        }
        PumpFor(20);
    }
    agreed = answers->agreed;
    if (answers->waiting == 0)
        delete answers;
    else
        answers->left = true;
    return inTime;
}

}  // namespace detail

// Ends the session for the program; timeout bounds each of the two rounds.
// cutShortWhen, when given, is the moment the system's patience runs out
// during the program's answer to WM_ENDSESSION: the process is ended there
// and then, as Windows ends one whose end takes too long.
inline SessionEnd EndSessionOf(Program& program, DWORD timeout = kStartTimeout,
                               const std::function<bool()>& cutShortWhen = nullptr)
{
    SessionEnd result;
    const std::vector<HWND> windows = TopWindows(program.Pid(), nullptr);
    bool agreed = false;
    if (!detail::SendToAll(program, windows, WM_QUERYENDSESSION, 0, agreed, timeout)) return result;
    result.agreed = agreed;
    if (!program.Running()) {
        result.answered = result.endedItself = true;
        return result;
    }
    const WPARAM ending = agreed ? TRUE : FALSE;
    if (!detail::SendToAll(program, windows, WM_ENDSESSION, ending, agreed, timeout, cutShortWhen)) return result;
    result.answered = true;
    result.endedItself = !program.Running();
    // The system ends what is left of a process whose session ended.
    if (ending && program.Running()) program.Kill();
    return result;
}

}  // namespace zvtest
