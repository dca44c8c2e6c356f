/*
 * Names each alarm kind for files and keeps a log of bounded size.
 */
#include "alarm/alarm_log.h"

const char* AlarmKindName(AlarmKind kind)
{
    switch (kind)
    {
    case AlarmKind::Spo2Low:
        return "spo2-low";
    case AlarmKind::PulseHigh:
        return "pulse-high";
    case AlarmKind::PulseLow:
        return "pulse-low";
    case AlarmKind::NoData:
        return "no-data";
    case AlarmKind::CheckProbe:
        return "check-probe";
    }
    return "";
}

void AlarmLog::Add(const AlarmLogEntry& entry)
{
    // At capacity the oldest entry goes first, so the size never exceeds ALARM_LOG_CAPACITY.
    if (entries.size() >= ALARM_LOG_CAPACITY)
        entries.pop_front();
    entries.push_back(entry);
}
