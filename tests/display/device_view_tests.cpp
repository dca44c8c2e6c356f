/*
 * Checks what a device view derives from stored oximetry records: a Device stores Readings and
 * Show passes them to a view made by MakeView, LoadTrend fills the trend chart from a record ring,
 * and ApplyHit turns a chart hit into alarm limits. Most tests reuse one view across a table of
 * cases walked under SCOPED_TRACE, so each check also depends on what the earlier cases left
 * behind. Records are stored before Show, and the view's Reset is paired with clearing the ring so
 * both restart at session record 0.
 */
#include <gtest/gtest.h>

#include <cstdlib>

#include "device_view_fixture.h"
#include "display/oximetry_chart.h"

// What the view keeps of the records: layout, numbers, alarm lines, limits,
// the chart's data and a reset.

TEST(DeviceView, LayoutFollowsTheSize)
{
    // Expected view-coordinate rectangles of the four elements, and the chart size, for one view
    // rectangle.
    struct Case
    {
        const char* what;
        wxRect rect;
        wxRect spo2, pulse, panel, wave;
        wxSize chart;
    };
    // At 400 x 300 the right 100-pixel column holds SpO2, pulse and panel as three 100-high rows,
    // the wave takes the 300 x 100 bottom-left, and the chart keeps the 300 x 200 above it. At 401
    // x 302 the extra column goes to the left part (301 wide) and the two extra rows to the bottom
    // row (102 high), while the number boxes stay 100 x 100.
    const Case cases[] = {
        {"400 x 300", wxRect(0, 0, 400, 300), wxRect(300, 0, 100, 100), wxRect(300, 100, 100, 100),
         wxRect(300, 200, 100, 100), wxRect(0, 200, 300, 100), wxSize(300, 200)},
        {"401 x 302: the bottom row takes what is left", wxRect(0, 0, 401, 302),
         wxRect(301, 0, 100, 100), wxRect(301, 100, 100, 100), wxRect(301, 200, 100, 102),
         wxRect(0, 200, 301, 102), wxSize(301, 200)},
        {"placed away from the frame's corner: view coordinates", wxRect(400, 280, 400, 300),
         wxRect(300, 0, 100, 100), wxRect(300, 100, 100, 100), wxRect(300, 200, 100, 100),
         wxRect(0, 200, 300, 100), wxSize(300, 200)},
    };
    // One view is resized through every case, so each layout must come from the latest SetRect and
    // not from the 100 x 100 it was made with.
    auto view = MakeView(wxRect(0, 0, 100, 100));
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        view->SetRect(c.rect);
        // The screen rectangle keeps the frame position, while GetRect and the element rectangles
        // are relative to the view's own corner, which is why the third case matches the first.
        EXPECT_EQ(view->GetScreenRect(), c.rect);
        EXPECT_EQ(view->GetRect(), wxRect(0, 0, c.rect.width, c.rect.height));
        EXPECT_EQ(view->GetElementRect(VIEW_SPO2), c.spo2);
        EXPECT_EQ(view->GetElementRect(VIEW_PULSE), c.pulse);
        EXPECT_EQ(view->GetElementRect(VIEW_PANEL), c.panel);
        EXPECT_EQ(view->GetElementRect(VIEW_WAVE), c.wave);
        EXPECT_EQ(view->GetChartSize(), c.chart);
    }
}

