/*
 * Tracks each alarm kind of one device as a Condition and logs its starts and ends, all through
 * Set. Start resets the conditions and the log. OnFrame and Tick then move the two clocks,
 * lastFrame and probeClock, that decide the technical conditions, while EvaluateLimits judges
 * readings. OnFrame, EvaluateLimits, Tick and Stop change nothing while not running.
 */
#include "alarm/device_alarms.h"

DeviceAlarms::DeviceAlarms(int device) : device(device) {}

AlarmConditions DeviceAlarms::Conditions() const
{
    AlarmConditions now;
    for (int k = 0; k < ALARM_KIND_COUNT; ++k)
        now.active[k] = conditions[k].active;
    return now;
}

void DeviceAlarms::Set(AlarmKind kind, bool on, const AlarmInstant& now, int value)
{
    Condition& c = conditions[Index(kind)];
    // Only a change is acted on, so the log holds transitions only. Each start takes the next
    // value of a counter shared by all kinds and never reset, not even by Start, so every start
    // gets a new occurrence.
    if (c.active == on)
        return;
    c.active = on;
    c.depth = 0;
    if (on)
    {
        c.occurrence = ++occurrences;
        c.since = now.tick;
    }
    log.Add(AlarmLogEntry{device, kind, on, now.wall, IsTechnicalAlarm(kind) ? ALARM_NO_VALUE : value});
}

void DeviceAlarms::Start(const AlarmInstant& now)
{
    conditions = {};
    log.Clear();
    running = true;
    lastFrame = now.tick;
    probeClock = now.tick;
}

void DeviceAlarms::OnFrame(const AlarmInstant& now, bool validReading)
{
    if (!running)
        return;
    // The first frame after a silence ends No data and restarts the Check probe clock, so the 10 s
    // for Check probe count from this frame.
    if (IsActive(AlarmKind::NoData))
    {
        Set(AlarmKind::NoData, false, now, ALARM_NO_VALUE);
        probeClock = now.tick;
    }
    lastFrame = now.tick;
    if (validReading)
    {
        probeClock = now.tick;
        Set(AlarmKind::CheckProbe, false, now, ALARM_NO_VALUE);
    }
}

void DeviceAlarms::EvaluateLimits(const AlarmInstant& now, int spo2, bool validReading, int pulse,
                                  const AlarmLimits& limits)
{
    if (!running || IsActive(AlarmKind::NoData))
        return;
    // Depth is the limit minus the reading: an SpO2 limit of 90 and a reading of 85 give 5. An
    // invalid reading gives 0, which ends the condition.
    SetJudged(AlarmKind::Spo2Low, validReading ? limits.spo2Low - spo2 : 0, now, spo2);
    // The pulse-high test does not wait for a valid reading. A low pulse does:
    // without one the device reports 0 (probe off), which is Check probe,
    // not a slow heart.
    SetJudged(AlarmKind::PulseHigh, pulse - limits.pulseHigh, now, pulse);
    SetJudged(AlarmKind::PulseLow, validReading ? limits.pulseLow - pulse : 0, now, pulse);
}

void DeviceAlarms::SetJudged(AlarmKind kind, int depth, const AlarmInstant& now, int value)
{
    const bool on = depth > 0;
    Set(kind, on, now, value);
    // Set zeroes the depth only on a change, so the depth is written after it to follow every
    // reading while the condition holds.
    conditions[Index(kind)].depth = on ? depth : 0;
}

void DeviceAlarms::Tick(const AlarmInstant& now)
{
    if (!running)
        return;
    // With no frame for the detection time, the other conditions end first and the method returns,
    // so Check probe is never started alongside No data.
    if (now.tick - lastFrame >= TECHNICAL_ALARM_DETECTION)
    {
        Set(AlarmKind::Spo2Low, false, now, ALARM_NO_VALUE);
        Set(AlarmKind::PulseHigh, false, now, ALARM_NO_VALUE);
        Set(AlarmKind::PulseLow, false, now, ALARM_NO_VALUE);
        Set(AlarmKind::CheckProbe, false, now, ALARM_NO_VALUE);
        Set(AlarmKind::NoData, true, now, ALARM_NO_VALUE);
        return;
    }
    if (now.tick - probeClock >= TECHNICAL_ALARM_DETECTION)
        Set(AlarmKind::CheckProbe, true, now, ALARM_NO_VALUE);
}

void DeviceAlarms::Stop(const AlarmInstant& now)
{
    if (!running)
        return;
    for (int k = 0; k < ALARM_KIND_COUNT; ++k)
        Set(static_cast<AlarmKind>(k), false, now, ALARM_NO_VALUE);
    running = false;
}
