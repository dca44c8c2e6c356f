/*
 * Draws the trend pages: the records are cut into rows of one hour, each record index counting as
 * one second. Each row stacks an SpO2 plot and a pulse plot, each with a title above and a clock
 * axis below, and desaturation events are shaded behind the SpO2 curve. The value ranges are
 * chosen once over the whole recording so every row shares the same scale. TrendPageCount and
 * DrawTrendPages use the same RowCount and RowsPerPage, so the count matches the pages drawn when
 * both are given the same area.
 */
#include <algorithm>

#include "print/report_content.h"
#include "print/report_layout.h"
#include "settings/ui_texts.h"

namespace
{
constexpr int TEXT_TREND = 10452;
constexpr int TEXT_DESATURATION = 10294;

const ReportFont HEADING_FONT{11, true};
const ReportFont AXIS_FONT{7, false};
const ReportFont PLOT_TITLE_FONT{7, true};

constexpr int ROW_SECONDS = 3600;
constexpr int TICK_SECONDS = 600;
// One row: the SpO2 plot, its time axis, the pulse plot, its time axis.
constexpr double SPO2_PLOT_PT = 68;
// With these heights a row is 2 × (10 + 11) + 68 + 42 + 8 = 160 pt.
constexpr double PULSE_PLOT_PT = 42;
constexpr double PLOT_TITLE_PT = 10;
constexpr double TIME_AXIS_PT = 11;
constexpr double ROW_GAP_PT = 8;
constexpr double ROW_PT = 2 * (PLOT_TITLE_PT + TIME_AXIS_PT) + SPO2_PLOT_PT + PULSE_PLOT_PT + ROW_GAP_PT;
constexpr double HEADING_PT = 22;

// Whole rows that fit under the heading, never below one. For example, 760 pt gives (760 − 22) /
// 160 = 4.6, so 4 rows.
int RowsPerPage(const ReportArea& area)
{
    return std::max(1, static_cast<int>((area.Height() - HEADING_PT) / ROW_PT));
}

// Ceiling of records per hour: 3601 records give 2 rows and none give 0.
int RowCount(std::size_t records)
{
    return static_cast<int>((records + ROW_SECONDS - 1) / ROW_SECONDS);
}

// Maps a record index to x, with ROW_SECONDS spanning the width from first, and a value to y, with
// axisMin at the bottom edge.
struct Plot
{
    double left, top, width, height;
    int first;     // record index at the left edge
    int axisMin, axisMax;
    double X(double second) const { return left + (second - first) * width / ROW_SECONDS; }
    double Y(int value) const
    {
        const int v = std::clamp(value, axisMin, axisMax);
        // Values are clamped to the axis first. For example, on 70..100 with height 68, a value of
        // 85 maps to top + 68 − 15 × 68 / 30 = top + 34.
        return top + height - (v - axisMin) * height / (axisMax - axisMin);
    }
};

void DrawAxes(ReportCanvas& c, const ReportStyle& style, const Plot& p, const wxString& title,
              int valueStep, int clockStart, std::size_t records)
{
    const double text = c.LineHeight(AXIS_FONT);
    c.SetColour(style.ink);
    c.Text(p.left, p.top - PLOT_TITLE_PT, title, PLOT_TITLE_FONT);
    c.SetLine(0.3);
    // Gridlines start at axisMin; the top one lands on axisMax because both ranges used here are
    // whole multiples of their step.
    for (int v = p.axisMin; v <= p.axisMax; v += valueStep)
    {
        c.SetColour(style.grid);
        c.Line(p.left, p.Y(v), p.left + p.width, p.Y(v));
        c.SetColour(style.ink);
        const wxString label = wxString::Format("%d", v);
        c.Text(p.left - 3 - c.TextWidth(label, AXIS_FONT), p.Y(v) - text / 2, label, AXIS_FONT);
    }
    // Ticks at whole ten minutes of the clock (of elapsed time without one).
    const int offset = clockStart < 0 ? 0 : clockStart % TICK_SECONDS;
    // s runs up to and including ROW_SECONDS, so the right edge of the row also gets a tick.
    for (int s = (TICK_SECONDS - offset) % TICK_SECONDS; s <= ROW_SECONDS; s += TICK_SECONDS)
    {
        const double x = p.X(p.first + s);
        c.SetColour(style.grid);
        c.Line(x, p.top, x, p.top + p.height);
        // Past the end of the recording only the gridline is drawn, without a tick or label.
        if (static_cast<std::size_t>(p.first + s) > records)
            continue;
        c.SetColour(style.ink);
        c.Line(x, p.top + p.height, x, p.top + p.height + 2);
        wxString label = ReportClockText(clockStart, static_cast<std::size_t>(p.first + s));
        label = label.BeforeLast(':'); // hh:mm
        const double w = c.TextWidth(label, AXIS_FONT);
        // Labels are kept within 4 pt of the plot's left and right edges so edge ticks do not
        // spill far out.
        const double lx = std::clamp(x - w / 2, p.left - 4, p.left + p.width + 4 - w);
        c.Text(lx, p.top + p.height + 2, label, AXIS_FONT);
    }
    c.SetColour(style.ink);
    c.SetLine(0.6);
    c.StrokeRect(p.left, p.top, p.width, p.height);
}

// The curve of one value, broken where a second holds no valid reading;
// values beyond the axis are drawn on its edge.
template <typename Value>
void DrawCurve(ReportCanvas& c, const Plot& p, const std::vector<OxiPacket>& records, Value value)
{
    // The last row stops at the final record instead of running a full hour.
    const std::size_t end = std::min(records.size(), static_cast<std::size_t>(p.first + ROW_SECONDS));
    bool drawing = false;
    for (std::size_t i = static_cast<std::size_t>(p.first); i < end; ++i)
    {
        if (!IsValidReading(&records[i]))
        {
            if (drawing)
                c.Stroke();
            drawing = false;
            continue;
        }
        // Each reading is placed in the middle of its second.
        const double x = p.X(static_cast<double>(i) + 0.5);
        const double y = p.Y(value(records[i]));
        if (drawing)
            c.LineTo(x, y);
        else
            c.MoveTo(x, y);
        drawing = true;
    }
    if (drawing)
        c.Stroke();
}
} // namespace

