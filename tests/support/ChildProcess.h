#pragma once
// Another program run by a test (windows build only): the peers of the
// two-process tests. A program still running when the object goes is ended,
// and waited for, so a failed test never leaves one behind.
#include <windows.h>

#include <string>

namespace zvtest {

// Path of a program in the folder of the running test program, where the
// build puts the peers.
std::string SiblingExe(const std::string& name);

// Starts the command line in a job of its own that ends with this test
// program: a test stopped by its time limit takes the programs it started
// with it, so none outlives it to stand in the next test's way. False with
// the system's error as the last error; job is closed by the caller.
bool StartInOwnJob(const std::string& commandLine, PROCESS_INFORMATION& pi, HANDLE& job);

class ChildProcess {
public:
    // Starts "program" with the given command-line arguments (quoted by the
    // caller where needed).
    ChildProcess(const std::string& program, const std::string& arguments);
    ~ChildProcess();
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    bool Started() const { return m_started; }
    // The system's error code when the start failed, for the failure's text.
    DWORD StartError() const { return m_startError; }
    // True when the program has ended within the given milliseconds.
    bool Finished(DWORD ms);
    DWORD ExitCode();

private:
    PROCESS_INFORMATION m_pi{};
    HANDLE m_job = nullptr;
    bool m_started = false;
    DWORD m_startError = 0;
};

}  // namespace zvtest
