/*
 * Merges the conditions of the watched devices into one audible signal and per-device priorities.
 * Watch, Tick, Acknowledge, ToggleAudioPause and ChangeSettings all end in Update. Update drops
 * acknowledgements whose condition has ended, hands the remaining unacknowledged conditions to the
 * audio control, and calls Play only when the resulting priority changes. devices holds borrowed
 * pointers, with null for an unwatched slot.
 */
#include "alarm/alarm_center.h"

#include <algorithm>

AlarmCenter::AlarmCenter(int deviceCount, const AlarmClock& clock, const AlarmSettings& settings,
                         std::unique_ptr<AlarmSoundOutput> sound)
    : clock(clock), devices(static_cast<size_t>(deviceCount), nullptr), audio(settings), sound(std::move(sound))
{
    if (this->sound)
        this->sound->SetVolume(settings.volumePercent);
}

void AlarmCenter::ChangeSettings(const AlarmSettings& settings)
{
    audio.ChangeSettings(settings);
    if (sound)
        sound->SetVolume(settings.volumePercent);
    Update();
}

void AlarmCenter::UseSoundOutput(std::unique_ptr<AlarmSoundOutput> output)
{
    // Update calls Play only on a change, so a new output is started here on whatever already
    // sounds; otherwise it would stay silent until the next change.
    sound = std::move(output);
    if (!sound)
        return;
    sound->SetVolume(audio.Settings().volumePercent);
    sound->Play(sounding);
}

AlarmCenter::~AlarmCenter() = default;

void AlarmCenter::Watch(int n, DeviceAlarms* alarms)
{
    // An n outside 0..deviceCount-1 is ignored; passing null empties the slot.
    if (!IsDevice(n))
        return;
    devices[n] = alarms;
    Update();
}

void AlarmCenter::Tick()
{
    // One instant serves every device.
    const AlarmInstant now = clock.Now();
    for (DeviceAlarms* device : devices)
        if (device)
            device->Tick(now);
    Update();
}

void AlarmCenter::ToggleAudioPause()
{
    audio.TogglePause(clock.Now().tick, ActiveConditions());
    Update();
}

namespace
{
// occurrence tells successive episodes of one kind apart, so an acknowledgement never silences the
// next episode.
bool SameCondition(const ActiveAlarm& a, const ActiveAlarm& b)
{
    return a.device == b.device && a.kind == b.kind && a.occurrence == b.occurrence;
}
} // namespace

bool AlarmCenter::Acknowledge(int n, AlarmKind kind, unsigned occurrence)
{
    if (!IsDevice(n) || devices[n] == nullptr)
        return false;
    std::vector<ActiveAlarm> active;
    devices[n]->AppendActive(active);
    const auto it = std::find_if(active.begin(), active.end(), [&](const ActiveAlarm& a) {
        return a.kind == kind && a.occurrence == occurrence;
    });
    // Refused when no current condition of device n has that kind and occurrence, for example one
    // that already ended.
    if (it == active.end())
        return false;
    // Acknowledging the same condition twice keeps a single entry.
    if (std::none_of(acknowledged.begin(), acknowledged.end(), [&](const ActiveAlarm& a) { return SameCondition(a, *it); }))
        acknowledged.push_back(*it);
    Update();
    return true;
}

std::vector<ActiveAlarm> AlarmCenter::ActiveConditions() const
{
    std::vector<ActiveAlarm> active;
    for (const DeviceAlarms* device : devices)
        if (device)
            device->AppendActive(active);
    if (acknowledged.empty())
        return active;
    // Acknowledged conditions are removed only here, so DevicePriority still shows them while the
    // audio control never sees them.
    active.erase(std::remove_if(active.begin(), active.end(),
                                [&](const ActiveAlarm& a) {
                                    return std::any_of(acknowledged.begin(), acknowledged.end(),
                                                       [&](const ActiveAlarm& k) { return SameCondition(a, k); });
                                }),
                 active.end());
    return active;
}

void AlarmCenter::Update()
{
    if (!acknowledged.empty())
    {
        // A condition that ended is forgotten: its next occurrence is new.
        std::vector<ActiveAlarm> holding;
        for (const DeviceAlarms* device : devices)
            if (device)
                device->AppendActive(holding);
        // An acknowledgement is kept only while some watched device still reports the same device,
        // kind and occurrence.
        acknowledged.erase(std::remove_if(acknowledged.begin(), acknowledged.end(),
                                          [&](const ActiveAlarm& k) {
                                              return std::none_of(holding.begin(), holding.end(),
                                                                  [&](const ActiveAlarm& a) { return SameCondition(a, k); });
                                          }),
                           acknowledged.end());
    }
    const AlarmPriority now = audio.Evaluate(clock.Now().tick, ActiveConditions());
    // Medium followed by Medium again leaves the output alone.
    if (now == sounding)
        return;
    sounding = now;
    if (sound)
        sound->Play(sounding);
}

SoundServerState AlarmCenter::SoundState() const
{
    // With sound switched off in the settings, or with no output, Ready is reported so that no
    // server problem is shown.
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
