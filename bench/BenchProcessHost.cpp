// The benchmarks' system calls on the host: POSIX processes, glibc's heap.
#include <malloc.h>
#include <sys/mman.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include "bench/BenchProcess.h"

// argv[0] and the path executed are both /proc/self/exe, so the child runs this same binary. The
// argument pointers stay valid because args outlives the wait.
int RunSelf(const std::vector<std::string>& args)
{
    std::vector<char*> argv;
    static char self[] = "/proc/self/exe";
    argv.push_back(self);
    for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);
    const pid_t child = fork();
    if (child < 0) return -1;
    if (child == 0) {
        execv(self, argv.data());
        // If execv fails, _exit ends the child without running the parent's exit handlers or
        // flushing its copied stdio buffers. The parent then reads 127.
        _exit(127);
    }
    int status = 0;
    // A child ended by a signal has no exit status, so it yields -1.
    if (waitpid(child, &status, 0) != child || !WIFEXITED(status)) return -1;
    return WEXITSTATUS(status);
}

double PeakResidentMB()
{
    struct rusage usage;
    getrusage(RUSAGE_SELF, &usage);
    // ru_maxrss is in kilobytes on Linux: 204800 becomes 200.0 MB.
    return usage.ru_maxrss / 1024.0;
}

long PageFaults()
{
    struct rusage usage;
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_minflt + usage.ru_majflt;
}

void* MapFreshPages(size_t bytes)
{
    void* pages = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    // mmap reports failure with MAP_FAILED rather than null, so it is turned into null.
    return pages == MAP_FAILED ? nullptr : pages;
}

void UnmapPages(void* pages, size_t bytes) { munmap(pages, bytes); }

size_t HeapBlockSize(void* block) { return malloc_usable_size(block); }

HeapUse PrivateHeapsInUse() { return HeapUse(); }
