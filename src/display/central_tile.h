#pragma once

#include <vector>

#include <wx/colour.h>
#include <wx/dc.h>
#include <wx/gdicmn.h>
#include <wx/string.h>

// What one device's tile at the central station shows.
enum class TileAlarm
{
    None,
    Low,      // technical
    Medium,
    High,
};

struct CentralTileState
{
    wxString title;       // monitor and slot: "bed1 < 2 >"
    wxString patient;     // may be empty
    wxString spo2Text;    // "--" without a current valid reading
    wxString pulseText;   // "---" without one
    wxColour spo2Colour;
    wxColour pulseColour;
    std::vector<unsigned char> wave;  // samples 0..127, oldest first
    bool current = true;
    // With !current: the line under the numbers ("not current, 12 s").
    wxString staleText;
    TileAlarm alarm = TileAlarm::None;
    wxString alarmText;   // the alarm's kind, or empty
};

// High red, medium yellow, technical cyan; white for none.
wxColour AlarmPriorityColour(TileAlarm alarm);

// The tile's colours: the frame and alarm line by priority (high red,
// medium yellow, technical cyan), a tile that is not current grey with its
// numbers dimmed.
wxColour TileFrameColour(const CentralTileState& state);

// Draws the tile into rect of dc (which it fills entirely).
void DrawCentralTile(wxDC& dc, const wxRect& rect, const CentralTileState& state);
