#pragma once

#include <string>
#include <sys/types.h>
#include <vector>

// The oximeter simulator run as a child process, with its stdout lines.
class SimProcess
{
public:
    SimProcess() = default;
    ~SimProcess();
    SimProcess(const SimProcess&) = delete;
    SimProcess& operator=(const SimProcess&) = delete;

    // Starts the built oximeter-sim with these arguments.
    bool Start(const std::vector<std::string>& args);
    // Waits until a line starting with prefix has been printed.
    bool WaitForLine(const std::string& prefix, int timeoutMs = 5000);
    // Waits for the process to end by itself; its exit code, or -1.
    int WaitForExit(int timeoutMs = 5000);
    // Ends it with SIGTERM; its exit code, or -1.
    int Stop();

private:
    void ReadOutput();
    bool Reap(bool wait);

    pid_t m_pid = -1;
    int m_out = -1;
    std::string m_pending;
    std::vector<std::string> m_lines;
    int m_exitCode = -1;
};
