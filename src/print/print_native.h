#pragma once

#include <wx/gdicmn.h>

class wxDC;
class wxPrintData;

// What printing needs to know of the toolkit's own print system. One source
// file per toolkit.
//
// Thread rules: GUI thread only.

// Takes into settings what the native print dialog reported in chosen (the
// print data of the printer after its dialog). A value the dialog did not
// report keeps its value in settings: the toolkit reads a missing value as
// its own default (portrait, no paper, colour), which would silently change
// the page of the next print.
void TakeDialogChoices(wxPrintData& settings, const wxPrintData& chosen);

// Where a page being printed really lies, in the printer DC's device units
// measured from the paper's top-left corner.
struct PrintPageFrame
{
    // Where the DC's device origin lies; (0, 0) when it is on the corner.
    wxPoint originError;
    // The top-left corner of the printer's printable area.
    wxPoint printableOrigin;
};

// The frame of the page dc is printing, found through the print data of the
// print in progress (copies of print data share the toolkit's print state).
// False, and a zero frame, when the toolkit reports the DC's own paper
// rectangle truthfully or the print is not the toolkit's.
bool GetPrintPageFrame(const wxDC& dc, const wxPrintData& data, PrintPageFrame* frame);
