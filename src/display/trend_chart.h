#pragma once

#include <wx/brush.h>
#include <wx/colour.h>
#include <wx/dc.h>
#include <wx/dcmemory.h>
#include <wx/font.h>
#include <wx/gdicmn.h>
#include <wx/string.h>

#include "display/time_labels.h"
#include "display/trend_series.h"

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

    // The print copy onto dc at point: in colour the screen picture; otherwise
    // black on white without the frame, the right series' curve and axis
    // dashed and a sample of each curve's line beside its axis title. The
    // screen picture is restored after.
    void DrawForPrint(wxDC& dc, const wxPoint& point, bool colour);

    TrendLabelFormatter GetFormatter() const { return m_formatter; }
    wxSize GetSize() const { return m_size; }
    int GetGridStep() const { return m_data.GridStep(); }
    int GetXMin() const { return m_data.XMin(); }
    int GetWindowLength() const { return m_data.XMax() - m_data.XMin(); }
    // Geometry, values, markers and cursor, for reading.
    const CTrendData& GetData() const { return m_data; }

private:
    void MakeImages();
    void DrawCurves();
    void DrawSolidCurve(int k, int width);
    void DrawDashedCurve(int k, int width);
    void DrawTimeAxis();
    void DrawValueAxes();
    void DrawLegendSample(int k, int x, int y);
    void DrawCursor();
    void DrawMarkers();
    wxString TimeLabel(int label) const;

    TrendLabelFormatter m_formatter = nullptr;
    wxSize m_size;
    wxMemoryDC* m_surfaceDC = nullptr;
    wxBitmap* m_image = nullptr;
    wxMemoryDC* m_cacheDC = nullptr;
    wxBitmap* m_cache = nullptr;
    wxBitmap* m_blank = nullptr;
    wxBrush m_background;
    wxColour m_frameColour;
    int m_plotLeft = 0;
    wxString m_seriesLabel[2];
    wxColour m_lineColour[2];
    wxColour m_labelColour[2];
    wxColour m_textColour;
    CTrendData m_data;
    // Series drawn with dashes (the pulse in a black-and-white print).
    bool m_dashedSeries[2] = {false, false};
    bool m_printing = false;  // composing a print copy: no read-out cursor
    wxFont m_axisFont;
    wxFont m_readoutFont;
};
