#pragma once

#include <wx/brush.h>
#include <wx/colour.h>
#include <wx/dc.h>
#include <wx/dcmemory.h>
#include <wx/font.h>
#include <wx/gdicmn.h>
#include <wx/string.h>

#include <vector>

#include "display/time_labels.h"
#include "display/trend_series.h"

// How a trend chart is drawn: the screen's colours, or black on white for a
// print. A chart keeps its screen style; a print draws with a style of its
// own and leaves the screen picture as it was.
struct TrendChartStyle
{
    wxBrush background;
    wxColour frame;
    // Without the outline the whole chart is background.
    bool frameShown = true;
    wxColour text;
    // Curves, axis labels, markers and read-out values of series 0 and 1.
    wxColour line[2];
    // Series drawn with dashes, each with a sample line beside its axis title.
    bool dashed[2] = {false, false};
    // Fill of the marked spans behind the curves, by ChartSpanKind.
    wxColour span[3] = {wxColour(0, 0, 120), wxColour(70, 70, 70), wxColour(110, 0, 0)};
};

// A stretch of the session marked on the chart, in seconds of the x axis
// [first, end): a desaturation event, the probe off, an alarm.
enum ChartSpanKind
{
    SPAN_DESATURATION = 0,
    SPAN_PROBE_OFF,
    SPAN_ALARM,
};
struct ChartSpan
{
    int first = 0;
    int end = 0;
    ChartSpanKind kind = SPAN_DESATURATION;
};

// The style of a print: in colour the screen style; otherwise black on
// white without the outline, with the pulse curve and axis dashed, so the
// curves differ by their pattern.
TrendChartStyle PrintChartStyle(const TrendChartStyle& screen, bool colour);

// The SpO2 and pulse-rate trend of one device: two curves over a common time
// axis of one value per second, a value axis for each (series 0 on the left,
// series 1 on the right), a dot-dash alarm marker line per series and, after
// a click in the plot, a read-out cursor with the values and the time there.
//
// The chart draws into its own off-screen images: the composed picture, a
// cached copy of it without cursor and markers (so moving either recomposes
// without redrawing curves and axes), and the blank background with the frame.
//
// Thread rules: GUI thread only, through the device view that owns it.
class CTrendChart
{
public:
    CTrendChart(const wxSize& size, const wxBrush& background, const wxColour& frameColour,
                int xMin, int xMax, int gridStep, const wxColour& textColour,
                const wxString& leftLabel, int leftMax, int leftMin, int leftStep,
                const wxColour& leftColour, const wxString& rightLabel, int rightMax,
                int rightMin, int rightStep, const wxColour& rightColour);
    ~CTrendChart();
    CTrendChart(const CTrendChart&) = delete;
    CTrendChart& operator=(const CTrendChart&) = delete;

    // A new window of xMin .. xMax seconds with ticks every gridStep seconds;
    // both series are emptied and the cursor goes off. A null formatter
    // labels the time axis with FormatElapsedLabel. Draws nothing.
    void SetXAxis(TrendLabelFormatter formatter, int xMin, int xMax, int gridStep);

    // Resizes the chart (its images are made anew) and composes it again.
    void SetSize(const wxSize& size);

    // With values (two ints: series 0, series 1), appends them and scrolls
    // the window once it is full. With a DC, then draws the chart onto it at
    // point, composed anew.
    void AddPoint(wxDC* dc, const wxPoint& point, const int* values);
    // Appends a second without a reading, drawn as a gap at levels (two
    // ints), as a window starting inside a gap begins. Draws nothing.
    void AddGapAt(const int* levels) { m_data.AddGapAt(levels[0], levels[1]); }

    // Copies the chart onto dc at point; with drawAgain it is composed first,
    // redrawing curves and axes when rebuild is set and reusing the cached
    // picture of them otherwise.
    void Draw(wxDC& dc, const wxPoint& point, bool drawAgain, bool rebuild);

    // Composes the picture: background starts from the blank image, rebuild
    // redraws curves and axes (and refreshes the cache), otherwise they come
    // from the cache; then the cursor and the marker lines.
    void Render(bool background, bool rebuild);

    // Moves the window n seconds on; cursor off.
    void Shift(int n);

