#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <vector>

#include <wx/dcclient.h>
#include <wx/frame.h>
#include <wx/region.h>

#include "device/packet_ring.h"
#include "display/chart_axis.h"
#include "display/classic_dc.h"
#include "display/device_display.h"
#include "test_support.h"
#include "element_canvas.h"

namespace
{
const wxColour SPO2_COLOUR(255, 0, 0);
const wxColour PULSE_COLOUR(255, 255, 0);
constexpr Rgb TINT{192, 192, 127};

constexpr int FRAME_BEAT = 0x40;  // frame byte 0 bit 6
constexpr int FRAME_FLAG3 = 0x10; // frame byte 2 bit 4: no reading
constexpr int FRAME_FLAG4 = 0x20; // frame byte 2 bit 5: no reading

struct Reading
{
    int spo2;
    int pulse;
    int wave = 64;
    int bar = 5;
    int flags0 = 0; // frame byte 0 bits 4..6
    int flags2 = 0; // frame byte 2 bits 4..5
};

// A ring on a clock the test moves: Store puts one record per second into it,
// Frame decodes one more frame within the same second.
class Device
{
public:
    Device() : ring([this] { return now; }) {}

    void Frame(const Reading& r)
    {
        const uint8_t f[5] = {static_cast<uint8_t>(0x80 | r.flags0), static_cast<uint8_t>(r.wave),
                              static_cast<uint8_t>(r.flags2 | ((r.pulse & 0x80) ? 0x40 : 0) | r.bar),
                              static_cast<uint8_t>(r.pulse & 0x7F), static_cast<uint8_t>(r.spo2)};
        ASSERT_TRUE(ring.Decode(f));
    }
    void Store(const Reading& r)
    {
        ++now;
        Frame(r);
    }

    int64_t now = 1000;
    CPacketRing ring;
};

std::unique_ptr<CDeviceDisplay> MakeView(const wxRect& rect)
{
    return std::make_unique<CDeviceDisplay>(rect, " < 1 > ", SPO2_COLOUR, PULSE_COLOUR);
}

Rgb Or(Rgb a, Rgb b)
{
    return Rgb{a.r | b.r, a.g | b.g, a.b | b.b};
}

// A height on an axis where a click picks exactly value.
int YPicking(const PlotArea& area, int value, int axisMin, int axisMax)
{
    for (int y = area.top; y <= area.bottom; ++y)
        if (AxisHitValue(area, y, axisMin, axisMax) == value)
            return y;
    return -1;
}

std::vector<int> ShownValues(const CTrendChart& chart, int k)
{
    std::vector<int> values;
    const CTrendSeries& series = chart.GetData().Series(k);
    for (int i = 0; i < series.ShownCount(); ++i)
        values.push_back(series.Shown(i));
    return values;
}

// The values the chart is given for held records first .. last.
std::vector<int> RingValues(const CPacketRing& ring, unsigned first, unsigned last, int k)
{
    std::vector<int> values;
    for (unsigned i = first; i <= last; ++i)
    {
        const OxiPacket* p = ring.Get(i);
        values.push_back(k == 0 ? p->Spo2() : p->PulseRate());
    }
    return values;
}

// Readings that differ from record to record and stay inside both axes.
Reading Varied(int i)
{
    return Reading{70 + i % 31, 35 + i % 221};
}
} // namespace

TEST(DeviceView, LayoutFollowsTheSize)
{
    struct Case
    {
        const char* what;
        wxRect rect;
        wxRect spo2, pulse, panel, wave;
        wxSize chart;
    };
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
    auto view = MakeView(wxRect(0, 0, 100, 100));
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        view->SetRect(c.rect);
        EXPECT_EQ(view->GetScreenRect(), c.rect);
        EXPECT_EQ(view->GetRect(), wxRect(0, 0, c.rect.width, c.rect.height));
        EXPECT_EQ(view->GetElementRect(VIEW_SPO2), c.spo2);
        EXPECT_EQ(view->GetElementRect(VIEW_PULSE), c.pulse);
        EXPECT_EQ(view->GetElementRect(VIEW_PANEL), c.panel);
        EXPECT_EQ(view->GetElementRect(VIEW_WAVE), c.wave);
        EXPECT_EQ(view->GetChartSize(), c.chart);
    }
}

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

