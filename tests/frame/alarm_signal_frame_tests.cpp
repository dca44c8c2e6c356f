#include "main_frame_fixture.h"

#include <iostream>
#include <set>
#include <tuple>
#include <vector>

#include <wx/dcmemory.h>
#include <wx/uiaction.h>

#include "../alarm/manual_alarm_clock.h"
#include "../display/element_canvas.h"
#include "screen_capture.h"
#include "settings/ini_file.h"
#include "settings/window_settings.h"

// The alarm signals of the main window as its user sees them from across
// the room, the large-numbers layout and the names in the views, on a real
// frame at the sizes of common screens.

namespace
{
using Colour = std::tuple<int, int, int>;

Colour PixelOf(const wxImage& image, int x, int y)
{
    return {image.GetRed(x, y), image.GetGreen(x, y), image.GetBlue(x, y)};
}

int InkRows(const wxImage& image, const wxRect& area, Colour c)
{
    return ::InkRows(image, area, Rgb{std::get<0>(c), std::get<1>(c), std::get<2>(c)});
}

// What the frame's views show, drawn from their canvases as the window's
// paint copies them.
wxImage FrameViews(SPO2Frm& frame)
{
    const wxSize size = frame.GetClientSize();
    wxBitmap bitmap(size, 24);
    {
        wxMemoryDC dc(bitmap);
        for (int n = 0; n < SLOT_COUNT; ++n)
            frame.Slot(n).view->PaintArea(dc, wxRect(size));
    }
    return bitmap.ConvertToImage();
}

const Colour SPO2_RED{255, 0, 0};
} // namespace

class AlarmSignalFrameTest : public MainFrameTest
{
protected:
    void SetUp() override
    {
        MainFrameTest::SetUp();
        frame->UseAlarms(std::make_unique<AlarmCenter>(SLOT_COUNT, clock, AlarmSettings{}, nullptr));
    }
    void TearDown() override
    {
        // The frame outlives the test's clock.
        if (wxTopLevelWindows.Find(frame))
            frame->UseAlarms(std::make_unique<AlarmCenter>(SLOT_COUNT, MachineAlarmClock(), AlarmSettings{}, nullptr));
        MainFrameTest::TearDown();
    }

    // The top-level window at width x height, laid out.
    bool Resize(int width, int height)
    {
        frame->SetMinSize(wxSize(width, height));
        frame->SetSize(wxSize(width, height));
        return WaitFor([&] { return frame->GetSize() == wxSize(width, height); });
    }

    // Slot n live with a record of spo2 and pulse shown by its view, judged
    // by its alarms against the default limits (SpO2 70, pulse 180).
    void Show(int n, int spo2, int pulse)
    {
        if (!frame->Monitor().IsLive(n))
        {
            MakeLive(n, 3 + n);
            frame->Session(n).Alarms().Start(clock.Now());
        }
        CPacketRing& ring = frame->Session(n).Ring();
        const uint8_t f[5] = {0x80, 64, 5, static_cast<uint8_t>(pulse & 0x7F), static_cast<uint8_t>(spo2)};
        ASSERT_TRUE(ring.Decode(f, 2000 + static_cast<int64_t>(ring.Count())));
        DeviceAlarms& alarms = frame->Session(n).Alarms();
        alarms.OnFrame(clock.Now(), true);
        alarms.EvaluateLimits(clock.Now(), spo2, true, pulse, AlarmLimits{});
        frame->Slot(n).view->Update(nullptr, ring, true);
        ASSERT_TRUE(AlarmsShown(n));
    }

    // The frame's alarm timer has shown what slot n's alarms found: in its
    // view and in the slot's state.
    bool AlarmsShown(int n)
    {
        const AlarmConditions found = frame->Session(n).Alarms().Conditions();
        const SlotState state = found.Any() ? SlotState::LiveAlarm : SlotState::Live;
        const bool shown = WaitFor([&] {
            return frame->Slot(n).view->GetAlarmConditions() == found && frame->Monitor().State(n) == state;
        });
        frame->ShowAlarmSignals();
        return shown;
    }

    // The colour of the middle of view n's left frame edge at each step of
    // 50 ms over four seconds of the alarm clock.
    std::vector<Colour> SampleFrameEdge(int n)
    {
        std::vector<Colour> seen;
        const wxRect r = ViewRect(n);
        for (int step = 0; step < 80; ++step)
        {
            clock.Set(100 + step * 0.05);
            frame->ShowAlarmSignals();
            seen.push_back(PixelOf(FrameViews(*frame), r.x + 2, r.y + r.height / 2));
        }
        return seen;
    }

