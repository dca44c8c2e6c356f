#include "display/heart_display.h"

#include "display/classic_dc.h"

CHeartDisplay::CHeartDisplay(const wxRect& rect, const wxColour& fillColour)
    : CDisplayOf<void>(rect, fillColour)
{
    // Laid out at once, so a heart drawn before its owner's first layout
    // still stays inside its rectangle.
    SetRect(rect);
}

void CHeartDisplay::SetRect(const wxRect& r)
{
    CDisplayInRect::SetRect(r);
    const int X = r.x;
    const int Y = r.y;
    const int W = r.width;
    const int H = r.height;
    const int C = X + W / 2 - 1;
    // Products before the division: (9 * W) / 32, not 9 * (W / 32).
    outline = {{
        {X, Y + H / 4},
        {X, Y + H / 2},
        {C, Y + H - 1},
        {X + W - 2, Y + H / 2},
        {X + W - 2, Y + H / 4},
        {C + (9 * W) / 32, Y + H / 16},
        {C + (3 * W) / 16, Y + H / 16},
        {C, Y + H / 4},
        {C - (3 * W) / 16, Y + H / 16},
        {C - (9 * W) / 32, Y + H / 16},
    }};
}

void CHeartDisplay::Update(wxDC* dc, const void*)
{
    if (!dc)
        return;
    UseClassicDrawing(*dc);
    dc->SetPen(ClassicPen(*wxRED, 1));
    dc->SetBrush(wxBrush(colour, wxBRUSHSTYLE_SOLID));
    dc->DrawPolygon(OUTLINE_POINTS, outline.data(), 0, 0, wxODDEVEN_RULE);
    dc->SetBrush(wxNullBrush);
    dc->SetPen(wxNullPen);
}
