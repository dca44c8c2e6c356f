/*
 * Buffers one slot's bytes between a producer (Push, MarkFailed) and a consumer (Take) under one
 * mutex. Pushes record arrival marks per second. Bytes that do not fit flag a gap and are only
 * counted as frame starts. The post callback runs at most once per Take. Close makes later pushes
 * vanish; Reopen clears everything.
 */
#include "device/slot_byte_queue.h"

#include <algorithm>
#include <cstring>

#include "device/frame_stream.h"

bool SlotByteQueue::ShouldPostLocked()
{
    // A post waits for READY_BYTES unless a gap or failure is pending; m_posted blocks repeat
    // posts until Take.
    if (m_posted || (m_size < READY_BYTES && !m_gap && !m_failed))
        return false;
    m_posted = true;
    return true;
}

void SlotByteQueue::Push(const uint8_t* bytes, int count, int64_t second, const std::function<void()>& post)
{
    if (count <= 0)
        return;
    bool postNow = false;
    {
        std::lock_guard<std::mutex> lock(m_lock);
        if (m_closed)
            return;
        // Once a gap starts, every push is dropped until Take clears it, even when the bytes would
        // fit.
        if (!m_gap && count <= CAPACITY - m_size)
        {
            // Only a new second adds a mark, and only below MAX_MARKS; three pushes in one second
            // give one mark at the first push's offset.
            if (m_markCount == 0 || (m_marks[m_markCount - 1].second != second && m_markCount < MAX_MARKS))
                m_marks[m_markCount++] = ArrivalMark{m_size, second};
            std::memcpy(m_bytes + m_size, bytes, static_cast<size_t>(count));
            m_size += count;
        }
        else
        {
            m_gap = true;
            m_gapFrames += CountFrameStarts(bytes, count);
        }
        postNow = ShouldPostLocked();
    }
    // post runs outside the lock.
    if (postNow && post)
        post();
}

void SlotByteQueue::MarkFailed(const std::function<void()>& post)
{
    bool postNow = false;
    {
        std::lock_guard<std::mutex> lock(m_lock);
        m_failed = true;
        postNow = ShouldPostLocked();
    }
    if (postNow && post)
        post();
}

SlotByteQueue::Taken SlotByteQueue::Take(uint8_t* out, ArrivalMark* marks)
{
    std::lock_guard<std::mutex> lock(m_lock);
    Taken taken;
    // m_failed is not cleared, so after a failure the next push posts again.
    m_posted = false;
    if (m_size > 0)
        std::memcpy(out, m_bytes, static_cast<size_t>(m_size));
    std::copy(m_marks, m_marks + m_markCount, marks);
    taken.count = m_size;
    taken.marks = m_markCount;
    m_markCount = 0;
    taken.gap = m_gap;
    taken.gapFrames = m_gapFrames;
    m_size = 0;
    m_gap = false;
    m_gapFrames = 0;
    return taken;
}

void SlotByteQueue::Close()
{
    std::lock_guard<std::mutex> lock(m_lock);
    m_closed = true;
}

void SlotByteQueue::Reopen()
{
    std::lock_guard<std::mutex> lock(m_lock);
    m_size = 0;
    m_markCount = 0;
    m_gap = false;
    m_gapFrames = 0;
    m_closed = false;
    m_failed = false;
    m_posted = false;
}

bool SlotByteQueue::HasFailed() const
{
    std::lock_guard<std::mutex> lock(m_lock);
    return m_failed;
}

bool SlotByteQueue::HasGap() const
{
    std::lock_guard<std::mutex> lock(m_lock);
    return m_gap;
}

bool SlotByteQueue::IsClosed() const
{
    std::lock_guard<std::mutex> lock(m_lock);
    return m_closed;
}

int SlotByteQueue::Size() const
{
    std::lock_guard<std::mutex> lock(m_lock);
    return m_size;
}
