#include <gtest/gtest.h>

#include <chrono>
#include <sstream>

#include "monitor_user.h"
#include "session_file_reader.h"

namespace
{
using Clock = SteadyClock;

// Device B: SpO2 98 for two seconds, then 66, below the alarm limit of 70;
// the pulse counts the seconds as above.
std::string FallingScript()
{
    std::ostringstream s;
    for (int k = 0; k < 100; ++k)
        s << k << ' ' << (k < 2 ? 98 : 66) << ' ' << 80 + k << '\n';
    return s.str();
}

// Checks a saved session against what the simulator sent: records one per
// second in order (the pulse rate counts the seconds; a step of 0 or 2 only
// where the device's second and the clock's second met), SpO2 and pulse of
// each record from the same moment and as measured from the first second, the
// wave and bar of a beating pulse, and the table holding the same records.
void ExpectSessionMatches(const std::string& base, const PatientDetails& details, int firstPulse,
                          int (*spo2ForPulse)(int), double seconds)
{
    SCOPED_TRACE(base);
    const SavedSession s = ReadSessionFile(base + ".spo");
    ASSERT_TRUE(s.ok) << "missing, or its length does not fit its header";
    EXPECT_EQ(664, s.headerSize);
    EXPECT_EQ(details.name, s.name);
    EXPECT_EQ(std::stoi(details.age), s.age);
    EXPECT_EQ(std::stoi(details.height), s.height);
    EXPECT_EQ(std::stoi(details.weight), s.weight);
    EXPECT_EQ(0, s.sex);
    EXPECT_EQ(details.comments, s.comments);
    EXPECT_FALSE(s.startTime.empty());

    const auto& r = s.records;
    ASSERT_EQ(s.recordCount, r.size());
    // One record per second of the session, as the user timed it.
    EXPECT_NEAR(seconds, static_cast<double>(r.size()), 2.0);
    ASSERT_GE(r.size(), 10u);

    int zeroSteps = 0, twoSteps = 0;
    for (size_t i = 0; i < r.size(); ++i)
    {
        SCOPED_TRACE(i);
        EXPECT_GE(r[i].pulse, firstPulse);
        if (i > 0)
        {
            const int step = r[i].pulse - r[i - 1].pulse;
            EXPECT_TRUE(step >= 0 && step <= 2) << "a second was lost or came back: " << step;
            zeroSteps += step == 0;
            twoSteps += step == 2;
        }
        EXPECT_EQ(spo2ForPulse(r[i].pulse), r[i].spo2);
        // A full pulse signal: wave 8..118, bar 2..15, only the beat flag.
        EXPECT_GE(r[i].wave, 8);
        EXPECT_LE(r[i].wave, 118);
        EXPECT_GE(r[i].barAndNibble >> 4, 2);
        EXPECT_EQ(0, r[i].flags & ~0x04);
    }
    EXPECT_LE(std::abs(zeroSteps - twoSteps), 1);

    const SavedTable t = ReadTableFile(base + ".csv");
    ASSERT_TRUE(t.ok);
    ASSERT_EQ(r.size() + 1, t.lines.size());
    EXPECT_EQ("\"SPO2\",\"PULSE\"", t.lines[0]);
    for (size_t i = 0; i < r.size(); ++i)
        EXPECT_EQ("\"" + std::to_string(r[i].spo2) + "\",\"" + std::to_string(r[i].pulse) + "\"", t.lines[i + 1])
            << "line " << i + 1;
}

class SessionLife : public MonitorUser
{
protected:
    void SetUp() override
    {
        sandbox.ChooseLanguage("English.lng");
        // The window to the right edge of the screen: a dialog moved to the
        // left then leaves the views of the right column in sight.
        ASSERT_TRUE(OpenMonitorAt({480, 0}));
    }
};

int SpO2OfDeviceA(int pulse)
{
    return 90 + (pulse - 60) % 5;
}

int SpO2OfDeviceB(int pulse)
{
    return pulse - 80 < 2 ? 98 : 66;
}
} // namespace

