/*
 * Tests the window that reviews a saved oximetry recording, together with the window arithmetic,
 * clock parsing and export rules behind it. The helpers above the tests build synthetic one-second
 * packets, turn them into session file bytes, and render a chart into an image so a test can probe
 * pixel colours at points placed with CurvePointX and AxisY. Most tests build a RecordingFrame
 * either from records in memory or through OpenRecordingWindow on a file. They then drive it
 * through its own methods or through events sent straight to its handlers, and read back the
 * window, cursor, marks or pixels. The fixture gives each test a temporary directory and destroys
 * every top-level window afterwards, so frames created with new are not freed by the tests
 * themselves.
 */
#include <gtest/gtest.h>

#include <functional>

#include "../session/dialog_driver.h"

#include <wx/dcmemory.h>
#include <wx/listbox.h>
#include <wx/testing.h>

#include "../alarm/manual_alarm_clock.h"
#include "../display/device_view_fixture.h"
#include "display/chart_axis.h"
#include "display/oximetry_chart.h"
#include "display/recording_trend.h"
#include "display/trend_chart.h"
#include "frame/recording_frame.h"
#include "frame/session_summary.h"
#include "session/device_session.h"
#include "session/ended_device_session.h"
#include "session/session_files.h"
#include "session/session_reader.h"
#include "session/session_recording.h"
#include "settings/ui_texts.h"
#include "test_support.h"

#include <sys/stat.h>
#include <unistd.h>

namespace
{
// Builds one packet with the flags in the first byte, the pulse in the fourth and the SpO2 in the
// fifth; the uint8_t casts wrap any value outside 0..255.
OxiPacket Rec(int spo2, int pulse, uint8_t flags = 0)
{
    return OxiPacket{{flags, 0x50, 20, static_cast<uint8_t>(pulse), static_cast<uint8_t>(spo2)}};
}

// Two hours at 85 % and 60 bpm, the second hour at 95 %, with a minute
// without a reading in the middle of the first hour.
std::vector<OxiPacket> TwoHours()
{
    // Index i stands for second i. Records 1800..1859 are the 60 seconds without a reading, so
    // 7200 - 60 = 7140 seconds are valid, and 3600 - 60 = 3540 valid seconds lie below 90 %, which
    // are the figures the opening test expects.
    std::vector<OxiPacket> records;
    for (int i = 0; i < 7200; ++i)
        records.push_back(i >= 1800 && i < 1860 ? Rec(0, 0, OXI_FLAG_3)
                                                : Rec(i < 3600 ? 85 : 95, 60));
    return records;
}

// Lays the PersonInfo header before the raw packets, writing FRAME_SIZE bytes per record;
// recordCount is set to the real count, so cutting bytes off the end leaves a file whose header
// promises more records than it holds.
std::string SessionFile(const std::vector<OxiPacket>& records, const wxString& name)
{
    PersonInfo p;
    p.SetName(name);
    p.recordCount = static_cast<uint32_t>(records.size());
    p.SetStartTime("Sun Dec 13 05:17:01 2026");
    const auto header = PersonInfoBytes(p);
    std::string bytes(reinterpret_cast<const char*>(header.data()), header.size());
    bytes.append(reinterpret_cast<const char*>(records.data()), records.size() * FRAME_SIZE);
    return bytes;
}

// Draws at the origin of a bitmap the size of the chart and passes compose for both of Draw's last
// two arguments.
wxImage ChartImage(CTrendChart& chart, bool compose = false)
{
    wxBitmap bitmap(chart.GetSize());
    {
        // The memory DC sits in its own scope so the bitmap is released by the DC before
        // ConvertToImage reads it.
        wxMemoryDC dc(bitmap);
        chart.Draw(dc, wxPoint(0, 0), compose, compose);
    }
    return bitmap.ConvertToImage();
}

// Compares only red, green and blue, exactly; any alpha channel is ignored.
bool IsColour(const wxImage& image, int x, int y, const wxColour& c)
{
    return image.GetRed(x, y) == c.Red() && image.GetGreen(x, y) == c.Green() &&
           image.GetBlue(x, y) == c.Blue();
}

class RecordingFrameTest : public ::testing::Test
{
protected:
    // Destroy defers deletion to the event loop, so WaitFor keeps it running, with a limit of
    // 3000, until no top-level window is left; this is where the frames that tests create with new
    // are freed.
    void TearDown() override
    {
        for (wxWindow* w : wxTopLevelWindows)
            w->Destroy();
        WaitFor([] { return wxTopLevelWindows.empty(); }, 3000);
    }
    // Each test's files live under this directory and are reached through dir.File.
    TempDir dir;
};
} // namespace

// A whole-recording window is as long as the recording but at least 60 (10 records still give 60),
// while an explicit length such as 600 is kept. A start is clamped so the window ends inside the
// recording: 7000 with 600 of 7200 becomes 6600, and a recording shorter than the window starts at
// 0. The grid step grows with the length, from 10 for 60 to 1800 for six hours.
TEST(RecordingTrend, WindowArithmetic)
{
    EXPECT_EQ(RecordingWindowLength(WHOLE_RECORDING, 7200), 7200);
    EXPECT_EQ(RecordingWindowLength(WHOLE_RECORDING, 10), 60);
    EXPECT_EQ(RecordingWindowLength(600, 10), 600);
    EXPECT_EQ(ClampRecordingStart(-5, 600, 7200), 0);
    EXPECT_EQ(ClampRecordingStart(7000, 600, 7200), 6600);
    EXPECT_EQ(ClampRecordingStart(300, 600, 100), 0);
    EXPECT_EQ(RecordingGridStep(60), 10);
    EXPECT_EQ(RecordingGridStep(600), 60);
    EXPECT_EQ(RecordingGridStep(3600), 300);
    EXPECT_EQ(RecordingGridStep(7200), 900);
    EXPECT_EQ(RecordingGridStep(6 * 3600), 1800);
}

