#pragma once

#include <chrono>
#include <vector>

#include "alarm/alarm_priority.h"
#include "alarm/alarm_settings.h"
#include "alarm/device_alarms.h"

constexpr std::chrono::seconds AUDIO_PAUSE_LENGTH{120};

// Decides from the conditions that hold on all devices what sounds now:
// a physiological condition once it has held for the alarm delay (medium,
// or high while the SpO2 lies far below its limit), a technical one at once
// (low; its detection time has passed already); the highest priority wins. The audio pause silences everything for 120 s; a condition
// that did not hold when the pause began ends it, as does a second press.
//
// Thread rules: plain state of one owner, on one thread.
class AudioAlarmControl
{
public:
    explicit AudioAlarmControl(const AlarmSettings& settings = AlarmSettings());

    // The priority to sound at now for the conditions active; also ends a
    // pause that ran out or that a new condition broke.
    AlarmPriority Evaluate(std::chrono::steady_clock::time_point now,
                           const std::vector<ActiveAlarm>& active);

    // The pause button: starts a pause for the conditions active, or ends
    // the running one.
    void TogglePause(std::chrono::steady_clock::time_point now,
                     const std::vector<ActiveAlarm>& active);
    bool IsPaused() const { return paused; }
    // Whole seconds left of the pause (0 when none runs), rounded up.
    int PauseSecondsLeft(std::chrono::steady_clock::time_point now) const;

    const AlarmSettings& Settings() const { return settings; }
    // The pause, if one runs, goes on.
    void ChangeSettings(const AlarmSettings& to) { settings = to; }

private:
    static bool SameCondition(const ActiveAlarm& a, const ActiveAlarm& b)
    {
        return a.device == b.device && a.kind == b.kind && a.occurrence == b.occurrence;
    }

    AlarmSettings settings;
    bool paused = false;
    std::chrono::steady_clock::time_point pauseEnd;
    std::vector<ActiveAlarm> pausedConditions;
};
