#pragma once

#include <functional>
#include <vector>

#include <wx/string.h>

// Window-free arithmetic of the trend chart: plot geometry, tick positions
// with their label thinning, hit positions and the read-out texts. Integer
// division truncates toward zero, in the order of operations the chart's
// drawing relies on. Pure functions: callable from any thread.

// The plot area inside the chart; the axes stand on its edges.
struct PlotArea
{
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
};

// Left margin for a "123" of the given width: room for a three-digit label
// and its tick. The top margin is three quarters of it.
int PlotMarginFor(int width123);

// The plot area of a chart of the given size: the left margin is repeated on
// the right, the top margin at the bottom.
PlotArea MakePlotArea(int leftMargin, int width, int height);

// x of curve point i (0 .. span) of a window of span seconds.
int CurvePointX(const PlotArea& area, int i, int span);

// y of value u on an axis running from axisMin (bottom) to axisMax (top).
int AxisY(const PlotArea& area, int u, int axisMin, int axisMax);

// y of a stored value: a gap (negative) is drawn at the level of its magnitude.
int ValueY(const PlotArea& area, int v, int axisMin, int axisMax);

// First multiple of gridStep at or after xMin.
int FirstTimeTick(int xMin, int gridStep);

struct TimeTick
{
    int x;       // screen x of the tick
    int label;   // x value modulo 86400, as given to the label formatter
    bool labelled;
};

// Ticks of the time axis from the first multiple of gridStep up to (not
// including) xMax. A tick gets its label only when the label, centred on it,
// keeps clear of the previous labelled tick; labelWidth measures a label.
std::vector<TimeTick> LayoutTimeTicks(const PlotArea& area, int xMin, int xMax, int gridStep,
                                      const std::function<int(int label)>& labelWidth);

struct ValueTick
{
    int y;
    int value;
    bool labelled;
};

// Ticks of a value axis below its maximum (the maximum is always labelled on
// its own). A tick keeps its label only when it lies at least one text height
// (2 * halfTextHeight) below the previous label and below the top.
std::vector<ValueTick> LayoutValueTicks(const PlotArea& area, int axisMin, int axisMax,
                                        int axisStep, int halfTextHeight);

// x of an axis title starting at labelX, moved left so it ends inside a chart
// of chartWidth pixels; c is the label inset.
int AxisTitleX(int labelX, int titleWidth, int c, int chartWidth);

// Value picked on an axis by a click at height y, rounded to the nearest whole
// value and kept within the axis range.
int AxisHitValue(const PlotArea& area, int y, int axisMin, int axisMax);

// Window position (0 .. span) nearest to a click at x inside the plot.
int CursorIndexAt(const PlotArea& area, int x, int span);

// -1 left of the plot, 1 right of it, 0 otherwise.
int PlotZone(const PlotArea& area, int x);

// The three read-out texts of the cursor and the gap between them.
struct ReadoutTexts
{
    wxString text[3];
    int gap;
};

// "SpO2: %2d", "Pulse: %3d" and "<time word>: hh:mm:ss" with a gap of 10;
// when the three together are wider than half the plot, only the numbers and
// the time are kept, with a gap of 5. seconds is the time of day in seconds.
// A negative value is a second without a reading: "--" and "---".
ReadoutTexts MakeReadoutTexts(int spo2, int pulse, int seconds, const wxString& timeWord,
                              const PlotArea& area,
                              const std::function<int(const wxString&)>& textWidth);

// x of each read-out text: left to right from startX, gap apart, each pushed
// left where it would reach closer than gap to the plot's right edge.
void PlaceReadoutTexts(int startX, int plotRight, int gap, const int widths[3], int xs[3]);
