// The device monitor without a window: simulated oximeters on
// pseudo-terminals, the real detection and reader threads, and a test
// thread that plays the GUI thread by running what the monitor posts.

#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <chrono>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include <termios.h>

#include "detection_test_support.h"
#include "device/device_monitor.h"
#include "device/packet_ring.h"
#include "device/port_reading_thread.h"
#include "pty_pair.h"
#include "wire_frames.h"
#include "test_support.h"

namespace
{
// Collects the calls posted from any thread; the test thread runs them.
class PostedCalls
{
public:
    PostToUi Poster()
    {
        return [this](const std::function<void()>& call) {
            std::lock_guard<std::mutex> lock(m_lock);
            m_calls.push_back(call);
        };
    }
    int Waiting()
    {
        std::lock_guard<std::mutex> lock(m_lock);
        return static_cast<int>(m_calls.size());
    }
    void RunAll()
    {
        std::vector<std::function<void()>> calls;
        {
            std::lock_guard<std::mutex> lock(m_lock);
            calls.swap(m_calls);
        }
        for (auto& call : calls)
            call();
    }

private:
    std::mutex m_lock;
    std::vector<std::function<void()>> m_calls;
};

// Records every report and, as the sessions above the monitor do in the
// program, decodes each slot's frames into a ring of its own in the seconds
// they arrived in; raises the alarm of a slot whose pulse passes 180.
class RecordingObserver : public DeviceMonitorObserver
{
public:
    RecordingObserver()
    {
        for (auto& ring : rings)
            ring = std::make_unique<CPacketRing>();
    }
    void OnSessionStarted(int slot, int port) override { started.push_back({slot, port}); }
    void OnSlotChanged(int slot) override { changes.push_back(slot); }
    void OnFrame(int slot, const uint8_t* frame5, int64_t arrivalSecond) override
    {
        CPacketRing& ring = *rings[slot];
        const bool stored = ring.Decode(frame5, arrivalSecond);
        waves[slot].push_back(ring.Current().Wave());
        if (stored)
            storedWaves[slot].push_back(ring.Current().Wave());
        if (monitor)
            monitor->SetAlarm(slot, ring.Current().PulseRate() > 180);
    }
    void OnSessionEnded(int slot, int port) override
    {
        // The next session starts with a ring of its own.
        ended.push_back({slot, port, std::exchange(rings[slot], std::make_unique<CPacketRing>())->Count()});
        if (whileEnding)
            whileEnding(slot);
    }
    void OnConnectFailed(int port) override { failedPorts.push_back(port); }

    struct Ended
    {
        int slot;
        int port;
        unsigned records;
    };
    DeviceMonitor* monitor = nullptr;
    std::vector<std::pair<int, int>> started;
    std::vector<int> changes;
    std::map<int, std::vector<int>> waves;
    // The waves of the frames reported as storing a record.
    std::map<int, std::vector<int>> storedWaves;
    std::vector<Ended> ended;
    std::vector<int> failedPorts;
    std::function<void(int)> whileEnding;
    std::array<std::unique_ptr<CPacketRing>, SLOT_COUNT> rings;
};

// A probe opens a port with its own line speed, which stays on the
// terminal: marking it with another one shows later whether it was probed.
constexpr speed_t UNPROBED_SPEED = B2400;

void MarkUnprobed(const PtyPair& pty)
{
    termios tio{};
    tcgetattr(pty.Master(), &tio);
    cfsetispeed(&tio, UNPROBED_SPEED);
    cfsetospeed(&tio, UNPROBED_SPEED);
    tcsetattr(pty.Master(), TCSANOW, &tio);
}

bool WasProbed(const PtyPair& pty)
{
    termios tio{};
    return tcgetattr(pty.Master(), &tio) == 0 && cfgetispeed(&tio) != UNPROBED_SPEED;
}

class Monitor : public ::testing::Test
{
protected:
    void SetUp() override { observer.monitor = &monitor; }

