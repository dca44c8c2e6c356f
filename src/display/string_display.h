#pragma once

#include <wx/string.h>

#include "display/display_in_rect.h"

// One text centred in the rectangle; colour is the text colour. The text
// is not clipped.
//
// Its size: a font half as high as the rectangle, or, fitted (SetFitted),
// as large as a number of as many characters fits: its digits' ink fills
// nine tenths of the height or of the width, whichever is reached first,
// and is centred. A number keeps its size while its count of characters
// does ("97" and "98" alike; "100" smaller than "99" only where the width
// is what limits).
class CStringDisplay : public CDisplayOf<wxString>
{
public:
    CStringDisplay(const wxRect& rect, const wxColour& textColour);

    // Draws the text; nothing when the DC or the text is null.
    void Update(wxDC* dc, const wxString* text) override;
    void SetFitted(bool on) { fitted = on; }

private:
    struct Fit
    {
        wxSize box;
        size_t length = 0;
        int points = 0;
        // The sample's ink below the top of its text, and its height.
        int inkTop = 0;
        int inkHeight = 0;
    };
    // The fitted size for texts of length characters (kept until the
    // rectangle changes).
    const Fit& FitFor(size_t length);

    bool fitted = false;
    Fit fit;
};
