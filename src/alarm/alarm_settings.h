#pragma once

class CIniFile;

// Section [Alarms] of the settings file:
//   delay=10   seconds a physiological condition must hold before it sounds, 0..60
//   sound=1    1: alarms sound; 0: they are shown only
//   high_below=10  an SpO2 alarm is of high priority while the reading lies
//              this many points or more below its limit, 1..100
// A missing or bad value (not a whole number in range, not 1 or 0) falls
// back to the default. Nothing is written back.
struct AlarmSettings
{
    int delaySeconds = 10;
    bool sound = true;
    int spo2HighBelow = 10;
};

constexpr int ALARM_DELAY_MAX = 60;
constexpr int ALARM_HIGH_BELOW_MAX = 100;

AlarmSettings ReadAlarmSettings(const CIniFile& ini);
