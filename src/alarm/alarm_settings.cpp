#include "alarm/alarm_settings.h"

#include <wx/string.h>

#include "settings/ini_file.h"

namespace
{
// A whole number of at most three decimal digits and nothing else.
bool ParseSmallNumber(const wxString& text, int* value)
{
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
} // namespace

AlarmSettings ReadAlarmSettings(const CIniFile& ini)
{
    AlarmSettings settings;
    wxString text;
    int value = 0;
    if (ini.GetString("Alarms", "delay", text) && ParseSmallNumber(text, &value) &&
        value <= ALARM_DELAY_MAX)
        settings.delaySeconds = value;
    if (ini.GetString("Alarms", "sound", text) && (text == "0" || text == "1"))
        settings.sound = text == "1";
    if (ini.GetString("Alarms", "high_below", text) && ParseSmallNumber(text, &value) && value >= 1 &&
        value <= ALARM_HIGH_BELOW_MAX)
        settings.spo2HighBelow = value;
    return settings;
}
