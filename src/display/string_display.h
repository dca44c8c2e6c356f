#pragma once

#include <wx/string.h>

#include "display/display_in_rect.h"

// One text centred in the rectangle, in a font half as high as the
// rectangle; colour is the text colour. The text is not clipped.
class CStringDisplay : public CDisplayOf<wxString>
{
public:
    CStringDisplay(const wxRect& rect, const wxColour& textColour);

    // Draws the text; nothing when the DC or the text is null.
    void Update(wxDC* dc, const wxString* text) override;
};
