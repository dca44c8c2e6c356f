/*
 * Runs the built simulator as a child process with its stdout sent into a pipe, gathers that
 * output line by line, and waits for the child or ends it. Start spawns the child and keeps the
 * pipe's read end non-blocking. WaitForLine polls ReadOutput through WaitFor. Reap collects the
 * exit status, and Stop and the destructor use it after SIGTERM. While m_pid is -1 there is no
 * child to wait for or signal.
 */
#include "sim_process.h"

#include <csignal>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include "test_support.h"

extern char** environ;

SimProcess::~SimProcess()
{
    Stop();
    if (m_out >= 0)
        close(m_out);
}

bool SimProcess::Start(const std::vector<std::string>& args)
{
    // The same path is also passed as argv[0].
    const std::string program = BuiltProgramDir() + "/oximeter-sim";
    std::vector<char*> argv;
    // posix_spawn takes char* but does not change the strings, and program and args outlive the
    // call.
    argv.push_back(const_cast<char*>(program.c_str()));
    for (const auto& a : args)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);

    int fds[2];
    // With O_CLOEXEC the child does not inherit either pipe end; the dup2 below gives it only the
    // write end, as its stdout.
    if (pipe2(fds, O_CLOEXEC) != 0)
        return false;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
    const int rc = posix_spawn(&m_pid, program.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // The parent drops its write end, so the only writer left is the child.
    close(fds[1]);
    if (rc != 0)
    {
        m_pid = -1;
        close(fds[0]);
        return false;
    }
    m_out = fds[0];
    // Non-blocking, so ReadOutput returns with whatever has arrived instead of waiting for more.
    fcntl(m_out, F_SETFL, O_NONBLOCK);
    return true;
}

void SimProcess::ReadOutput()
{
    char buf[256];
    ssize_t n;
    // Stops on end of output (0) or when nothing is waiting yet (-1).
    while (m_out >= 0 && (n = read(m_out, buf, sizeof buf)) > 0)
    {
        // A line without its newline yet stays in m_pending until the rest arrives; the newline
        // itself is not stored.
        m_pending.append(buf, static_cast<size_t>(n));
        size_t nl;
        while ((nl = m_pending.find('\n')) != std::string::npos)
        {
            m_lines.push_back(m_pending.substr(0, nl));
            m_pending.erase(0, nl + 1);
        }
    }
}

bool SimProcess::WaitForLine(const std::string& prefix, int timeoutMs)
{
    return WaitFor(
        [&] {
            ReadOutput();
            // Every line gathered so far is searched, so a line printed before this call also
            // counts; rfind at 0 tests for a prefix.
            for (const auto& line : m_lines)
                if (line.rfind(prefix, 0) == 0)
                    return true;
            return false;
        },
        timeoutMs);
}

bool SimProcess::Reap(bool wait)
{
    if (m_pid < 0)
        return true;
    int status = 0;
    // With WNOHANG, waitpid returns 0 while the child still runs, and this reports false.
    const pid_t r = waitpid(m_pid, &status, wait ? 0 : WNOHANG);
    if (r != m_pid)
        return false;
    // A child ended by a signal has no exit status and gets -1.
    m_exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    m_pid = -1;
    return true;
}

int SimProcess::WaitForExit(int timeoutMs)
{
    WaitFor([&] { return Reap(false); }, timeoutMs);
    // On timeout the child is left running and -1 is returned.
    return m_pid < 0 ? m_exitCode : -1;
}

int SimProcess::Stop()
{
    if (m_pid >= 0)
    {
        kill(m_pid, SIGTERM);
        // Blocks until the child has exited.
        Reap(true);
    }
    return m_exitCode;
}
