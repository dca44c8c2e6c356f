#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include <wx/dcclient.h>
#include <wx/frame.h>
#include <wx/arrstr.h>
#include <wx/region.h>

#include "device_view_fixture.h"
#include "display/classic_dc.h"
#include "display/oximetry_chart.h"
#include "settings/language_file.h"
#include "settings/ui_texts.h"
#include "test_support.h"

// What the view draws: its canvas, the alarm box's pixels, and how finished
// areas reach a DC or a window.

TEST(DeviceView, CanvasGrowsButNeverShrinks)
{
    auto view = MakeView(wxRect(0, 0, 400, 300));
    EXPECT_EQ(view->GetCanvasSize(), wxSize(400, 300));
    view->SetRect(wxRect(0, 0, 800, 600));
    EXPECT_EQ(view->GetCanvasSize(), wxSize(800, 600));
    view->SetRect(wxRect(0, 0, 400, 300));
    EXPECT_EQ(view->GetCanvasSize(), wxSize(800, 600));

    // The larger canvas still copies only the view, at its origin, with the
    // white view frame along its edges.
    view->SetRect(wxRect(100, 50, 400, 300));
    ElementCanvas screen(900, 700);
    view->Paint(*screen.DC(), true, true);
    const wxImage image = screen.Snapshot();
    EXPECT_EQ(PixelAt(image, 99, 200), MARKER);
    EXPECT_EQ(PixelAt(image, 500, 200), MARKER);
    EXPECT_EQ(PixelAt(image, 300, 350), MARKER);
    EXPECT_EQ(PixelAt(image, 300, 49), MARKER);
    for (wxPoint p : {wxPoint(100, 50), wxPoint(499, 50), wxPoint(100, 349), wxPoint(499, 349),
                      wxPoint(300, 50), wxPoint(100, 200)})
        EXPECT_EQ(PixelAt(image, p.x, p.y), WHITE) << p.x << "," << p.y;
    EXPECT_EQ(PixelAt(image, 399, 100), LIGHT_GREY) << "the chart's right edge";
    EXPECT_EQ(PixelAt(image, 101, 51), BLACK) << "inside the chart";
}

// The dot-dash marker lines of a new view stand at the limits its alarms
// use, SpO2 70 and pulse 180, so what a user reads as the limit is the limit.
TEST(DeviceView, MarkerLinesStartAtTheAlarmLimits)
{
    auto view = MakeView(wxRect(0, 0, 400, 300));
    ElementCanvas screen(400, 300);
    view->Paint(*screen.DC(), true, true);
    const wxImage image = screen.Snapshot();
    const CTrendChart& chart = *view->GetTrendChart();
    const PlotArea& area = chart.GetData().Area();
    const Rgb pulse{PULSE_COLOUR.Red(), PULSE_COLOUR.Green(), PULSE_COLOUR.Blue()};
    auto pulseDashes = [&](int y) {
        int n = 0;
        for (int x = area.left + 1; x < area.right; ++x)
            n += PixelAt(image, x, y) == pulse;
        return n;
    };
    const int y180 = AxisY(area, DEFAULT_PULSE_LIMIT, 30, 255);
    EXPECT_GT(pulseDashes(y180), (area.right - area.left) / 3) << "pulse marker at 180";
    EXPECT_EQ(pulseDashes(area.top), 0) << "no pulse marker at 255";
    EXPECT_EQ(chart.GetData().Marker(0), view->GetAlarmLimits().spo2Low);
    EXPECT_EQ(chart.GetData().Marker(1), view->GetAlarmLimits().pulseHigh);
}

