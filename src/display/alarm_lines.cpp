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

void CAlarmLines::Evaluate(int spo2, bool validReading, int pulse, int spo2Limit, int pulseLimit)
{
    count = 1;
    if (spo2 < spo2Limit && validReading)
        Append(wxString::Format("Spo2 below %d !", spo2Limit));
    // A pulse alarm does not wait for a valid reading.
    if (pulse > pulseLimit)
        Append(wxString::Format("Heartbeat above %d !", pulseLimit));
    if (count == 2 || count == 3)
    {
        Append("Take off the mask until ");
        Append("this alarm disappear !");
    }
}

void SeeThroughBlend(unsigned char* picture, const unsigned char* andPass,
                     const unsigned char* orPass, size_t bytes)
{
    for (size_t i = 0; i < bytes; ++i)
        picture[i] = static_cast<unsigned char>((picture[i] & andPass[i]) | orPass[i]);
}
