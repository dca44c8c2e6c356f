#pragma once

#include <cstddef>

#include <wx/string.h>

#include "alarm/alarm_limits.h"

// The alarm state of a device view and the window-free arithmetic of its
// see-through alarm box. Plain values: usable on any thread, but each object
// belongs to the one view that owns it.

constexpr int ALARM_LINES_MAX = 5;

// The lines of the alarm box: line 0 is the fixed header ("Warning   < 1 > "),
// then the physiological lines, rebuilt from nothing on every evaluation so
// an alarm goes away at the first evaluation where its condition no longer
// holds, then the technical lines ("No data", "Check probe"), which stay
// until they are set again.
class CAlarmLines
{
public:
    explicit CAlarmLines(const wxString& header);

    // Lists what is wrong now with the patient's values: the SpO2 line only
    // for a valid reading, the pulse line whatever the validity, and with
    // either of them the two lines asking to take off the mask.
    void Evaluate(int spo2, bool validReading, int pulse, const AlarmLimits& limits);

    // The technical lines, each left out when empty. A No data line also
    // drops the physiological lines: no current value backs them.
    void SetTechnical(const wxString& noDataLine, const wxString& checkProbeLine);

    // Back to the header line alone.
    void Clear();

    int Count() const { return count; }
    const wxString& Line(int i) const { return lines[i]; }
    // The box is shown while more than the header is listed.
    bool HasAlarm() const { return count > 1; }
    bool HasTechnical() const { return technicalCount > 0; }

private:
    void Append(const wxString& line);
    void Rebuild();

    wxString lines[ALARM_LINES_MAX];
    int count = 1;
    wxString physiological[ALARM_LINES_MAX];
    int physiologicalCount = 0;
    wxString technical[2];
    int technicalCount = 0;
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
