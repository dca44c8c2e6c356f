#pragma once

#include <chrono>

#include "alarm/alarm_clock.h"

// A clock the test moves by hand; both of its times start at a fixed base.
class ManualAlarmClock : public AlarmClock
{
public:
    AlarmInstant Now() const override { return At(seconds); }
    void Set(double s) { seconds = s; }

    // The instant s seconds after the base.
    static AlarmInstant At(double s)
    {
        const auto d = std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::duration<double>(s));
        return {std::chrono::steady_clock::time_point(std::chrono::hours(1000)) + d,
                std::chrono::system_clock::from_time_t(1700000000) + d};
    }
    // Seconds of a calendar time after the base.
    static double WallSeconds(std::chrono::system_clock::time_point t)
    {
        return std::chrono::duration<double>(t - At(0).wall).count();
    }

private:
    double seconds = 0;
};
