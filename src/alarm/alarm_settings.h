#pragma once

#include "alarm/alarm_limits.h"

class CIniFile;

// What the limits and the alarm box start from, chosen once in the alarm
// settings dialog:
//   Defaults          SpO2 below 70, pulse above 180, no low pulse alarm
//   HypoxicTraining   SpO2 below 70, pulse above 180, and the alarm box asks
//                     to take off the mask
//   SleepClinical     SpO2 below 88, pulse below 40 or above 140
enum class AlarmPreset : unsigned char
{
    Defaults,
    HypoxicTraining,
    SleepClinical,
};
constexpr int ALARM_PRESET_COUNT = 3;

AlarmLimits PresetLimits(AlarmPreset preset);
// The alarm box asks to take off the mask under the training preset only.
inline bool PresetAsksToTakeOffMask(AlarmPreset preset) { return preset == AlarmPreset::HypoxicTraining; }

constexpr int ALARM_DELAY_MAX = 60;
// Loudness of the signal in per cent of its standard level (peaks at a
// quarter of full scale), from a tenth to twice that.
constexpr int ALARM_VOLUME_MIN = 10;
constexpr int ALARM_VOLUME_MAX = 200;
constexpr int ALARM_VOLUME_STANDARD = 100;

// Section [Alarms] of the settings file:
//   delay=10      seconds a physiological condition must hold before it sounds, 0..60
//   sound=1       1: alarms sound; 0: they are shown only
//   volume=100    per cent of the standard level, 10..200
//   high_below=10 an SpO2 alarm is of high priority while the reading lies
//                 this many points or more below its limit, 1..100
//   preset=defaults   or training, sleep
//   device1.spo2_low=70, device1.pulse_low=0, device1.pulse_high=180
//                 the limits of device slot 1 (likewise 2 to 4): SpO2 1..100,
//                 pulse low 0 (off) or 36..253, pulse high 30..254
// A missing or bad value falls back to its default, a device's limit to its
// preset's. The alarm settings dialog writes the section; every other
// section and key of the file is kept.
struct AlarmSettings
{
    int delaySeconds = 10;
    bool sound = true;
    int volumePercent = ALARM_VOLUME_STANDARD;
    AlarmPreset preset = AlarmPreset::Defaults;
    int spo2HighBelow = 10;
};

constexpr int ALARM_HIGH_BELOW_MAX = 100;

AlarmSettings ReadAlarmSettings(const CIniFile& ini);
void WriteAlarmSettings(CIniFile& ini, const AlarmSettings& settings);

// device: slot index 0..3 (written as 1..4).
AlarmLimits ReadDeviceLimits(const CIniFile& ini, int device);
void WriteDeviceLimits(CIniFile& ini, int device, const AlarmLimits& limits);
