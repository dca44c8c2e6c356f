#include "alarm/alarm_center.h"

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
    sound = std::move(output);
    if (!sound)
        return;
    sound->SetVolume(audio.Settings().volumePercent);
    sound->Play(sounding);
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
