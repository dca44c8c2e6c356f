#include "display/alarm_lines.h"

CAlarmLines::CAlarmLines(const wxString& header)
{
    lines[0] = header;
}

void CAlarmLines::Append(const wxString& line)
{
    if (count < ALARM_LINES_MAX)
        lines[count++] = line;
}

void CAlarmLines::Rebuild()
{
    count = 1;
    for (int i = 0; i < physiologicalCount; ++i)
        Append(physiological[i]);
    for (int i = 0; i < technicalCount; ++i)
        Append(technical[i]);
}

void CAlarmLines::Evaluate(int spo2, bool validReading, int pulse, const AlarmLimits& limits)
{
    int n = 0;
    if (spo2 < limits.spo2Low && validReading)
        physiological[n++] = wxString::Format("Spo2 below %d !", limits.spo2Low);
    // A pulse alarm does not wait for a valid reading.
    if (pulse > limits.pulseHigh)
        physiological[n++] = wxString::Format("Heartbeat above %d !", limits.pulseHigh);
    if (n > 0)
    {
        physiological[n++] = "Take off the mask until ";
        physiological[n++] = "this alarm disappear !";
    }
    physiologicalCount = n;
    Rebuild();
}

void CAlarmLines::SetTechnical(const wxString& noDataLine, const wxString& checkProbeLine)
{
    technicalCount = 0;
    if (!noDataLine.empty())
    {
        technical[technicalCount++] = noDataLine;
        physiologicalCount = 0;
    }
    if (!checkProbeLine.empty())
        technical[technicalCount++] = checkProbeLine;
    Rebuild();
}

void CAlarmLines::Clear()
{
    physiologicalCount = 0;
    technicalCount = 0;
    count = 1;
}

void SeeThroughBlend(unsigned char* picture, const unsigned char* andPass,
                     const unsigned char* orPass, size_t bytes)
{
    for (size_t i = 0; i < bytes; ++i)
        picture[i] = static_cast<unsigned char>((picture[i] & andPass[i]) | orPass[i]);
}
