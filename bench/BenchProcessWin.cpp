// The benchmarks' system calls in the windows build.
#include <windows.h>

#include <malloc.h>
#include <psapi.h>

#include "bench/BenchProcess.h"

int RunSelf(const std::vector<std::string>& args)
{
    char self[MAX_PATH];
    const DWORD length = GetModuleFileNameA(nullptr, self, MAX_PATH);
    // A result equal to MAX_PATH means the path was cut short, and then nothing is started.
    if (length == 0 || length >= MAX_PATH) return -1;
    // Arguments are numbers and a temporary folder: quoting each is enough.
    std::string line = std::string("\"") + self + "\"";
    for (const std::string& arg : args) line += " \"" + arg + "\"";
    STARTUPINFOA startup = {};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process = {};
    // CreateProcessA may write into the command line it is given, so it gets the string's own
    // buffer rather than c_str().
    if (!CreateProcessA(self, &line[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &process)) return -1;
    WaitForSingleObject(process.hProcess, INFINITE);
    DWORD code = 0;
    const BOOL got = GetExitCodeProcess(process.hProcess, &code);
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    // An exit code above INT_MAX, such as an exception status, comes out negative after the cast.
    // -1 means only that the code could not be read.
    return got ? static_cast<int>(code) : -1;
}

double PeakResidentMB()
{
    PROCESS_MEMORY_COUNTERS counters = {};
    counters.cb = sizeof counters;
    if (!GetProcessMemoryInfo(GetCurrentProcess(), &counters, sizeof counters)) return 0;
    // PeakWorkingSetSize is in bytes; dividing by 1048576 gives MB. 0 is returned when the
    // counters could not be read.
    return counters.PeakWorkingSetSize / 1048576.0;
}

long PageFaults()
{
    PROCESS_MEMORY_COUNTERS counters = {};
    counters.cb = sizeof counters;
    // Wine leaves the count at 0: no figure then.
    if (!GetProcessMemoryInfo(GetCurrentProcess(), &counters, sizeof counters) || counters.PageFaultCount == 0)
        return -1;
    return static_cast<long>(counters.PageFaultCount);
}

void* MapFreshPages(size_t bytes) { return VirtualAlloc(nullptr, bytes, MEM_RESERVE | MEM_COMMIT, PAGE_READWRITE); }

// MEM_RELEASE takes a size of 0 and frees the whole reservation VirtualAlloc made, so the byte
// count goes unused.
void UnmapPages(void* pages, size_t) { VirtualFree(pages, 0, MEM_RELEASE); }

size_t HeapBlockSize(void* block) { return _msize(block); }

HeapUse PrivateHeapsInUse()
{
    HeapUse use;
    // The first call only counts the heaps. The 16 spare slots leave room for heaps made before
    // the second call, which fills the handles and returns how many there are.
    std::vector<HANDLE> heaps(GetProcessHeaps(0, nullptr) + 16);
    heaps.resize(GetProcessHeaps(static_cast<DWORD>(heaps.size()), heaps.data()));
    const HANDLE runtime = reinterpret_cast<HANDLE>(_get_heap_handle());
    for (HANDLE heap : heaps) {
        // The process heap and the C runtime's heap are skipped. So is a heap that cannot be
        // locked, which is then neither walked nor unlocked.
        if (heap == GetProcessHeap() || heap == runtime || !HeapLock(heap)) continue;
        PROCESS_HEAP_ENTRY entry = {};
        // The zeroed entry starts the walk at the heap's beginning. Only busy entries are
        // allocated blocks, and cbData is their size.
        while (HeapWalk(heap, &entry))
            if (entry.wFlags & PROCESS_HEAP_ENTRY_BUSY) {
                ++use.blocks;
                use.bytes += entry.cbData;
            }
        // Unlocking lets other threads allocate from this heap again.
        HeapUnlock(heap);
    }
    return use;
}
