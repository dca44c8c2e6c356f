#pragma once

#include <wx/colour.h>
#include <wx/gdicmn.h>

class wxDC;

// Fills and strokes for the drawing done for every frame, straight on the
// DC's cairo context where it has one. Through wxDC each call makes a pen or
// brush object, a path and a copy of the points, which was half the cost of
// a frame's wave band. The pixels are those the DC draws in classic mode: a
// solid brush with no outline, or ClassicPen (mitred joins, flat caps) with
// no antialiasing. Without a cairo context the calls go through the DC.
class DirectDraw
{
public:
    // dc is in classic mode (UseClassicDrawing) and outlives this object.
    explicit DirectDraw(wxDC& dc);

    void FillRect(const wxRect& rect, const wxColour& colour);
    // Joins points[0 .. count - 1] as one line; fewer than two draw nothing.
    void StrokeLines(const wxPoint* points, int count, const wxColour& colour, int width);

private:
    wxDC& m_dc;
    // The DC's cairo_t, or null.
    void* m_cairo = nullptr;
    // The DC shifts odd-width lines by half a pixel onto pixel centres.
    bool m_offsetOddWidths = false;
};
