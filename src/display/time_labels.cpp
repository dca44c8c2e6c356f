/*
 * Turns second counts into time-axis label texts in elapsed, minute, second and clock forms, and
 * reads the first "h:mm:ss" time of day out of a text.
 */
#include "display/time_labels.h"

#include <wx/regex.h>

wxString FormatElapsedLabel(int seconds)
{
    // Examples: 45 gives "45", 754 gives "12:34", 3725 gives "1:02:05".
    if (seconds < 60)
        return wxString::Format("%d", seconds);
    if (seconds < 3600)
        return wxString::Format("%d:%02d", seconds / 60, seconds % 60);
    return wxString::Format("%d:%02d:%02d", seconds / 3600, (seconds % 3600) / 60, seconds % 60);
}

wxString FormatMinutesLabel(int seconds)
{
    // Seconds are dropped: 90 gives "1", 3660 gives "1:01".
    if (seconds < 3600)
        return wxString::Format("%d", seconds / 60);
    return wxString::Format("%d:%02d", seconds / 3600, (seconds % 3600) / 60);
}

wxString FormatSecondsLabel(int seconds)
{
    // 5 gives ":5", 65 gives ":1:05".
    if (seconds < 60)
        return wxString::Format(":%d", seconds);
    if (seconds < 3600)
        return wxString::Format(":%d:%02d", seconds / 60, seconds % 60);
    return wxString::Format("%d:%02d:%02d", seconds / 3600, (seconds % 3600) / 60, seconds % 60);
}

wxString FormatClockLabel(int seconds)
{
    // 3725 gives "01:02". The seconds are dropped.
    return wxString::Format("%02d:%02d", seconds / 3600, (seconds % 3600) / 60);
}

wxString FormatClockSecondsLabel(int seconds)
{
    return wxString::Format("%02d:%02d:%02d", seconds / 3600, (seconds % 3600) / 60, seconds % 60);
}

int ClockSecondsInText(const wxString& text)
{
    // A digit may not stand right before or after the time, so "121:47:20" does not match. Only
    // the first match is looked at.
    wxRegEx clock("(^|[^0-9])([0-9]{1,2}):([0-9]{2}):([0-9]{2})([^0-9]|$)");
    if (!clock.Matches(text))
        return -1;
    long parts[3] = {0, 0, 0};
    // Groups 2 to 4 hold the hours, minutes and seconds.
    for (int i = 0; i < 3; ++i)
        clock.GetMatch(text, static_cast<size_t>(i + 2)).ToLong(&parts[i]);
    // An out-of-range first match gives -1 even if a valid time follows later. "21:47:20" gives
    // 78440.
    if (parts[0] > 23 || parts[1] > 59 || parts[2] > 59)
        return -1;
    return static_cast<int>(parts[0] * 3600 + parts[1] * 60 + parts[2]);
}
