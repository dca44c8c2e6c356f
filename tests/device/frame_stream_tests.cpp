#include <gtest/gtest.h>

#include <tuple>
#include <vector>

#include "device/frame_stream.h"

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
