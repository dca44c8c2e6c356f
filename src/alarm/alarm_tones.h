#pragma once

#include <cstddef>
#include <cstdint>

#include "alarm/alarm_settings.h"
#include "alarm/audio_alarm_control.h"

// The audible alarm signals, made by the program as 16-bit mono samples.
//
// Each pulse is a tone of a fundamental and four harmonics with 20 ms rise
// and fall ramps, at a moderate standard level (peaks at a quarter of full
// scale) scaled by the volume:
//   high priority:   659 Hz; bursts of five 200 ms pulses, 150 ms apart,
//                    starting every 3 s
//   medium priority: 523 Hz; bursts of three 200 ms pulses, 150 ms apart,
//                    starting every 5 s
//   low priority:    392 Hz; bursts of two 200 ms pulses, 150 ms apart,
//                    starting every 16 s
// A change of priority starts the new signal with a burst at once.
//
// Thread rules: plain state; one thread fills at a time.

struct AlarmPattern
{
    double fundamentalHz;
    int pulses;
    int pulseMs;
    int gapMs;     // silence between the pulses of a burst
    int periodMs;  // from the start of one burst to the start of the next
};

// The pattern of a priority other than None.
const AlarmPattern& AlarmPatternOf(AlarmPriority priority);

constexpr int ALARM_RAMP_MS = 20;
constexpr double ALARM_PEAK_LEVEL = 0.25;  // of full scale

class AlarmToneGenerator
{
public:
    explicit AlarmToneGenerator(int sampleRate);

    // From the next sample on; a change starts the pattern anew.
    void SetPriority(AlarmPriority priority);
    AlarmPriority Priority() const { return priority; }
    // Per cent of the standard level (clamped to ALARM_VOLUME_MIN..MAX),
    // from the next sample on.
    void SetVolume(int percent);

    // The next count samples.
    void Fill(int16_t* out, size_t count);

private:
    double SampleAt(long long index) const;

    int sampleRate;
    AlarmPriority priority = AlarmPriority::None;
    long long position = 0;  // samples since the pattern started
    double unitPeak = 1;     // peak of the summed harmonics
    double normalise = 1;    // scales the summed harmonics to the peak level
};
