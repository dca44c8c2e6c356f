#pragma once

#include <vector>

#include <wx/dc.h>
#include <wx/gdicmn.h>
#include <wx/image.h>
#include <wx/string.h>

#include "display/alarm_lines.h"

// The see-through alarm box of a device view: a box centred on the chart,
// through which the chart stays visible in a light tint, with the alarm
// lines in pure red and a black frame. It is 220 x 110 with 12-point lines
// over a small chart and grows with the chart, to nine tenths of its width
// or height, its text with it, so the alarm reads from across the room.
// Compact, over the short chart of the large-numbers layout, it spans nine
// tenths of the chart and lists the header and the alarms only (no
// advice), in letters as large as they fit.
//
// It is made of two passes, as a classic DC would lay them with wxAND and
// then wxOR: the first is white with four black frame rings and the lines,
// the second is the tint with two black rings and the lines. Their
// combination with the chart is computed on the pixels (SeeThroughBlend),
// since wxGTK3's Blit with those functions is not bitwise. The passes are
// kept until the lines change.
//
// Thread rules: GUI thread only, through the view that owns it.
struct AlarmBoxLayout
{
    wxRect box;      // in chart coordinates
    int points = 12; // of the lines' font (at most, when compact)
    int textLeft = ALARM_TEXT_LEFT;
    int textTop = ALARM_TEXT_TOP;
    int lineStep = ALARM_LINE_STEP;
};

class CAlarmBox
{
public:
    // Lays the box over the chart at the top left of dc's bitmap (chart of
    // chartSize), changing only pixels inside clip (the view's area).
    void Draw(wxDC& dc, const wxSize& chartSize, const wxRect& clip, const CAlarmLines& lines,
              bool compact = false);

    // The box's place and text for a chart of the given size showing lines:
    // the font is made smaller where the widest line would not fit.
    static AlarmBoxLayout Layout(const wxSize& chartSize, bool compact, const std::vector<wxString>& lines);
    // The box's place alone (its font before fitting any lines).
    static AlarmBoxLayout Geometry(const wxSize& chartSize, bool compact = false, int lineCount = 1);
    static wxRect BoxRect(const wxSize& chartSize, bool compact = false) { return Geometry(chartSize, compact).box; }

private:
    void MakePasses(const std::vector<wxString>& lines, const AlarmBoxLayout& layout);

    std::vector<wxString> passLines; // the lines the passes were made for
    wxSize passSize;
    int passPoints = 0;
    wxImage andPass;
    wxImage orPass;
};
