// Latency of the live path: from a frame's bytes being written to the
// simulated oximeter's pseudo-terminal to its wave sample drawn into the
// view's canvas. The real main frame finds the port by itself (detection,
// reader thread, data path) and runs on the real event loop; only the
// oximeter is this program: a writer thread sends a frame per period, the
// wave value carrying the frame's number (modulo 128), and the frame's
// handler of each decoded frame, which draws it into the view's canvas,
// tells which frame is drawn when.
//
//   latency_bench [--rate F] [--frames N]     (default 60 a second, 3000)
//
// Prints p50, p99 and the worst latency beside the target: one frame
// period + 5 ms at p99.

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include <wx/app.h>
#include <wx/timer.h>

#include "frame/device_slot.h"
#include "frame/spo2_frm.h"
#include "oximeter_sim/frame_encoder.h"
#include "oximeter_sim/sim_port.h"

namespace
{
using Clock = std::chrono::steady_clock;

double Millis(Clock::duration d)
{
    return std::chrono::duration<double, std::milli>(d).count();
}

// What the writer and the GUI thread share.
struct Run
{
    double rate = 60;
    int frames = 3000;
    std::vector<Clock::time_point> written;  // by frame number
    std::vector<double> latency;             // ms, by frame number; < 0 not drawn yet
    std::atomic<int> lastWritten{-1};
    std::atomic<int> firstMeasured{-1};  // the first frame after the slot went live
    std::atomic<bool> stop{false};
    int drawnUpTo = -1;  // GUI thread
};

class LatencyFrame : public SPO2Frm
{
public:
    explicit LatencyFrame(Run& run)
        : SPO2Frm(nullptr, 1, "SPO2", wxDefaultPosition, wxSize(800, 600),
                  wxCAPTION | wxRESIZE_BORDER | wxSYSTEM_MENU | wxCLOSE_BOX),
          run(run)
    {
    }

    // Called on the GUI thread for every decoded frame: once the frame's
    // own handler returns, its wave sample is in the canvas.
    void OnFrame(int slot, const uint8_t* frame5, int64_t arrivalSecond) override
    {
        SPO2Frm::OnFrame(slot, frame5, arrivalSecond);
        const Clock::time_point now = Clock::now();
        if (slot != 0)
            return;
        const int last = run.lastWritten.load();
        if (last < 0)
            return;
        const int wave = Session(0).Ring().Current().Wave();
        const int frame = last - ((last % 128 - wave + 128) % 128);
        if (run.firstMeasured.load() < 0)
            run.firstMeasured = last + 1;
        const int first = run.firstMeasured.load();
        for (int f = std::max(run.drawnUpTo + 1, first); f <= frame && f < run.frames; ++f)
            run.latency[f] = Millis(now - run.written[f]);
        run.drawnUpTo = std::max(run.drawnUpTo, frame);
    }

private:
    Run& run;
};

void WriteFrames(Run& run, CSimPort& port)
{
    const auto period = std::chrono::duration_cast<Clock::duration>(
        std::chrono::duration<double>(1.0 / run.rate));
    Clock::time_point next = Clock::now();
    for (int f = 0; f < run.frames && !run.stop; ++f)
    {
        SimReading reading;
        reading.wave = f % 128;
        reading.bar = 8;
        reading.beat = f % 40 == 0;
        uint8_t bytes[SIM_FRAME_BYTES];
        EncodeOximeterFrame(reading, bytes);
        std::this_thread::sleep_until(next);
        next += period;
        if (!port.IsReaderPresent())
        {
            --f;  // nobody listens yet: send this frame again later
            continue;
        }
        // Known as written before the bytes go out: the reader and the GUI
        // thread may take the frame up before this thread runs again.
        run.written[f] = Clock::now();
        run.lastWritten = f;
        port.Send(bytes, SIM_FRAME_BYTES);
    }
}

class LatencyApp : public wxApp
{
public:
    bool OnInit() override
    {
        for (int k = 1; k + 1 < argc; k += 2)
        {
            const wxString flag = argv[k];
            double value = 0;
            if (!wxString(argv[k + 1]).ToCDouble(&value) || value <= 0)
                return Usage();
            if (flag == "--rate")
                run.rate = value;
            else if (flag == "--frames")
                run.frames = static_cast<int>(value);
            else
                return Usage();
        }
        if (argc % 2 == 0)
            return Usage();
        run.written.resize(run.frames);
        run.latency.assign(run.frames, -1);

        char dirTemplate[] = "/tmp/spo2-latency.XXXXXX";
        if (!mkdtemp(dirTemplate))
            return false;
        portDir = dirTemplate;
        setenv("SPO2_PORT_DIR", portDir.c_str(), 1);
        std::string error;
        if (!port.Create(&error) || !port.Link(portDir, 1, &error))
        {
            std::fprintf(stderr, "latency_bench: %s\n", error.c_str());
            return false;
        }
        frame = new LatencyFrame(run);
        frame->Show();
        writer = std::thread(WriteFrames, std::ref(run), std::ref(port));
        timer.Bind(wxEVT_TIMER, &LatencyApp::OnTick, this);
        timer.Start(100);
        return true;
    }

