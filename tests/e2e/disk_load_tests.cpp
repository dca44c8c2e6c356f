// A busy machine: two busy loops and a writer of direct synchronous writes
// run beside the monitor while one of four devices is unplugged. Its
// session's end (the journal closed and synced, the save question) must not
// hold up the other devices: their waves keep moving.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <string>
#include <thread>
#include <vector>

#include <sys/wait.h>
#include <unistd.h>

#include "monitor_user.h"

namespace
{
constexpr int PORTS[4] = {3, 4, 6, 7};
constexpr const char* QUESTION = "Save data at view <1>";

// Processes that load the machine until destroyed.
class MachineLoad
{
public:
    explicit MachineLoad(const std::string& dir)
    {
        Start("while :; do :; done");
        Start("while :; do :; done");
        // Hundreds of MB written again and again, each block waiting for the device.
        Start("while :; do dd if=/dev/zero of='" + dir + "/load' bs=1M count=256 oflag=direct,dsync "
              "conv=notrunc status=none 2>/dev/null || dd if=/dev/zero of='" + dir +
              "/load' bs=1M count=256 oflag=dsync conv=notrunc status=none; done");
    }
    ~MachineLoad()
    {
        for (pid_t pid : m_pids)
            kill(-pid, SIGKILL);
        for (pid_t pid : m_pids)
            waitpid(pid, nullptr, 0);
    }

private:
    void Start(const std::string& script)
    {
        const pid_t pid = fork();
        if (pid == 0)
        {
            setpgid(0, 0);
            execl("/bin/sh", "sh", "-c", script.c_str(), static_cast<char*>(nullptr));
            _exit(127);
        }
        if (pid > 0)
        {
            setpgid(pid, pid);
            m_pids.push_back(pid);
        }
    }

    std::vector<pid_t> m_pids;
};

class DiskLoad : public MonitorUser
{
protected:
    void SetUp() override
    {
        sandbox.ChooseLanguage("English.lng");
        ASSERT_TRUE(OpenMonitorAt({0, 0}));
    }
};
} // namespace

// Sampled every 100 ms from the unplug on: each of the other three views'
// waves changes between samples; the longest time one stood still is at
// most 250 ms. A pair of samples further apart than that (the test itself
// kept waiting by the load) says nothing and is left out, and so does the
// moment the save question covers the views until it is moved away.
TEST_F(DiskLoad, UnpluggingOneOfFourDevicesLeavesTheOtherWavesMoving)
{
    std::vector<std::pair<int, std::vector<std::string>>> plugs;
    for (int port : PORTS)
        plugs.push_back({port, {"--spo2", "95", "--pulse", "75"}});
    ASSERT_TRUE(PlugAndWaitLive(plugs, 30000));
    // The journals have records to sync when the session ends.
    const auto live = SteadyClock::now();
    MachineLoad load(sandbox.Dir());
    ASSERT_TRUE(WaitFor([&] { return SecondsSince(live) > 3; }, 5000));

    Unplug(PORTS[0]);
    const auto unplugged = SteadyClock::now();
    using Ms = std::chrono::duration<double, std::milli>;
    wxImage previous = x.Capture(mainWindow);
    auto previousAt = SteadyClock::now();
    SteadyClock::time_point lastMove[4] = {previousAt, previousAt, previousAt, previousAt};
    double longest[4] = {};
    int judged = 0;
    unsigned long question = 0;
    while (SecondsSince(unplugged) < 4)
    {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        // The save question covers the views: it is put below the window,
        // and what the screen showed meanwhile is not judged.
        bool covered = false;
        if (!question)
        {
            const std::vector<unsigned long> shown = x.Windows(QUESTION);
            if (!shown.empty())
            {
                question = shown.front();
                x.MoveWindow(question, 0, 620);
            }
        }
        if (question && x.WindowRect(question).y != 620)
            covered = true;
        const wxImage now = x.Capture(mainWindow);
        const auto at = SteadyClock::now();
        if (covered || Ms(at - previousAt).count() > 250)
        {
            // The test was not sampling: start again from here.
            for (auto& t : lastMove)
                t = at;
        }
        else
        {
            ++judged;
            for (int slot = 1; slot < 4; ++slot)
            {
                const wxRect wave = MonitorScreen::Wave(slot);
                if (MonitorScreen::DifferentPixels(previous, wave, wave, &now) > 0)
                    lastMove[slot] = at;
                longest[slot] = std::max(longest[slot], Ms(at - lastMove[slot]).count());
            }
        }
        previous = now;
        previousAt = at;
    }
    EXPECT_GE(judged, 10) << "the load kept the test from sampling";
    for (int slot = 1; slot < 4; ++slot)
        EXPECT_LE(longest[slot], 250) << "view " << slot + 1 << "'s wave stood still for " << longest[slot] << " ms";

    EXPECT_NE(0u, x.WaitForWindow(QUESTION, 20000)) << "no save question";
}
