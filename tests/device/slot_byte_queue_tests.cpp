#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

#include "device/slot_byte_queue.h"
#include "test_support.h"

namespace
{
std::vector<uint8_t> Sequence(int first, int count)
{
    std::vector<uint8_t> out;
    for (int i = 0; i < count; ++i)
        out.push_back(static_cast<uint8_t>(first + i));
    return out;
}
} // namespace

TEST(SlotByteQueue, PostsOnceAFrameIsWholeAndAgainOnlyAfterTake)
{
    SlotByteQueue queue;
    int posts = 0;
    const auto post = [&posts] { ++posts; };
    const std::vector<uint8_t> bytes = Sequence(0, 40);

    queue.Push(bytes.data(), 4, 10, post);
    EXPECT_EQ(0, posts) << "four bytes are no frame";
    queue.Push(bytes.data() + 4, 1, 10, post);
    EXPECT_EQ(1, posts);
    queue.Push(bytes.data() + 5, 20, 11, post);
    EXPECT_EQ(1, posts) << "the call posted before still takes everything";

    uint8_t out[SlotByteQueue::CAPACITY];
    SlotByteQueue::ArrivalMark marks[SlotByteQueue::MAX_MARKS];
    const SlotByteQueue::Taken taken = queue.Take(out, marks);
    ASSERT_EQ(25, taken.count);
    EXPECT_FALSE(taken.gap);
    EXPECT_EQ(std::vector<uint8_t>(out, out + 25), Sequence(0, 25));
    // The bytes of each second keep it.
    ASSERT_EQ(2, taken.marks);
    EXPECT_EQ(0, marks[0].offset);
    EXPECT_EQ(10, marks[0].second);
    EXPECT_EQ(5, marks[1].offset);
    EXPECT_EQ(11, marks[1].second);
    queue.Push(bytes.data() + 25, 5, 11, post);
    EXPECT_EQ(2, posts);

    // A failure posts even without a whole frame, once.
    SlotByteQueue failing;
    int failurePosts = 0;
    failing.Push(bytes.data(), 2, 0, [&] { ++failurePosts; });
    failing.MarkFailed([&] { ++failurePosts; });
    failing.MarkFailed([&] { ++failurePosts; });
    EXPECT_EQ(1, failurePosts);
    EXPECT_TRUE(failing.HasFailed());
}

// A full queue never makes the writer wait and never cuts a piece: what does
// not fit is dropped whole, the frame starts in it counted, and nothing is
// added behind the gap until the queue has been taken.
TEST(SlotByteQueue, FullQueueDropsWholePiecesAndMarksTheGapAtItsEnd)
{
    SlotByteQueue queue;
    int posts = 0;
    const auto post = [&posts] { ++posts; };
    std::vector<uint8_t> piece(16, 0x01);
    piece[0] = piece[5] = piece[10] = 0x80;  // three frame starts

    constexpr int fitting = SlotByteQueue::CAPACITY / 16;
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < fitting + 8; ++i)
        queue.Push(piece.data(), 16, 0, post);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(200));
    EXPECT_EQ(1, posts);
    EXPECT_EQ(fitting * 16, queue.Size()) << "whole pieces only, as many as fit";

    // One byte would still fit in no piece; after a gap not even a small one is taken.
    std::vector<uint8_t> small(3, 0x02);
    queue.Push(small.data(), 3, 0, post);
    EXPECT_EQ(fitting * 16, queue.Size());

    uint8_t out[SlotByteQueue::CAPACITY];
    SlotByteQueue::ArrivalMark marks[SlotByteQueue::MAX_MARKS];
    SlotByteQueue::Taken taken = queue.Take(out, marks);
    EXPECT_EQ(fitting * 16, taken.count);
    EXPECT_TRUE(taken.gap);
    EXPECT_EQ(8u * 3u, taken.gapFrames);

    // After the take the queue accepts bytes again, without a gap.
    queue.Push(small.data(), 3, 0, post);
    taken = queue.Take(out, marks);
    EXPECT_EQ(3, taken.count);
    EXPECT_FALSE(taken.gap);
    EXPECT_EQ(0u, taken.gapFrames);
}

TEST(SlotByteQueue, KeepsTheOrderOfAWriterThreadWhileTaken)
{
    SlotByteQueue queue;
    std::atomic<int> posts{0};
    const auto post = [&posts] { ++posts; };
    const std::vector<uint8_t> stream = Sequence(0, 3 * SlotByteQueue::CAPACITY);

    std::atomic<bool> done{false};
    std::thread writer([&] {
        for (size_t at = 0; at < stream.size(); at += 16)
        {
            // Paced so the queue never fills: then nothing is dropped.
            while (queue.Size() > SlotByteQueue::CAPACITY - 32)
                std::this_thread::yield();
            queue.Push(stream.data() + at, 16, 0, post);
        }
        done = true;
    });

    std::vector<uint8_t> got;
    uint8_t out[SlotByteQueue::CAPACITY];
    SlotByteQueue::ArrivalMark marks[SlotByteQueue::MAX_MARKS];
    ASSERT_TRUE(WaitFor([&] {
        const SlotByteQueue::Taken taken = queue.Take(out, marks);
        EXPECT_FALSE(taken.gap);
        got.insert(got.end(), out, out + taken.count);
        return got.size() >= stream.size();
    }));
    writer.join();
    EXPECT_EQ(got, stream);
    EXPECT_GE(posts.load(), 1);
}

TEST(SlotByteQueue, CloseDropsLaterBytesAndReopenStartsEmpty)
{
    SlotByteQueue queue;
    const std::vector<uint8_t> bytes = Sequence(0x80, 20);
    queue.Push(bytes.data(), 10, 0, {});
    queue.Close();
    EXPECT_TRUE(queue.IsClosed());

    // Bytes pushed after the close are dropped, and no gap is marked.
    queue.Push(bytes.data(), 10, 0, {});
    EXPECT_EQ(10, queue.Size());

    queue.MarkFailed({});
    queue.Reopen();
    EXPECT_EQ(0, queue.Size());
    EXPECT_FALSE(queue.IsClosed());
    EXPECT_FALSE(queue.HasFailed());
    int posts = 0;
    queue.Push(bytes.data(), 5, 0, [&posts] { ++posts; });
    EXPECT_EQ(1, posts);
    uint8_t out[SlotByteQueue::CAPACITY];
    SlotByteQueue::ArrivalMark marks[SlotByteQueue::MAX_MARKS];
    EXPECT_FALSE(queue.Take(out, marks).gap);
}
