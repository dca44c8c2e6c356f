/*
 * Checks ComputeRecordingFigures against recordings built second by second from stretches of fixed
 * SpO2 and pulse, with every expected figure worked out by hand. Recording turns each stretch into
 * one OxiPacket per second, and the flag byte marks seconds without a reading. The cases cover
 * means and extremes, time below 90 and 80 %, the hypoxic dose, and 3- and 4-point desaturation
 * events with their hourly rates and mean durations. A last test checks that HeldRecords of a ring
 * that went round returns exactly its capacity, from Get(0) to Latest.
 */
#include <gtest/gtest.h>

#include <vector>

#include "session/recording_figures.h"
#include "session_test_support.h"

namespace
{
struct Stretch
{
    int seconds;
    int spo2;
    int pulse;
    uint8_t flags = 0; // OXI_FLAG_3 / OXI_FLAG_4 make the stretch invalid
};

std::vector<OxiPacket> Recording(const std::vector<Stretch>& stretches)
{
    std::vector<OxiPacket> out;
    for (const Stretch& s : stretches)
        for (int i = 0; i < s.seconds; ++i)
            out.push_back(OxiPacket{{s.flags, 0x50, 20, static_cast<uint8_t>(s.pulse),
                                     static_cast<uint8_t>(s.spo2)}});
    return out;
}

constexpr uint8_t NO_READING = OXI_FLAG_3;

// One case's figures in RecordingFigures' order; odi3 and odi4 are events per hour of valid time.
struct Expected
{
    std::size_t valid;
    double spo2Mean;
    int spo2Min;
    double pulseMean;
    int pulseMin, pulseMax;
    std::size_t t90, t80;
    double dose;
    int events3, events4;
    double odi3, odi4;
    double duration3, duration4;
};
} // namespace