TEST(DeviceView, NumbersShowTheMeasuredValuesAndPlaceholdersForNoReading)
{
    Device device;
    auto view = MakeView(wxRect(0, 0, 400, 300));
    // Before any record both numbers show placeholders: two dashes for SpO2, three for pulse.
    EXPECT_EQ(view->GetSpo2Text(), "--");
    EXPECT_EQ(view->GetPulseText(), "---");

    // A reading of 60 shows 60 and alarms from its first second, also when
    // it follows a time without a reading (the probe put back on).
    for (const Reading& before : {Reading{98, 70}, Reading{98, 70, 64, 5, 0, FRAME_FLAG4}})
    {
        // The second record stored before the 60 is a flag 4 frame, which counts as no reading.
        device.Store(before);
        device.Show(*view);
        device.Store(Reading{60, 70});
        device.Show(*view);
        EXPECT_EQ(view->GetSpo2Text(), "60");
        EXPECT_EQ(view->GetPulseText(), "70");
        // 60 is below the SpO2 limit of 70 that a fresh view lists in its alarm lines, so the
        // first such record already raises the alarm.
        EXPECT_TRUE(view->HasAlarm());
        // Series 0 is SpO2, and its newest shown point has index ShownCount() - 1.
        EXPECT_EQ(view->GetTrendChart()->GetData().Series(0).Shown(
                      view->GetTrendChart()->GetData().Series(0).ShownCount() - 1),
                  60) << "the chart draws 60 where it is, above the live axis' bottom at 50";
    }

    struct Case
    {
        const char* what;
        Reading reading;
    };
    // Each of these counts as no reading: a flag 3 or flag 4 frame whatever its values, or SpO2 or
    // pulse under 35. Each is followed by a valid 98/71 record, which shows the numbers come back
    // from the placeholders at once.
    const Case noReading[] = {
        {"flag 3 with plausible values", Reading{98, 70, 64, 5, 0, FRAME_FLAG3}},
        {"flag 4 with plausible values", Reading{98, 70, 64, 5, 0, FRAME_FLAG4}},
        {"SpO2 below 35", Reading{20, 70}},
        {"pulse below 35", Reading{98, 30}},
    };
    for (const Case& c : noReading)
    {
        SCOPED_TRACE(c.what);
        device.Store(c.reading);
        device.Show(*view);
        EXPECT_EQ(view->GetSpo2Text(), "--");
        EXPECT_EQ(view->GetPulseText(), "---");
        device.Store(Reading{98, 71});
        device.Show(*view);
        EXPECT_EQ(view->GetSpo2Text(), "98");
        EXPECT_EQ(view->GetPulseText(), "71");
    }

    // Frames within a second change neither the numbers nor the trend.
    device.Frame(Reading{90, 100});
    device.Show(*view);
    EXPECT_EQ(view->GetSpo2Text(), "98");
    // Points fed, points shown and records held all match, so the frame added no trend point.
    EXPECT_EQ(view->GetTrendFed(), device.ring.Count());
    EXPECT_EQ(view->GetTrendChart()->GetData().Series(0).ShownCount(), (int)device.ring.Count());
}

TEST(DeviceView, AlarmLinesFollowEachStoredRecord)
{
    // The header heads every list, and the two mask lines follow any limit lines only because
    // SetMaskAdvice(true) is set below.
    const wxString header = "Warning   < 1 > ";
    const wxString spo2Line = "SpO2 below 70 !";
    const wxString pulseLine = "Pulse above 180 !";
    const wxString mask1 = "Take off the mask until ";
    const wxString mask2 = "this alarm is gone !";
    struct Case
    {
        const char* what;
        Reading reading;
        std::vector<wxString> lines;
        const char* spo2Text;
        const char* pulseText;
    };
    // Pulse 200 in a flag 3 record still yields a pulse line while both numbers show placeholders,
    // but SpO2 65 in a flag 4 record yields no line. Values equal to the limits, 70 and 180, raise
    // nothing, so both comparisons are strict.
    const Case cases[] = {
        {"SpO2 65", Reading{65, 80}, {header, spo2Line, mask1, mask2}, "65", "80"},
        {"SpO2 65 and pulse 190: SpO2 first",
         Reading{65, 190},
         {header, spo2Line, pulseLine, mask1, mask2},
         "65",
         "190"},
        {"pulse 200 with no reading: listed all the same",
         Reading{98, 200, 64, 5, 0, FRAME_FLAG3},
         {header, pulseLine, mask1, mask2},
         "--",
         "---"},
        {"SpO2 65 with no reading is no alarm", Reading{65, 80, 64, 5, 0, FRAME_FLAG4}, {header},
         "--", "---"},
        {"at the limits", Reading{70, 180}, {header}, "70", "180"},
    };

    Device device;
    auto view = MakeView(wxRect(0, 0, 400, 300));
    // The training preset's box, with the lines asking to take off the mask.
    view->SetMaskAdvice(true);
    // Every case, the first included, then follows a normal 98/70 record.
    device.Store(Reading{98, 70});
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        device.Store(c.reading);
        device.Show(*view);
        const CAlarmLines& lines = view->GetAlarmLines();
        // The ASSERT ends the case when the counts differ, so the loop below never indexes past
        // c.lines.
        ASSERT_EQ(lines.Count(), (int)c.lines.size());
        for (int i = 0; i < lines.Count(); ++i)
            EXPECT_EQ(lines.Line(i), c.lines[i]) << "line " << i;
        // The alarm is on exactly when something beyond the header is listed.
        EXPECT_EQ(view->HasAlarm(), c.lines.size() > 1);
        EXPECT_EQ(view->GetSpo2Text(), c.spo2Text);
        EXPECT_EQ(view->GetPulseText(), c.pulseText);

        // Gone at the next record without the condition.
        device.Store(Reading{98, 70});
        device.Show(*view);
        EXPECT_FALSE(view->HasAlarm());
    }
}

