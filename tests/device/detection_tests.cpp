#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "detection_test_support.h"
#include "device/detection.h"
#include "device/detection_ports.h"
#include "device/serial_port.h"
#include "pty_pair.h"
#include "sim_stream.h"
#include "test_support.h"

namespace
{
std::vector<uint8_t> Bytes(std::initializer_list<int> values)
{
    std::vector<uint8_t> out;
    for (int v : values)
        out.push_back(static_cast<uint8_t>(v));
    return out;
}

bool SamePorts(const std::vector<PortCandidate>& got, const std::vector<PortCandidate>& want)
{
    if (got.size() != want.size())
        return false;
    for (size_t i = 0; i < got.size(); ++i)
        if (got[i].port != want[i].port || got[i].baud != want[i].baud)
            return false;
    return true;
}

std::string Describe(const std::vector<PortCandidate>& list)
{
    std::string out;
    for (const auto& c : list)
        out += "(" + std::to_string(c.port) + "," + std::to_string(c.baud) + ")";
    return out;
}
} // namespace

TEST(Probe, VerdictNeedsAllTwentyBytesAndThreeSyncedFrames)
{
    const struct
    {
        const char* what;
        std::vector<uint8_t> bytes;
        bool found;
    } cases[] = {
        {"four frames", Bytes({0x85, 1, 2, 72, 97, 0x85, 1, 3, 72, 97, 0x85, 1, 4, 72, 97, 0x85, 1, 5, 72, 97}), true},
        {"mid-frame start, then three frames",
         Bytes({2, 72, 97, 0x85, 1, 2, 72, 97, 0x85, 1, 3, 72, 97, 0x85, 1, 4, 72, 97, 0x85, 1}), true},
        {"exactly two synced frames in noise",
         Bytes({0x85, 1, 2, 72, 97, 0x90, 0x91, 0x92, 0x93, 0x94, 0x95, 0x96, 0x97, 0x98, 0x99, 0x85, 1, 4, 72, 97}),
         false},
        {"a frame broken by a byte with bit 7 set",
         Bytes({0x85, 1, 2, 72, 97, 0x85, 0x81, 3, 72, 97, 0x85, 1, 4, 72, 97, 0x05, 1, 5, 72, 97}), false},
        {"19 bytes holding three frames", Bytes({0x85, 1, 2, 72, 97, 0x85, 1, 3, 72, 97, 0x85, 1, 4, 72, 97, 0x85, 1, 5, 72}),
         false},
        {"nothing", {}, false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(c.found, IsOximeterProbe(c.bytes.data(), static_cast<int>(c.bytes.size())));
    }
}

// What a probe hears in full, PROBE_LISTEN_BYTES: every scenario of a
// simulated device, heard from any byte of its frames, is an oximeter;
// random bytes at the line's rate never are, whatever their seed, nor is a
// line of 0xFF.
TEST(Probe, OnlyADevicesStreamIsTakenForAnOximeter)
{
    const struct
    {
        const char* what;
        SimOptions options;
    } devices[] = {
        {"steady", SimScenario(SimTrend::Steady)},
        {"probe off", SimScenario(SimTrend::ProbeOff)},
        {"weak signal", SimScenario(SimTrend::Steady, 3)},
        {"noise after every third frame", SimScenario(SimTrend::Desat, 100, true, 5)},
        {"weak signal, probe off and noise", SimScenario(SimTrend::ProbeOff, 3, true, 9)},
    };
    for (const auto& d : devices)
    {
        SCOPED_TRACE(d.what);
        for (int skip = 0; skip < 40; ++skip)
        {
            const std::vector<uint8_t> heard = SimulatedBytes(d.options, 60, skip);
            ASSERT_GE(heard.size(), size_t(PROBE_LISTEN_BYTES));
            EXPECT_TRUE(IsOximeterProbe(heard.data(), PROBE_LISTEN_BYTES)) << "from byte " << skip;
            EXPECT_TRUE(IsOximeterProbe(heard.data(), PROBE_BYTES + 10)) << "from byte " << skip << ", a slow device";
        }
    }

    int takenForOximeters = 0;
    for (unsigned seed = 1; seed <= 20000; ++seed)
    {
        const std::vector<uint8_t> heard = RandomBytes(PROBE_LISTEN_BYTES, seed);
        takenForOximeters += IsOximeterProbe(heard.data(), PROBE_LISTEN_BYTES) ? 1 : 0;
    }
    EXPECT_EQ(takenForOximeters, 0) << "of 20000 random probes";
    const std::vector<uint8_t> ones(PROBE_LISTEN_BYTES, 0xFF);
    EXPECT_FALSE(IsOximeterProbe(ones.data(), PROBE_LISTEN_BYTES));
}

// Simulated devices of every kind on their ports are found; lines that
// carry random bytes or 0xFF at the full rate are not.
TEST(Probe, FindsDevicesButNotLinesOfGarbage)
{
    PortDir dir;
    const struct
    {
        const char* what;
        std::vector<std::string> args;
        int baud;
        bool found;
    } cases[] = {
        {"steady", {}, SERIAL_BAUD, true},
        {"probe off, weak signal", {"--probe-off", "--signal", "3"}, SERIAL_BAUD, true},
        {"noise, from the middle of a frame", {"--noise", "--mid-frame"}, SERIAL_BAUD, true},
        {"noise at the bridge's speed", {"--noise", "--baud", "19200", "--rate", "200"}, BRIDGE_BAUD, true},
        {"random bytes", {"--garbage", "random"}, SERIAL_BAUD, false},
        {"random bytes at the bridge's speed", {"--garbage", "random", "--baud", "19200"}, BRIDGE_BAUD, false},
        {"0xFF", {"--garbage", "ff"}, SERIAL_BAUD, false},
    };
    std::vector<std::unique_ptr<SimProcess>> sims;
    for (size_t i = 0; i < std::size(cases); ++i)
    {
        sims.push_back(std::make_unique<SimProcess>());
        ASSERT_TRUE(StartSimOnPort(*sims.back(), static_cast<int>(i) + 1, cases[i].args)) << cases[i].what;
    }
    for (size_t i = 0; i < std::size(cases); ++i)
    {
        SCOPED_TRACE(cases[i].what);
        // Several probes, as scans make them.
        for (int probe = 0; probe < 3; ++probe)
            EXPECT_EQ(cases[i].found, ProbePort(static_cast<int>(i) + 1, cases[i].baud));
    }
}

TEST(Probe, ListensUpToHalfASecondForTwentyBytes)
{
    PortDir dir;
    SimProcess fast, slowButInTime, tooSlow, silent;
    ASSERT_TRUE(StartSimOnPort(fast, 1));
    // 12 frames a second: 20 bytes take about a third of a second, so they
    // come in over several waits.
    ASSERT_TRUE(StartSimOnPort(slowButInTime, 2, {"--rate", "12"}));
    // 5 frames a second: at most 15 bytes within the half second.
    ASSERT_TRUE(StartSimOnPort(tooSlow, 3, {"--rate", "5"}));
    ASSERT_TRUE(StartSimOnPort(silent, 4, {"--silent-after", "0"}));

    const struct
    {
        const char* what;
        int port;
        bool found;
    } cases[] = {
        {"60 frames a second", 1, true},
        {"12 frames a second", 2, true},
        {"5 frames a second", 3, false},
        {"port open, nothing sent", 4, false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        const auto start = std::chrono::steady_clock::now();
        EXPECT_EQ(c.found, ProbePort(c.port, SERIAL_BAUD));
        const auto ms =
            std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count();
        if (!c.found)
        {
            EXPECT_GE(ms, PROBE_TIMEOUT_MS);
        }
        EXPECT_LT(ms, PROBE_TIMEOUT_MS + 300);
    }
}

TEST(Probe, PortThatDoesNotOpenIsRefusedWithoutWaiting)
{
    PortDir dir;
    const auto start = std::chrono::steady_clock::now();
    EXPECT_FALSE(ProbePort(6, SERIAL_BAUD));
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(PROBE_TIMEOUT_MS));
}

TEST(Candidates, OnlyFreeSerialDevicesInPortOrder)
{
    PortDir dir;
    SimProcess device;
    ASSERT_TRUE(StartSimOnPort(device, 7));
    PtyPair silentFree, held;
    ASSERT_TRUE(silentFree.IsOk() && held.IsOk());
    ASSERT_TRUE(dir.Link(2, silentFree.SlavePath()));
    ASSERT_TRUE(dir.Link(4, held.SlavePath()));
    CSerialPort holder(4, SERIAL_BAUD, 8, ODDPARITY, ONESTOPBIT);
    ASSERT_TRUE(holder.IsOpen());
    ASSERT_TRUE(WriteFileBytes(dir.Path() + "/plain-file", "not a tty"));
    ASSERT_TRUE(dir.Link(5, dir.Path() + "/plain-file"));
    ASSERT_TRUE(dir.Link(6, dir.Path() + "/missing"));

    const struct
    {
        int port;
        int present;  // -1: either (root may open a terminal held exclusively)
        bool canOpen;
    } ports[] = {
        {2, 1, true},    // free terminal, silent
        {4, -1, false},  // held by a live port of this process
        {5, 0, true},    // a plain file opens but is no serial device
        {6, 0, false},   // dangling link
        {7, 1, true},    // the simulated oximeter
        {8, 0, false},   // no link at all
    };
    for (const auto& p : ports)
    {
        SCOPED_TRACE(p.port);
        if (p.present >= 0)
        {
            EXPECT_EQ(p.present == 1, IsSerialPortPresent(p.port));
        }
        EXPECT_EQ(p.canOpen, CanOpenPort(p.port));
    }

    const auto list = BuildCandidateList();
    EXPECT_TRUE(SamePorts(list, {{2, SERIAL_BAUD}, {7, SERIAL_BAUD}})) << Describe(list);
}

namespace
{
// A detection thread over the current port directory whose slot question
// and connect requests the test sees.
struct DetectionRun
{
    explicit DetectionRun(bool idleSlot = true) : idle(idleSlot)
    {
        DetectionThread::Hooks hooks;
        hooks.hasIdleSlot = [this] {
            ++asked;
            return idle.load();
        };
        hooks.requestConnect = [this](int port, int baud) { requests.Add(port, baud); };
        thread = std::make_unique<DetectionThread>(std::move(hooks), FastDetection());
    }
    ~DetectionRun() { thread->Join(); }

    std::atomic<bool> idle;
    std::atomic<int> asked{0};
    ConnectRequests requests;
    std::unique_ptr<DetectionThread> thread;
};
} // namespace

TEST(DetectionThread, RequestsEveryDeviceOfAScanAndAgainNextScan)
{
    PortDir dir;
    SimProcess a, b;
    ASSERT_TRUE(StartSimOnPort(a, 9));
    ASSERT_TRUE(StartSimOnPort(b, 3));
    PtyPair silent;
    ASSERT_TRUE(dir.Link(5, silent.SlavePath()));

    DetectionRun run;
    ASSERT_TRUE(run.thread->IsStarted());
    // Nothing connects them here, so later scans find them again.
    ASSERT_TRUE(WaitFor(
        [&] { return run.requests.CountFor(3, SERIAL_BAUD) >= 2 && run.requests.CountFor(9, SERIAL_BAUD) >= 2; },
        8000));
    const auto requests = run.requests.Get();
    // Port order within the first scan; the silent port never asks.
    EXPECT_TRUE(SamePorts({requests[0], requests[1]}, {{3, SERIAL_BAUD}, {9, SERIAL_BAUD}})) << Describe(requests);
    EXPECT_EQ(0, run.requests.CountFor(5, SERIAL_BAUD));
}

TEST(DetectionThread, ScansOnlyWhileASlotIsIdle)
{
    PortDir dir;
    SimProcess device;
    ASSERT_TRUE(StartSimOnPort(device, 2));

    DetectionRun run(false);
    // Several scan times pass with all slots busy: no request.
    ASSERT_TRUE(WaitFor([&] { return run.asked >= 5; }));
    EXPECT_TRUE(run.requests.Get().empty());

    run.idle = true;
    EXPECT_TRUE(WaitFor([&] { return run.requests.CountFor(2, SERIAL_BAUD) >= 1; }));
}

TEST(DetectionThread, EndsPromptlyWhenToldToExitBetweenScans)
{
    PortDir dir;
    DetectionTiming slow;  // the program's timing: 2.5 s between scans
    std::atomic<int> asked{0};
    DetectionThread thread({[&] { return ++asked, true; }, nullptr, nullptr, nullptr}, slow);
    ASSERT_TRUE(WaitFor([&] { return asked >= 1; }));  // the first scan comes after one step

    const auto start = std::chrono::steady_clock::now();
    thread.Join();
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(500));
}