// One rule for a second without a reading wherever the chart is shown: a
// grey gap at the level of the reading before it and "--" in the read-out,
// also where a window begins inside the gap. Records 100..159 hold no
// reading; the window shows records 120..180. (SpO2 88, not 90: the live
// view's pulse limit line at 180 runs at the height of SpO2 90.)
TEST_F(RecordingFrameTest, ASecondWithoutAReadingIsAGapEverywhere)
{
    // Records 0..99 read 88, 100..159 have no reading, and 160..299 read 95.
    std::vector<OxiPacket> records;
    for (int i = 0; i < 300; ++i)
        records.push_back(i >= 100 && i < 160 ? Rec(0, 0, OXI_FLAG_3) : Rec(i < 100 ? 88 : 95, 60));
    // With START 120, window index 0 is second 120 inside the gap, index 30 is second 150 still in
    // it, and index 50 is second 170 at 95.
    constexpr int START = 120;
    constexpr int LENGTH = 60;
    const wxSize size(600, 300);

    // The live view reads from a device ring, so the same records are stored there, with
    // FRAME_FLAG3 set wherever IsValidReading rejects the packet.
    Device device;
    for (const OxiPacket& r : records)
        device.Store(Reading{r.Spo2(), r.PulseRate(), 64, 5, 0, IsValidReading(&r) ? 0 : FRAME_FLAG3});
    auto view = MakeView(wxRect(0, 0, 900, 600));
    auto* frame = new RecordingFrame(nullptr, dir.File("gap.spo"), PersonInfo(), records);
    frame->Show();
    // The printed panel is drawn by DrawOximetryChart straight into a bitmap, so its plot area and
    // axis are taken from a chart built with the same size and options.
    const auto reference = MakeOximetryChart(size, OximetryChartOptions());

    struct Place
    {
        const char* what;
        std::function<CTrendChart*()> show; // the chart showing the window
        std::function<wxImage()> picture;
        // False for the printed panel, which has no chart to put a cursor on, so the loop stops
        // after its pixel checks.
        bool readout;                       // a cursor can be put on it
    };
    const Place places[] = {
        {"live view",
         [&] {
             view->GetTrendChart()->SetSize(size);
             view->LoadTrend(FormatSecondsLabel, LENGTH, 10, device.ring, false, START);
             return view->GetTrendChart();
         },
         [&] { return ChartImage(*view->GetTrendChart(), true); }, true},
        {"review window",
         [&] {
             frame->ChartPanel().Chart().SetSize(size);
             frame->ShowWindow(LENGTH, START);
             return &frame->ChartPanel().Chart();
         },
         [&] { return ChartImage(frame->ChartPanel().Chart(), true); }, true},
        {"printed panel", [&] { return reference.get(); },
         [&] {
             wxBitmap bitmap(size);
             {
                 wxMemoryDC dc(bitmap);
                 DrawOximetryChart(dc, wxRect(size), records, START, LENGTH, 10,
                                   FormatSecondsLabel, OximetryChartOptions(), true);
             }
             return bitmap.ConvertToImage();
         }, false},
    };
    for (const Place& place : places)
    {
        SCOPED_TRACE(place.what);
        CTrendChart* chart = place.show();
        const wxImage image = place.picture();
        // Geometry is read after show(), because show() resizes the chart and loads the window.
        const PlotArea& area = chart->GetData().SeriesArea(0);
        const int axisMin = chart->GetData().Series(0).AxisMin();
        // The midpoint between the points of seconds i and i + 1 lies inside the segment drawn for
        // second i, clear of the points it shares with its neighbours.
        const auto midX = [&](int i) { return (CurvePointX(area, i, LENGTH) + CurvePointX(area, i + 1, LENGTH)) / 2; };
        // Index 0 is second 120 inside the gap, so it must be grey at the 88 level of second 99;
        // index 50 is second 170, red at 95.
        EXPECT_TRUE(IsColour(image, midX(0), AxisY(area, 88, axisMin, 100), wxColour(128, 128, 128)))
            << "the window begins in the gap, at the level before it";
        EXPECT_TRUE(IsColour(image, midX(50), AxisY(area, 95, axisMin, 100), wxColour(255, 0, 0)));
        if (!place.readout)
            continue;
        // Indexes 0 and 30 fall in the gap and must read INVALID_TREND_VALUE; index 50 must read
        // 95. Index 0 is hit one pixel inside the plot's left edge.
        for (const auto& [i, spo2] : {std::pair{0, INVALID_TREND_VALUE}, {30, INVALID_TREND_VALUE}, {50, 95}})
        {
            chart->HitTest(wxPoint(i == 0 ? area.left + 1 : CurvePointX(area, i, LENGTH), area.top + 10));
            ASSERT_TRUE(chart->GetData().CursorOn());
            ASSERT_EQ(chart->GetData().CursorIndex(), i);
            EXPECT_EQ(chart->GetData().CursorValue(0), spo2) << "second " << i;
            // The width measure is simply the string length, which is enough for checking the
            // text; the first line must show "--" exactly when the value is invalid.
            const ReadoutTexts texts = MakeReadoutTexts(
                chart->GetData().CursorValue(0), chart->GetData().CursorValue(1), 0, "Time", area,
                [](const wxString& t) { return static_cast<int>(t.length()); });
            EXPECT_EQ(texts.text[0].Contains("--"), spo2 == INVALID_TREND_VALUE) << texts.text[0];
        }
    }
}

