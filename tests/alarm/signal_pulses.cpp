/*
 * Turns 16-bit samples into timed tone pulses, groups those pulses into bursts, and measures how
 * strongly one frequency is present, for the alarm tests. FindPulses is applied first to a
 * recording or generated buffer. GroupBursts then works only on its pulse list, so both share the
 * same millisecond timeline that starts at the first sample. ToneShare works on raw samples
 * independently.
 */
#include "signal_pulses.h"

#include <cmath>

namespace
{
constexpr double BLOCK_MS = 5;
constexpr double LEVEL_THRESHOLD = 1000;  // RMS, of 32767 full scale
constexpr double BRIDGE_MS = 20;
} // namespace

std::vector<SignalPulse> FindPulses(const std::vector<int16_t>& samples, int sampleRate)
{
    // Samples per level block: at 44100 Hz, 44100 * 5 / 1000 = 220.5 truncates to 220. Trailing
    // samples that do not fill a whole block are never measured.
    const size_t block = static_cast<size_t>(sampleRate * BLOCK_MS / 1000);
    std::vector<SignalPulse> pulses;
    bool inPulse = false;
    double start = 0;
    double lastLoud = 0;
    for (size_t b = 0; b + block <= samples.size(); b += block)
    {
        double sum = 0;
        for (size_t i = b; i < b + block; ++i)
            sum += static_cast<double>(samples[i]) * samples[i];
        const double ms = b * 1000.0 / sampleRate;
        const bool loud = std::sqrt(sum / block) > LEVEL_THRESHOLD;
        if (loud)
        {
            // lastLoud is the start of the previous loud block, so a difference above 25 ms means
            // more than 20 ms of quiet blocks. With loud blocks at 0 and 25 ms, the quiet 5 to 25
            // ms is bridged; a loud block at 30 ms starts a new pulse.
            if (!inPulse || ms - lastLoud > BRIDGE_MS + BLOCK_MS)
            {
                if (inPulse)
                    pulses.push_back({start, lastLoud + BLOCK_MS - start});
                start = ms;
                inPulse = true;
            }
            lastLoud = ms;
        }
    }
    if (inPulse)
        pulses.push_back({start, lastLoud + BLOCK_MS - start});
    return pulses;
}

std::vector<std::vector<SignalPulse>> GroupBursts(const std::vector<SignalPulse>& pulses)
{
    std::vector<std::vector<SignalPulse>> bursts;
    for (const SignalPulse& p : pulses)
    {
        // The gap is measured from the end of the burst's last pulse, so the pulse lengths do not
        // count towards the one-second limit.
        if (bursts.empty() || p.startMs - (bursts.back().back().startMs + bursts.back().back().lengthMs) > 1000)
            bursts.emplace_back();
        bursts.back().push_back(p);
    }
    return bursts;
}

double ToneShare(const int16_t* samples, size_t count, int sampleRate, double hz)
{
    const double w = 2 * M_PI * hz / sampleRate;
    const double coefficient = 2 * std::cos(w);
    double s1 = 0;
    double s2 = 0;
    double total = 0;
    for (size_t i = 0; i < count; ++i)
    {
        const double s0 = samples[i] + coefficient * s1 - s2;
        s2 = s1;
        s1 = s0;
        total += static_cast<double>(samples[i]) * samples[i];
    }
    const double power = s1 * s1 + s2 * s2 - coefficient * s1 * s2;
    // Silence or a count of zero gives a total of 0, which returns 0 instead of dividing by zero.
    return total > 0 ? power / (total * count / 2.0) : 0;
}
