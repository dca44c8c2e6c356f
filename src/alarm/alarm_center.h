#pragma once

#include <memory>
#include <vector>

#include "alarm/alarm_clock.h"
#include "alarm/alarm_settings.h"
#include "alarm/alarm_sound.h"
#include "alarm/audio_alarm_control.h"
#include "alarm/device_alarms.h"

// The alarms of all devices together: the audio pause and the signal the
// sound output plays, from the conditions of the devices' alarms. It owns
// none of them: each device session owns its alarms and feeds them, and the
// center reads the alarms it is told to watch.
//
// Whoever owns the device sessions calls Watch(n, alarms) when device n's
// session is made, Update() after anything that may have changed a watched
// condition (a frame, a session's start or end), and Tick() regularly; the
// center sets the sound at once. Its clock is the one the sessions' alarms
// use.
//
// Thread rules: one thread (the owner's) calls everything; the sound output
// plays on a thread of its own. A watched DeviceAlarms must stay alive until
// it is replaced by another Watch or the center is gone.
class AlarmCenter
{
public:
    // sound may be null: the alarms are then shown only.
    AlarmCenter(int deviceCount, const AlarmClock& clock, const AlarmSettings& settings,
                std::unique_ptr<AlarmSoundOutput> sound);
    ~AlarmCenter();
    AlarmCenter(const AlarmCenter&) = delete;
    AlarmCenter& operator=(const AlarmCenter&) = delete;

    // The alarms of device n (null: none).
    void Watch(int n, DeviceAlarms* alarms);
    // The watched conditions may have changed: the sound follows them.
    void Update();
    // Regularly (at least once a second): the watched alarms' technical
    // conditions follow the time, and the sound follows them.
    void Tick();
    AlarmInstant Now() const { return clock.Now(); }

    // The audio pause button.
    void ToggleAudioPause();
    // An alarm acknowledged (from a central station): the condition stays
    // shown but no longer sounds; its next occurrence sounds again. False
    // when that condition does not hold now.
    bool Acknowledge(int n, AlarmKind kind, unsigned occurrence);
    bool IsAudioPaused() const { return audio.IsPaused(); }
    int AudioPauseSecondsLeft() const { return audio.PauseSecondsLeft(clock.Now().tick); }

    int DeviceCount() const { return static_cast<int>(devices.size()); }
    // The highest priority of the conditions of device n that hold now, as
    // its view and button show it: at once, without the delay of the sound.
    AlarmPriority DevicePriority(int n) const;
    // What sounds now (None also while sound is off or paused).
    AlarmPriority Sounding() const { return sounding; }
    // Unavailable when sound is wanted but no sound server could be reached;
    // Ready when the settings turn sound off (nothing to report then).
    SoundServerState SoundState() const;
    const AlarmSettings& Settings() const { return audio.Settings(); }
    // New settings from the alarm settings dialog: the delay and sound
    // switch count from the next Update, the volume at once.
    void ChangeSettings(const AlarmSettings& settings);
    // A sound output for a center made without one (sound was off at start).
    bool HasSoundOutput() const { return sound != nullptr; }
    void UseSoundOutput(std::unique_ptr<AlarmSoundOutput> output);

private:
    bool IsDevice(int n) const { return n >= 0 && n < DeviceCount(); }
    std::vector<ActiveAlarm> ActiveConditions() const;

    const AlarmClock& clock;
    std::vector<DeviceAlarms*> devices;
    AudioAlarmControl audio;
    std::unique_ptr<AlarmSoundOutput> sound;
    // Acknowledged conditions, dropped once they no longer hold.
    std::vector<ActiveAlarm> acknowledged;
    AlarmPriority sounding = AlarmPriority::None;
};
