/*
 * Tests how a device view shows alarm priority. The first test checks the colours and widths that
 * AlarmSignalLookOf gives. The others paint whole views and check their pixels: the frame and the
 * SpO2 numbers for each look, the large-numbers layout with its short trend strip and compact
 * alarm box, and the caption. Each painting test stores readings in a Device and shows them on a
 * view made by the fixture. It then paints into an ElementCanvas and inspects the snapshot with
 * the fixture's pixel helpers.
 */
#include <gtest/gtest.h>

#include <set>
#include <tuple>

#include "device_view_fixture.h"
#include "display/alarm_signal_look.h"

// How a view shows its alarm's priority (its frame and its numbers), and
// the large-numbers layout.

namespace
{
// The technical look's colour, used for both its frame and its digits.
constexpr Rgb CYAN{0, 255, 255};
constexpr Rgb DARK_GREY{64, 64, 64};

// Converts to the fixture's Rgb so colours can be compared with its constants.
Rgb ToRgb(const wxColour& c)
{
    return Rgb{c.Red(), c.Green(), c.Blue()};
}

// A view of rect that has shown three records of reading.
std::unique_ptr<CDeviceDisplay> ShownView(Device& device, const wxRect& rect, const Reading& reading)
{
    for (int i = 0; i < 3; ++i)
        device.Store(reading);
    auto view = MakeView(rect);
    device.Show(*view);
    return view;
}
} // namespace

TEST(AlarmSignal, TechnicalAlarmsLookUnlikeAnyPhysiologicalOne)
{
    const wxSize view(512, 364);
    // The four combinations of high or medium, lit or dark, give only three distinct colours, so
    // both priorities share the same dark-half frame.
    std::set<std::tuple<int, int, int>> physiological;
    for (AlarmPriority p : {AlarmPriority::High, AlarmPriority::Medium})
        for (bool lit : {true, false})
        {
            const AlarmSignalLook look = AlarmSignalLookOf(p, lit, view);
            physiological.insert({look.frame.Red(), look.frame.Green(), look.frame.Blue()});
            EXPECT_GE(look.frameWidth, 9) << "a frame seen across the room";
        }
    EXPECT_EQ(physiological.size(), 3u) << "red, yellow and the dark half";
    for (bool lit : {true, false})
    {
        const AlarmSignalLook technical = AlarmSignalLookOf(AlarmPriority::Low, lit, view);
        EXPECT_EQ(ToRgb(technical.frame), CYAN) << "steady";
        EXPECT_EQ(ToRgb(technical.numbersText), CYAN);
        // No physiological frame may be cyan, so a technical alarm can't be taken for one.
        EXPECT_EQ(physiological.count({0, 255, 255}), 0u);
    }
    const AlarmSignalLook none = AlarmSignalLookOf(AlarmPriority::None, true, view);
    EXPECT_EQ(ToRgb(none.frame), WHITE);
    EXPECT_EQ(none.frameWidth, 1);
    EXPECT_FALSE(none.numbersBackground.IsOk());
}

// The frame around the whole view and the numbers' colours, drawn.
TEST(AlarmSignal, FrameAndNumbersOfEachLook)
{
    Device device;
    auto view = ShownView(device, wxRect(0, 0, 400, 300), Reading{97, 72});

    struct Case
    {
        const char* what;
        AlarmPriority priority;
        bool lit;
        Rgb frame;
        int frameWidth;
        Rgb numbersBackground;
        Rgb spo2Digits;
    };
    // Each case names the frame's colour and width along the view's edges, plus the background and
    // digit colour inside the SpO2 value.
    const Case cases[] = {
        {"no alarm: the white outline", AlarmPriority::None, true, WHITE, 1, BLACK, RED},
        {"high, lit: red frame, dark digits on red", AlarmPriority::High, true, RED, 7, RED, BLACK},
        {"high, dark half: grey frame, the usual numbers", AlarmPriority::High, false, DARK_GREY, 7, BLACK, RED},
        {"medium, lit: yellow frame, dark digits on yellow", AlarmPriority::Medium, true, YELLOW, 7, YELLOW, BLACK},
        {"technical: steady cyan frame and digits", AlarmPriority::Low, false, CYAN, 7, BLACK, CYAN},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        view->SetAlarmSignal(c.priority, c.lit);
        ElementCanvas screen(400, 300);
        view->Paint(*screen.DC(), true, false);
        const wxImage image = screen.Snapshot();
        // Each pixel depth d from 0 to frameWidth - 1 is checked on three edges; on the 400 x 300
        // view the right edge is at x 399 - d and the bottom at y 299 - d.
        for (int d = 0; d < c.frameWidth; ++d)
        {
            EXPECT_EQ(PixelAt(image, d, 150), c.frame) << "left edge, " << d;
            EXPECT_EQ(PixelAt(image, 399 - d, 20), c.frame) << "right edge over the numbers, " << d;
            EXPECT_EQ(PixelAt(image, 200, 299 - d), c.frame) << "bottom edge over the wave, " << d;
        }
        if (c.frameWidth > 1)
        {
            // For the thick frames, the pixel two rows inside the frame must no longer be the
            // frame colour.
            EXPECT_NE(PixelAt(image, 200, c.frameWidth + 2), c.frame) << "no wider";
        }
        const wxRect spo2 = view->GetElementRect(VIEW_SPO2);
        // The value area is the SpO2 rect inset by frameWidth + 2 at each side, below its top
        // quarter; with frameWidth 7 it starts 9 pixels in and is 18 pixels narrower.
        const wxRect value(spo2.x + c.frameWidth + 2, spo2.y + spo2.height / 4, spo2.width - 2 * c.frameWidth - 4,
                           spo2.height * 3 / 4 - 2);
        // The background must fill more than half of the value's rows, and the digits must cover
        // more than 20 rows.
        EXPECT_GT(InkRows(image, value, c.numbersBackground), value.height / 2) << "background";
        EXPECT_GT(InkRows(image, value, c.spo2Digits), 20) << "digits";
    }
}

