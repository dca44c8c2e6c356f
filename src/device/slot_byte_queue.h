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
// Each byte keeps the calendar second it arrived in, so that a frame the
// GUI thread decodes late is still recorded in the second the device sent
// it: runs of bytes from one second share an ArrivalMark.
//
// Thread rules: Push and MarkFailed on the writer thread (the slot's
// reader), Take on the reader side (the GUI thread); Close, Reopen and the
// queries on any thread. Every call takes the queue's own lock briefly and
// none waits.
class SlotByteQueue
{
public:
    // Room for 2.3 s of a device at the line's fastest rate (349 frames of
    // 5 bytes a second) and 13 s at the usual 60: a GUI thread held up that
    // long, on a loaded machine or by a slow dialog, loses nothing.
    static constexpr int CAPACITY = 4096;
    // A frame is whole at five bytes: the GUI thread is called from then on.
    static constexpr int READY_BYTES = 5;

    // Bytes from offset on (up to the next mark) arrived in this second.
    struct ArrivalMark
    {
        int offset = 0;
        int64_t second = 0;
    };
    // Later seconds share the last mark once this many are held: room for a
    // GUI thread held up for half a minute.
    static constexpr int MAX_MARKS = 32;

    // What Take moved out.
    struct Taken
    {
        int count = 0;
        // Arrival marks written, the first at offset 0 when count > 0.
        int marks = 0;
        // Bytes were dropped after the ones taken, beginning this many frames.
        bool gap = false;
        unsigned gapFrames = 0;
    };

    // Appends the count bytes, which arrived in the given calendar second,
    // or drops them all and marks the gap, and calls post (without the lock
    // held) when the GUI thread is to be called. Bytes pushed after Close
    // are dropped without a mark.
    void Push(const uint8_t* bytes, int count, int64_t second, const std::function<void()>& post);
    // The port failed: nothing more will come. Calls post when needed.
    void MarkFailed(const std::function<void()>& post);

    // Moves every queued byte, oldest first, into out (room for CAPACITY
    // bytes) and their arrival marks into marks (room for MAX_MARKS), with
    // the gap behind them; from now on the next whole frame, gap or failure
    // posts again.
    Taken Take(uint8_t* out, ArrivalMark* marks);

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
    ArrivalMark m_marks[MAX_MARKS] = {};
    int m_markCount = 0;
    bool m_gap = false;
    unsigned m_gapFrames = 0;
    bool m_closed = false;
    bool m_failed = false;
    // A call to the GUI thread has been posted and Take has not answered it yet.
    bool m_posted = false;
};
