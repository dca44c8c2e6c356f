#include "alarm/alarm_center.h"

#include <algorithm>

AlarmCenter::AlarmCenter(int deviceCount, const AlarmClock& clock, const AlarmSettings& settings,
                         std::unique_ptr<AlarmSoundOutput> sound)
    : clock(clock), devices(static_cast<size_t>(deviceCount), nullptr), audio(settings), sound(std::move(sound))
{
}

AlarmCenter::~AlarmCenter() = default;

void AlarmCenter::Watch(int n, const DeviceAlarms* alarms)
{
    if (!IsDevice(n))
        return;
    devices[n] = alarms;
    Update();
}

void AlarmCenter::ToggleAudioPause()
{
    audio.TogglePause(clock.Now().tick, ActiveConditions());
    Update();
}

std::vector<ActiveAlarm> AlarmCenter::ActiveConditions() const
{
    std::vector<ActiveAlarm> active;
    for (const DeviceAlarms* device : devices)
        if (device)
            device->AppendActive(active);
    return active;
}

void AlarmCenter::Update()
{
    const AlarmPriority now = audio.Evaluate(clock.Now().tick, ActiveConditions());
    if (now == sounding)
        return;
    sounding = now;
    if (sound)
        sound->Play(sounding);
}

SoundServerState AlarmCenter::SoundState() const
{
    if (!audio.Settings().sound || !sound)
        return SoundServerState::Ready;
    return sound->State();
}

AlarmPriority AlarmCenter::DevicePriority(int n) const
{
    if (!IsDevice(n) || !devices[n])
        return AlarmPriority::None;
    // Asked many times a second for the flashing: no allocation.
    struct Highest
    {
        int highBelow;
        AlarmPriority priority;
        void push_back(const ActiveAlarm& a)
        {
            priority = std::max(priority, ConditionPriority(a.kind, a.depth, highBelow));
        }
    } highest{audio.Settings().spo2HighBelow, AlarmPriority::None};
    devices[n]->AppendActive(highest);
    return highest.priority;
}
