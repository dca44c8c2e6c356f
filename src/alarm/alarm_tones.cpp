/*
 * Synthesises the alarm signals sample by sample. AlarmPatternOf picks a priority's burst timing,
 * SampleAt turns a sample index into a ramped tone of the fundamental and its harmonics, and Fill
 * steps the shared position through that pattern into 16-bit output. The constructor measures the
 * harmonic sum's peak once, and both it and SetVolume scale by that peak.
 */
#include "alarm/alarm_tones.h"

#include <algorithm>
#include <cmath>

namespace
{
const AlarmPattern MEDIUM_PATTERN{523.25, 3, 200, 150, 5000};
const AlarmPattern LOW_PATTERN{392.0, 2, 200, 150, 16000};
const AlarmPattern HIGH_PATTERN{659.25, 5, 200, 150, 3000};

// Relative levels of the fundamental and its harmonics 2..5.
constexpr double HARMONIC_LEVELS[] = {1.0, 0.6, 0.45, 0.35, 0.25};

// Each level multiplies the sine of the matching multiple of the phase: the first level the
// fundamental, the second twice the phase, and so on up to five times.
double Harmonics(double phase)
{
    double sum = 0;
    int n = 1;
    for (double level : HARMONIC_LEVELS)
        sum += level * std::sin(phase * n++);
    return sum;
}

// The peak of the summed harmonics over one period of the fundamental.
double HarmonicsPeak()
{
    constexpr int STEPS = 4096;
    double peak = 0;
    for (int i = 0; i < STEPS; ++i)
        peak = std::max(peak, std::fabs(Harmonics(2 * M_PI * i / STEPS)));
    return peak;
}
} // namespace

const AlarmPattern& AlarmPatternOf(AlarmPriority priority)
{
    // Any priority that is neither High nor Medium gets the low pattern, None included.
    if (priority == AlarmPriority::High)
        return HIGH_PATTERN;
    return priority == AlarmPriority::Medium ? MEDIUM_PATTERN : LOW_PATTERN;
}

AlarmToneGenerator::AlarmToneGenerator(int sampleRate)
    : sampleRate(sampleRate), unitPeak(HarmonicsPeak()), normalise(ALARM_PEAK_LEVEL / unitPeak)
{
}

void AlarmToneGenerator::SetVolume(int percent)
{
    const int p = std::clamp(percent, ALARM_VOLUME_MIN, ALARM_VOLUME_MAX);
    normalise = ALARM_PEAK_LEVEL * p / ALARM_VOLUME_STANDARD / unitPeak;
}

void AlarmToneGenerator::SetPriority(AlarmPriority p)
{
    // Setting the current priority again keeps the position, so a running pattern is not
    // restarted. A change sets position 0, which is the start of the first pulse.
    if (p == priority)
        return;
    priority = p;
    position = 0;
}

double AlarmToneGenerator::SampleAt(long long index) const
{
    const AlarmPattern& pattern = AlarmPatternOf(priority);
    const long long period = static_cast<long long>(pattern.periodMs) * sampleRate / 1000;
    // Example at 48000 Hz, high priority: period 144000, pulse 9600, step 16800 samples. Index
    // 20000 is pulse 1 at offset 3200 and sounds. Index 80000 is pulse 4 at offset 12800, past the
    // pulse, and is silent. Index 90000 is pulse 5, past the burst, and is silent.
    const long long inBurst = index % period;
    const long long pulseLength = static_cast<long long>(pattern.pulseMs) * sampleRate / 1000;
    const long long pulseStep = static_cast<long long>(pattern.pulseMs + pattern.gapMs) * sampleRate / 1000;
    const long long pulse = inBurst / pulseStep;
    const long long inPulse = inBurst % pulseStep;
    if (pulse >= pattern.pulses || inPulse >= pulseLength)
        return 0;

    const long long ramp = static_cast<long long>(ALARM_RAMP_MS) * sampleRate / 1000;
    double envelope = 1;
    if (inPulse < ramp)
        envelope = static_cast<double>(inPulse) / ramp;
    else if (pulseLength - inPulse < ramp)
        envelope = static_cast<double>(pulseLength - inPulse) / ramp;
    // The phase counts from the start of each pulse, so every pulse begins at phase 0 under its
    // rising ramp.
    const double phase = 2 * M_PI * pattern.fundamentalHz * static_cast<double>(inPulse) / sampleRate;
    return envelope * normalise * Harmonics(phase);
}

void AlarmToneGenerator::Fill(int16_t* out, size_t count)
{
    for (size_t i = 0; i < count; ++i)
    {
        // With no priority the output is silence and position does not advance.
        const double v = priority == AlarmPriority::None ? 0 : SampleAt(position++);
        out[i] = static_cast<int16_t>(std::lround(v * 32767));
    }
}
