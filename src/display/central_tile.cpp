/*
 * Draws one device's tile at the central station, filling the whole rectangle. A frame is coloured
 * by alarm priority or by whether the tile is current, then the interior is filled. On it go a
 * header line, the two numbers in the halves of the middle band, a wave strip and a bottom line.
 * All heights come from one line height: an eighth of the interior, at least 10 pixels. FitText
 * picks the largest font that fits by shrinking step by step and measuring.
 */
#include "display/central_tile.h"

#include <algorithm>

#include <wx/font.h>

namespace
{
const wxColour TILE_BACKGROUND(0, 0, 0);
const wxColour STALE_BACKGROUND(64, 64, 64);
const wxColour STALE_TEXT(150, 150, 150);
const wxColour TITLE_TEXT(255, 255, 255);
const wxColour NORMAL_FRAME(90, 90, 90);

wxFont TileFont(int pixels, bool bold)
{
    // The height is given in pixels and the width left at 0 for the font to choose; it is never
    // below 6.
    wxFont font(wxFontInfo(wxSize(0, std::max(pixels, 6))).Family(wxFONTFAMILY_SWISS).Bold(bold));
    return font;
}

// Writes text as large as fits box, centred.
void FitText(wxDC& dc, const wxRect& box, const wxString& text, const wxColour& colour, bool bold)
{
    if (text.empty() || box.width <= 0 || box.height <= 0)
        return;
    int pixels = box.height;
    wxCoord w = 0, h = 0;
    // Each pass cuts the size by a tenth with integer division (40, 36, 32, 28, ...). The loop
    // ends at the first size that fits, or once the size reaches 6; the text is then drawn in the
    // last size measured.
    for (; pixels > 6; pixels = pixels * 9 / 10)
    {
        dc.SetFont(TileFont(pixels, bold));
        dc.GetTextExtent(text, &w, &h);
        if (w <= box.width && h <= box.height)
            break;
    }
    dc.SetTextForeground(colour);
    // Centring uses the measured extent, so text still wider than the box spills out evenly on
    // both sides.
    dc.DrawText(text, box.x + (box.width - w) / 2, box.y + (box.height - h) / 2);
}
} // namespace

wxColour AlarmPriorityColour(TileAlarm alarm)
{
    switch (alarm)
    {
    case TileAlarm::High: return wxColour(255, 0, 0);
    case TileAlarm::Medium: return wxColour(255, 255, 0);
    case TileAlarm::Low: return wxColour(0, 255, 255);
    case TileAlarm::None: break;
    }
    return wxColour(255, 255, 255);
}

wxColour TileFrameColour(const CentralTileState& state)
{
    if (state.alarm != TileAlarm::None)
        return AlarmPriorityColour(state.alarm);
    // Without an alarm, a current tile gets a dark grey frame and a tile that is not current gets
    // the light grey of its dimmed text.
    return state.current ? NORMAL_FRAME : STALE_TEXT;
}

void DrawCentralTile(wxDC& dc, const wxRect& rect, const CentralTileState& state)
{
    const wxColour background = state.current ? TILE_BACKGROUND : STALE_BACKGROUND;
    const wxColour frame = TileFrameColour(state);
    // With an alarm the border is a fortieth of the tile height, at least 4 pixels: a 400-pixel
    // tile gets 10.
    const int border = state.alarm == TileAlarm::None ? 2 : std::max(4, rect.height / 40);
    dc.SetPen(*wxTRANSPARENT_PEN);
    dc.SetBrush(wxBrush(frame));
    // The frame colour fills the whole rect first; the inner background then covers everything but
    // the border.
    dc.DrawRectangle(rect);
    const wxRect inner = rect.Deflate(border, border);
    dc.SetBrush(wxBrush(background));
    dc.DrawRectangle(inner);

    // For example, a 300-pixel interior gives a 37-pixel line.
    const int line = std::max(10, inner.height / 8);
    wxString header = state.title;
    if (!state.patient.empty())
        header += "  " + state.patient;
    dc.SetFont(TileFont(line * 8 / 10, true));
    dc.SetTextForeground(TITLE_TEXT);
    // Clipping keeps a long title and patient name inside the interior, off the frame.
    dc.SetClippingRegion(inner);
    dc.DrawText(header, inner.x + 4, inner.y + 2);
    dc.DestroyClippingRegion();

    // The numbers take the middle; the wave and the alarm or age line the bottom.
    const wxRect numbers(inner.x, inner.y + line, inner.width, inner.height - 3 * line);
    // The numbers start one line down and end two lines above the bottom, leaving one line for the
    // wave and one for the bottom text.
    const wxRect spo2Box(numbers.x, numbers.y, numbers.width / 2, numbers.height);
    // The pulse half takes the width minus half of it, so an odd pixel goes to the pulse.
    const wxRect pulseBox(numbers.x + numbers.width / 2, numbers.y, numbers.width - numbers.width / 2,
                          numbers.height);
    const wxColour spo2 = state.current ? state.spo2Colour : STALE_TEXT;
    const wxColour pulse = state.current ? state.pulseColour : STALE_TEXT;
    FitText(dc, spo2Box.Deflate(4, 4), state.spo2Text, spo2, true);
    FitText(dc, pulseBox.Deflate(4, 4), state.pulseText, pulse, true);

    const wxRect waveBox(inner.x + 4, inner.y + inner.height - 2 * line, inner.width - 8, line);
    // At least two samples are needed for DrawLines; a tile that is not current draws no wave.
    if (state.current && state.wave.size() >= 2 && waveBox.width > 2)
    {
        std::vector<wxPoint> points;
        const size_t n = state.wave.size();
        for (size_t i = 0; i < n; ++i)
        {
            // The samples spread from the left edge to the last column: 101 samples on a 201-pixel
            // box step 2 pixels apart.
            const int x = waveBox.x + static_cast<int>(i * static_cast<size_t>(waveBox.width - 1) / (n - 1));
            // Value 0 lands on the bottom row and 127 on the top row: on a 37-pixel line, 64 lands
            // 36*64/127 = 18 rows up.
            const int y = waveBox.y + waveBox.height - 1 - state.wave[i] * (waveBox.height - 1) / 127;
            points.emplace_back(x, y);
        }
        dc.SetPen(wxPen(state.pulseColour, 1));
        dc.DrawLines(static_cast<int>(points.size()), points.data());
    }
    const wxRect bottom(inner.x, inner.y + inner.height - line, inner.width, line);
    // With an alarm the bottom line names it in the frame colour; otherwise it shows the stale
    // text in grey, and FitText skips it when it is empty.
    const wxString& bottomText = state.alarm != TileAlarm::None ? state.alarmText : state.staleText;
    FitText(dc, bottom, bottomText, state.alarm != TileAlarm::None ? frame : STALE_TEXT, true);
}