    // Runs the posted calls until pred holds or the time is up.
    bool Pumped(const std::function<bool()>& pred, int timeoutMs = 5000)
    {
        return WaitFor(
            [&] {
                posted.RunAll();
                return pred();
            },
            timeoutMs);
    }

    void StartDetection()
    {
        DetectionTiming timing;
        timing.stepMs = 20;
        timing.stepsPerScan = 50;
        monitor.SetDetectionTiming(timing);
        monitor.SetDetection(true);
    }

    const CPacketRing& Ring(int n) const { return *observer.rings[n]; }

    bool IsLiveOn(int n, int port) const { return monitor.IsLive(n) && monitor.HasReader(n) && monitor.Port(n) == port; }

    void Push(int n, const std::string& bytes)
    {
        monitor.PushBytes(n, reinterpret_cast<const uint8_t*>(bytes.data()), static_cast<int>(bytes.size()));
    }

    PortDir dir;
    SimProcess sims[4];
    PostedCalls posted;
    RecordingObserver observer;
    DeviceMonitor monitor{observer, posted.Poster()};
};
} // namespace

TEST_F(Monitor, FoundDeviceGoesLiveInSlot0AndIsDecoded)
{
    ASSERT_TRUE(StartSimOnPort(sims[0], 3, {"--spo2", "95", "--pulse", "80"}));
    StartDetection();

    ASSERT_TRUE(Pumped([&] { return IsLiveOn(0, 3); }));
    EXPECT_TRUE(Pumped([&] {
        const OxiPacket& p = Ring(0).Current();
        return p.Spo2() == 95 && p.PulseRate() == 80;
    }));
    EXPECT_EQ(SlotState::Live, monitor.State(0));
    for (int i = 1; i < SLOT_COUNT; ++i)
        EXPECT_EQ(SlotState::Idle, monitor.State(i)) << i;
    EXPECT_EQ(std::vector<int>{0}, observer.changes);
}

// The GUI thread takes up a find only after later scans: they leave the
// found port alone (no second find, no probe holding it when the connect
// comes), while other ports are still probed.
TEST_F(Monitor, AFoundPortIsLeftAloneUntilItsFindIsTakenUp)
{
    ASSERT_TRUE(StartSimOnPort(sims[0], 3));
    PtyPair bare;
    ASSERT_TRUE(dir.Link(4, bare.SlavePath()));
    StartDetection();
    ASSERT_TRUE(WaitFor([&] { return posted.Waiting() >= 1; }, 8000));
    for (int scan = 0; scan < 2; ++scan)
    {
        MarkUnprobed(bare);
        ASSERT_TRUE(WaitFor([&] { return WasProbed(bare); }, 8000)) << "scan " << scan;
    }
    EXPECT_EQ(1, posted.Waiting());

    ASSERT_TRUE(Pumped([&] { return IsLiveOn(0, 3); }));
    EXPECT_TRUE(observer.failedPorts.empty());
    for (int i = 1; i < SLOT_COUNT; ++i)
        EXPECT_EQ(SlotState::Idle, monitor.State(i)) << i;
}

TEST_F(Monitor, FourDevicesAt19200FillEverySlotAndKeepStreaming)
{
    const int ports[4] = {2, 9, 17, 30};
    const std::map<int, int> spo2Of = {{2, 91}, {9, 92}, {17, 93}, {30, 94}};
    for (int i = 0; i < 4; ++i)
        ASSERT_TRUE(StartSimOnPort(sims[i], ports[i],
                                   {"--baud", "19200", "--rate", "300", "--spo2", std::to_string(spo2Of.at(ports[i]))}));
    StartDetection();

    ASSERT_TRUE(Pumped([&] { return monitor.FindIdleSlot() == -1; }, 10000));
    // A port that turns up now is not even probed while every slot is busy.
    PtyPair fifth;
    MarkUnprobed(fifth);
    ASSERT_TRUE(dir.Link(25, fifth.SlavePath()));

    // Each slot shows its own device, and records keep coming in every one.
    EXPECT_TRUE(Pumped(
        [&] {
            for (int i = 0; i < SLOT_COUNT; ++i)
            {
                const CPacketRing& ring = Ring(i);
                if (ring.Current().Spo2() != spo2Of.at(monitor.Port(i)) || ring.Count() < 2)
                    return false;
            }
            return true;
        },
        6000));
    EXPECT_FALSE(WasProbed(fifth));

    // A free slot again: scanning resumes and reaches the new port.
    monitor.CloseSlot(3);
    EXPECT_TRUE(Pumped([&] { return WasProbed(fifth); }));
}

