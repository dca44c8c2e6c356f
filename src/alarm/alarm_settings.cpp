/*
 * Reads and writes the [Alarms] section of the settings file and derives each device's limits from
 * the chosen preset. ReadAlarmSettings starts from the AlarmSettings defaults and overwrites a
 * field only when its key parses and lies in range. ReadDeviceLimits starts from the preset's
 * limits, then lets each per-device key override them through the AlarmLimits setters, which keep
 * the levels reachable.
 */
#include "alarm/alarm_settings.h"

#include <wx/string.h>

#include "settings/ini_file.h"

namespace
{
const char* const SECTION = "Alarms";
// Indexed by the numeric value of AlarmPreset in both directions, so the order must match the
// enum.
const char* const PRESET_NAMES[ALARM_PRESET_COUNT] = {"defaults", "training", "sleep"};

// A whole number of at most three decimal digits and nothing else.
bool ParseSmallNumber(const wxString& text, int* value)
{
    // Signs, spaces and more than three digits are refused, so v stays at most 999 and cannot
    // overflow.
    if (text.empty() || text.length() > 3)
        return false;
    int v = 0;
    for (wxUniChar c : text)
    {
        if (c < '0' || c > '9')
            return false;
        v = v * 10 + static_cast<int>(c.GetValue() - '0');
    }
    *value = v;
    return true;
}

// The value of key when it is a number within min..max.
bool ReadNumber(const CIniFile& ini, const wxString& key, int min, int max, int* value)
{
    wxString text;
    int v = 0;
    // On any failure *value is left untouched, which is how callers keep their defaults.
    if (!ini.GetString(SECTION, key, text) || !ParseSmallNumber(text, &v) || v < min || v > max)
        return false;
    *value = v;
    return true;
}

wxString DeviceKey(int device, const char* name)
{
    // Slot index 0 gives the key device1.spo2_low.
    return wxString::Format("device%d.", device + 1) + name;
}
} // namespace

AlarmLimits PresetLimits(AlarmPreset preset)
{
    AlarmLimits limits;
    // Defaults and HypoxicTraining keep the AlarmLimits defaults.
    if (preset == AlarmPreset::SleepClinical)
    {
        limits.SetSpo2Low(88);
        limits.SetPulseLow(40);
        limits.SetPulseHigh(140);
    }
    return limits;
}

AlarmSettings ReadAlarmSettings(const CIniFile& ini)
{
    AlarmSettings settings;
    ReadNumber(ini, "delay", 0, ALARM_DELAY_MAX, &settings.delaySeconds);
    ReadNumber(ini, "volume", ALARM_VOLUME_MIN, ALARM_VOLUME_MAX, &settings.volumePercent);
    ReadNumber(ini, "high_below", 1, ALARM_HIGH_BELOW_MAX, &settings.spo2HighBelow);
    wxString text;
    // Only the exact text 0 or 1 counts; anything else keeps the default.
    if (ini.GetString(SECTION, "sound", text) && (text == "0" || text == "1"))
        settings.sound = text == "1";
    // An unknown preset name leaves the default preset.
    if (ini.GetString(SECTION, "preset", text))
        for (int p = 0; p < ALARM_PRESET_COUNT; ++p)
            if (text == PRESET_NAMES[p])
                settings.preset = static_cast<AlarmPreset>(p);
    return settings;
}

void WriteAlarmSettings(CIniFile& ini, const AlarmSettings& settings)
{
    ini.AddSection(SECTION);
    ini.SetString(SECTION, "delay", wxString::Format("%d", settings.delaySeconds));
    ini.SetString(SECTION, "sound", settings.sound ? "1" : "0");
    ini.SetString(SECTION, "volume", wxString::Format("%d", settings.volumePercent));
    ini.SetString(SECTION, "preset", PRESET_NAMES[static_cast<int>(settings.preset)]);
}

AlarmLimits ReadDeviceLimits(const CIniFile& ini, int device)
{
    // The preset comes from the same file, so a device without keys of its own gets its preset's
    // limits.
    AlarmLimits limits = PresetLimits(ReadAlarmSettings(ini).preset);
    int v = 0;
    if (ReadNumber(ini, DeviceKey(device, "spo2_low"), 1, 100, &v))
        limits.SetSpo2Low(v);
    if (ReadNumber(ini, DeviceKey(device, "pulse_high"), 30, MAX_PULSE_LIMIT, &v))
        limits.SetPulseHigh(v);
    // A pulse_low of 1..35 passes this range check and is raised to 36 by SetPulseLow; 0 switches
    // the alarm off.
    if (ReadNumber(ini, DeviceKey(device, "pulse_low"), 0, MAX_PULSE_LIMIT - 1, &v))
        limits.SetPulseLow(v);
    return limits;
}

void WriteDeviceLimits(CIniFile& ini, int device, const AlarmLimits& limits)
{
    ini.AddSection(SECTION);
    ini.SetString(SECTION, DeviceKey(device, "spo2_low"), wxString::Format("%d", limits.spo2Low));
    ini.SetString(SECTION, DeviceKey(device, "pulse_low"), wxString::Format("%d", limits.pulseLow));
    ini.SetString(SECTION, DeviceKey(device, "pulse_high"), wxString::Format("%d", limits.pulseHigh));
}
