#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include "monitor_user.h"

extern char** environ;

namespace
{
namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// The Cancel button of the save dialog (window coordinates).
const wxPoint SAVE_CANCEL(472, 415);

// Whether a process has ended (gone, or a zombie nobody has reaped yet).
bool Ended(pid_t pid)
{
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    if (!std::getline(stat, line))
        return true;
    const size_t close = line.rfind(')');
    return close == std::string::npos || line.substr(close + 2, 1) == "Z";
}

// tools/demo.sh run as from a terminal: in a process group of its own, which
// Ctrl-C interrupts as a whole.
class DemoScript
{
public:
    ~DemoScript()
    {
        if (m_pid <= 0 || m_exited)
            return;
        kill(-m_pid, SIGTERM);
        if (WaitExit(5000) == -1 && !m_exited)
        {
            kill(-m_pid, SIGKILL);
            waitpid(m_pid, nullptr, 0);
        }
    }

    bool Start(const std::string& binDir, const std::map<std::string, std::string>& env)
    {
        std::vector<std::string> vars;
        for (char** e = environ; *e; ++e)
        {
            const std::string entry = *e;
            if (!env.count(entry.substr(0, entry.find('='))))
                vars.push_back(entry);
        }
        for (const auto& [k, v] : env)
            vars.push_back(k + "=" + v);
        std::vector<char*> envp;
        for (auto& v : vars)
            envp.push_back(v.data());
        envp.push_back(nullptr);

        const std::string script = std::string(SPO2_TEST_SOURCE_DIR) + "/tools/demo.sh";
        std::vector<std::string> args{"bash", script, binDir};
        std::vector<char*> argv;
        for (auto& a : args)
            argv.push_back(a.data());
        argv.push_back(nullptr);

        posix_spawnattr_t attr;
        posix_spawnattr_init(&attr);
        sigset_t defaults;
        sigemptyset(&defaults);
        sigaddset(&defaults, SIGINT);
        sigaddset(&defaults, SIGTERM);
        posix_spawnattr_setsigdefault(&attr, &defaults);
        posix_spawnattr_setpgroup(&attr, 0);
        posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETPGROUP);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
        const int rc = posix_spawn(&m_pid, "/bin/bash", &actions, &attr, argv.data(), envp.data());
        posix_spawn_file_actions_destroy(&actions);
        posix_spawnattr_destroy(&attr);
        if (rc != 0)
            m_pid = -1;
        return m_pid > 0;
    }

    // The processes the script started (the monitor and the simulators).
    std::vector<pid_t> Children() const
    {
        std::vector<pid_t> children;
        for (const auto& entry : fs::directory_iterator("/proc"))
        {
            const std::string name = entry.path().filename();
            if (name.find_first_not_of("0123456789") != std::string::npos)
                continue;
            std::ifstream stat(entry.path() / "stat");
            std::string line;
            if (!std::getline(stat, line) || line.rfind(')') == std::string::npos)
                continue;
            std::istringstream rest(line.substr(line.rfind(')') + 2));
            char state = 0;
            pid_t parent = 0;
            if (rest >> state >> parent && parent == m_pid && state != 'Z')
                children.push_back(std::stoi(name));
        }
        return children;
    }

    // Ctrl-C in the terminal: SIGINT to every process of the group.
    void Interrupt() { kill(-m_pid, SIGINT); }

    // The script's exit code, or -1 when it is still running after timeoutMs.
    int WaitExit(int timeoutMs)
    {
        if (!m_exited)
        {
            const int code = ProgramSandbox::WaitExit(m_pid, timeoutMs);
            m_exited = code != -1 || Ended(m_pid);
            m_code = code;
        }
        return m_code;
    }

private:
    pid_t m_pid = -1;
    bool m_exited = false;
    int m_code = -1;
};