    static int Changes(const std::vector<Colour>& seen)
    {
        int changes = 0;
        for (size_t i = 1; i < seen.size(); ++i)
            changes += seen[i] != seen[i - 1];
        return changes;
    }

    ManualAlarmClock clock;
};

// In the large-numbers layout every view's SpO2 digits are at least a
// tenth of the window's height with four views, at the sizes of common
// screens; in both layouts they grow with the window.
TEST_F(AlarmSignalFrameTest, DigitsAreLargeAtEveryScreenSize)
{
    const wxSize sizes[] = {{1024, 768}, {1280, 1024}, {1920, 1080}};
    int lastUsual = 0;
    for (const wxSize& size : sizes)
    {
        SCOPED_TRACE(testing::Message() << size.x << "x" << size.y);
        ASSERT_TRUE(Resize(size.x, size.y));
        for (int n = 0; n < SLOT_COUNT; ++n)
            Show(n, 97, 123);
        ASSERT_EQ(frame->Grid().Mode(), FOUR_VIEWS);

        frame->SetLargeNumbers(false);
        const int usual = InkRows(FrameViews(*frame), frame->Slot(0).view->GetElementRect(VIEW_SPO2), SPO2_RED);
        frame->SetLargeNumbers(true);
        const wxImage large = FrameViews(*frame);
        for (int n = 0; n < SLOT_COUNT; ++n)
        {
            const wxRect spo2 = frame->Slot(n).view->GetElementRect(VIEW_SPO2);
            const wxRect onFrame(ViewRect(n).GetTopLeft() + spo2.GetTopLeft(), spo2.GetSize());
            const int rows = InkRows(large, onFrame, SPO2_RED);
            EXPECT_GE(rows * 10, size.y) << "view " << n << ": " << rows << " px";
            if (n == 0)
                std::cout << "[ digits ] " << size.x << "x" << size.y << ": usual " << usual << " px, large " << rows
                          << " px\n";
        }
        EXPECT_GT(frame->Slot(0).view->GetChartSize().y, 0) << "the trend strip stays";
        EXPECT_GE(usual, lastUsual) << "the usual layout's digits grow with the window";
        lastUsual = usual;
        frame->SetLargeNumbers(false);
    }
}

// A view in a medium alarm alternates between two colours at 0.5 Hz, one in
// a high alarm at 2 Hz; a technical alarm stays one colour unlike both.
TEST_F(AlarmSignalFrameTest, FlashingFollowsThePriorityOnTheAlarmClock)
{
    clock.Set(100);
    Show(0, 97, 72);
    Show(1, 65, 72);   // 5 points below the limit: medium
    Show(2, 55, 72);   // 15 points below: high
    Show(3, 97, 72);
    ASSERT_EQ(frame->Alarms().DevicePriority(1), AlarmPriority::Medium);
    ASSERT_EQ(frame->Alarms().DevicePriority(2), AlarmPriority::High);

    const std::vector<Colour> quiet = SampleFrameEdge(0);
    const std::vector<Colour> medium = SampleFrameEdge(1);
    const std::vector<Colour> high = SampleFrameEdge(2);
    EXPECT_EQ(Changes(quiet), 0);
    EXPECT_EQ(std::set<Colour>(medium.begin(), medium.end()).size(), 2u);
    EXPECT_EQ(std::set<Colour>(high.begin(), high.end()).size(), 2u);
    // Over 4 s: 0.5 Hz changes colour 4 times, 2 Hz 16 times (one fewer when
    // a change falls on the first sample).
    EXPECT_GE(Changes(medium), 3);
    EXPECT_LE(Changes(medium), 4);
    EXPECT_GE(Changes(high), 15);
    EXPECT_LE(Changes(high), 16);
    EXPECT_TRUE(std::set<Colour>(high.begin(), high.end()).count(SPO2_RED)) << "high is red";
    EXPECT_TRUE(std::set<Colour>(medium.begin(), medium.end()).count(Colour{255, 255, 0})) << "medium is yellow";

    // Device 3 falls silent: No data after 10 s, a technical alarm.
    for (double t = 104; t <= 115; t += 1)
    {
        clock.Set(t);
        for (int n = 0; n < 3; ++n)
            frame->Session(n).Alarms().OnFrame(clock.Now(), true);
        frame->Session(3).Alarms().Tick(clock.Now());
    }
    ASSERT_TRUE(AlarmsShown(3));
    ASSERT_EQ(frame->Alarms().DevicePriority(3), AlarmPriority::Low);
    const std::vector<Colour> technical = SampleFrameEdge(3);
    EXPECT_EQ(Changes(technical), 0) << "steady";
    for (const Colour& c : std::set<Colour>(medium.begin(), medium.end()))
        EXPECT_NE(technical.front(), c);
    for (const Colour& c : std::set<Colour>(high.begin(), high.end()))
        EXPECT_NE(technical.front(), c);

    // The window shows it, and the device buttons carry the priorities; at
    // 115 s the high alarm is in its lit half.
    clock.Set(115);
    frame->ShowAlarmSignals();
    const wxRect r = ViewRect(2);
    const wxPoint edge = frame->ClientToScreen(wxPoint(r.x + 2, r.y + r.height / 2));
    EXPECT_TRUE(WaitFor([&] {
        const wxImage shot = CaptureScreen(wxRect(edge, wxSize(1, 1)));
        return shot.IsOk() && PixelOf(shot, 0, 0) == SPO2_RED;
    })) << "the high alarm's lit half on screen";
    EXPECT_EQ(Normal(ID_DEVICE_BUTTON_1 + 2), "?") << "a framed face, no plain image";
    const wxImage face = Button(ID_DEVICE_BUTTON_1 + 2)->GetBitmapLabel().ConvertToImage();
    EXPECT_EQ(PixelOf(face, 0, 16), SPO2_RED);
    const wxImage technicalFace = Button(ID_DEVICE_BUTTON_1 + 3)->GetBitmapLabel().ConvertToImage();
    EXPECT_EQ(PixelOf(technicalFace, 0, 16), (Colour{0, 255, 255}));
    EXPECT_EQ(Normal(ID_DEVICE_BUTTON_1), "IDEVICE01_CONNECTEDSEL") << "no alarm, no frame";
}

