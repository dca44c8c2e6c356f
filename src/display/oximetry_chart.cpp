/*
 * Builds the oximetry trend chart with fixed axes, fills it from session records and draws it for
 * printing. MakeOximetryChart sets the window, both value axes and the titles. FillOximetryChart
 * pushes one value pair per record into the chart without drawing. DrawOximetryChart joins them
 * for a printout: it makes a chart, sets clock, spans and time axis, fills it from the valid
 * readings of a record vector and renders it with the print style onto the caller's DC.
 */
#include "display/oximetry_chart.h"

#include <algorithm>

#include <wx/brush.h>
#include <wx/dc.h>

#include "display/display_in_rect.h"
#include "settings/ui_texts.h"

namespace
{
const wxColour CHART_TEXT_COLOUR(255, 255, 255);
constexpr int SPO2_TITLE_ID = 10380;
constexpr int PULSE_TITLE_ID = 10381;
} // namespace

std::unique_ptr<CTrendChart> MakeOximetryChart(const wxSize& size,
                                               const OximetryChartOptions& options)
{
    // By the constructor's order, the window is 0..300 s with a grid step of 60. The SpO2 axis
    // runs from 100 down to options.spo2AxisMin in steps of 5. The pulse axis runs from 255 down
    // to 30 in steps of 15. Each axis passes its maximum before its minimum.
    auto chart = std::make_unique<CTrendChart>(
        size, wxBrush(DISPLAY_BACKGROUND), DISPLAY_FRAME_COLOUR, 0, 300, 60, CHART_TEXT_COLOUR,
        LangText(SPO2_TITLE_ID), 100, options.spo2AxisMin, 5, options.spo2Colour, LangText(PULSE_TITLE_ID), 255, 30, 15,
        options.pulseColour);
    // SetSeparatePlots lays the chart out and renders it again, so it is only called when the
    // plots really are to be separate.
    if (options.separatePlots)
        chart->SetSeparatePlots(true);
    return chart;
}

void SetOximetryChartTitles(CTrendChart& chart)
{
    chart.SetSeriesLabels(LangText(SPO2_TITLE_ID), LangText(PULSE_TITLE_ID));
}

// Returns 50 at the first valid reading below 70. Invalid records do not count, and an empty
// vector gives 70.
int ReviewSpo2AxisMin(const std::vector<OxiPacket>& records)
{
    for (const OxiPacket& r : records)
        if (IsValidReading(&r) && r.Spo2() < 70)
            return 50;
    return 70;
}

void FillOximetryChart(CTrendChart& chart, long first, int length, long count,
                       const TrendReadingAt& readingAt)
{
    // A first index outside 0 .. count - 1 adds nothing, and the chart keeps what it held.
    if (first < 0 || first >= count)
        return;
    // The end is exclusive and one past first + length, so a 300 s window gets 301 points.
    // Example: first 100, length 300, count 350 gives end 350, which is 250 points.
    const long end = std::min(first + static_cast<long>(length) + 1, count);
    long i = first;
    // The gap point taken from the last earlier reading stands in for record first, so i moves
    // past it. With no earlier reading, i stays put and the loop adds record first as an invalid
    // pair.
    if (first > 0 && !readingAt(first))
    {
        for (long j = first - 1; j >= 0; --j)
        {
            if (const OxiPacket* level = readingAt(j))
            {
                const int levels[2] = {level->Spo2(), level->PulseRate()};
                chart.AddGapAt(levels);
                ++i;
                break;
            }
        }
    }
    for (; i < end; ++i)
    {
        // A record without a valid reading stays INVALID_TREND_VALUE in both places, which the
        // chart shows as a gap.
        int pair[2] = {INVALID_TREND_VALUE, INVALID_TREND_VALUE};
        if (const OxiPacket* reading = readingAt(i))
        {
            pair[0] = reading->Spo2();
            pair[1] = reading->PulseRate();
        }
        // With a null DC, AddPoint only stores the pair. Nothing is drawn per point.
        chart.AddPoint(nullptr, wxPoint(0, 0), pair);
    }
}

void DrawOximetryChart(wxDC& dc, const wxRect& rect, const std::vector<OxiPacket>& records,
                       int start, int length, int gridStep, TrendLabelFormatter formatter,
                       const OximetryChartOptions& options, bool colour, int clockStart,
                       const std::vector<ChartSpan>& spans)
{
    const auto chart = MakeOximetryChart(rect.GetSize(), options);
    chart->SetClockStart(clockStart);
    chart->SetSpans(spans);
    chart->SetXAxis(formatter, start, start + length, gridStep);
    // FillOximetryChart only asks for indices in 0 .. count - 1, so the index into records stays
    // in range. Invalid readings come back as null.
    FillOximetryChart(*chart, start, length, static_cast<long>(records.size()), [&](long i) {
        const OxiPacket* r = &records[static_cast<std::size_t>(i)];
        return IsValidReading(r) ? r : nullptr;
    });
    // The chart is drawn onto a bitmap of its own in the print style, black on white when colour
    // is false, and then blitted at the rect's corner.
    chart->DrawForPrint(dc, rect.GetPosition(), PrintChartStyle(chart->ScreenStyle(), colour));
}
