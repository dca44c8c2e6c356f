#pragma once

#include <wx/gdicmn.h>
#include <wx/image.h>
#include <wx/string.h>

#include "frame/bar_state.h"

// What a user sees on a screenshot of the monitor's 800 x 600 window with
// the four views in their home cells of the grid: where each thing lies,
// and the questions a test asks about it. The places follow the layout
// rules of the frame and the device view; the images of the buttons come
// from the program's own pictures, so a button is recognised by its image.
class MonitorScreen
{
public:
    explicit MonitorScreen(const wxImage& shot);

    bool IsWholeWindow() const;

    // Rectangles in window coordinates.
    static wxRect View(int slot);
    static wxRect Chart(int slot);
    static wxRect Spo2Box(int slot);
    static wxRect PulseBox(int slot);
    static wxRect Wave(int slot);
    static wxRect DeviceButton(int slot);
    static wxRect TrendButton(int index);  // 0..3: 1, 10, 30, 60 minutes

    // The button shows the named image as its face (inside inset pixels of
    // its edges).
    bool ButtonShows(const wxRect& button, const wxString& imageName, int inset = 0) const;
    // The device button shows exactly that look of its device: no session,
    // a running session, or a session whose device is in alarm.
    bool DeviceButtonShows(int slot, DeviceButtonLook look, bool selected) const;
    bool DeviceButtonShowsLive(int slot, bool selected) const;
    bool DeviceButtonShowsAlarm(int slot, bool selected) const;
    bool DeviceButtonShowsIdle(int slot, bool selected) const;

    // The see-through alarm box lies over the slot's chart.
    bool AlarmBoxShown(int slot) const;
    // Width of the red text of the alarm box's line (0 the header), or 0.
    int AlarmLineWidth(int slot, int line) const;
    // Point size of the alarm box's lines.
    static int AlarmPoints(int slot);
    // The number boxes differ from those of an idle slot, which show the
    // placeholder dashes.
    bool ShowsNumbers(int slot, int idleSlot) const;
    // Columns of the wave area in which the wave rises above its baseline.
    int WaveColumns(int slot) const;
    // Rows of the wave area above the highest point of the wave (the whole
    // height when there is no wave).
    int WaveTop(int slot) const;
    // Columns of the upper chart (SpO2 85..100) crossed by the red SpO2 curve.
    int Spo2CurveColumns(int slot) const;

    // Pixels that differ between rectangle ra of a and rectangle rb (of the
    // same size) of other, or of a itself; -1 when they do not fit.
    static int DifferentPixels(const wxImage& a, const wxRect& ra, const wxRect& rb, const wxImage* other = nullptr);

private:
    const unsigned char* Pixel(int x, int y) const;

    wxImage m_shot;
};