// The limits in use stand in small type under the numbers' labels, and
// change there (only there) with the limits; the live SpO2 axis reaches
// down to 50, so the 70 % line stands clear of its bottom edge, and a low
// pulse limit has a line of its own.
TEST(DeviceView, LimitsStandUnderTheLabelsAndHaveTheirLines)
{
    auto view = MakeView(wxRect(0, 0, 400, 300));
    EXPECT_EQ(view->GetSpo2LimitText(), "< 70");
    EXPECT_EQ(view->GetPulseLimitText(), "> 180");
    ElementCanvas before(400, 300);
    view->Paint(*before.DC(), true, true);

    AlarmLimits sleep;
    sleep.SetSpo2Low(88);
    sleep.SetPulseLow(40);
    sleep.SetPulseHigh(140);
    view->SetAlarmLimits(sleep);
    EXPECT_EQ(view->GetSpo2LimitText(), "< 88");
    EXPECT_EQ(view->GetPulseLimitText(), wxString(L"40\u2013140"));
    ElementCanvas after(400, 300);
    view->Paint(*after.DC(), true, true);
    const wxImage a = before.Snapshot();
    const wxImage b = after.Snapshot();
    for (DeviceViewElement e : {VIEW_SPO2, VIEW_PULSE})
    {
        SCOPED_TRACE(e);
        const wxRect box = view->GetElementRect(e);
        const wxRect band(box.x, box.y, box.width, box.height / 3);
        int bandChanged = 0, valueChanged = 0;
        for (int y = box.y; y < box.GetBottom(); ++y)
            for (int x = box.x; x < box.GetRight(); ++x)
                if (PixelAt(a, x, y) != PixelAt(b, x, y))
                    ++(band.Contains(x, y) ? bandChanged : valueChanged);
        EXPECT_GT(bandChanged, 10) << "the new limits are not seen under the label";
        EXPECT_EQ(valueChanged, 0) << "the limits run into the value";
    }

    const CTrendData& data = view->GetTrendChart()->GetData();
    EXPECT_EQ(data.Series(0).AxisMin(), LIVE_SPO2_AXIS_MIN);
    const PlotArea& area = data.Area();
    EXPECT_LT(AxisY(area, DEFAULT_SPO2_LIMIT, LIVE_SPO2_AXIS_MIN, 100), area.bottom - 20)
        << "the 70 % line sits on the axis' bottom edge";
    const Rgb pulse{PULSE_COLOUR.Red(), PULSE_COLOUR.Green(), PULSE_COLOUR.Blue()};
    const int y40 = AxisY(data.SeriesArea(1), 40, 30, 255);
    int dashes = 0;
    for (int x = area.left + 1; x < area.right; ++x)
        dashes += PixelAt(b, x, y40) == pulse;
    EXPECT_GT(dashes, (area.right - area.left) / 3) << "no line at the low pulse limit";
}

