#include "alarm/alarm_center.h"

AlarmCenter::AlarmCenter(int deviceCount, const AlarmClock& clock, const AlarmSettings& settings,
                         std::unique_ptr<AlarmSoundOutput> sound)
    : clock(clock), audio(settings), sound(std::move(sound))
{
    for (int n = 0; n < deviceCount; ++n)
        devices.push_back(std::make_unique<DeviceAlarms>(n));
}

AlarmCenter::~AlarmCenter() = default;

void AlarmCenter::StartDevice(int n)
{
    if (!IsDevice(n))
        return;
    devices[n]->Start(clock.Now());
    UpdateSound();
}

void AlarmCenter::StopDevice(int n)
{
    if (!IsDevice(n))
        return;
    devices[n]->Stop(clock.Now());
    UpdateSound();
}

void AlarmCenter::OnFrame(int n, bool validReading)
{
    if (!IsDevice(n))
        return;
    devices[n]->OnFrame(clock.Now(), validReading);
    UpdateSound();
}

void AlarmCenter::EvaluateLimits(int n, int spo2, bool validReading, int pulse, const AlarmLimits& limits)
{
    if (!IsDevice(n))
        return;
    devices[n]->EvaluateLimits(clock.Now(), spo2, validReading, pulse, limits);
    UpdateSound();
}

void AlarmCenter::Tick()
{
    const AlarmInstant now = clock.Now();
    for (auto& device : devices)
        device->Tick(now);
    UpdateSound();
}

void AlarmCenter::ToggleAudioPause()
{
    audio.TogglePause(clock.Now().tick, ActiveConditions());
    UpdateSound();
}

std::vector<ActiveAlarm> AlarmCenter::ActiveConditions() const
{
    std::vector<ActiveAlarm> active;
    for (const auto& device : devices)
        device->AppendActive(active);
    return active;
}

void AlarmCenter::UpdateSound()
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
