/*
 * Tests the alarm logic. It covers DeviceAlarms' conditions and log, AudioAlarmControl's delay and
 * pause, and AlarmCenter joining every watched device into one sound. It also covers priorities
 * and flashing, and reading and writing alarm settings in an ini file. Most tests run a table of
 * cases under SCOPED_TRACE, so a failure names its case. Times come from ManualAlarmClock, set by
 * hand in seconds, so every step runs at an exact instant; conditions and logs are compared as the
 * short texts LogText and ActiveText build.
 */
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "alarm/alarm_center.h"
#include "alarm/alarm_settings.h"
#include "alarm/audio_alarm_control.h"
#include "alarm/device_alarms.h"
#include "manual_alarm_clock.h"
#include "program_sandbox.h"
#include "settings/ini_file.h"
#include "test_support.h"

namespace
{
// "+spo2-low@1=60 -spo2-low@3=95 +no-data@11": starts and ends, with the
// second after the base and the value where there is one.
std::string LogText(const AlarmLog& log)
{
    std::ostringstream out;
    for (const AlarmLogEntry& e : log.Entries())
    {
        // Entries are separated by single spaces; tellp is 0 only before the first one.
        if (out.tellp() > 0)
            out << ' ';
        // E.g. a start of spo2-low at 1 s with value 60 prints "+spo2-low@1=60".
        out << (e.start ? '+' : '-') << AlarmKindName(e.kind) << '@'
            << ManualAlarmClock::WallSeconds(e.time);
        // Entries without a value end right after the time, as the ends at a session stop or at No
        // data do in the cases below.
        if (e.value != ALARM_NO_VALUE)
            out << '=' << e.value;
    }
    return out.str();
}

std::string ActiveText(const DeviceAlarms& alarms)
{
    // AppendActive adds to the vector, so it starts empty here.
    std::vector<ActiveAlarm> active;
    alarms.AppendActive(active);
    std::string text;
    for (const ActiveAlarm& a : active)
        text += std::string(text.empty() ? "" : " ") + AlarmKindName(a.kind);
    return text;
}

// One call on a device: S start, F frame, E limits (the defaults: 70 % and
// 180 bpm, no low pulse), L limits of the sleep preset (88 %, 40..140 bpm),
// T tick, X stop.
struct DeviceStep
{
    // Seconds on the manual clock at which the step runs.
    double t;
    char op;
    // Validity of the frame or reading; true unless a case passes false.
    bool valid = true;
    // Used only by E and L steps; 97 % and 72 bpm lie inside both the default and the sleep
    // limits.
    int spo2 = 97;
    int pulse = 72;
};

// What must hold after the last step: active is compared with ActiveText, log with LogText.
struct DeviceCase
{
    const char* what;
    std::vector<DeviceStep> steps;
    const char* active;
    const char* log;
};

TEST(DeviceAlarmsTest, ConditionsStartAndEndAtTheirTimes)
{
    // Second case traced: the frame at 1 s keeps No data away until 11 s, so the tick at 10.9
    // starts nothing, the tick at 11 starts it, and the frame at 12 ends it.
    const DeviceCase cases[] = {
        {"a silent port: No data at 10 s, not before",
         {{0, 'S'}, {9.9, 'T'}, {10, 'T'}}, "no-data", "+no-data@10"},
        {"frames keep No data away; the first frame after a silence ends it",
         {{0, 'S'}, {1, 'F'}, {10.9, 'T'}, {11, 'T'}, {12, 'F'}, {12.5, 'T'}}, "",
         "+no-data@11 -no-data@12"},
        {"invalid frames: Check probe 10 s after the last valid reading, gone with the next",
         {{0, 'S'}, {1, 'F'}, {5, 'F', false}, {10.9, 'F', false}, {10.9, 'T'}, {11, 'F', false},
          {11, 'T'}, {12, 'F'}, {12, 'T'}},
         "", "+check-probe@11 -check-probe@12"},
        {"probe off from the open: counted from the open",
         {{0, 'S'}, {3, 'F', false}, {6, 'F', false}, {9.5, 'F', false}, {10, 'T'}}, "check-probe",
         "+check-probe@10"},
        {"after a silence Check probe counts from the first frame again",
         {{0, 'S'}, {1, 'F', false}, {11, 'T'}, {12, 'F', false}, {17, 'F', false}, {21.9, 'F', false},
          {21.9, 'T'}, {22, 'F', false}, {22, 'T'}},
         "check-probe", "+no-data@11 -no-data@12 +check-probe@22"},
        {"No data ends the limit alarms and Check probe: nothing current is known",
         {{0, 'S'}, {1, 'F', false}, {1, 'E', true, 60, 200}, {10, 'T'}, {11, 'T'}}, "no-data",
         "+spo2-low@1=60 +pulse-high@1=200 +check-probe@10 -spo2-low@11 -pulse-high@11 "
         "-check-probe@11 +no-data@11"},
        {"SpO2 alarm only with a valid reading, the pulse alarm whatever the validity",
         {{0, 'S'}, {1, 'E', false, 65, 190}, {2, 'E', true, 65, 190}, {3, 'E', true, 95, 80}}, "",
         "+pulse-high@1=190 +spo2-low@2=65 -spo2-low@3=95 -pulse-high@3=80"},
        {"limits at the limit itself hold no alarm",
         {{0, 'S'}, {1, 'E', true, 70, 180}}, "", ""},
        {"no limit alarm while No data holds",
         {{0, 'S'}, {10, 'T'}, {10.5, 'E', true, 60, 80}}, "no-data", "+no-data@10"},
        {"the end of the session ends every condition, without a value",
         {{0, 'S'}, {1, 'E', true, 60, 200}, {2, 'X'}, {30, 'T'}}, "",
         "+spo2-low@1=60 +pulse-high@1=200 -spo2-low@2 -pulse-high@2"},
        {"a new session starts with an empty log",
         {{0, 'S'}, {10, 'T'}, {11, 'X'}, {12, 'S'}, {13, 'F'}}, "", ""},
        {"nothing is watched before the port opens",
         {{0, 'F'}, {1, 'E', true, 60, 200}, {20, 'T'}}, "", ""},
        {"the defaults hold no low pulse alarm",
         {{0, 'S'}, {1, 'E', true, 97, 36}}, "", ""},
        {"a low pulse with a valid reading, named with its value, ends above the limit",
         {{0, 'S'}, {1, 'L', true, 95, 39}, {2, 'L', true, 95, 38}, {3, 'L', true, 95, 41}}, "",
         "+pulse-low@1=39 -pulse-low@3=41"},
        {"at the low limit itself no alarm",
         {{0, 'S'}, {1, 'L', true, 95, 40}}, "", ""},
        {"no low pulse alarm without a valid reading (probe off reports 0)",
         {{0, 'S'}, {1, 'L', false, 0, 0}, {2, 'L', true, 95, 38}, {3, 'L', false, 0, 0}}, "",
         "+pulse-low@2=38 -pulse-low@3=0"},
        {"SpO2 and low pulse together, against the sleep limits",
         {{0, 'S'}, {1, 'L', true, 87, 39}, {2, 'L', true, 87, 150}}, "spo2-low pulse-high",
         "+spo2-low@1=87 +pulse-low@1=39 +pulse-high@2=150 -pulse-low@2=150"},
        {"No data ends the low pulse alarm",
         {{0, 'S'}, {1, 'F'}, {1, 'L', true, 95, 38}, {11, 'T'}}, "no-data",
         "+pulse-low@1=38 -pulse-low@11 +no-data@11"},
        {"the end of the session ends the low pulse alarm",
         {{0, 'S'}, {1, 'L', true, 95, 38}, {2, 'X'}}, "", "+pulse-low@1=38 -pulse-low@2"},
    };
    for (const DeviceCase& c : cases)
    {
        SCOPED_TRACE(c.what);
        // Every case uses device index 2, so every log entry must carry device 2.
        DeviceAlarms alarms(2);
        for (const DeviceStep& s : c.steps)
        {
            // Each step's instant comes from its own seconds; no clock object is shared between
            // steps.
            const AlarmInstant now = ManualAlarmClock::At(s.t);
            switch (s.op)
            {
            case 'S': alarms.Start(now); break;
            case 'F': alarms.OnFrame(now, s.valid); break;
            // AlarmLimits{} are the defaults the DeviceStep comment names.
            case 'E': alarms.EvaluateLimits(now, s.spo2, s.valid, s.pulse, AlarmLimits{}); break;
            case 'L':
                // The sleep preset adds the low pulse limit of 40 that the defaults lack.
                alarms.EvaluateLimits(now, s.spo2, s.valid, s.pulse, PresetLimits(AlarmPreset::SleepClinical));
                break;
            case 'T': alarms.Tick(now); break;
            case 'X': alarms.Stop(now); break;
            }
        }
        EXPECT_EQ(ActiveText(alarms), c.active);
        EXPECT_EQ(LogText(alarms.Log()), c.log);
        // The device number is checked on every entry, not only on the first.
        for (const AlarmLogEntry& e : alarms.Log().Entries())
            EXPECT_EQ(e.device, 2);
    }
}

// Builds an ActiveAlarm as AudioAlarmControl sees it: the device, the kind, an occurrence number
// that tells a condition that began again from the earlier one, and the tick at which it began.
ActiveAlarm Condition(int device, AlarmKind kind, unsigned occurrence, double since)
{
    return ActiveAlarm{device, kind, occurrence, ManualAlarmClock::At(since).tick};
}

// One evaluation (or a press of the pause button before it) with the
// conditions that hold, and what must sound then.
struct AudioStep
{
    double t;
    // The pause button is pressed just before the evaluation of this step.
    bool press;
    std::vector<ActiveAlarm> active;
    // What Evaluate must return at this step.
    AlarmPriority sounds;
    // What IsPaused must report after the step.
    bool paused;
};

struct AudioCase
{
    const char* what;
    // Brace-initialised as {delay in seconds, sound on}, as the case names show.
    AlarmSettings settings;
    std::vector<AudioStep> steps;
};

TEST(AudioAlarmControlTest, DelayPriorityAndPause)
{
    // Two conditions of device 0 since 0 s, No data of device 1 since 11 s, and a third occurrence
    // of SpO2 low since 25 s, which counts as a new condition.
    const ActiveAlarm spo2 = Condition(0, AlarmKind::Spo2Low, 1, 0);
    const ActiveAlarm pulse = Condition(0, AlarmKind::PulseHigh, 2, 0);
    const ActiveAlarm noData = Condition(1, AlarmKind::NoData, 1, 11);
    const ActiveAlarm spo2Again = Condition(0, AlarmKind::Spo2Low, 3, 25);
    using P = AlarmPriority;
    // First case traced: SpO2 low began at 0 with a 10 s delay, so it is silent at 9.9 and Medium
    // at 10; No data is Low at once, but Medium outranks it until SpO2 low ends at 12.
    const AudioCase cases[] = {
        {"physiological: silent for the delay, then medium; technical: low at once; the higher wins",
         {10, true},
         {{5, false, {spo2}, P::None, false},
          {9.9, false, {spo2}, P::None, false},
          {10, false, {spo2}, P::Medium, false},
          {11, false, {spo2, noData}, P::Medium, false},
          {12, false, {noData}, P::Low, false},
          {13, false, {}, P::None, false}}},
        {"a delay of 0 sounds at once", {0, true}, {{0, false, {pulse}, P::Medium, false}}},
        {"the delay setting is used", {30, true},
         {{29, false, {spo2}, P::None, false}, {30, false, {spo2}, P::Medium, false}}},
        {"sound off: nothing sounds", {10, false}, {{20, false, {spo2, noData}, P::None, false}}},
        {"the pause silences for 120 s",
         {10, true},
         {{20, false, {spo2}, P::Medium, false},
          {21, true, {spo2}, P::None, true},
          {140.9, false, {spo2}, P::None, true},
          {141, false, {spo2}, P::Medium, false}}},
        {"a new condition ends the pause, an ending one does not",
         {10, true},
         {{20, true, {spo2, pulse}, P::None, true},
          {25, false, {spo2}, P::None, true},
          {30, false, {spo2, noData}, P::Medium, false}}},
        {"a condition that ends and begins again is new; its delay runs anew",
         {10, true},
         {{20, true, {spo2}, P::None, true},
          {22, false, {}, P::None, true},
          {25, false, {spo2Again}, P::None, false},
          {35, false, {spo2Again}, P::Medium, false}}},
        {"a second press ends the pause",
         {10, true},
         {{20, true, {spo2}, P::None, true}, {30, true, {spo2}, P::Medium, false}}},
        {"a pause with no alarm lasts until a condition starts",
         {10, true},
         {{0, true, {}, P::None, true}, {50, false, {}, P::None, true}, {60, false, {noData}, P::Low, false}}},
    };
    for (const AudioCase& c : cases)
    {
        SCOPED_TRACE(c.what);
        AudioAlarmControl control(c.settings);
        for (const AudioStep& s : c.steps)
        {
            SCOPED_TRACE(s.t);
            const auto now = ManualAlarmClock::At(s.t).tick;
            // The press comes before the evaluation of the same step: in the pause case, pressed
            // at 21 s, it is silent at 21 and still at 140.9, and sounds again at 141, 120 s
            // later.
            if (s.press)
                control.TogglePause(now, s.active);
            EXPECT_EQ(control.Evaluate(now, s.active), s.sounds);
            EXPECT_EQ(control.IsPaused(), s.paused);
        }
    }
}

TEST(AudioAlarmControlTest, PauseCountsDownInWholeSeconds)
{
    // A default-constructed control; only the pause countdown is exercised.
    AudioAlarmControl control;
    control.TogglePause(ManualAlarmClock::At(0).tick, {});
    EXPECT_EQ(control.PauseSecondsLeft(ManualAlarmClock::At(0).tick), 120);
    // The count rounds up: at 119.5 s half a second is left and it reads 1; at 120 s it reads 0.
    EXPECT_EQ(control.PauseSecondsLeft(ManualAlarmClock::At(119.5).tick), 1);
    EXPECT_EQ(control.PauseSecondsLeft(ManualAlarmClock::At(120).tick), 0);
}

// Remembers what it was asked to play.
class RecordingSound : public AlarmSoundOutput
{
public:
    explicit RecordingSound(std::vector<AlarmPriority>* played) : played(played) {}
    // Each call appends, so played lists every change of sound in order, including None when the
    // sound stops.
    void Play(AlarmPriority p) override { played->push_back(p); }
    // Always reports the sound server ready, so nothing here depends on the server.
    SoundServerState State() const override { return SoundServerState::Ready; }
    // Keeps the last volume, so a test can check what the center passed on.
    void SetVolume(int percent) override { volume = percent; }
    int volume = 0;

private:
    // Points at the test's vector, which must outlive this object and the center that owns it.
    std::vector<AlarmPriority>* played;
};

TEST(AlarmCenterTest, ConditionsOfAllDevicesDriveOneSignal)
{
    ManualAlarmClock clock;
    std::vector<AlarmPriority> played;
    // Four device slots, a 2 s delay with sound on; the center takes ownership of the recorder.
    AlarmCenter center(4, clock, AlarmSettings{2, true}, std::make_unique<RecordingSound>(&played));
    // The devices' sessions own their alarms; the center reads them.
    DeviceAlarms device0(0), device3(3);
    center.Watch(0, &device0);
    center.Watch(3, &device3);
    // The center's tick lets the time of every watched device's alarms run.
    auto tick = [&] { center.Tick(); };

    device0.Start(clock.Now());
    device3.Start(clock.Now());
    clock.Set(1);
    device0.OnFrame(clock.Now(), true);
    device3.OnFrame(clock.Now(), true);
    device0.EvaluateLimits(clock.Now(), 65, true, 80, AlarmLimits{});
    // At 1 s device 0 reads SpO2 65 against the default 70: a condition, but the 2 s delay has not
    // passed.
    tick();
    EXPECT_EQ(center.Sounding(), AlarmPriority::None) << "within the delay";
    clock.Set(3);
    // Device 3 gets a frame at 3 s, so it stays free of No data while device 0's delay runs out.
    device3.OnFrame(clock.Now(), true);
    tick();
    EXPECT_EQ(center.Sounding(), AlarmPriority::Medium);

    // The pause silences at once, so None is played.
    center.ToggleAudioPause();
    EXPECT_TRUE(center.IsAudioPaused());
    EXPECT_EQ(center.Sounding(), AlarmPriority::None);
    // Device 3 falls silent: a new condition, which ends the pause.
    clock.Set(13);
    // Only device 0 gets a frame at 13 s; device 3's last frame was at 3 s, 10 s before, so the
    // tick starts its No data.
    device0.OnFrame(clock.Now(), true);
    tick();
    EXPECT_FALSE(center.IsAudioPaused());
    EXPECT_TRUE(device3.IsActive(AlarmKind::NoData));
    EXPECT_EQ(center.Sounding(), AlarmPriority::Medium);

    device0.Stop(clock.Now());
    // Stopping device 0 ends SpO2 low; after Update only device 3's technical No data is left,
    // which sounds Low.
    center.Update();
    EXPECT_EQ(center.Sounding(), AlarmPriority::Low);
    // A device no longer watched (its slot took a new session) sounds no more.
    center.Watch(3, nullptr);
    EXPECT_EQ(center.Sounding(), AlarmPriority::None);
    device3.Stop(clock.Now());
    // The logs stay with the alarms until the next session of the device starts.
    EXPECT_EQ(LogText(device0.Log()), "+spo2-low@1=65 -spo2-low@13");
    // No data of device 3 began and ended at 13 s, the end coming from its Stop.
    EXPECT_EQ(LogText(device3.Log()), "+no-data@13 -no-data@13");

    // Every change of sound above, in order: Medium at 3 s, None at the pause, Medium when the
    // pause ended, Low after the stop, None once device 3 was no longer watched.
    const std::vector<AlarmPriority> expected = {AlarmPriority::Medium, AlarmPriority::None,
                                                 AlarmPriority::Medium, AlarmPriority::Low,
                                                 AlarmPriority::None};
    EXPECT_EQ(played, expected);
}

// The priority a device shows and sounds, from the reading that judged its
// conditions: SpO2 limit 70, pulse limit 180, delay 2 s, each case's
// high_below. The view and button show it at once; the sound after the delay.
TEST(AlarmPriorityTest, ReadingsFarBelowTheSpo2LimitAreHigh)
{
    struct Case
    {
        const char* what;
        // Points below the SpO2 limit at which an alarm becomes high: with 10 and limit 70, 60 is
        // the first High reading and 61 is still Medium.
        int highBelow;
        int spo2;
        bool valid;
        int pulse;
        AlarmPriority shown;
    };
    const Case cases[] = {
        {"no alarm", 10, 97, true, 72, AlarmPriority::None},
        {"one point below: medium", 10, 69, true, 72, AlarmPriority::Medium},
        {"nine points below: medium", 10, 61, true, 72, AlarmPriority::Medium},
        {"ten points below: high", 10, 60, true, 72, AlarmPriority::High},
        {"far below: high", 10, 40, true, 72, AlarmPriority::High},
        {"setting 5: five below is high", 5, 65, true, 72, AlarmPriority::High},
        {"setting 20: fifteen below is medium", 20, 55, true, 72, AlarmPriority::Medium},
        {"pulse far above its limit stays medium", 10, 97, true, 250, AlarmPriority::Medium},
        {"high SpO2 with a pulse alarm: the higher wins", 10, 50, true, 250, AlarmPriority::High},
        {"an invalid reading raises no SpO2 alarm", 10, 40, false, 72, AlarmPriority::None},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        ManualAlarmClock clock;
        std::vector<AlarmPriority> played;
        // A 2 s delay with sound on, one device slot, and the device at index 0.
        AlarmSettings settings{2, true};
        settings.spo2HighBelow = c.highBelow;
        AlarmCenter center(1, clock, settings, std::make_unique<RecordingSound>(&played));
        DeviceAlarms device(0);
        center.Watch(0, &device);
        device.Start(clock.Now());
        clock.Set(1);
        device.OnFrame(clock.Now(), c.valid);
        device.EvaluateLimits(clock.Now(), c.spo2, c.valid, c.pulse, AlarmLimits{});
        // At 1 s the priority shows at once, but the sound waits for the delay.
        center.Update();
        EXPECT_EQ(center.DevicePriority(0), c.shown) << "shown at once";
        EXPECT_EQ(center.Sounding(), AlarmPriority::None) << "within the delay";
        // At 3 s the condition has held for 2 s, the full delay, so the shown priority sounds.
        clock.Set(3);
        device.OnFrame(clock.Now(), c.valid);
        device.EvaluateLimits(clock.Now(), c.spo2, c.valid, c.pulse, AlarmLimits{});
        center.Update();
        EXPECT_EQ(center.Sounding(), c.shown) << "sounds after the delay";
    }
}

TEST(AlarmPriorityTest, FollowsTheReadingAndTechnicalAlarmsAreLow)
{
    ManualAlarmClock clock;
    // No sound output: this test checks only DevicePriority, never Sounding.
    AlarmCenter center(2, clock, AlarmSettings{}, nullptr);
    DeviceAlarms device(0);
    center.Watch(0, &device);
    EXPECT_EQ(center.DevicePriority(1), AlarmPriority::None) << "a device not watched";
    EXPECT_EQ(center.DevicePriority(7), AlarmPriority::None) << "no such device";
    device.Start(clock.Now());
    device.OnFrame(clock.Now(), true);
    // 58 and 60 come out High, 63 Medium and 75 None in this order, so the priority follows each
    // new reading instead of keeping the worst one.
    const std::pair<int, AlarmPriority> readings[] = {
        {58, AlarmPriority::High}, {63, AlarmPriority::Medium}, {60, AlarmPriority::High}, {75, AlarmPriority::None}};
    for (const auto& r : readings)
    {
        device.EvaluateLimits(clock.Now(), r.first, true, 72, AlarmLimits{});
        EXPECT_EQ(center.DevicePriority(0), r.second) << "SpO2 " << r.first;
    }
    // The probe comes off: Check probe after 10 s, low priority.
    for (int s = 1; s <= 10; ++s)
    {
        clock.Set(s);
        device.OnFrame(clock.Now(), false);
        device.Tick(clock.Now());
    }
    EXPECT_TRUE(device.IsActive(AlarmKind::CheckProbe));
    EXPECT_EQ(center.DevicePriority(0), AlarmPriority::Low);
}

TEST(AlarmPriorityTest, FlashingFollowsTheClock)
{
    // Lit halves over 4 s sampled every 50 ms: high 2 Hz, medium 0.5 Hz.
    struct Case
    {
        AlarmPriority priority;
        int changes;
    };
    // 80 samples from 0 to 3.95 s: a 2 Hz flash changes every 0.25 s, 15 times after the first
    // sample; a 0.5 Hz flash changes every 1 s, 3 times.
    const Case cases[] = {{AlarmPriority::High, 15}, {AlarmPriority::Medium, 3}, {AlarmPriority::Low, 0},
                          {AlarmPriority::None, 0}};
    for (const Case& c : cases)
    {
        int changes = 0;
        bool last = AlarmSignalLit(c.priority, ManualAlarmClock::At(0).tick);
        for (int i = 1; i < 80; ++i)
        {
            const bool lit = AlarmSignalLit(c.priority, ManualAlarmClock::At(i * 0.05).tick);
            // A bool counts as 0 or 1, so this adds one for each change between samples.
            changes += lit != last;
            last = lit;
        }
        EXPECT_EQ(changes, c.changes) << static_cast<int>(c.priority);
    }
    EXPECT_TRUE(AlarmSignalLit(AlarmPriority::Low, ManualAlarmClock::At(0.3).tick)) << "low is steady";
    EXPECT_FALSE(AlarmSignalLit(AlarmPriority::None, ManualAlarmClock::At(0).tick));
}

struct SettingsCase
{
    const char* what;
    std::string fileText;
    int delay;
    bool sound;
    // Defaults for the cases that set only delay and sound.
    int volume = ALARM_VOLUME_STANDARD;
    AlarmPreset preset = AlarmPreset::Defaults;
    int highBelow = 10;
};

TEST(AlarmSettingsTest, ValuesAndDefaults)
{
    // E.g. "trailing text": "5s" is no whole number, so the delay stays 10, while the test expects
    // "0 " to still turn the sound off; keys and preset names are compared case-sensitively.
    const SettingsCase cases[] = {
        {"no section: defaults", "[General]\nlanguage=x.lng\n", 10, true},
        {"both given", "[Alarms]\ndelay=25\nsound=0\n", 25, false},
        {"the range ends", "[Alarms]\ndelay=0\nsound=1\n", 0, true},
        {"60 is the most", "[Alarms]\ndelay=60\n", 60, true},
        {"61 is too long", "[Alarms]\ndelay=61\n", 10, true},
        {"negative", "[Alarms]\ndelay=-5\n", 10, true},
        {"not a number", "[Alarms]\ndelay=ten\nsound=yes\n", 10, true},
        {"trailing text", "[Alarms]\ndelay=5s\nsound=0 \n", 10, false},
        {"empty values", "[Alarms]\ndelay=\nsound=\n", 10, true},
        {"huge number", "[Alarms]\ndelay=99999999999999999999\n", 10, true},
        {"sound 2", "[Alarms]\nsound=2\n", 10, true},
        {"keys are case-sensitive", "[Alarms]\nDelay=5\nSOUND=0\n", 10, true},
        {"the first [Alarms] section counts", "[Alarms]\ndelay=5\n[Alarms]\ndelay=7\n", 5, true},
        {"volume and preset", "[Alarms]\nvolume=40\npreset=sleep\n", 10, true, 40, AlarmPreset::SleepClinical},
        {"the volume's range ends", "[Alarms]\nvolume=200\npreset=training\n", 10, true, 200,
         AlarmPreset::HypoxicTraining},
        {"volume out of range, unknown preset", "[Alarms]\nvolume=9\npreset=Sleep\n", 10, true},
        {"volume too loud", "[Alarms]\nvolume=201\npreset=\n", 10, true},
        {"high priority 15 points below", "[Alarms]\nhigh_below=15\n", 10, true, ALARM_VOLUME_STANDARD, AlarmPreset::Defaults, 15},
        {"high_below 1 and 100 are the ends", "[Alarms]\nhigh_below=1\n", 10, true, ALARM_VOLUME_STANDARD, AlarmPreset::Defaults, 1},
        {"high_below 100", "[Alarms]\nhigh_below=100\n", 10, true, ALARM_VOLUME_STANDARD, AlarmPreset::Defaults, 100},
        {"high_below 0: default", "[Alarms]\nhigh_below=0\n", 10, true, ALARM_VOLUME_STANDARD, AlarmPreset::Defaults, 10},
        {"high_below 101: default", "[Alarms]\nhigh_below=101\n", 10, true, ALARM_VOLUME_STANDARD, AlarmPreset::Defaults, 10},
        {"high_below not a number", "[Alarms]\nhigh_below=ten\n", 10, true, ALARM_VOLUME_STANDARD, AlarmPreset::Defaults, 10},
    };
    // One temporary directory; each case rewrites the same SpO2.ini.
    TempDir dir;
    for (const SettingsCase& c : cases)
    {
        SCOPED_TRACE(c.what);
        const std::string path = dir.File("SpO2.ini");
        // Written as UTF-16 bytes, the form the settings file takes.
        ASSERT_TRUE(WriteFileBytes(path, Utf16FileBytes(c.fileText)));
        const std::string before = ReadFileBytes(path);
        {
            CIniFile ini(path, false);
            const AlarmSettings settings = ReadAlarmSettings(ini);
            EXPECT_EQ(settings.delaySeconds, c.delay);
            EXPECT_EQ(settings.sound, c.sound);
            EXPECT_EQ(settings.volumePercent, c.volume);
            EXPECT_EQ(settings.preset, c.preset);
            EXPECT_EQ(settings.spo2HighBelow, c.highBelow);
            // Reading alone must not mark the settings modified.
            EXPECT_FALSE(ini.IsModified());
        }
        EXPECT_EQ(ReadFileBytes(path), before) << "reading changes nothing in the file";
    }
}

struct LimitsCase
{
    const char* what;
    std::string fileText;
    AlarmLimits device2;  // what slot index 1 reads
};

AlarmLimits Limits(int spo2Low, int pulseLow, int pulseHigh)
{
    // Only the three values this test compares are set; any other fields keep their defaults.
    AlarmLimits limits;
    limits.spo2Low = spo2Low;
    limits.pulseLow = pulseLow;
    limits.pulseHigh = pulseHigh;
    return limits;
}

TEST(AlarmSettingsTest, DeviceLimitsFallBackToThePresets)
{
    // Keys are named device<n> with n one more than the slot index, so slot 1 reads device2 keys.
    // A bad value keeps the preset's value, and a pulse_low of 20 is raised to MIN_PULSE_LOW_LIMIT
    // while 0 is kept.
    const LimitsCase cases[] = {
        {"nothing stored: the built-in limits", "", Limits(70, 0, 180)},
        {"the sleep preset without own limits", "[Alarms]\npreset=sleep\n", Limits(88, 40, 140)},
        {"the training preset", "[Alarms]\npreset=training\n", Limits(70, 0, 180)},
        {"own limits over the preset's",
         "[Alarms]\npreset=sleep\ndevice2.spo2_low=92\ndevice2.pulse_low=0\ndevice2.pulse_high=120\n",
         Limits(92, 0, 120)},
        {"another device's limits are not these",
         "[Alarms]\ndevice1.spo2_low=92\ndevice3.pulse_high=120\n", Limits(70, 0, 180)},
        {"bad values keep the preset's",
         "[Alarms]\npreset=sleep\ndevice2.spo2_low=0\ndevice2.pulse_low=x\ndevice2.pulse_high=255\n",
         Limits(88, 40, 140)},
        {"a low pulse no valid reading can pass is raised to one that can",
         "[Alarms]\ndevice2.pulse_low=20\n", Limits(70, MIN_PULSE_LOW_LIMIT, 180)},
    };
    TempDir dir;
    for (const LimitsCase& c : cases)
    {
        SCOPED_TRACE(c.what);
        const std::string path = dir.File("SpO2.ini");
        ASSERT_TRUE(WriteFileBytes(path, Utf16FileBytes(c.fileText)));
        CIniFile ini(path, false);
        EXPECT_EQ(ReadDeviceLimits(ini, 1), c.device2);
    }
}

TEST(AlarmSettingsTest, WrittenSettingsAndLimitsReadBackBesideUnknownKeys)
{
    TempDir dir;
    const std::string path = dir.File("SpO2.ini");
    // Unknown keys in Alarms and in another section must survive the writes.
    ASSERT_TRUE(WriteFileBytes(path, Utf16FileBytes("[Alarms]\nnote=kept\n[Other]\nx=1\n")));
    AlarmSettings settings;
    settings.delaySeconds = 4;
    settings.sound = false;
    settings.volumePercent = 60;
    settings.preset = AlarmPreset::HypoxicTraining;
    {
        CIniFile ini(path, false);
        WriteAlarmSettings(ini, settings);
        for (int device = 0; device < 4; ++device)
            WriteDeviceLimits(ini, device, Limits(80 + device, device == 3 ? 0 : 45, 150 + device));
    }
    CIniFile ini(path, false);
    const AlarmSettings read = ReadAlarmSettings(ini);
    EXPECT_EQ(read.delaySeconds, 4);
    EXPECT_FALSE(read.sound);
    EXPECT_EQ(read.volumePercent, 60);
    EXPECT_EQ(read.preset, AlarmPreset::HypoxicTraining);
    for (int device = 0; device < 4; ++device)
        EXPECT_EQ(ReadDeviceLimits(ini, device), Limits(80 + device, device == 3 ? 0 : 45, 150 + device));
    wxString text;
    EXPECT_TRUE(ini.GetString("Alarms", "note", text));
    EXPECT_EQ(text, "kept");
    EXPECT_TRUE(ini.GetString("Other", "x", text));
}

TEST(AlarmCenterTest, NewSettingsTakeEffectAtOnce)
{
    ManualAlarmClock clock;
    std::vector<AlarmPriority> played;
    auto sound = std::make_unique<RecordingSound>(&played);
    RecordingSound* output = sound.get();
    AlarmSettings settings;
    settings.delaySeconds = 10;
    settings.volumePercent = 50;
    AlarmCenter center(1, clock, settings, std::move(sound));
    // The volume reaches the output as soon as the center is built.
    EXPECT_EQ(output->volume, 50);
    DeviceAlarms device(0);
    center.Watch(0, &device);
    device.Start(clock.Now());
    device.EvaluateLimits(clock.Now(), 65, true, 80, AlarmLimits{}); // medium: less than 10 below
    // At 3 s the condition has held 3 s, less than the 10 s delay.
    clock.Set(3);
    center.Update();
    EXPECT_EQ(center.Sounding(), AlarmPriority::None) << "sounded before its delay";

    settings.delaySeconds = 2;
    settings.volumePercent = 150;
    // ChangeSettings judges again at once: the condition began 3 s ago, past the new 2 s delay,
    // and the new volume reaches the output.
    center.ChangeSettings(settings);
    EXPECT_EQ(center.Sounding(), AlarmPriority::Medium) << "the shorter delay had passed already";
    EXPECT_EQ(output->volume, 150);
    settings.sound = false;
    // Turning the sound off silences the alarm at once, although the condition still holds.
    center.ChangeSettings(settings);
    EXPECT_EQ(center.Sounding(), AlarmPriority::None);
}
} // namespace
