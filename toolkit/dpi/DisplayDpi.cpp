#include "toolkit/dpi/DisplayDpi.h"

#include <windows.h>

int DisplayDpi()
{
    // Read once: the system keeps the value for the life of the process.
    static const int dpi = [] {
        HDC screen = ::GetDC(nullptr);
        const int value = screen ? ::GetDeviceCaps(screen, LOGPIXELSY) : kDesignDpi;
        if (screen) ::ReleaseDC(nullptr, screen);
        return value > 0 ? value : kDesignDpi;
    }();
    return dpi;
}

int ForDisplay(int length) { return ScaleToDpi(length, DisplayDpi()); }
