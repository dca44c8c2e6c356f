/*
 * Defines the shared colours, the base element's setters and background fill, and the font helper.
 * The base Redraw passes to UpdateWithoutData only when it has a DC, and the base Reset has no
 * data to clear.
 */
#include "display/display_in_rect.h"

#include <wx/font.h>

#include "display/classic_dc.h"

const wxColour DISPLAY_BACKGROUND(0, 0, 0);
const wxColour DISPLAY_FRAME_COLOUR(192, 192, 192);

CDisplayInRect::CDisplayInRect(const wxRect& rect, const wxColour& colour)
    : rect(rect), colour(colour)
{
}

CDisplayInRect::~CDisplayInRect() = default;

void CDisplayInRect::Redraw(wxDC* dc)
{
    if (dc)
        UpdateWithoutData(dc);
}

void CDisplayInRect::SetRect(const wxRect& newRect)
{
    rect = newRect;
}

void CDisplayInRect::SetColour(const wxColour& newColour)
{
    colour = newColour;
}

void CDisplayInRect::Reset()
{
}

void CDisplayInRect::FillBackground(wxDC* dc, const wxColour& penColour, const wxColour& brushColour)
{
    if (!dc)
        return;
    // Classic mode comes first, so the frame is drawn without antialiasing. The pen and brush are
    // reset afterwards, so later drawing on the DC does not inherit them.
    UseClassicDrawing(*dc);
    dc->SetPen(ClassicPen(penColour, 1));
    dc->SetBrush(wxBrush(brushColour, wxBRUSHSTYLE_SOLID));
    dc->DrawRectangle(rect);
    dc->SetBrush(wxNullBrush);
    dc->SetPen(wxNullPen);
}

wxFont DisplayFont(int pointSize, wxFontStyle style, wxFontWeight weight)
{
    // Built from wxFontInfo: the old size-first constructor reads a size of
    // 70 (wxDEFAULT) as "the default size" and draws such a number tiny.
    return wxFont(wxFontInfo(pointSize)
                      .Family(wxFONTFAMILY_DEFAULT)
                      .Style(style)
                      .Weight(weight)
                      .Encoding(wxFONTENCODING_DEFAULT));
}
