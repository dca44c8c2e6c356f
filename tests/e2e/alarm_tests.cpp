// The technical alarms as a user sees them: the real monitor with simulated
// oximeters that go silent or lose the finger.
#include <chrono>

#include <wx/dcmemory.h>
#include <wx/font.h>

#include "../alarm/signal_pulses.h"
#include "monitor_user.h"
#include "private_sound_server.h"
#include "test_support.h"

namespace
{
using Clock = SteadyClock;

// Width of a line of the alarm box of slot as the monitor draws it.
int TextWidth(const wxString& text, int slot)
{
    wxBitmap bitmap(10, 10);
    wxMemoryDC dc(bitmap);
    dc.SetFont(wxFont(MonitorScreen::AlarmPoints(slot), wxFONTFAMILY_DEFAULT, wxFONTSTYLE_NORMAL, wxFONTWEIGHT_BOLD));
    return dc.GetTextExtent(text).x;
}

// The first line below the header is this text (within a few pixels: the
// red of the outermost strokes is blended).
bool FirstAlarmLineIs(const MonitorScreen& s, int slot, const wxString& text)
{
    return s.AlarmBoxShown(slot) && std::abs(s.AlarmLineWidth(slot, 1) - TextWidth(text, slot)) <= 4;
}

class TechnicalAlarms : public MonitorUser
{
protected:
    void SetUp() override
    {
        sandbox.ChooseLanguage("English.lng");
        // No sound server exists for the program: it runs as without alarms
        // sounding, and says so in the bar.
        ASSERT_TRUE(OpenMonitorAt({0, 0}));
    }
};
} // namespace

TEST_F(TechnicalAlarms, SilentDeviceShowsNoDataAndBlankNumbersThenRecovers)
{
    ASSERT_TRUE(Plug(2, {"--spo2", "96", "--pulse", "75", "--silent-after", "4", "--silent-for", "15",
                         "--clock-from-open"}));
    ASSERT_TRUE(WaitForScreen([](const MonitorScreen& s) { return s.ShowsNumbers(0, 3); }, 8000))
        << "the device never showed its numbers";
    EXPECT_FALSE(Look().AlarmBoxShown(0));

    ASSERT_TRUE(devices[2]->WaitForLine("silent", 8000));
    const auto silent = Clock::now();
    // 10 s of detection; the timer's quarter second and reading the screen
    // back come on top.
    EXPECT_TRUE(WaitForScreen(
        [](const MonitorScreen& s) {
            return FirstAlarmLineIs(s, 0, "No data") && !s.ShowsNumbers(0, 3) && s.DeviceButtonShowsAlarm(0, true);
        },
        13000))
        << "no \"No data\" with blank numbers";
    EXPECT_GT(SecondsSince(silent), 9.0) << "raised before its detection time";
    EXPECT_LT(SecondsSince(silent), 12.0);

    // Frames again: the alarm goes with the first of them, the numbers come back.
    ASSERT_TRUE(devices[2]->WaitForLine("sending", 10000));
    EXPECT_TRUE(WaitForScreen(
        [](const MonitorScreen& s) {
            return !s.AlarmBoxShown(0) && s.ShowsNumbers(0, 3) && s.DeviceButtonShowsLive(0, true) &&
                   !s.DeviceButtonShowsAlarm(0, true);
        },
        4000));
}

TEST_F(TechnicalAlarms, ProbeOffSpellShowsCheckProbe)
{
    // Two seconds on the finger, then the probe is off for half a minute.
    const std::string script = WriteScript("probe.txt", "0 96 75\n2 0 0 probe-off\n32 96 75\n");
    ASSERT_TRUE(Plug(4, {"--script", script, "--clock-from-open"}));
    ASSERT_TRUE(WaitForScreen([](const MonitorScreen& s) { return s.ShowsNumbers(0, 3); }, 8000));
    const auto found = Clock::now();
    EXPECT_TRUE(WaitForScreen([](const MonitorScreen& s) { return FirstAlarmLineIs(s, 0, "Check probe"); }, 14000))
        << "no \"Check probe\"";
    EXPECT_GT(SecondsSince(found), 8.0) << "raised before its detection time";
    EXPECT_TRUE(Look().DeviceButtonShowsAlarm(0, true));
}

namespace
{
// A settings file as the alarm settings dialog leaves it: the sleep preset,
// with device 1's low pulse limit raised to 45.
class KeptAlarmSettings : public MonitorUser
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(WriteFileBytes(sandbox.Path("SpO2.ini"),
                                   "[General]\nlanguage=English.lng\n[Alarms]\npreset=sleep\ndevice1.pulse_low=45\n" +
                                       std::string(WINDOW_800_600_SETTINGS)));
        ASSERT_TRUE(OpenMonitorAt({0, 0}));
    }
};
} // namespace

