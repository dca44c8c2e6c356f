// The alarm signal played for real, to a private sound server whose null
// sink is recorded and analysed.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>

#include "alarm/alarm_center.h"
#include "alarm/alarm_sound.h"
#include "private_sound_server.h"
#include "signal_pulses.h"
#include "test_support.h"

namespace
{
// Ms below divides sample counts by this rate, so RATE recorded samples are 1000 ms on the
// timeline FindPulses uses.
constexpr int RATE = PrivateSoundServer::RECORD_RATE;

// Converts a count from RecordedSamples into milliseconds since recording began, so moments noted
// during a test can be compared with pulse start times.
double Ms(size_t samples)
{
    return samples * 1000.0 / RATE;
}

class AlarmSoundTest : public ::testing::Test
{
protected:
    // The order matters: PULSE_SERVER must point at the private server before any sound output is
    // created in the test body, and recording starts before that body runs. A failed step ends the
    // test and prints the server log.
    void SetUp() override
    {
        ASSERT_TRUE(server.Start()) << server.Log();
        setenv("PULSE_SERVER", server.Address().c_str(), 1);
        ASSERT_TRUE(server.StartRecording()) << server.Log();
    }

    // Lets ms of sound be recorded, calling tick meanwhile.
    bool RecordFor(double ms, const std::function<void()>& tick = [] {})
    {
        // The target is an absolute sample count, so waiting depends on how much sound the server
        // has recorded, not on wall time. The 5000 ms slack on the timeout makes a slow server
        // fail the wait instead of hanging.
        const size_t until = server.RecordedSamples() + static_cast<size_t>(ms * RATE / 1000);
        return WaitFor(
            [&] {
                // tick runs on every poll so that device frames and center updates continue while
                // sound is recorded.
                tick();
                return server.RecordedSamples() >= until;
            },
            static_cast<int>(ms) + 5000);
    }

    static bool SilentBetween(const std::vector<SignalPulse>& pulses, double fromMs, double toMs)
    {
        for (const SignalPulse& p : pulses)
        {
            // Overlap test: a pulse that only touches fromMs or toMs at its edge does not count as
            // sound in the range.
            if (p.startMs < toMs && p.startMs + p.lengthMs > fromMs)
                return false;
        }
        return true;
    }

    // The pulses of the first burst that starts within [fromMs, toMs].
    static std::vector<SignalPulse> BurstStartingBetween(const std::vector<SignalPulse>& pulses,
                                                         double fromMs, double toMs)
    {
        for (const auto& burst : GroupBursts(pulses))
        {
            // The range is closed at both ends. When no burst matches, the empty vector makes the
            // size checks fail without indexing into nothing.
            if (burst[0].startMs >= fromMs && burst[0].startMs <= toMs)
                return burst;
        }
        return {};
    }