class Demo : public MonitorUser
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(x.IsOk()) << "no private X server";
        // The script takes a program directory with the simulator beside the monitor.
        fs::copy_file(BuiltProgramDir() + "/oximeter-sim", sandbox.Path("oximeter-sim"));
    }

    bool StartDemo()
    {
        return demo.Start(sandbox.Dir(),
                          {{"HOME", sandbox.Home()}, {"TMPDIR", scratch.Path()}, {"NO_AT_BRIDGE", "1"},
                           {"PULSE_SERVER", "unix:" + sandbox.Path("no-sound-server")}});
    }

    static bool ThreeLiveOneInAlarm(const MonitorScreen& s)
    {
        return s.DeviceButtonShowsLive(0, true) && s.DeviceButtonShowsAlarm(1, false) &&
               s.DeviceButtonShowsLive(2, false) && s.DeviceButtonShowsIdle(3, false) && s.ShowsNumbers(0, 3) &&
               s.ShowsNumbers(1, 3) && s.ShowsNumbers(2, 3) && !s.AlarmBoxShown(0) && s.AlarmBoxShown(1) &&
               !s.AlarmBoxShown(2);
    }

    // Nothing of the demo is left: no process, no port directory.
    void ExpectAllEnded(const std::vector<pid_t>& started)
    {
        for (pid_t pid : started)
            EXPECT_TRUE(WaitFor([pid] { return Ended(pid); }, 3000)) << "process " << pid << " still runs";
        EXPECT_TRUE(fs::is_empty(scratch.Path())) << "the port directory was left behind";
        EXPECT_TRUE(x.WaitForNoWindow(MAIN_TITLE, 3000));
    }

    TempDir scratch;
    DemoScript demo;
};
} // namespace

// A newcomer's first demo: the language question, then within 5 seconds of
// the window opening three live devices, the second in alarm and the third
// with a small wave; Ctrl-C ends the monitor and every simulator.
TEST_F(Demo, ThreeLiveDevicesOneInAlarmSoonAfterTheWindowOpensAndCtrlCEndsAll)
{
    ASSERT_TRUE(StartDemo());
    const unsigned long language = x.WaitForWindow("Choose Language", 15000);
    ASSERT_NE(0u, language);
    ChooseEnglish(language);
    ASSERT_NE(0u, WaitForMainWindow(5000));
    const auto opened = Clock::now();
    ASSERT_TRUE(FirstStartWindowFillsTheScreenThenShrink());

    EXPECT_TRUE(WaitForScreen(ThreeLiveOneInAlarm, 5000));
    const double seconds = std::chrono::duration<double>(Clock::now() - opened).count();
    EXPECT_LE(seconds, 5.0);
    RecordProperty("seconds_to_three_live_one_alarm", std::to_string(seconds));
    std::printf("three live devices, one in alarm, %.1f s after the window opened\n", seconds);
    const MonitorScreen s = Look();
    EXPECT_GT(s.WaveTop(2), s.WaveTop(0) + 20) << "the weak signal's wave is as tall as a strong one";

    const std::vector<pid_t> started = demo.Children();
    EXPECT_EQ(4u, started.size()) << "the monitor and three simulators";
    demo.Interrupt();
    EXPECT_EQ(130, demo.WaitExit(10000));
    ExpectAllEnded(started);
}

// Closing the monitor ends the demo: the exit question, each session's save
// dialog cancelled, and then no simulator is left.
TEST_F(Demo, ClosingTheWindowEndsTheSimulators)
{
    sandbox.ChooseLanguage("English.lng");
    ASSERT_TRUE(StartDemo());
    ASSERT_NE(0u, WaitForMainWindow(15000));
    ASSERT_TRUE(WaitForScreen(ThreeLiveOneInAlarm, 8000));
    const std::vector<pid_t> started = demo.Children();

    ASSERT_TRUE(x.RequestClose(mainWindow));
    ASSERT_TRUE(AnswerMessageBox("Exit confirm.", "Return"));
    for (int view = 1; view <= 3; ++view)
    {
        const unsigned long save = x.WaitForWindow("Save data at view <" + std::to_string(view) + ">", 5000);
        ASSERT_NE(0u, save) << "view " << view;
        x.Click(save, SAVE_CANCEL.x, SAVE_CANCEL.y);
        ASSERT_TRUE(AnswerMessageBox("", "Return")) << "no question whether to drop the data";
        ASSERT_TRUE(x.WaitForNoWindow("Save data at view <" + std::to_string(view) + ">", 3000));
    }
    EXPECT_EQ(0, demo.WaitExit(10000));
    ExpectAllEnded(started);
    EXPECT_FALSE(fs::exists(sandbox.Path("Data")) && !fs::is_empty(sandbox.Path("Data")));
}
