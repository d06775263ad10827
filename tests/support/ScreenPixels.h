#pragma once
// What a window shows on the screen, pixel by pixel, for tests that look
// at what is drawn rather than at what the program holds. Windows build
// only.
#include <windows.h>

#include <cstdint>
#include <vector>

#include "tests/support/MemoryCanvas.h"

namespace zvtest {

// The width x height pixels from the device context's origin, row by row,
// each 0x00RRGGBB; empty when they could not be read.
inline std::vector<uint32_t> ReadPixels(HDC source, int width, int height)
{
    if (!source || width <= 0 || height <= 0) return {};
    MemoryCanvas copy(width, height);
    if (!::BitBlt(copy.Dc(), 0, 0, width, height, source, 0, 0, SRCCOPY)) return {};
    return copy.Pixels();
}

}  // namespace zvtest
