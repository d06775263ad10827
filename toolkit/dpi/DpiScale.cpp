/*
 * Converts design lengths to and from a given DPI. A DPI of zero, below zero or exactly 96 returns
 * the length unchanged.
 */
#include "toolkit/dpi/DpiScale.h"

namespace {

// length x times / by, rounded half away from zero.
int MulDivRounded(int length, int times, int by)
{
    const long long product = static_cast<long long>(length) * times;
    const long long half = by / 2;
    // Example: 11 at 120 DPI is 1320/96 = 13.75, and (1320+48)/96 gives 14.
    return static_cast<int>(product >= 0 ? (product + half) / by : -((-product + half) / by));
}

}  // namespace

int ScaleToDpi(int length, int dpi)
{
    return dpi <= 0 || dpi == kDesignDpi ? length : MulDivRounded(length, dpi, kDesignDpi);
}

int ScaleFromDpi(int length, int dpi)
{
    return dpi <= 0 || dpi == kDesignDpi ? length : MulDivRounded(length, kDesignDpi, dpi);
}
