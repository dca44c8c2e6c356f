#pragma once

#include <wx/dc.h>

// The views are drawn in the model of a classic device context: no
// antialiasing for shapes and lines, square joins, exact integer pixels.
// wxGTK draws through cairo, so every DC the display code draws on is put
// into that mode first. There it also renders text without antialiasing, so
// every text of a view looks alike whoever draws it.
void UseClassicDrawing(wxDC& dc);

// A pen of the given colour and width with mitred joins and flat caps, so
// corners and line ends land on the pixels the geometry names.
wxPen ClassicPen(const wxColour& colour, int width = 1, wxPenStyle style = wxPENSTYLE_SOLID);

// What a classic DC draws with after its pen and brush were reset: a black
// width-1 pen and a white brush. wxGTK draws nothing for null pens and brushes,
// so these are set explicitly where the drawing relies on them.
wxPen DefaultOutlinePen();
wxBrush DefaultFillBrush();