TEST_F(RecordingFrameTest, OpensARecordingWithItsWholeChart)
{
    ASSERT_TRUE(WriteFileBytes(dir.File("two.spo"), SessionFile(TwoHours(), "Ann")));
    // OpenRecordingWindow reads and checks the file, then shows the whole recording: start 0 and
    // length 7200.
    RecordingFrame* frame = OpenRecordingWindow(nullptr, dir.File("two.spo"));
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(frame->WindowStart(), 0);
    EXPECT_EQ(frame->WindowLength(), 7200);
    EXPECT_EQ(frame->Figures().validSeconds, 7140u);
    EXPECT_EQ(frame->Person().NameText(), "Ann");
    EXPECT_NE(frame->DetailsText().Find("T90: 3540 s"), wxNOT_FOUND) << frame->DetailsText();

    CTrendChart& chart = frame->ChartPanel().Chart();
    const PlotArea& area = chart.GetData().SeriesArea(0);
    const wxImage image = ChartImage(chart);
    const wxColour red(255, 0, 0);
    const wxColour grey(128, 128, 128);
    // SpO2 85 for the first hour, 95 for the second: both halves of the
    // whole recording lie on the plot, the right end included.
    const int y85 = AxisY(area, 85, 70, 100);
    const int y95 = AxisY(area, 95, 70, 100);
    // Seconds 600 and 3000 lie in the first hour at 85; 4000 and 7100 lie in the second at 95,
    // near the right end.
    EXPECT_TRUE(IsColour(image, CurvePointX(area, 600, 7200), y85, red));
    EXPECT_TRUE(IsColour(image, CurvePointX(area, 3000, 7200), y85, red));
    EXPECT_TRUE(IsColour(image, CurvePointX(area, 4000, 7200), y95, red));
    EXPECT_TRUE(IsColour(image, CurvePointX(area, 7100, 7200), y95, red));
    // The minute without a reading is a grey gap at the level before it.
    EXPECT_TRUE(IsColour(image, CurvePointX(area, 1830, 7200), y85, grey));
}

TEST_F(RecordingFrameTest, WindowsScrollThroughTheRecording)
{
    RecordingFrame* frame = new RecordingFrame(nullptr, dir.File("x.spo"), PersonInfo(), TwoHours());
    frame->Show();
    // Scroll moves by half the window length: with 600 shown, Scroll(1) goes from 0 to 300.
    frame->ShowWindow(600, 0);
    EXPECT_EQ(frame->WindowLength(), 600);
    frame->Scroll(1);
    EXPECT_EQ(frame->WindowStart(), 300);
    EXPECT_EQ(frame->ChartPanel().Chart().GetXMin(), 300);
    // 7000 is clamped to 7200 - 3600 = 3600. Scroll(1) then stays at 3600, and Scroll(-1) goes to
    // 1800. Two more steps reach 0, the second one clamped there.
    frame->ShowWindow(3600, 7000);
    EXPECT_EQ(frame->WindowStart(), 3600) << "kept within the recording";
    frame->Scroll(1);
    EXPECT_EQ(frame->WindowStart(), 3600);
    frame->Scroll(-1);
    EXPECT_EQ(frame->WindowStart(), 1800);
    frame->Scroll(-1);
    frame->Scroll(-1);
    EXPECT_EQ(frame->WindowStart(), 0);
}

TEST_F(RecordingFrameTest, ADamagedFileIsRefusedWithItsReason)
{
    std::string bytes = SessionFile(TwoHours(), "Ann");
    // Seven bytes cut off the end leave the last record incomplete, so the data no longer match
    // recordCount.
    bytes.resize(bytes.size() - 7);
    ASSERT_TRUE(WriteFileBytes(dir.File("cut.spo"), bytes));
    // Starts as a non-null value that is never dereferenced, so the later check proves that
    // OpenRecordingWindow returned nullptr and the variable did not just keep its start value.
    RecordingFrame* frame = reinterpret_cast<RecordingFrame*>(1);
    // The refusal is shown in a modal message box; wxTEST_DIALOG answers it with OK and fails the
    // test if no such dialog appears.
    wxTEST_DIALOG(frame = OpenRecordingWindow(nullptr, dir.File("cut.spo")),
                  wxExpectModal<wxMessageDialog>(wxID_OK).Describe("refused"));
    EXPECT_EQ(frame, nullptr);
}

TEST_F(RecordingFrameTest, ExportWritesWhatTheCommandLineWrites)
{
    const auto records = TwoHours();
    RecordingFrame* frame = new RecordingFrame(nullptr, dir.File("x.spo"), PersonInfo(), records);
    wxString error;
    ASSERT_TRUE(frame->ExportEdf(dir.File("x.edf"), &error)) << error;
    const std::string edf = ReadFileBytes(dir.File("x.edf"));
    // In the EDF header, bytes 236..243 hold the number of data records as left-aligned,
    // space-padded text; 7200 records give "7200    ".
    EXPECT_EQ(edf.substr(236, 8), "7200    ");
    // This frame was never shown, so it is destroyed here rather than left for TearDown.
    frame->Destroy();
}