TEST(DeviceView, NumbersShowTheRampAndPlaceholdersForNoReading)
{
    Device device;
    auto view = MakeView(wxRect(0, 0, 400, 300));
    EXPECT_EQ(view->GetSpo2Text(), "--");
    EXPECT_EQ(view->GetPulseText(), "---");

    // A valid 92 after no reading starts the ramp: its value is shown, not 92.
    const char* const ramp[] = {"97", "97", "96", "96", "96", "95", "95", "95", "95", "92"};
    for (const char* expected : ramp)
    {
        device.Store(Reading{92, 70});
        view->Update(nullptr, &device.ring);
        ASSERT_EQ(view->GetSpo2Text(), expected) << "record " << device.ring.Count();
        ASSERT_EQ(view->GetPulseText(), "70");
    }

    struct Case
    {
        const char* what;
        Reading reading;
    };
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
        view->Update(nullptr, &device.ring);
        EXPECT_EQ(view->GetSpo2Text(), "--");
        EXPECT_EQ(view->GetPulseText(), "---");
        device.Store(Reading{98, 71});
        view->Update(nullptr, &device.ring);
        EXPECT_EQ(view->GetSpo2Text(), "98");
        EXPECT_EQ(view->GetPulseText(), "71");
    }

    // Frames within a second change neither the numbers nor the trend.
    device.Frame(Reading{90, 100});
    view->Update(nullptr, &device.ring);
    EXPECT_EQ(view->GetSpo2Text(), "98");
    EXPECT_EQ(view->GetTrendFed(), device.ring.Count());
    EXPECT_EQ(view->GetTrendChart()->GetData().Series(0).ShownCount(), (int)device.ring.Count());
}

TEST(DeviceView, AlarmLinesFollowEachStoredRecord)
{
    const wxString header = "Warning   < 1 > ";
    const wxString spo2Line = "Spo2 below 70 !";
    const wxString pulseLine = "Heartbeat above 180 !";
    const wxString mask1 = "Take off the mask until ";
    const wxString mask2 = "this alarm disappear !";
    struct Case
    {
        const char* what;
        Reading reading;
        std::vector<wxString> lines;
        const char* spo2Text;
        const char* pulseText;
    };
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
    // Past the start ramp, so the SpO2 is shown as measured.
    for (int i = 0; i < 12; ++i)
        device.Store(Reading{98, 70});
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        device.Store(c.reading);
        view->Update(nullptr, &device.ring);
        const CAlarmLines& lines = view->GetAlarmLines();
        ASSERT_EQ(lines.Count(), (int)c.lines.size());
        for (int i = 0; i < lines.Count(); ++i)
            EXPECT_EQ(lines.Line(i), c.lines[i]) << "line " << i;
        EXPECT_EQ(view->HasAlarm(), c.lines.size() > 1);
        EXPECT_EQ(view->GetSpo2Text(), c.spo2Text);
        EXPECT_EQ(view->GetPulseText(), c.pulseText);

        // Gone at the next record without the condition.
        device.Store(Reading{98, 70});
        view->Update(nullptr, &device.ring);
        EXPECT_FALSE(view->HasAlarm());
    }
}