TEST(AlarmSignal, LargeNumbersLayoutKeepsAShortTrendStrip)
{
    Device device;
    auto view = ShownView(device, wxRect(0, 0, 512, 364), Reading{97, 123});
    ElementCanvas usual(512, 364);
    view->Paint(*usual.DC(), true, true);
    // The usual layout's count of red rows in SpO2 is the baseline the large digits are compared
    // with.
    const int usualRows = InkRows(usual.Snapshot(), view->GetElementRect(VIEW_SPO2), RED);

    view->SetLargeNumbers(true);
    EXPECT_TRUE(view->IsLargeNumbers());
    const wxSize chart = view->GetChartSize();
    // On a 364-pixel view the strip must be taller than 72 (364 / 5) and shorter than 182 (364 /
    // 2).
    EXPECT_GT(chart.y, 364 / 5) << "a trend strip is kept";
    EXPECT_LT(chart.y, 364 / 2) << "short";
    const wxRect spo2 = view->GetElementRect(VIEW_SPO2);
    const wxRect pulse = view->GetElementRect(VIEW_PULSE);
    // The numbers start where the strip ends and share the full 512-pixel width between them.
    EXPECT_EQ(spo2.y, chart.y);
    EXPECT_EQ(spo2.width + pulse.width, 512) << "side by side across the view";
    ElementCanvas large(512, 364);
    view->Paint(*large.DC(), true, true);
    const wxImage image = large.Snapshot();
    const int largeRows = InkRows(image, spo2, RED);
    EXPECT_GE(largeRows, 364 / 5) << "the SpO2 digits";
    // Large digits need over one and a half times the usual rows; a usual count of 40 would
    // require more than 60.
    EXPECT_GT(largeRows, usualRows * 3 / 2);
    EXPECT_GE(InkRows(image, pulse, YELLOW), 364 / 5) << "three pulse digits";

    // In alarm the compact box names the alarm over the strip, without advice.
    for (int i = 0; i < 2; ++i)
        device.Store(Reading{60, 123});
    // Two more records with SpO2 60 are shown, and the assert that follows requires them to put
    // the view in alarm.
    device.Show(*view);
    ASSERT_TRUE(view->HasAlarm());
    view->Paint(*large.DC(), true, false);
    // The box must lie inside the strip and span at least 80 % of its width.
    const wxRect box = CAlarmBox::BoxRect(chart, true);
    EXPECT_TRUE(wxRect(wxPoint(0, 0), chart).Contains(box));
    EXPECT_GE(box.width, chart.x * 8 / 10);
    EXPECT_GT(InkRows(large.Snapshot(), box, RED), box.height / 3) << "two lines in large letters";

    view->SetLargeNumbers(false);
    // Back in the usual layout, SpO2 takes the right quarter: x 384 = 512 - 128, width 128 = 512 /
    // 4, height 121 = 364 / 3.
    EXPECT_EQ(view->GetElementRect(VIEW_SPO2), wxRect(384, 0, 128, 121));
}

TEST(AlarmSignal, CaptionNamesTheSessionInThePanelAndTheAlarmBox)
{
    auto view = MakeView(wxRect(0, 0, 400, 300));
    // The caption comes back exactly as set, spaces included, and the first alarm line ends with
    // it.
    view->SetCaption(wxString::FromUTF8(" 2 \u00B7 Anna "));
    EXPECT_EQ(view->GetCaption(), wxString::FromUTF8(" 2 \u00B7 Anna "));
    EXPECT_TRUE(view->GetAlarmLines().Line(0).EndsWith(wxString::FromUTF8("2 \u00B7 Anna ")))
        << view->GetAlarmLines().Line(0);
    auto unnamed = MakeView(wxRect(0, 0, 400, 300));
    ElementCanvas named(400, 300), plain(400, 300);
    view->Paint(*named.DC(), true, true);
    unnamed->Paint(*plain.DC(), true, true);
    const wxRect panel = view->GetElementRect(VIEW_PANEL);
    // FirstDifference gives an empty string for identical regions: the caption changes the panel's
    // pixels but not the wave's.
    EXPECT_NE(FirstDifference(named.Snapshot(), plain.Snapshot(), panel), "") << "the panel shows the name";
    EXPECT_EQ(FirstDifference(named.Snapshot(), plain.Snapshot(), view->GetElementRect(VIEW_WAVE)), "");
}