// The file dialog has asked before a file is replaced; the recording itself
// (through any link) and what is no regular file are still never written.
// The export says where it wrote the file, and the next export's dialog
// opens in that folder.
TEST_F(RecordingFrameTest, ExportSaysWhereItWroteAndRemembersTheFolder)
{
    const std::string spo = dir.File("ann.spo");
    ASSERT_TRUE(WriteFileBytes(spo, SessionFile(TwoHours(), "Ann")));
    RecordingFrame* frame = OpenRecordingWindow(nullptr, spo);
    ASSERT_NE(frame, nullptr);
    ASSERT_EQ(mkdir(dir.File("exports").c_str(), 0700), 0);
    const wxString target = wxString::FromUTF8(dir.File("exports/ann.edf"));

    bool written = false;
    // ExportAndTell writes the file and then reports in a message box the exact text "The EDF+
    // file was written:" followed by the full target path.
    wxTEST_DIALOG(written = frame->ExportAndTell(target),
                  ExpectMessageThat([&](const wxString& text) {
                      EXPECT_EQ(text.utf8_string(), ("The EDF+ file was written:\n" + target).utf8_string());
                  }, wxID_OK));
    EXPECT_TRUE(written);
    EXPECT_TRUE(wxFileExists(target));
    // ExportDirectory is static and keeps the folder of the last export, so it carries over to
    // frames opened later.
    EXPECT_EQ(RecordingFrame::ExportDirectory(), wxString::FromUTF8(dir.File("exports")));
}

