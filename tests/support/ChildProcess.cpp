/*
 * Runs a test's peer programs so that none outlives the test. SiblingExe builds a path in the test
 * program's own folder, and StartInOwnJob starts a command line suspended, puts it in a job set to
 * kill its processes when the job's handle closes, and only then lets it run. ChildProcess keeps
 * the process and job handles from that start, or the error of a failed one. Its destructor closes
 * the job first, then ends and waits for a program still running.
 */
#include "tests/support/ChildProcess.h"

namespace zvtest {

std::string SiblingExe(const std::string& name)
{
    char path[MAX_PATH];
    DWORD n = GetModuleFileNameA(nullptr, path, MAX_PATH);
    std::string self(path, n);
    // The folder is everything up to the last slash or backslash, so "C:\t\tests.exe" with
    // "peer.exe" gives "C:\t\peer.exe"; with no separator, npos + 1 is 0 and the bare name is
    // returned.
    return self.substr(0, self.find_last_of("\\/") + 1) + name;
}

bool StartInOwnJob(const std::string& commandLine, PROCESS_INFORMATION& pi, HANDLE& job)
{
    job = CreateJobObjectA(nullptr, nullptr);
    JOBOBJECT_EXTENDED_LIMIT_INFORMATION limits{};
    limits.BasicLimitInformation.LimitFlags = JOB_OBJECT_LIMIT_KILL_ON_JOB_CLOSE;
    // When the job cannot be made, the program is still started, only outside any job.
    if (job) SetInformationJobObject(job, JobObjectExtendedLimitInformation, &limits, sizeof(limits));
    std::string command = commandLine;
    STARTUPINFOA si{};
    si.cb = sizeof(si);
    // Suspended until it is in the job, so nothing it starts is outside.
    if (!CreateProcessA(nullptr, &command[0], nullptr, nullptr, FALSE, CREATE_SUSPENDED, nullptr, nullptr, &si, &pi))
        return false;
    if (job) AssignProcessToJobObject(job, pi.hProcess);
    ResumeThread(pi.hThread);
    return true;
}

ChildProcess::ChildProcess(const std::string& program, const std::string& arguments)
{
    // The program's path is quoted so a folder name with spaces stays one argument.
    m_started = StartInOwnJob("\"" + program + "\" " + arguments, m_pi, m_job);
    if (!m_started) m_startError = GetLastError();
}

ChildProcess::~ChildProcess()
{
    if (m_job) CloseHandle(m_job);  // ends the program if it still runs
    if (!m_started) return;
    // Ending is asynchronous: wait, so the program is gone when this returns.
    if (WaitForSingleObject(m_pi.hProcess, 0) == WAIT_TIMEOUT && TerminateProcess(m_pi.hProcess, 99))
        WaitForSingleObject(m_pi.hProcess, 5000);
    CloseHandle(m_pi.hThread);
    CloseHandle(m_pi.hProcess);
}

// Zero milliseconds only polls; WAIT_TIMEOUT or a failed wait gives false.
bool ChildProcess::Finished(DWORD ms) { return WaitForSingleObject(m_pi.hProcess, ms) == WAIT_OBJECT_0; }

DWORD ChildProcess::ExitCode()
{
    DWORD code = 0;
    // For a program still running this reports STILL_ACTIVE rather than an exit code.
    GetExitCodeProcess(m_pi.hProcess, &code);
    return code;
}

}  // namespace zvtest