namespace
{
// Sets limits from a hit as the frame does.
void ApplyHit(CDeviceDisplay& view, AlarmLimits& limits, const ChartHit& hit)
{
    // Only the two limit kinds change a limit, so a Plot or None hit leaves both unchanged.
    // SetAlarmLimits is called for every hit, so the chart markers are set from the limits each
    // time.
    if (hit.kind == ChartHitKind::Spo2Limit)
        limits.SetSpo2Low(hit.value);
    else if (hit.kind == ChartHitKind::PulseLimit)
        limits.SetPulseHigh(hit.value);
    view.SetAlarmLimits(limits);
}
} // namespace

TEST(DeviceView, AxisHitsPickLevelsAndTheMarkersShowTheToldLimits)
{
    // Tall enough that a pixel of the pulse axis is finer than one beat per minute.
    const wxPoint origin(400, 280);
    // The view sits at (400, 280) in the frame: hits are passed in frame coordinates as origin +
    // p, while the case points are in view coordinates.
    auto view = MakeView(wxRect(origin, wxSize(400, 450)));
    const PlotArea area = view->GetTrendChart()->GetData().Area();
    // YPicking gives the row that selects 90 on the SpO2 axis (LIVE_SPO2_AXIS_MIN to 100) and 120
    // on the pulse axis (30 to 255). A result of -1 would mean no row does, hence the asserts.
    const int y90 = YPicking(area, 90, LIVE_SPO2_AXIS_MIN, 100);
    const int y120 = YPicking(area, 120, 30, 255);
    ASSERT_NE(y90, -1);
    ASSERT_NE(y120, -1);
    struct Case
    {
        const char* what;
        wxPoint p; // view coordinates
        ChartHitKind kind;
        int value;
        int spo2Limit;
        int pulseLimit;
    };
    // The cases run in order and share one AlarmLimits, so Plot and None hits keep the values that
    // earlier cases set. The top of the pulse axis hits 255, but after SetPulseHigh the limit
    // reads 254.
    const Case cases[] = {
        {"left axis at 90", wxPoint(area.left - 5, y90), ChartHitKind::Spo2Limit, 90, 90, 180},
        {"right axis at 120", wxPoint(area.right + 5, y120), ChartHitKind::PulseLimit, 120, 90, 120},
        {"plot area", wxPoint((area.left + area.right) / 2, y90), ChartHitKind::Plot, 0, 90, 120},
        {"on the SpO2 number, beside the chart", wxPoint(350, 50), ChartHitKind::None, 0, 90, 120},
        {"on the wave, below the chart", wxPoint(100, 400), ChartHitKind::None, 0, 90, 120},
        {"left of the view at the height of 100 still counts", wxPoint(-30, area.top), ChartHitKind::Spo2Limit,
         100, 100, 120},
        {"top of the pulse axis: 254, the highest limit a pulse can pass", wxPoint(area.right + 5, area.top),
         ChartHitKind::PulseLimit, 255, 100, 254},
        {"right axis at 120 again", wxPoint(area.right + 5, y120), ChartHitKind::PulseLimit, 120, 100, 120},
    };
    AlarmLimits limits;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        const ChartHit hit = view->HandleChartPoint(origin + c.p);
        EXPECT_EQ(hit.kind, c.kind);
        EXPECT_EQ(hit.value, c.value);
        // Checked before ApplyHit: HandleChartPoint by itself leaves the SpO2 marker on the view's
        // current limit.
        EXPECT_EQ(view->GetTrendChart()->GetData().Marker(0), view->GetAlarmLimits().spo2Low)
            << "a hit alone moves no marker line";
        ApplyHit(*view, limits, hit);
        EXPECT_EQ(limits.spo2Low, c.spo2Limit);
        EXPECT_EQ(limits.pulseHigh, c.pulseLimit);
        EXPECT_EQ(view->GetTrendChart()->GetData().Marker(0), c.spo2Limit) << "SpO2 marker line";
        EXPECT_EQ(view->GetTrendChart()->GetData().Marker(1), c.pulseLimit) << "pulse marker line";
    }
}

