#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "device/port_reading_thread.h"
#include "device/serial_port.h"
#include "pty_pair.h"
#include "test_support.h"

namespace
{
using Clock = std::chrono::steady_clock;
constexpr auto INTERVAL = std::chrono::milliseconds(2);

// What the reading thread delivered, per slot.
class Deliveries
{
public:
    void Record(int slot, long count, const uint8_t* bytes)
    {
        std::lock_guard<std::mutex> guard(m_lock);
        if (count < 0)
            ++m_failures[slot];
        else
            m_bytes[slot].append(reinterpret_cast<const char*>(bytes), static_cast<size_t>(count));
        m_lastChunks += count >= 0 && count < READER_CHUNK;
        m_times.push_back(Clock::now());
    }
    // Deliveries that ended a port's reading in a wake (fewer bytes than a
    // chunk): one per wake for a single port, unless a wake read a whole
    // number of chunks.
    int LastChunks() const
    {
        std::lock_guard<std::mutex> guard(m_lock);
        return m_lastChunks;
    }
    // Wakes of the thread that delivered something: deliveries closer
    // together than a millisecond belong to one.
    int Wakes(Clock::time_point from) const
    {
        std::lock_guard<std::mutex> guard(m_lock);
        int wakes = 0;
        Clock::time_point last{};
        for (const auto t : m_times)
        {
            if (t < from)
                continue;
            wakes += wakes == 0 || t - last > std::chrono::milliseconds(1);
            last = t;
        }
        return wakes;
    }
    std::string Bytes(int slot) const
    {
        std::lock_guard<std::mutex> guard(m_lock);
        const auto it = m_bytes.find(slot);
        return it == m_bytes.end() ? std::string() : it->second;
    }
    int Failures(int slot) const
    {
        std::lock_guard<std::mutex> guard(m_lock);
        const auto it = m_failures.find(slot);
        return it == m_failures.end() ? 0 : it->second;
    }

private:
    mutable std::mutex m_lock;
    std::map<int, std::string> m_bytes;
    std::map<int, int> m_failures;
    std::vector<Clock::time_point> m_times;
    int m_lastChunks = 0;
};

// Pseudo-terminals linked as COM1.., each opened as a serial port.
struct Ports
{
    explicit Ports(int count)
    {
        for (int i = 0; i < count; ++i)
        {
            ptys.push_back(std::make_unique<PtyPair>());
            EXPECT_TRUE(dir.Link(i + 1, ptys[i]->SlavePath()));
            serial.push_back(std::make_unique<CSerialPort>(i + 1, 19200, 8, ODDPARITY, ONESTOPBIT));
            EXPECT_TRUE(serial[i]->IsOpen()) << i;
        }
    }
    PortDir dir;
    std::vector<std::unique_ptr<PtyPair>> ptys;
    std::vector<std::unique_ptr<CSerialPort>> serial;
};
} // namespace

// One thread reads every port, each port's bytes in order; a hang-up is
// reported once, for its own slot, and the other ports go on.
TEST(PortReadingThread, ReadsEveryPortInOrderAndAHangUpEndsOnlyItsOwn)
{
    Ports ports(3);
    Deliveries got;
    PortReadingThread reading([&](int slot, long count, const uint8_t* bytes) { got.Record(slot, count, bytes); },
                              INTERVAL, INTERVAL);
    for (int i = 0; i < 3; ++i)
        ASSERT_TRUE(reading.Add(i, *ports.serial[i]));
    EXPECT_FALSE(reading.Add(1, *ports.serial[0])) << "a slot holds one port";

    std::string sent[3];
    for (int round = 0; round < 20; ++round)
    {
        for (int i = 0; i < 3; ++i)
        {
            const std::string piece = std::string(1 + round % 7, char('a' + i)) + std::to_string(round);
            sent[i] += piece;
            ASSERT_TRUE(ports.ptys[i]->Write(piece));
        }
        std::this_thread::sleep_for(std::chrono::microseconds(700));
    }
    EXPECT_TRUE(WaitFor([&] { return got.Bytes(0) == sent[0] && got.Bytes(1) == sent[1] && got.Bytes(2) == sent[2]; }))
        << got.Bytes(0) << " / " << got.Bytes(1) << " / " << got.Bytes(2);

    ports.ptys[1]->CloseMaster();
    ASSERT_TRUE(WaitFor([&] { return got.Failures(1) == 1; }));
    EXPECT_FALSE(reading.IsReading(1));
    ASSERT_TRUE(ports.ptys[0]->Write("after"));
    ASSERT_TRUE(ports.ptys[2]->Write("after"));
    EXPECT_TRUE(WaitFor([&] { return got.Bytes(0) == sent[0] + "after" && got.Bytes(2) == sent[2] + "after"; }));
    EXPECT_TRUE(reading.IsReading(0));
    EXPECT_TRUE(reading.IsReading(2));
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_EQ(1, got.Failures(1)) << "a hang-up is reported once";
    EXPECT_EQ(0, got.Failures(0) + got.Failures(2));
}

