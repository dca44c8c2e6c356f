/*
 * Tests the oximeter simulator at two levels: directly, through its frame encoder, signal model,
 * script parser and argument parser, and end to end, by running it as a child process on a
 * pseudo-terminal port and reading that port the way the program reads a device. The direct tests
 * decode encoded frames with the program's own DecodeFrame, so encoder and decoder are checked
 * against each other. SimOnPort ties the end-to-end tests together. It starts the process on COM7
 * of a fresh port directory and waits for its "ready" line. Only then does it open a RecordedPort,
 * whose recorded bytes are decoded again on each poll.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <memory>
#include <set>
#include <thread>

#include <sys/stat.h>

#include "byte_recorder.h"
#include "device/oxi_packet.h"
#include "oximeter_sim/frame_encoder.h"
#include "oximeter_sim/sim_scenario.h"
#include "pty_pair.h"
#include "sim_process.h"
#include "test_support.h"

namespace
{
// Decodes every synced frame in the whole string; when consumed is given, it receives what
// ScanFrames returns, so a caller can see how far the scan got.
std::vector<OxiPacket> DecodeAll(const std::string& bytes, int* consumed = nullptr)
{
    std::vector<OxiPacket> packets;
    const int used = ScanFrames(reinterpret_cast<const uint8_t*>(bytes.data()), static_cast<int>(bytes.size()),
                                [&](const uint8_t* f) { packets.push_back(DecodeFrame(f)); });
    if (consumed)
        *consumed = used;
    return packets;
}

// lstat does not follow links, so this reports whether the COM link itself is still in the
// directory, even if what it points to is gone.
bool Exists(const std::string& path)
{
    struct stat st;
    return lstat(path.c_str(), &st) == 0;
}

// A simulator on COM<port> of a fresh port directory, read as the program
// reads a device's port.
struct SimOnPort
{
    static constexpr int PORT = 7;

    // The port arguments go after the caller's own, and the reader opens COM7 only after the
    // simulator has printed "ready"; false if either step fails or the reader is not running.
    bool Start(std::vector<std::string> args)
    {
        args.insert(args.end(), {"--port-dir", dir.Path(), "--port", std::to_string(PORT)});
        if (!sim.Start(args) || !sim.WaitForLine("ready"))
            return false;
        reader = std::make_unique<RecordedPort>(PORT);
        return reader->IsRunning();
    }

    // Polls by decoding the entire recording again each time; the WaitFor result is ignored, so on
    // timeout fewer than n packets come back and callers assert the size themselves.
    std::vector<OxiPacket> WaitForFrames(size_t n)
    {
        std::vector<OxiPacket> packets;
        WaitFor([&] {
            packets = DecodeAll(reader->Bytes());
            return packets.size() >= n;
        });
        return packets;
    }

    PortDir dir;
    SimProcess sim;
    std::unique_ptr<RecordedPort> reader;
};
} // namespace

// Each case encodes a reading, requires the frame to pass the sync test, then expects the decoded
// fields to match; the last case shows clamping: SpO2 200 becomes 127, pulse 300 becomes 255, wave
// -4 becomes 0, bar 40 becomes 15.
TEST(OximeterSim, EncodedFramesDecodeToTheirValues)
{
    struct Case
    {
        const char* what;
        SimReading in;
        // Expected decoded values; flags as OXI_FLAG bits, so an extra-flags input of 3 must come
        // back as OXI_FLAG_0 | OXI_FLAG_1, and carried is the spare-bit value passed through
        // unchanged (9 in, 9 out).
        int spo2, pulse, wave, bar, flags, carried;
    } cases[] = {
        {"typical", {96, 72, 16, 5, false, false, 0, 0}, 96, 72, 16, 5, 0, 0},
        {"pulse 127", {90, 127, 0, 0, false, false, 0, 0}, 90, 127, 0, 0, 0, 0},
        {"pulse 128 needs the high bit", {90, 128, 0, 0, false, false, 0, 0}, 90, 128, 0, 0, 0, 0},
        {"pulse 255, SpO2 127, wave 127, bar 15", {127, 255, 127, 15, false, false, 0, 0}, 127, 255, 127, 15, 0, 0},
        {"beat", {97, 60, 50, 8, true, false, 0, 0}, 97, 60, 50, 8, OXI_FLAG_BEAT, 0},
        {"probe off", {97, 60, 0, 0, false, true, 0, 0}, 97, 60, 0, 0, OXI_FLAG_3 | OXI_FLAG_4, 0},
        {"extra flags and spare bits", {97, 60, 0, 0, false, false, 3, 9}, 97, 60, 0, 0, OXI_FLAG_0 | OXI_FLAG_1, 9},
        {"out of range values are clamped", {200, 300, -4, 40, false, false, 0, 0}, 127, 255, 0, 15, 0, 0},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        uint8_t frame[SIM_FRAME_BYTES];
        EncodeOximeterFrame(c.in, frame);
        ASSERT_TRUE(IsFrameSynced(frame));
        const OxiPacket p = DecodeFrame(frame);
        EXPECT_EQ(c.spo2, p.Spo2());
        EXPECT_EQ(c.pulse, p.PulseRate());
        EXPECT_EQ(c.wave, p.Wave());
        EXPECT_EQ(c.bar, p.BarLevel());
        EXPECT_EQ(c.flags, p.Flags());
        EXPECT_EQ(c.carried, p.CarriedBits());
    }
}

// Values come from ValuesAt(t) on options parsed exactly as the simulator's command line, so each
// case is one point in time. The trend that is not varied keeps its default: pulse 72 during
// desat, SpO2 97 during tachy.
TEST(OximeterSim, ScenarioValuesOverTime)
{
    struct Case
    {
        const char* what;
        std::vector<std::string> args;
        double t;
        int spo2, pulse;
        bool noReading;
    } cases[] = {
        {"steady", {"--spo2", "95", "--pulse", "66"}, 100, 95, 66, false},
        {"desat after 10 s", {"--desat"}, 10, 77, 72, false},
        {"desat passes below 70", {"--desat"}, 14, 69, 72, false},
        {"desat stops at 65", {"--desat"}, 600, 65, 72, false},
        {"tachy after 5 s", {"--tachy"}, 5, 97, 122, false},
        {"tachy passes above 180", {"--tachy"}, 11, 97, 182, false},
        {"tachy stops at 190", {"--tachy"}, 600, 97, 190, false},
        {"probe off", {"--probe-off"}, 1, 97, 72, true},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        // The program name occupies argv[0] as it would in main, so the options start at argv[1].
        std::vector<const char*> argv{"oximeter-sim"};
        for (const auto& a : c.args)
            argv.push_back(a.c_str());
        SimOptions o;
        std::string message;
        ASSERT_EQ(SimArgsResult::Run, ParseSimArgs(static_cast<int>(argv.size()), argv.data(), &o, &message))
            << message;
        const SimReading r = CSimSignal(o).ValuesAt(c.t);
        EXPECT_EQ(c.spo2, r.spo2);
        EXPECT_EQ(c.pulse, r.pulse);
        EXPECT_EQ(c.noReading, r.noReading);
    }
}

// 3600 samples spaced 1/60 s apart cover one minute, so the number of beats counted should equal
// the pulse in beats per minute, within one.
TEST(OximeterSim, WaveAndBeatsFollowThePulse)
{
    for (int pulse : {60, 72, 150})
    {
        SCOPED_TRACE(pulse);
        SimOptions o;
        o.pulse = pulse;
        CSimSignal signal(o);
        int beats = 0;
        bool lastBeat = false;
        std::set<int> waves;
        for (int i = 0; i < 60 * 60; ++i)  // one minute at 60 frames a second
        {
            const SimReading r = signal.Next(i / 60.0);
            // A beat can stay true over several consecutive frames; only the false-to-true edge is
            // counted.
            beats += r.beat && !lastBeat;
            lastBeat = r.beat;
            waves.insert(r.wave);
            EXPECT_GE(r.wave, 0);
            EXPECT_LE(r.wave, 127);
            EXPECT_LE(r.bar, 15);
        }
        EXPECT_NEAR(pulse, beats, 1);
        EXPECT_GT(waves.size(), 20u) << "the wave has a shape";
    }

    // A weak signal: the same beats, a small wave and a low bar.
    SimOptions weak;
    weak.signalPercent = 25;
    CSimSignal faint(weak);
    int weakBeats = 0;
    int maxWave = 0, maxBar = 0;
    bool lastWeakBeat = false;
    for (int i = 0; i < 60 * 60; ++i)
    {
        const SimReading r = faint.Next(i / 60.0);
        weakBeats += r.beat && !lastWeakBeat;
        lastWeakBeat = r.beat;
        maxWave = std::max(maxWave, r.wave);
        maxBar = std::max(maxBar, r.bar);
    }
    EXPECT_NEAR(72, weakBeats, 1);
    // With the signal at 25 percent the wave must peak no higher than 8 + 27 + 1 = 36 in integer
    // arithmetic, yet above 20.
    EXPECT_LE(maxWave, 8 + 110 / 4 + 1);
    EXPECT_GT(maxWave, 20) << "still a visible pulse";
    // The bar limit works out to 2 + 3 + 1 = 6.
    EXPECT_LE(maxBar, 2 + 13 / 4 + 1);

    // With the probe off there must be no beat and a flat wave of 0 throughout two seconds.
    SimOptions off;
    off.trend = SimTrend::ProbeOff;
    CSimSignal flat(off);
    for (int i = 0; i < 120; ++i)
    {
        const SimReading r = flat.Next(i / 60.0);
        EXPECT_FALSE(r.beat);
        EXPECT_EQ(0, r.wave);
    }
}

// A script line is time, SpO2 and pulse, optionally followed by probe-off; comment and blank lines
// are skipped. Each point holds until the next point's time, so 2.49 still gives 96/70. The last
// point, probe-off at 4 s, holds indefinitely: zeros with no reading at 60 s.
TEST(OximeterSim, ScriptFiles)
{
    std::vector<SimScriptPoint> points;
    std::string message;
    ASSERT_TRUE(ParseSimScript("# start\n0 96 70\n\n2.5 88 130\n4 0 0 probe-off\n", &points, &message)) << message;
    SimOptions o;
    o.trend = SimTrend::Script;
    o.script = points;
    CSimSignal signal(o);
    const struct
    {
        double t;
        int spo2, pulse;
        bool noReading;
    } at[] = {{0, 96, 70, false}, {2.49, 96, 70, false}, {2.5, 88, 130, false}, {3.9, 88, 130, false}, {60, 0, 0, true}};
    for (const auto& a : at)
    {
        const SimReading r = signal.ValuesAt(a.t);
        EXPECT_EQ(a.spo2, r.spo2) << a.t;
        EXPECT_EQ(a.pulse, r.pulse) << a.t;
        EXPECT_EQ(a.noReading, r.noReading) << a.t;
    }

    // Each text must be rejected and must leave an explanation in message; the last one has a word
    // after probe-off.
    const char* bad[] = {
        "",                  // nothing in it
        "0 96\n",            // pulse missing
        "0 96 70 maybe\n",   // unknown word
        "0 128 70\n",        // SpO2 out of range
        "0 96 256\n",        // pulse out of range
        "-1 96 70\n",        // negative time
        "5 96 70\n2 90 70\n",  // time going back
        "0 96 70 probe-off x\n",
    };
    for (const char* text : bad)
    {
        EXPECT_FALSE(ParseSimScript(text, &points, &message)) << text;
        EXPECT_FALSE(message.empty());
    }
}

TEST(OximeterSim, CommandLine)
{
    struct Case
    {
        const char* what;
        std::vector<const char*> args;
        SimArgsResult result;
    } cases[] = {
        {"defaults", {}, SimArgsResult::Run},
        {"help", {"--help"}, SimArgsResult::Help},
        {"value after =", {"--spo2=90", "--port-dir=/tmp/x", "--port=3"}, SimArgsResult::Run},
        {"unknown option", {"--fast"}, SimArgsResult::Error},
        {"missing value", {"--spo2"}, SimArgsResult::Error},
        {"SpO2 too high", {"--spo2", "128"}, SimArgsResult::Error},
        {"pulse not a number", {"--pulse", "7x"}, SimArgsResult::Error},
        {"port 0", {"--port", "0"}, SimArgsResult::Error},
        {"port 32", {"--port", "32"}, SimArgsResult::Error},
        {"zero rate", {"--rate", "0"}, SimArgsResult::Error},
        {"negative unplug time", {"--unplug-after", "-1"}, SimArgsResult::Error},
        {"two trends", {"--desat", "--tachy"}, SimArgsResult::Error},
        {"port directory without port", {"--port-dir", "/tmp/x"}, SimArgsResult::Error},
        {"weakest signal", {"--signal", "1", "--clock-from-open"}, SimArgsResult::Run},
        {"no signal at all", {"--signal", "0"}, SimArgsResult::Error},
        {"signal above full", {"--signal", "101"}, SimArgsResult::Error},
        {"a spell of silence", {"--silent-after", "2", "--silent-for", "3"}, SimArgsResult::Run},
        {"a spell of silence needs its start", {"--silent-for", "3"}, SimArgsResult::Error},
        {"random bytes instead of frames", {"--garbage", "random", "--baud", "19200"}, SimArgsResult::Run},
        {"0xFF instead of frames", {"--garbage", "ff"}, SimArgsResult::Run},
        {"garbage of no known kind", {"--garbage", "zeros"}, SimArgsResult::Error},
    };
    // An error result must come with a message and any other result without one; the cases show 0
    // and 32 refused as ports, a signal of 0 or 101 refused, and --silent-for refused without
    // --silent-after.
    for (const auto& c : cases)
    {
        std::vector<const char*> argv{"oximeter-sim"};
        argv.insert(argv.end(), c.args.begin(), c.args.end());
        SimOptions o;
        std::string message;
        EXPECT_EQ(c.result, ParseSimArgs(static_cast<int>(argv.size()), argv.data(), &o, &message)) << c.what;
        EXPECT_EQ(c.result == SimArgsResult::Error, !message.empty()) << c.what;
    }

    // The line carries 11 bits a byte; noise bytes count too.
    EXPECT_NEAR(4800.0 / 55, MaxFrameRate(4800, false), 0.01);
    // Noise bytes between frames take up part of the line, so the noisy rate at 4800 baud is below
    // the plain 87.3 frames a second (4800 / 55, five bytes of 11 bits each) but still above 60.
    EXPECT_GT(MaxFrameRate(4800, true), 60.0);
    EXPECT_LT(MaxFrameRate(4800, true), MaxFrameRate(4800, false));
    // At 1200 baud the line carries at most 1200 / 55, about 21.8 frames a second.
    EXPECT_LT(MaxFrameRate(1200, false), 60.0);
}

// Every frame must carry the requested values. A valid reading must also show beats and more than
// five distinct wave values; with the probe off, neither. The simulator must then stop with exit
// code 0 and take its COM7 link with it.
TEST(OximeterSim, StreamsTheRequestedValuesThroughAPort)
{
    struct Case
    {
        const char* what;
        std::vector<std::string> args;
        int spo2, pulse;
        bool valid;
    } cases[] = {
        {"values with noise between frames", {"--spo2", "91", "--pulse", "200", "--noise", "--rate", "100", "--baud", "19200"}, 91, 200, true},
        {"probe off", {"--probe-off", "--spo2", "93", "--pulse", "64"}, 93, 64, false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        SimOnPort s;
        ASSERT_TRUE(s.Start(c.args));
        const auto packets = s.WaitForFrames(30);
        ASSERT_GE(packets.size(), 30u);
        int beats = 0;
        std::set<int> waves;
        for (const auto& p : packets)
        {
            EXPECT_EQ(c.spo2, p.Spo2());
            EXPECT_EQ(c.pulse, p.PulseRate());
            EXPECT_EQ(c.valid, IsValidReading(&p));
            beats += p.Beat();
            waves.insert(p.Wave());
        }
        EXPECT_EQ(c.valid, beats > 0);
        EXPECT_EQ(c.valid, waves.size() > 5);
        EXPECT_EQ(0, s.sim.Stop());
        EXPECT_FALSE(Exists(s.dir.Path() + "/COM7")) << "the link goes with the simulator";
    }
}

TEST(OximeterSim, MidFrameStartResynchronises)
{
    SimOnPort s;
    ASSERT_TRUE(s.Start({"--mid-frame", "--spo2", "94"}));
    const auto packets = s.WaitForFrames(5);
    ASSERT_GE(packets.size(), 5u);
    const std::string bytes = s.reader->Bytes();
    ASSERT_FALSE(bytes.empty());
    // A clear high bit in the first byte means the recording starts inside a frame, yet every
    // decoded packet still carries 94, since scanning skips to the next synced frame.
    EXPECT_EQ(0, static_cast<uint8_t>(bytes[0]) & 0x80) << "the stream starts inside a frame";
    for (const auto& p : packets)
        EXPECT_EQ(94, p.Spo2());
}

TEST(OximeterSim, UnplugHangsUpTheReader)
{
    SimOnPort s;
    // The simulator unplugs after 0.5 s.
    ASSERT_TRUE(s.Start({"--unplug-after", "0.5"}));
    ASSERT_TRUE(s.sim.WaitForLine("unplugged"));
    ASSERT_TRUE(WaitFor([&] { return !s.reader->IsRunning(); }));
    // The short pause lets any later read failure be counted before checking that there was
    // exactly one.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_EQ(1, s.reader->recorder.Failures());
    // Frames received before the unplug must still decode.
    EXPECT_FALSE(DecodeAll(s.reader->Bytes()).empty());
    EXPECT_FALSE(Exists(s.dir.Path() + "/COM7"));
    EXPECT_EQ(0, s.sim.WaitForExit());
}

// With --clock-from-open the values start over whenever a program opens the
// port: the first frames it reads are those of time 0, however long the
// simulator ran before.
TEST(OximeterSim, ClockFromOpenStartsOverAtEveryOpen)
{
    // The script switches from SpO2 98 to 80 at 0.3 s. The simulator runs for 500 ms before the
    // first open, so a clock started at launch would show 80 in the first frame. Each of the two
    // opens must see 98 first.
    PortDir dir;
    TempDir files;
    WriteFileBytes(files.File("s.txt"), "0 98 70\n0.3 80 70\n");
    SimProcess sim;
    ASSERT_TRUE(sim.Start({"--clock-from-open", "--script", files.File("s.txt"), "--port-dir", dir.Path(), "--port",
                           "7"}));
    ASSERT_TRUE(sim.WaitForLine("ready"));
    // Longer than the first value holds.
    std::this_thread::sleep_for(std::chrono::milliseconds(500));

    for (int open = 1; open <= 2; ++open)
    {
        SCOPED_TRACE(open);
        RecordedPort reader(7);
        ASSERT_TRUE(reader.IsRunning());
        std::vector<OxiPacket> packets;
        ASSERT_TRUE(WaitFor([&] {
            packets = DecodeAll(reader.Bytes());
            return !packets.empty() && packets.back().Spo2() == 80;
        })) << "the clock does not run while the port is open";
        EXPECT_EQ(98, packets.front().Spo2());
        // Closed for a while, as between a port probe and a session.
        reader.Close();
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
}

TEST(OximeterSim, SilentDeviceKeepsThePortOpen)
{
    SimOnPort s;
    ASSERT_TRUE(s.Start({"--silent-after", "0.3"}));
    ASSERT_TRUE(s.sim.WaitForLine("silent"));
    // Bytes already on their way may still land; then nothing more comes.
    std::string before;
    // The bytes have settled once two successive polls see the same non-empty recording.
    WaitFor([&] {
        const std::string now = s.reader->Bytes();
        const bool settled = !now.empty() && now == before;
        before = now;
        return settled;
    });
    // After that, 300 ms with no new byte, with the reader still running, no failure and the link
    // still in place.
    EXPECT_FALSE(WaitFor([&] { return s.reader->Bytes() != before; }, 300)) << "a silent device sends nothing";
    EXPECT_TRUE(s.reader->IsRunning());
    EXPECT_EQ(0, s.reader->recorder.Failures());
    EXPECT_TRUE(Exists(s.dir.Path() + "/COM7"));
}

TEST(OximeterSim, SpellOfSilenceEndsAndFramesComeAgain)
{
    SimOnPort s;
    ASSERT_TRUE(s.Start({"--silent-after", "0.3", "--silent-for", "0.5"}));
    ASSERT_TRUE(s.sim.WaitForLine("silent"));
    // "sending" comes 0.5 s after "silent"; more than 50 further bytes must then arrive.
    ASSERT_TRUE(s.sim.WaitForLine("sending"));
    const std::string before = s.reader->Bytes();
    EXPECT_TRUE(WaitFor([&] { return s.reader->Bytes().size() > before.size() + 50; }));
    EXPECT_TRUE(s.reader->IsRunning());
}

// At 4 Mbaud and 30000 frames a second the unread port's buffers fill quickly. The simulator must
// still print "unplugged" at 1.5 s and exit with 0, so its writes must not block.
TEST(OximeterSim, NeverBlocksOnAPortNobodyReads)
{
    PortDir dir;
    SimProcess sim;
    // Fast enough to fill the terminal's buffers (some 20 KB) well within the run.
    ASSERT_TRUE(sim.Start({"--port-dir", dir.Path(), "--port", "8", "--baud", "4000000", "--rate", "30000",
                           "--unplug-after", "1.5"}));
    ASSERT_TRUE(sim.WaitForLine("ready"));
    CSerialPort idle(8, 19200, 8, ODDPARITY, ONESTOPBIT);  // opened, never read
    ASSERT_TRUE(idle.IsOpen());
    EXPECT_TRUE(sim.WaitForLine("unplugged"));
    EXPECT_EQ(0, sim.WaitForExit());
}
