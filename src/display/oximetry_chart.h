#pragma once

#include <functional>
#include <memory>
#include <vector>

#include <wx/colour.h>
#include <wx/gdicmn.h>

#include "device/oxi_packet.h"
#include "display/trend_chart.h"

class wxDC;

// The oximetry chart as the live view, the review window and the printouts
// show it: SpO2 on the left axis, pulse on the right, the same background,
// outline, titles and axis ranges everywhere; what differs between the
// places is in the options. All GUI thread.
struct OximetryChartOptions
{
    wxColour spo2Colour{255, 0, 0};
    wxColour pulseColour{255, 255, 0};
    // Bottom of the SpO2 axis: 70 for a review whose data stay above it,
    // 50 in the live view and where the data of a review go lower.
    int spo2AxisMin = 70;
    // SpO2 and pulse on plots of their own, one above the other, instead of
    // one plot with an axis on each side.
    bool separatePlots = false;
};

// The live view's SpO2 axis reaches below the lowest alarm limit it offers,
// so a desaturation is drawn where it is.
constexpr int LIVE_SPO2_AXIS_MIN = 50;

// The SpO2 axis bottom for a recording: 70, or 50 when a valid reading lies
// below 70 (readings below 50 are drawn dashed on the edge).
int ReviewSpo2AxisMin(const std::vector<OxiPacket>& records);

// A chart of size with a window of 0 .. 300 s; the caller sets its window.
// The axis titles are in the current language.
std::unique_ptr<CTrendChart> MakeOximetryChart(const wxSize& size,
                                               const OximetryChartOptions& options);

// The axis titles in the current language (after a change of language).
void SetOximetryChartTitles(CTrendChart& chart);

// A record of the session by index: nullptr when it holds no valid reading.
using TrendReadingAt = std::function<const OxiPacket*(long index)>;

// Feeds the chart records first .. first + length (fewer when count ends
// sooner), one per second. A second without a reading is a gap in the curve
// and "--" in the read-out; a window that begins in such a second starts its
// gap at the level of the last reading before it, so the curve enters the
// window where it left off.
void FillOximetryChart(CTrendChart& chart, long first, int length, long count,
                       const TrendReadingAt& readingAt);

// The records start .. start + length of a session drawn onto dc at rect's
// corner in rect's size, in colour or black on white, for a printout or a
// report (a printer or PDF DC works as well as a bitmap). The time axis is
// labelled by formatter (nullptr: elapsed time), ticks every gridStep
// seconds; for times of day set clockStart (seconds after midnight of record
// 0, see CTrendChart::SetClockStart). Spans are marked behind the curves.
void DrawOximetryChart(wxDC& dc, const wxRect& rect, const std::vector<OxiPacket>& records,
                       int start, int length, int gridStep, TrendLabelFormatter formatter,
                       const OximetryChartOptions& options, bool colour, int clockStart = -1,
                       const std::vector<ChartSpan>& spans = {});
