/*
 * Builds a throwaway copy of the built program and runs it as child processes with a controlled
 * environment. The constructor copies spo2, the portable marker and Locale into the sandbox's
 * temporary directory and makes its home. Start spawns that copy, or the SetProgram executable,
 * with the parent's environment overridden first by the sandbox's HOME, XDG_RUNTIME_DIR and
 * PULSE_SERVER and then by the caller's entries, and records each pid. The destructor stops every
 * recorded pid, so a test that forgets one leaves nothing running. WaitExit and Stop poll and reap
 * by pid, and FindWindows asks xdotool for window ids.
 */
#include "program_sandbox.h"

#include <chrono>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <thread>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <wx/string.h>

extern char** environ;

namespace fs = std::filesystem;

ProgramSandbox::ProgramSandbox()
{
    const fs::path bin = BuiltProgramDir();
    // Without an error_code this copy throws std::filesystem::filesystem_error, so a missing spo2
    // fails the sandbox's construction instead of a later Start.
    fs::copy_file(bin / "spo2", fs::path(m_dir.Path()) / "spo2");
    // The build tree's marker: the copy keeps its files beside itself too.
    if (fs::exists(bin / "portable"))
        fs::copy_file(bin / "portable", fs::path(m_dir.Path()) / "portable");
    if (fs::exists(bin / "Locale"))
        fs::copy(bin / "Locale", fs::path(m_dir.Path()) / "Locale", fs::copy_options::recursive);
    // The home lies inside the sandbox directory and goes away with it.
    m_home = m_dir.File("home");
    fs::create_directory(m_home);
}

ProgramSandbox::~ProgramSandbox()
{
    for (pid_t pid : m_started)
        Stop(pid);
}

void ProgramSandbox::ChooseLanguage(const std::string& languageFile)
{
    WriteFileBytes(Path("SpO2.ini"), Utf16FileBytes("\n[General]\nlanguage=" + languageFile + "\n\n" +
                                                    WINDOW_800_600_SETTINGS));
}

