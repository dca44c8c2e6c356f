#pragma once

#include <algorithm>

constexpr int DEFAULT_SPO2_LIMIT = 70;   // alarm while the SpO2 is below it
constexpr int DEFAULT_PULSE_LIMIT = 180; // alarm while the pulse rate is above it
// Alarm while the pulse rate of a valid reading is below it; 0: no such alarm.
constexpr int DEFAULT_PULSE_LOW_LIMIT = 0;
// A device sends at most 255 bpm, so a pulse limit of 255 could never be
// passed: the highest limit that can still raise the alarm.
constexpr int MAX_PULSE_LIMIT = 254;
// A reading below 35 bpm counts as no reading (probe off), so a low limit
// must lie above 35 to be reached by a valid one.
constexpr int MIN_PULSE_LOW_LIMIT = 36;

// The levels the physiological alarms of one device are judged against.
// New limits join as fields with their default and, where a level can be
// set that would never alarm, a setter that keeps it in reach.
//
// Thread rules: a plain value.
struct AlarmLimits
{
    int spo2Low = DEFAULT_SPO2_LIMIT;
    int pulseHigh = DEFAULT_PULSE_LIMIT;
    int pulseLow = DEFAULT_PULSE_LOW_LIMIT;

    void SetSpo2Low(int level) { spo2Low = level; }
    // The top of the pulse axis would switch the alarm off unseen.
    void SetPulseHigh(int level) { pulseHigh = std::min(level, MAX_PULSE_LIMIT); }
    // 0 (or less) switches the low pulse alarm off; a level no valid reading
    // can fall below is raised to the lowest that can alarm.
    void SetPulseLow(int level) { pulseLow = level <= 0 ? 0 : std::max(level, MIN_PULSE_LOW_LIMIT); }
    bool HasPulseLow() const { return pulseLow > 0; }

    bool operator==(const AlarmLimits& other) const
    {
        return spo2Low == other.spo2Low && pulseHigh == other.pulseHigh && pulseLow == other.pulseLow;
    }
    bool operator!=(const AlarmLimits& other) const { return !(*this == other); }
};
