/*
 * Tests the trend chart's arithmetic without drawing anything. Covered are the formatting of time
 * labels, the plot area derived from a label width, and curve x and value y positions. Also tested
 * are how CTrendSeries clamps values and marks gaps, how CTrendData fills and scrolls its window,
 * its hit test with the cursor and axis markers, tick layout on both axes, and the read-out texts.
 * Most numbers below rest on the 300 x 200 area, whose edges are 34, 25, 265 and 174, giving a
 * plot 231 wide and 149 high.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "display/chart_axis.h"
#include "display/time_labels.h"
#include "display/trend_series.h"

namespace
{
// The device view's chart at 300 x 200 with a "123" 24 pixels wide.
PlotArea Area300x200()
{
    return MakePlotArea(PlotMarginFor(24), 300, 200);
}

// {min, max, step}: SpO2 from 70 to 100 in steps of 5, pulse from 30 to 255 in steps of 15.
const CTrendData::AxisRange SPO2_AXIS = {70, 100, 5};
const CTrendData::AxisRange PULSE_AXIS = {30, 255, 15};

CTrendData DeviceData(int xMin, int xMax, int gridStep)
{
    // A window from xMin to xMax seconds, with grid lines every gridStep seconds.
    CTrendData data(xMin, xMax, gridStep, SPO2_AXIS, PULSE_AXIS);
    data.SetPlotArea(Area300x200());
    return data;
}

std::vector<int> ShownValues(const CTrendSeries& series)
{
    std::vector<int> values;
    for (int i = 0; i < series.ShownCount(); ++i)
        values.push_back(series.Shown(i));
    return values;
}

// Every shown value sits at its own curve point.
void ExpectCurveMatchesValues(const CTrendSeries& series, const PlotArea& area)
{
    for (int i = 0; i < series.ShownCount(); ++i)
        ASSERT_EQ(series.CurveY(i), ValueY(area, series.Shown(i), series.AxisMin(), series.AxisMax()))
            << "point " << i;
}
} // namespace

TEST(TimeLabels, FormatsEachRange)
{
    struct Case
    {
        const char* what;
        TrendLabelFormatter format;
        int seconds;
        const char* expected;
    };
    // Minutes labels show plain minutes below an hour and H:MM from an hour on. Seconds labels put
    // a ':' first below an hour. Elapsed labels show bare seconds below a minute. For example,
    // 3661 s (1 h 1 min 1 s) becomes "1:01" as minutes.
    const Case cases[] = {
        {"minutes at 0", FormatMinutesLabel, 0, "0"},
        {"minutes below a minute", FormatMinutesLabel, 59, "0"},
        {"minutes just below an hour", FormatMinutesLabel, 3599, "59"},
        {"minutes at an hour", FormatMinutesLabel, 3600, "1:00"},
        {"minutes drop the seconds", FormatMinutesLabel, 3661, "1:01"},
        {"minutes at the end of a day", FormatMinutesLabel, 86399, "23:59"},
        {"seconds below a minute", FormatSecondsLabel, 59, ":59"},
        {"seconds at 0", FormatSecondsLabel, 0, ":0"},
        {"seconds with minutes", FormatSecondsLabel, 61, ":1:01"},
        {"seconds just below an hour", FormatSecondsLabel, 3599, ":59:59"},
        {"seconds from an hour on", FormatSecondsLabel, 3661, "1:01:01"},
        {"elapsed below a minute", FormatElapsedLabel, 59, "59"},
        {"elapsed at a minute", FormatElapsedLabel, 60, "1:00"},
        {"elapsed with minutes", FormatElapsedLabel, 3599, "59:59"},
        {"elapsed from an hour on", FormatElapsedLabel, 3661, "1:01:01"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.format(c.seconds), c.expected) << c.what;
}

TEST(ChartGeometry, MarginsAndPointPositions)
{
    PlotArea area = Area300x200();
    EXPECT_EQ(area.left, 34);
    EXPECT_EQ(area.top, 25);
    EXPECT_EQ(area.right, 265);
    EXPECT_EQ(area.bottom, 174);

    EXPECT_EQ(CurvePointX(area, 0, 600), 34);
    // 34 + 300 * 231 / 600 = 34 + 115.5, truncated to 115.
    EXPECT_EQ(CurvePointX(area, 300, 600), 34 + 115);
    EXPECT_EQ(CurvePointX(area, 600, 600), 265);

    EXPECT_EQ(ValueY(area, 70, 70, 100), 174);
    EXPECT_EQ(ValueY(area, 100, 70, 100), 25);
    // y = bottom - (value - min) * height / range: 174 - 22 * 149 / 30 = 174 - 109 = 65.
    EXPECT_EQ(ValueY(area, 92, 70, 100), 174 - (22 * 149) / 30);
    // A negative stored value marks a gap and is drawn at the height of its absolute value.
    EXPECT_EQ(ValueY(area, -92, 70, 100), ValueY(area, 92, 70, 100)) << "a gap sits at its level";
}

TEST(TrendSeries, ClampsAndMarksGaps)
{
    struct Case
    {
        const char* what;
        CTrendData::AxisRange axis;
        std::vector<int> appended;
        std::vector<int> stored;
    };
    // A gap is stored as the negated level before it, even when that level was clamped (-70). Only
    // an invalid first value, with nothing before it, takes the plain axis minimum. Values below
    // 35, 0 included, count as gaps even on the pulse axis, where 34 lies inside 30..255.
    const Case cases[] = {
        {"gaps take the previous level", SPO2_AXIS, {92, INVALID_TREND_VALUE, INVALID_TREND_VALUE, 95},
         {92, -92, -92, 95}},
        {"a first invalid value is the axis minimum", SPO2_AXIS, {INVALID_TREND_VALUE, 90}, {70, 90}},
        {"a first invalid pulse is the axis minimum", PULSE_AXIS, {INVALID_TREND_VALUE}, {30}},
        {"valid readings below the axis sit on it", SPO2_AXIS, {60, 35}, {70, 70}},
        {"readings above the axis sit on it", SPO2_AXIS, {101}, {100}},
        {"pulse above the axis", PULSE_AXIS, {300}, {255}},
        {"zero after a value is a gap", SPO2_AXIS, {88, 0, 34}, {88, -88, -88}},
        {"a gap after a clamped value", SPO2_AXIS, {50, INVALID_TREND_VALUE}, {70, -70}},
        {"below 35 is a gap even inside the pulse axis", PULSE_AXIS, {80, 34, 35}, {80, -80, 35}},
    };
    for (const Case& c : cases)
    {
        CTrendSeries series(c.axis.min, c.axis.max, c.axis.step);
        series.Allocate(60);
        for (int v : c.appended)
            series.Append(v, Area300x200());
        EXPECT_EQ(ShownValues(series), c.stored) << c.what;
        ExpectCurveMatchesValues(series, Area300x200());
    }
}

TEST(TrendData, FillsTheWindowThenScrollsByOne)
{
    CTrendData data = DeviceData(0, 600, 60);
    // Capacity is twice the span plus one: 2 * 600 + 1 = 1201, and likewise 21 for 10 s and 121
    // for 60 s.
    EXPECT_EQ(data.Series(0).Capacity(), 1201);
    // 601 values fill seconds 0 to 600 inclusive without scrolling, so AddPair returns false each
    // time.
    for (int i = 0; i < 601; ++i)
        EXPECT_FALSE(data.AddPair(70 + i % 31, 60));
    EXPECT_EQ(data.XMin(), 0);
    EXPECT_EQ(data.Series(0).ShownCount(), 601);

    // A hit inside the plot returns 20001 and switches the cursor on.
    EXPECT_EQ(data.HitTest(CurvePointX(data.Area(), 300, 600), 100), 20001);
    ASSERT_TRUE(data.CursorOn());

    // The 602nd value scrolls the window by one second, and AddPair reports it with true.
    EXPECT_TRUE(data.AddPair(99, 61));
    EXPECT_EQ(data.XMin(), 1);
    EXPECT_EQ(data.XMax(), 601);
    EXPECT_FALSE(data.CursorOn()) << "scrolling switches the cursor off";
    EXPECT_EQ(data.Series(0).ShownCount(), 601);
    // The first value, 70 + 0 % 31 = 70, is dropped, and the window now starts with 71.
    EXPECT_EQ(data.Series(0).Shown(0), 71) << "the oldest value left the window";
    EXPECT_EQ(data.Series(0).Shown(600), 99);
    ExpectCurveMatchesValues(data.Series(0), data.Area());
    ExpectCurveMatchesValues(data.Series(1), data.Area());
}

TEST(TrendData, WindowFollowsRecordsThroughCompaction)
{
    // A 10-second window: the buffer of 21 values is compacted every 11 appends.
    // After every append the window must show exactly the last 11 records,
    // starting at the record number xMin, each at its own curve point.
    CTrendData data = DeviceData(0, 10, 5);
    std::vector<int> records;
    for (int n = 0; n < 60; ++n)
    {
        int spo2 = 70 + (n * 7) % 31;
        records.push_back(spo2);
        data.AddPair(spo2, 30 + n);
        // After 16 records the window starts at record 16 - 11 = 5.
        int expectedStart = std::max(0, (int)records.size() - 11);
        ASSERT_EQ(data.XMin(), expectedStart) << "after record " << n;
        ASSERT_EQ(data.XMax(), expectedStart + 10);
        const CTrendSeries& s0 = data.Series(0);
        ASSERT_EQ(s0.ShownCount(), (int)records.size() - expectedStart);
        for (int i = 0; i < s0.ShownCount(); ++i)
            ASSERT_EQ(s0.Shown(i), records[expectedStart + i]) << "record " << n << " point " << i;
        ExpectCurveMatchesValues(s0, data.Area());
        ExpectCurveMatchesValues(data.Series(1), data.Area());
        // However often the buffer is compacted, the values held never exceed its capacity.
        ASSERT_LE(s0.ValueCount(), s0.Capacity());
    }
}

TEST(TrendData, NewGeometryMovesEveryPoint)
{
    CTrendData data = DeviceData(0, 60, 10);
    for (int v : {75, 80, 95})
        data.AddPair(v, 120);
    PlotArea bigger = MakePlotArea(PlotMarginFor(24), 600, 400);
    data.SetPlotArea(bigger);
    // The window's last second lies on the new right edge.
    EXPECT_EQ(data.CurveX(60), bigger.right);
    EXPECT_EQ(data.CurveX(30), CurvePointX(bigger, 30, 60));
    ExpectCurveMatchesValues(data.Series(0), bigger);
    ExpectCurveMatchesValues(data.Series(1), bigger);
}

TEST(TrendData, NewWindowAndResetEmptyTheSeries)
{
    CTrendData data = DeviceData(0, 600, 60);
    // 700 values in a 601-point window leave xMin at 700 - 601 = 99.
    for (int i = 0; i < 700; ++i)
        data.AddPair(90, 80);
    // The left-axis hit sets marker 0 to 85, the right-axis hit sets marker 1 to 142, and the hit
    // 10 seconds into the plot switches the cursor on.
    data.HitTest(10, 100);
    data.HitTest(290, 100);
    data.HitTest(CurvePointX(data.Area(), 10, 600), 100);
    ASSERT_TRUE(data.CursorOn());
    ASSERT_EQ(data.XMin(), 99);

    // Reset empties both series and moves the window back to 0, but keeps its span and both
    // markers.
    data.Reset();
    EXPECT_EQ(data.XMin(), 0);
    EXPECT_EQ(data.XMax(), 600) << "the window keeps its length";
    EXPECT_EQ(data.Series(0).ShownCount(), 0);
    EXPECT_EQ(data.Series(1).ShownCount(), 0);
    EXPECT_FALSE(data.CursorOn());
    EXPECT_EQ(data.Marker(0), 85) << "markers stay where the user put them";
    EXPECT_EQ(data.Marker(1), 142);

    for (int i = 0; i < 5; ++i)
        data.AddPair(90, 80);
    data.HitTest(data.Area().left + 1, 100);
    ASSERT_TRUE(data.CursorOn());
    // A new x axis gives span 60 and capacity 2 * 60 + 1 = 121, and empties the series.
    data.SetXAxis(3000, 3060, 10);
    EXPECT_EQ(data.Span(), 60);
    EXPECT_EQ(data.Series(0).Capacity(), 121);
    EXPECT_EQ(data.Series(0).ShownCount(), 0);
    EXPECT_FALSE(data.CursorOn());
    EXPECT_EQ(data.CurveX(60), data.Area().right);
}

TEST(TimeAxis, TickPositionsAndLabels)
{
    PlotArea area = Area300x200();
    auto narrow = [](int) { return 10; };
    struct Case
    {
        const char* what;
        int xMin;
        int xMax;
        int gridStep;
        std::vector<int> labels;
    };
    const Case cases[] = {
        {"the right end gets no tick", 0, 60, 10, {0, 10, 20, 30, 40, 50}},
        {"after scrolling the first tick is the next multiple", 7, 67, 10, {10, 20, 30, 40, 50, 60}},
        {"labels wrap at midnight", 86380, 86440, 10, {86380, 86390, 0, 10, 20, 30}},
    };
    for (const Case& c : cases)
    {
        std::vector<TimeTick> ticks = LayoutTimeTicks(area, c.xMin, c.xMax, c.gridStep, narrow);
        std::vector<int> labels;
        for (const TimeTick& tick : ticks)
        {
            labels.push_back(tick.label);
            EXPECT_TRUE(tick.labelled) << c.what;
        }
        EXPECT_EQ(labels, c.labels) << c.what;
    }

    std::vector<TimeTick> scrolled = LayoutTimeTicks(area, 7, 67, 10, narrow);
    ASSERT_FALSE(scrolled.empty());
    // The tick at 10 lies 3 seconds into the window: 34 + 3 * 231 / 60 = 45. The tick at 60 lies
    // 53 seconds in: 34 + 204 = 238.
    EXPECT_EQ(scrolled[0].x, 34 + (3 * 231) / 60);
    EXPECT_EQ(scrolled[5].x, 34 + (53 * 231) / 60);

    // Rounds up to the next multiple of the step, so 601 becomes 660; a negative start gives 0.
    EXPECT_EQ(FirstTimeTick(0, 10), 0);
    EXPECT_EQ(FirstTimeTick(601, 60), 660);
    EXPECT_EQ(FirstTimeTick(-5, 10), 0);
}

TEST(TimeAxis, LabelsKeepClearOfThePreviousLabel)
{
    // Ticks 38 or 39 pixels apart and labels 40 wide: a label is left out
    // until the distance to the last drawn one exceeds the label's width.
    std::vector<TimeTick> ticks =
        LayoutTimeTicks(Area300x200(), 0, 60, 10, [](int) { return 40; });
    std::vector<bool> labelled;
    for (const TimeTick& tick : ticks)
        labelled.push_back(tick.labelled);
    // Ticks lie 38.5 pixels apart on average (231 * 10 / 60). Tick 1 is 38 from tick 0, within the
    // 40-pixel width, so it gets no label; tick 2 is 77 away and does.
    EXPECT_EQ(labelled, (std::vector<bool>{true, false, true, false, true, false}));
}

TEST(ValueAxis, TicksAndLabelThinning)
{
    struct Case
    {
        const char* what;
        CTrendData::AxisRange axis;
        std::vector<int> ticks;
        std::vector<int> labelled;
    };
    // Ticks run from min in steps below max, so 100 and 255 are never ticks. On the pulse axis 240
    // would be a second label but lies near the top, so 210 is the last label.
    const Case cases[] = {
        {"SpO2 axis: every tick labelled", SPO2_AXIS, {70, 75, 80, 85, 90, 95},
         {70, 75, 80, 85, 90, 95}},
        {"pulse axis: every second label, none near the top", PULSE_AXIS,
         {30, 45, 60, 75, 90, 105, 120, 135, 150, 165, 180, 195, 210, 225, 240},
         {30, 60, 90, 120, 150, 180, 210}},
        {"a range that the step divides", {0, 100, 25}, {0, 25, 50, 75}, {0, 25, 50, 75}},
    };
    for (const Case& c : cases)
    {
        std::vector<int> ticks;
        std::vector<int> labelled;
        for (const ValueTick& tick :
             LayoutValueTicks(Area300x200(), c.axis.min, c.axis.max, c.axis.step, 8))
        {
            ticks.push_back(tick.value);
            // Each tick sits at the y that AxisY gives for its value.
            EXPECT_EQ(tick.y, AxisY(Area300x200(), tick.value, c.axis.min, c.axis.max));
            if (tick.labelled)
                labelled.push_back(tick.value);
        }
        EXPECT_EQ(ticks, c.ticks) << c.what;
        EXPECT_EQ(labelled, c.labelled) << c.what;
    }
}

TEST(ValueAxis, TitleStaysInsideTheChart)
{
    EXPECT_EQ(AxisTitleX(3, 50, 3, 300), 3);
    EXPECT_EQ(AxisTitleX(268, 30, 3, 300), 268) << "ends exactly at the edge";
    // A title too wide for its place is moved left to 300 - (3 + 80 - 1) = 218. With width 30 the
    // same formula gives exactly 268, so that title stays.
    EXPECT_EQ(AxisTitleX(268, 80, 3, 300), 300 - (3 + 80 - 1));
}

TEST(TrendData, HitTestOnAxesAndEdges)
{
    struct Case
    {
        const char* what;
        int x;
        int y;
        int result;
        int marker0;
        int marker1;
    };
    // Left of x 34 the hit sets marker 0 and returns the SpO2 value for y. Right of x 265 it sets
    // marker 1 and returns 10000 plus the pulse value. Anywhere from x 34 to x 265, even above or
    // below the plot, it returns 20001. y is clamped to the plot. At y 100, SpO2 is 70 + 74 * 30 /
    // 149 ≈ 85 and pulse is 30 + 74 * 225 / 149 ≈ 142. Untouched markers stay at 70 and 255.
    const Case cases[] = {
        {"left axis at y 100", 10, 100, 85, 85, 255},
        {"left axis below the plot clamps", 10, 199, 70, 70, 255},
        {"left axis above the plot clamps", 0, 0, 100, 100, 255},
        {"right axis at the top", 280, 25, 10255, 70, 255},
        {"right axis at the bottom", 266, 174, 10030, 70, 30},
        {"right axis at y 100", 299, 100, 10142, 70, 142},
        {"on the left edge of the plot", 34, 100, 20001, 70, 255},
        {"on the right edge of the plot", 265, 100, 20001, 70, 255},
        {"above the plot", 100, 24, 20001, 70, 255},
        {"below the plot", 100, 175, 20001, 70, 255},
    };
    for (const Case& c : cases)
    {
        CTrendData data = DeviceData(0, 600, 60);
        for (int i = 0; i < 601; ++i)
            data.AddPair(90, 80);
        data.HitTest(150, 100);
        ASSERT_TRUE(data.CursorOn());
        EXPECT_EQ(data.HitTest(c.x, c.y), c.result) << c.what;
        EXPECT_EQ(data.Marker(0), c.marker0) << c.what;
        EXPECT_EQ(data.Marker(1), c.marker1) << c.what;
        EXPECT_EQ(data.CursorOn(), c.result != 20001) << c.what << ": only axis hits keep the cursor";
    }
}

TEST(TrendData, CursorReadsTheNearestStoredValue)
{
    CTrendData data = DeviceData(0, 60, 10);
    const PlotArea& area = data.Area();
    for (int v : {92, INVALID_TREND_VALUE, 95})
        data.AddPair(v, v == INVALID_TREND_VALUE ? v : 100);
    // -1 is left of the plot, 0 is from its left edge to its right edge inclusive, and 1 is to its
    // right.
    EXPECT_EQ(data.AxisZone(area.left - 1), -1);
    EXPECT_EQ(data.AxisZone(area.left), 0);
    EXPECT_EQ(data.AxisZone(area.right), 0);
    EXPECT_EQ(data.AxisZone(area.right + 1), 1);

    // 11 pixels into the plot lie 2.86 seconds in: rounded to 3, beyond the
    // three stored values.
    EXPECT_EQ(data.HitTest(area.left + 11, 100), 20001);
    // The index is still updated even though no value lies there and the cursor stays off.
    EXPECT_EQ(data.CursorIndex(), 3);
    EXPECT_FALSE(data.CursorOn());

    for (int v : {60, 101})
        data.AddPair(v, 100);

    // The read-out gives what was measured: no value for the gap at point 1
    // (drawn at the level before it), and readings beyond the axis as they
    // were, not the axis limit they are drawn on.
    struct Case
    {
        const char* what;
        int index;
        int spo2;
        int pulse;
    };
    const Case cases[] = {
        {"a gap", 1, INVALID_TREND_VALUE, INVALID_TREND_VALUE},
        {"the reading after it", 2, 95, 100},
        {"below the axis", 3, 60, 100},
        {"above the axis", 4, 101, 100},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(data.HitTest(CurvePointX(area, c.index, 60), 100), 20001);
        EXPECT_TRUE(data.CursorOn());
        EXPECT_EQ(data.CursorIndex(), c.index);
        EXPECT_EQ(data.CursorValue(0), c.spo2);
        EXPECT_EQ(data.CursorValue(1), c.pulse);
    }
    // The value drawn differs from the read-out: the gap is drawn at -92 and the reading of 60 is
    // drawn at 70, and BeyondAxis marks the clamped points.
    EXPECT_EQ(data.Series(0).Shown(1), -92) << "the gap is drawn at the level before it";
    EXPECT_EQ(data.Series(0).Shown(3), 70) << "drawn on the axis";
    EXPECT_FALSE(data.Series(0).BeyondAxis(0));
    EXPECT_FALSE(data.Series(0).BeyondAxis(1));
    EXPECT_TRUE(data.Series(0).BeyondAxis(3));
    EXPECT_TRUE(data.Series(0).BeyondAxis(4));

    // Second 30 is past the five stored values.
    EXPECT_EQ(data.HitTest(CurvePointX(area, 30, 60), 100), 20001);
    EXPECT_FALSE(data.CursorOn()) << "no stored value there";
}

TEST(Readout, ShortensToNumbersAndTimeWhenTooWide)
{
    auto sevenPerChar = [](const wxString& text) { return 7 * (int)text.length(); };
    PlotArea wide = MakePlotArea(34, 1000, 400);
    PlotArea narrow = Area300x200();

    // The wide area keeps the words, pads the pulse to three characters and leaves a 10-pixel gap;
    // 3723 s is 01:02:03.
    ReadoutTexts full = MakeReadoutTexts(92, 88, 3723, "time", wide, sevenPerChar);
    EXPECT_EQ(full.text[0], "SpO2: 92");
    EXPECT_EQ(full.text[1], "Pulse:  88");
    EXPECT_EQ(full.text[2], "time: 01:02:03");
    EXPECT_EQ(full.gap, 10);

    // The narrow area keeps only the numbers and the time, with a 5-pixel gap; 86399 s is
    // 23:59:59.
    ReadoutTexts shortened = MakeReadoutTexts(92, 88, 86399, "time", narrow, sevenPerChar);
    EXPECT_EQ(shortened.text[0], "92");
    EXPECT_EQ(shortened.text[1], " 88") << "the pulse keeps three characters";
    EXPECT_EQ(shortened.text[2], "23:59:59");
    EXPECT_EQ(shortened.gap, 5);

    ReadoutTexts translated = MakeReadoutTexts(100, 120, 0, "Uhrzeit", narrow, sevenPerChar);
    EXPECT_EQ(translated.text[2], "00:00:00") << "only the time is kept, whatever the word";

    ReadoutTexts noReading =
        MakeReadoutTexts(INVALID_TREND_VALUE, INVALID_TREND_VALUE, 60, "time", wide, sevenPerChar);
    // A second without a reading shows two dashes for SpO2 and three for pulse.
    EXPECT_EQ(noReading.text[0], "SpO2: --") << "a second without a reading";
    EXPECT_EQ(noReading.text[1], "Pulse: ---");

    // 32 pixels per text and 10 between, against a right edge at 265.
    const int widths[3] = {32, 32, 32};
    int xs[3];
    // Each text starts 32 + 10 pixels after the one before: 50, 92, 134.
    PlaceReadoutTexts(50, 265, 10, widths, xs);
    EXPECT_EQ(xs[0], 50);
    EXPECT_EQ(xs[1], 92);
    EXPECT_EQ(xs[2], 134);
    // From 200 the texts would pass 265, so the second and third are both placed at 265 - 10 - 32
    // = 223.
    PlaceReadoutTexts(200, 265, 10, widths, xs);
    EXPECT_EQ(xs[0], 200);
    EXPECT_EQ(xs[1], 223) << "pushed left to keep a gap before the edge";
    EXPECT_EQ(xs[2], 223);
}
