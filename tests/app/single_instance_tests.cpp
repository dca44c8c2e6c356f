#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

#include "program_sandbox.h"
#include "test_support.h"

namespace
{
constexpr const char* MONITOR_TITLE = "^SPO2 v0.92$";
constexpr const char* NO_LOCK_TEXT = "No lock against a second copy could be made.";

// The monitor run by a user without the superuser's rights, for whom a
// read-only directory is one: as root, the sandbox is handed to "nobody"
// and the monitor is started through setpriv as that user (the pid stays
// the monitor's, setpriv executes it); any other user runs it as itself.
// The sandbox holds a home directory made read-only, a writable runtime and
// temporary directory, and a read-only one.
class UnprivilegedStart : public ::testing::Test
{
protected:
    void SetUp() override
    {
        namespace fs = std::filesystem;
        sandbox.ChooseLanguage("English.lng");
        for (const char* dir : {"runtime", "tmp", "read-only"})
            ASSERT_EQ(0, mkdir(sandbox.Path(dir).c_str(), 0700)) << dir;
        if (getuid() == 0)
        {
            const char* setpriv = "/usr/bin/setpriv";
            if (access(setpriv, X_OK) != 0)
                GTEST_SKIP() << "no setpriv to start the monitor without the superuser's rights";
            // The X server's cookie, where "nobody" may read it.
            const char* xauthority = std::getenv("XAUTHORITY");
            if (xauthority && *xauthority)
            {
                m_xauthority = sandbox.Path("Xauthority");
                ASSERT_TRUE(WriteFileBytes(m_xauthority, ReadFileBytes(xauthority)));
            }
            ASSERT_EQ(0, lchown(sandbox.Dir().c_str(), NOBODY, NOBODY));
            for (const auto& entry : fs::recursive_directory_iterator(sandbox.Dir()))
                ASSERT_EQ(0, lchown(entry.path().c_str(), NOBODY, NOBODY)) << entry.path();
            sandbox.SetProgram(setpriv);
            m_commandPrefix = {"--reuid=65534", "--regid=65534", "--clear-groups", "--", sandbox.Path("spo2")};
        }
        ASSERT_EQ(0, chmod(sandbox.Home().c_str(), 0555));
        ASSERT_EQ(0, chmod(sandbox.Path("read-only").c_str(), 0555));
    }

    pid_t Start(std::map<std::string, std::string> env)
    {
        env["NO_AT_BRIDGE"] = "1";
        if (!m_xauthority.empty())
            env["XAUTHORITY"] = m_xauthority;
        return sandbox.Start(m_commandPrefix, env);
    }

    bool ShowsWindow(pid_t pid) { return ProgramSandbox::FindWindows(MONITOR_TITLE, pid).size() == 1; }

    static constexpr uid_t NOBODY = 65534;
    ProgramSandbox sandbox;

private:
    std::vector<std::string> m_commandPrefix;
    std::string m_xauthority;
};
} // namespace

// The real program, started twice: the second copy must end at once with
// code 0 and show nothing, and the first must go on running.
TEST(SingleInstance, SecondCopyExitsZeroWithoutWindowWhileFirstRuns)
{
    ProgramSandbox sandbox;
    sandbox.ChooseLanguage("English.lng");

    const pid_t first = sandbox.Start();
    ASSERT_GT(first, 0);
    ASSERT_TRUE(
        WaitFor([&] { return ProgramSandbox::FindWindows(MONITOR_TITLE, first).size() == 1; }, 15000))
        << "the first copy never showed its window";

    const pid_t second = sandbox.Start();
    ASSERT_GT(second, 0);
    EXPECT_EQ(ProgramSandbox::WaitExit(second, 5000), 0);
    EXPECT_EQ(ProgramSandbox::FindWindows(MONITOR_TITLE, first).size(), 1u);
    EXPECT_EQ(ProgramSandbox::WaitExit(first, 0), -1) << "the first copy ended";

    ProgramSandbox::Stop(first);
}

// A home directory that is missing, or no directory at all, costs the
// normal place of the lock, not the start: the monitor comes up and runs.
TEST(SingleInstance, StartsWithoutAUsableHomeDirectory)
{
    ProgramSandbox sandbox;
    sandbox.ChooseLanguage("English.lng");
    ASSERT_TRUE(WriteFileBytes(sandbox.Path("home-file"), "not a directory"));
    const struct
    {
        const char* what;
        std::string home;
    } cases[] = {
        {"HOME missing", sandbox.Path("no-such-home")},
        {"HOME is a file", sandbox.Path("home-file")},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        const pid_t pid = sandbox.Start({}, {{"HOME", c.home}, {"XDG_RUNTIME_DIR", sandbox.Path("no-runtime")}});
        ASSERT_GT(pid, 0);
        EXPECT_TRUE(WaitFor([&] { return ProgramSandbox::FindWindows(MONITOR_TITLE, pid).size() == 1; }, 15000))
            << "the monitor never showed its window";
        EXPECT_EQ(ProgramSandbox::WaitExit(pid, 0), -1) << "the monitor ended";
        ProgramSandbox::Stop(pid);
    }
}

