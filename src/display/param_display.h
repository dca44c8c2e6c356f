#pragma once

#include <wx/string.h>

#include "display/display_in_rect.h"
#include "display/string_display.h"

// A framed box with a bold label at the top left ("SpO2 (%)"), the alarm
// limits in small type under it ("< 88") and a value text ("97") centred in
// its lower three quarters, as large as it fits there (see CStringDisplay).
// colour is the colour of the label, the limits and the value. Without a
// value the placeholder ("--") is shown. An alarm signal may draw the box in
// other colours for a while (SetSignalColours).
class CParamDisplay : public CDisplayOf<wxString>
{
public:
    CParamDisplay(const wxRect& rect, const wxString& label, const wxString& placeholder,
                  const wxColour& colour);
    ~CParamDisplay() override;

    void Redraw(wxDC* dc) override;
    // A new value text, or null for the placeholder. An unchanged text draws
    // nothing; without a DC the text is stored and shown at the next Redraw.
    void Update(wxDC* dc, const wxString* text) override;
    void SetRect(const wxRect& rect) override;
    void Reset() override;

    const wxString& GetValue() const { return value; }
    // Both draw nothing; the next Redraw shows them.
    void SetLabel(const wxString& text) { label = text; }
    void SetLimitText(const wxString& text) { limitText = text; }
    const wxString& GetLabel() const { return label; }
    const wxString& GetLimitText() const { return limitText; }
    // The band of the label and the limits: the top third, above the value's
    // digits (which fill the middle of the lower three quarters).
    wxRect GetLabelBand() const { return wxRect(rect.x, rect.y, rect.width, rect.height / 3); }
    // Background and text colours from the next Redraw on; an invalid
    // background: the box's own colours again.
    void SetSignalColours(const wxColour& background, const wxColour& text);

private:
    void DrawLabel(wxDC* dc);

    wxString label;
    wxString limitText;
    wxString placeholder;
    wxString value;
    CStringDisplay* valueText;
    wxColour signalBackground;
    wxColour signalText;
};