// The large-numbers button and Ctrl+L switch the layout, which the
// settings file keeps with the sections it held.
TEST_F(AlarmSignalFrameTest, LargeNumbersButtonAndCtrlLAreRemembered)
{
    TempDir dir;
    ASSERT_TRUE(WriteFileBytes(dir.File("SpO2.ini"), "[Custom]\nmine=7\n"));
    GetIniFile(dir.File("SpO2.ini"));
    EXPECT_FALSE(frame->IsLargeNumbers());
    EXPECT_EQ(Normal(ID_LARGE_NUMBERS_BUTTON), "ILarge");

    Press(ID_LARGE_NUMBERS_BUTTON);
    EXPECT_TRUE(frame->IsLargeNumbers());
    EXPECT_TRUE(frame->Slot(0).view->IsLargeNumbers());
    EXPECT_EQ(Normal(ID_LARGE_NUMBERS_BUTTON), "ILargeSel");
    EXPECT_TRUE(ReadLargeNumbers(*GetIniFile()));

    // Ctrl+L typed into the window.
    frame->Raise();
    frame->SetFocus();
    wxUIActionSimulator sim;
    sim.Char('l', wxMOD_CONTROL);
    EXPECT_TRUE(WaitFor([this] { return !frame->IsLargeNumbers(); })) << "Ctrl+L";
    ReleaseIniFile();
    CIniFile ini(dir.File("SpO2.ini"), false);
    EXPECT_FALSE(ReadLargeNumbers(ini));
    wxString kept;
    EXPECT_TRUE(ini.GetString("Custom", "mine", kept)) << "other sections are kept";
}

// The name given for a session heads its view and its alarm box.
TEST_F(AlarmSignalFrameTest, ViewsAreCaptionedWithTheSessionsName)
{
    MakeLive(1, 4, "Anna");
    frame->ShowCaption(1);
    EXPECT_EQ(frame->Slot(1).view->GetCaption(), wxString::FromUTF8(" 2 \u00B7 Anna "));
    EXPECT_TRUE(frame->Slot(1).view->GetAlarmLines().Line(0).EndsWith(wxString::FromUTF8("2 \u00B7 Anna ")));
    EXPECT_EQ(frame->Slot(0).view->GetCaption(), " < 1 > ") << "no name: the slot number alone";
    frame->Session(1).person.SetName("");
    frame->ShowCaption(1);
    EXPECT_EQ(frame->Slot(1).view->GetCaption(), " < 2 > ");
}
