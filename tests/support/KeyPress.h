#pragma once
// Keys as the keyboard gives them to whatever has the focus, and the mouse's
// clicks and wheel, handled by the program's own loop: each message first
// offered to the windows' pre-translation (the frame's accelerators
// included), then translated and dispatched. Windows build only.
#include <gtest/gtest.h>

#include <windows.h>

#include <initializer_list>
#include <iterator>

#include "framework/WinApp.h"
#include "tests/support/ScriptedModal.h"

namespace zvtest {

// A key no window of the program uses: sent after the keys of a test, its
// release taken from the queue says that they were all handled.
const BYTE kLastKey = VK_F24;

// Sends kLastKey and handles what the queue holds, as the program's loop
// does, until its release has come through.
inline void HandleInputUpToTheLastKey()
{
    ::keybd_event(kLastKey, 0, 0, 0);
    ::keybd_event(kLastKey, 0, KEYEVENTF_KEYUP, 0);
    bool through = false;
    const DWORD start = ::GetTickCount();
    while (!through && ::GetTickCount() - start < 10000) {
        MSG msg;
        while (::PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
            if (msg.message == WM_QUIT) continue;
            if (msg.message == WM_KEYUP && msg.wParam == kLastKey) through = true;
            if (AfxPreTranslateMessage(&msg)) continue;
            ::TranslateMessage(&msg);
            ::DispatchMessageA(&msg);
        }
        if (!through) ::MsgWaitForMultipleObjects(0, nullptr, FALSE, 20, QS_ALLINPUT);
    }
    ASSERT_TRUE(through) << "the input never came through the queue";
    PumpPendingMessagesPreTranslated();
}

// The key with the modifiers held down around it; done once the release of
// kLastKey has come through the queue.
inline void PressKeys(std::initializer_list<BYTE> held, BYTE key)
{
    for (BYTE modifier : held) ::keybd_event(modifier, 0, 0, 0);
    ::keybd_event(key, 0, 0, 0);
    ::keybd_event(key, 0, KEYEVENTF_KEYUP, 0);
    for (auto modifier = std::rbegin(held); modifier != std::rend(held); ++modifier)
        ::keybd_event(*modifier, 0, KEYEVENTF_KEYUP, 0);
    HandleInputUpToTheLastKey();
}

// The mouse wheel turned (MOUSEEVENTF_WHEEL: positive away from the user)
// or tilted (MOUSEEVENTF_HWHEEL: positive to the right) by delta, with the
// modifiers held down, where the mouse pointer is.
inline void TurnWheel(std::initializer_list<BYTE> held, DWORD wheel, int delta)
{
    for (BYTE modifier : held) ::keybd_event(modifier, 0, 0, 0);
    ::mouse_event(wheel, 0, 0, static_cast<DWORD>(delta), 0);
    for (auto modifier = std::rbegin(held); modifier != std::rend(held); ++modifier)
        ::keybd_event(*modifier, 0, KEYEVENTF_KEYUP, 0);
    HandleInputUpToTheLastKey();
}

// A click of the left mouse button in the middle of the window, given to
// the queue only: for a click that opens something modal, whose loop takes
// what follows it from the queue.
inline void SendClickOn(HWND window)
{
    RECT r{};
    ::GetWindowRect(window, &r);
    ::SetCursorPos((r.left + r.right) / 2, (r.top + r.bottom) / 2);
    ::mouse_event(MOUSEEVENTF_LEFTDOWN, 0, 0, 0, 0);
    ::mouse_event(MOUSEEVENTF_LEFTUP, 0, 0, 0, 0);
}

// The same click, handled by the program's loop.
inline void ClickOn(HWND window)
{
    SendClickOn(window);
    HandleInputUpToTheLastKey();
}

}  // namespace zvtest
