#pragma once

#include <map>
#include <string>
#include <vector>

#include <sys/types.h>

#include "test_support.h"

// A private copy of the built program directory (spo2, Locale/ and the
// marker that keeps it portable) in a temp directory, with its own $HOME for
// the single-instance lock, so that a test can start the real monitor
// without touching the build tree or another test's files.
class ProgramSandbox
{
public:
    ProgramSandbox();
    ~ProgramSandbox();

    const std::string& Dir() const { return m_dir.Path(); }
    std::string Path(const std::string& name) const { return m_dir.File(name); }
    // The $HOME the sandbox's programs get (it holds the single-instance lock).
    const std::string& Home() const { return m_home; }

    // Writes SpO2.ini choosing the given language file, so start-up does not
    // ask for a language, and opening the main window at 800 x 600.
    void ChooseLanguage(const std::string& languageFile);

    // Makes Start run another executable instead of the sandbox's copy (a
    // test of an installed program).
    void SetProgram(const std::string& path) { m_program = path; }
    // Makes Start send the programs' standard output and error to the end of
    // this file instead of the test's own.
    void SetOutputFile(const std::string& path) { m_output = path; }

    // Starts the sandbox's spo2 with extra environment entries; returns its
    // pid. $HOME and $XDG_RUNTIME_DIR are Home() unless env says otherwise.
    pid_t Start(const std::vector<std::string>& args = {},
                const std::map<std::string, std::string>& env = {});
    // Waits for a started process; returns its exit code, or -1 when it did not
    // end within timeoutMs (it is then left running) or ended by a signal.
    static int WaitExit(pid_t pid, int timeoutMs);
    // Asks a process to end (SIGTERM, then SIGKILL after a grace time) and reaps it.
    static void Stop(pid_t pid);

    // Ids of the shown X windows whose title matches the regular expression,
    // only those of process owner when it is given (other tests on the same
    // display may show windows of the same title).
    static std::vector<std::string> FindWindows(const std::string& titleRegex, pid_t owner = 0);

private:
    TempDir m_dir;
    std::string m_home;
    std::string m_program;
    std::string m_output;
    std::vector<pid_t> m_started;
};

// The settings section that opens the main window at 800 x 600 in the top
// left corner, the size the screen checks of the tests know.
constexpr const char* WINDOW_800_600_SETTINGS = "[Window]\nheight=600\nmaximized=0\nwidth=800\nx=0\ny=0\n\n";

// The UTF-16LE, byte-order-marked, CR LF encoding of the settings and
// language files, from UTF-8 text with "\n" line ends.
std::string Utf16FileBytes(const std::string& utf8Text);