    // Empties the chart for a new session: same window length, starting at 0.
    // Composes the picture again.
    void Reset();

    // A click at point (chart coordinates); see CTrendData::HitTest. The caller
    // redraws after a non-zero result.
    int HitTest(const wxPoint& point);

    // -1 left of the plot, 1 right of it, 0 otherwise.
    int AxisZone(const wxPoint& point) const;

    // Moves the marker line of series k (0 left, 1 right) to value; shown at
    // the next composition.
    void SetMarker(int k, int value) { m_data.SetMarker(k, value); }
    // The lower marker line of series 1 (0: none).
    void SetLowMarker(int value) { m_data.SetLowMarker(value); }
    // New axis titles (after a change of language); shown at the next
    // composition with rebuild.
    void SetSeriesLabels(const wxString& left, const wxString& right)
    {
        m_seriesLabel[0] = left;
        m_seriesLabel[1] = right;
    }

    // The chart as it is now (curves, axes, cursor and markers) drawn with
    // style onto dc at point, through an image of its own: the screen
    // picture and its cache stay as they are.
    void DrawForPrint(wxDC& dc, const wxPoint& point, const TrendChartStyle& style);
    const TrendChartStyle& ScreenStyle() const { return m_screen; }

    // Labels the time axis and the read-out with the clock: second x of the
    // axis is clockStart + x seconds after midnight; negative for elapsed
    // time (the default).
    void SetClockStart(int clockStart) { m_clockStart = clockStart; }
    int GetClockStart() const { return m_clockStart; }
    // The time of day the read-out shows for the cursor, in seconds.
    int CursorSecondOfDay() const;

    // Series 0 and 1 on plots of their own, one above the other; lays the
    // chart out again.
    void SetSeparatePlots(bool separate);

    // Stretches marked behind the curves (of the SpO2 plot when the plots are
    // separate); shown at the next composition with rebuild.
    void SetSpans(std::vector<ChartSpan> spans) { m_spans = std::move(spans); }
    const std::vector<ChartSpan>& GetSpans() const { return m_spans; }

    // Puts the read-out cursor on second x of the axis (off outside the
    // window); shown at the next composition.
    void SetCursorAt(int x) { m_data.SetCursor(x - m_data.XMin()); }

    TrendLabelFormatter GetFormatter() const { return m_formatter; }
    wxSize GetSize() const { return m_size; }
    int GetGridStep() const { return m_data.GridStep(); }
    int GetXMin() const { return m_data.XMin(); }
    int GetWindowLength() const { return m_data.XMax() - m_data.XMin(); }
    // Geometry, values, markers and cursor, for reading.
    const CTrendData& GetData() const { return m_data; }

private:
    void MakeImages();
    void DrawBlank(wxDC& dc, const TrendChartStyle& style) const;
    void DrawSpans(wxDC& dc, const TrendChartStyle& style) const;
    void DrawCurves(wxDC& dc, const TrendChartStyle& style) const;
    void DrawSolidCurve(wxDC& dc, const TrendChartStyle& style, int k, int width) const;
    void DrawDashedCurve(wxDC& dc, const TrendChartStyle& style, int k, int width) const;
    void DrawTimeAxis(wxDC& dc, const TrendChartStyle& style) const;
    void DrawValueAxes(wxDC& dc, const TrendChartStyle& style) const;
    void DrawLegendSample(wxDC& dc, const TrendChartStyle& style, int k, int x, int y) const;
    void DrawCursor(wxDC& dc, const TrendChartStyle& style) const;
    void DrawMarkers(wxDC& dc, const TrendChartStyle& style) const;
    wxString TimeLabel(int label) const;

    TrendLabelFormatter m_formatter = nullptr;
    int m_clockStart = -1;
    std::vector<ChartSpan> m_spans;
    wxSize m_size;
    wxMemoryDC* m_surfaceDC = nullptr;
    wxBitmap* m_image = nullptr;
    wxMemoryDC* m_cacheDC = nullptr;
    wxBitmap* m_cache = nullptr;
    wxBitmap* m_blank = nullptr;
    TrendChartStyle m_screen;
    int m_plotLeft = 0;
    wxString m_seriesLabel[2];
    CTrendData m_data;
    wxFont m_axisFont;
    wxFont m_readoutFont;
};
