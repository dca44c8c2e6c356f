#pragma once

#include <cstdint>
#include <random>
#include <vector>

#include "oximeter_sim/frame_encoder.h"
#include "oximeter_sim/sim_scenario.h"

// The bytes the simulator sends for options, made in-process: `frames`
// frames at the options' rate, with its noise after every third frame when
// options ask for it, and without the first `skip` bytes (a line heard from
// the middle of a frame).
inline std::vector<uint8_t> SimulatedBytes(const SimOptions& options, int frames, int skip = 0)
{
    CSimSignal signal(options);
    std::mt19937 noise(options.seed);
    std::vector<uint8_t> out;
    for (int k = 0; k < frames; ++k)
    {
        uint8_t frame[SIM_FRAME_BYTES];
        EncodeOximeterFrame(signal.Next(k / options.rate), frame);
        out.insert(out.end(), frame, frame + SIM_FRAME_BYTES);
        if (options.noise && k % SIM_NOISE_EVERY == SIM_NOISE_EVERY - 1)
        {
            const int extra = 1 + static_cast<int>(noise() % SIM_NOISE_MAX);
            for (int i = 0; i < extra; ++i)
                out.push_back(static_cast<uint8_t>(noise()));
        }
    }
    out.erase(out.begin(), out.begin() + std::min<size_t>(out.size(), static_cast<size_t>(skip)));
    return out;
}

// The simulator's options for one of its scenarios.
inline SimOptions SimScenario(SimTrend trend, int signalPercent = 100, bool noise = false, unsigned seed = 1)
{
    SimOptions o;
    o.trend = trend;
    o.signalPercent = signalPercent;
    o.noise = noise;
    o.seed = seed;
    return o;
}

// Random bytes from a fixed seed.
inline std::vector<uint8_t> RandomBytes(size_t count, unsigned seed)
{
    std::mt19937 random(seed);
    std::vector<uint8_t> out(count);
    for (uint8_t& b : out)
        b = static_cast<uint8_t>(random());
    return out;
}
