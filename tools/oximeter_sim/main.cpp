// oximeter-sim: a finger pulse oximeter on a pseudo-terminal. See --help.

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <random>
#include <sstream>
#include <string>

#include <time.h>

#include "oximeter_sim/frame_encoder.h"
#include "oximeter_sim/sim_port.h"
#include "oximeter_sim/sim_scenario.h"

namespace
{
// Written only by OnSignal and read by both loops of Run; volatile sig_atomic_t keeps a write from
// a handler well defined.
volatile std::sig_atomic_t g_stop = 0;

void OnSignal(int)
{
    g_stop = 1;
}

double Seconds(const timespec& t)
{
    return static_cast<double>(t.tv_sec) + t.tv_nsec / 1e9;
}

timespec Now()
{
    timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return t;
}

// Splits seconds into an absolute timespec for clock_nanosleep: 2.25 becomes 2 s and 250000000 ns.
timespec FromSeconds(double s)
{
    timespec t;
    t.tv_sec = static_cast<time_t>(std::floor(s));
    t.tv_nsec = static_cast<long>((s - std::floor(s)) * 1e9);
    return t;
}

// Each status line is flushed at once, so a reader of the pipe sees ready, silent, sending and
// unplugged as they happen.
void Say(const std::string& line)
{
    std::fputs((line + "\n").c_str(), stdout);
    std::fflush(stdout);
}

// The error is set either for an unreadable file or by ParseSimScript.
bool LoadScript(SimOptions* o, std::string* error)
{
    std::ifstream in(o->scriptPath);
    if (!in)
    {
        *error = "cannot read " + o->scriptPath;
        return false;
    }
    std::ostringstream text;
    text << in.rdbuf();
    return ParseSimScript(text.str(), &o->script, error);
}

// Garbage goes out in this many pieces a second.
constexpr double GARBAGE_PIECES_PER_SECOND = 100;

// Creates the pseudo-terminal, links it when a port directory is set, prints "ready <terminal>
// [<link>]" and then runs a fixed-period loop. Each tick looks for a reader, moves the clock and
// sends one frame or one piece of garbage. It returns 1 on a setup failure and 0 after a stop
// signal or an unplug.
int Run(const SimOptions& o)
{
    CSimPort port;
    std::string error;
    if (!port.Create(&error))
    {
        std::fprintf(stderr, "oximeter-sim: %s\n", error.c_str());
        return 1;
    }
    if (!o.portDir.empty() && !port.Link(o.portDir, o.port, &error))
    {
        std::fprintf(stderr, "oximeter-sim: %s\n", error.c_str());
        return 1;
    }
    Say("ready " + port.TerminalPath() + (port.LinkPath().empty() ? "" : " " + port.LinkPath()));

    CSimSignal signal(o);
    std::mt19937 noise(o.seed);
    const bool garbage = o.garbage != SimGarbage::None;
    // With garbage, a tick is 10 ms (100 pieces a second); otherwise it is one frame time, 1 /
    // rate.
    const double period = garbage ? 1.0 / GARBAGE_PIECES_PER_SECOND : 1.0 / o.rate;
    // Bytes of garbage the line could have carried and that are not sent yet.
    double garbageOwed = 0;
    // next is the absolute deadline of the next tick and grows by one period each time, not from
    // now, so lateness in one sleep does not add up over many ticks.
    double start = Seconds(Now());
    double next = start;
    bool clockRunning = !o.clockFromOpen;
    long frame = 0;
    bool readerPresent = false;
    int holdTicks = 0;
    bool partialPending = false;
    int partialCount = 0;
    bool silentSaid = false;

    while (!g_stop)
    {
        const double now = Seconds(Now());
        const bool present = port.IsReaderPresent();
        // Only a change from no reader to a reader restarts the clock, so every fresh open after a
        // close starts again at time 0.
        if (o.clockFromOpen && present && !readerPresent)
        {
            // A program has just opened the port: the values start over, so
            // the first frames it reads are those of time 0.
            start = now;
            clockRunning = true;
        }
        // Before the first open the clock stands at 0 (nothing is sent then).
        const double t = clockRunning ? now - start : 0;
        // The unplug time is measured on the same clock, so with clockFromOpen it counts from the
        // reader's open.
        if (clockRunning && o.unplugAfter >= 0 && t >= o.unplugAfter)
        {
            port.Unplug();
            Say("unplugged");
            return 0;
        }
        // Each new reader gets its own cut frame, not only the first one.
        if (present && !readerPresent && o.midFrame)
        {
            // Give the new reader one frame time to finish opening (it
            // flushes its input) before the broken frame goes out.
            holdTicks = 1;
            partialPending = true;
        }
        readerPresent = present;

        const SimReading reading = signal.Next(t);
        // Silence is checked only while the clock runs.
        const bool silent = clockRunning && IsSimSilentAt(o, t);
        // Only a change is announced. silentSaid starts false, so a run that begins sending prints
        // no "sending" line.
        if (silent != silentSaid)
        {
            Say(silent ? "silent" : "sending");
            silentSaid = silent;
        }
        if (readerPresent && !silent && garbage)
        {
            uint8_t bytes[256];
            // At 11 bits a byte, a tick can carry baud / 11 * period bytes. At 4800 baud and 10 ms
            // that is 4.36: 4 go out and 0.36 carries over. The debt is capped at the 256-byte
            // buffer.
            garbageOwed = std::min(garbageOwed + o.baud / 11.0 * period, double(sizeof bytes));
            const int count = static_cast<int>(garbageOwed);
            garbageOwed -= count;
            for (int i = 0; i < count; ++i)
                bytes[i] = o.garbage == SimGarbage::Random ? static_cast<uint8_t>(noise()) : 0xFF;
            port.Send(bytes, count);
        }
        else if (readerPresent && !silent)
        {
            // The tick right after a new midFrame reader sends nothing.
            if (holdTicks > 0)
            {
                --holdTicks;
            }
            else
            {
                uint8_t bytes[SIM_FRAME_BYTES + SIM_NOISE_MAX];
                EncodeOximeterFrame(reading, bytes);
                int first = 0;
                if (partialPending)
                {
                    // Drops the first 1 to 4 bytes of the frame in turn. partialCount 0, 1, 2, 3,
                    // 4 gives first = 1, 2, 3, 4, 1, so the reader joins mid-frame.
                    first = 1 + partialCount++ % (SIM_FRAME_BYTES - 1);
                    partialPending = false;
                }
                int count = SIM_FRAME_BYTES;
                // The last frame of each group of SIM_NOISE_EVERY gets 1 to SIM_NOISE_MAX random
                // bytes appended, which the array is sized to hold.
                if (o.noise && frame % SIM_NOISE_EVERY == SIM_NOISE_EVERY - 1)
                {
                    const int extra = 1 + static_cast<int>(noise() % SIM_NOISE_MAX);
                    for (int i = 0; i < extra; ++i)
                        bytes[count++] = static_cast<uint8_t>(noise());
                }
                port.Send(bytes + first, count - first);
            }
        }
        // Every tick counts, including silent, held and garbage ticks, so the noise rhythm follows
        // ticks, not frames sent.
        ++frame;

        next += period;
        // More than a second behind, the schedule restarts from now.
        if (next < now - 1.0)
            next = now;  // fell far behind (suspended): no burst of old frames
        const timespec until = FromSeconds(next);
        // clock_nanosleep returns the error number itself. After EINTR the same absolute deadline
        // is slept for again, unless a stop signal set g_stop.
        while (!g_stop && clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &until, nullptr) == EINTR)
        {
        }
    }
    // After a stop signal the link is removed and the master closed before exiting.
    port.Unplug();
    return 0;
}
} // namespace