TEST(DeviceView, AlarmBoxLetsTheChartShowThrough)
{
    Device device;
    auto view = MakeView(wxRect(0, 0, 400, 300));
    // Pulse curve through the box's middle, in yellow, then a grey gap, then
    // yellow again; the last record alarms on the SpO2.
    for (int i = 0; i < 400; ++i)
    {
        const bool gap = i >= 100 && i < 300;
        device.Store(gap ? Reading{98, 120, 64, 5, 0, FRAME_FLAG3} : Reading{65, 120});
        view->Update(nullptr, &device.ring);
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

    const wxRect box((300 - 220) / 2, (200 - 110) / 2, 220, 110);
    // Where the lines' ink falls: each line's top-left corner at (10, 5 + 18 i)
    // in the box, 12-point bold.
    ElementCanvas text(300, 200);
    text.Fill(WHITE);
    UseClassicDrawing(*text.DC());
    text.DC()->SetFont(DisplayFont(12, wxFONTSTYLE_NORMAL, wxFONTWEIGHT_BOLD));
    text.DC()->SetTextForeground(ToColour(RED));
    for (int i = 0; i < view->GetAlarmLines().Count(); ++i)
        text.DC()->DrawText(view->GetAlarmLines().Line(i), box.x + 10, box.y + 5 + 18 * i);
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
    view->Update(nullptr, &device.ring);
    view->Paint(*screen.DC(), true, false);
    view->GetTrendChart()->Draw(*chartCanvas.DC(), wxPoint(0, 0), false, false);
    EXPECT_EQ(FirstDifference(screen.Snapshot(), chartCanvas.Snapshot(),
                              wxRect(1, 1, 298, 198)),
              "");
}

TEST(DeviceView, AxisHitsSetTheAlarmLimits)
{
    // Tall enough that a pixel of the pulse axis is finer than one beat per minute.
    const wxPoint origin(400, 280);
    auto view = MakeView(wxRect(origin, wxSize(400, 450)));
    const PlotArea area = view->GetTrendChart()->GetData().Area();
    const int y90 = YPicking(area, 90, 70, 100);
    const int y120 = YPicking(area, 120, 30, 255);
    ASSERT_NE(y90, -1);
    ASSERT_NE(y120, -1);
    struct Case
    {
        const char* what;
        wxPoint p; // view coordinates
        int code;
        int spo2Limit;
        int pulseLimit;
    };
    const Case cases[] = {
        {"left axis at 90", wxPoint(area.left - 5, y90), 90, 90, 180},
        {"right axis at 120", wxPoint(area.right + 5, y120), 10120, 90, 120},
        {"plot area", wxPoint((area.left + area.right) / 2, y90), 20001, 90, 120},
        {"on the SpO2 number, beside the chart", wxPoint(350, 50), 0, 90, 120},
        {"on the wave, below the chart", wxPoint(100, 400), 0, 90, 120},
        {"left of the view at the height of 100 still counts", wxPoint(-30, area.top), 100, 100,
         120},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(view->HandleChartPoint(origin + c.p), c.code);
        EXPECT_EQ(view->GetSpo2Limit(), c.spo2Limit);
        EXPECT_EQ(view->GetPulseLimit(), c.pulseLimit);
    }

    // The alarms use the new limits.
    Device device;
    for (int i = 0; i < 12; ++i)
        device.Store(Reading{98, 70});
    device.Store(Reading{99, 121});
    view->Update(nullptr, &device.ring);
    ASSERT_EQ(view->GetAlarmLines().Count(), 5);
    EXPECT_EQ(view->GetAlarmLines().Line(1), "Spo2 below 100 !");
    EXPECT_EQ(view->GetAlarmLines().Line(2), "Heartbeat above 120 !");
}

TEST(DeviceView, LoadTrendFollowsTheNewestRecords)
{
    auto view = MakeView(wxRect(0, 0, 400, 300));
    CTrendChart& chart = *view->GetTrendChart();

    Device few;
    for (int i = 0; i < 100; ++i)
        few.Store(Varied(i));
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
    EXPECT_EQ(chart.GetXMin(), 7400);
    EXPECT_EQ(chart.GetWindowLength(), 600);
    EXPECT_EQ(chart.GetFormatter(), &FormatSecondsLabel);
    EXPECT_EQ(chart.GetGridStep(), 60);
    EXPECT_EQ(ShownValues(chart, 0), RingValues(many.ring, 6601, 7200, 0));
    EXPECT_EQ(ShownValues(chart, 1), RingValues(many.ring, 6601, 7200, 1));
    EXPECT_EQ(many.ring.Get(6601)->PulseRate(), Varied(7400).pulse) << "session record 7400";

    // The next live record lands at x = 8000, the one after scrolls by one.
    many.Store(Varied(8000));
    view->Update(nullptr, &many.ring);
    EXPECT_EQ(chart.GetData().Series(1).ShownCount(), 601);
    EXPECT_EQ(chart.GetXMin(), 7400);
    many.Store(Varied(8001));
    view->Update(nullptr, &many.ring);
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
        EXPECT_EQ(pulse[0], c.firstPulse);
        EXPECT_EQ(pulse[1], -c.firstPulse) << "then the gap at that level";
        EXPECT_EQ(pulse[5], 80);
    }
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
        drawn->Update(screen.DC(), &device.ring);
        quiet->Update(nullptr, &device.ring);
        device.Frame(Reading{98, 75, 40 + 2 * i});
        drawn->Update(screen.DC(), &device.ring);
        quiet->Update(nullptr, &device.ring);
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
    const wxRect spo2(340, 30, 100, 100);
    const wxRect pulse(340, 130, 100, 100);
    const wxRect chart(40, 30, 300, 200);
    for (int i = 0; i < 8; ++i)
    {
        // A stored record (with a beat), then a frame within the same second.
        device.Store(Reading{i < 4 ? 97 : 66, 80 + i, 10 * i, 4 + i, FRAME_BEAT});
        std::vector<wxRect> areas = viaCanvas->UpdateOnCanvas(device.ring);
        direct->Update(a.DC(), &device.ring);
        EXPECT_EQ(areas, (std::vector<wxRect>{strip, spo2, pulse, chart}));
        for (const wxRect& r : areas)
            viaCanvas->PaintArea(*b.DC(), r);

        device.Frame(Reading{97, 80, 5 * i});
        areas = viaCanvas->UpdateOnCanvas(device.ring);
        direct->Update(a.DC(), &device.ring);
        EXPECT_EQ(areas, std::vector<wxRect>{strip});
        for (const wxRect& r : areas)
            viaCanvas->PaintArea(*b.DC(), r);

        ASSERT_EQ(FirstDifference(a.Snapshot(), b.Snapshot(), wxRect(0, 0, 480, 360)), "")
            << "after record " << i;
    }
    EXPECT_TRUE(viaCanvas->HasAlarm());

    // A paint brought on by anything else copies what the canvas holds: the
    // large heart of the last beat stays.
    device.Frame(Reading{66, 80, 30, 7, FRAME_BEAT});
    for (const wxRect& r : viaCanvas->UpdateOnCanvas(device.ring))
        viaCanvas->PaintArea(*b.DC(), r);
    ElementCanvas c(480, 360);
    viaCanvas->PaintArea(*c.DC(), wxRect(0, 0, 480, 360));
    EXPECT_EQ(FirstDifference(b.Snapshot(), c.Snapshot(), wxRect(0, 0, 480, 360)), "");

    // A full drawing into the canvas names the whole view.
    EXPECT_EQ(viaCanvas->PaintOnCanvas(true, false), place);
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
        v->Update(nullptr, &device.ring);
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
    EXPECT_TRUE(view->UpdateOnCanvas(device.ring).empty());
    EXPECT_EQ(view->PaintOnCanvas(true, true), wxRect());
    EXPECT_FALSE(AnyPixelNot(hidden.Snapshot(), wxRect(0, 0, 320, 260), MARKER));
    EXPECT_EQ(view->GetSpo2Text(), "60");

    // Shown again: the next paint brings the view up to date.
    view->SetActive(true);
    reference->Update(nullptr, &device.ring);
    view->PaintArea(*got.DC(), wxRect(0, 0, 320, 260));
    reference->Paint(*expected.DC(), false, false);
    EXPECT_EQ(FirstDifference(got.Snapshot(), expected.Snapshot(), wxRect(0, 0, 320, 260)), "");
}