TEST_F(Monitor, UnplugEndsTheSessionAndReplugStartsOneInTheLowestIdleSlot)
{
    ASSERT_TRUE(StartSimOnPort(sims[0], 3));
    ASSERT_TRUE(StartSimOnPort(sims[1], 4));
    StartDetection();
    ASSERT_TRUE(Pumped([&] { return IsLiveOn(0, 3) && IsLiveOn(1, 4); }));
    ASSERT_TRUE(Pumped([&] { return Ring(0).Count() > 0; }, 3000));

    // The session ends with its records still in the ring; detection goes on.
    bool detectionWhileEnding = false;
    observer.whileEnding = [&](int) { detectionWhileEnding = monitor.IsDetectionEnabled(); };
    sims[0].Stop();
    ASSERT_TRUE(Pumped([&] { return monitor.State(0) == SlotState::Idle; }));
    ASSERT_EQ(1u, observer.ended.size());
    EXPECT_EQ(0, observer.ended[0].slot);
    EXPECT_EQ(3, observer.ended[0].port);
    EXPECT_GT(observer.ended[0].records, 0u);
    EXPECT_TRUE(detectionWhileEnding);
    EXPECT_FALSE(monitor.HasReader(0));
    EXPECT_EQ(0u, Ring(0).Count());
    EXPECT_EQ(0, monitor.QueuedBytes(0));
    EXPECT_TRUE(IsLiveOn(1, 4));
    EXPECT_TRUE(monitor.IsDetectionEnabled());

    ASSERT_TRUE(StartSimOnPort(sims[2], 3));
    EXPECT_TRUE(Pumped([&] { return IsLiveOn(0, 3); }));
    EXPECT_TRUE(IsLiveOn(1, 4));
}

// End session on a device that keeps sending: the session ends as an unplug
// ends it, and a new one starts in the same slot on the same port, though a
// lower slot is free, with detection on again afterwards.
TEST_F(Monitor, EndSessionStartsANewSessionOnTheSamePortInTheSameSlot)
{
    ASSERT_TRUE(StartSimOnPort(sims[0], 5));
    ASSERT_EQ(ConnectResult::Connected, monitor.ConnectSlot(1, 5, SERIAL_BAUD));
    StartDetection();
    ASSERT_TRUE(Pumped([&] { return observer.waves[1].size() > 2; }));

    bool detectionWhileEnding = false;
    observer.whileEnding = [&](int) { detectionWhileEnding = monitor.IsDetectionEnabled(); };
    monitor.EndSession(1);
    ASSERT_EQ(1u, observer.ended.size());
    EXPECT_EQ(1, observer.ended[0].slot);
    EXPECT_EQ(5, observer.ended[0].port);
    EXPECT_TRUE(detectionWhileEnding);
    EXPECT_EQ((std::vector<std::pair<int, int>>{{1, 5}, {1, 5}}), observer.started);
    EXPECT_TRUE(IsLiveOn(1, 5));
    EXPECT_EQ(SlotState::Idle, monitor.State(0));
    EXPECT_TRUE(monitor.IsDetectionEnabled());

    const size_t decoded = observer.waves[1].size();
    EXPECT_TRUE(Pumped([&] { return observer.waves[1].size() > decoded + 2; })) << "no new session";
    EXPECT_EQ(SlotState::Idle, monitor.State(0));
}

