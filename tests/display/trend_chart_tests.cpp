/*
 * Tests CTrendChart by building it the way the device view does and drawing it onto a memory
 * bitmap that is first cleared to a colour the chart never uses. Expected pixel positions are not
 * hard-coded: they come from the chart's own CTrendData (plot area, CurveX, series axis limits)
 * through ValueY, so the tests keep working when the margins change with the font. Values are
 * added with a null DC, so nothing reaches the screen until a test calls Snapshot. Passing rebuild
 * as false makes Draw compose from cached curves. HitTest results then drive the markers and the
 * read-out cursor.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>

#include <wx/bitmap.h>
#include <wx/dcmemory.h>
#include <wx/image.h>

#include "display/trend_chart.h"

namespace
{
// SPO2_COLOUR and PULSE_COLOUR are the series colours passed in DeviceChart. UNTOUCHED is the
// snapshot background, so any pixel still in it was not painted by the chart.
const wxColour SPO2_COLOUR(255, 0, 0);
const wxColour PULSE_COLOUR(255, 255, 0);
const wxColour UNTOUCHED(255, 0, 255);

// The device view's chart: made at 1 x 1, then given its window and size.
std::unique_ptr<CTrendChart> DeviceChart(const wxSize& size = wxSize(300, 200))
{
    // The SpO2 series runs from 70 to 100 and the pulse series from 30 to 255. The tests rely on
    // this: 70 lies on the SpO2 axis minimum and 65 lies below it.
    auto chart = std::make_unique<CTrendChart>(
        wxSize(1, 1), *wxBLACK_BRUSH, wxColour(192, 192, 192), 0, 300, 60, *wxWHITE, "Spo2 (%)",
        100, 70, 5, SPO2_COLOUR, "Pulse (bpm)", 255, 30, 15, PULSE_COLOUR);
    // SetXAxis replaces the time axis given to the constructor, which is why GetWindowLength reads
    // 600 afterwards. SetSize comes last, so the plot area is laid out for the final size.
    chart->SetXAxis(FormatMinutesLabel, 0, 600, 60);
    chart->SetSize(size);
    return chart;
}

// What Draw puts onto a DC, on a bitmap of the chart's size.
wxImage Snapshot(CTrendChart& chart, bool drawAgain, bool rebuild)
{
    // The bitmap is the chart's size and the chart is drawn at (0, 0), so image coordinates are
    // chart coordinates.
    wxBitmap bitmap(chart.GetSize());
    {
        // The DC lives only in this block, so the bitmap is no longer selected into it when it is
        // converted to an image.
        wxMemoryDC dc(bitmap);
        dc.SetBackground(wxBrush(UNTOUCHED));
        dc.Clear();
        chart.Draw(dc, wxPoint(0, 0), drawAgain, rebuild);
    }
    return bitmap.ConvertToImage();
}

// Pixels are compared as "r,g,b" strings so that a failing EXPECT_EQ prints both colours readably.
std::string Rgb(const wxImage& image, int x, int y)
{
    return std::to_string(image.GetRed(x, y)) + "," + std::to_string(image.GetGreen(x, y)) + "," +
           std::to_string(image.GetBlue(x, y));
}

// Uses the same format as the pixel overload, so a pixel and a wxColour can be compared as
// strings.
std::string Rgb(const wxColour& colour)
{
    return std::to_string(colour.Red()) + "," + std::to_string(colour.Green()) + "," +
           std::to_string(colour.Blue());
}

// Compares raw RGB bytes, three per pixel, ignoring any alpha. The sizes are checked first, so
// memcmp never reads past the smaller image.
bool SameImage(const wxImage& a, const wxImage& b)
{
    return a.GetSize() == b.GetSize() &&
           memcmp(a.GetData(), b.GetData(), (size_t)a.GetWidth() * a.GetHeight() * 3) == 0;
}

// GetBottom and GetRight are inclusive (top + height - 1), so the loops cover exactly the rect's
// pixels.
int CountPixels(const wxImage& image, const wxRect& rect, const wxColour& colour)
{
    int count = 0;
    for (int y = rect.GetTop(); y <= rect.GetBottom(); ++y)
        for (int x = rect.GetLeft(); x <= rect.GetRight(); ++x)
            if (Rgb(image, x, y) == Rgb(colour))
                ++count;
    return count;
}

// With a null DC, AddPoint only records the pair, and the tests see it at the next Snapshot.
void AddPair(CTrendChart& chart, int spo2, int pulse)
{
    const int values[2] = {spo2, pulse};
    chart.AddPoint(nullptr, wxPoint(0, 0), values);
}

// x halfway along the segment that ends at curve point i.
int SegmentMidX(const CTrendChart& chart, int i)
{
    // i must be at least 1. CurveX is also read one point past the last value, where the tests
    // expect bare background.
    return (chart.GetData().CurveX(i - 1) + chart.GetData().CurveX(i)) / 2;
}

// k is 0 for SpO2 and 1 for pulse. The row is computed with the same plot area and axis limits the
// chart uses for its curves.
int SeriesY(const CTrendChart& chart, int k, int value)
{
    const CTrendSeries& series = chart.GetData().Series(k);
    return ValueY(chart.GetData().Area(), value, series.AxisMin(), series.AxisMax());
}
} // namespace

// The margins come from the width of "123" on a fresh DC. For example, if "123" is 18 wide, then
// left = 28, top = 3 * 28 / 4 = 21, right = 300 - 28 - 1 = 271 and bottom = 200 - 21 - 1 = 178.
TEST(TrendChart, MarginsFollowTheDefaultFontOfANewSurface)
{
    wxMemoryDC fresh;
    wxCoord w123 = 0;
    wxCoord h123 = 0;
    fresh.GetTextExtent("123", &w123, &h123);
    ASSERT_GT(w123, 0);

    auto chart = DeviceChart();
    const PlotArea& area = chart->GetData().Area();
    EXPECT_EQ(area.left, w123 + 10);
    EXPECT_EQ(area.top, (3 * (w123 + 10)) / 4);
    EXPECT_EQ(area.right, 300 - area.left - 1);
    EXPECT_EQ(area.bottom, 200 - area.top - 1);

    EXPECT_EQ(chart->GetSize(), wxSize(300, 200));
    EXPECT_EQ(chart->GetWindowLength(), 600);
    EXPECT_EQ(chart->GetXMin(), 0);
    EXPECT_EQ(chart->GetGridStep(), 60);
    EXPECT_EQ(chart->GetFormatter(), &FormatMinutesLabel);
}

// The frame is one grey pixel wide and the background starts one pixel in. This holds for sizes
// with odd widths and heights too, and the plot area is recomputed at each SetSize.
TEST(TrendChart, FrameAroundTheBackgroundAtEverySize)
{
    auto chart = DeviceChart();
    for (wxSize size : {wxSize(300, 200), wxSize(401, 302), wxSize(160, 90)})
    {
        chart->SetSize(size);
        wxImage image = Snapshot(*chart, false, false);
        int w = size.x;
        int h = size.y;
        for (wxPoint corner : {wxPoint(0, 0), wxPoint(w - 1, 0), wxPoint(0, h - 1), wxPoint(w - 1, h - 1)})
            EXPECT_EQ(Rgb(image, corner.x, corner.y), "192,192,192") << w << "x" << h;
        EXPECT_EQ(Rgb(image, w / 2, h - 1), "192,192,192");
        EXPECT_EQ(Rgb(image, 1, 1), "0,0,0");
        EXPECT_EQ(Rgb(image, w - 2, h - 2), "0,0,0");
        EXPECT_EQ(chart->GetData().Area().right, w - chart->GetData().Area().left - 1);
    }

    // A view laid out to nothing must not break the chart.
    chart->SetSize(wxSize(0, 0));
    // The chart is zero-sized but the DC is not: a full rebuild must simply return. This part of
    // the test checks no pixels, only that nothing fails.
    wxBitmap bitmap(10, 10);
    wxMemoryDC dc(bitmap);
    chart->Draw(dc, wxPoint(0, 0), true, true);
}

// The values are 92/60, then two missing readings, then 92/60 twice. The segments ending at points
// 1 and 2 are drawn mid-grey at the last valid level. The segment ending at point 3 already takes
// the series colour, because its end is valid.
TEST(TrendChart, GapsAreGreyAtThePreviousLevel)
{
    auto chart = DeviceChart();
    chart->SetXAxis(nullptr, 0, 10, 5);
    AddPair(*chart, 92, 60);
    AddPair(*chart, INVALID_TREND_VALUE, INVALID_TREND_VALUE);
    AddPair(*chart, INVALID_TREND_VALUE, INVALID_TREND_VALUE);
    AddPair(*chart, 92, 60);
    AddPair(*chart, 92, 60);
    wxImage image = Snapshot(*chart, true, true);

    int y92 = SeriesY(*chart, 0, 92);
    int y60 = SeriesY(*chart, 1, 60);
    const char* expected[] = {nullptr, "128,128,128", "128,128,128", "255,0,0", "255,0,0"};
    const char* expectedPulse[] = {nullptr, "128,128,128", "128,128,128", "255,255,0", "255,255,0"};
    for (int i = 1; i <= 4; ++i)
    {
        EXPECT_EQ(Rgb(image, SegmentMidX(*chart, i), y92), expected[i]) << "SpO2 segment " << i;
        EXPECT_EQ(Rgb(image, SegmentMidX(*chart, i), y60), expectedPulse[i]) << "pulse segment " << i;
    }
    EXPECT_EQ(Rgb(image, SegmentMidX(*chart, 5), y92), "0,0,0") << "nothing beyond the last value";
}

// The SpO2 pen is expected to be 2 pixels wide at 300x200 and 4 at 1000x1000. Only pure red is
// counted within 8 rows of the flat line at 85, so the yellow pulse curve cannot add to the count.
TEST(TrendChart, CurvePenGrowsWithThePlotHeight)
{
    struct Case
    {
        wxSize size;
        int width;
    };
    for (Case c : {Case{wxSize(300, 200), 2}, Case{wxSize(1000, 1000), 4}})
    {
        auto chart = DeviceChart(c.size);
        chart->SetXAxis(nullptr, 0, 10, 5);
        AddPair(*chart, 85, 200);
        AddPair(*chart, 85, 200);
        wxImage image = Snapshot(*chart, true, true);
        int x = SegmentMidX(*chart, 1);
        int y = SeriesY(*chart, 0, 85);
        int rows = 0;
        for (int dy = -8; dy <= 8; ++dy)
            rows += Rgb(image, x, y + dy) == "255,0,0" ? 1 : 0;
        EXPECT_EQ(rows, c.width) << c.size.x << "x" << c.size.y;
    }
}

TEST(TrendChart, EachSegmentEndsFlatWithoutAJoinToTheNext)
{
    // A V wide enough for a mitred join to reach 10 pixels below its point,
    // were the two segments joined; drawn as two lines with flat ends
    // nothing lies more than half the pen below it.
    auto chart = DeviceChart(wxSize(1000, 1000));
    chart->SetXAxis(nullptr, 0, 10, 5);
    AddPair(*chart, 100, 250);
    AddPair(*chart, 85, 250);
    AddPair(*chart, 100, 250);
    const wxImage image = Snapshot(*chart, true, true);
    // The V's vertex is curve point 1 at 85. With the 4-pixel pen of a 1000-high chart, rows 4 to
    // 10 below it lie outside both flat-ended strokes.
    const int x = chart->GetData().CurveX(1);
    const int y = SeriesY(*chart, 0, 85);
    for (int dy = 4; dy <= 10; ++dy)
        EXPECT_EQ(Rgb(image, x, y + dy), "0,0,0") << dy << " below the point";
}

// The window runs from 7 to 67 with ticks every 10. The first tick, at 10, is 3 of the 60 units
// in, hence the 3/60 of the plot width.
TEST(TrendChart, AxisTicksOnTheirPixels)
{
    auto chart = DeviceChart();
    chart->SetXAxis(nullptr, 7, 67, 10);
    wxImage image = Snapshot(*chart, true, true);
    const PlotArea& area = chart->GetData().Area();

    // First time tick at 10 s, labelled: four pixels up from the axis line.
    int x10 = area.left + (3 * (area.right - area.left)) / 60;
    for (int dy = 0; dy <= 3; ++dy)
        EXPECT_EQ(Rgb(image, x10, area.bottom - dy), "255,255,255") << dy;
    EXPECT_EQ(Rgb(image, x10, area.bottom - 4), "0,0,0");
    // The black pixel left of the tick shows the tick is one pixel wide. Likewise, the black pixel
    // below the SpO2 tick shows that tick is one pixel high.
    EXPECT_EQ(Rgb(image, x10 - 1, area.bottom - 2), "0,0,0");

    // SpO2 tick at 75, labelled: the axis pixel and three outside it.
    int y75 = SeriesY(*chart, 0, 75);
    for (int dx = 0; dx <= 3; ++dx)
        EXPECT_EQ(Rgb(image, area.left - dx, y75), "255,0,0") << dx;
    EXPECT_EQ(Rgb(image, area.left - 4, y75), "0,0,0");
    EXPECT_EQ(Rgb(image, area.left - 1, y75 + 1), "0,0,0");

    // Pulse axis line on the right edge.
    EXPECT_EQ(Rgb(image, area.right, (area.top + area.bottom) / 2), "255,255,0");
}

// HitTest left of the SpO2 axis returns 85, and the SpO2 marker is then read at that value. The
// test treats a hit right of the pulse axis as 10000 plus the pulse marker value.
TEST(TrendChart, MarkersOnOneLineShareAnAveragedColour)
{
    auto chart = DeviceChart();
    const PlotArea& area = chart->GetData().Area();
    wxImage image = Snapshot(*chart, true, true);
    EXPECT_EQ(Rgb(image, area.left + 3, area.top), "255,255,0") << "a chart's own markers start at the ends of its axes";

    EXPECT_EQ(chart->HitTest(wxPoint(area.left - 20, 100)), 85);
    int y = SeriesY(*chart, 0, 85);
    int pulse = chart->HitTest(wxPoint(area.right + 20, y)) - 10000;
    ASSERT_EQ(SeriesY(*chart, 1, pulse), y) << "both markers on one line";
    image = Snapshot(*chart, true, false);
    // When both markers share a row, the line takes the channel average of red and yellow:
    // (255+255)/2, (0+255)/2, 0, which gives 255,127,0. It is drawn without a rebuild.
    EXPECT_EQ(Rgb(image, area.left + 3, y), "255,127,0");

    // This hit moves the SpO2 marker near the top, so the two markers separate and each returns to
    // its own colour.
    chart->HitTest(wxPoint(area.left - 20, area.top + 10));
    image = Snapshot(*chart, true, false);
    int ySpo2 = SeriesY(*chart, 0, chart->GetData().Marker(0));
    EXPECT_EQ(Rgb(image, area.left + 3, ySpo2), "255,0,0");
    EXPECT_EQ(Rgb(image, area.left + 3, y), "255,255,0");
}

// A desaturation below the axis is drawn on the axis line, dashed, so it
// stands apart from a reading exactly at the axis minimum drawn there solid.
TEST(TrendChart, ReadingsBeyondTheAxisAreDashedOnItsLimit)
{
    auto chart = DeviceChart(wxSize(600, 300));
    chart->SetXAxis(FormatSecondsLabel, 0, 300, 60);
    // The first 150 values are 65, below the axis minimum. The last 150 are 70, exactly the
    // minimum.
    for (int i = 0; i < 300; ++i)
        AddPair(*chart, i < 150 ? 65 : 70, 80);
    const wxImage image = Snapshot(*chart, true, true);
    const CTrendData& data = chart->GetData();
    const PlotArea& area = data.Area();
    // The row just above the time axis, where a curve at 70 shows.
    const int y = SeriesY(*chart, 0, 70) - 1;
    // Gives the percentage of SpO2-coloured pixels in row y between two curve points. Two pixels
    // are trimmed at each end so the segment ends do not count.
    auto spo2Share = [&](int from, int to) {
        const int x0 = data.CurveX(from) + 2;
        const int x1 = data.CurveX(to) - 2;
        return CountPixels(image, wxRect(x0, y, x1 - x0 + 1, 1), SPO2_COLOUR) * 100 / (x1 - x0 + 1);
    };
    EXPECT_GT(spo2Share(160, 290), 95) << "70 itself: a solid line";
    const int beyond = spo2Share(10, 140);
    EXPECT_LT(beyond, 85) << "65: the line on the axis must have gaps";
    EXPECT_GT(beyond, 30) << "65: but still be a line";
    // Confirms the measured row lies inside the plot and not on the time axis line.
    EXPECT_GT(area.bottom, y);
}

TEST(TrendChart, CursorIsComposedFromTheCache)
{
    auto chart = DeviceChart();
    chart->SetXAxis(FormatSecondsLabel, 0, 60, 10);
    for (int i = 0; i < 10; ++i)
        AddPair(*chart, 92, 60);
    Snapshot(*chart, true, true);
    const PlotArea& area = chart->GetData().Area();
    // The band above the plot, where the time read-out is expected while the cursor is on.
    const wxRect topBand(area.left, 0, area.right - area.left, area.top);

    int x5 = chart->GetData().CurveX(5);
    // A hit on curve point 5 returns 20001 and turns the cursor on. The cursor is a grey column
    // reaching the top edge of the plot.
    ASSERT_EQ(chart->HitTest(wxPoint(x5, 120)), 20001);
    ASSERT_TRUE(chart->GetData().CursorOn());
    wxImage withCursor = Snapshot(*chart, true, false);
    EXPECT_EQ(Rgb(withCursor, x5, 120), "192,192,192");
    EXPECT_EQ(Rgb(withCursor, x5, area.top + 1), "192,192,192");
    EXPECT_GT(CountPixels(withCursor, topBand, *wxWHITE), 0) << "the time read-out is shown";

    // A value recorded without drawing stays out of the cached curves until
    // the chart is rebuilt.
    AddPair(*chart, 80, 60);
    // The new value is the 11th point, so the segment ending at point 10 joins 92 to 80. Its
    // middle is checked halfway between those rows.
    int xNew = SegmentMidX(*chart, 10);
    int y80 = SeriesY(*chart, 0, 80);
    int y92 = SeriesY(*chart, 0, 92);
    int yMid = (y80 + y92) / 2;
    wxImage fromCache = Snapshot(*chart, true, false);
    EXPECT_EQ(Rgb(fromCache, xNew, yMid), "0,0,0");
    // The cursor drawn from the cache survives this composition.
    EXPECT_EQ(Rgb(fromCache, x5, 120), "192,192,192");
    wxImage rebuilt = Snapshot(*chart, true, true);
    EXPECT_EQ(Rgb(rebuilt, xNew, yMid), "255,0,0");

    // A second hit, at the right edge, also returns 20001. Afterwards neither the cursor column
    // nor the read-out is drawn.
    EXPECT_EQ(chart->HitTest(wxPoint(area.right, 120)), 20001);
    wxImage withoutCursor = Snapshot(*chart, true, false);
    EXPECT_EQ(Rgb(withoutCursor, x5, 120), "0,0,0");
    EXPECT_EQ(CountPixels(withoutCursor, topBand, *wxWHITE), 0);
}

TEST(TrendChart, PrintCopyIsBlackOnWhiteAndLeavesTheScreenPicture)
{
    auto chart = DeviceChart();
    chart->SetXAxis(FormatSecondsLabel, 0, 10, 5);
    for (int v : {92, INVALID_TREND_VALUE, 92, 92})
        AddPair(*chart, v, v == INVALID_TREND_VALUE ? v : 60);
    const PlotArea& area = chart->GetData().Area();
    const wxImage screenWithoutCursor = Snapshot(*chart, true, true);
    chart->HitTest(wxPoint(chart->GetData().CurveX(2), 120));
    ASSERT_TRUE(chart->GetData().CursorOn());
    wxImage screen = Snapshot(*chart, true, true);
    // Ensures the cursor really changes the screen image, so the later comparisons prove the
    // prints leave it out.
    ASSERT_FALSE(SameImage(screen, screenWithoutCursor));

    const wxPoint at(10, 20);
    // The page is larger than the chart and the chart is drawn at an offset. Untouched pixels at
    // the offset's edge then show the print adds no frame outside the chart.
    wxBitmap page(chart->GetSize().x + 20, chart->GetSize().y + 40);
    {
        wxMemoryDC dc(page);
        dc.SetBackground(wxBrush(UNTOUCHED));
        dc.Clear();
        chart->DrawForPrint(dc, at, PrintChartStyle(chart->ScreenStyle(), false));
    }
    wxImage print = page.ConvertToImage();
    EXPECT_EQ(Rgb(print, at.x - 1, at.y - 1), Rgb(UNTOUCHED));
    EXPECT_EQ(Rgb(print, at.x, at.y), "255,255,255") << "no frame";
    EXPECT_EQ(Rgb(print, at.x + 1, at.y + 1), "255,255,255");
    int y92 = SeriesY(*chart, 0, 92);
    EXPECT_EQ(Rgb(print, at.x + SegmentMidX(*chart, 1), at.y + y92), "128,128,128") << "gap";
    EXPECT_EQ(Rgb(print, at.x + SegmentMidX(*chart, 3), at.y + y92), "0,0,0");
    EXPECT_EQ(Rgb(print, at.x + area.left, at.y + 100), "0,0,0") << "SpO2 axis";
    EXPECT_EQ(Rgb(print, at.x + area.left + 1, at.y + area.top), "0,0,0") << "top line";
    // Counts pixels whose red, green and blue differ. Any such pixel would be coloured and not
    // grey.
    int coloured = 0;
    for (int y = at.y; y < at.y + chart->GetSize().y; ++y)
        for (int x = at.x; x < at.x + chart->GetSize().x; ++x)
            if (print.GetRed(x, y) != print.GetGreen(x, y) || print.GetGreen(x, y) != print.GetBlue(x, y))
                ++coloured;
    EXPECT_EQ(coloured, 0) << "labels and markers are black too";

    // After DrawForPrint, a draw without a rebuild must still give the screen picture with its
    // cursor.
    EXPECT_TRUE(SameImage(Snapshot(*chart, false, false), screen)) << "picture restored";
    wxImage blackWithoutCursor;
    {
        // A chart fed the same values but never given a cursor. Its black print is the reference
        // the cursor-free print must equal.
        auto plain = DeviceChart();
        plain->SetXAxis(FormatSecondsLabel, 0, 10, 5);
        for (int v : {92, INVALID_TREND_VALUE, 92, 92})
            AddPair(*plain, v, v == INVALID_TREND_VALUE ? v : 60);
        wxBitmap plainPage(chart->GetSize().x + 20, chart->GetSize().y + 40);
        wxMemoryDC dc(plainPage);
        dc.SetBackground(wxBrush(UNTOUCHED));
        dc.Clear();
        plain->DrawForPrint(dc, at, PrintChartStyle(plain->ScreenStyle(), false));
        // This DC is still alive in the block, so the bitmap is deselected by hand before
        // conversion.
        dc.SelectObject(wxNullBitmap);
        blackWithoutCursor = plainPage.ConvertToImage();
    }
    EXPECT_TRUE(SameImage(print, blackWithoutCursor)) << "no read-out cursor on paper";
    EXPECT_TRUE(SameImage(Snapshot(*chart, true, false), screen)) << "cache restored";

    // The page is not cleared first, so the equality also shows the colour print covers the whole
    // chart rectangle.
    wxBitmap colourPage(chart->GetSize());
    {
        wxMemoryDC dc(colourPage);
        chart->DrawForPrint(dc, wxPoint(0, 0), PrintChartStyle(chart->ScreenStyle(), true));
    }
    EXPECT_TRUE(SameImage(colourPage.ConvertToImage(), screenWithoutCursor))
        << "the colour print is the screen picture without the read-out cursor";
    EXPECT_TRUE(SameImage(Snapshot(*chart, false, false), screen)) << "cursor back on the screen";
}

// In black and white the two curves differ by pattern: the pulse curve and
// its axis are dashed, the SpO2 curve and axis solid, and a sample of the
// solid line stands beside the SpO2 title as a legend.
TEST(TrendChart, BlackPrintDashesThePulseCurveAndAxis)
{
    auto chart = DeviceChart(wxSize(600, 300));
    chart->SetXAxis(FormatSecondsLabel, 0, 300, 60);
    // Constant values give flat lines: SpO2 at 90 and pulse at 120.
    for (int i = 0; i < 300; ++i)
        AddPair(*chart, 90, 120);
    wxBitmap page(chart->GetSize());
    {
        wxMemoryDC dc(page);
        chart->DrawForPrint(dc, wxPoint(0, 0), PrintChartStyle(chart->ScreenStyle(), false));
    }
    const wxImage print = page.ConvertToImage();
    const CTrendData& data = chart->GetData();
    const PlotArea& area = data.Area();
    // Black share along a row between curve points 5 and 295, and down a column inside the plot
    // with 5 pixels left out at each end.
    auto blackShareInRow = [&](int y) {
        const int x0 = data.CurveX(5);
        const int x1 = data.CurveX(295);
        return CountPixels(print, wxRect(x0, y, x1 - x0 + 1, 1), *wxBLACK) * 100 / (x1 - x0 + 1);
    };
    auto blackShareInColumn = [&](int x) {
        const int y0 = area.top + 5;
        const int y1 = area.bottom - 5;
        return CountPixels(print, wxRect(x, y0, 1, y1 - y0 + 1), *wxBLACK) * 100 / (y1 - y0 + 1);
    };
    EXPECT_GT(blackShareInRow(SeriesY(*chart, 0, 90) - 1), 95) << "SpO2 curve solid";
    const int pulseRow = blackShareInRow(SeriesY(*chart, 1, 120) - 1);
    EXPECT_LT(pulseRow, 85) << "pulse curve dashed";
    EXPECT_GT(pulseRow, 30) << "pulse curve drawn";
    EXPECT_GT(blackShareInColumn(area.left), 95) << "SpO2 axis solid";
    const int pulseAxis = blackShareInColumn(area.right);
    EXPECT_LT(pulseAxis, 85) << "pulse axis dashed";
    EXPECT_GT(pulseAxis, 30) << "pulse axis drawn";

    // The legend: a solid sample of the SpO2 line in the band of the titles,
    // longer than any stroke of the title's letters.
    int longestRun = 0;
    for (int y = 0; y < area.top; ++y)
    {
        int run = 0;
        // Only the left half of the band above the plot is scanned, where the SpO2 title and its
        // legend are expected.
        for (int x = 0; x < chart->GetSize().x / 2; ++x)
        {
            run = Rgb(print, x, y) == "0,0,0" ? run + 1 : 0;
            longestRun = std::max(longestRun, run);
        }
    }
    EXPECT_GE(longestRun, 20);
}

// Here AddPoint gets a real DC and draws each value as it arrives. With a 10-second window, the
// twelfth value moves the window's start to 1.
TEST(TrendChart, AddPointDrawsAndResetEmpties)
{
    auto chart = DeviceChart();
    chart->SetXAxis(FormatSecondsLabel, 0, 10, 5);
    wxBitmap bitmap(chart->GetSize());
    wxMemoryDC dc(bitmap);
    for (int i = 0; i < 12; ++i)
    {
        const int values[2] = {90, 100};
        chart->AddPoint(&dc, wxPoint(0, 0), values);
    }
    // The DC is still alive, so the bitmap is deselected before it is read.
    dc.SelectObject(wxNullBitmap);
    wxImage drawn = bitmap.ConvertToImage();
    int y90 = SeriesY(*chart, 0, 90);
    EXPECT_EQ(Rgb(drawn, SegmentMidX(*chart, 10), y90), "255,0,0");
    EXPECT_EQ(chart->GetXMin(), 1) << "the twelfth value scrolled the window";

    // Reset returns the window start to 0, keeps the window length and clears the data, so a plain
    // redraw shows bare background.
    chart->Reset();
    EXPECT_EQ(chart->GetXMin(), 0);
    EXPECT_EQ(chart->GetWindowLength(), 10);
    wxImage empty = Snapshot(*chart, false, false);
    EXPECT_EQ(Rgb(empty, SegmentMidX(*chart, 10), y90), "0,0,0");
}
