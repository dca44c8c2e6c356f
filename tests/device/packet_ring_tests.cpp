/*
 * Tests the decoding of 5-byte oximeter frames and the ring that keeps at most one decoded record
 * per second. The OxiFrame tests cover the frame layout, sync detection, reading validity and the
 * scanner that finds frames in a byte stream. The PacketRing tests drive a CPacketRing through a
 * FakeClock whose time they set by hand, so each Decode lands in a chosen second. They then check
 * which frames become stored records, how the ring wraps at capacity and what Clear keeps.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "device/packet_ring.h"

namespace
{
// A clock the test moves by hand.
struct FakeClock
{
    // A fixed starting second; tests add to it before a Decode to move into a new second.
    int64_t now = 1'700'000'000;
    CPacketRing::Clock Fn()
    {
        // The lambda reads now on every call, so later changes reach the ring; it captures this,
        // so the FakeClock must outlive the ring.
        return [this] { return now; };
    }
};

// A frame built straight from the wire layout, so the tests read like the
// device's documentation.
std::vector<uint8_t> Frame(int spo2, int pulse, int wave = 64, int bar = 5, int flags0 = 0, int flags2 = 0)
{
    // Pulse bit 7 moves to byte 2 bit 6 and byte 3 keeps the low seven bits, so Frame(98, 200)
    // gives byte 2 = 0x45 and byte 3 = 0x48. Wave and SpO2 above 127 would set bit 7 outside byte
    // 0 and make the frame unsynced.
    return {static_cast<uint8_t>(0x80 | flags0), static_cast<uint8_t>(wave),
            static_cast<uint8_t>(flags2 | ((pulse & 0x80) ? 0x40 : 0) | bar),
            static_cast<uint8_t>(pulse & 0x7F), static_cast<uint8_t>(spo2)};
}

// Either flag set in byte 2 makes IsValidReading refuse the frame.
constexpr uint8_t FRAME_BIT_FLAG3 = 0x10;  // frame byte 2 bit 4
constexpr uint8_t FRAME_BIT_FLAG4 = 0x20;  // frame byte 2 bit 5
} // namespace

// In the first case, bar 5 becomes the high nibble 0x50 of record byte 1, and wave 16, pulse 72
// and SpO2 96 land in record bytes 2 to 4. In the second case, byte 2 bit 6 adds 0x80 to pulse
// 0x48, giving 200.
TEST(OxiFrame, DecodesTheWireLayout)
{
    struct Case
    {
        const char* what;
        std::vector<uint8_t> frame;
        uint8_t recordBytes[5];
    } cases[] = {
        {"plain reading", {0x80, 0x10, 0x05, 0x48, 0x60}, {0x00, 0x50, 16, 72, 96}},
        {"pulse bit 7 comes from byte 2 bit 6", {0x80, 0x00, 0x40, 0x48, 0x60}, {0x00, 0x00, 0, 200, 96}},
        {"beat and carried bits of byte 0", {0xFF, 0x7F, 0x00, 0x00, 0x00}, {0x07, 0x0F, 127, 0, 0}},
        {"flags 3 and 4 from byte 2", {0x80, 0x00, 0x3F, 0x7F, 0x7F}, {0x18, 0xF0, 0, 127, 127}},
        {"everything set", {0xFF, 0x7F, 0x7F, 0x7F, 0x7F}, {0x1F, 0xFF, 127, 255, 127}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        // Each table frame must pass sync first, because only synced frames are expected to be
        // decoded.
        ASSERT_TRUE(IsFrameSynced(c.frame.data()));
        const OxiPacket p = DecodeFrame(c.frame.data());
        EXPECT_EQ(0, std::memcmp(p.bytes, c.recordBytes, 5));
    }

    const uint8_t sample[] = {0x80, 0x10, 0x05, 0x48, 0x60};
    const OxiPacket p = DecodeFrame(sample);
    EXPECT_EQ(0, p.Flags());
    EXPECT_EQ(5, p.BarLevel());
    EXPECT_EQ(16, p.Wave());
    EXPECT_EQ(72, p.PulseRate());
    EXPECT_EQ(96, p.Spo2());
    EXPECT_FALSE(p.Beat());
    // 0xC0 is the sync bit plus bit 6, and Beat reads bit 6.
    const uint8_t beat[] = {0xC0, 0, 0, 0, 0};
    EXPECT_TRUE(DecodeFrame(beat).Beat());
}

// A frame is synced only if byte 0 has bit 7 and none of bytes 1 to 4 do.
TEST(OxiFrame, SyncNeedsBit7OnlyOnTheFirstByte)
{
    struct Case
    {
        const char* what;
        uint8_t frame[5];
        bool synced;
    } cases[] = {
        {"good", {0x80, 0, 0, 0, 0}, true},
        {"first byte without bit 7", {0x7F, 0, 0, 0, 0}, false},
        {"bit 7 in byte 1", {0x80, 0x80, 0, 0, 0}, false},
        {"bit 7 in byte 2", {0x80, 0, 0x80, 0, 0}, false},
        {"bit 7 in byte 3", {0x80, 0, 0, 0x80, 0}, false},
        {"bit 7 in byte 4", {0x80, 0, 0, 0, 0x80}, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.synced, IsFrameSynced(c.frame)) << c.what;
}

// A reading is valid only when pulse and SpO2 are both at least 35 and flags 3 and 4 are clear.
// Bits carried in byte 0 (flags0 0x30) do not count, a pulse rebuilt above 127 is accepted, and a
// null packet is refused.
TEST(OxiFrame, ValidReading)
{
    struct Case
    {
        const char* what;
        std::vector<uint8_t> frame;
        bool valid;
    } cases[] = {
        {"normal", Frame(98, 70), true},
        {"both at the minimum", Frame(35, 35), true},
        {"pulse 34", Frame(98, 34), false},
        {"SpO2 34", Frame(34, 70), false},
        {"flag 3", Frame(98, 70, 64, 5, 0, FRAME_BIT_FLAG3), false},
        {"flag 4", Frame(98, 70, 64, 5, 0, FRAME_BIT_FLAG4), false},
        {"carried flags 0 and 1 do not matter", Frame(98, 70, 64, 5, 0x30), true},
        {"pulse above 127", Frame(98, 200), true},
    };
    for (const auto& c : cases)
    {
        const OxiPacket p = DecodeFrame(c.frame.data());
        EXPECT_EQ(c.valid, IsValidReading(&p)) << c.what;
    }
    EXPECT_FALSE(IsValidReading(nullptr));
}

// ScanFrames returns how many bytes the caller may drop and keeps up to four trailing bytes that
// could still start a frame. For "noise only", six 0xFF bytes give 6 - 4 = 2 consumed. For the
// sync byte followed by a sync byte, offset 0 fails because byte 1 has bit 7, and the frame is
// found at offset 1.
TEST(OxiFrame, ScanSkipsUnsyncedBytesAndKeepsTheTail)
{
    struct Case
    {
        const char* what;
        std::vector<uint8_t> buf;
        int consumed;
        std::vector<int> framesAt;
    } cases[] = {
        {"two zero bytes before a frame", {0, 0, 0x80, 0x10, 0x05, 0x48, 0x60}, 7, {2}},
        {"four bytes of the next frame stay",
         {0x80, 1, 2, 3, 4, 0x81, 1, 2, 3},
         5,
         {0}},
        {"stream starting mid-frame", {0x05, 0x48, 0x60, 0x80, 1, 2, 3, 4, 0x80, 1, 2, 3, 4}, 13, {3, 8}},
        {"a sync byte followed by another sync byte", {0x80, 0x80, 1, 2, 3, 4}, 6, {1}},
        {"too short to hold a frame", {0x80, 1, 2, 3}, 0, {}},
        {"noise only", {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}, 2, {}},
        {"empty", {}, 0, {}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        std::vector<int> seen;
        const int consumed = ScanFrames(c.buf.data(), static_cast<int>(c.buf.size()),
                                        [&](const uint8_t* f) { seen.push_back(static_cast<int>(f - c.buf.data())); });
        EXPECT_EQ(c.consumed, consumed);
        EXPECT_EQ(c.framesAt, seen);
    }
}

// A refused frame changes neither Count nor Current and does not use up its second.
TEST(PacketRing, DecodeRefusesUnsyncedFramesWithoutChange)
{
    FakeClock clock;
    // The ring takes the construction second as its last store time, so the clock moves on before
    // the first Decode.
    CPacketRing ring(clock.Fn());
    ++clock.now;
    ASSERT_TRUE(ring.Decode(Frame(98, 72).data()));
    const OxiPacket before = ring.Current();
    const uint8_t bad[] = {0x80, 0x80, 0, 0, 0};
    ++clock.now;
    EXPECT_FALSE(ring.Decode(bad));
    EXPECT_EQ(1u, ring.Count());
    EXPECT_EQ(0, std::memcmp(before.bytes, ring.Current().bytes, 5));
    // The refused frame's second is still free for the next good frame.
    EXPECT_TRUE(ring.Decode(Frame(98, 73).data()));
    EXPECT_EQ(2u, ring.Count());
}

TEST(PacketRing, StoresOneRecordPerCalendarSecond)
{
    FakeClock clock;
    CPacketRing ring(clock.Fn());
    EXPECT_EQ(nullptr, ring.Latest());
    EXPECT_EQ(nullptr, ring.Get(0));
    // Because LastStoreTime starts at the construction second, a frame in that same second is not
    // stored.
    EXPECT_EQ(clock.now, ring.LastStoreTime());

    // Frames in the second of construction are not stored.
    ring.Decode(Frame(98, 60).data());
    EXPECT_EQ(0u, ring.Count());
    EXPECT_EQ(60, ring.Current().PulseRate());

    // Several frames within one second: the first is stored, current shows the last.
    ++clock.now;
    ring.Decode(Frame(98, 61).data());
    ring.Decode(Frame(98, 62).data());
    ring.Decode(Frame(98, 63).data());
    ASSERT_EQ(1u, ring.Count());
    EXPECT_EQ(61, ring.Latest()->PulseRate());
    EXPECT_EQ(63, ring.Current().PulseRate());

    // No frame for 5 seconds: no records for them, the next frame is stored at once.
    clock.now += 6;
    ring.Decode(Frame(98, 64).data());
    ASSERT_EQ(2u, ring.Count());
    EXPECT_EQ(64, ring.Latest()->PulseRate());
    EXPECT_EQ(clock.now, ring.LastStoreTime());
    EXPECT_EQ(61, ring.Get(0)->PulseRate());
    EXPECT_EQ(nullptr, ring.Get(2));

    // A clock set back keeps recording instead of waiting for the lost time.
    clock.now -= 3600;
    ring.Decode(Frame(98, 65).data());
    EXPECT_EQ(3u, ring.Count());
    ring.Decode(Frame(98, 66).data());
    EXPECT_EQ(3u, ring.Count());
}

// The second a frame arrived in decides, not the ring's clock, and the
// answer says whether a record was stored.
TEST(PacketRing, DecodeInTheArrivalSecondSaysWhetherItStored)
{
    FakeClock clock;
    CPacketRing ring(clock.Fn());
    const struct
    {
        const char* what;
        int64_t second;
        int pulse;
        bool stored;
    } steps[] = {
        {"a later second than the clock's", clock.now + 5, 61, true},
        {"the same second again", clock.now + 5, 62, false},
        {"the next second", clock.now + 6, 63, true},
        {"a second back (a clock set back)", clock.now + 2, 64, true},
    };
    unsigned count = 0;
    for (const auto& s : steps)
    {
        SCOPED_TRACE(s.what);
        // Traced: now+5 is stored, now+5 again is not, now+6 is stored, and now+2 is stored
        // because it differs from now+6. Current follows every frame either way.
        EXPECT_EQ(s.stored, ring.Decode(Frame(98, s.pulse).data(), s.second));
        count += s.stored ? 1 : 0;
        EXPECT_EQ(count, ring.Count());
        EXPECT_EQ(s.pulse, ring.Current().PulseRate());
    }
    // LastStoreTime follows the last stored second even when that second went back.
    EXPECT_EQ(clock.now + 2, ring.LastStoreTime());
    const uint8_t bad[] = {0x80, 0x80, 0, 0, 0};
    EXPECT_FALSE(ring.Decode(bad, clock.now + 9));
    EXPECT_EQ(count, ring.Count());
    EXPECT_EQ(64, ring.Current().PulseRate());
}

TEST(PacketRing, WrapsAfterCapacityKeepingTheNewest)
{
    FakeClock clock;
    CPacketRing ring(clock.Fn());
    ASSERT_EQ(7201u, ring.Capacity());
    // Pulse rate carries the record's number (mod 256) so its position shows.
    for (int i = 0; i < RING_CAPACITY; ++i)
    {
        ++clock.now;
        ring.Decode(Frame(98, i % 256).data());
    }
    EXPECT_EQ(7201u, ring.Count());
    EXPECT_EQ(0u, ring.StartIndex());
    EXPECT_EQ(0, ring.Get(0)->PulseRate());
    EXPECT_EQ((RING_CAPACITY - 1) % 256, ring.Latest()->PulseRate());

    ++clock.now;
    ring.Decode(Frame(98, 77).data());
    // Count keeps every record ever stored while HeldCount is capped at capacity. Get indexes from
    // the oldest held record, StartIndex is that record's storage slot, and the newest record
    // overwrote slot 0.
    EXPECT_EQ(7202u, ring.Count());
    EXPECT_EQ(7201u, ring.HeldCount());
    EXPECT_EQ(1, ring.Get(0)->PulseRate());  // the former second record
    EXPECT_EQ(77, ring.Latest()->PulseRate());
    EXPECT_EQ(ring.Latest(), ring.Get(7200));
    EXPECT_EQ(nullptr, ring.Get(7201));
    EXPECT_EQ(1u, ring.StartIndex());
    EXPECT_EQ(&ring.Storage()[0], ring.Latest());

    // Clear resets the count and start but keeps Current and LastStoreTime.
    ring.Clear();
    EXPECT_EQ(0u, ring.Count());
    EXPECT_EQ(0u, ring.StartIndex());
    EXPECT_EQ(nullptr, ring.Latest());
    EXPECT_EQ(77, ring.Current().PulseRate());  // current keeps its bytes
    EXPECT_EQ(clock.now, ring.LastStoreTime());
}

// Every stored record holds what the device measured, from the first second
// of a reading on: at the start, after a probe came off, after Clear.
TEST(PacketRing, StoresTheMeasuredSpo2FromTheFirstSecond)
{
    // Each stored record and Current hold the frame's SpO2 as sent, even after an invalid pulse,
    // flag 4, SpO2 0 or Clear.
    struct Case
    {
        const char* what;
        bool clearFirst;
        std::vector<std::vector<uint8_t>> frames;
        std::vector<int> stored;
    };
    const Case cases[] = {
        {"a low reading from the start", false,
         {Frame(60, 70), Frame(60, 70), Frame(61, 70)}, {60, 60, 61}},
        {"a normal reading from the start", false, {Frame(92, 70), Frame(93, 70)}, {92, 93}},
        {"after an invalid record", false, {Frame(92, 20), Frame(88, 70), Frame(88, 70)}, {92, 88, 88}},
        {"after the probe came off (flag 4)", false,
         {Frame(92, 70), Frame(92, 70, 64, 5, 0, FRAME_BIT_FLAG4), Frame(65, 70)}, {92, 92, 65}},
        {"after SpO2 0", false, {Frame(92, 70), Frame(0, 70), Frame(70, 70)}, {92, 0, 70}},
        {"after Clear", true, {Frame(80, 70), Frame(80, 70)}, {80, 80}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        FakeClock clock;
        CPacketRing ring(clock.Fn());
        // One stored frame before Clear, so the cases below start from a ring that has already
        // stored a record.
        if (c.clearFirst)
        {
            ++clock.now;
            ring.Decode(Frame(98, 70).data());
            ring.Clear();
        }
        for (size_t i = 0; i < c.frames.size(); ++i)
        {
            ++clock.now;
            ring.Decode(c.frames[i].data());
            // Latest is never null here because each frame comes in a new second and is stored.
            EXPECT_EQ(c.stored[i], ring.Latest()->Spo2()) << "record " << i;
            EXPECT_EQ(c.stored[i], ring.Current().Spo2()) << "current after record " << i;
        }
    }
}

TEST(PacketRing, DefaultRingUsesTheSystemClock)
{
    // The default ring reads time(nullptr), so its last store time must fall between two readings
    // taken around construction.
    const int64_t before = static_cast<int64_t>(time(nullptr));
    CPacketRing ring;
    EXPECT_GE(ring.LastStoreTime(), before);
    EXPECT_LE(ring.LastStoreTime(), static_cast<int64_t>(time(nullptr)));
    EXPECT_EQ(RING_CAPACITY, static_cast<int>(ring.Capacity()));
}