// While End session's save question is open the port is free, but it is
// about to be opened again in the same slot: scans leave it alone, or a probe
// holding it at that moment would make the new session fail to open.
TEST_F(Monitor, ScansLeaveTheEndingSessionsPortAloneUntilItIsOpenAgain)
{
    ASSERT_TRUE(StartSimOnPort(sims[0], 5));
    PtyPair bare;
    ASSERT_TRUE(dir.Link(6, bare.SlavePath()));
    ASSERT_EQ(ConnectResult::Connected, monitor.ConnectSlot(1, 5, SERIAL_BAUD));
    StartDetection();
    ASSERT_TRUE(Pumped([&] { return observer.waves[1].size() > 2; }));

    int callsBefore = -1;
    int callsAfter = -1;
    observer.whileEnding = [&](int) {
        callsBefore = posted.Waiting();
        for (int scan = 0; scan < 2; ++scan)
        {
            MarkUnprobed(bare);
            ASSERT_TRUE(WaitFor([&] { return WasProbed(bare); }, 8000)) << "scan " << scan;
        }
        callsAfter = posted.Waiting();
    };
    monitor.EndSession(1);
    EXPECT_EQ(callsBefore, callsAfter) << "a scan found the device on the ending session's port";
    EXPECT_TRUE(observer.failedPorts.empty());
    EXPECT_TRUE(IsLiveOn(1, 5));
}

// Two devices unplugged together: each session ends at once with its own
// records handed over, and neither slot waits for the other's question.
TEST_F(Monitor, PortsFailingTogetherBothEndAtOnce)
{
    ASSERT_TRUE(StartSimOnPort(sims[0], 3));
    ASSERT_TRUE(StartSimOnPort(sims[1], 4));
    StartDetection();
    ASSERT_TRUE(Pumped([&] { return IsLiveOn(0, 3) && IsLiveOn(1, 4); }));
    ASSERT_TRUE(Pumped([&] { return Ring(0).Count() > 0 && Ring(1).Count() > 0; }));

    sims[0].Stop();
    sims[1].Stop();
    ASSERT_TRUE(Pumped([&] { return !monitor.AnyLive(); }));
    ASSERT_EQ(2u, observer.ended.size());
    for (const auto& e : observer.ended)
        EXPECT_GT(e.records, 0u) << "slot " << e.slot << " handed over no records";
    EXPECT_EQ(0u, Ring(0).Count()) << "the next session starts empty";
    EXPECT_FALSE(monitor.HasReader(0));
    EXPECT_FALSE(monitor.HasReader(1));
}

TEST_F(Monitor, ConnectRefusesBusyOrUnknownSlotsAndReportsAPortThatWillNotOpen)
{
    PtyPair pty;
    ASSERT_TRUE(dir.Link(3, pty.SlavePath()));
    ASSERT_EQ(ConnectResult::Connected, monitor.ConnectSlot(0, 3, SERIAL_BAUD));
    EXPECT_TRUE(IsLiveOn(0, 3));

    const struct
    {
        const char* what;
        int slot;
    } refused[] = {{"below the slots", -1}, {"above the slots", 4}, {"busy slot", 0}};
    for (const auto& r : refused)
    {
        SCOPED_TRACE(r.what);
        EXPECT_EQ(ConnectResult::Refused, monitor.ConnectSlot(r.slot, 3, SERIAL_BAUD));
    }
    EXPECT_TRUE(observer.failedPorts.empty());

    // The port is held by slot 0's session.
    EXPECT_EQ(ConnectResult::PortNotOpened, monitor.ConnectSlot(1, 3, SERIAL_BAUD));
    EXPECT_EQ(std::vector<int>{3}, observer.failedPorts);
    EXPECT_EQ(SlotState::Idle, monitor.State(1));
    EXPECT_FALSE(monitor.HasReader(1));
}

