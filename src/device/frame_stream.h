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
// Thread rules: no lock; one thread feeds it (the GUI thread in the program).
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
    // Forgets the partial frame and the count (a new session).
    void Reset();

private:
    uint8_t m_tail[FRAME_SIZE - 1] = {};
    int m_tailCount = 0;
    uint64_t m_dropped = 0;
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
            action(static_cast<const uint8_t*>(frame));
            data += FRAME_SIZE - m_tailCount;
            length -= FRAME_SIZE - m_tailCount;
            m_tailCount = 0;
            break;
        }
        // Step past one byte: a frame can only start at a byte with bit 7 set.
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
    const int consumed = ScanFrames(data, length, action);
    for (int i = consumed; i < length; ++i)
        m_tail[m_tailCount++] = data[i];
}
