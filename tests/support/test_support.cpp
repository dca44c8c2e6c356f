/*
 * Helpers shared by the test programs: a self-removing temporary directory, a wait loop that keeps
 * wx events moving, whole-file byte reads and writes, and a way to run the built spo2 with no
 * display. UsePrivateLockDirectory keeps one TempDir for the whole process and exports its path.
 */
#include "test_support.h"

#include <sys/wait.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <thread>

#include <wx/app.h>
#include <wx/evtloop.h>

TempDir::TempDir()
{
    const char* base = std::getenv("TMPDIR");
    // An empty TMPDIR counts as unset. mkdtemp replaces the XXXXXX in place, which is why the
    // string's own buffer is passed.
    std::string pattern = std::string(base && *base ? base : "/tmp") + "/spo2-test-XXXXXX";
    if (!mkdtemp(pattern.data()))
        throw std::runtime_error("mkdtemp failed");
    m_path = pattern;
}

TempDir::~TempDir()
{
    // Every step uses the error_code overloads, so the destructor never throws. A failure is
    // ignored and leaves the directory behind.
    std::error_code ec;
    // Make read-only directories left by a test removable again.
    for (auto it = std::filesystem::recursive_directory_iterator(m_path, ec);
         !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec))
        std::filesystem::permissions(it->path(), std::filesystem::perms::owner_all,
                                     std::filesystem::perm_options::add, ec);
    std::filesystem::permissions(m_path, std::filesystem::perms::owner_all,
                                 std::filesystem::perm_options::add, ec);
    std::filesystem::remove_all(m_path, ec);
}

bool WaitFor(const std::function<bool()>& pred, int timeoutMs)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;)
    {
        if (pred())
            return true;
        // At the deadline pred is asked once more, so a condition that became true during the last
        // sleep still counts.
        if (std::chrono::steady_clock::now() >= deadline)
            return pred();
        // wxAppConsole, not wxTheApp: the window-free tests link wxBase only.
        if (wxAppConsole* app = wxAppConsole::GetInstance())
        {
            // Yield needs an active event loop; pending events and idle handlers are processed
            // either way.
            if (wxEventLoopBase::GetActive())
                app->Yield(true);
            app->ProcessPendingEvents();
            app->ProcessIdle();
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
}

std::string ReadFileBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    // A missing file and an empty file both give "".
    if (!in)
        return {};
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

bool WriteFileBytes(const std::string& path, const std::string& bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // The stream is false when the open or any write failed.
    return static_cast<bool>(out);
}

std::string BuiltProgramDir()
{
    // A macro, so the directory is fixed when this file is compiled.
    return SPO2_TEST_BIN_DIR;
}

ProgramOutcome RunSpo2WithoutDisplay(const TempDir& dir, const std::string& args, const std::string& env)
{
    const std::string errFile = dir.File("stderr.txt");
    // The shell runs the program in dir. Standard output comes back through the pipe, while
    // standard error goes to dir/stderr.txt and is read after the program ends.
    const std::string command = "cd " + dir.Path() + " && env -u DISPLAY -u WAYLAND_DISPLAY " + env + " " +
                                BuiltProgramDir() + "/spo2 " + args + " 2>" + errFile;
    ProgramOutcome o;
    if (FILE* p = popen(command.c_str(), "r"))
    {
        char buf[4096];
        std::size_t n;
        while ((n = fread(buf, 1, sizeof buf, p)) > 0)
            o.out.append(buf, n);
        const int status = pclose(p);
        // exitCode stays -1 when popen fails.
        o.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    o.err = ReadFileBytes(errFile);
    return o;
}

void UsePrivateLockDirectory()
{
    // Static: created on the first call and removed at process exit, and later calls reuse the
    // same directory.
    static TempDir lockDir;
    setenv("SPO2_LOCK_DIR", lockDir.Path().c_str(), 1);
}