    int OnExit() override
    {
        run.stop = true;
        if (writer.joinable())
            writer.join();
        port.Unplug();
        if (!portDir.empty())
            rmdir(portDir.c_str());
        return exitCode;
    }

private:
    static bool Usage()
    {
        std::fprintf(stderr, "usage: latency_bench [--rate F] [--frames N]\n");
        return false;
    }

    void OnTick(wxTimerEvent&)
    {
        const bool written = run.lastWritten.load() >= run.frames - 1;
        if (!written || (run.drawnUpTo < run.frames - 1 && ++graceTicks < 20))
            return;
        timer.Stop();
        Report();
        frame->Monitor().SetDetection(false);
        for (int i = 0; i < SLOT_COUNT; ++i)
            frame->Monitor().SetState(i, SlotState::Idle);
        frame->Close(true);
    }

    void Report()
    {
        std::vector<double> measured;
        const int first = std::max(0, run.firstMeasured.load());
        for (int f = first; f < run.frames; ++f)
            if (run.latency[f] >= 0)
                measured.push_back(run.latency[f]);
        const int missing = run.frames - first - static_cast<int>(measured.size());
        if (measured.empty())
        {
            std::fprintf(stderr, "latency_bench: no frame was drawn (was the port found?)\n");
            exitCode = 1;
            return;
        }
        std::sort(measured.begin(), measured.end());
        auto at = [&](double q) {
            return measured[std::min(measured.size() - 1, static_cast<size_t>(q * measured.size()))];
        };
        const double target = 1000.0 / run.rate + 5.0;
        const double p99 = at(0.99);
        std::printf("latency, frame written to wave sample drawn, %.0f frames/s, %zu frames"
                    " (%d not drawn)\n",
                    run.rate, measured.size(), missing);
        std::printf("  p50 %.2f ms   p90 %.2f ms   p99 %.2f ms   worst %.2f ms\n", at(0.5), at(0.9), p99,
                    measured.back());
        const std::string what = "p99 latency, " + std::to_string(int(run.rate)) + " frames/s";
        char limit[32];
        std::snprintf(limit, sizeof limit, "<= %.1f ms", target);
        std::printf("%-62s %11.2f ms %14s  %s\n", what.c_str(), p99, limit,
                    p99 <= target ? "ok" : "MISSED");
    }

    Run run;
    CSimPort port;
    std::string portDir;
    LatencyFrame* frame = nullptr;
    std::thread writer;
    wxTimer timer;
    int graceTicks = 0;
    int exitCode = 0;
};
} // namespace

wxIMPLEMENT_APP(LatencyApp);