TEST_F(SessionLife, FromFirstDeviceToExit)
{
    const PatientDetails ada{"Ada Lovelace", "36", "165", "55", "first session", "ada-first"};
    const PatientDetails again{"Ada Lovelace", "36", "165", "55", "plugged in again", "ada-again"};
    const PatientDetails bob{"Bob", "71", "180", "90", "fell below 70", "bob-alarm"};
    // Device A: SpO2 90..94, saved as measured from the first second on.
    const std::string scriptA = WriteScript("a.txt", CountingScript(60, 100, 90, 5));
    const std::string scriptB = WriteScript("b.txt", FallingScript());

    // Two devices appear: found in one scan, on slots 0 and 1 in port order.
    ASSERT_TRUE(PlugTogether({{3, {"--script", scriptA, "--clock-from-open"}},
                              {5, {"--script", scriptB, "--clock-from-open"}}}));
    const auto plugged = Clock::now();
    ASSERT_TRUE(WaitForScreen([](const MonitorScreen& s) { return s.DeviceButtonShowsLive(0, true); }, 6000))
        << "device A was not found";
    const auto liveA = Clock::now();
    // B reads 98 for its first two seconds: live, and in alarm from then on.
    EXPECT_TRUE(WaitForScreen(
        [](const MonitorScreen& s) { return s.DeviceButtonShowsLive(1, false) || s.DeviceButtonShowsAlarm(1, false); },
        1500))
        << "device B was not found in the same scan";
    // The next scan starts within 2.5 s; probing, connecting and reading the
    // screen back take the rest. A device missed by a scan would need a second
    // full interval on top.
    EXPECT_LT(SecondsSince(plugged), 2.5 + 2.5) << "not found within one scan";
    {
        const MonitorScreen s = Look();
        EXPECT_TRUE(s.DeviceButtonShowsIdle(2, false));
        EXPECT_TRUE(s.DeviceButtonShowsIdle(3, false));
    }

    // Numbers and waves show; B falls below 70 and its view shows the alarm box.
    EXPECT_TRUE(WaitForScreen(
        [](const MonitorScreen& s) {
            return s.ShowsNumbers(0, 2) && s.ShowsNumbers(1, 2) && s.WaveColumns(0) > 100 &&
                   s.WaveColumns(1) > 100 && s.WaveColumns(2) == 0;
        },
        6000))
        << "numbers or waves missing";
    EXPECT_TRUE(WaitForScreen([](const MonitorScreen& s) { return s.AlarmBoxShown(1); }, 6000))
        << "no alarm box for device B";
    EXPECT_FALSE(Look().AlarmBoxShown(0));

    // The 1-minute and 60-minute trend buttons change the chart's window: the
    // seconds so far span a sixth of a 1-minute chart, and next to nothing of
    // a 60-minute one.
    ASSERT_TRUE(WaitFor([&] { return SecondsSince(liveA) > 11; }, 14000));
    ClickMain(MonitorScreen::TrendButton(0));
    EXPECT_TRUE(WaitForScreen(
        [](const MonitorScreen& s) {
            return s.ButtonShows(MonitorScreen::TrendButton(0), "I1Sel") &&
                   s.ButtonShows(MonitorScreen::TrendButton(1), "I10") && s.Spo2CurveColumns(0) > 20;
        },
        3000))
        << "1 minute: " << Look().Spo2CurveColumns(0) << " columns of curve";
    ClickMain(MonitorScreen::TrendButton(3));
    EXPECT_TRUE(WaitForScreen(
        [](const MonitorScreen& s) {
            return s.ButtonShows(MonitorScreen::TrendButton(3), "I60Sel") &&
                   s.ButtonShows(MonitorScreen::TrendButton(0), "I1") && s.Spo2CurveColumns(0) < 5;
        },
        3000))
        << "60 minutes: " << Look().Spo2CurveColumns(0) << " columns of curve";

    // A is unplugged: the save dialog for its view, while B goes on.
    ASSERT_TRUE(WaitFor([&] { return SecondsSince(liveA) > 15; }, 8000));
    Unplug(3);
    const double sessionA = SecondsSince(liveA);
    const unsigned long saveA = x.WaitForWindow("Save data at view <1>", 5000);
    ASSERT_NE(0u, saveA);
    x.MoveWindow(saveA, 0, 300);
    {
        const wxImage before = x.Capture(mainWindow);
        const auto captured = Clock::now();
        ASSERT_TRUE(WaitFor([&] { return SecondsSince(captured) > 1.2; }, 3000));
        const wxImage after = x.Capture(mainWindow);
        EXPECT_GT(MonitorScreen::DifferentPixels(before, MonitorScreen::Wave(1), MonitorScreen::Wave(1), &after), 50)
            << "device B's wave stood still during the save dialog";
        EXPECT_TRUE(MonitorScreen(after).AlarmBoxShown(1));
    }
    FillSaveDialog(saveA, ada);
    ASSERT_TRUE(x.WaitForNoWindow("Save data at view <1>", 5000));
    EXPECT_TRUE(WaitForScreen([](const MonitorScreen& s) { return s.DeviceButtonShowsIdle(0, true); }, 3000));
    ExpectSessionMatches(sandbox.Path("Data/ada-first"), ada, 60, SpO2OfDeviceA, sessionA);

    // Plugged in again: a new session in the lowest idle slot, 0, not 2.
    ASSERT_TRUE(Plug(3, {"--script", scriptA, "--clock-from-open"}));
    ASSERT_TRUE(WaitForScreen([](const MonitorScreen& s) { return s.DeviceButtonShowsLive(0, true); }, 6000));
    const auto liveAgain = Clock::now();
    {
        const MonitorScreen s = Look();
        EXPECT_TRUE(s.DeviceButtonShowsAlarm(1, false)) << "B is in alarm";
        EXPECT_TRUE(s.DeviceButtonShowsIdle(2, false));
    }
    ASSERT_TRUE(WaitFor([&] { return SecondsSince(liveAgain) > 10.5; }, 13000));

    // Closing asks; No keeps both sessions, Yes saves each in slot order.
    ASSERT_TRUE(x.RequestClose(mainWindow));
    ASSERT_TRUE(AnswerMessageBox("Exit confirm.", "alt+n")) << "closing with live devices did not ask";
    ASSERT_TRUE(x.WaitForNoWindow("Exit confirm.", 3000));
    EXPECT_EQ(-1, ProgramSandbox::WaitExit(monitor, 500)) << "No ended the monitor";
    EXPECT_TRUE(WaitForScreen(
        [](const MonitorScreen& s) { return s.DeviceButtonShowsLive(0, true) && s.DeviceButtonShowsAlarm(1, false); },
        2000));

    ASSERT_TRUE(x.RequestClose(mainWindow));
    ASSERT_TRUE(AnswerMessageBox("Exit confirm.", "Return"));
    const unsigned long save1 = x.WaitForWindow("Save data at view <1>", 5000);
    ASSERT_NE(0u, save1) << "slot 0 was not asked first";
    EXPECT_TRUE(x.Windows("Save data at view <2>").empty());
    const double sessionAgain = SecondsSince(liveAgain);
    FillSaveDialog(save1, again);
    const unsigned long save2 = x.WaitForWindow("Save data at view <2>", 5000);
    ASSERT_NE(0u, save2);
    const double sessionB = SecondsSince(liveA);
    FillSaveDialog(save2, bob);
    EXPECT_EQ(0, ProgramSandbox::WaitExit(monitor, 10000));

    ExpectSessionMatches(sandbox.Path("Data/ada-again"), again, 60, SpO2OfDeviceA, sessionAgain);
    ExpectSessionMatches(sandbox.Path("Data/bob-alarm"), bob, 80, SpO2OfDeviceB, sessionB);
}

