/*
 * Holds the data behind the trend chart. Each CTrendSeries keeps drawn values, measured values and
 * the screen y of every shown point. CTrendData pairs two series with the x window, the alarm
 * markers and the read-out cursor. Readings enter through AddPair or AddGapAt: Store appends,
 * compacts when full and reports a scroll, which CTrendData turns into Shift(1). Each y is
 * computed against the series area current at storing, so SetPlotArea recomputes them all.
 */
#include "display/trend_series.h"

#include <algorithm>
#include <cstdlib>

CTrendSeries::CTrendSeries(int axisMin, int axisMax, int axisStep)
    : m_axisMin(axisMin), m_axisMax(axisMax), m_axisStep(axisStep)
{
}

void CTrendSeries::Allocate(int span)
{
    m_span = span;
    // 2 * span + 1 slots hold the span + 1 shown values plus span spare ones, so compaction runs
    // only once per span + 1 appends.
    m_values.assign(2 * span + 1, 0);
    m_measured.assign(2 * span + 1, INVALID_TREND_VALUE);
    m_curveY.assign(span + 1, 0);
    Clear();
}

void CTrendSeries::Clear()
{
    m_valueStart = 0;
    m_valueCount = 0;
}

bool CTrendSeries::Append(int v, const PlotArea& area)
{
    const int measured = v >= TREND_GAP_BELOW ? v : INVALID_TREND_VALUE;
    // The first value of a series is never a gap; valid readings beyond the
    // axis sit on its limits.
    if (v > m_axisMax)
        v = m_axisMax;
    else if (v < m_axisMin && (v >= TREND_GAP_BELOW || m_valueCount == 0))
        v = m_axisMin;
    // A value still below TREND_GAP_BELOW after clamping, when it follows a stored value, becomes
    // a gap at the previous value's level; abs keeps a run of gaps at one level.
    if (m_valueCount > 0 && v < TREND_GAP_BELOW)
        v = -std::abs(m_values[m_valueCount - 1]);
    return Store(v, measured, area);
}

bool CTrendSeries::AppendGapAt(int level, const PlotArea& area)
{
    // Negated so it is stored as a gap, in the same form Append gives one.
    return Store(-std::clamp(level, m_axisMin, m_axisMax), INVALID_TREND_VALUE, area);
}

bool CTrendSeries::Store(int v, int measured, const PlotArea& area)
{
    // A full window scrolls with this value. Decided before compacting: after
    // the compaction the window starts at 0 again but has still moved on.
    bool scrolls = m_valueCount - m_valueStart >= m_span + 1;

    // The buffer is full, so the last span values move to the front. With span 3 (capacity 7),
    // after 7 values start is 3; the 8th moves indexes 4..6 to 0..2, count drops to 3, then
    // becomes 4 with start 0.
    if (m_valueCount == Capacity())
    {
        std::copy(m_values.end() - m_span, m_values.end(), m_values.begin());
        std::copy(m_measured.end() - m_span, m_measured.end(), m_measured.begin());
        m_valueCount = m_span;
    }

    m_measured[m_valueCount] = measured;
    m_values[m_valueCount++] = v;

    // At most span + 1 values stay shown, counted back from the newest.
    m_valueStart = m_valueCount > m_span + 1 ? m_valueCount - m_span - 1 : 0;
    // Curve points slide left by one so the new value's y lands in the last slot.
    if (scrolls)
        std::copy(m_curveY.begin() + 1, m_curveY.end(), m_curveY.begin());
    m_curveY[m_valueCount - m_valueStart - 1] = ValueY(area, v, m_axisMin, m_axisMax);
    return scrolls;
}

bool CTrendSeries::BeyondAxis(int i) const
{
    const int m = Measured(i);
    return m != INVALID_TREND_VALUE && (m > m_axisMax || m < m_axisMin);
}

void CTrendSeries::UpdateCurve(const PlotArea& area)
{
    for (int i = 0; i < ShownCount(); ++i)
        m_curveY[i] = ValueY(area, Shown(i), m_axisMin, m_axisMax);
}

