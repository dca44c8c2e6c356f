#pragma once

#include <chrono>

#include "alarm/alarm_log.h"

// How urgent an alarm is: what it sounds and how its device's view and
// button show it. Technical alarms are low; a physiological one is medium,
// and an SpO2 alarm is high while the reading lies far below its limit.
enum class AlarmPriority : unsigned char
{
    None = 0,
    Low = 1,
    Medium = 2,
    High = 3,
};

// The priority of a condition that holds. depth: how far the reading that
// judged it lies past its limit (points of SpO2 below, bpm above); 0 for
// technical conditions. An SpO2 condition is high once the reading is
// spo2HighBelow points or more below its limit.
AlarmPriority ConditionPriority(AlarmKind kind, int depth, int spo2HighBelow);

// Flashing of the visible alarm signal, from a steady clock so that every
// view flashes in step and a test moves the clock by hand: high priority
// lit and dark a quarter second each (2 Hz), medium a second each (0.5 Hz),
// low steady. True while the signal is in its lit half.
constexpr std::chrono::milliseconds HIGH_FLASH_HALF_PERIOD{250};
constexpr std::chrono::milliseconds MEDIUM_FLASH_HALF_PERIOD{1000};
bool AlarmSignalLit(AlarmPriority priority, std::chrono::steady_clock::time_point now);