// A read-only home directory costs the lock its normal place, not the start:
// the lock is made in the runtime directory, or else in the temporary
// directory, and still keeps a second copy out.
TEST_F(UnprivilegedStart, ReadOnlyHomeKeepsTheLockInAnotherPlace)
{
    const struct
    {
        const char* what;
        std::string runtime;
        std::string tmp;
    } cases[] = {
        {"runtime directory", sandbox.Path("runtime"), sandbox.Path("read-only")},
        {"temporary directory", sandbox.Path("no-runtime"), sandbox.Path("tmp")},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        const std::map<std::string, std::string> env{{"XDG_RUNTIME_DIR", c.runtime}, {"TMPDIR", c.tmp}};
        const pid_t first = Start(env);
        ASSERT_GT(first, 0);
        ASSERT_TRUE(WaitFor([&] { return ShowsWindow(first); }, 15000)) << "the monitor never showed its window";

        const pid_t second = Start(env);
        ASSERT_GT(second, 0);
        EXPECT_EQ(0, ProgramSandbox::WaitExit(second, 10000)) << "a second copy ran: no lock was held";
        EXPECT_EQ(-1, ProgramSandbox::WaitExit(first, 0)) << "the first copy ended";
        ProgramSandbox::Stop(second);
        ProgramSandbox::Stop(first);
    }
}

// Home, runtime and temporary directory all refuse the lock file: the
// monitor starts anyway, keeps running and says that it runs without a lock.
TEST_F(UnprivilegedStart, NoLockAnywhereStartsAnywayAndSaysSo)
{
    const std::string output = sandbox.Path("output.txt");
    sandbox.SetOutputFile(output);
    const pid_t pid = Start({{"XDG_RUNTIME_DIR", sandbox.Path("no-runtime")}, {"TMPDIR", sandbox.Path("read-only")}});
    ASSERT_GT(pid, 0);
    EXPECT_TRUE(WaitFor([&] { return ShowsWindow(pid); }, 15000)) << "the monitor never showed its window";
    EXPECT_EQ(-1, ProgramSandbox::WaitExit(pid, 0)) << "the monitor ended";
    EXPECT_TRUE(WaitFor([&] { return ReadFileBytes(output).find(NO_LOCK_TEXT) != std::string::npos; }, 5000))
        << ReadFileBytes(output);
    ProgramSandbox::Stop(pid);
}

// One user, one monitor, whatever the layout: a portable copy and an
// installed one (a program directory without the marker, its language files
// under <prefix>/share/spo2) take the same lock, so whichever starts second
// is refused while the first runs.
TEST(SingleInstance, PortableAndInstalledCopiesShareOneLock)
{
    namespace fs = std::filesystem;
    ProgramSandbox sandbox;
    ASSERT_TRUE(WriteFileBytes(sandbox.Path("SpO2.ini"),
                               Utf16FileBytes("\n[General]\nlanguage=English.lng\n\n[Alarms]\nsound=0\n\n")));
    const std::string installed = sandbox.Path("usr/bin/spo2");
    fs::create_directories(sandbox.Path("usr/bin"));
    fs::create_directories(sandbox.Path("usr/share/spo2"));
    fs::copy_file(sandbox.Path("spo2"), installed);
    fs::copy(sandbox.Path("Locale"), sandbox.Path("usr/share/spo2/Locale"), fs::copy_options::recursive);
    fs::create_directories(sandbox.Path("config/spo2"));
    ASSERT_TRUE(WriteFileBytes(sandbox.Path("config/spo2/SpO2.ini"), ReadFileBytes(sandbox.Path("SpO2.ini"))));
    for (const char* dir : {"runtime", "data", "ports"})
        ASSERT_EQ(0, mkdir(sandbox.Path(dir).c_str(), 0700)) << dir;
    const std::string output = sandbox.Path("output.txt");
    sandbox.SetOutputFile(output);
    // The same user's session for both: one home, one runtime directory.
    const std::map<std::string, std::string> env{{"XDG_RUNTIME_DIR", sandbox.Path("runtime")},
                                                 {"XDG_CONFIG_HOME", sandbox.Path("config")},
                                                 {"XDG_DATA_HOME", sandbox.Path("data")},
                                                 {"SPO2_PORT_DIR", sandbox.Path("ports")}};
    const struct
    {
        const char* what;
        std::string first;
        std::string second;
    } cases[] = {
        {"portable first", sandbox.Path("spo2"), installed},
        {"installed first", installed, sandbox.Path("spo2")},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(WriteFileBytes(output, ""));
        sandbox.SetProgram(c.first);
        const pid_t first = sandbox.Start({"--headless"}, env);
        ASSERT_GT(first, 0);
        ASSERT_TRUE(WaitFor([&] { return ReadFileBytes(output).find("monitoring") != std::string::npos; }, 15000))
            << ReadFileBytes(output);

        sandbox.SetProgram(c.second);
        const pid_t second = sandbox.Start({"--headless"}, env);
        ASSERT_GT(second, 0);
        const int secondExit = ProgramSandbox::WaitExit(second, 10000);
        EXPECT_NE(-1, secondExit) << "the second copy ran beside the first";
        if (secondExit == -1)
            ProgramSandbox::Stop(second);
        EXPECT_NE(std::string::npos, ReadFileBytes(output).find("another monitor is running")) << ReadFileBytes(output);
        EXPECT_EQ(-1, ProgramSandbox::WaitExit(first, 0)) << "the first copy ended";
        ProgramSandbox::Stop(first);
    }
}
