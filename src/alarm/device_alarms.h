#pragma once

#include <array>
#include <chrono>

#include "alarm/alarm_clock.h"
#include "alarm/alarm_limits.h"
#include "alarm/alarm_log.h"

// Detection time of both technical alarms.
constexpr std::chrono::seconds TECHNICAL_ALARM_DETECTION{10};

// Which alarm conditions of a device hold, one flag per AlarmKind.
struct AlarmConditions
{
    std::array<bool, ALARM_KIND_COUNT> active{};

    bool Has(AlarmKind kind) const { return active[static_cast<int>(kind)]; }
    bool Any() const { return active != std::array<bool, ALARM_KIND_COUNT>{}; }
    bool HasTechnical() const { return Has(AlarmKind::NoData) || Has(AlarmKind::CheckProbe); }
    bool operator==(const AlarmConditions& other) const { return active == other.active; }
    bool operator!=(const AlarmConditions& other) const { return active != other.active; }
};

// One alarm condition that holds now.
struct ActiveAlarm
{
    int device = 0;
    AlarmKind kind = AlarmKind::Spo2Low;
    // Counts the conditions a device has started, so a condition that ends
    // and begins again is a new one.
    unsigned occurrence = 0;
    std::chrono::steady_clock::time_point since;
    // How far the last reading judged lies past the limit (SpO2 points
    // below it, bpm above it); 0 for technical conditions.
    int depth = 0;
};

// The alarm conditions of one device during its session, and their log:
// the one place where a device's alarms are judged. Views and the device
// button show what it found.
//
//   Start            the port opened: the detection times count from here
//   OnFrame          every synced frame, with whether it is a valid reading
//   EvaluateLimits   every stored record: the physiological conditions
//                    against the session's limits: SpO2 below its limit
//                    with a valid reading, pulse above its limit whatever
//                    the validity, pulse below its limit with a valid
//                    reading; how far each reading lies past its limit is
//                    kept for the priority
//   Tick             regularly (at least once a second): the technical
//                    conditions, which depend on time passing with no frame
//   Stop             the session ended: every condition ends
//
// No data (no frame for 10 s) ends the physiological conditions and
// Check probe: nothing current is known then. Check probe needs 10 s of
// frames without a valid reading, counted from the last valid reading or
// from the first frame after a silence.
//
// Thread rules: plain state of one owner, on one thread.
class DeviceAlarms
{
public:
    explicit DeviceAlarms(int device);

    void Start(const AlarmInstant& now);
    void OnFrame(const AlarmInstant& now, bool validReading);
    void EvaluateLimits(const AlarmInstant& now, int spo2, bool validReading, int pulse,
                        const AlarmLimits& limits);
    void Tick(const AlarmInstant& now);
    void Stop(const AlarmInstant& now);

    bool IsRunning() const { return running; }
    bool IsActive(AlarmKind kind) const { return conditions[Index(kind)].active; }
    bool HasTechnicalAlarm() const { return IsActive(AlarmKind::NoData) || IsActive(AlarmKind::CheckProbe); }
    AlarmConditions Conditions() const;
    // The conditions that hold now, in the order of AlarmKind; appended to out.
    template <typename Container>
    void AppendActive(Container& out) const
    {
        for (int k = 0; k < ALARM_KIND_COUNT; ++k)
        {
            if (conditions[k].active)
                out.push_back(ActiveAlarm{device, static_cast<AlarmKind>(k), conditions[k].occurrence,
                                          conditions[k].since, conditions[k].depth});
        }
    }

    // Starts and ends of this session (cleared by Start).
    const AlarmLog& Log() const { return log; }
    int Device() const { return device; }

private:
    struct Condition
    {
        bool active = false;
        unsigned occurrence = 0;
        std::chrono::steady_clock::time_point since;
        int depth = 0;
    };
    static int Index(AlarmKind kind) { return static_cast<int>(kind); }
    void Set(AlarmKind kind, bool on, const AlarmInstant& now, int value);
    // A physiological condition judged on a reading depth past its limit.
    void SetJudged(AlarmKind kind, int depth, const AlarmInstant& now, int value);

    int device;
    bool running = false;
    std::array<Condition, ALARM_KIND_COUNT> conditions{};
    unsigned occurrences = 0;
    std::chrono::steady_clock::time_point lastFrame;
    // The last valid reading, or the first frame after a silence.
    std::chrono::steady_clock::time_point probeClock;
    AlarmLog log;
};
