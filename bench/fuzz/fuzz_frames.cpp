// Bytes as a serial line may bring them, through the scan of a receive
// buffer and the ring's decoder.
//
// Input: one control byte, then the stream.
//   bits 0..3  chunk size - 1 (the reader hands over up to 16 bytes)
//   bits 4..5  clock: 0 one second per frame, 1 per two frames, 2 per
//              seven frames, 3 driven by each frame's wave bits (may go back)
//   bit 6      start from a ring a few records short of full, so it wraps
//   bit 7      a frame with wave 0x55 clears the ring
// Checks: the chunked scan finds exactly the frames a scan of the whole
// stream finds, never leaves a whole frame behind, and the ring holds the
// newest of the records it reported stored, in order.

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "device/packet_ring.h"

namespace
{
constexpr int RECEIVE_BUFFER_SIZE = 512;

void Check(bool ok, const char* what)
{
    if (!ok)
    {
        fprintf(stderr, "check failed: %s\n", what);
        abort();
    }
}

bool SameBytes(const OxiPacket& a, const OxiPacket& b)
{
    return std::memcmp(a.bytes, b.bytes, FRAME_SIZE) == 0;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    const uint8_t control = data[0];
    const uint8_t* stream = data + 1;
    const int length = static_cast<int>(size - 1);
    const int chunkSize = (control & 0x0F) + 1;
    const int clockMode = (control >> 4) & 3;
    const bool nearlyFull = (control & 0x40) != 0;
    const bool clearOn55 = (control & 0x80) != 0;

    // The whole stream at once.
    std::vector<int> wholeFrames;
    const int consumed = ScanFrames(stream, length, [&](const uint8_t* frame) {
        Check(IsFrameSynced(frame), "scan passed an unsynced frame");
        wholeFrames.push_back(static_cast<int>(frame - stream));
    });
    Check(consumed >= 0 && consumed <= length, "consumed out of range");
    Check(length - consumed < FRAME_SIZE || length < FRAME_SIZE, "a whole frame left behind");
    for (size_t i = 1; i < wholeFrames.size(); ++i)
        Check(wholeFrames[i] >= wholeFrames[i - 1] + FRAME_SIZE, "frames overlap");

    int64_t now = 1'000'000;
    CPacketRing ring([&now] { return now; });
    std::vector<OxiPacket> stored;  // every record the ring reported stored
    if (nearlyFull)
    {
        uint8_t frame[FRAME_SIZE] = {0x80, 0, 0, 72, 98};
        for (int i = 0; i < RING_CAPACITY - 3; ++i)
        {
            ++now;
            frame[1] = static_cast<uint8_t>(i & 0x7F);
            ring.Decode(frame);
            stored.push_back(*ring.Latest());
        }
    }

    // In chunks through the receive buffer, the tail kept for the next one.
    uint8_t buffer[RECEIVE_BUFFER_SIZE];
    int count = 0;
    size_t next = 0;  // index into wholeFrames
    int streamOffsetOfBuffer = 0;
    int framesDecoded = 0;
    for (int at = 0; at < length; at += chunkSize)
    {
        const int len = length - at < chunkSize ? length - at : chunkSize;
        Check(count + len <= RECEIVE_BUFFER_SIZE, "receive buffer overflow");
        std::memcpy(buffer + count, stream + at, len);
        count += len;
        const int used = ScanFrames(buffer, count, [&](const uint8_t* frame) {
            const int offset = streamOffsetOfBuffer + static_cast<int>(frame - buffer);
            Check(next < wholeFrames.size() && wholeFrames[next] == offset,
                  "chunked scan differs from the whole scan");
            ++next;

            if (clearOn55 && frame[1] == 0x55)
            {
                ring.Clear();
                stored.clear();
            }
            switch (clockMode)
            {
            case 0: ++now; break;
            case 1: now += framesDecoded % 2; break;
            case 2: now += framesDecoded % 7 == 0; break;
            default: now += (frame[1] & 3) - 1; break;
            }
            ++framesDecoded;

            const unsigned before = ring.Count();
            Check(ring.Decode(frame), "a synced frame was refused");
            Check(ring.Count() == before || ring.Count() == before + 1, "more than one store");
            if (ring.Count() != before)
            {
                Check(SameBytes(*ring.Latest(), ring.Current()), "stored record is not current");
                stored.push_back(*ring.Latest());
            }
            Check(ring.Current().bytes[0] < 0x20, "record flag bits 5..7 set");
        });
        std::memmove(buffer, buffer + used, count - used);
        count -= used;
        streamOffsetOfBuffer += used;
    }
    Check(next == wholeFrames.size(), "chunked scan missed frames");

    Check(ring.Count() == stored.size(), "count differs from the stores seen");
    const unsigned held = ring.HeldCount();
    Check(held == (stored.size() < RING_CAPACITY ? stored.size() : RING_CAPACITY),
          "held count wrong");
    for (unsigned i = 0; i < held; ++i)
    {
        const OxiPacket* rec = ring.Get(i);
        Check(rec != nullptr, "held record missing");
        Check(SameBytes(*rec, stored[stored.size() - held + i]), "records out of order");
        Check(rec == ring.Storage() + (ring.StartIndex() + i) % ring.Capacity(),
              "raw view disagrees with Get");
    }
    Check(ring.Get(held) == nullptr, "record past the held ones");
    return 0;
}
