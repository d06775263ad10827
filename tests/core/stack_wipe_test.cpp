// The wipe of what a thread's stack holds below the caller's frame: a large
// buffer that a call filled and returned from, and the small frames of many
// nested calls, are overwritten on the window's thread and on a thread of its
// own; the caller's own locals keep every byte, and the stack goes on
// growing past its guard page afterwards. The whole memory of the process is
// searched, as another program could read it.
#include <gtest/gtest.h>

#include <windows.h>

#include <cstdint>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "core/crypto/StackWipe.h"
#include "tests/support/ProcessMemory.h"

namespace {

// Random bytes, never a run the search could take for something else.
void FillAtRandom(volatile uint8_t* bytes, size_t size)
{
    std::random_device random;
    for (size_t i = 0; i < size; ++i) bytes[i] = (uint8_t)(random() % 255 + 1);
}

// A read buffer as a file's reader keeps it: filled, its samples noted
// (masked), and left on the stack at the return.
__attribute__((noinline)) void FillABuffer(std::vector<zvtest::MaskedSecret>& samples)
{
    volatile uint8_t buffer[65536];
    FillAtRandom(buffer, sizeof buffer);
    for (size_t at : {size_t(0), sizeof buffer / 2, sizeof buffer - 16}) {
        uint8_t copy[16];
        for (size_t i = 0; i < 16; ++i) copy[i] = buffer[at + i];
        samples.emplace_back(copy, 16);
        SecureZeroMemory(copy, sizeof copy);
    }
}

// Nested calls, each leaving a small frame with a sample of its own.
__attribute__((noinline)) void NestedFrames(int depth, std::vector<zvtest::MaskedSecret>& samples)
{
    volatile uint8_t frame[48];
    FillAtRandom(frame, sizeof frame);
    if (depth % 16 == 0) {
        uint8_t copy[16];
        for (size_t i = 0; i < 16; ++i) copy[i] = frame[8 + i];
        samples.emplace_back(copy, 16);
        SecureZeroMemory(copy, sizeof copy);
    }
    if (depth > 0) NestedFrames(depth - 1, samples);
    frame[0] = frame[0];
}

// Grows the stack by about 'bytes', touching every page on the way.
__attribute__((noinline)) uint8_t Deep(size_t bytes)
{
    volatile uint8_t frame[4000];
    frame[0] = (uint8_t)bytes;
    frame[3999] = 1;
    const uint8_t deeper = bytes > sizeof frame ? Deep(bytes - sizeof frame) : 1;
    return (uint8_t)(deeper + frame[0] - frame[0]);
}

struct Result {
    size_t lyingBefore = 0;
    std::vector<std::string> after;
    bool localsKept = false;
    size_t wiped = 0;
};

// Fills, wipes and searches, all from one frame of the thread that runs it.
__attribute__((noinline)) Result FillWipeAndSearch()
{
    Result result;
    std::vector<zvtest::MaskedSecret> samples;
    samples.reserve(256);
    volatile uint8_t locals[64];
    FillAtRandom(locals, sizeof locals);
    uint8_t copy[64];
    for (size_t i = 0; i < sizeof copy; ++i) copy[i] = locals[i];
    const zvtest::MaskedSecret own(copy, sizeof copy);
    SecureZeroMemory(copy, sizeof copy);

    FillABuffer(samples);
    NestedFrames(200, samples);
    for (const std::vector<std::string>& where : zvtest::FindEachInProcessMemory(samples))
        result.lyingBefore += where.empty() ? 0 : 1;
    // The search's own calls went over part of what was left: fill again.
    samples.clear();
    FillABuffer(samples);
    NestedFrames(200, samples);

    result.wiped = WipeUnusedStack();

    for (const std::vector<std::string>& where : zvtest::FindEachInProcessMemory(samples))
        for (const std::string& one : where) result.after.push_back(one);
    for (size_t i = 0; i < sizeof copy; ++i) copy[i] = locals[i];
    result.localsKept = own.At(copy);
    SecureZeroMemory(copy, sizeof copy);
    return result;
}

TEST(StackWipe, WhatCallsLeftBelowTheCallersFrameIsOverwrittenAndItsOwnLocalsAreKept)
{
    const struct {
        const char* thread;
        bool own;
    } cases[] = {{"this thread", false}, {"a thread of its own", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.thread);
        Result result;
        if (c.own)
            std::thread([&] { result = FillWipeAndSearch(); }).join();
        else
            result = FillWipeAndSearch();
        EXPECT_GT(result.lyingBefore, 0u) << "the search finds what the calls left";
        EXPECT_GE(result.wiped, 65536u);
        EXPECT_EQ(std::vector<std::string>{}, result.after);
        EXPECT_TRUE(result.localsKept);
    }
}

// After the wipe the thread's stack grows deeper than it ever was, page by
// page past its guard, and the wipe runs again there.
TEST(StackWipe, TheStackGrowsPastItsGuardPageAfterTheWipe)
{
    std::thread([] {
        EXPECT_GT(WipeUnusedStack() + 1, 0u);
        EXPECT_EQ(1, Deep(512 * 1024));
        EXPECT_GE(WipeUnusedStack(), 64u * 1024);
        EXPECT_EQ(1, Deep(900 * 1024));
    }).join();
}

}  // namespace