// Every expected figure below is worked out by hand from the stretches.
TEST(RecordingFigures, SyntheticRecordings)
{
    struct Case
    {
        const char* what;
        std::vector<Stretch> stretches;
        Expected e;
    };
    // Worked numbers: the 3-point dip gives an SpO2 sum of 585 × 96 + 15 × 93 = 57555, and one
    // event in 600 valid seconds is 6 per hour. The dose adds 90 minus SpO2 for each second below
    // 90 and divides by 60, so 12 s at 78 give 144 / 60. A second at exactly 90 adds nothing to
    // T90. Invalid seconds leave the valid time, so one event in 270 s is 3600 / 270 per hour, and
    // an invalid second splitting a dip into 6 + 6 s leaves both under the 10 s an event needs.
    const Case cases[] = {
        {"steady 96 % for 10 minutes",
         {{600, 96, 70}},
         {600, 96, 96, 70, 70, 70, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
        {"one 3-point dip of 15 s: an event of depth 3 only",
         {{300, 96, 70}, {15, 93, 90}, {285, 96, 70}},
         {600, 57555 / 600.0, 93, 42300 / 600.0, 70, 90, 0, 0, 0, 1, 0, 6, 0, 15, 0}},
        {"one deep dip to 78 % of 12 s: both depths, T90, T80 and dose",
         {{300, 96, 70}, {12, 78, 100}, {288, 96, 70}},
         {600, 57384 / 600.0, 78, 42360 / 600.0, 70, 100, 12, 12, 12 * 12 / 60.0, 1, 1, 6, 6, 12,
          12}},
        {"a dip of exactly 10 s counts",
         {{300, 96, 70}, {10, 92, 70}, {290, 96, 70}},
         {600, 57560 / 600.0, 92, 70, 70, 70, 0, 0, 0, 1, 1, 6, 6, 10, 10}},
        {"a dip of 9 s is no event but counts in T90 and the dose",
         {{300, 96, 70}, {9, 85, 70}, {291, 96, 70}},
         {600, 57501 / 600.0, 85, 70, 70, 70, 9, 0, 9 * 5 / 60.0, 0, 0, 0, 0, 0, 0}},
        {"invalid seconds leave the valid time and the baseline",
         {{120, 96, 70}, {30, 0, 0, NO_READING}, {20, 92, 70}, {130, 96, 70}},
         {270, 25840 / 270.0, 92, 70, 70, 70, 0, 0, 0, 1, 1, 3600 / 270.0, 3600 / 270.0, 20, 20}},
        {"an invalid second splits a dip into two short ones; its values count nowhere",
         {{120, 96, 70}, {6, 90, 70}, {1, 50, 200, OXI_FLAG_4}, {6, 90, 70}, {67, 96, 70}},
         {199, 19032 / 199.0, 90, 70, 70, 70, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
        {"seconds of an earlier event stay out of the next baseline",
         {{120, 96, 70}, {20, 92, 70}, {5, 96, 70}, {20, 92, 70}, {35, 96, 70}},
         {200, 95.2, 92, 70, 70, 70, 0, 0, 0, 2, 2, 36, 36, 20, 20}},
        {"a dip at the very start has no baseline",
         {{15, 85, 70}, {45, 96, 70}},
         {60, (15 * 85 + 45 * 96) / 60.0, 85, 70, 70, 70, 15, 0, 15 * 5 / 60.0, 0, 0, 0, 0, 0, 0}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // The second 92 % dip still counts as 4 points down because the first dip's seconds stay
        // out of its baseline of 96; a dip at the very start has no earlier seconds, so it makes
        // no event.
        const auto records = Recording(c.stretches);
        const RecordingFigures f = ComputeRecordingFigures(records);
        const Expected& e = c.e;
        EXPECT_EQ(f.recordSeconds, records.size());
        ASSERT_TRUE(f.HasValidData());
        EXPECT_EQ(f.validSeconds, e.valid);
        EXPECT_NEAR(f.spo2Mean, e.spo2Mean, 1e-9);
        EXPECT_EQ(f.spo2Min, e.spo2Min);
        EXPECT_NEAR(f.pulseMean, e.pulseMean, 1e-9);
        EXPECT_EQ(f.pulseMin, e.pulseMin);
        EXPECT_EQ(f.pulseMax, e.pulseMax);
        EXPECT_EQ(f.t90Seconds, e.t90);
        EXPECT_EQ(f.t80Seconds, e.t80);
        // T90Share divides the below-90 time by valid seconds, not by all recorded seconds.
        EXPECT_NEAR(f.T90Share(), double(e.t90) / e.valid, 1e-12);
        EXPECT_NEAR(f.hypoxicDose, e.dose, 1e-9);
        EXPECT_EQ(f.odi3.events, e.events3);
        EXPECT_EQ(f.odi4.events, e.events4);
        EXPECT_NEAR(f.odi3.perHour, e.odi3, 1e-9);
        EXPECT_NEAR(f.odi4.perHour, e.odi4, 1e-9);
        EXPECT_NEAR(f.odi3.meanDurationSeconds, e.duration3, 1e-9);
        EXPECT_NEAR(f.odi4.meanDurationSeconds, e.duration4, 1e-9);
    }
}

TEST(RecordingFigures, NoValidSecondSaysSo)
{
    // No records, only flagged seconds, or readings of 34 % SpO2 or a pulse of 20 all leave no
    // valid second.
    for (const auto& stretches : {std::vector<Stretch>{},
                                  std::vector<Stretch>{{50, 0, 0, NO_READING}},
                                  std::vector<Stretch>{{50, 34, 70}, {50, 96, 20}}})
    {
        const auto records = Recording(stretches);
        const RecordingFigures f = ComputeRecordingFigures(records);
        EXPECT_EQ(f.recordSeconds, records.size());
        EXPECT_EQ(f.validSeconds, 0u);
        EXPECT_FALSE(f.HasValidData());
        EXPECT_EQ(f.odi3.events, 0);
    }
}

TEST(RecordingFigures, HeldRecordsOfARingThatWentRound)
{
    TestRing t;
    // Five records more than the ring holds, so it has gone round.
    for (int i = 0; i < RING_CAPACITY + 5; ++i)
        t.Add(i < 10 ? 50 : 96, 60 + i % 50);
    const auto held = HeldRecords(t.ring);
    ASSERT_EQ(held.size(), static_cast<std::size_t>(RING_CAPACITY));
    // Neighbouring records differ in pulse (60 + i % 50), so matching pulses pin the order from
    // Get(0) to Latest.
    EXPECT_EQ(held.front().PulseRate(), t.ring.Get(0)->PulseRate());
    EXPECT_EQ(held.back().PulseRate(), t.ring.Latest()->PulseRate());
}
