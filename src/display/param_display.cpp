/*
 * Draws one parameter box: the frame and background, then the bold label and optional limit line
 * (DrawLabel), then the value through an owned, fitted CStringDisplay. SetRect gives that display
 * the lower three quarters of the box. Update stores a new text and redraws the whole box, but
 * only when the text differs. A valid signal background switches both the fill and every text
 * colour until it is set invalid again.
 */
#include "display/param_display.h"

#include <algorithm>

#include "display/classic_dc.h"

namespace
{
// The label stays legible in small boxes.
constexpr int MIN_LABEL_POINTS = 8;
constexpr int MIN_LIMIT_POINTS = 7;
} // namespace

CParamDisplay::CParamDisplay(const wxRect& rect, const wxString& label,
                             const wxString& placeholder, const wxColour& colour)
    : CDisplayOf<wxString>(rect, colour),
      label(label),
      placeholder(placeholder),
      value(placeholder),
      valueText(new CStringDisplay(rect, colour))
{
    // Fitted, the value's font grows with the box instead of staying at half its height.
    valueText->SetFitted(true);
    // Places valueText inside the box. The base constructor only stored the rectangle.
    SetRect(rect);
}

CParamDisplay::~CParamDisplay()
{
    // valueText is owned by the box and created in the constructor.
    delete valueText;
}

void CParamDisplay::SetRect(const wxRect& r)
{
    CDisplayInRect::SetRect(r);
    // Example: a box 80 high puts the value 20 below the top in a rectangle 60 high.
    const int top = r.height / 4;
    valueText->SetRect(wxRect(r.x, r.y + top, r.width, r.height - top));
}

void CParamDisplay::Redraw(wxDC* dc)
{
    if (!dc)
        return;
    // A default wxColour is not IsOk, so without SetSignalColours the box keeps its own colours.
    const bool signal = signalBackground.IsOk();
    FillBackground(dc, DISPLAY_FRAME_COLOUR, signal ? signalBackground : DISPLAY_BACKGROUND);
    DrawLabel(dc);
    valueText->SetColour(signal ? signalText : colour);
    // Redraw always draws the stored value again, whether or not it changed.
    valueText->Update(dc, &value);
}

void CParamDisplay::SetSignalColours(const wxColour& background, const wxColour& text)
{
    signalBackground = background;
    signalText = text;
}

void CParamDisplay::Update(wxDC* dc, const wxString* text)
{
    // Null stands for the placeholder. Equal text returns before anything is stored or drawn, even
    // when a DC is given.
    const wxString& wanted = text ? *text : placeholder;
    if (value == wanted)
        return;
    value = wanted;
    if (dc)
        Redraw(dc);
}

void CParamDisplay::Reset()
{
    // Only the stored value changes. The box is drawn again at the next Redraw.
    value = placeholder;
}

void CParamDisplay::DrawLabel(wxDC* dc)
{
    UseClassicDrawing(*dc);
    const wxColour oldColour = dc->GetTextForeground();
    const wxFont oldFont = dc->GetFont();

    // One point per ten pixels of height, but never under 8: a box 120 high gets 12 points, one 60
    // high gets 8.
    const int points = std::max(rect.height / 10, MIN_LABEL_POINTS);
    dc->SetTextForeground(signalBackground.IsOk() ? signalText : colour);
    dc->SetFont(DisplayFont(points, wxFONTSTYLE_NORMAL, wxFONTWEIGHT_BOLD));
    dc->DrawText(label, rect.x + 5, rect.y);
    if (!limitText.empty())
    {
        // The limit line begins one label-line height below the top, measured in the bold label
        // font.
        const int labelHeight = dc->GetCharHeight();
        // Two thirds of the label's size, at least 7: a 12-point label gives 8 points.
        dc->SetFont(DisplayFont(std::max(points * 2 / 3, MIN_LIMIT_POINTS), wxFONTSTYLE_NORMAL,
                                wxFONTWEIGHT_NORMAL));
        dc->DrawText(limitText, rect.x + 5, rect.y + labelHeight);
    }

    // The DC's font and text colour are put back for whoever draws next.
    dc->SetFont(oldFont);
    dc->SetTextForeground(oldColour);
}
