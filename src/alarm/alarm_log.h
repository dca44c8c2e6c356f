#pragma once

#include <chrono>
#include <cstddef>
#include <deque>

// The alarms of one device session as they began and ended, for whoever
// writes the session out (a journal, an export with annotations). Nothing
// here touches the session files.
//
// Thread rules: plain values; a log belongs to the one owner that fills it.

enum class AlarmKind : unsigned char
{
    Spo2Low,     // physiological: SpO2 below its limit (valid reading)
    PulseHigh,   // physiological: pulse rate above its limit
    PulseLow,    // physiological: pulse rate below its limit (valid reading)
    NoData,      // technical: the port is open but no synced frame for 10 s
    CheckProbe,  // technical: frames arrive but no valid reading for 10 s
};
constexpr int ALARM_KIND_COUNT = 5;

// Technical alarms report the equipment, physiological ones the patient.
inline bool IsTechnicalAlarm(AlarmKind kind)
{
    return kind == AlarmKind::NoData || kind == AlarmKind::CheckProbe;
}

// A short English name that does not change with the language ("spo2-low",
// "pulse-high", "pulse-low", "no-data", "check-probe"), for files.
const char* AlarmKindName(AlarmKind kind);

// Marks an entry without a measured value.
constexpr int ALARM_NO_VALUE = -1;

struct AlarmLogEntry
{
    int device = 0;       // slot index, 0..3
    AlarmKind kind = AlarmKind::Spo2Low;
    bool start = true;    // true: the condition began; false: it ended
    std::chrono::system_clock::time_point time;  // calendar time of the change
    // Spo2Low: the SpO2 (%), PulseHigh, PulseLow: the pulse rate (bpm) of the reading
    // that started or ended the condition; ALARM_NO_VALUE for technical
    // alarms and for a condition ended by the end of the session.
    int value = ALARM_NO_VALUE;
};

// Entries oldest first. Holds at most ALARM_LOG_CAPACITY entries: a session
// of many hours that flaps around a limit drops its oldest entries rather
// than grow without end.
constexpr size_t ALARM_LOG_CAPACITY = 100000;

class AlarmLog
{
public:
    void Add(const AlarmLogEntry& entry);
    void Clear() { entries.clear(); }

    const std::deque<AlarmLogEntry>& Entries() const { return entries; }
    size_t Size() const { return entries.size(); }
    bool Empty() const { return entries.empty(); }

private:
    std::deque<AlarmLogEntry> entries;
};
