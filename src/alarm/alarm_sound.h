#pragma once

#include <memory>

#include "alarm/audio_alarm_control.h"

// The audible alarm signal through the desktop's sound server.
//
// Thread rules: Play and State are called by the owner's thread and return
// at once; the implementation plays from a thread of its own, which never
// blocks the caller and ends when the object is destroyed.
enum class SoundServerState : unsigned char
{
    Connecting,   // not yet known
    Ready,        // connected: what Play asks for is heard
    Unavailable,  // no server could be reached; tried again every little while
};

class AlarmSoundOutput
{
public:
    virtual ~AlarmSoundOutput() = default;
    // What to sound from now on (None: silence).
    virtual void Play(AlarmPriority priority) = 0;
    virtual SoundServerState State() const = 0;
    // Loudness in per cent of the standard level, from the next samples on.
    virtual void SetVolume(int percent) = 0;
};

// Seconds between attempts to reach a sound server that was not there.
constexpr int SOUND_SERVER_RETRY_SECONDS = 10;

// The platform's sound output (alarm_sound_pulse.cpp: the PulseAudio client
// library, which PipeWire desktops serve as well). It never starts a sound
// server of its own.
std::unique_ptr<AlarmSoundOutput> MakeAlarmSoundOutput();
