#pragma once

#include <memory>
#include <vector>

#include <wx/bitmap.h>
#include <wx/colour.h>
#include <wx/dcmemory.h>
#include <wx/gdicmn.h>
#include <wx/string.h>

#include "display/alarm_box.h"
#include "display/alarm_lines.h"
#include "display/alarm_signal_look.h"
#include "display/display_in_rect.h"
#include "display/param_display.h"
#include "display/rest_display.h"
#include "display/time_labels.h"
#include "display/trend_chart.h"
#include "display/wave_display.h"

class CPacketRing;

// The elements of a view, in the order of their rectangles.
enum DeviceViewElement
{
    VIEW_SPO2 = 0,
    VIEW_PULSE,
    VIEW_PANEL,
    VIEW_WAVE,
    VIEW_ELEMENT_COUNT
};

// What a right click or drag on the chart hit: a level picked on the SpO2
// axis or the pulse axis (value: the level), or the plot (the read-out
// cursor moved).
enum class ChartHitKind
{
    None,
    Spo2Limit,
    PulseLimit,
    Plot,
};
struct ChartHit
{
    ChartHitKind kind = ChartHitKind::None;
    int value = 0;
};

// The areas (frame client coordinates) one advance of a view changed.
// Fixed room, so the per-frame path needs no allocation.
struct ViewAreas
{
    static constexpr int MAX_AREAS = 12;
    wxRect rects[MAX_AREAS];
    int count = 0;

    // Past the room the last area grows to hold r: none is ever lost.
    void Add(const wxRect& r)
    {
        if (count < MAX_AREAS)
            rects[count++] = r;
        else
            rects[MAX_AREAS - 1].Union(r);
    }
    const wxRect* begin() const { return rects; }
    const wxRect* end() const { return rects + count; }
};

// Everything the user sees of one oximeter: the SpO2 and pulse numbers on the
// right, the pleth wave and the pulse panel along the bottom, the trend chart
// at the top left and, while an alarm holds, a see-through alarm box over the
// chart and a frame around the whole view in the colour of the alarm's
// priority (SetAlarmSignal).
//
// The large-numbers layout (SetLargeNumbers) is for reading across a room:
// a short trend strip with the pulse panel at the top, the SpO2 and pulse
// numbers side by side below it, as large as they fit, and a thin wave
// along the bottom.
//
// The view is no window. It draws into its own off-screen canvas (view
// coordinates, origin (0, 0)) and copies finished areas of it to the frame at
// the view's origin (frame client coordinates).
//
// Getting the areas to the screen:
// - A DC that keeps what is drawn on it (a wxMemoryDC, a printer DC, the
//   wxPaintDC of a paint event) may be given to Update and Paint, which copy
//   the finished areas onto it at once.
// - Outside a paint event wxGTK3 keeps nothing drawn on a window, so the
//   frame draws into the canvas and lets a paint event copy from it:
//     live data (every decoded frame; the toolkit paints all areas marked
//     dirty in one cycle at the display's pace):
//         ViewAreas areas;
//         view.AdvanceOnCanvas(ring, recordStored, areas);
//         for (const wxRect& r : areas) frame.RefreshRect(r, false);
//     a view drawn "at once" (cursor moved, trend reloaded, session closed):
//         frame.RefreshRect(view.PaintOnCanvas(drawChart, rebuild), false);
//         frame.Update();
//     OnPaint (never erases the background):
//         wxPaintDC dc(&frame);
//         for (wxRegionIterator it(frame.GetUpdateRegion()); it; ++it)
//             for each view: view.PaintArea(dc, it.GetRect());
//   PaintArea only copies, so a paint brought on by a live update shows
//   exactly what the update drew. A view whose size changed, or that was
//   just made active, draws itself whole at its next PaintArea first (the
//   chart as last composed).
//
// Thread rules: GUI thread only. No locking of its own.
class CDeviceDisplay : public CDisplayInRect
{
public:
    // rect: the view in frame client coordinates; caption: " < n > " with the
    // slot number; the colours of the SpO2 and the pulse numbers and curves.
    CDeviceDisplay(const wxRect& rect, const wxString& caption, const wxColour& spo2Colour,
                   const wxColour& pulseColour);
    ~CDeviceDisplay() override;

