#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
#include <utility>

#include "alloc_counter.h"
#include "device/packet_ring.h"

// Four rings fed for far longer than they hold, through the same scan of a
// receive buffer that the data path does, with the clock driven by the test.

namespace
{
constexpr int SOAK_SECONDS = 10000;
constexpr int RECEIVE_BUFFER_SIZE = 512;
constexpr int CHUNK_SIZE = 16;  // what the reader hands over at most
constexpr int SOAK_SPO2 = 98;

// The record stored in a second carries its sequence number in the wave
// sample (bits 6..0) and the pulse rate (bits 14..7); bar level 1 marks the
// first frame of a second, bar level 2 the later ones, which must never be
// stored.
void EncodeFrame(unsigned tag, int bar, uint8_t out[FRAME_SIZE])
{
    const unsigned pulse = (tag >> 7) & 0xFF;
    out[0] = 0x80;
    out[1] = static_cast<uint8_t>(tag & 0x7F);
    out[2] = static_cast<uint8_t>(((pulse & 0x80) ? 0x40 : 0) | bar);
    out[3] = static_cast<uint8_t>(pulse & 0x7F);
    out[4] = SOAK_SPO2;
}

unsigned TagOf(const OxiPacket& rec)
{
    return static_cast<unsigned>(rec.Wave()) | static_cast<unsigned>(rec.PulseRate()) << 7;
}

struct SlotFeed
{
    SlotFeed(const char* what_, int framesPerSecond_, int silentEvery_, bool noise_,
             CPacketRing::Clock clock)
        : what(what_),
          framesPerSecond(framesPerSecond_),
          silentEvery(silentEvery_),
          noise(noise_),
          ring(std::make_unique<CPacketRing>(std::move(clock)))
    {
    }

    const char* what;
    int framesPerSecond;
    int silentEvery;  // every n-th second brings no frame (0: never)
    bool noise;       // one to four stray bytes after every third frame

    std::unique_ptr<CPacketRing> ring;
    uint8_t buffer[RECEIVE_BUFFER_SIZE] = {};
    int count = 0;
    unsigned stored = 0;  // records the ring should have stored
    uint32_t random = 12345;

    uint8_t NextRandom()
    {
        random = random * 1103515245u + 12345u;
        return static_cast<uint8_t>(random >> 16);
    }

    // One second of bytes, handed over in reader-sized chunks; each chunk
    // lands in the receive buffer, whole frames are decoded and the partial
    // tail moves to the front for the next chunk.
    void FeedSecond(int second)
    {
        if (silentEvery && second % silentEvery == 0)
            return;
        uint8_t bytes[FRAME_SIZE * 2 * 64];
        int n = 0;
        for (int f = 0; f < framesPerSecond; ++f)
        {
            EncodeFrame(f == 0 ? stored : NextRandom() | NextRandom() << 8, f == 0 ? 1 : 2,
                        bytes + n);
            n += FRAME_SIZE;
            if (noise && f % 3 == 2)
                for (int k = NextRandom() % 4 + 1; k > 0; --k)
                    bytes[n++] = NextRandom();
        }
        ++stored;
        for (int at = 0; at < n; at += CHUNK_SIZE)
        {
            const int len = std::min(CHUNK_SIZE, n - at);
            ASSERT_LE(count + len, RECEIVE_BUFFER_SIZE);
            std::memcpy(buffer + count, bytes + at, len);
            count += len;
            const int used = ScanFrames(buffer, count, [&](const uint8_t* frame) {
                ring->Decode(frame);
            });
            std::memmove(buffer, buffer + used, count - used);
            count -= used;
        }
    }
};
} // namespace

TEST(RingSoak, FourRingsKeepTheNewestRecordsInOrderWithoutAllocating)
{
    int64_t now = 1'700'000'000;
    const CPacketRing::Clock clock = [&now] { return now; };
    SlotFeed slots[4] = {
        {"60 frames a second", 60, 0, false, clock},
        {"one frame a second", 1, 0, false, clock},
        {"noise between frames", 60, 0, true, clock},
        {"every seventh second silent", 7, 7, true, clock},
    };

    StartCountingAllocations();
    for (int second = 1; second <= SOAK_SECONDS; ++second)
    {
        ++now;
        for (SlotFeed& slot : slots)
            slot.FeedSecond(second);
        if (::testing::Test::HasFatalFailure())
            break;
    }
    const uint64_t allocations = StopCountingAllocations();
    EXPECT_EQ(0u, allocations) << "the rings and the scan must not allocate once made";

    for (const SlotFeed& slot : slots)
    {
        SCOPED_TRACE(slot.what);
        const CPacketRing& ring = *slot.ring;
        ASSERT_GT(slot.stored, static_cast<unsigned>(RING_CAPACITY)) << "the ring never wrapped";
        EXPECT_EQ(slot.stored, ring.Count());
        ASSERT_EQ(static_cast<unsigned>(RING_CAPACITY), ring.HeldCount());
        const unsigned oldest = slot.stored - RING_CAPACITY;
        int wrong = 0;
        for (unsigned i = 0; i < ring.HeldCount(); ++i)
        {
            const OxiPacket* rec = ring.Get(i);
            ASSERT_NE(nullptr, rec) << "record " << i;
            if ((TagOf(*rec) != oldest + i || rec->BarLevel() != 1 || rec->Spo2() != SOAK_SPO2) &&
                wrong++ < 5)
                ADD_FAILURE() << "record " << i << " carries " << TagOf(*rec) << " (bar "
                              << rec->BarLevel() << "), expected " << oldest + i;
        }
        EXPECT_EQ(0, wrong);
        EXPECT_EQ(ring.Get(ring.HeldCount() - 1), ring.Latest());
        EXPECT_EQ(nullptr, ring.Get(RING_CAPACITY));
        // The oldest record sits where the raw view for the file writer says.
        EXPECT_EQ(ring.Get(0), ring.Storage() + ring.StartIndex());
    }
}
