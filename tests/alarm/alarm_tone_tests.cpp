#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

#include "alarm/alarm_tones.h"
#include "signal_pulses.h"

namespace
{
constexpr int RATE = 44100;

std::vector<int16_t> Generate(AlarmToneGenerator& generator, double seconds)
{
    std::vector<int16_t> samples(static_cast<size_t>(seconds * RATE));
    // Filled in uneven pieces, as a sound server asks for them.
    size_t done = 0;
    for (size_t piece = 1; done < samples.size(); piece = piece * 3 % 4097 + 1)
    {
        const size_t n = std::min(piece, samples.size() - done);
        generator.Fill(samples.data() + done, n);
        done += n;
    }
    return samples;
}

struct PatternCase
{
    const char* what;
    AlarmPriority priority;
    double seconds;
    size_t bursts;
    size_t pulsesPerBurst;
    double burstPeriodMs;
};

TEST(AlarmToneTest, PatternsOfThePriorities)
{
    const PatternCase cases[] = {
        {"high: bursts of five, every 3 s", AlarmPriority::High, 8.5, 3, 5, 3000},
        {"medium: bursts of three, every 5 s", AlarmPriority::Medium, 11, 3, 3, 5000},
        {"low: bursts of two, every 16 s", AlarmPriority::Low, 17, 2, 2, 16000},
    };
    for (const PatternCase& c : cases)
    {
        SCOPED_TRACE(c.what);
        AlarmToneGenerator generator(RATE);
        generator.SetPriority(c.priority);
        const std::vector<int16_t> samples = Generate(generator, c.seconds);
        const auto bursts = GroupBursts(FindPulses(samples, RATE));
        ASSERT_EQ(bursts.size(), c.bursts);
        for (size_t b = 0; b < bursts.size(); ++b)
        {
            ASSERT_EQ(bursts[b].size(), c.pulsesPerBurst);
            EXPECT_NEAR(bursts[b][0].startMs, b * c.burstPeriodMs, 10) << "burst " << b;
            for (size_t p = 0; p < bursts[b].size(); ++p)
            {
                // 200 ms pulses 150 ms apart; the ramps are below the threshold
                // for a few milliseconds.
                EXPECT_NEAR(bursts[b][p].lengthMs, 200, 15);
                EXPECT_NEAR(bursts[b][p].startMs - bursts[b][0].startMs, p * 350.0, 10);
            }
        }

        // A moderate, fixed level: peaks at a quarter of full scale.
        const int16_t peak = *std::max_element(samples.begin(), samples.end(),
                                               [](int16_t a, int16_t b) { return std::abs(a) < std::abs(b); });
        EXPECT_NEAR(std::abs(peak), 32767 * ALARM_PEAK_LEVEL, 200);

        // Inside a pulse: the fundamental is strong, its harmonics present, a
        // frequency between them absent.
        const double f0 = AlarmPatternOf(c.priority).fundamentalHz;
        EXPECT_GE(f0, 300);
        EXPECT_LE(f0, 1000);
        const int16_t* pulse = samples.data() + static_cast<size_t>(0.05 * RATE);
        const size_t length = static_cast<size_t>(0.1 * RATE);
        EXPECT_GT(ToneShare(pulse, length, RATE, f0), 0.2);
        for (int h = 2; h <= 5; ++h)
            EXPECT_GT(ToneShare(pulse, length, RATE, f0 * h), 0.02) << "harmonic " << h;
        EXPECT_LT(ToneShare(pulse, length, RATE, f0 * 1.5), 0.005);
    }
}

TEST(AlarmToneTest, SilenceAndChangesOfPriority)
{
    AlarmToneGenerator generator(RATE);
    const std::vector<int16_t> quiet = Generate(generator, 1);
    EXPECT_TRUE(std::all_of(quiet.begin(), quiet.end(), [](int16_t s) { return s == 0; }));

    // Half way into a medium burst the priority changes to low: the low
    // signal starts at once with its first pulse.
    generator.SetPriority(AlarmPriority::Medium);
    Generate(generator, 0.5);
    generator.SetPriority(AlarmPriority::Low);
    const auto low = GroupBursts(FindPulses(Generate(generator, 3), RATE));
    ASSERT_EQ(low.size(), 1u);
    EXPECT_EQ(low[0].size(), 2u);
    EXPECT_LT(low[0][0].startMs, 10);

    // Setting the same priority again keeps the pattern running.
    generator.SetPriority(AlarmPriority::Low);
    EXPECT_TRUE(FindPulses(Generate(generator, 3), RATE).empty()) << "still in the interval";
}

TEST(AlarmToneTest, VolumeScalesThePeaks)
{
    struct VolumeCase
    {
        int percent;
        double peakLevel;  // of full scale
    };
    const VolumeCase cases[] = {{100, ALARM_PEAK_LEVEL}, {50, ALARM_PEAK_LEVEL / 2}, {200, ALARM_PEAK_LEVEL * 2},
                                {5, ALARM_PEAK_LEVEL * ALARM_VOLUME_MIN / 100}, {900, ALARM_PEAK_LEVEL * 2}};
    for (const VolumeCase& c : cases)
    {
        SCOPED_TRACE(c.percent);
        AlarmToneGenerator generator(RATE);
        generator.SetVolume(c.percent);
        generator.SetPriority(AlarmPriority::Medium);
        const std::vector<int16_t> samples = Generate(generator, 1);
        int peak = 0;
        for (int16_t s : samples)
            peak = std::max(peak, std::abs(static_cast<int>(s)));
        EXPECT_NEAR(peak, 32767 * c.peakLevel, 200);
    }
}
} // namespace