    PrivateSoundServer server;
};

TEST_F(AlarmSoundTest, PhysiologicalAlarmSoundsAfterTheDelayPausesAndComesBackOnANewCondition)
{
    SystemAlarmClock clock;
    AlarmCenter center(4, clock, AlarmSettings{2, true}, MakeAlarmSoundOutput());
    // Waiting for Ready keeps connection time out of the recorded timings that follow.
    ASSERT_TRUE(WaitFor([&] { return center.SoundState() == SoundServerState::Ready; }, 10000));
    DeviceAlarms device(0);
    center.Watch(0, &device);
    device.Start(clock.Now());
    center.Update();
    // Frames keep coming, as from a device.
    auto tick = [&] {
        device.OnFrame(clock.Now(), true);
        device.Tick(clock.Now());
        center.Update();
    };
    // 300 ms of recording with frames arriving, before any condition exists.
    ASSERT_TRUE(RecordFor(300, tick));

    const size_t conditionAt = server.RecordedSamples();
    // The two EvaluateLimits calls differ only in the fourth argument, 80 here and 200 later. The
    // test treats the second call as a new condition.
    device.EvaluateLimits(clock.Now(), 65, true, 80, AlarmLimits{});
    center.Update();
    // 3500 ms covers both the silent delay and the window from 1900 to 2700 ms after the condition
    // in which the first burst is expected.
    ASSERT_TRUE(RecordFor(3500, tick));
    const size_t pauseAt = server.RecordedSamples();
    center.ToggleAudioPause();
    ASSERT_TRUE(RecordFor(2000, tick));
    const size_t newConditionAt = server.RecordedSamples();
    device.EvaluateLimits(clock.Now(), 65, true, 200, AlarmLimits{});
    center.Update();
    // A new condition must clear the audio pause by itself, without another toggle.
    EXPECT_FALSE(center.IsAudioPaused());
    ASSERT_TRUE(RecordFor(1500, tick));

    // Pulse times count from the first recorded sample, the same origin that Ms applies to the
    // saved sample counts.
    const std::vector<SignalPulse> pulses = FindPulses(server.StopRecording(), RATE);
    const double condition = Ms(conditionAt);
    EXPECT_TRUE(SilentBetween(pulses, 0, condition + 1800)) << "silent before the delay";
    const auto first = BurstStartingBetween(pulses, condition + 1900, condition + 2700);
    EXPECT_EQ(first.size(), 3u) << "the medium-priority burst once the delay has passed";
    // The 300 ms after pausing allows a pulse already playing to finish before silence is
    // required.
    EXPECT_TRUE(SilentBetween(pulses, Ms(pauseAt) + 300, Ms(newConditionAt))) << "silent during the pause";
    const auto after = BurstStartingBetween(pulses, Ms(newConditionAt), Ms(newConditionAt) + 600);
    EXPECT_EQ(after.size(), 3u) << "the burst again at once after a new condition";
}

TEST_F(AlarmSoundTest, TechnicalAlarmSoundsTheLowPrioritySignal)
{
    std::unique_ptr<AlarmSoundOutput> sound = MakeAlarmSoundOutput();
    ASSERT_TRUE(WaitFor([&] { return sound->State() == SoundServerState::Ready; }, 10000));
    const size_t startAt = server.RecordedSamples();
    sound->Play(AlarmPriority::Low);
    ASSERT_TRUE(RecordFor(4000));
    sound->Play(AlarmPriority::None);

    const std::vector<SignalPulse> pulses = FindPulses(server.StopRecording(), RATE);
    const auto burst = BurstStartingBetween(pulses, Ms(startAt), Ms(startAt) + 600);
    ASSERT_EQ(burst.size(), 2u);
    // 350 ms from start to start is a 200 ms pulse plus a 150 ms gap.
    EXPECT_NEAR(burst[1].startMs - burst[0].startMs, 350, 30);
    // Checking from 300 ms after the second pulse starts, past its end, up to 3900 ms after
    // playing began, requires no next burst in that span.
    EXPECT_TRUE(SilentBetween(pulses, burst[1].startMs + 300, Ms(startAt) + 3900))
        << "a long interval before the next burst";
}

TEST(AlarmSoundWithoutServerTest, ReportsUnavailableAndNeverBlocks)
{
    TempDir dir;
    // A socket path in an empty temporary directory, where no server listens, so each connection
    // attempt fails.
    setenv("PULSE_SERVER", ("unix:" + dir.File("no-server")).c_str(), 1);
    const auto start = std::chrono::steady_clock::now();
    {
        // The block limits the output's lifetime, so its destruction falls inside the timed span.
        std::unique_ptr<AlarmSoundOutput> sound = MakeAlarmSoundOutput();
        sound->Play(AlarmPriority::Medium);
        EXPECT_TRUE(WaitFor([&] { return sound->State() == SoundServerState::Unavailable; }, 5000));
        sound->Play(AlarmPriority::None);
    }
    // The wait above may take up to 5 s, which leaves under one second for teardown.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(6))
        << "ending the output does not wait for the next attempt";
}
} // namespace
