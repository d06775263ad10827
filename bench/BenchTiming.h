#pragma once
// What the benchmarks share: a steady clock read in milliseconds, the
// record counts they run at, and the made-up unique keys of their generated
// types and categories.
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "core/items/UniqueKey.h"

using Clock = std::chrono::steady_clock;

inline double MsSince(Clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// The record counts named on the command line, else the bench's own.
inline std::vector<int> RecordCounts(int argc, char** argv, std::vector<int> otherwise)
{
    std::vector<int> counts;
    for (int i = 1; i < argc; ++i) counts.push_back(std::atoi(argv[i]));
    return counts.empty() ? otherwise : counts;
}

// The same beside a flag: named tells whether the flag was among them.
inline std::vector<int> RecordCounts(int argc, char** argv, const char* flag, bool& named, std::vector<int> otherwise)
{
    named = false;
    std::vector<int> counts;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], flag) == 0)
            named = true;
        else
            counts.push_back(std::atoi(argv[i]));
    }
    return counts.empty() ? otherwise : counts;
}

// Group in the first byte, number in the last, zero between.
inline void Key(uint8_t key[kUniqueKeySize], int group, int n)
{
    for (int i = 0; i < kUniqueKeySize; ++i) key[i] = 0;
    key[0] = (uint8_t)group;
    key[7] = (uint8_t)n;
}
