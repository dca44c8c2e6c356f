#pragma once

#include <memory>
#include <vector>

#include "alarm/alarm_clock.h"
#include "alarm/alarm_settings.h"
#include "alarm/alarm_sound.h"
#include "alarm/audio_alarm_control.h"
#include "alarm/device_alarms.h"

// The alarms of all devices together: each device's conditions and log, the
// audio pause, and the signal the sound output plays. Every change of a
// condition or of the pause sets the sound at once.
//
// Whoever owns the device sessions calls, for device n:
//   StartDevice(n) when its port opens, StopDevice(n) when the session ends,
//   OnFrame(n, ...) for every synced frame, EvaluateLimits(n, ...) for every
//   stored record, and Tick() at least once a second for all.
//
// Thread rules: one thread (the owner's) calls everything; the sound output
// plays on a thread of its own.
class AlarmCenter
{
public:
    // sound may be null: the alarms are then shown only.
    AlarmCenter(int deviceCount, const AlarmClock& clock, const AlarmSettings& settings,
                std::unique_ptr<AlarmSoundOutput> sound);
    ~AlarmCenter();
    AlarmCenter(const AlarmCenter&) = delete;
    AlarmCenter& operator=(const AlarmCenter&) = delete;

    void StartDevice(int n);
    void StopDevice(int n);
    void OnFrame(int n, bool validReading);
    void EvaluateLimits(int n, int spo2, bool validReading, int pulse, const AlarmLimits& limits);
    void Tick();

    // The audio pause button.
    void ToggleAudioPause();
    bool IsAudioPaused() const { return audio.IsPaused(); }
    int AudioPauseSecondsLeft() const { return audio.PauseSecondsLeft(clock.Now().tick); }

    const DeviceAlarms& Device(int n) const { return *devices[n]; }
    int DeviceCount() const { return static_cast<int>(devices.size()); }
    // What sounds now (None also while sound is off or paused).
    AlarmPriority Sounding() const { return sounding; }
    // Unavailable when sound is wanted but no sound server could be reached;
    // Ready when the settings turn sound off (nothing to report then).
    SoundServerState SoundState() const;
    const AlarmSettings& Settings() const { return audio.Settings(); }

private:
    bool IsDevice(int n) const { return n >= 0 && n < DeviceCount(); }
    std::vector<ActiveAlarm> ActiveConditions() const;
    void UpdateSound();

    const AlarmClock& clock;
    std::vector<std::unique_ptr<DeviceAlarms>> devices;
    AudioAlarmControl audio;
    std::unique_ptr<AlarmSoundOutput> sound;
    AlarmPriority sounding = AlarmPriority::None;
};
