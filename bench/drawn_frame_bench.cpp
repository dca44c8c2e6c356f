// A drawn frame: one decoded frame's wave sample and pulse panel drawn into
// a 400 x 300 view's canvas and brought onto a shown window, as the data
// path does for every frame it draws (RefreshRect, Update, and a paint
// handler that copies the canvas with PaintArea).

#include <benchmark/benchmark.h>

#include <ctime>
#include <vector>

#include <wx/dcclient.h>
#include <wx/evtloop.h>
#include <wx/frame.h>

#include "alloc_counter.h"
#include "bench_report.h"
#include "device/packet_ring.h"
#include "display/device_display.h"
#include "oximeter_sim/frame_encoder.h"
#include "oximeter_sim/sim_scenario.h"

namespace
{
constexpr int VIEW_WIDTH = 400;
constexpr int VIEW_HEIGHT = 300;
constexpr int FRAMES_PER_SECOND = 60;
constexpr int STREAM_FRAMES = 60 * FRAMES_PER_SECOND;

// A window holding one view, painted as the monitor's frame paints.
class ViewWindow : public wxFrame
{
public:
    ViewWindow()
        : wxFrame(nullptr, wxID_ANY, "drawn frame"),
          view(wxRect(0, 0, VIEW_WIDTH, VIEW_HEIGHT), " < 1 > ", wxColour(0, 255, 0),
               wxColour(255, 255, 0))
    {
        SetClientSize(VIEW_WIDTH, VIEW_HEIGHT);
        SetBackgroundStyle(wxBG_STYLE_PAINT);
        Bind(wxEVT_PAINT, [this](wxPaintEvent&) {
            wxPaintDC dc(this);
            for (wxRegionIterator it(GetUpdateRegion()); it; ++it)
                view.PaintArea(dc, it.GetRect());
            ++paints;
        });
    }

