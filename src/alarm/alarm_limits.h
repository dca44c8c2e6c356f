#pragma once

#include <algorithm>

constexpr int DEFAULT_SPO2_LIMIT = 70;   // alarm while the SpO2 is below it
constexpr int DEFAULT_PULSE_LIMIT = 180; // alarm while the pulse rate is above it
// A device sends at most 255 bpm, so a pulse limit of 255 could never be
// passed: the highest limit that can still raise the alarm.
constexpr int MAX_PULSE_LIMIT = 254;

// The levels the physiological alarms of one device are judged against.
// New limits join as fields with their default and, where a level can be
// set that would never alarm, a setter that keeps it in reach.
//
// Thread rules: a plain value.
struct AlarmLimits
{
    int spo2Low = DEFAULT_SPO2_LIMIT;
    int pulseHigh = DEFAULT_PULSE_LIMIT;

    void SetSpo2Low(int level) { spo2Low = level; }
    // The top of the pulse axis would switch the alarm off unseen.
    void SetPulseHigh(int level) { pulseHigh = std::min(level, MAX_PULSE_LIMIT); }

    bool operator==(const AlarmLimits& other) const
    {
        return spo2Low == other.spo2Low && pulseHigh == other.pulseHigh;
    }
    bool operator!=(const AlarmLimits& other) const { return !(*this == other); }
};