TEST(DeviceView, LoadTrendFollowsTheNewestRecords)
{
    auto view = MakeView(wxRect(0, 0, 400, 300));
    CTrendChart& chart = *view->GetTrendChart();

    Device few;
    for (int i = 0; i < 100; ++i)
        few.Store(Varied(i));
    // The window is 600 seconds with a 60-second grid and a shift of 0. With 100 records it starts
    // at 0, and every record appears in series 0 (SpO2) and series 1 (pulse).
    view->LoadTrend(FormatMinutesLabel, 600, 60, few.ring, true, 0);
    EXPECT_EQ(chart.GetXMin(), 0);
    EXPECT_EQ(chart.GetWindowLength(), 600);
    EXPECT_EQ(view->GetTrendFed(), 100u);
    EXPECT_EQ(ShownValues(chart, 0), RingValues(few.ring, 0, 99, 0));
    EXPECT_EQ(ShownValues(chart, 1), RingValues(few.ring, 0, 99, 1));

    // Past the ring's capacity: the axis counts session records, the values
    // come from the records still held.
    Device many;
    for (int i = 0; i < 8000; ++i)
        many.Store(Varied(i));
    view->LoadTrend(FormatSecondsLabel, 600, 60, many.ring, true, 0);
    // Worked numbers: 8000 records and a 600-second window give XMin 8000 - 600 = 7400. Ring index
    // 6601 holds session record 7400, so index i is session record i + 799, and the window's
    // records 7400 to 7999 are indices 6601 to 7200.
    EXPECT_EQ(chart.GetXMin(), 7400);
    EXPECT_EQ(chart.GetWindowLength(), 600);
    EXPECT_EQ(chart.GetFormatter(), &FormatSecondsLabel);
    EXPECT_EQ(chart.GetGridStep(), 60);
    EXPECT_EQ(ShownValues(chart, 0), RingValues(many.ring, 6601, 7200, 0));
    EXPECT_EQ(ShownValues(chart, 1), RingValues(many.ring, 6601, 7200, 1));
    EXPECT_EQ(many.ring.Get(6601)->PulseRate(), Varied(7400).pulse) << "session record 7400";

    // The next live record lands at x = 8000, the one after scrolls by one.
    many.Store(Varied(8000));
    many.Show(*view);
    // There are 601 points because the window counts both its first and its last second, so
    // records 7400 to 8000 fit before it scrolls.
    EXPECT_EQ(chart.GetData().Series(1).ShownCount(), 601);
    EXPECT_EQ(chart.GetXMin(), 7400);
    many.Store(Varied(8001));
    many.Show(*view);
    // Record 8001 moves XMin to 7401 and becomes point 600, the right edge.
    EXPECT_EQ(chart.GetXMin(), 7401);
    EXPECT_EQ(chart.GetData().Series(1).Shown(600), Varied(8001).pulse);

    // A window moved back by a shift keeps the records under their own
    // seconds, also when the oldest ones are no longer held.
    view->LoadTrend(FormatSecondsLabel, 600, 60, many.ring, false, -100);
    EXPECT_EQ(chart.GetXMin(), 7301);
    EXPECT_EQ(chart.GetData().Series(1).Shown(0), Varied(7301).pulse);
    EXPECT_EQ(chart.GetData().Series(1).ShownCount(), 601);
}