    CDeviceDisplay view;
    long paints = 0;
};

double ThreadCpuSeconds()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

// Shows the window and runs the event loop until it has been painted once:
// before it is mapped, Update paints nothing.
void ShowAndWaitForPaint(ViewWindow& window, wxGUIEventLoop& loop)
{
    window.Show();
    window.Refresh(false);
    for (int spins = 0; window.paints == 0 && spins < 500; ++spins)
        loop.DispatchTimeout(10);
}

// A minute of a steady reading at 60 frames a second, one 5-byte frame each.
std::vector<uint8_t> SteadyFrames()
{
    SimOptions options;
    CSimSignal signal(options);
    std::vector<uint8_t> bytes(STREAM_FRAMES * SIM_FRAME_BYTES);
    for (int f = 0; f < STREAM_FRAMES; ++f)
        EncodeOximeterFrame(signal.Next(f / double(FRAMES_PER_SECOND)), &bytes[f * SIM_FRAME_BYTES]);
    return bytes;
}

// What the data path does for a drawn frame before it returns to the event
// loop: to the canvas and the dirty areas marked. The toolkit paints them
// later at the display's pace (BM_DrawnFramePainted measures one such paint).
void BM_DrawnFrame(benchmark::State& state)
{
    const std::vector<uint8_t> frames = SteadyFrames();
    auto* window = new ViewWindow;
    wxGUIEventLoop loop;
    wxEventLoopActivator activator(&loop);
    ShowAndWaitForPaint(*window, loop);
    CPacketRing ring;
    int f = 0;
    for (auto _ : state)
    {
        const unsigned records = ring.Count();
        ring.Decode(&frames[f * SIM_FRAME_BYTES]);
        f = (f + 1) % STREAM_FRAMES;
        ViewAreas areas;
        window->view.AdvanceOnCanvas(ring, ring.Count() != records, areas);
        for (const wxRect& area : areas)
            window->RefreshRect(area, false);
    }
    window->Destroy();
}
BENCHMARK(BM_DrawnFrame)->Unit(benchmark::kMicrosecond);

// The drawing alone: the wave strip and the pulse panel into the canvas, the
// areas returned but not brought to a window. The rest of a drawn frame's
// cost is the toolkit's paint cycle, which the bare reference program of
// bench/monitor.sh pays too.
void BM_DrawnFrameCanvasOnly(benchmark::State& state)
{
    const std::vector<uint8_t> frames = SteadyFrames();
    CDeviceDisplay view(wxRect(0, 0, VIEW_WIDTH, VIEW_HEIGHT), " < 1 > ", wxColour(0, 255, 0),
                        wxColour(255, 255, 0));
    CPacketRing ring([] { return int64_t(1); });
    int f = 0;
    int count = 0;
    StartCountingAllocations();
    for (auto _ : state)
    {
        ring.Decode(&frames[f * SIM_FRAME_BYTES]);
        f = (f + 1) % STREAM_FRAMES;
        ViewAreas areas;
        view.AdvanceOnCanvas(ring, false, areas);
        count += areas.count;
    }
    state.counters["allocs_per_frame"] =
        static_cast<double>(StopCountingAllocations()) / static_cast<double>(state.iterations());
    benchmark::DoNotOptimize(count);
}
BENCHMARK(BM_DrawnFrameCanvasOnly)->Unit(benchmark::kMicrosecond);

// As above and on until the paint handler has copied the areas onto the
// window. wxGTK3 paints only from the event loop, at the pace of the
// toolkit's frame clock, so the wall time per frame is mostly waiting: the
// figure is the GUI thread's CPU time, the paint included.
void BM_DrawnFramePainted(benchmark::State& state)
{
    const std::vector<uint8_t> frames = SteadyFrames();
    auto* window = new ViewWindow;
    wxGUIEventLoop loop;
    wxEventLoopActivator activator(&loop);
    ShowAndWaitForPaint(*window, loop);
    CPacketRing ring;
    int f = 0;
    long unpainted = 0;
    for (auto _ : state)
    {
        const double start = ThreadCpuSeconds();
        const long paints = window->paints;
        const unsigned records = ring.Count();
        ring.Decode(&frames[f * SIM_FRAME_BYTES]);
        f = (f + 1) % STREAM_FRAMES;
        ViewAreas areas;
        window->view.AdvanceOnCanvas(ring, ring.Count() != records, areas);
        for (const wxRect& area : areas)
            window->RefreshRect(area, false);
        for (int spins = 0; window->paints == paints && spins < 1000; ++spins)
            loop.DispatchTimeout(10);
        if (window->paints == paints)
            ++unpainted;
        state.SetIterationTime(ThreadCpuSeconds() - start);
    }
    state.counters["unpainted"] = double(unpainted);
    window->Destroy();
}
BENCHMARK(BM_DrawnFramePainted)->UseManualTime()->Iterations(600)->Unit(benchmark::kMicrosecond);

// A frame that is not drawn: every shown view draws each frame, so these
// are the frames of the views hidden while one is shown alone. Decoded into
// the ring, the view's state advanced (the wave sample kept for when the
// view is shown again) and the slot state taken from the alarm test, with no
// record stored (records come once a second and cost the chart's rebuild,
// measured on its own).
void BM_UndrawnFrame(benchmark::State& state)
{
    const std::vector<uint8_t> frames = SteadyFrames();
    CDeviceDisplay view(wxRect(0, 0, VIEW_WIDTH, VIEW_HEIGHT), " < 1 > ", wxColour(0, 255, 0),
                        wxColour(255, 255, 0));
    view.SetActive(false);
    CPacketRing ring([] { return int64_t(1); });
    int f = 0;
    int alarms = 0;
    StartCountingAllocations();
    for (auto _ : state)
    {
        const uint8_t* frame = &frames[f * SIM_FRAME_BYTES];
        ScanFrames(frame, SIM_FRAME_BYTES, [&](const uint8_t* synced) { ring.Decode(synced); });
        f = (f + 1) % STREAM_FRAMES;
        view.Update(nullptr, ring, false);
        alarms += view.HasAlarm();
    }
    state.counters["allocs_per_frame"] =
        static_cast<double>(StopCountingAllocations()) / static_cast<double>(state.iterations());
    benchmark::DoNotOptimize(alarms);
}
BENCHMARK(BM_UndrawnFrame)->Unit(benchmark::kMicrosecond);

const bool registered = [] {
    AddTimeTarget("BM_UndrawnFrame", "frame not drawn (view hidden): ScanFrames, Decode, view state", 1, 2,
                  "us");
    AddCounterTarget("BM_UndrawnFrame", "allocs_per_frame", "frame not drawn: allocations per frame", 0);
    AddTimeTarget("BM_DrawnFrameCanvasOnly", "drawn frame, 400 x 300 view, into the canvas only", 1,
                  200, "us");
    AddTimeTarget("BM_DrawnFrame", "drawn frame, 400 x 300 view, to the canvas, areas marked dirty", 1, 200,
                  "us");
    AddTimeTarget("BM_DrawnFramePainted/iterations:600/manual_time",
                  "drawn frame, 400 x 300 view, painted (CPU)", 1, 200, "us");
    return true;
}();
} // namespace
