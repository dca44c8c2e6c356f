#pragma once

#include <functional>
#include <string>

// A fresh directory under $TMPDIR, removed with everything in it when the
// object goes away.
class TempDir
{
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::string& Path() const { return m_path; }
    std::string File(const std::string& name) const { return m_path + "/" + name; }

private:
    std::string m_path;
};

// Waits until pred() holds or timeoutMs has passed; returns pred()'s last
// answer. In GUI tests the wx event loop is run while waiting, so queued
// events and idle handlers make progress.
bool WaitFor(const std::function<bool()>& pred, int timeoutMs = 5000);

// Reads a whole file into a byte string ("" when it cannot be read).
std::string ReadFileBytes(const std::string& path);
// Writes bytes to a file, replacing it; false on failure.
bool WriteFileBytes(const std::string& path, const std::string& bytes);

// Directory of the built program (spo2, oximeter-sim, Locale/).
std::string BuiltProgramDir();

// What a run of the built program printed and how it ended.
struct ProgramOutcome
{
    int exitCode = -1;
    std::string out;
    std::string err;
};

// Runs the built spo2 with args in dir, with no display at all (DISPLAY and
// WAYLAND_DISPLAY unset), as a script would on a server; env: more
// variables ("NAME=value ..."). args and env are the test's own words,
// passed through the shell.
ProgramOutcome RunSpo2WithoutDisplay(const TempDir& dir, const std::string& args,
                                     const std::string& env = "");

// Points SPO2_LOCK_DIR at a directory of this test process, so the serial
// lock files of tests never go to the system's lock directory. The test
// mains call it first.
void UsePrivateLockDirectory();