TEST(DeviceView, LoadTrendStartsAGapAtTheLastValidLevel)
{
    // Flag 3 makes this a no-reading record whatever its 98/120 values.
    const Reading noReading{98, 120, 64, 5, 0, FRAME_FLAG3};
    struct Case
    {
        const char* what;
        bool validBefore;
        int firstPulse;
    };
    const Case cases[] = {
        {"a valid record before the window gives the first point", true, 111},
        {"none before: the invalid record itself, on the axis minimum", false, 30},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        Device device;
        // Records 0 to 44 have no reading, except record 20 (pulse 111) in the first case; records
        // 45 to 99 are valid 97/80. With 100 records and a 60-second window the chart starts at
        // 40, inside the no-reading run.
        for (int i = 0; i < 40; ++i)
            device.Store(c.validBefore && i == 20 ? Reading{96, 111} : noReading);
        for (int i = 40; i < 45; ++i)
            device.Store(noReading);
        for (int i = 45; i < 100; ++i)
            device.Store(Reading{97, 80});

        auto view = MakeView(wxRect(0, 0, 400, 300));
        view->LoadTrend(FormatSecondsLabel, 60, 10, device.ring, true, 0);
        const CTrendChart& chart = *view->GetTrendChart();
        EXPECT_EQ(chart.GetXMin(), 40);
        const std::vector<int> pulse = ShownValues(chart, 1);
        ASSERT_EQ(pulse.size(), 60u);
        // A negated value marks a gap point at that level, so only point 0's magnitude is checked,
        // and point 1 must be the gap.
        EXPECT_EQ(std::abs(pulse[0]), c.firstPulse);
        EXPECT_EQ(pulse[1], -c.firstPulse) << "then the gap at that level";
        // Record 45 is point 5, the first valid one in the window.
        EXPECT_EQ(pulse[5], 80);
        EXPECT_EQ(chart.GetData().Series(1).Measured(0), INVALID_TREND_VALUE)
            << "the read-out finds no reading at the window's first second";
    }
}

TEST(DeviceView, ResetStartsAFreshSessionAndKeepsTheLimits)
{
    Device device;
    auto view = MakeView(wxRect(0, 0, 400, 300));
    const PlotArea area = view->GetTrendChart()->GetData().Area();
    AlarmLimits limits;
    // A hit left of the plot at 90's row sets the SpO2 limit to 90 before the session, so the test
    // can check that Reset keeps it.
    const ChartHit hit = view->HandleChartPoint(wxPoint(area.left - 5, YPicking(area, 90, LIVE_SPO2_AXIS_MIN, 100)));
    ASSERT_EQ(hit.value, 90);
    ApplyHit(*view, limits, hit);
    // The ring is still empty: a 60-second window with a 10-second grid.
    view->LoadTrend(FormatSecondsLabel, 60, 10, device.ring, true, 0);
    for (int i = 0; i < 70; ++i)
    {
        // 80 is under the 90 limit and 190 is over the 180 pulse limit, so every record alarms.
        device.Store(Reading{80, 190});
        device.Show(*view);
    }
    ASSERT_TRUE(view->HasAlarm());
    // Records 0 to 69 in a 60-second window give XMin 69 - 60 = 9.
    ASSERT_EQ(view->GetTrendChart()->GetXMin(), 9) << "70 records in a 60-second window";

    view->Reset();
    // The ring is cleared as well, so the next Store is session record 0 again, as it is for the
    // reset view.
    device.ring.Clear();
    EXPECT_FALSE(view->HasAlarm());
    EXPECT_EQ(view->GetSpo2Text(), "--");
    EXPECT_EQ(view->GetPulseText(), "---");
    EXPECT_EQ(view->GetTrendFed(), 0u);
    const CTrendChart& chart = *view->GetTrendChart();
    EXPECT_EQ(chart.GetData().Series(0).ShownCount(), 0);
    EXPECT_EQ(chart.GetXMin(), 0);
    // Reset keeps the last LoadTrend's window length of 60, as well as the limit and its marker.
    EXPECT_EQ(chart.GetWindowLength(), 60);
    EXPECT_EQ(view->GetAlarmLimits().spo2Low, 90);
    EXPECT_EQ(chart.GetData().Marker(0), 90);

    // The next session's first record is taken at once.
    device.Store(Reading{99, 70});
    device.Show(*view);
    EXPECT_EQ(view->GetTrendFed(), 1u);
    EXPECT_EQ(view->GetSpo2Text(), "99");
    EXPECT_FALSE(view->HasAlarm());
    device.Store(Reading{89, 70});
    device.Show(*view);
    ASSERT_EQ(view->GetAlarmLines().Count(), 2) << "no mask lines without the training preset";
    EXPECT_EQ(view->GetAlarmLines().Line(1), "SpO2 below 90 !");
}