TEST_F(RecordingFrameTest, ExportNeverWritesOverTheRecordingOrAFifo)
{
    const std::string recording = SessionFile(TwoHours(), "Ann");
    ASSERT_TRUE(WriteFileBytes(dir.File("a.spo"), recording));
    ASSERT_TRUE(WriteFileBytes(dir.File("old.edf"), "old"));
    // The symlink target is relative, so it resolves to a.spo in the same directory; the hard link
    // is a second name for the same file.
    ASSERT_EQ(symlink("a.spo", dir.File("link.spo").c_str()), 0);
    ASSERT_EQ(link(dir.File("a.spo").c_str(), dir.File("hard.spo").c_str()), 0);
    ASSERT_EQ(mkfifo(dir.File("fifo").c_str(), 0600), 0);
    RecordingFrame* frame = OpenRecordingWindow(nullptr, dir.File("a.spo"));
    ASSERT_NE(frame, nullptr);

    struct Case
    {
        const char* what;
        const char* target;
        // Any other value is the id of the LangText the error must equal.
        int reasonId; // 0: written
    };
    const Case cases[] = {
        {"the recording", "a.spo", 10274},
        {"a symbolic link to it", "link.spo", 10274},
        {"a hard link to it", "hard.spo", 10274},
        {"a FIFO", "fifo", 10272},
        {"another file", "old.edf", 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        wxString error;
        // ExportEdf returns false and fills error instead of writing, so every case runs against
        // the same open frame.
        const bool written = frame->ExportEdf(dir.File(c.target), &error);
        EXPECT_EQ(written, c.reasonId == 0) << error;
        if (c.reasonId != 0)
        {
            EXPECT_EQ(error, LangText(c.reasonId));
        }
    }
    // After all cases the recording must be byte for byte unchanged. lstat checks the FIFO itself
    // without following a link, and old.edf must now carry the EDF+C mark in the reserved field
    // that starts at byte 192.
    EXPECT_TRUE(ReadFileBytes(dir.File("a.spo")) == recording) << "the recording was written over";
    struct stat st;
    ASSERT_EQ(lstat(dir.File("fifo").c_str(), &st), 0);
    EXPECT_TRUE(S_ISFIFO(st.st_mode));
    EXPECT_EQ(ReadFileBytes(dir.File("old.edf")).substr(192, 5), "EDF+C");
}

// Builds a mouse event and hands it straight to the window's handler, so its effect is visible as
// soon as the call returns, with no event loop run. A rotation of 120 against the delta of 120 is
// one wheel notch, and leftDown marks a drag while moving.
void SendMouse(wxWindow& window, wxEventType type, int x, int y, int rotation = 0, bool leftDown = false)
{
    wxMouseEvent event(type);
    event.SetPosition(wxPoint(x, y));
    event.m_wheelRotation = rotation;
    event.m_wheelDelta = 120;
    event.m_leftDown = leftDown;
    event.SetEventObject(&window);
    window.GetEventHandler()->ProcessEvent(event);
}

TEST(ClockSecondsInText, FindsTheTimeOfDay)
{
    struct Case
    {
        const char* text;
        int seconds;
    };
    // 21:47:20 is 21*3600 + 47*60 + 20 = 78440 seconds into the day, and a one-digit hour as in
    // 9:05:01 gives 32701. Empty text, text without a time, or an hour or minute out of range
    // gives -1.
    const Case cases[] = {
        {"Sun Dec 13 21:47:20 2026", 78440},
        {"Mon Jan  5 9:05:01 2026", 32701},
        {"", -1},
        {"Sun Dec 13 2026", -1},
        {"Sun Dec 13 25:61:00 2026", -1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ClockSecondsInText(c.text), c.seconds) << c.text;
}

// The axis and the read-out show the time of day: the session's start plus
// the record's offset; the SpO2 axis reaches down to 50 where the data do.
TEST_F(RecordingFrameTest, ClockTimeOnTheAxisAndInTheReadout)
{
    PersonInfo person;
    person.SetStartTime("Sun Dec 13 21:47:20 2026");
    std::vector<OxiPacket> records = TwoHours();
    auto* frame = new RecordingFrame(nullptr, dir.File("clock.spo"), person, records);
    frame->Show();
    CTrendChart& chart = frame->ChartPanel().Chart();
    // The start time's clock seconds, 78440, become the clock start.
    EXPECT_EQ(frame->ClockStart(), 78440);
    EXPECT_EQ(chart.GetData().Series(0).AxisMin(), 70) << "no reading below 70";

    frame->ShowWindow(60, 870);
    EXPECT_EQ(chart.GetFormatter(), &FormatClockSecondsLabel);
    // The window starts at record 870: (78440 + 870) % 86400 = 79310 seconds, that is 22:01:50.
    // The modulo wraps a session that runs past midnight.
    EXPECT_EQ(FormatClockSecondsLabel((78440 + 870) % 86400), "22:01:50") << "the first tick's label";
    const PlotArea& area = chart.GetData().Area();
    // A press and release at the same point are a click, which puts the cursor on window index 25,
    // that is record 895. 78440 + 895 = 79335 seconds, that is 22:02:15.
    SendMouse(frame->ChartPanel(), wxEVT_LEFT_DOWN, CurvePointX(area, 25, 60), area.top + 20);
    SendMouse(frame->ChartPanel(), wxEVT_LEFT_UP, CurvePointX(area, 25, 60), area.top + 20);
    ASSERT_TRUE(chart.GetData().CursorOn());
    const ReadoutTexts texts = MakeReadoutTexts(
        chart.GetData().CursorValue(0), chart.GetData().CursorValue(1), chart.CursorSecondOfDay(),
        "Time", area, [](const wxString& t) { return static_cast<int>(t.length()); });
    EXPECT_TRUE(texts.text[2].EndsWith("22:02:15")) << texts.text[2] << ": record 895";

    // An hour-long window switches to the formatter without seconds.
    frame->ShowWindow(3600, 0);
    EXPECT_EQ(chart.GetFormatter(), &FormatClockLabel);

    // A single reading of 62 is enough to pull the SpO2 axis down to 50.
    records[4000] = Rec(62, 60);
    auto* deep = new RecordingFrame(nullptr, dir.File("deep.spo"), PersonInfo(), records);
    EXPECT_EQ(deep->ChartPanel().Chart().GetData().Series(0).AxisMin(), 50);
    // An empty PersonInfo has no start time, so ClockStart is -1 and the axis shows elapsed time.
    EXPECT_EQ(deep->ClockStart(), -1) << "no start time: elapsed time";
    EXPECT_NE(deep->ChartPanel().Chart().GetFormatter(), &FormatClockLabel);
}

// The wheel halves or doubles the window around the second under the
// pointer; a drag across the plot shows the span dragged over; a short drag
// is a click.
TEST_F(RecordingFrameTest, WheelZoomsAroundThePointerAndADragSelectsASpan)
{
    auto* frame = new RecordingFrame(nullptr, dir.File("zoom.spo"), PersonInfo(), TwoHours());
    frame->Show();
    RecordingChartPanel& panel = frame->ChartPanel();
    const PlotArea area = panel.Chart().GetData().Area();
    frame->ShowWindow(3600, 0);

    // The pointer is three quarters across an hour window. Zooming in halves the length to 1800,
    // and the start moves to 2700 - 0.75 * 1800 = 1350, so second 2700 stays under the pointer; 6
    // allows for pixel rounding.
    const int x = CurvePointX(area, 2700, 3600); // three quarters across
    SendMouse(panel, wxEVT_MOUSEWHEEL, x, area.top + 20, 120);
    EXPECT_EQ(frame->WindowLength(), 1800);
    EXPECT_NEAR(frame->WindowStart(), 2700 - 1350, 6) << "the second under the pointer stays there";
    EXPECT_NEAR(panel.SecondAt(x), 2700, 6);
    SendMouse(panel, wxEVT_MOUSEWHEEL, x, area.top + 20, -120);
    EXPECT_EQ(frame->WindowLength(), 3600);
    // Doubling 3600 gives 7200, the whole recording, which starts at 0.
    SendMouse(panel, wxEVT_MOUSEWHEEL, x, area.top + 20, -120);
    EXPECT_EQ(frame->WindowLength(), 7200) << "out to the whole recording";
    EXPECT_EQ(frame->WindowStart(), 0);

    frame->ShowWindow(3600, 0);
    const int from = CurvePointX(area, 600, 3600);
    const int to = CurvePointX(area, 1200, 3600);
    // Press at second 600, move with the button held to second 1200, and release: the window
    // becomes about 600..1200, with the tolerance covering pixel rounding at both ends.
    SendMouse(panel, wxEVT_LEFT_DOWN, from, area.top + 20);
    SendMouse(panel, wxEVT_MOTION, to, area.top + 20, 0, true);
    SendMouse(panel, wxEVT_LEFT_UP, to, area.top + 20);
    EXPECT_NEAR(frame->WindowStart(), 600, 6);
    EXPECT_NEAR(frame->WindowLength(), 600, 12);

    const int start = frame->WindowStart();
    const int length = frame->WindowLength();
    // A press and release only 3 pixels apart count as a click. The window stays as it was, and
    // only the cursor is placed.
    SendMouse(panel, wxEVT_LEFT_DOWN, from, area.top + 20);
    SendMouse(panel, wxEVT_LEFT_UP, from + 3, area.top + 20);
    EXPECT_EQ(frame->WindowStart(), start);
    EXPECT_EQ(frame->WindowLength(), length);
    EXPECT_TRUE(panel.Chart().GetData().CursorOn()) << "a click places the cursor";
}

// Desaturations and probe-off stretches are marked behind the SpO2 curve and
// listed beside the chart; choosing an entry shows it with the cursor on its
// start. Alarms from a stored log join them through SetAlarmSpans.
TEST_F(RecordingFrameTest, MarksAreDrawnListedAndJumpedTo)
{
    std::vector<OxiPacket> records;
    for (int i = 0; i < 1800; ++i)
    {
        // Seconds 300..329 read 90 and form the desaturation; seconds 900..959 have no reading and
        // form the probe-off stretch. Everything else reads 97.
        if (i >= 900 && i < 960)
            records.push_back(Rec(0, 0, OXI_FLAG_3));
        else
            records.push_back(Rec(i >= 300 && i < 330 ? 90 : 97, 60));
    }
    PersonInfo person;
    person.SetStartTime("Sun Dec 13 22:00:00 2026");
    auto* frame = new RecordingFrame(nullptr, dir.File("marks.spo"), person, records);
    frame->Show();

    ASSERT_EQ(frame->Marks().size(), 2u);
    EXPECT_EQ(frame->Marks()[0].span.kind, SPAN_DESATURATION);
    EXPECT_EQ(frame->Marks()[0].span.first, 300);
    EXPECT_EQ(frame->Marks()[1].span.kind, SPAN_PROBE_OFF);
    EXPECT_EQ(frame->Marks()[1].span.first, 900);
    EXPECT_EQ(frame->MarkList().GetCount(), 2u);
    const wxString first = frame->MarkList().GetString(0);
    // The list starts each entry with the clock time: 22:00:00 plus 300 seconds is 22:05:00. The
    // entry also holds the kind's text and the 30-second length, and ends with the lowest SpO2.
    EXPECT_TRUE(first.StartsWith("22:05:00")) << first;
    EXPECT_NE(first.Find(LangText(10294)), wxNOT_FOUND) << first;
    EXPECT_NE(first.Find("30 "), wxNOT_FOUND) << first;
    EXPECT_TRUE(first.EndsWith("90 %")) << first;

    CTrendChart& chart = frame->ChartPanel().Chart();
    const PlotArea& area = chart.GetData().SeriesArea(0);
    const int span = chart.GetData().Span();
    const wxImage whole = ChartImage(chart);
    // The marks are painted behind the curve, so a point just below the top of the plot, away from
    // the curve at 97, shows the mark's colour; second 600 has no mark and stays black.
    const int belowTop = area.top + 3;
    const TrendChartStyle& style = chart.ScreenStyle();
    EXPECT_TRUE(IsColour(whole, CurvePointX(area, 315, span), belowTop, style.span[SPAN_DESATURATION]));
    EXPECT_TRUE(IsColour(whole, CurvePointX(area, 930, span), belowTop, style.span[SPAN_PROBE_OFF]));
    EXPECT_TRUE(IsColour(whole, CurvePointX(area, 600, span), belowTop, wxColour(0, 0, 0)));

    frame->MarkList().SetSelection(1);
    // The listbox event is built and sent by hand with ID_MARKS, because SetSelection alone does
    // not raise it.
    wxCommandEvent chosen(wxEVT_LISTBOX, RecordingFrame::ID_MARKS);
    chosen.SetInt(1);
    chosen.SetEventObject(&frame->MarkList());
    frame->MarkList().GetEventHandler()->ProcessEvent(chosen);
    // The window shown must hold the whole mark 900..960, and the cursor sits on its first second,
    // where there is no reading.
    EXPECT_LE(frame->WindowStart(), 900);
    EXPECT_GE(frame->WindowStart() + frame->WindowLength(), 960);
    ASSERT_TRUE(chart.GetData().CursorOn());
    EXPECT_EQ(chart.GetXMin() + chart.GetData().CursorIndex(), 900);
    EXPECT_EQ(chart.GetData().CursorValue(0), INVALID_TREND_VALUE);

    // An added alarm span becomes a third entry after the two marks the recording made.
    frame->SetAlarmSpans({{1200, 1230, SPAN_ALARM}});
    ASSERT_EQ(frame->MarkList().GetCount(), 3u);
    EXPECT_EQ(frame->Marks()[2].span.kind, SPAN_ALARM);
    EXPECT_NE(frame->MarkList().GetString(2).Find(LangText(10296)), wxNOT_FOUND);
    // The whole recording is shown again so the image includes second 1215 inside the alarm span.
    frame->ShowWindow(WHOLE_RECORDING, 0);
    EXPECT_TRUE(IsColour(ChartImage(chart), CurvePointX(area, 1215, chart.GetData().Span()), belowTop,
                         style.span[SPAN_ALARM]));
}

// Not a check: makes the README's picture of the review window when run by
// hand, e.g. SPO2_REVIEW_SHOT=$PWD/docs/review.png xvfb-run -a -s "-screen 0
// 1280x1024x24" build/plain/tests/frame/frame_recording_tests
// --gtest_also_run_disabled_tests --gtest_filter='*Screenshot*'
// A session with silences (no record stored while the device sent
// nothing) states one start, the second of its first record, and one
// length, a second per record, in the saved file, in the main window's
// printout lines and in the review of the file; the valid time of a session
// that is valid throughout is that length too.
TEST_F(RecordingFrameTest, StartAndLengthAgreeInFilePrintoutAndReview)
{
    struct Case
    {
        const char* name;
        int before;     // records before the silence
        int silence;    // seconds without a record
        int after;      // records after it
        bool journal;   // the journal can be written (else the ring's records are saved)
    };
    const Case cases[] = {
        {"no-gap", 30, 0, 0, true},
        {"gap-15s", 20, 15, 40, true},
        {"gap-after-first", 1, 15, 10, true},
        {"gap-journal-failed", 20, 15, 40, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // A fixed clock that the ring reads through the lambda; each stored record advances it by
        // one second.
        int64_t now = 1765700000;
        CPacketRing ring([&now] { return now; });
        SessionRecording recording;
        // A journal directory below a plain file can never be made.
        const std::string journalDir = dir.File(std::string("journal-") + c.name);
        // A plain file where the journal directory should be makes journalDir/below impossible to
        // create, so the recording cannot write its journal.
        if (!c.journal)
            WriteFileBytes(journalDir, "");
        recording.Begin(wxString::FromUTF8(c.journal ? journalDir : journalDir + "/below"), 1);
        int64_t firstSecond = 0;
        const auto store = [&](int n) {
            for (int i = 0; i < n; ++i)
            {
                // The clock moves before the record is decoded, so the first record's second is
                // the start plus one, and firstSecond records it. The zero test works because now
                // is never 0.
                ++now;
                const uint8_t frame5[5] = {0x80, 20, 0x00, 60, 97};
                ring.Decode(frame5);
                recording.NoteRecordStored(ring);
                if (firstSecond == 0)
                    firstSecond = now;
            }
        };
        store(c.before);
        // The silence moves the clock without storing anything, so count below is before + after
        // and leaves the silence out.
        now += c.silence;
        store(c.after);
        const uint32_t count = static_cast<uint32_t>(c.before + c.after);
        // The expected start is the first record's second in the local %c format, the same form
        // SetStartTime receives elsewhere.
        const wxString start = wxDateTime(static_cast<time_t>(firstSecond)).Format("%c");

        PersonInfo printed;
        // The header the main window prints is filled from the ring and the recording, separately
        // from the saved file's start text.
        FillSessionHeader(printed, ring, recording);
        const std::array<wxString, 3> printedLines = SessionInfoLines(printed);

        PersonInfo saved;
        saved.SetStartTime(recording.StartText(ring));
        // RecordsToSave returns the journal's records, or the ring's when the journal could not be
        // written; both paths must give the same start and count.
        const std::unique_ptr<SessionRecords> records = recording.RecordsToSave(ring);
        ASSERT_TRUE(WriteSessionFiles(wxString::FromUTF8(dir.Path()), c.name, saved, *records).ok);
        const std::string path = dir.File(std::string(c.name) + ".spo");
        const SessionReadResult file = ReadSessionFile(path);
        ASSERT_TRUE(file.Ok());
        RecordingFrame* review = OpenRecordingWindow(nullptr, path);
        ASSERT_NE(review, nullptr);

        EXPECT_EQ(file.person.StartTimeText(), start);
        EXPECT_EQ(file.person.recordCount, count);
        EXPECT_EQ(printed.StartTimeText(), start);
        EXPECT_EQ(printed.recordCount, count);
        EXPECT_EQ(SessionInfoLines(review->Person())[1], printedLines[1]);
        EXPECT_TRUE(printedLines[1].Contains(start)) << printedLines[1];
        EXPECT_TRUE(printedLines[1].EndsWith(SessionDurationText(count))) << printedLines[1];
        EXPECT_TRUE(review->DetailsText().Contains(printedLines[1])) << review->DetailsText();
        // The details text cites the valid time without the duration text's closing period, so it
        // is removed before the search.
        wxString validTime = SessionDurationText(count);
        if (validTime.EndsWith("."))
            validTime.RemoveLast();
        EXPECT_TRUE(review->DetailsText().Contains("Valid time: " + validTime + ",")) << review->DetailsText();
        // Each case's recording is discarded before the next begins.
        recording.Discard();
    }
}

TEST_F(RecordingFrameTest, DISABLED_ScreenshotForTheReadme)
{
    // Runs only when enabled by hand and given a target path through SPO2_REVIEW_SHOT.
    const char* target = std::getenv("SPO2_REVIEW_SHOT");
    ASSERT_NE(target, nullptr);
    std::vector<OxiPacket> records;
    for (int i = 0; i < 5400; ++i)
    {
        // A steady night with a few dips and a probe-off minute.
        const int phase = i % 900;
        // SpO2 steps through 95..97. In each 900-second cycle, phases 401..429 dip up to 7 below
        // that: phase 414 gives (414 - 400) / 2 = 7, and 415 gives (430 - 415) / 2 = 7. The pulse
        // rises by 12 over phases 401..439.
        int spo2 = 95 + (i / 37) % 3;
        if (phase > 400 && phase < 430)
            spo2 -= (phase - 400) < 15 ? (phase - 400) / 2 : (430 - phase) / 2;
        const int pulse = 62 + (i / 53) % 9 + (phase > 400 && phase < 440 ? 12 : 0);
        records.push_back(i >= 2500 && i < 2560 ? Rec(0, 0, OXI_FLAG_3) : Rec(spo2, pulse));
    }
    PersonInfo person;
    person.SetName("Ann Lee");
    person.sex = 2;
    person.age = 41;
    person.height = 168;
    person.weight = 61;
    person.recordCount = static_cast<uint32_t>(records.size());
    person.SetStartTime("Sun Dec 13 22:10:04 2026");
    person.SetComments("Night at home");
    auto* frame = new RecordingFrame(nullptr, dir.File("ann.spo"), person, records);
    frame->SetPosition(wxPoint(0, 0));
    frame->SetSize(wxSize(900, 560));
    frame->Show();
    // The cursor is placed before the panel is rebuilt, so it appears in the picture.
    frame->ChartPanel().Chart().HitTest(wxPoint(400, 150));
    frame->ChartPanel().Rebuild();
    bool painted = false;
    // The paint handler only records that painting happened; Skip lets the panel's own paint run.
    frame->ChartPanel().Bind(wxEVT_PAINT, [&](wxPaintEvent& e) {
        painted = true;
        e.Skip();
    });
    frame->Refresh();
    WaitFor([&] { return painted; }, 3000);
    wxYield();
    // The root window is cropped to the frame's screen rectangle by an external import command,
    // which must exit with 0.
    const wxRect r = frame->GetScreenRect();
    const std::string command = "import -window root -crop " + std::to_string(r.width) + "x" +
                                std::to_string(r.height) + "+" + std::to_string(r.x) + "+" +
                                std::to_string(r.y) + " " + target;
    EXPECT_EQ(std::system(command.c_str()), 0);
}

// A session saved with its alarm file opens for review with the limit lines
// at the limits it was recorded with (not the axis ends) and its alarms
// marked and listed at their seconds.
TEST_F(RecordingFrameTest, SavedAlarmsAndLimitsShowInTheReview)
{
    ManualAlarmClock clock;
    AlarmLimits limits;
    // These limits are saved with the session and must come back as the review's limit lines,
    // Marker(0) and Marker(1).
    limits.SetSpo2Low(88);
    limits.SetPulseHigh(130);
    auto session = std::make_unique<DeviceSession>(0, limits);
    session->Begin(wxString::FromUTF8(dir.File("journal")), 3, clock.Now());
    const int64_t base = 1700000000; // the clock's calendar base
    // The clock reads i seconds, and the frame time is base + i. Seconds 30..59 read 85, below the
    // 88 limit; all others read 97.
    for (int i = 1; i <= 120; ++i)
    {
        clock.Set(i);
        const uint8_t frame[5] = {0x80, 64, 5, 70, static_cast<uint8_t>(i >= 30 && i < 60 ? 85 : 97)};
        session->OnFrame(frame, base + i, clock.Now());
        session->Tick(clock.Now());
    }
    session->End(clock.Now());
    // The ended session takes ownership of the device session; from here on it supplies the
    // person, start text, records and the alarm file's text.
    EndedDeviceSession ended(3, std::move(session));
    PersonInfo saved = ended.Person();
    saved.SetStartTime(ended.StartText());
    // CompanionText is written beside the session file as stored.alarms.json, which the next
    // assertion checks for.
    ASSERT_TRUE(WriteSessionFiles(wxString::FromUTF8(dir.Path()), "stored", saved, *ended.Records(),
                                  ended.CompanionText())
                    .ok);
    ended.Finish();
    ASSERT_TRUE(wxFileExists(dir.File("stored.alarms.json")));

    RecordingFrame* review = OpenRecordingWindow(nullptr, dir.File("stored.spo"));
    ASSERT_NE(review, nullptr);
    const CTrendData& data = review->ChartPanel().Chart().GetData();
    EXPECT_EQ(data.Marker(0), 88);
    EXPECT_EQ(data.Marker(1), 130);
    int alarms = 0;
    for (const ReviewMark& mark : review->Marks())
    {
        if (mark.span.kind != SPAN_ALARM)
            continue;
        ++alarms;
        // The low readings are records 29..58, because record 0 is second 1. The span's end 59 is
        // one past its last record.
        EXPECT_EQ(mark.span.first, 29);
        EXPECT_EQ(mark.span.end, 59);
        EXPECT_NE(mark.text.Find(LangText(10296)), wxNOT_FOUND) << mark.text;
    }
    EXPECT_EQ(alarms, 1);

    // The same recording without its alarm file: the lines stay at the axis
    // ends and no alarm is listed.
    ASSERT_TRUE(wxRemoveFile(dir.File("stored.alarms.json")));
    RecordingFrame* plain = OpenRecordingWindow(nullptr, dir.File("stored.spo"));
    ASSERT_NE(plain, nullptr);
    EXPECT_NE(plain->ChartPanel().Chart().GetData().Marker(0), 88);
    for (const ReviewMark& mark : plain->Marks())
        EXPECT_NE(mark.span.kind, SPAN_ALARM);
}
