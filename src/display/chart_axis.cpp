/*
 * Integer geometry of the trend chart. MakePlotArea sets the plot rectangle from a margin, and the
 * other functions map values, times and pixels inside that rectangle or lay out ticks and
 * read-outs. Value-to-pixel mappings truncate, while pixel-to-value hits round to nearest. A zero
 * span or height falls back to an edge instead of dividing.
 */
#include "display/chart_axis.h"

#include <cstdlib>

int PlotMarginFor(int width123)
{
    return width123 + 10;
}

PlotArea MakePlotArea(int leftMargin, int width, int height)
{
    PlotArea area;
    area.left = leftMargin;
    // A 30-pixel margin gives a top of 22, so the plot stands 30 in from left and right and 22
    // from top and bottom. right and bottom are inclusive pixels, hence the -1.
    area.top = (3 * leftMargin) / 4;
    area.right = width - area.left - 1;
    area.bottom = height - area.top - 1;
    return area;
}

int CurvePointX(const PlotArea& area, int i, int span)
{
    if (span <= 0)
        return area.left;
    // Multiplying before dividing keeps each point on its exact pixel: with left 30, right 630 and
    // span 600, i = 150 gives 30 + 600*150/600 = 180.
    return area.left + ((area.right - area.left) * i) / span;
}

int AxisY(const PlotArea& area, int u, int axisMin, int axisMax)
{
    if (axisMax == axisMin)
        return area.bottom;
    // Screen y grows downward, so the scaled offset is taken off the bottom: with top 22, bottom
    // 322 and an axis of 50..100, u = 75 gives 322 - 300*25/50 = 172.
    return area.bottom - ((area.bottom - area.top) * (u - axisMin)) / (axisMax - axisMin);
}

int ValueY(const PlotArea& area, int v, int axisMin, int axisMax)
{
    return AxisY(area, std::abs(v), axisMin, axisMax);
}

int FirstTimeTick(int xMin, int gridStep)
{
    if (gridStep <= 0)
        return xMin;
    // The double modulo keeps the remainder non-negative for negative xMin: xMin -70 with step 60
    // gives rest 50 and a first tick of -60.
    int rest = ((xMin % gridStep) + gridStep) % gridStep;
    return rest == 0 ? xMin : xMin + (gridStep - rest);
}

std::vector<TimeTick> LayoutTimeTicks(const PlotArea& area, int xMin, int xMax, int gridStep,
                                      const std::function<int(int label)>& labelWidth)
{
    std::vector<TimeTick> ticks;
    if (gridStep <= 0 || xMax <= xMin)
        return ticks;
    int lastLabelX = -10000;
    for (int t = FirstTimeTick(xMin, gridStep); t < xMax; t += gridStep)
    {
        TimeTick tick;
        tick.x = area.left + ((t - xMin) * (area.right - area.left)) / (xMax - xMin);
        // Labels wrap at a day, so tick 90000 is labelled as 3600.
        tick.label = t % 86400;
        // The first tick always passes because lastLabelX starts at -10000; later ones need the
        // previous labelled x plus this label's width to be left of the tick.
        tick.labelled = lastLabelX + labelWidth(tick.label) < tick.x;
        if (tick.labelled)
            lastLabelX = tick.x;
        ticks.push_back(tick);
    }
    return ticks;
}

std::vector<ValueTick> LayoutValueTicks(const PlotArea& area, int axisMin, int axisMax,
                                        int axisStep, int halfTextHeight)
{
    std::vector<ValueTick> ticks;
    if (axisStep <= 0 || axisMax <= axisMin)
        return ticks;
    int range = axisMax - axisMin;
    // This rounds (range-1)/step up, giving the ticks strictly below the maximum: 50..100 with
    // step 10 gives 5 ticks, 50 to 90.
    int count = (range - 1) / axisStep + ((range - 1) % axisStep != 0 ? 1 : 0);
    int lastLabelY = 100000;
    for (int j = 0; j < count; ++j)
    {
        ValueTick tick;
        tick.value = axisMin + j * axisStep;
        tick.y = AxisY(area, tick.value, axisMin, axisMax);
        // Ticks rise from axisMin, so the previous label lies below. A tick loses its label when
        // it is less than 2*halfTextHeight above that label, or within that distance of the top
        // where the maximum's label stands.
        tick.labelled = !(lastLabelY < tick.y + 2 * halfTextHeight ||
                          tick.y < area.top + 2 * halfTextHeight);
        if (tick.labelled)
            lastLabelY = tick.y;
        ticks.push_back(tick);
    }
    return ticks;
}

int AxisTitleX(int labelX, int titleWidth, int c, int chartWidth)
{
    // When the title's end (labelX + titleWidth + c - 1) passes chartWidth, the title is shifted
    // so that the same end lands exactly on chartWidth.
    if (labelX + titleWidth + c - 1 > chartWidth)
        return chartWidth - (c + titleWidth - 1);
    return labelX;
}

int AxisHitValue(const PlotArea& area, int y, int axisMin, int axisMax)
{
    int height = area.bottom - area.top;
    if (height == 0)
        return axisMin;
    // Adding 0.5 before truncation rounds to nearest: bottom 322, height 300, axis 50..100 and y =
    // 170 give 7600/300.0 + 50.5 = 75.83, so 75. Clicks past either edge are clamped.
    int v = (int)(((axisMax - axisMin) * (area.bottom - y)) / (double)height + axisMin + 0.5);
    if (v < axisMin)
        v = axisMin;
    if (v > axisMax)
        v = axisMax;
    return v;
}

int CursorIndexAt(const PlotArea& area, int x, int span)
{
    int width = area.right - area.left;
    if (width == 0)
        return 0;
    // This rounds the same way; x outside the plot gives an index outside 0..span.
    return (int)(span * (x - area.left) / (double)width + 0.5);
}

int PlotZone(const PlotArea& area, int x)
{
    if (x < area.left)
        return -1;
    if (x > area.right)
        return 1;
    return 0;
}

ReadoutTexts MakeReadoutTexts(int spo2, int pulse, int seconds, const wxString& timeWord,
                              const PlotArea& area,
                              const std::function<int(const wxString&)>& textWidth)
{
    wxString spo2Number = spo2 < 0 ? wxString("--") : wxString::Format("%2d", spo2);
    wxString pulseNumber = pulse < 0 ? wxString("---") : wxString::Format("%3d", pulse);
    wxString clock = wxString::Format("%02d:%02d:%02d", seconds / 3600, (seconds % 3600) / 60,
                                      seconds % 60);
    ReadoutTexts r;
    r.text[0] = "SpO2: " + spo2Number;
    r.text[1] = "Pulse: " + pulseNumber;
    r.text[2] = timeWord + ": " + clock;
    r.gap = 10;
    int total = textWidth(r.text[0]) + textWidth(r.text[1]) + textWidth(r.text[2]);
    // The full texts are dropped only when together they exceed half the plot width.
    if (total > (area.right - area.left) / 2)
    {
        // Keep the bare numbers and the time, whatever the length of the
        // translated word before it.
        r.gap = 5;
        r.text[0] = spo2Number;
        r.text[1] = pulseNumber;
        r.text[2] = clock;
    }
    return r;
}

void PlaceReadoutTexts(int startX, int plotRight, int gap, const int widths[3], int xs[3])
{
    int x = startX;
    for (int i = 0; i < 3; ++i)
    {
        // A text is moved left so that its end plus the gap stays at plotRight, and the next text
        // continues from that moved position.
        if (plotRight - widths[i] - gap < x)
            x = plotRight - widths[i] - gap;
        xs[i] = x;
        x += gap + widths[i];
    }
}
