// The data path without drawing: bytes as the reader hands them over,
// through the slot's byte queue, the frame scan and the ring's decoder, as
// the device monitor runs them (one thread plays both sides here).

#include <benchmark/benchmark.h>

#include <cstring>
#include <random>
#include <vector>

#include "alloc_counter.h"
#include "bench_report.h"
#include "device/device_monitor.h"
#include "device/packet_ring.h"
#include "oximeter_sim/sim_scenario.h"

namespace
{
constexpr int READER_CHUNK = 16;  // the reader hands over up to 16 bytes
constexpr int STREAM_SECONDS = 10;
constexpr int FRAMES_PER_SECOND = 349;  // what 19200 baud carries

struct Stream
{
    std::vector<uint8_t> bytes;
    int frames = 0;
};

// Ten seconds of a tachycardia scenario at the highest rate, with the
// simulator's line noise (1 to 4 stray bytes after every third frame).
const Stream& SimulatedStream()
{
    static const Stream stream = [] {
        Stream s;
        SimOptions options;
        options.trend = SimTrend::Tachy;
        CSimSignal signal(options);
        std::mt19937 noise(1);
        const int total = STREAM_SECONDS * FRAMES_PER_SECOND;
        for (int f = 0; f < total; ++f)
        {
            uint8_t frame[SIM_FRAME_BYTES];
            EncodeOximeterFrame(signal.Next(f / double(FRAMES_PER_SECOND)), frame);
            s.bytes.insert(s.bytes.end(), frame, frame + SIM_FRAME_BYTES);
            if (f % SIM_NOISE_EVERY == SIM_NOISE_EVERY - 1)
                for (int k = 1 + static_cast<int>(noise() % SIM_NOISE_MAX); k > 0; --k)
                    s.bytes.push_back(static_cast<uint8_t>(noise()));
        }
        s.frames = total;
        return s;
    }();
    return stream;
}

// Decodes each frame the monitor reports into a ring, as the session does,
// and counts them; the per-frame report is where the views would advance.
class CountingObserver : public DeviceMonitorObserver
{
public:
    void OnSlotChanged(int) override {}
    void OnFrame(int, const uint8_t* frame5, int64_t arrivalSecond) override
    {
        ++decoded;
        benchmark::DoNotOptimize(ring.Decode(frame5, arrivalSecond));
        benchmark::DoNotOptimize(ring.Current());
    }
    void OnSessionEnded(int, int) override {}
    void OnConnectFailed(int) override {}

    int decoded = 0;
    CPacketRing ring;
};

void BM_DataPathPerFrame(benchmark::State& state)
{
    const Stream& stream = SimulatedStream();
    CountingObserver observer;
    // The posted call is answered at once, as the GUI thread would later.
    bool posted = false;
    DeviceMonitor monitor(observer, [&posted](const std::function<void()>&) { posted = true; });
    monitor.SetState(0, SlotState::Live);
    const int length = static_cast<int>(stream.bytes.size());
    StartCountingAllocations();
    for (auto _ : state)
    {
        for (int at = 0; at < length; at += READER_CHUNK)
        {
            monitor.PushBytes(0, stream.bytes.data() + at, std::min(READER_CHUNK, length - at));
            if (posted)
            {
                posted = false;
                monitor.DrainAll();
            }
        }
    }
    const uint64_t allocations = StopCountingAllocations();
    if (observer.decoded != stream.frames * static_cast<int>(state.iterations()))
        state.SkipWithError("frames lost in the scan");
    state.counters["allocs"] = static_cast<double>(allocations);
    state.counters["frames"] = stream.frames;
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * length);
}
BENCHMARK(BM_DataPathPerFrame)->Unit(benchmark::kMicrosecond);

const bool registered = [] {
    AddTimeTarget("BM_DataPathPerFrame", "data path: bytes -> queue -> ScanFrames -> Decode, per frame",
                  STREAM_SECONDS * FRAMES_PER_SECOND, 2, "us");
    AddCounterTarget("BM_DataPathPerFrame", "allocs", "data path: allocations while timed", 0);
    return true;
}();
} // namespace
