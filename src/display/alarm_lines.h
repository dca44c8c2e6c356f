#pragma once

#include <cstddef>

#include <wx/string.h>

#include "alarm/alarm_limits.h"
#include "alarm/device_alarms.h"

// The lines of a device view's see-through alarm box and the window-free
// arithmetic of the box. Plain values: usable on any thread, but each object
// belongs to the one view that owns it.

constexpr int ALARM_LINES_MAX = 5;

// The lines of the alarm box, formatted from the conditions the device's
// alarms found (DeviceAlarms judges them; this only writes them out, in the
// chosen language): line 0 is the fixed header ("Warning   < 1 > "), then
// the physiological lines (SpO2, then pulse above or below, each naming its
// limit, and with any of them, where the mask advice is on, the two lines
// asking to take off the mask), then the technical ones ("No data", "Check
// probe"); at most ALARM_LINES_MAX lines.
class CAlarmLines
{
public:
    explicit CAlarmLines(const wxString& header);

    // The lines for conditions judged against limits.
    void Show(const AlarmConditions& conditions, const AlarmLimits& limits);

    // Back to the header line alone.
    void Clear();
    // The fixed first line: "Warning" and the device's caption.
    void SetHeader(const wxString& header) { lines[0] = header; }

    // The lines asking to take off the mask (hypoxic training), from the
    // next Show on.
    void SetMaskAdvice(bool on) { askToTakeOffMask = on; }

    int Count() const { return count; }
    const wxString& Line(int i) const { return lines[i]; }
    // Line i asks to take off the mask rather than naming an alarm.
    bool IsAdvice(int i) const { return i >= adviceFirst && i < adviceFirst + ADVICE_LINES; }
    // The box is shown while more than the header is listed.
    bool HasAlarm() const { return count > 1; }

private:
    void Append(const wxString& line);

    static constexpr int ADVICE_LINES = 2;
    wxString lines[ALARM_LINES_MAX];
    int count = 1;
    bool askToTakeOffMask = false;
    int adviceFirst = ALARM_LINES_MAX;
};

// Geometry of the alarm box, in pixels.
constexpr int ALARM_BOX_WIDTH = 220;
constexpr int ALARM_BOX_HEIGHT = 110;
constexpr int ALARM_TEXT_LEFT = 10;
constexpr int ALARM_TEXT_TOP = 5;
constexpr int ALARM_LINE_STEP = 18;
// Frame rings of the two passes: the first blacks out four, the second puts
// the tint back on the inner two.
constexpr int ALARM_AND_RINGS = 4;
constexpr int ALARM_OR_RINGS = 2;
// The tint the box lays over the chart.
constexpr unsigned char ALARM_TINT[3] = {192, 192, 127};

// Left and top of the box centred on a chart of the given size (negative when
// the chart is smaller than the box).
inline int AlarmBoxLeft(int chartWidth) { return (chartWidth - ALARM_BOX_WIDTH) / 2; }
inline int AlarmBoxTop(int chartHeight) { return (chartHeight - ALARM_BOX_HEIGHT) / 2; }
// Top of line i inside the box.
inline int AlarmLineTop(int i) { return ALARM_TEXT_TOP + ALARM_LINE_STEP * i; }

// The see-through result of laying the two passes over the picture: every
// byte becomes (picture AND first pass) OR second pass. Done on the bytes
// because not every toolkit's Blit with wxAND / wxOR is bitwise.
void SeeThroughBlend(unsigned char* picture, const unsigned char* andPass,
                     const unsigned char* orPass, size_t bytes);
