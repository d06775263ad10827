#pragma once
// The main screen's work area set for this process as a smaller screen would
// have it (the system's SPI_SETWORKAREA, which this process alone sees under
// Wine), and given back at the end of the scope. Windows build only.
#include <gtest/gtest.h>

#include <windows.h>

namespace zvtest {

class ScopedWorkArea {
public:
    explicit ScopedWorkArea(const RECT& area)
    {
        ::SystemParametersInfoA(SPI_GETWORKAREA, 0, &m_before, 0);
        RECT wanted = area;
        EXPECT_TRUE(::SystemParametersInfoA(SPI_SETWORKAREA, 0, &wanted, 0));
    }
    ~ScopedWorkArea() { ::SystemParametersInfoA(SPI_SETWORKAREA, 0, &m_before, 0); }
    ScopedWorkArea(const ScopedWorkArea&) = delete;
    ScopedWorkArea& operator=(const ScopedWorkArea&) = delete;

private:
    RECT m_before{};
};

// A screen of 1024 x 768 pixels, its whole area to work in.
const RECT kSmallScreen{0, 0, 1024, 768};

}  // namespace zvtest
