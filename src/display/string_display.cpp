#include "display/string_display.h"

#include "display/classic_dc.h"

CStringDisplay::CStringDisplay(const wxRect& rect, const wxColour& textColour)
    : CDisplayOf<wxString>(rect, textColour)
{
}

void CStringDisplay::Update(wxDC* dc, const wxString* text)
{
    if (!dc || !text)
        return;
    UseClassicDrawing(*dc);
    const wxColour oldColour = dc->GetTextForeground();
    const wxFont oldFont = dc->GetFont();

    dc->SetTextForeground(colour);
    dc->SetFont(DisplayFont(rect.height / 2, wxFONTSTYLE_NORMAL, wxFONTWEIGHT_NORMAL));
    wxCoord tw = 0;
    wxCoord th = 0;
    dc->GetTextExtent(*text, &tw, &th);
    dc->DrawText(*text, rect.x + (rect.width - tw) / 2, rect.y + (rect.height - th) / 2);

    dc->SetFont(oldFont);
    dc->SetTextForeground(oldColour);
}