TEST_F(SessionLife, EndSessionKeySavesAndStartsANewSessionInTheSameSlot)
{
    const PatientDetails first{"Ada Lovelace", "36", "165", "55", "ended by its key", "ada-ended"};
    const PatientDetails next{"Bob", "71", "180", "90", "the next person", "bob-next"};
    // The device's clock starts over whenever its port is opened again.
    const std::string script = WriteScript("a.txt", CountingScript(60, 100, 90, 5));
    ASSERT_TRUE(PlugAndWaitLive({{3, {"--script", script, "--clock-from-open"}}}, 30000));
    const auto live = Clock::now();
    ASSERT_TRUE(WaitFor([&] { return SecondsSince(live) > 12; }, 15000));

    // Ctrl+E: the save question of the selected slot, while the device stays plugged in.
    x.Keys(mainWindow, "ctrl+e");
    const double firstSeconds = SecondsSince(live);
    // The new session starts at once, while the question is open.
    const auto again = Clock::now();
    const unsigned long save = x.WaitForWindow("Save data at view <1>", 5000);
    ASSERT_NE(0u, save) << "Ctrl+E did not end the session";
    FillSaveDialog(save, first);
    ASSERT_TRUE(x.WaitForNoWindow("Save data at view <1>", 5000));
    ExpectSessionMatches(sandbox.Path("Data/ada-ended"), first, 60, SpO2OfDeviceA, firstSeconds);

    // The same slot goes on with the new session.
    ASSERT_TRUE(WaitForScreen([](const MonitorScreen& s) { return s.DeviceButtonShowsLive(0, true); }, 6000));
    EXPECT_TRUE(Look().DeviceButtonShowsIdle(1, false)) << "the new session went to another slot";
    ASSERT_TRUE(WaitFor([&] { return SecondsSince(again) > 10.5; }, 13000));
    ASSERT_TRUE(x.RequestClose(mainWindow));
    ASSERT_TRUE(AnswerMessageBox("Exit confirm.", "Return"));
    const unsigned long saveNext = x.WaitForWindow("Save data at view <1>", 5000);
    ASSERT_NE(0u, saveNext);
    const double nextSeconds = SecondsSince(again);
    FillSaveDialog(saveNext, next);
    EXPECT_EQ(0, ProgramSandbox::WaitExit(monitor, 10000));
    ExpectSessionMatches(sandbox.Path("Data/bob-next"), next, 60, SpO2OfDeviceA, nextSeconds);
}
