#include "display/alarm_lines.h"

#include "settings/ui_texts.h"

namespace
{
constexpr int TEXT_SPO2_BELOW = 10290;
constexpr int TEXT_PULSE_ABOVE = 10291;
constexpr int TEXT_PULSE_BELOW = 10382;
constexpr int TEXT_TAKE_OFF_MASK = 10292;
constexpr int TEXT_UNTIL_ALARM_GONE = 10293;
constexpr int TEXT_NO_DATA = 10172;
constexpr int TEXT_CHECK_PROBE = 10173;

// A line naming a limit: the translated words, then the number in code,
// so no text from a language file is ever used as a format.
wxString LimitLine(int textId, int limit)
{
    return wxString(LangText(textId)) + wxString::Format(" %d !", limit);
}
} // namespace

CAlarmLines::CAlarmLines(const wxString& header)
{
    lines[0] = header;
}

void CAlarmLines::Append(const wxString& line)
{
    // Lines beyond ALARM_LINES_MAX are dropped silently.
    if (count < ALARM_LINES_MAX)
        lines[count++] = line;
}

void CAlarmLines::Show(const AlarmConditions& conditions, const AlarmLimits& limits)
{
    // Count 1 keeps the header. adviceFirst at ALARM_LINES_MAX marks that there is no advice.
    count = 1;
    adviceFirst = ALARM_LINES_MAX;
    const bool spo2 = conditions.Has(AlarmKind::Spo2Low);
    const bool pulseHigh = conditions.Has(AlarmKind::PulseHigh);
    const bool pulseLow = conditions.Has(AlarmKind::PulseLow);
    if (spo2)
        Append(LimitLine(TEXT_SPO2_BELOW, limits.spo2Low));
    if (pulseHigh)
        Append(LimitLine(TEXT_PULSE_ABOVE, limits.pulseHigh));
    if (pulseLow)
        Append(LimitLine(TEXT_PULSE_BELOW, limits.pulseLow));
    // Advice only follows a limit alarm, and only when askToTakeOffMask is set.
    if (askToTakeOffMask && (spo2 || pulseHigh || pulseLow))
    {
        adviceFirst = count;
        Append(LangText(TEXT_TAKE_OFF_MASK));
        Append(LangText(TEXT_UNTIL_ALARM_GONE));
    }
    if (conditions.Has(AlarmKind::NoData))
        Append(LangText(TEXT_NO_DATA));
    if (conditions.Has(AlarmKind::CheckProbe))
        Append(LangText(TEXT_CHECK_PROBE));
}

void CAlarmLines::Clear()
{
    count = 1;
    adviceFirst = ALARM_LINES_MAX;
}

void SeeThroughBlend(unsigned char* picture, const unsigned char* andPass,
                     const unsigned char* orPass, size_t bytes)
{
    for (size_t i = 0; i < bytes; ++i)
        picture[i] = static_cast<unsigned char>((picture[i] & andPass[i]) | orPass[i]);
}
