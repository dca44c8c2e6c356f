/*
 * Helpers for pixel-exact drawing: turning off antialiasing on a DC and building explicit pens and
 * default brushes.
 */
#include "display/classic_dc.h"

#include <wx/graphics.h>

void UseClassicDrawing(wxDC& dc)
{
    // A DC without a graphics context is left unchanged.
    if (wxGraphicsContext* gc = dc.GetGraphicsContext())
        gc->SetAntialiasMode(wxANTIALIAS_NONE);
}

wxPen ClassicPen(const wxColour& colour, int width, wxPenStyle style)
{
    wxPen pen(colour, width, style);
    pen.SetJoin(wxJOIN_MITER);
    pen.SetCap(wxCAP_BUTT);
    return pen;
}

wxPen DefaultOutlinePen()
{
    return ClassicPen(*wxBLACK, 1);
}

wxBrush DefaultFillBrush()
{
    return *wxWHITE_BRUSH;
}