TEST(DeviceView, AClickOnTheLimitsIsToldApart)
{
    const wxPoint origin(100, 50);
    auto view = MakeView(wxRect(origin, wxSize(400, 300)));
    AlarmLimits limits;
    limits.SetPulseLow(40);
    view->SetAlarmLimits(limits);
    const CTrendData& data = view->GetTrendChart()->GetData();
    const PlotArea& area = data.Area();
    const int middleX = (area.left + area.right) / 2;
    const wxRect spo2 = view->GetElementRect(VIEW_SPO2);
    const wxRect pulse = view->GetElementRect(VIEW_PULSE);
    struct Case
    {
        const char* what;
        wxPoint p;  // view coordinates
        bool onLimits;
    };
    const Case cases[] = {
        {"under the SpO2 label", spo2.GetPosition() + wxPoint(10, spo2.height / 6), true},
        {"under the pulse label", pulse.GetPosition() + wxPoint(10, pulse.height / 6), true},
        {"on the SpO2 value", spo2.GetPosition() + wxPoint(spo2.width / 2, spo2.height * 2 / 3), false},
        {"on the 70 % line", wxPoint(middleX, AxisY(area, 70, LIVE_SPO2_AXIS_MIN, 100) + 2), true},
        {"on the 180 bpm line", wxPoint(middleX, AxisY(area, 180, 30, 255) - 3), true},
        {"on the 40 bpm line", wxPoint(middleX, AxisY(area, 40, 30, 255)), true},
        {"in the plot between the lines", wxPoint(middleX, AxisY(area, 85, LIVE_SPO2_AXIS_MIN, 100)), false},
        {"on the SpO2 axis, the quick way", wxPoint(area.left - 5, AxisY(area, 70, LIVE_SPO2_AXIS_MIN, 100)), false},
        {"on the wave", wxPoint(100, 250), false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(view->IsOnLimits(origin + c.p), c.onLimits);
    }
}

// With the shipped German language file the alarm box and the numbers'
// labels carry no English word ("Alarm" is German as well).
TEST(DeviceView, GermanAlarmBoxAndLabelsHoldNoEnglishWord)
{
    UiTextTable& table = LanguageTable();
    const UiTextTable saved = table;
    ASSERT_EQ(ReadLanguageFile(BuiltProgramDir() + "/Locale/Deutsch.lng", table), LanguageFileResult::Read);
    auto view = MakeView(wxRect(0, 0, 400, 300));
    view->SetMaskAdvice(true);
    AlarmLimits limits;
    limits.SetPulseLow(40);
    view->SetAlarmLimits(limits);
    std::vector<wxString> shown = {view->GetSpo2Label(), view->GetPulseLabel()};
    using K = AlarmKind;
    for (const std::vector<K>& kinds : std::vector<std::vector<K>>{{K::Spo2Low, K::PulseHigh},
                                                                   {K::PulseLow, K::CheckProbe},
                                                                   {K::NoData}})
    {
        AlarmConditions conditions;
        for (K k : kinds)
            conditions.active[static_cast<int>(k)] = true;
        view->SetAlarmConditions(conditions);
        const CAlarmLines& lines = view->GetAlarmLines();
        for (int i = 0; i < lines.Count(); ++i)
            shown.push_back(lines.Line(i));
    }
    table = saved;

    const wxString english[] = {"Warning", "below", "above", "Pulse", "PULSE", "Heartbeat", "Take", "off", "mask",
                                "until", "this", "is", "gone", "No", "data", "Check", "probe", "bpm"};
    EXPECT_GE(shown.size(), 9u);
    for (const wxString& text : shown)
    {
        SCOPED_TRACE(text.ToStdString());
        wxString words = text;
        for (const char* mark : {"(", ")", "!", "<", ">", ","})
            words.Replace(mark, " ");
        for (const wxString& word : wxSplit(words, ' '))
            for (const wxString& e : english)
                EXPECT_FALSE(word.IsSameAs(e, false)) << "English: " << word;
    }
}

TEST(DeviceView, AlarmBoxLetsTheChartShowThrough)
{
    Device device;
    auto view = MakeView(wxRect(0, 0, 400, 300));
    view->SetMaskAdvice(true);
    // Pulse curve through the box's middle, in yellow, then a grey gap, then
    // yellow again; the last record alarms on the SpO2.
    for (int i = 0; i < 400; ++i)
    {
        const bool gap = i >= 100 && i < 300;
        device.Store(gap ? Reading{98, 120, 64, 5, 0, FRAME_FLAG3} : Reading{65, 120});
        device.Show(*view);
    }
    ASSERT_TRUE(view->HasAlarm());
    ASSERT_EQ(view->GetAlarmLines().Count(), 4);

    ElementCanvas screen(400, 300);
    view->Paint(*screen.DC(), true, true);
    const wxImage painted = screen.Snapshot();

    // The chart as composed, without the box.
    ElementCanvas chartCanvas(300, 200);
    view->GetTrendChart()->Draw(*chartCanvas.DC(), wxPoint(0, 0), false, false);
    const wxImage chart = chartCanvas.Snapshot();

    // The 220 x 110 box with its 12-point lines, grown with the chart to
    // nine tenths of its width: 270 x 135, lines 22 apart in a font of at
    // most 15 points that lets the widest line fit.
    std::vector<wxString> lines;
    for (int i = 0; i < view->GetAlarmLines().Count(); ++i)
        lines.push_back(view->GetAlarmLines().Line(i));
    const AlarmBoxLayout layout = CAlarmBox::Layout(wxSize(300, 200), false, lines);
    const wxRect box = layout.box;
    ASSERT_EQ(box, wxRect(15, 32, 270, 135));
    ASSERT_EQ(layout.lineStep, 22);
    ASSERT_GE(layout.points, 13);
    ASSERT_LE(layout.points, 15);
    // Where the lines' ink falls: each line's top-left corner at
    // (textLeft, textTop + lineStep i) in the box, bold.
    ElementCanvas text(300, 200);
    text.Fill(WHITE);
    UseClassicDrawing(*text.DC());
    text.DC()->SetFont(DisplayFont(layout.points, wxFONTSTYLE_NORMAL, wxFONTWEIGHT_BOLD));
    text.DC()->SetTextForeground(ToColour(RED));
    for (int i = 0; i < view->GetAlarmLines().Count(); ++i)
        text.DC()->DrawText(view->GetAlarmLines().Line(i), box.x + layout.textLeft,
                            box.y + layout.textTop + layout.lineStep * i);
    const wxImage ink = text.Snapshot();

    int red = 0;
    int tintedCurve = 0;
    int tintedGap = 0;
    for (int y = box.y; y < box.y + box.height; ++y)
        for (int x = box.x; x < box.x + box.width; ++x)
        {
            const int ring = std::min(std::min(x - box.x, box.GetRight() - x),
                                      std::min(y - box.y, box.GetBottom() - y));
            const Rgb got = PixelAt(painted, x, y);
            const Rgb under = PixelAt(chart, x, y);
            if (ring < 2)
                ASSERT_EQ(got, BLACK) << "outer frame at " << x << "," << y;
            else if (ring < 4)
                ASSERT_EQ(got, TINT) << "inner frame at " << x << "," << y;
            else if (PixelAt(ink, x, y) == RED)
            {
                ASSERT_EQ(got, RED) << "text at " << x << "," << y;
                ++red;
            }
            else
            {
                ASSERT_EQ(got, Or(under, TINT)) << "at " << x << "," << y << " over " << under;
                tintedCurve += under == YELLOW;
                tintedGap += under == Rgb{128, 128, 128};
            }
        }
    EXPECT_GT(red, 200) << "four lines of text";
    EXPECT_GT(tintedCurve, 10) << "the curve shows through: (255, 255, 127)";
    EXPECT_GT(tintedGap, 10) << "the gap shows through: OR, not a saturated sum";

    // Around the box the chart is untouched.
    for (wxPoint p : {wxPoint(box.x - 1, box.y + 50), wxPoint(box.GetRight() + 1, box.y + 50),
                      wxPoint(box.x + 100, box.y - 1), wxPoint(box.x + 100, box.GetBottom() + 1)})
        EXPECT_EQ(PixelAt(painted, p.x, p.y), PixelAt(chart, p.x, p.y)) << p.x << "," << p.y;

    // Without an alarm the box is gone at the next paint.
    device.Store(Reading{98, 120});
    device.Show(*view);
    view->Paint(*screen.DC(), true, false);
    view->GetTrendChart()->Draw(*chartCanvas.DC(), wxPoint(0, 0), false, false);
    EXPECT_EQ(FirstDifference(screen.Snapshot(), chartCanvas.Snapshot(),
                              wxRect(1, 1, 298, 198)),
              "");
}

TEST(DeviceView, UpdatesWithoutDcAdvanceEverythingAndPaintShowsIt)
{
    Device device;
    auto drawn = MakeView(wxRect(0, 0, 400, 300));
    auto quiet = MakeView(wxRect(0, 0, 400, 300));
    ElementCanvas screen(400, 300);
    for (int i = 0; i < 30; ++i)
    {
        device.Store(Reading{i < 15 ? 98 : 60, 75 + i, 20 + 3 * i, i % 16, i % 2 ? FRAME_BEAT : 0});
        device.Show(*drawn, screen.DC());
        device.Show(*quiet);
        device.Frame(Reading{98, 75, 40 + 2 * i});
        device.Show(*drawn, screen.DC());
        device.Show(*quiet);
    }
    EXPECT_EQ(quiet->GetSpo2Text(), "60");
    EXPECT_EQ(quiet->GetPulseText(), "104");
    EXPECT_TRUE(quiet->HasAlarm());
    EXPECT_EQ(quiet->GetTrendFed(), 30u);

    ElementCanvas a(400, 300);
    ElementCanvas b(400, 300);
    drawn->Paint(*a.DC(), true, true);
    quiet->Paint(*b.DC(), true, true);
    // All but the pulse panel, which only calls with a DC update.
    EXPECT_EQ(FirstDifference(a.Snapshot(), b.Snapshot(), wxRect(0, 0, 400, 200)), "");
    EXPECT_EQ(FirstDifference(a.Snapshot(), b.Snapshot(), wxRect(0, 200, 300, 100)), "");
}

namespace
{
bool Inside(const wxRect& outer, const wxRect& inner)
{
    return outer.Contains(inner.GetTopLeft()) && outer.Contains(inner.GetBottomRight());
}

// The whole canvas as a paint of the whole view would show it.
wxImage CanvasPicture(CDeviceDisplay& view, int width, int height)
{
    ElementCanvas whole(width, height);
    view.PaintArea(*whole.DC(), wxRect(0, 0, width, height));
    return whole.Snapshot();
}
} // namespace

TEST(DeviceView, LiveAreasReachTheScreenThroughTheCanvas)
{
    const wxRect place(40, 30, 400, 300);
    Device device;
    auto direct = MakeView(place);
    auto viaCanvas = MakeView(place);
    ElementCanvas a(480, 360);
    ElementCanvas b(480, 360);
    direct->Paint(*a.DC(), true, true);
    viaCanvas->Paint(*b.DC(), true, true);

    const wxRect strip(40, 230, 400, 100);
    const wxRect wave(40, 230, 300, 100);
    const wxRect spo2(340, 30, 100, 100);
    const wxRect pulse(340, 130, 100, 100);
    const wxRect chart(40, 30, 300, 200);
    // Every step: the areas named are the only pixels that changed, so a
    // screen painted from them alone shows what the canvas holds.
    auto step = [&](const Reading& reading, bool record, int i) -> std::vector<wxRect> {
        if (record)
            device.Store(reading);
        else
            device.Frame(reading);
        const std::vector<wxRect> areas = device.ShowOnCanvas(*viaCanvas);
        device.Show(*direct, a.DC());
        for (const wxRect& r : areas)
            viaCanvas->PaintArea(*b.DC(), r);
        EXPECT_EQ(FirstDifference(b.Snapshot(), CanvasPicture(*viaCanvas, 480, 360), wxRect(0, 0, 480, 360)), "")
            << (record ? "after record " : "after frame ") << i;
        EXPECT_EQ(FirstDifference(a.Snapshot(), b.Snapshot(), wxRect(0, 0, 480, 360)), "") << i;
        return areas;
    };
    for (int i = 0; i < 8; ++i)
    {
        // A stored record (with a beat), then frames within the same second.
        std::vector<wxRect> areas = step(Reading{i < 4 ? 97 : 66, 80 + i, 10 * i, 4 + i, FRAME_BEAT}, true, i);
        for (const wxRect& r : {spo2, pulse, chart})
            EXPECT_NE(std::find(areas.begin(), areas.end(), r), areas.end()) << r.x << "," << r.y;
        for (int k = 0; k < 3; ++k)
        {
            areas = step(Reading{97, 80, 5 * i + 17 * k, 4 + i}, false, i);
            // A frame changes the strip only, the wave no wider than its
            // band around the new sample.
            ASSERT_FALSE(areas.empty());
            for (const wxRect& r : areas)
                EXPECT_TRUE(Inside(strip, r)) << r.x << "," << r.y << " " << r.width << "x" << r.height;
            EXPECT_TRUE(Inside(wave, areas[0]));
            EXPECT_LT(areas[0].width, wave.width / 4);
        }
    }
    EXPECT_TRUE(viaCanvas->HasAlarm());

    // A paint brought on by anything else copies what the canvas holds: the
    // large heart of the last beat stays.
    device.Frame(Reading{66, 80, 30, 7, FRAME_BEAT});
    for (const wxRect& r : device.ShowOnCanvas(*viaCanvas))
        viaCanvas->PaintArea(*b.DC(), r);
    EXPECT_EQ(FirstDifference(b.Snapshot(), CanvasPicture(*viaCanvas, 480, 360), wxRect(0, 0, 480, 360)), "");

    // A full drawing into the canvas names the whole view.
    EXPECT_EQ(viaCanvas->PaintOnCanvas(true, false), place);
}

// The outline of the view crosses the wave and the pulse panel at the
// bottom and at the sides: a band, the bar and the heart each drawn on its
// own keep it as the whole view drawn anew shows it, and the areas named
// bring every changed pixel to the screen.
TEST(DeviceView, LiveAreasKeepTheViewsOutline)
{
    for (const wxRect place : {wxRect(0, 0, 400, 300), wxRect(3, 5, 181, 97)})
    {
        Device device;
        auto live = MakeView(place);
        ElementCanvas screen(place.GetRight() + 10, place.GetBottom() + 10);
        live->Paint(*screen.DC(), true, true);
        // Through a whole sweep and a wrap, with the bar and the beat changing.
        for (int i = 0; i < 332; ++i)
        {
            const Reading reading{97, 80, (i * 37) % 128, i % 16, i % 7 == 0 ? FRAME_BEAT : 0};
            if (i % 50 == 0)
                device.Store(reading);
            else
                device.Frame(reading);
            for (const wxRect& r : device.ShowOnCanvas(*live))
                live->PaintArea(*screen.DC(), r);
        }
        const int width = place.GetRight() + 10;
        const int height = place.GetBottom() + 10;
        EXPECT_EQ(FirstDifference(screen.Snapshot(), CanvasPicture(*live, width, height), place), "")
            << place.width << "x" << place.height;
        ElementCanvas full(width, height);
        live->Paint(*full.DC(), false, false);
        const wxRect outline[] = {wxRect(place.x, place.y, place.width, 1),
                                  wxRect(place.x, place.GetBottom(), place.width, 1),
                                  wxRect(place.x, place.y, 1, place.height),
                                  wxRect(place.GetRight(), place.y, 1, place.height)};
        for (const wxRect& edge : outline)
            EXPECT_EQ(FirstDifference(screen.Snapshot(), full.Snapshot(), edge), "")
                << place.width << "x" << place.height;
    }
}

TEST(DeviceView, NewSizeOrActivationDrawsTheWholeViewAtTheNextPaint)
{
    Device device;
    for (int i = 0; i < 20; ++i)
        device.Store(Reading{97, 80 + i});
    auto view = MakeView(wxRect(0, 0, 400, 300));
    auto reference = MakeView(wxRect(0, 0, 400, 300));
    for (CDeviceDisplay* v : {view.get(), reference.get()})
    {
        device.Show(*v);
        v->SetRect(wxRect(10, 10, 300, 240));
    }
    ElementCanvas got(320, 260);
    ElementCanvas expected(320, 260);
    view->PaintArea(*got.DC(), wxRect(0, 0, 320, 260));
    reference->Paint(*expected.DC(), false, false);
    EXPECT_EQ(FirstDifference(got.Snapshot(), expected.Snapshot(), wxRect(0, 0, 320, 260)), "");

    // Hidden views draw nothing and name no areas, but keep their state.
    view->SetActive(false);
    ElementCanvas hidden(320, 260);
    view->Paint(*hidden.DC(), true, true);
    view->PaintArea(*hidden.DC(), wxRect(0, 0, 320, 260));
    device.Store(Reading{60, 90});
    EXPECT_TRUE(device.ShowOnCanvas(*view).empty());
    EXPECT_EQ(view->PaintOnCanvas(true, true), wxRect());
    EXPECT_FALSE(AnyPixelNot(hidden.Snapshot(), wxRect(0, 0, 320, 260), MARKER));
    EXPECT_EQ(view->GetSpo2Text(), "60");

    // Shown again: the next paint brings the view up to date.
    view->SetActive(true);
    device.Show(*reference);
    view->PaintArea(*got.DC(), wxRect(0, 0, 320, 260));
    reference->Paint(*expected.DC(), false, false);
    EXPECT_EQ(FirstDifference(got.Snapshot(), expected.Snapshot(), wxRect(0, 0, 320, 260)), "");
}

TEST(DeviceView, AlarmBoxOverASmallChartStaysInTheView)
{
    Device device;
    for (int i = 0; i < 3; ++i)
        device.Store(Reading{98, 200});
    struct Case
    {
        const char* what;
        wxRect rect;
    };
    const Case cases[] = {
        {"chart narrower and lower than the box", wxRect(20, 10, 200, 150)},
        {"hidden layout of one pixel", wxRect(0, 0, 1, 1)},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        auto view = MakeView(c.rect);
        ElementCanvas screen(260, 200);
        device.Show(*view, screen.DC());
        ASSERT_TRUE(view->HasAlarm());
        view->Paint(*screen.DC(), true, true);
        const wxImage image = screen.Snapshot();
        for (int y = 0; y < 200; ++y)
            for (int x = 0; x < 260; ++x)
            {
                if (!c.rect.Contains(x, y))
                {
                    ASSERT_EQ(PixelAt(image, x, y), MARKER) << x << "," << y;
                }
            }
    }
    // Cut off at the top, the box keeps its left frame.
    auto view = MakeView(wxRect(20, 10, 400, 150));
    device.Show(*view);
    ElementCanvas screen(440, 170);
    view->Paint(*screen.DC(), true, true);
    const wxRect box = CAlarmBox::BoxRect(view->GetChartSize());
    ASSERT_LT(box.y, 0) << "a chart lower than the box";
    EXPECT_EQ(PixelAt(screen.Snapshot(), 20 + box.x, 10 + 20), BLACK);
    EXPECT_EQ(PixelAt(screen.Snapshot(), 20 + box.x + 2, 10 + 20), TINT);
}

TEST(DeviceView, AlarmBoxReachingOverTheWaveIsWipedByTheNextFrame)
{
    Device device;
    for (int i = 0; i < 3; ++i)
        device.Store(Reading{98, 200});
    auto view = MakeView(wxRect(0, 0, 400, 150));
    ElementCanvas screen(400, 150);
    device.Show(*view, screen.DC());
    ASSERT_TRUE(view->HasAlarm());
    view->Paint(*screen.DC(), true, true);

    const wxRect box = CAlarmBox::BoxRect(view->GetChartSize());
    const wxRect wave = view->GetElementRect(VIEW_WAVE);
    ASSERT_GT(box.GetBottom(), wave.y + 2) << "a box that reaches over the wave";
    // Far from the newest sample, so only a whole repaint of the wave reaches it.
    const wxPoint under(box.x + box.width - 10, wave.y + 2);
    ASSERT_NE(PixelAt(screen.Snapshot(), under.x, under.y), BLACK);

    device.Frame(Reading{98, 200});
    device.Show(*view, screen.DC());
    EXPECT_EQ(PixelAt(screen.Snapshot(), under.x, under.y), BLACK);
}

namespace
{
// A window that paints the way the main frame is meant to: never erasing,
// copying each updated rectangle from the view's canvas.
class PaintedWindow : public wxFrame
{
public:
    explicit PaintedWindow(CDeviceDisplay& view)
        : wxFrame(nullptr, wxID_ANY, "view", wxDefaultPosition, wxSize(500, 400)), view(view)
    {
        SetBackgroundStyle(wxBG_STYLE_PAINT);
        Bind(wxEVT_PAINT, [this](wxPaintEvent&) {
            wxPaintDC dc(this);
            for (wxRegionIterator it(GetUpdateRegion()); it; ++it)
            {
                painted.Union(it.GetRect());
                this->view.PaintArea(dc, it.GetRect());
            }
        });
    }

    CDeviceDisplay& view;
    wxRegion painted;
};
} // namespace

TEST(DeviceView, LiveAreasArePaintedAtOnceThroughTheWindowsPaintHandler)
{
    auto view = MakeView(wxRect(20, 10, 400, 300));
    PaintedWindow* window = new PaintedWindow(*view);
    window->Show();
    ASSERT_TRUE(WaitFor([&] { return !window->painted.IsEmpty(); }));

    Device device;
    device.Store(Reading{97, 80});
    window->painted.Clear();
    for (const wxRect& r : device.ShowOnCanvas(*view))
        window->RefreshRect(r, false);
    window->Update();
    // Synchronous: the areas were painted before Update returned.
    for (wxRect r : {wxRect(320, 10, 100, 100), wxRect(320, 110, 100, 100), wxRect(20, 10, 300, 200)})
        EXPECT_EQ(window->painted.Contains(r), wxInRegion) << r.x << "," << r.y;
    delete window;
}

// Records mostly arrive on frames that are not drawn. The next drawn frame
// must bring the numbers and the chart to the screen even when the reading
// then stays the same, or a steady patient shows "--" indefinitely.
TEST(DeviceView, RecordsStoredOnUndrawnFramesReachTheScreenWithTheNextDrawnFrame)
{
    const wxRect place(0, 0, 400, 300);
    Device device;
    auto live = MakeView(place);
    ElementCanvas screen(400, 300);
    live->Paint(*screen.DC(), true, true);

    const Reading steady{98, 72, 40, 6};
    device.Store(steady);
    device.Show(*live);
    device.Frame(steady);
    const std::vector<wxRect> areas = device.ShowOnCanvas(*live);
    for (const wxRect& r : areas)
        live->PaintArea(*screen.DC(), r);

    const wxRect spo2(300, 0, 100, 100);
    const wxRect pulse(300, 100, 100, 100);
    const wxRect chart(0, 0, 300, 200);
    for (const wxRect& r : {spo2, pulse, chart})
        EXPECT_NE(std::find(areas.begin(), areas.end(), r), areas.end())
            << r.x << "," << r.y << " not refreshed";

    // What reached the screen is what a full drawing of the same state shows.
    ElementCanvas full(400, 300);
    live->Paint(*full.DC(), true, false);
    EXPECT_EQ(FirstDifference(screen.Snapshot(), full.Snapshot(), place), "");

    // Once shown, a further unchanged frame draws only the wave's band.
    device.Frame(steady);
    const std::vector<wxRect> band = device.ShowOnCanvas(*live);
    ASSERT_EQ(band.size(), 1u);
    EXPECT_TRUE(wxRect(0, 200, 300, 100).Contains(band[0]));
}
