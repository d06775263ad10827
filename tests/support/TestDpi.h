#pragma once
// The text size a test command asked its program to run at
// (tests/support/at_dpi.sh sets ZV_TEST_DPI), and the one it runs at.
#include <windows.h>

#include <cstdlib>

namespace zvtest {

// 96 (the 100 % text size) when the command asked for none.
inline int AskedDpi()
{
    const char* asked = std::getenv("ZV_TEST_DPI");
    return asked && *asked ? std::atoi(asked) : 96;
}

inline int ShownDpi()
{
    HDC screen = ::GetDC(nullptr);
    const int dpi = ::GetDeviceCaps(screen, LOGPIXELSY);
    ::ReleaseDC(nullptr, screen);
    return dpi;
}

}  // namespace zvtest