TEST(DeviceView, ResetStartsAFreshSessionAndKeepsTheLimits)
{
    Device device;
    auto view = MakeView(wxRect(0, 0, 400, 300));
    const PlotArea area = view->GetTrendChart()->GetData().Area();
    ASSERT_EQ(view->HandleChartPoint(wxPoint(area.left - 5, YPicking(area, 90, 70, 100))), 90);
    view->LoadTrend(FormatSecondsLabel, 60, 10, device.ring, true, 0);
    for (int i = 0; i < 70; ++i)
    {
        device.Store(Reading{80, 190});
        view->Update(nullptr, &device.ring);
    }
    ASSERT_TRUE(view->HasAlarm());
    ASSERT_EQ(view->GetTrendChart()->GetXMin(), 9) << "70 records in a 60-second window";

    view->Reset();
    device.ring.Clear();
    EXPECT_FALSE(view->HasAlarm());
    EXPECT_EQ(view->GetSpo2Text(), "--");
    EXPECT_EQ(view->GetPulseText(), "---");
    EXPECT_EQ(view->GetTrendFed(), 0u);
    const CTrendChart& chart = *view->GetTrendChart();
    EXPECT_EQ(chart.GetData().Series(0).ShownCount(), 0);
    EXPECT_EQ(chart.GetXMin(), 0);
    EXPECT_EQ(chart.GetWindowLength(), 60);
    EXPECT_EQ(view->GetSpo2Limit(), 90);
    EXPECT_EQ(chart.GetData().Marker(0), 90);

    // The next session's first record is taken at once.
    device.Store(Reading{99, 70});
    view->Update(nullptr, &device.ring);
    EXPECT_EQ(view->GetTrendFed(), 1u);
    EXPECT_EQ(view->GetSpo2Text(), "99");
    EXPECT_FALSE(view->HasAlarm());
    device.Store(Reading{89, 70});
    view->Update(nullptr, &device.ring);
    ASSERT_EQ(view->GetAlarmLines().Count(), 4);
    EXPECT_EQ(view->GetAlarmLines().Line(1), "Spo2 below 90 !");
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
        view->Update(screen.DC(), &device.ring);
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
    view->Update(nullptr, &device.ring);
    ElementCanvas screen(440, 170);
    view->Paint(*screen.DC(), true, true);
    const wxRect box = CAlarmBox::BoxRect(view->GetChartSize());
    ASSERT_LT(box.y, 0) << "a chart lower than the box";
    EXPECT_EQ(PixelAt(screen.Snapshot(), 20 + box.x, 10 + 20), BLACK);
    EXPECT_EQ(PixelAt(screen.Snapshot(), 20 + box.x + 2, 10 + 20), TINT);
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
    for (const wxRect& r : view->UpdateOnCanvas(device.ring))
        window->RefreshRect(r, false);
    window->Update();
    // Synchronous: the areas were painted before Update returned.
    for (wxRect r : {wxRect(20, 210, 400, 100), wxRect(320, 10, 100, 100), wxRect(20, 10, 300, 200)})
        EXPECT_EQ(window->painted.Contains(r), wxInRegion) << r.x << "," << r.y;
    delete window;
}