TEST_F(Monitor, EveryFrameIsDecodedAsSoonAsItIsWholeAndTheStateFollowsTheAlarm)
{
    monitor.SetState(0, SlotState::Live, 3);
    observer.changes.clear();

    // Four bytes: no frame yet, nothing posted.
    const std::string batch = FrameBytes(98, 100, 3) + FrameBytes(98, 200, 9, 3);
    Push(0, batch.substr(0, 4));
    EXPECT_EQ(0, posted.Waiting());
    // The fifth byte completes a frame: one call, one frame.
    Push(0, batch.substr(4, 1));
    EXPECT_EQ(1, posted.Waiting());
    posted.RunAll();
    EXPECT_EQ(std::vector<int>{0}, observer.waves[0]);

    // The rest in chunks as a reader hands them over: one call per batch,
    // every frame reported in order.
    for (size_t at = 5; at < batch.size(); at += 16)
        Push(0, batch.substr(at, 16));
    EXPECT_EQ(1, posted.Waiting());
    posted.RunAll();
    EXPECT_EQ((std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}), observer.waves[0]);
    EXPECT_EQ(0, monitor.QueuedBytes(0));
    EXPECT_EQ(SlotState::LiveAlarm, monitor.State(0));
    EXPECT_EQ(std::vector<int>{0}, observer.changes) << "one change, at the first frame over the limit";

    // A frame split across pushes and noise between frames.
    Push(0, "\x01\x02" + FrameBytes(98, 100, 1, 12).substr(0, 2));
    posted.RunAll();
    Push(0, FrameBytes(98, 100, 1, 12).substr(2));
    posted.RunAll();
    EXPECT_EQ(12, observer.waves[0].back());
    EXPECT_EQ(SlotState::Live, monitor.State(0));
}

// The queue is full when a piece arrives that holds the rest of a frame
// begun in the queue: the piece is dropped whole, and the three bytes that
// follow the gap, which would complete that frame into a valid-looking
// record, are never joined to it. The lost frames are counted.
TEST_F(Monitor, AFullQueueLosesWholeFramesAndNeverJoinsBytesAcrossTheGap)
{
    monitor.SetState(0, SlotState::Live, 3);
    observer.changes.clear();
    // k whole frames and two bytes of frame k fill the queue to less than
    // a piece of 15 bytes.
    constexpr int k = SlotByteQueue::CAPACITY / 5 - 1;
    const std::string stream = FrameBytes(98, 100, k + 6);

    Push(0, stream.substr(0, 5 * k + 2));
    Push(0, stream.substr(5 * k + 2, 15));  // does not fit: the rest of k, k+1, k+2, the start of k+3
    EXPECT_EQ(5 * k + 2, monitor.QueuedBytes(0));
    posted.RunAll();
    EXPECT_EQ(4u, monitor.DroppedFrames(0)) << "k (begun before the gap), k+1, k+2 and k+3";
    EXPECT_EQ(std::vector<int>{0}, observer.changes) << "the count is reported";

    Push(0, stream.substr(5 * k + 17));  // the last three bytes of k+3, then k+4 and k+5
    posted.RunAll();
    std::vector<int> expected;
    for (int i = 0; i < k; ++i)
        expected.push_back(i & 0x7F);
    expected.push_back((k + 4) & 0x7F);
    expected.push_back((k + 5) & 0x7F);
    EXPECT_EQ(expected, observer.waves[0]);

    // A new session starts with no losses.
    monitor.CloseSlot(0);
    EXPECT_EQ(0u, monitor.DroppedFrames(0));
}

