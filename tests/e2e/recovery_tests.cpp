// The monitor ended from outside with four live sessions: killed, or asked
// to end as a logout does. The next start offers each session and saves
// every record received up to the end.
#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <sstream>

#include "monitor_user.h"
#include "session_file_reader.h"

namespace
{
using Clock = std::chrono::steady_clock;

constexpr int PORTS[4] = {3, 4, 6, 7};
constexpr const char* RECOVERED_PREFIX = "Recovered session COM";

double SecondsSince(Clock::time_point t)
{
    return std::chrono::duration<double>(Clock::now() - t).count();
}

// SpO2 98 (no start ramp) and a pulse that counts the seconds from
// firstPulse on, so that the records show their order and any lost second.
std::string CountingScript(int firstPulse)
{
    std::ostringstream s;
    for (int k = 0; k < 60; ++k)
        s << k << " 98 " << firstPulse + k << '\n';
    return s.str();
}

int FirstPulse(int device)
{
    return 50 + 30 * device;
}

class Recovery : public MonitorUser
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(x.IsOk()) << "no private X server";
        sandbox.ChooseLanguage("English.lng");
        ASSERT_GT(StartMonitor(), 0);
        ASSERT_NE(0u, WaitForMainWindow(15000));
        x.MoveWindow(mainWindow, 480, 0);
        x.MovePointerAway();
    }

    // Four devices live for `seconds`, then the monitor ends by the signal.
    // Returns the seconds each device was seen live before the end.
    double RecordThenEnd(int signal, double seconds)
    {
        std::vector<std::pair<int, std::vector<std::string>>> plugs;
        for (int d = 0; d < 4; ++d)
        {
            const std::string script = WriteScript("s" + std::to_string(d), CountingScript(FirstPulse(d)));
            plugs.push_back({PORTS[d], {"--script", script, "--clock-from-open"}});
        }
        EXPECT_TRUE(PlugTogether(plugs));
        EXPECT_TRUE(WaitForScreen(
            [](const MonitorScreen& s) {
                return s.DeviceButtonShowsLive(0, true) && s.DeviceButtonShowsLive(1, false) &&
                       s.DeviceButtonShowsLive(2, false) && s.DeviceButtonShowsLive(3, false);
            },
            9000))
            << "the four devices did not all go live";
        const auto live = Clock::now();
        WaitFor([&] { return SecondsSince(live) > seconds; }, int(seconds * 1000) + 2000);
        const double liveSeconds = SecondsSince(live);
        kill(monitor, signal);
        return liveSeconds;
    }

    // Starts the monitor again and saves each offered session as rec-<port>;
    // the ports offered, in the order of the dialogs.
    std::vector<int> SaveOfferedSessions()
    {
        devices.clear();
        std::vector<int> offered;
        EXPECT_GT(StartMonitor(), 0);
        for (int i = 0; i < 4; ++i)
        {
            std::string title;
            WaitFor(
                [&] {
                    for (const std::string& t : x.ShownTitles())
                    {
                        if (t.rfind(RECOVERED_PREFIX, 0) == 0)
                            title = t;
                    }
                    return !title.empty();
                },
                15000);
            if (title.empty())
            {
                ADD_FAILURE() << "dialog " << i + 1 << " of 4 was not shown";
                break;
            }
            const int port = std::stoi(title.substr(std::string(RECOVERED_PREFIX).size()));
            offered.push_back(port);
            const unsigned long dialog = x.WaitForWindow(title, 1000);
            FillSaveDialog(dialog, {"P" + std::to_string(port), "", "", "", "", "rec-" + std::to_string(port)});
            EXPECT_TRUE(x.WaitForNoWindow(title, 5000)) << title;
        }
        return offered;
    }

    // Every record of the device up to the end, in order; at most the last
    // second before the end missing.
    void ExpectWholeSession(int device, double liveSeconds)
    {
        const std::string base = sandbox.Path("Data/rec-" + std::to_string(PORTS[device]));
        SCOPED_TRACE(base);
        const SavedSession s = ReadSessionFile(base + ".spo");
        ASSERT_TRUE(s.ok);
        ASSERT_GE(s.records.size(), 3u);
        const int first = FirstPulse(device);
        EXPECT_LE(s.records.front().pulse, first + 2) << "the first seconds are missing";
        for (size_t i = 1; i < s.records.size(); ++i)
        {
            const int step = s.records[i].pulse - s.records[i - 1].pulse;
            EXPECT_TRUE(step >= 0 && step <= 2) << "record " << i << ": a second was lost (" << step << ")";
            EXPECT_EQ(s.records[i].spo2, 98);
        }
        // Seen live a little after the device's clock started; the journal
        // may lose the second written last.
        EXPECT_GE(s.records.back().pulse, first + int(liveSeconds) - 2)
            << s.records.size() << " records for " << liveSeconds << " s";
        const SavedTable t = ReadTableFile(base + ".csv");
        EXPECT_EQ(t.lines.size(), s.records.size() + 1);
    }

    void ExpectNoJournalLeft()
    {
        std::error_code ec;
        for (const auto& e : std::filesystem::directory_iterator(sandbox.Path("Data/.journal"), ec))
            ADD_FAILURE() << "left behind: " << e.path();
    }
};
} // namespace

TEST_F(Recovery, KilledMonitorOffersEverySessionAtTheNextStart)
{
    const double live = RecordThenEnd(SIGKILL, 8);
    EXPECT_EQ(-1, ProgramSandbox::WaitExit(monitor, 5000)) << "a killed process has no exit code";
    std::vector<int> offered = SaveOfferedSessions();
    std::sort(offered.begin(), offered.end());
    EXPECT_EQ(offered, std::vector<int>(std::begin(PORTS), std::end(PORTS)));
    for (int d = 0; d < 4; ++d)
        ExpectWholeSession(d, live);
    ExpectNoJournalLeft();
    ASSERT_NE(0u, WaitForMainWindow(5000));
}

TEST_F(Recovery, TerminatedMonitorEndsAtOnceAndOffersEverySession)
{
    const double live = RecordThenEnd(SIGTERM, 6);
    const auto asked = Clock::now();
    EXPECT_EQ(0, ProgramSandbox::WaitExit(monitor, 5000)) << "SIGTERM did not end the monitor cleanly";
    EXPECT_LT(SecondsSince(asked), 3.0);
    SaveOfferedSessions();
    for (int d = 0; d < 4; ++d)
        ExpectWholeSession(d, live);
    ExpectNoJournalLeft();
}
