#pragma once

#include <cstdint>
#include <functional>
#include <mutex>

// The bytes one slot's reader thread has received and the GUI thread has
// not yet taken: a bounded queue between exactly one writer and one reader.
//
// The writer never waits: a GUI thread that falls behind must not stop the
// port being read, or the system's buffer would overflow and lose bytes
// where nobody sees it. A piece that does not fit is dropped whole and the
// gap is marked, never cut: a cut piece would let the decoder join bytes of
// two frames into a record the device never sent. Nothing is added behind a
// gap until the reader side has taken the queue, so the gap always lies at
// the end of what Take returns.
//
// The writer posts one call to the GUI thread when the queue holds a whole
// frame (or a gap, or a failure) and no earlier call is still outstanding;
// Take answers that call.
//
// Thread rules: Push and MarkFailed on the writer thread (the slot's
// reader), Take on the reader side (the GUI thread); Close, Reopen and the
// queries on any thread. Every call takes the queue's own lock briefly and
// none waits.
class SlotByteQueue
{
public:
    static constexpr int CAPACITY = 512;
    // A frame is whole at five bytes: the GUI thread is called from then on.
    static constexpr int READY_BYTES = 5;

    // What Take moved out.
    struct Taken
    {
        int count = 0;
        // Bytes were dropped after the ones taken, beginning this many frames.
        bool gap = false;
        unsigned gapFrames = 0;
    };

    // Appends the count bytes, or drops them all and marks the gap, and
    // calls post (without the lock held) when the GUI thread is to be
    // called. Bytes pushed after Close are dropped without a mark.
    void Push(const uint8_t* bytes, int count, const std::function<void()>& post);
    // The port failed: nothing more will come. Calls post when needed.
    void MarkFailed(const std::function<void()>& post);

    // Moves every queued byte, oldest first, into out (room for CAPACITY
    // bytes) with the gap behind them; from now on the next whole frame, gap
    // or failure posts again.
    Taken Take(uint8_t* out);

    // Drops everything pushed from now on.
    void Close();
    // Empty, no gap, no failure, open again for a new session.
    void Reopen();

    bool HasFailed() const;
    // Bytes were dropped since the last Take.
    bool HasGap() const;
    bool IsClosed() const;
    int Size() const;

private:
    bool ShouldPostLocked();

    mutable std::mutex m_lock;
    uint8_t m_bytes[CAPACITY] = {};
    int m_size = 0;
    bool m_gap = false;
    unsigned m_gapFrames = 0;
    bool m_closed = false;
    bool m_failed = false;
    // A call to the GUI thread has been posted and Take has not answered it yet.
    bool m_posted = false;
};