    // Lays the view out in rect (frame client coordinates). The canvas grows
    // when rect is larger than it; it never shrinks.
    void SetRect(const wxRect& rect) override;
    // The large-numbers layout, or the usual one; laid out anew at once, drawn
    // whole at the next paint.
    void SetLargeNumbers(bool on);
    bool IsLargeNumbers() const { return largeNumbers; }
    // An inactive view draws nothing (hidden by the layout).
    void SetActive(bool active);
    bool IsActive() const { return active; }
    const wxRect& GetScreenRect() const { return screenRect; }

    // For every decoded frame of the slot, ring holding it as current. The
    // wave advances on every call; the numbers and the trend (with the alarm
    // box over it) when the frame stored a record (recordStored: ring's
    // newest record). With dc (and while active) the pulse panel is updated
    // too and the changed areas are drawn and copied onto dc at once.
    // Without dc all state advances and, while active, the wave reaches the
    // canvas, but nothing is copied (the numbers show at the next full
    // paint). A hidden view draws nothing: it is drawn whole when shown
    // again.
    void Update(wxDC* dc, const CPacketRing& ring, bool recordStored);
    // As Update with a DC, but the areas only reach the canvas; adds them to
    // areas in frame client coordinates, for RefreshRect (none while
    // inactive). Allocates nothing.
    void AdvanceOnCanvas(const CPacketRing& ring, bool recordStored, ViewAreas& areas);
    // The same, with the areas returned.
    std::vector<wxRect> UpdateOnCanvas(const CPacketRing& ring, bool recordStored);

    // The whole view drawn anew and copied onto dc at the view's origin.
    // drawChart: compose the chart again instead of showing its last picture;
    // rebuild: then also redraw its curves and axes. Nothing while inactive.
    void Paint(wxDC& dc, bool drawChart, bool rebuild);
    // As Paint, into the canvas only; returns the area to refresh (frame
    // client coordinates; empty while inactive).
    wxRect PaintOnCanvas(bool drawChart, bool rebuild);
    // Copies the part of the canvas inside area (frame client coordinates)
    // onto dc at the same place, for a paint event. Nothing while inactive.
    void PaintArea(wxDC& dc, const wxRect& area);

    // The alarm conditions of the view's session as its alarms judged them,
    // listed in the alarm box with the limits the view was told. With No data
    // the numbers go back to "--" and "---" until the next stored record: a
    // value that is not current is not shown. Draws nothing. True when a
    // technical condition changed: the caller paints the view then. The
    // physiological ones change with a stored record, and the next Update
    // draws them with it.
    bool SetAlarmConditions(const AlarmConditions& conditions);
    const AlarmConditions& GetAlarmConditions() const { return conditions; }

    // The alarm box lists a condition.
    bool HasAlarm() const { return alarmLines.HasAlarm(); }

    // The visible signal of the device's alarm: its priority (None: no
    // alarm) and whether the flashing is in its lit half (AlarmSignalLit).
    // True when the view's look changed: the view is then drawn whole at
    // its next paint, and the caller refreshes its area.
    bool SetAlarmSignal(AlarmPriority priority, bool lit);
    const AlarmSignalLook& GetAlarmSignalLook() const { return signalLook; }

    // The view's caption (" < 2 > ", or "2 · Anna" once the session has a
    // name): in the pulse panel and in the alarm box's header. Draws nothing.
    void SetCaption(const wxString& text);

    // A right click or drag at p (frame client coordinates): what it hit on
    // the chart, None beside it. A level picked on an axis changes no limit
    // here: whoever owns the limits sets them and tells the view
    // (SetAlarmLimits). The caller redraws the view after any hit.
    ChartHit HandleChartPoint(const wxPoint& p);

    // The limits the alarms use, drawn as the chart's marker lines, written
    // under the numbers and named in the alarm box. Draws nothing.
    void SetAlarmLimits(const AlarmLimits& limits);
    const AlarmLimits& GetAlarmLimits() const { return limits; }
    // Whether the alarm box asks to take off the mask (the training preset).
    // Draws nothing.
    void SetMaskAdvice(bool on);
    // A left click at p (frame client coordinates) on the limits: the texts
    // under the numbers' labels or a marker line of the chart.
    bool IsOnLimits(const wxPoint& p) const;
    // Labels, alarm box header and chart titles in the current language;
    // drawn at the next paint.
    void RefreshTexts();
    const wxString& GetSpo2Label() const { return spo2Display->GetLabel(); }
    const wxString& GetPulseLabel() const { return pulseDisplay->GetLabel(); }
    const wxString& GetSpo2LimitText() const { return spo2Display->GetLimitText(); }
    const wxString& GetPulseLimitText() const { return pulseDisplay->GetLimitText(); }