// Frames the GUI thread takes up late are recorded in the seconds they
// arrived in, not all in the second they are decoded in.
TEST(MonitorClock, FramesTakenLateAreRecordedInTheSecondsTheyArrivedIn)
{
    std::atomic<int64_t> now{100};
    RecordingObserver observer;
    PostedCalls posted;
    DeviceMonitor monitor(observer, posted.Poster(), [&now] { return now.load(); });
    observer.monitor = &monitor;
    monitor.SetState(0, SlotState::Live, 3);
    for (int second = 101; second <= 103; ++second)
    {
        now = second;
        const std::string frames = FrameBytes(98, 100, 3, 3 * (second - 101));
        monitor.PushBytes(0, reinterpret_cast<const uint8_t*>(frames.data()), static_cast<int>(frames.size()));
    }
    now = 107;
    posted.RunAll();

    const CPacketRing& ring = *observer.rings[0];
    ASSERT_EQ(3u, ring.Count());
    EXPECT_EQ(103, ring.LastStoreTime());
    for (unsigned i = 0; i < 3; ++i)
        EXPECT_EQ(static_cast<int>(3 * i), ring.Get(i)->Wave()) << "record " << i << " holds its second's first frame";
    EXPECT_EQ(observer.storedWaves[0], (std::vector<int>{0, 3, 6})) << "told of each record once, with its frame";
}

// A GUI thread held up for seconds (a loaded machine, a dialog being built)
// finds every frame of a device at the line's fastest rate still queued.
TEST_F(Monitor, AGuiThreadHeldUpForTwoSecondsLosesNoFrameAtTheFastestRate)
{
    ASSERT_TRUE(StartSimOnPort(sims[0], 3, {"--baud", "19200", "--rate", "349"}));
    ASSERT_EQ(ConnectResult::Connected, monitor.ConnectSlot(0, 3, BRIDGE_BAUD));
    std::this_thread::sleep_for(std::chrono::seconds(2));
    EXPECT_FALSE(monitor.QueueHasGap(0));
    posted.RunAll();
    EXPECT_EQ(0u, monitor.DroppedFrames(0));
    EXPECT_GT(observer.waves[0].size(), 500u);
}

TEST_F(Monitor, AReaderNeverWaitsForAStalledGuiThreadAndClosingStaysQuick)
{
    ASSERT_TRUE(StartSimOnPort(sims[0], 3, {"--baud", "19200", "--rate", "300"}));
    ASSERT_EQ(ConnectResult::Connected, monitor.ConnectSlot(0, 3, BRIDGE_BAUD));

    // Nothing posted is run: the queue fills, and the reader goes on reading,
    // dropping what does not fit.
    ASSERT_TRUE(WaitFor([&] { return monitor.QueueHasGap(0); }, 15000));
    EXPECT_GT(monitor.QueuedBytes(0), SlotByteQueue::CAPACITY - READER_CHUNK);
    EXPECT_EQ(1, posted.Waiting()) << "one call for the whole batch";
    ASSERT_TRUE(monitor.IsReaderRunning(0));

    // Taking the queue counts the lost frames; decoding resumes at a frame
    // start with what the reader has read since.
    posted.RunAll();
    EXPECT_GT(monitor.DroppedFrames(0), 0u);
    const size_t decoded = observer.waves[0].size();
    EXPECT_TRUE(Pumped([&] { return observer.waves[0].size() > decoded; }));

    const auto start = std::chrono::steady_clock::now();
    monitor.CloseSlot(0);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(1));
    EXPECT_FALSE(monitor.HasReader(0));
    EXPECT_EQ(SlotState::Idle, monitor.State(0));
    EXPECT_EQ(0, monitor.QueuedBytes(0));
    EXPECT_EQ(0u, monitor.DroppedFrames(0));
    ASSERT_EQ(1u, observer.ended.size());

    // A call posted for the ended session finds nothing to decode.
    const size_t afterEnd = observer.waves[0].size();
    posted.RunAll();
    EXPECT_EQ(afterEnd, observer.waves[0].size());
}

TEST_F(Monitor, CallsPostedBeforeTheMonitorEndedAreSkipped)
{
    PostedCalls late;
    RecordingObserver quiet;
    {
        DeviceMonitor gone(quiet, late.Poster());
        gone.SetState(0, SlotState::Live);
        const std::string bytes = FrameBytes(98, 80, 2);
        gone.PushBytes(0, reinterpret_cast<const uint8_t*>(bytes.data()), static_cast<int>(bytes.size()));
        ASSERT_EQ(1, late.Waiting());
    }
    late.RunAll();
    EXPECT_TRUE(quiet.waves.empty());
}
