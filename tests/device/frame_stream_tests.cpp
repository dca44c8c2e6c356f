#include <gtest/gtest.h>

#include <algorithm>
#include <tuple>
#include <vector>

#include "device/frame_stream.h"
#include "sim_stream.h"

namespace
{
using Bytes = std::vector<uint8_t>;

Bytes Frame(int spo2, int pulse, int wave)
{
    return {0x80, static_cast<uint8_t>(wave), static_cast<uint8_t>((pulse & 0x80) ? 0x45 : 0x05),
            static_cast<uint8_t>(pulse & 0x7F), static_cast<uint8_t>(spo2)};
}

Bytes Join(std::initializer_list<Bytes> parts)
{
    Bytes out;
    for (const Bytes& p : parts)
        out.insert(out.end(), p.begin(), p.end());
    return out;
}

using Records = std::vector<std::tuple<int, int, int>>;

// SpO2, pulse and wave of each frame taken from the stream.
Records Feed(FrameStream& stream, const Bytes& bytes)
{
    Records got;
    stream.Feed(bytes.data(), static_cast<int>(bytes.size()), [&](const uint8_t* f) {
        const OxiPacket p = DecodeFrame(f);
        got.emplace_back(p.Spo2(), p.PulseRate(), p.Wave());
    });
    return got;
}
} // namespace

TEST(FrameStream, FramesSplitAnywhereComeOutWhole)
{
    const Bytes stream = Join({{0x12, 0x80}, Frame(97, 60, 1), Frame(96, 200, 2), Frame(95, 62, 3), {0x81}});
    for (size_t a = 0; a <= stream.size(); ++a)
    {
        for (size_t b = a; b <= stream.size(); ++b)
        {
            SCOPED_TRACE(testing::Message() << "pieces end at " << a << " and " << b);
            FrameStream s;
            auto got = Feed(s, Bytes(stream.begin(), stream.begin() + a));
            for (const auto& r : Feed(s, Bytes(stream.begin() + a, stream.begin() + b)))
                got.push_back(r);
            for (const auto& r : Feed(s, Bytes(stream.begin() + b, stream.end())))
                got.push_back(r);
            EXPECT_EQ(got, (Records{{97, 60, 1}, {96, 200, 2}, {95, 62, 3}}));
            EXPECT_EQ(s.DroppedFrames(), 0u);
        }
    }
}

// Bytes lost where a frame was only begun: without the mark, the two bytes
// of frame B and the last three of frame C pass the sync test together and
// make a record the device never sent.
TEST(FrameStream, GapNeverJoinsBytesFromBothSides)
{
    const Bytes a = Frame(88, 70, 10), b = Frame(88, 71, 11), c = Frame(40, 99, 12), d = Frame(88, 73, 13);
    const Bytes before = Join({a, {b[0], b[1]}});
    const Bytes lost = Join({{b[2], b[3], b[4]}, {c[0], c[1]}});
    const Bytes after = Join({{c[2], c[3], c[4]}, d});

    struct Case
    {
        const char* what;
        bool marked;
        Records expected;
        uint64_t dropped;
    } cases[] = {
        {"gap marked", true, {{88, 70, 10}, {88, 73, 13}}, 2},
        {"gap not marked: C's values with B's wave", false, {{88, 70, 10}, {40, 99, 11}, {88, 73, 13}}, 0},
    };
    for (const Case& k : cases)
    {
        SCOPED_TRACE(k.what);
        FrameStream s;
        auto got = Feed(s, before);
        if (k.marked)
            s.MarkGap(CountFrameStarts(lost.data(), static_cast<int>(lost.size())));
        for (const auto& r : Feed(s, after))
            got.push_back(r);
        EXPECT_EQ(got, k.expected);
        EXPECT_EQ(s.DroppedFrames(), k.dropped);
    }

    FrameStream s;
    Feed(s, before);
    s.MarkGap(1);
    s.Reset();
    EXPECT_EQ(s.DroppedFrames(), 0u);
    EXPECT_EQ(Feed(s, d), (Records{{88, 73, 13}}));
}

// A stream judged over time: a device's frames, also with its noise, a weak
// signal or the probe off, all pass; random bytes or a line of 0xFF after
// them stop the frames within a block or two, and frames that follow are
// let through again once the stream has been plausible for a while.
TEST(FrameStream, OnlyAPlausibleStreamPassesItsFrames)
{
    struct Segment
    {
        std::vector<uint8_t> bytes;
        int minOut, maxOut;  // frames passed on from these bytes
    };
    auto device = [](SimOptions o, int frames, int skip = 0) {
        const std::vector<uint8_t> bytes = SimulatedBytes(o, frames, skip);
        int count = 0;
        ScanFrames(bytes.data(), static_cast<int>(bytes.size()), [&](const uint8_t*) { ++count; });
        return Segment{bytes, count, count};
    };
    // A device again after the stream was refused: held back until it has
    // been plausible for STREAM_TRUST_BLOCKS blocks, one more for the block
    // the garbage ended in.
    auto deviceAgain = [](int frames) {
        const int held = (STREAM_TRUST_BLOCKS + 1) * STREAM_CHECK_BYTES / FRAME_SIZE;
        return Segment{SimulatedBytes(SimScenario(SimTrend::Steady), frames), frames - held, frames};
    };
    // Frames that look synced in the block or two of random bytes before the
    // stream is refused: about one in 36 bytes.
    const int leak = 6;

    struct Case
    {
        const char* what;
        std::vector<Segment> segments;
    } cases[] = {
        {"a device, steady", {device(SimScenario(SimTrend::Steady), 3000, 2)}},
        {"a device with noise after every third frame", {device(SimScenario(SimTrend::Steady, 100, true), 3000, 3)}},
        {"a device with its probe off", {device(SimScenario(SimTrend::ProbeOff), 3000)}},
        {"a device with a weak signal and noise", {device(SimScenario(SimTrend::Desat, 5, true, 7), 3000, 1)}},
        {"random bytes from the start", {{RandomBytes(20000, 1), 0, leak}}},
        {"a device, then random bytes, then the device again",
         {device(SimScenario(SimTrend::Steady), 100), {RandomBytes(20000, 2), 0, leak}, deviceAgain(200)}},
        {"a device, then a line of 0xFF, then the device again",
         {device(SimScenario(SimTrend::Steady), 100), {std::vector<uint8_t>(5000, 0xFF), 0, 0}, deviceAgain(200)}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        FrameStream stream;
        for (size_t n = 0; n < c.segments.size(); ++n)
        {
            const Segment& seg = c.segments[n];
            int out = 0;
            // In pieces as a port delivers them.
            for (size_t at = 0; at < seg.bytes.size(); at += 23)
            {
                const int length = static_cast<int>(std::min<size_t>(23, seg.bytes.size() - at));
                stream.Feed(seg.bytes.data() + at, length, [&](const uint8_t*) { ++out; });
            }
            EXPECT_GE(out, seg.minOut) << "segment " << n;
            EXPECT_LE(out, seg.maxOut) << "segment " << n;
        }
        const bool endsWithDevice = c.segments.back().maxOut > leak;
        EXPECT_EQ(stream.IsPlausible(), endsWithDevice);
    }
}