    // Refills the chart from ring with a window of length seconds, ticks every
    // gridStep seconds labelled by formatter: ending at the newest record
    // (followNewest) or moved by shift seconds. Draws nothing: the caller
    // redraws the view with the chart composed and rebuilt.
    void LoadTrend(TrendLabelFormatter formatter, int length, int gridStep, const CPacketRing& ring,
                   bool followNewest, int shift);

    // Back to an empty session: numbers "--" and "---", flat wave, empty bar,
    // empty chart, no alarm, no note. Limits, chart window length and
    // markers stay. Draws nothing.
    void Reset() override;
    // A line over the middle of the chart, for a view that shows no live
    // session (its session has ended and waits for its question); empty for
    // none. Draws nothing.
    void SetNote(const wxString& text) { note = text; }
    const wxString& GetNote() const { return note; }

    // The chart's print drawing at (0, 0) of dc, in colour or black on white.
    void PrintChart(wxDC& dc, bool colour);
    wxSize GetChartSize() const { return trendChart->GetSize(); }
    CTrendChart* GetTrendChart() { return trendChart.get(); }

    // State, for reading.
    const wxRect& GetElementRect(DeviceViewElement e) const { return elementRects[e]; }
    const wxString& GetSpo2Text() const { return spo2Display->GetValue(); }
    const wxString& GetPulseText() const { return pulseDisplay->GetValue(); }
    const CAlarmLines& GetAlarmLines() const { return alarmLines; }
    // Records the chart was given: loaded, or told of since.
    unsigned GetTrendFed() const { return trendFed; }
    wxSize GetCanvasSize() const { return canvas->GetSize(); }
    const wxString& GetCaption() const { return caption; }

private:
    // The view has no data of its own to draw without a frame.
    void UpdateWithoutData(wxDC*) override {}
    void MakeCanvas(const wxSize& size);
    void ShowLimitMarkers();
    void Advance(const CPacketRing& ring, bool recordStored, wxDC* screen, ViewAreas* areas);
    void DrawAll(bool drawChart, bool rebuild);
    void DrawAlarmBox();
    void DrawNote();
    void DrawViewFrame();
    void LayOut();
    // The view's outline (the alarm's frame while there is one) where it
    // crosses area (view coordinates).
    void RestoreViewFrameIn(const wxRect& area);
    // A finished area (view coordinates; nothing when empty): the view's
    // outline is restored in it (unless the caller did), then the area goes
    // to screen and/or areas (frame client coordinates).
    void Show(const wxRect& area, wxDC* screen, ViewAreas* areas, bool restoreOutline = true);
    wxRect ChartArea() const;

    wxPoint origin;
    wxRect screenRect;
    std::unique_ptr<wxMemoryDC> canvasDC;
    std::unique_ptr<wxBitmap> canvas;
    wxString caption;
    bool active = true;
    // True until the canvas holds the whole view at its current size.
    bool canvasStale = true;

    std::unique_ptr<CParamDisplay> spo2Display;
    std::unique_ptr<CParamDisplay> pulseDisplay;
    std::unique_ptr<CWaveDisplay> waveDisplay;
    std::unique_ptr<CRestDisplay> pulsePanel;
    CDisplayInRect* elements[VIEW_ELEMENT_COUNT];
    wxRect elementRects[VIEW_ELEMENT_COUNT];
    std::unique_ptr<CTrendChart> trendChart;

    unsigned trendFed = 0;
    AlarmLimits limits;
    CAlarmLines alarmLines;
    CAlarmBox alarmBox;
    wxString note;
    AlarmConditions conditions;
    bool largeNumbers = false;
    AlarmPriority signalPriority = AlarmPriority::None;
    bool signalLit = false;
    AlarmSignalLook signalLook = AlarmSignalLookOf(AlarmPriority::None, false, wxSize());
    // A record that arrived on a frame not drawn on screen left the numbers
    // or the chart changed in memory only; the next drawn frame shows them.
    bool numbersPending = false;
    bool chartPending = false;
};