CTrendData::CTrendData(int xMin, int xMax, int gridStep, AxisRange left, AxisRange right)
    : m_xMin(xMin),
      m_xMax(xMax),
      m_gridStep(gridStep),
      m_series{CTrendSeries(left.min, left.max, left.step),
               CTrendSeries(right.min, right.max, right.step)},
      m_marker{left.min, right.max}
{
    AllocateWindow();
}

void CTrendData::AllocateWindow()
{
    // A window of no length would divide by zero everywhere; it shows one second.
    m_span = std::max(1, std::abs(m_xMax - m_xMin));
    for (CTrendSeries& series : m_series)
        series.Allocate(m_span);
    m_curveX.assign(m_span + 1, 0);
    for (int i = 0; i <= m_span; ++i)
        m_curveX[i] = CurvePointX(m_area, i, m_span);
}

void CTrendData::SetSeparatePlots(bool separate, int gap)
{
    m_separate = separate;
    m_separateGap = gap;
}

void CTrendData::SetPlotArea(const PlotArea& area)
{
    m_area = area;
    m_seriesArea[0] = m_seriesArea[1] = area;
    if (m_separate)
    {
        // With top 10, bottom 110 and gap 20, series 0 gets 10..50 and series 1 gets 70..110; max
        // and min keep each part at least one pixel high.
        const int middle = (area.top + area.bottom) / 2;
        m_seriesArea[0].bottom = std::max(area.top + 1, middle - m_separateGap / 2);
        m_seriesArea[1].top = std::min(area.bottom - 1, middle + m_separateGap / 2);
    }
    for (int i = 0; i <= m_span; ++i)
        m_curveX[i] = CurvePointX(m_area, i, m_span);
    for (int k = 0; k < 2; ++k)
        m_series[k].UpdateCurve(m_seriesArea[k]);
}

void CTrendData::SetXAxis(int xMin, int xMax, int gridStep)
{
    m_xMin = xMin;
    m_xMax = xMax;
    m_gridStep = gridStep;
    AllocateWindow();
    m_cursorOn = false;
}

bool CTrendData::AddPair(int v0, int v1)
{
    // Both series are appended together here and in AddGapAt, so series 0's scroll stands for
    // both.
    bool scrolled = m_series[0].Append(v0, m_seriesArea[0]);
    m_series[1].Append(v1, m_seriesArea[1]);
    if (scrolled)
        Shift(1);
    return scrolled;
}

bool CTrendData::AddGapAt(int level0, int level1)
{
    bool scrolled = m_series[0].AppendGapAt(level0, m_seriesArea[0]);
    m_series[1].AppendGapAt(level1, m_seriesArea[1]);
    if (scrolled)
        Shift(1);
    return scrolled;
}

void CTrendData::Shift(int n)
{
    m_xMin += n;
    m_xMax += n;
    m_cursorOn = false;
}

void CTrendData::Reset()
{
    // Keeps the window length: 120..420 becomes 0..300.
    m_xMax -= m_xMin;
    m_xMin = 0;
    for (CTrendSeries& series : m_series)
        series.Clear();
    m_cursorOn = false;
}

int CTrendData::HitTest(int x, int y)
{
    if (x < m_area.left)
    {
        int v = AxisHitValue(m_seriesArea[0], y, m_series[0].AxisMin(), m_series[0].AxisMax());
        m_marker[0] = v;
        return v;
    }
    if (x > m_area.right)
    {
        int v = AxisHitValue(m_seriesArea[1], y, m_series[1].AxisMin(), m_series[1].AxisMax());
        m_marker[1] = v;
        return v + 10000;
    }
    if (m_area.left < x && x < m_area.right && m_area.top <= y && y <= m_area.bottom)
    {
        int i = CursorIndexAt(m_area, x, m_span);
        // A repeat click on the shown cursor leaves it and its values as they were.
        if (i == m_cursorIndex && m_cursorOn)
            return 20001;
        SetCursor(i);
        return 20001;
    }
    m_cursorOn = false;
    return 20001;
}

void CTrendData::SetCursor(int i)
{
    m_cursorIndex = i;
    // Requiring both series keeps CursorValue from reading past either series' shown values.
    m_cursorOn = i >= 0 && i < m_series[0].ShownCount() && i < m_series[1].ShownCount();
    if (m_cursorOn)
    {
        for (int k = 0; k < 2; ++k)
            m_cursorValue[k] = m_series[k].Measured(i);
    }
}
