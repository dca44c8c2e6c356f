#pragma once

#include <wx/string.h>

// Turns a time offset in whole seconds into the text of a time-axis label.
// The trend chart hands every formatter the tick's x value modulo 86400.
// Plain functions without state: callable from any thread.
typedef wxString (*TrendLabelFormatter)(int seconds);

// The chart's own label when it was given no formatter: "%d" below a minute,
// "m:ss" below an hour, "h:mm:ss" from an hour on.
wxString FormatElapsedLabel(int seconds);

// Whole minutes: "%d" below an hour, "h:mm" from an hour on.
wxString FormatMinutesLabel(int seconds);

// Seconds: ":%d" below a minute, ":m:ss" below an hour, "h:mm:ss" from an hour on.
wxString FormatSecondsLabel(int seconds);

// Times of day: "hh:mm", and "hh:mm:ss" for windows of a minute or less.
wxString FormatClockLabel(int seconds);
wxString FormatClockSecondsLabel(int seconds);

// The time of day in a start-time text ("Sun Dec 13 21:47:20 2026"): the
// seconds after midnight of its first "h:mm:ss"; -1 when it holds none.
int ClockSecondsInText(const wxString& text);