// Ceiling division of rows by rows per page; no records give no pages.
int TrendPageCount(const ReportArea& area, std::size_t records)
{
    const int rows = RowCount(records);
    return (rows + RowsPerPage(area) - 1) / RowsPerPage(area);
}

void DrawTrendPages(ReportPages& pages, const ReportInput& input)
{
    ReportCanvas& c = pages.Canvas();
    const ReportStyle& style = pages.Style();
    const std::vector<OxiPacket>& records = input.records;
    const int clockStart = ReportClockStart(input);
    const std::vector<ReportEvent> events = ReportEvents(records);
    // The SpO2 axis starts at 70 unless a valid reading falls below 70, then at 50; lower readings
    // sit on the edge. The pulse top is rounded up to a multiple of 30 and is at least 150; for
    // example, 163 gives 180.
    int spo2Min = 70, pulseMax = 150;
    for (const OxiPacket& r : records)
    {
        if (!IsValidReading(&r))
            continue;
        if (r.Spo2() < 70)
            spo2Min = 50;
        pulseMax = std::max(pulseMax, (r.PulseRate() + 29) / 30 * 30);
    }
    const int rows = RowCount(records.size());
    const int perPage = RowsPerPage(pages.Area());
    for (int row = 0; row < rows; ++row)
    {
        ReportArea a;
        double y = 0;
        // Every perPage-th row opens a page and draws the heading with the legend of the event
        // shading.
        if (row % perPage == 0)
        {
            a = pages.Begin();
            c.SetColour(style.ink);
            wxString heading = LangText(TEXT_TREND);
            c.Text(a.left, a.top, heading, HEADING_FONT);
            // The legend of the marks: a swatch and its name.
            const double lx = a.left + c.TextWidth(heading, HEADING_FONT) + 24;
            const double ly = a.top + 3;
            c.SetColour(style.event);
            c.FillRect(lx, ly, 14, 8);
            c.SetColour(style.ink);
            c.Text(lx + 18, ly - 1, wxString(LangText(TEXT_DESATURATION)) +
                                        wxString::Format(" (%d %%)", REPORT_EVENT_DEPTH), AXIS_FONT);
        }
        // Continuing rows do not call Begin, so the area is read again from pages for every row.
        a = pages.Area();
        y = a.top + HEADING_PT + (row % perPage) * ROW_PT;
        const double left = a.left + c.TextWidth("000", AXIS_FONT) + 6;
        const double width = a.right - left - 4;
        const int first = row * ROW_SECONDS;
        Plot spo2{left, y + PLOT_TITLE_PT, width, SPO2_PLOT_PT, first, spo2Min, 100};
        // The pulse plot sits below the SpO2 plot, its time axis and the pulse title.
        Plot pulse{left, spo2.top + SPO2_PLOT_PT + TIME_AXIS_PT + PLOT_TITLE_PT, width, PULSE_PLOT_PT,
                   first, 30, pulseMax};

        c.SetColour(style.event);
        for (const ReportEvent& e : events)
        {
            // Each event is cut to this row's hour; an event outside the row gives from ≥ to and
            // is skipped.
            const long from = std::max<long>(static_cast<long>(e.first), first);
            const long to = std::min<long>(static_cast<long>(e.first + e.seconds), first + ROW_SECONDS);
            if (from < to)
                c.FillRect(spo2.X(from), spo2.top, spo2.X(to) - spo2.X(from), spo2.height);
        }
        DrawAxes(c, style, spo2, "SpO2 (%)", 10, clockStart, records.size());
        DrawAxes(c, style, pulse, "Pulse (bpm)", 30, clockStart, records.size());
        // One clip covers both plots and the axis between them, holding the curves to the plot
        // width.
        c.Clip(left, spo2.top - 1, width, pulse.top + pulse.height - spo2.top + 2);
        c.SetColour(style.spo2);
        c.SetLine(0.7);
        DrawCurve(c, spo2, records, [](const OxiPacket& r) { return r.Spo2(); });
        c.SetColour(style.pulse);
        c.SetLine(0.7);
        DrawCurve(c, pulse, records, [](const OxiPacket& r) { return r.PulseRate(); });
        c.ResetClip();
    }
}
