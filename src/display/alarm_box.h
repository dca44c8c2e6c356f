#pragma once

#include <vector>

#include <wx/dc.h>
#include <wx/gdicmn.h>
#include <wx/image.h>
#include <wx/string.h>

#include "display/alarm_lines.h"

// The see-through alarm box of a device view: a 220 x 110 box centred on the
// chart, through which the chart stays visible in a light tint, with the
// alarm lines in pure red and a black frame.
//
// It is made of two passes, as a classic DC would lay them with wxAND and
// then wxOR: the first is white with four black frame rings and the lines,
// the second is the tint with two black rings and the lines. Their
// combination with the chart is computed on the pixels (SeeThroughBlend),
// since wxGTK3's Blit with those functions is not bitwise. The passes are
// kept until the lines change.
//
// Thread rules: GUI thread only, through the view that owns it.
class CAlarmBox
{
public:
    // Lays the box over the chart at the top left of dc's bitmap (chart of
    // chartSize), changing only pixels inside clip (the view's area).
    void Draw(wxDC& dc, const wxSize& chartSize, const wxRect& clip, const CAlarmLines& lines);

    // The box's place for a chart of the given size.
    static wxRect BoxRect(const wxSize& chartSize);

private:
    void MakePasses(const CAlarmLines& lines);

    std::vector<wxString> passLines; // the lines the passes were made for
    wxImage andPass;
    wxImage orPass;
};
