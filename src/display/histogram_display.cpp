#include "display/histogram_display.h"

#include <algorithm>

#include "display/classic_dc.h"

CHistogramDisplay::CHistogramDisplay(const wxRect& rect)
    : CDisplayOf<int>(rect, *wxBLACK)
{
}

void CHistogramDisplay::Update(wxDC* dc, const int* level)
{
    if (!dc)
        return;
    const int H = rect.height;
    int h = barHeight;
    if (level)
    {
        // A level outside the scale would draw over the neighbouring elements.
        const int steps = std::clamp(*level, 0, LEVEL_STEPS);
        h = (steps * H) / LEVEL_STEPS;
        if (h == barHeight)
            return;
    }

    UseClassicDrawing(*dc);
    // The frame and the empty part use what a classic DC draws with after its
    // pen and brush were reset: black outline, white fill.
    dc->SetPen(DefaultOutlinePen());
    dc->SetBrush(DefaultFillBrush());
    if (H - h > 0)
        dc->DrawRectangle(rect.x, rect.y, rect.width, H - h);
    if (h > 0)
    {
        dc->SetBrush(*wxBLUE_BRUSH);
        dc->DrawRectangle(rect.x, rect.y + H - h, rect.width, h);
    }
    dc->SetBrush(wxNullBrush);
    dc->SetPen(wxNullPen);
    barHeight = h;
}

void CHistogramDisplay::Reset()
{
    barHeight = 0;
}
