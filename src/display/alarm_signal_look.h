#pragma once

#include <wx/colour.h>
#include <wx/gdicmn.h>

#include "alarm/alarm_priority.h"

// How a device view shows the priority of its alarm, seen from across the
// room: a thick frame around the whole view and its numbers, in the
// priority's colour: high red, medium yellow, both flashing (the lit half
// shows the numbers dark on the colour, the dark half as usual with a dark
// grey frame); low (technical alarms) a steady cyan frame with cyan numbers
// on their usual black, so it never looks like a flashing physiological
// alarm. Without an alarm the view keeps its 1-pixel white outline.
struct AlarmSignalLook
{
    wxColour frame;
    int frameWidth = 1;
    // Invalid: the numbers in their own colours.
    wxColour numbersBackground;
    wxColour numbersText;

    bool operator==(const AlarmSignalLook& o) const
    {
        return frame == o.frame && frameWidth == o.frameWidth && numbersBackground == o.numbersBackground &&
               numbersText == o.numbersText;
    }
    bool operator!=(const AlarmSignalLook& o) const { return !(*this == o); }
};

// The colour of a priority: high red, medium yellow, low cyan; white for none.
wxColour AlarmSignalColour(AlarmPriority priority);

// The look of a view of viewSize for priority in its lit or dark half
// (AlarmSignalLit).
AlarmSignalLook AlarmSignalLookOf(AlarmPriority priority, bool lit, const wxSize& viewSize);