pid_t ProgramSandbox::Start(const std::vector<std::string>& args,
                            const std::map<std::string, std::string>& env)
{
    // The parent's environment goes into a map so that later assignments replace earlier ones.
    // Entries without '=' are dropped, and the map's sorted keys put envp in name order.
    std::map<std::string, std::string> vars;
    for (char** e = environ; *e; ++e)
    {
        const std::string entry = *e;
        const auto eq = entry.find('=');
        if (eq != std::string::npos)
            vars[entry.substr(0, eq)] = entry.substr(eq + 1);
    }
    vars["HOME"] = m_home;
    // The single-instance lock goes to the runtime directory: the sandbox's
    // own home stands in for it, so no two tests share a lock.
    vars["XDG_RUNTIME_DIR"] = m_home;
    // No test plays to the desktop's sound server: unless a test gives one
    // of its own, the program finds none.
    vars["PULSE_SERVER"] = "unix:" + m_dir.File("no-sound-server");
    // The caller's entries come last, so they can replace HOME, XDG_RUNTIME_DIR or PULSE_SERVER,
    // for example with a private sound server's address.
    for (const auto& [k, v] : env)
        vars[k] = v;

    // envp and argv point into these strings' buffers, so the string vectors must not change after
    // the pointers are taken.
    std::vector<std::string> envStrings;
    for (const auto& [k, v] : vars)
        envStrings.push_back(k + "=" + v);
    std::vector<char*> envp;
    for (auto& s : envStrings)
        envp.push_back(s.data());
    envp.push_back(nullptr);

    // argv[0] is also the file posix_spawn runs, and posix_spawn does no PATH search, so
    // SetProgram needs a path, not a bare name.
    std::vector<std::string> argStrings{m_program.empty() ? Path("spo2") : m_program};
    argStrings.insert(argStrings.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (auto& s : argStrings)
        argv.push_back(s.data());
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (!m_output.empty())
    {
        // In the child, fd 1 is opened for appending and fd 2 is made a copy of it, so both
        // streams interleave into one file. With no output file set, the child keeps the test's
        // own descriptors.
        posix_spawn_file_actions_addopen(&actions, 1, m_output.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
        posix_spawn_file_actions_adddup2(&actions, 1, 2);
    }
    pid_t pid = -1;
    const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    // A failed spawn records no pid and returns -1, which Stop ignores.
    if (spawned != 0)
        return -1;
    m_started.push_back(pid);
    return pid;
}

int ProgramSandbox::WaitExit(pid_t pid, int timeoutMs)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;)
    {
        int status = 0;
        // r is 0 while the child still runs; a negative r (not a child, or already reaped) ends
        // the wait at once with -1.
        const pid_t r = waitpid(pid, &status, WNOHANG);
        if (r == pid)
            return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        if (r < 0 || std::chrono::steady_clock::now() >= deadline)
            return -1;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}

void ProgramSandbox::Stop(pid_t pid)
{
    // waitpid with 0 or -1 would reap some other child of the test.
    if (pid <= 0)
        return;
    // Signal 0 only tests whether the pid still exists; when it does not, nothing is sent.
    if (kill(pid, 0) != 0)
    {
        waitpid(pid, nullptr, WNOHANG);
        return;
    }
    kill(pid, SIGTERM);
    // A -1 after a timeout leaves the process alive, so it gets SIGKILL and a blocking reap. A -1
    // because SIGTERM ended it means WaitExit has already reaped it, so kill(pid, 0) fails and no
    // SIGKILL follows.
    if (WaitExit(pid, 3000) == -1 && kill(pid, 0) == 0)
    {
        kill(pid, SIGKILL);
        waitpid(pid, nullptr, 0);
    }
}

// Runs xdotool through the shell and keeps one id per non-empty output line. The list is empty
// when popen fails or nothing matches, and xdotool's error output is discarded.
std::vector<std::string> ProgramSandbox::FindWindows(const std::string& titleRegex, pid_t owner)
{
    std::vector<std::string> ids;
    std::string cmd = "xdotool search --all --onlyvisible";
    if (owner > 0)
        cmd += " --pid " + std::to_string(owner);
    cmd += " --name '" + titleRegex + "' 2>/dev/null";
    if (FILE* p = popen(cmd.c_str(), "r"))
    {
        char line[64];
        while (fgets(line, sizeof line, p))
        {
            std::string id = line;
            // Strips the line end, including a CR.
            while (!id.empty() && (id.back() == '\n' || id.back() == '\r'))
                id.pop_back();
            if (!id.empty())
                ids.push_back(id);
        }
        pclose(p);
    }
    return ids;
}

// The output starts with the byte-order mark FF FE, and every UTF-16 unit follows with its low
// byte first: "A\n" gives FF FE 41 00 0D 00 0A 00.
std::string Utf16FileBytes(const std::string& utf8Text)
{
    const wxString text = wxString::FromUTF8(utf8Text);
    std::string out("\xFF\xFE", 2);
    auto put = [&out](unsigned unit) {
        out.push_back(static_cast<char>(unit & 0xFF));
        out.push_back(static_cast<char>(unit >> 8));
    };
    for (wxUniChar ch : text)
    {
        const unsigned c = ch.GetValue();
        if (c == '\n')
        {
            put('\r');
            put('\n');
        }
        else if (c >= 0x10000)
        {
            // A character above the Basic Multilingual Plane becomes a surrogate pair. For
            // U+1F600, c - 0x10000 = 0xF600, giving 0xD800 + 0x3D = D83D and 0xDC00 + 0x200 =
            // DE00.
            put(0xD800 + ((c - 0x10000) >> 10));
            put(0xDC00 + ((c - 0x10000) & 0x3FF));
        }
        else
            put(c);
    }
    return out;
}
