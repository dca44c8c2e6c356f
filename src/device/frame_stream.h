#pragma once

#include <cstdint>

#include "device/oxi_packet.h"

// Frames from a byte stream that may have gaps. Where bytes were lost (a
// full receive queue drops them), the caller marks the gap; the few bytes of
// a frame begun before the gap are thrown away, so a frame is only ever
// built from FRAME_SIZE bytes that arrived one after another. After a gap
// the scan resumes at the next byte with bit 7 set: a real frame start, whose
// four bytes follow it unbroken.
//
// The stream is also judged over time, in blocks of STREAM_CHECK_BYTES
// bytes: every byte an oximeter sends belongs to a frame, line noise aside,
// while in random bytes about one in seven falls into a frame that looks
// synced. A block with less than STREAM_MIN_FRAME_SHARE percent of its
// bytes in synced frames stops the frames from being passed on: whatever
// sends them is no oximeter, or no longer one, and its values would be
// random; the session then gets nothing, as from a silent device. Only
// STREAM_TRUST_BLOCKS plausible blocks in a row let them through again (a
// block of random bytes passes once in about 300). A new stream starts
// plausible.
//
// Thread rules: no lock; one thread feeds it (the GUI thread in the program).
constexpr int STREAM_CHECK_BYTES = 50;
constexpr int STREAM_MIN_FRAME_SHARE = 50;  // percent
constexpr int STREAM_TRUST_BLOCKS = 4;

class FrameStream
{
public:
    // Calls action(const uint8_t* frame5) for every synced frame in the
    // partial frame kept from before followed by data; keeps the new tail.
    template <typename Action>
    void Feed(const uint8_t* data, int length, Action&& action);

    // Bytes were lost before the data fed next. framesLost: the frames the
    // lost bytes began (their bytes with bit 7 set); a partial frame kept
    // from before the gap is lost too and counted here.
    void MarkGap(unsigned framesLost);

    // Frames lost at gaps since construction or Reset.
    uint64_t DroppedFrames() const { return m_dropped; }
    // False while the stream is not taken for an oximeter's.
    bool IsPlausible() const { return m_plausible; }
    // Frames held back because the stream was not plausible.
    uint64_t RefusedFrames() const { return m_refused; }
    // Forgets the partial frame, the counts and the judgement (a new session).
    void Reset();

private:
    template <typename Action>
    void Pass(const uint8_t* frame5, Action& action);
    void Count(int bytes, bool inFrame)
    {
        m_blockBytes += bytes;
        if (inFrame)
            m_blockFrameBytes += bytes;
        if (m_blockBytes >= STREAM_CHECK_BYTES)
            EndBlock();
    }
    void EndBlock();

    uint8_t m_tail[FRAME_SIZE - 1] = {};
    int m_tailCount = 0;
    uint64_t m_dropped = 0;
    bool m_plausible = true;
    int m_blockBytes = 0;
    int m_blockFrameBytes = 0;
    int m_plausibleBlocks = 0;  // in a row, while not plausible
    uint64_t m_refused = 0;
};

// The frames bytes would begin: the bytes with bit 7 set.
unsigned CountFrameStarts(const uint8_t* data, int length);

template <typename Action>
void FrameStream::Feed(const uint8_t* data, int length, Action&& action)
{
    // First the frame begun in an earlier piece, completed from the new one.
    while (m_tailCount > 0 && m_tailCount + length >= FRAME_SIZE)
    {
        uint8_t frame[FRAME_SIZE];
        for (int i = 0; i < m_tailCount; ++i)
            frame[i] = m_tail[i];
        for (int i = m_tailCount; i < FRAME_SIZE; ++i)
            frame[i] = data[i - m_tailCount];
        if (IsFrameSynced(frame))
        {
            Pass(static_cast<const uint8_t*>(frame), action);
            data += FRAME_SIZE - m_tailCount;
            length -= FRAME_SIZE - m_tailCount;
            m_tailCount = 0;
            break;
        }
        // Step past one byte: a frame can only start at a byte with bit 7 set.
        Count(1, false);
        for (int i = 1; i < m_tailCount; ++i)
            m_tail[i - 1] = m_tail[i];
        --m_tailCount;
    }
    if (m_tailCount > 0)
    {
        // Still too few bytes for a frame: keep them all.
        for (int i = 0; i < length; ++i)
            m_tail[m_tailCount++] = data[i];
        return;
    }
    const int consumed = ScanFrames(
        data, length, [&](const uint8_t* frame5) { Pass(frame5, action); }, [this] { Count(1, false); });
    for (int i = consumed; i < length; ++i)
        m_tail[m_tailCount++] = data[i];
}

template <typename Action>
void FrameStream::Pass(const uint8_t* frame5, Action& action)
{
    Count(FRAME_SIZE, true);
    if (m_plausible)
        action(frame5);
    else
        ++m_refused;
}
