#pragma once
// CSetAsideTeller: the main view's end of CSetAsideFiles (app/xml). While it
// is started, every file found damaged and set aside, on whatever thread,
// posts WM_TELL_SET_ASIDE_FILES to the view, whose handler takes the words
// (TakeText) and shows them once. Windows only.
#include <windows.h>

#include "framework/CString.h"

class CSetAsideTeller {
public:
    CSetAsideTeller() = default;
    ~CSetAsideTeller() { Stop(); }
    CSetAsideTeller(const CSetAsideTeller&) = delete;
    CSetAsideTeller& operator=(const CSetAsideTeller&) = delete;

    // From now on each new one posts the message to view.
    void Start(HWND view);
    void Stop();

    // The sentences of every file not yet told, one paragraph each; empty
    // when there are none. Taken: each is told once.
    static CString TakeText();

private:
    bool m_started = false;
};
