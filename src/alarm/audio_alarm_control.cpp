/*
 * Turns the active conditions into one priority and runs the audio pause. Only Evaluate and
 * TogglePause clear a pause, so IsPaused stays true past pauseEnd until Evaluate runs with the
 * current conditions.
 */
#include "alarm/audio_alarm_control.h"

#include <algorithm>

AudioAlarmControl::AudioAlarmControl(const AlarmSettings& settings) : settings(settings) {}

AlarmPriority AudioAlarmControl::Evaluate(std::chrono::steady_clock::time_point now,
                                          const std::vector<ActiveAlarm>& active)
{
    if (paused)
    {
        // Conditions match on device, kind and occurrence. A condition that ended and began again
        // during the pause therefore counts as new. Conditions that merely ended do not break the
        // pause.
        const bool anyNew = std::any_of(active.begin(), active.end(), [this](const ActiveAlarm& a) {
            return std::none_of(pausedConditions.begin(), pausedConditions.end(),
                                [&a](const ActiveAlarm& p) { return SameCondition(a, p); });
        });
        if (now >= pauseEnd || anyNew)
        {
            paused = false;
            pausedConditions.clear();
        }
    }
    if (paused || !settings.sound)
        return AlarmPriority::None;

    AlarmPriority priority = AlarmPriority::None;
    const std::chrono::seconds delay(settings.delaySeconds);
    for (const ActiveAlarm& a : active)
    {
        // Technical conditions count at once; physiological ones count only after holding for the
        // delay. With no active conditions the result stays None.
        if (IsTechnicalAlarm(a.kind) || now - a.since >= delay)
            priority = std::max(priority, ConditionPriority(a.kind, a.depth, settings.spo2HighBelow));
    }
    return priority;
}

void AudioAlarmControl::TogglePause(std::chrono::steady_clock::time_point now,
                                    const std::vector<ActiveAlarm>& active)
{
    if (paused)
    {
        paused = false;
        pausedConditions.clear();
        return;
    }
    paused = true;
    pauseEnd = now + AUDIO_PAUSE_LENGTH;
    pausedConditions = active;
}

int AudioAlarmControl::PauseSecondsLeft(std::chrono::steady_clock::time_point now) const
{
    if (!paused || now >= pauseEnd)
        return 0;
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(pauseEnd - now).count();
    // Rounds up: 1500 ms left gives 2, and 1 ms gives 1.
    return static_cast<int>((left + 999) / 1000);
}
