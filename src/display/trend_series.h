#pragma once

#include <vector>

#include "display/chart_axis.h"

// Marks a stored record that is no valid reading; the trend chart draws it as
// a gap at the level of the value before it.
constexpr int INVALID_TREND_VALUE = -1234;

// Values below this that follow a stored value are gaps, not readings.
constexpr int TREND_GAP_BELOW = 35;

// One series of the trend chart: its axis range, its last values and the
// screen y of every value the window shows. The buffer holds twice the window
// and is compacted only when full, so appending is constant time apart from
// one move of span values every span + 1 appends.
// Not thread-safe; the chart uses it on the GUI thread.
class CTrendSeries
{
public:
    CTrendSeries(int axisMin, int axisMax, int axisStep);

    // Empties the series for a window of span seconds (span + 1 values shown).
    void Allocate(int span);
    void Clear();

    // Appends a value: clamped to the axis, or stored as a gap (the negative
    // of the previous magnitude) when it is below 35 and follows a value.
    // The value as given is kept beside it for the read-out.
    // Returns true when the window was full and scrolled by one.
    bool Append(int v, const PlotArea& area);
    // Appends a second without a reading drawn as a gap at level (clamped
    // to the axis): a window that begins inside a gap starts at the level
    // before it.
    bool AppendGapAt(int level, const PlotArea& area);

    // Recomputes the y of every shown value (after the plot area changed).
    void UpdateCurve(const PlotArea& area);

    int AxisMin() const { return m_axisMin; }
    int AxisMax() const { return m_axisMax; }
    int AxisStep() const { return m_axisStep; }
    int Span() const { return m_span; }
    int Capacity() const { return (int)m_values.size(); }
    int ValueStart() const { return m_valueStart; }
    int ValueCount() const { return m_valueCount; }
    // Values shown in the window (0 .. span + 1).
    int ShownCount() const { return m_valueCount - m_valueStart; }
    // Shown value i (0 .. ShownCount() - 1) as drawn; negative for a gap.
    int Shown(int i) const { return m_values[m_valueStart + i]; }
    // Shown value i as it was measured; INVALID_TREND_VALUE for a second
    // without a reading.
    int Measured(int i) const { return m_measured[m_valueStart + i]; }
    // Shown value i is a reading beyond the axis, drawn on its limit.
    bool BeyondAxis(int i) const;
    // y of curve point i (0 .. span).
    int CurveY(int i) const { return m_curveY[i]; }

private:
    bool Store(int drawn, int measured, const PlotArea& area);

    int m_axisMin;
    int m_axisMax;
    int m_axisStep;
    int m_span = 0;
    std::vector<int> m_values;
    std::vector<int> m_measured;
    int m_valueStart = 0;
    int m_valueCount = 0;
    std::vector<int> m_curveY;
};

// Everything of the trend chart that is not drawing: the x window, both
// series, the alarm markers and the read-out cursor. Series 0 is the left
// (SpO2) series, series 1 the right (pulse) series.
// Not thread-safe; the chart uses it on the GUI thread.
class CTrendData
{
public:
    struct AxisRange
    {
        int min;
        int max;
        int step;
    };

    CTrendData(int xMin, int xMax, int gridStep, AxisRange left, AxisRange right);

    // New plot geometry: every curve point moves.
    void SetPlotArea(const PlotArea& area);
    // Series 0 in the upper half of the plot and series 1 in the lower half,
    // gap pixels apart, instead of both over the whole plot. Takes effect at
    // the next SetPlotArea.
    void SetSeparatePlots(bool separate, int gap);
    bool SeparatePlots() const { return m_separate; }
    // The part of the plot series k is drawn in: the whole plot unless the
    // plots are separate.
    const PlotArea& SeriesArea(int k) const { return m_seriesArea[k]; }

    // A new window: both series emptied, cursor off.
    void SetXAxis(int xMin, int xMax, int gridStep);

    // Appends one value to each series; once the window is full it scrolls by
    // one second. Returns true when it scrolled.
    bool AddPair(int v0, int v1);
    // Appends a second without a reading to each series, drawn as a gap at
    // the given levels. Returns true when it scrolled.
    bool AddGapAt(int level0, int level1);

    // Moves the window n seconds on; cursor off.
    void Shift(int n);

    // Same window length starting at 0, both series empty, cursor off.
    void Reset();

    // A click at (x, y) in chart coordinates: left of the plot sets marker 0
    // and returns its value, right of it sets marker 1 and returns 10000 + its
    // value, in the plot it places the read-out cursor (on only over a stored
    // value) and returns 20001; on the plot's edge or above or below it the
    // cursor goes off and 20001 is returned. The cursor's values are the
    // measured ones, INVALID_TREND_VALUE for a second without a reading.
    int HitTest(int x, int y);

    // -1 left of the plot, 1 right of it, 0 otherwise.
    int AxisZone(int x) const { return PlotZone(m_area, x); }

    const PlotArea& Area() const { return m_area; }
    int XMin() const { return m_xMin; }
    int XMax() const { return m_xMax; }
    int GridStep() const { return m_gridStep; }
    int Span() const { return m_span; }
    const CTrendSeries& Series(int k) const { return m_series[k]; }
    // Places the marker line of series k at value (a limit set elsewhere).
    void SetMarker(int k, int value) { m_marker[k] = value; }
    // A second marker line of series 1, at its lower limit (the low pulse
    // alarm); one below the axis is not drawn.
    void SetLowMarker(int value) { m_lowMarker = value; }
    int LowMarker() const { return m_lowMarker; }

    int CurveX(int i) const { return m_curveX[i]; }
    int Marker(int k) const { return m_marker[k]; }
    bool CursorOn() const { return m_cursorOn; }
    int CursorIndex() const { return m_cursorIndex; }
    int CursorValue(int k) const { return m_cursorValue[k]; }
    // Puts the read-out cursor on window position i (on only over a stored
    // value), as a click there does.
    void SetCursor(int i);

private:
    void AllocateWindow();

    PlotArea m_area;
    PlotArea m_seriesArea[2];
    bool m_separate = false;
    int m_separateGap = 0;
    int m_xMin;
    int m_xMax;
    int m_gridStep;
    int m_span = 1;
    CTrendSeries m_series[2];
    std::vector<int> m_curveX;
    int m_marker[2];
    int m_lowMarker = 0;
    bool m_cursorOn = false;
    int m_cursorIndex = -1;
    int m_cursorValue[2] = {0, 0};
};
