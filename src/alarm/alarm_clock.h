#pragma once

#include <chrono>

// Time for the alarm logic: a steady tick that measures the delays and
// detection times (it never jumps), and the calendar time that goes into the
// alarm log. Handed in, so tests run hours of alarms in no time.

struct AlarmInstant
{
    std::chrono::steady_clock::time_point tick;
    std::chrono::system_clock::time_point wall;
};

class AlarmClock
{
public:
    virtual ~AlarmClock() = default;
    virtual AlarmInstant Now() const = 0;
};

// The machine's clocks.
class SystemAlarmClock : public AlarmClock
{
public:
    AlarmInstant Now() const override
    {
        return {std::chrono::steady_clock::now(), std::chrono::system_clock::now()};
    }
};

// The process's machine clocks, for owners that live as long as anything.
inline const AlarmClock& MachineAlarmClock()
{
    static const SystemAlarmClock clock;
    return clock;
}
