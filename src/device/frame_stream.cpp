#include "device/frame_stream.h"

void FrameStream::MarkGap(unsigned framesLost)
{
    // A kept partial frame that had begun (its first byte has bit 7 set) will
    // never be completed by its own bytes.
    const bool begunFrameLost = m_tailCount > 0 && (m_tail[0] & 0x80) != 0;
    m_dropped += framesLost + (begunFrameLost ? 1u : 0u);
    m_tailCount = 0;
}

void FrameStream::Reset()
{
    m_tailCount = 0;
    m_dropped = 0;
    m_plausible = true;
    m_blockBytes = 0;
    m_blockFrameBytes = 0;
    m_plausibleBlocks = 0;
    m_refused = 0;
}

void FrameStream::EndBlock()
{
    const bool plausible = m_blockFrameBytes * 100 >= m_blockBytes * STREAM_MIN_FRAME_SHARE;
    m_blockBytes = 0;
    m_blockFrameBytes = 0;
    if (m_plausible)
    {
        m_plausible = plausible;
        m_plausibleBlocks = 0;
        return;
    }
    m_plausibleBlocks = plausible ? m_plausibleBlocks + 1 : 0;
    m_plausible = m_plausibleBlocks >= STREAM_TRUST_BLOCKS;
}

unsigned CountFrameStarts(const uint8_t* data, int length)
{
    unsigned starts = 0;
    for (int i = 0; i < length; ++i)
        starts += (data[i] & 0x80) != 0 ? 1u : 0u;
    return starts;
}
