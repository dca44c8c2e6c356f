/*
 * Ranks a condition that holds and tells whether its visible signal is lit at a given instant.
 */
#include "alarm/alarm_priority.h"

AlarmPriority ConditionPriority(AlarmKind kind, int depth, int spo2HighBelow)
{
    if (IsTechnicalAlarm(kind))
        return AlarmPriority::Low;
    // With spo2HighBelow 10, depth 10 is High and depth 9 is Medium.
    if (kind == AlarmKind::Spo2Low && depth >= spo2HighBelow)
        return AlarmPriority::High;
    return AlarmPriority::Medium;
}

bool AlarmSignalLit(AlarmPriority priority, std::chrono::steady_clock::time_point now)
{
    if (priority == AlarmPriority::None)
        return false;
    if (priority == AlarmPriority::Low)
        return true;
    const std::chrono::milliseconds half =
        priority == AlarmPriority::High ? HIGH_FLASH_HALF_PERIOD : MEDIUM_FLASH_HALF_PERIOD;
    const auto since = std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch());
    // Half-periods are counted from the clock's epoch. High at 600 ms falls in half 2 and is lit;
    // at 800 ms it falls in half 3 and is dark.
    return (since / half) % 2 == 0;
}