int main(int argc, char** argv)
{
    SimOptions options;
    // The environment gives the port directory before the arguments are read.
    if (const char* dir = std::getenv("SPO2_PORT_DIR"))
        options.portDir = dir;
    std::string message;
    switch (ParseSimArgs(argc, argv, &options, &message))
    {
    case SimArgsResult::Help:
        std::fputs(SimUsage().c_str(), stdout);
        return 0;
    case SimArgsResult::Error:
        std::fprintf(stderr, "oximeter-sim: %s\n(try --help)\n", message.c_str());
        // Usage and script errors exit with 2; Run's own setup failures exit with 1.
        return 2;
    case SimArgsResult::Run:
        break;
    }
    if (options.trend == SimTrend::Script && !LoadScript(&options, &message))
    {
        std::fprintf(stderr, "oximeter-sim: %s\n", message.c_str());
        return 2;
    }
    // A rate too high for the baud rate is lowered with a warning instead of being refused.
    const double maxRate = MaxFrameRate(options.baud, options.noise);
    if (options.rate > maxRate)
    {
        std::fprintf(stderr, "oximeter-sim: %g frames a second do not fit %d baud; sending %g\n", options.rate,
                     options.baud, maxRate);
        options.rate = maxRate;
    }

    // No SA_RESTART is set, so these signals interrupt clock_nanosleep with EINTR and the loop
    // sees g_stop. With SIGPIPE ignored, a failing write returns an error instead of ending the
    // process.
    struct sigaction sa = {};
    sa.sa_handler = OnSignal;
    sigemptyset(&sa.sa_mask);
    sigaction(SIGINT, &sa, nullptr);
    sigaction(SIGTERM, &sa, nullptr);
    sigaction(SIGHUP, &sa, nullptr);
    std::signal(SIGPIPE, SIG_IGN);
    return Run(options);
}