// The kept limits are in force from the start: SpO2 85 and pulse 42, which
// the built-in limits let pass, raise both alarms, and the box names the
// kept limits without the training preset's mask sentence.
TEST_F(KeptAlarmSettings, KeptLimitsAreInForceFromTheStart)
{
    ASSERT_TRUE(Plug(2, {"--spo2", "85", "--pulse", "42"}));
    EXPECT_TRUE(WaitForScreen(
        [](const MonitorScreen& s) {
            return FirstAlarmLineIs(s, 0, "SpO2 below 88 !") &&
                   std::abs(s.AlarmLineWidth(0, 2) - TextWidth("Pulse below 45 !", 0)) <= 4 &&
                   s.AlarmLineWidth(0, 3) == 0;
        },
        12000))
        << "the box does not list the kept limits alone";
}

namespace
{
double Ms(size_t samples)
{
    return samples * 1000.0 / PrivateSoundServer::RECORD_RATE;
}

bool SilentBetween(const std::vector<SignalPulse>& pulses, double fromMs, double toMs)
{
    for (const SignalPulse& p : pulses)
        if (p.startMs < toMs && p.startMs + p.lengthMs > fromMs)
            return false;
    return true;
}

// The first burst starting within [fromMs, toMs]; empty if none.
std::vector<SignalPulse> BurstBetween(const std::vector<SignalPulse>& pulses, double fromMs, double toMs)
{
    for (const auto& burst : GroupBursts(pulses))
        if (burst[0].startMs >= fromMs && burst[0].startMs <= toMs)
            return burst;
    return {};
}

// The monitor plays to a sound server of the test's own, whose null sink is
// recorded; the alarm delay is 3 s, set in a settings file saved as UTF-8
// the way an ordinary editor saves it.
class AlarmSound : public MonitorUser
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(server.Start()) << server.Log();
        ASSERT_TRUE(server.StartRecording()) << server.Log();
        ASSERT_TRUE(WriteFileBytes(sandbox.Path("SpO2.ini"),
                                   "[General]\nlanguage=English.lng\n[Alarms]\ndelay=3\n" +
                                       std::string(WINDOW_800_600_SETTINGS)));
        monitorEnvironment["PULSE_SERVER"] = server.Address();
        ASSERT_TRUE(OpenMonitorAt({0, 0}));
    }

    std::vector<SignalPulse> PulsesSoFar() const
    {
        return FindPulses(ReadRecording(), PrivateSoundServer::RECORD_RATE);
    }
    std::vector<int16_t> ReadRecording() const { return server.RecordingSoFar(); }

    PrivateSoundServer server;
};
} // namespace

TEST_F(AlarmSound, DelayPauseAndANewConditionAsHeard)
{
    // SpO2 below 70 from 3 s on; from 16 s the pulse is above 180 as well.
    const std::string script = WriteScript("sound.txt", "0 96 75\n3 65 75\n16 65 200\n");
    ASSERT_TRUE(Plug(2, {"--script", script, "--clock-from-open"}));
    ASSERT_TRUE(WaitForScreen([](const MonitorScreen& s) { return s.AlarmBoxShown(0); }, 12000));
    const double boxSeen = Ms(server.RecordedSamples());

    // The burst once the 3 s delay has passed (the box shows at once).
    std::vector<SignalPulse> burst;
    ASSERT_TRUE(WaitFor(
        [&] {
            burst = BurstBetween(PulsesSoFar(), boxSeen, boxSeen + 5000);
            return burst.size() == 3 && Ms(server.RecordedSamples()) > burst[2].startMs + 300;
        },
        10000))
        << "no medium-priority burst after the delay";
    EXPECT_GT(burst[0].startMs, boxSeen + 2000) << "sounded within the delay";
    EXPECT_TRUE(SilentBetween(PulsesSoFar(), 0, burst[0].startMs - 1));

    // Ctrl+M pauses the sound; the new pulse condition ends the pause.
    x.Keys(mainWindow, "ctrl+m");
    const double paused = Ms(server.RecordedSamples());
    std::vector<SignalPulse> after;
    ASSERT_TRUE(WaitFor(
        [&] {
            after = BurstBetween(PulsesSoFar(), paused + 1500, paused + 20000);
            return after.size() == 3;
        },
        20000))
        << "no sound after the new condition";
    EXPECT_TRUE(SilentBetween(PulsesSoFar(), paused + 500, after[0].startMs - 1));
    // Unpaused, the next burst would have come within the 5 s period.
    EXPECT_GT(after[0].startMs - paused, 6000) << "the pause did not hold until the new condition";
}