// Frames that come faster than the interval, each written on its own, wake
// the thread at most once per interval; each wake takes all that came
// meanwhile. (Ten a millisecond: a loaded machine that writes them several
// times slower still brings more than the 1.5 per interval that pacing
// needs.)
TEST(PortReadingThread, WakesAtMostOncePerIntervalHoweverTheBytesCome)
{
    Ports ports(1);
    Deliveries got;
    PortReadingThread reading([&](int slot, long count, const uint8_t* bytes) { got.Record(slot, count, bytes); },
                              INTERVAL, INTERVAL);
    ASSERT_TRUE(reading.Add(0, *ports.serial[0]));

    std::string sent;
    const auto start = Clock::now();
    for (int i = 0; i < 1500; ++i)
    {
        const std::string frame = std::string(1, char(0x80 | i % 8)) + std::to_string(1000 + i);
        sent += frame;
        ASSERT_TRUE(ports.ptys[0]->Write(frame));
        std::this_thread::sleep_for(std::chrono::microseconds(100));
    }
    ASSERT_TRUE(WaitFor([&] { return got.Bytes(0).size() >= sent.size(); }));
    const double ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    EXPECT_EQ(sent, got.Bytes(0));
    const int wakes = got.LastChunks();
    EXPECT_LE(wakes, ms / 2 + 5) << wakes << " wakes in " << ms << " ms for 1500 writes";
}

// Remove waits until the thread is out of the port (here: inside the sink
// for it), so the port can be closed at once; what the port receives later
// is not delivered, and ending the thread is prompt.
TEST(PortReadingThread, RemoveWaitsUntilThePortIsNoLongerTouched)
{
    Ports ports(2);
    Deliveries got;
    std::atomic<bool> inSink{false};
    std::atomic<bool> sinkDone{false};
    auto reading = std::make_unique<PortReadingThread>(
        [&](int slot, long count, const uint8_t* bytes) {
            if (slot == 0 && count > 0 && !sinkDone)
            {
                inSink = true;
                std::this_thread::sleep_for(std::chrono::milliseconds(100));
                sinkDone = true;
            }
            got.Record(slot, count, bytes);
        },
        INTERVAL, INTERVAL);
    ASSERT_TRUE(reading->Add(0, *ports.serial[0]));
    ASSERT_TRUE(reading->Add(1, *ports.serial[1]));
    ASSERT_TRUE(ports.ptys[0]->Write("x"));
    ASSERT_TRUE(WaitFor([&] { return inSink.load(); }));

    reading->Remove(0);
    EXPECT_TRUE(sinkDone) << "Remove returned while the thread was still at the port";
    EXPECT_FALSE(reading->IsReading(0));
    ports.serial[0]->Close();
    ASSERT_TRUE(ports.ptys[0]->Write("late"));
    ASSERT_TRUE(ports.ptys[1]->Write("still"));
    EXPECT_TRUE(WaitFor([&] { return got.Bytes(1) == "still"; }));
    EXPECT_EQ("x", got.Bytes(0));

    const auto start = Clock::now();
    reading.reset();
    EXPECT_LT(Clock::now() - start, std::chrono::milliseconds(500));
}

// Four devices at 60 frames a second, a quarter period apart: the thread
// takes their frames in batches, waking about once per 12 ms rather than
// once per frame (240 times a second), and no byte is lost.
TEST(PortReadingThread, SlowStreamsAreTakenInBatchesOfLessThanAFramePeriod)
{
    Ports ports(4);
    Deliveries got;
    PortReadingThread reading([&](int slot, long count, const uint8_t* bytes) { got.Record(slot, count, bytes); },
                              INTERVAL, std::chrono::milliseconds(12));
    for (int i = 0; i < 4; ++i)
        ASSERT_TRUE(reading.Add(i, *ports.serial[i]));

    const auto start = Clock::now();
    const auto period = std::chrono::microseconds(16667);
    std::string sent[4];
    Clock::time_point measuredFrom{};
    for (int frame = 0; frame < 75; ++frame)
    {
        for (int i = 0; i < 4; ++i)
        {
            std::this_thread::sleep_until(start + frame * period + i * period / 4);
            const std::string bytes = std::string(1, char(0x80 | i)) + std::to_string(1000 + frame);
            sent[i] += bytes;
            ASSERT_TRUE(ports.ptys[i]->Write(bytes));
        }
        if (frame == 25)
            measuredFrom = Clock::now();
    }
    const double seconds = std::chrono::duration<double>(Clock::now() - measuredFrom).count();
    ASSERT_TRUE(WaitFor([&] {
        for (int i = 0; i < 4; ++i)
            if (got.Bytes(i) != sent[i])
                return false;
        return true;
    }));
    const int wakes = got.Wakes(measuredFrom);
    EXPECT_LT(wakes / seconds, 140) << wakes << " wakes in " << seconds << " s for 240 frames a second";
}
