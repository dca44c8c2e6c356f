#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

// The tone pulses of a recorded or generated alarm signal: stretches whose
// level (RMS over 5 ms blocks) stays above a threshold, in milliseconds
// from the first sample. Gaps shorter than 20 ms are bridged.
struct SignalPulse
{
    double startMs;
    double lengthMs;
};

std::vector<SignalPulse> FindPulses(const std::vector<int16_t>& samples, int sampleRate);

// Pulses grouped into bursts: a gap of more than a second starts a new one.
std::vector<std::vector<SignalPulse>> GroupBursts(const std::vector<SignalPulse>& pulses);

// Power of the frequency hz in the samples (Goertzel), relative to the
// signal's total power: about 0.5 x the share of that sine in the signal.
double ToneShare(const int16_t* samples, size_t count, int sampleRate, double hz);
