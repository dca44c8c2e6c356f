#pragma once

#include <array>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <thread>

#include "device/serial_port.h"

// The most bytes one delivery of the reading thread carries.
constexpr int READER_CHUNK = 16;

// One thread that reads every open port of the monitor. It waits on all of
// them at once and after each wake reads every port that has bytes, so four
// fast devices cost one thread's wake-ups instead of four threads'. While
// all ports together bring one and a half frames or more per interval, wakes
// are paced: a wait begins no sooner than the interval after the last wake,
// and bytes arriving meanwhile wait in the port (the system buffers 4 KiB
// per port) for the next round. The interval follows the busiest port: its
// frame period (5 bytes) within minInterval..maxInterval, so a frame waits
// no longer than its device takes to send the next one.
//
// A port's bytes go to sink(slot, count, bytes), count 1..READER_CHUNK, in
// chunks until it has none waiting; the bytes are valid only during the call.
// When the port fails (hang-up, read error) sink(slot, -1, nullptr) runs
// once, and the port is read no more.
//
// Thread rules: Add, Remove and IsReading belong to the owning thread; the
// sink runs on the reading thread, which waits for it. Remove returns once
// the reading thread no longer touches the port, so the caller may close it
// then; the sink must not call Add or Remove.
class PortReadingThread
{
public:
    using Sink = std::function<void(int slot, long count, const uint8_t* bytes)>;
    static constexpr int MAX_PORTS = 4;

    PortReadingThread(Sink sink, std::chrono::nanoseconds minInterval, std::chrono::nanoseconds maxInterval);
    ~PortReadingThread();
    PortReadingThread(const PortReadingThread&) = delete;
    PortReadingThread& operator=(const PortReadingThread&) = delete;

    // Reads the open port for slot (0..MAX_PORTS - 1) from now on; false when
    // the slot is taken or no thread could be started.
    bool Add(int slot, CSerialPort& port);
    // Stops reading the slot's port.
    void Remove(int slot);
    // The slot's port is read: added, not removed, not failed.
    bool IsReading(int slot) const;

private:
    void Run();
    // Waits until the interval since lastWake has passed; false when the
    // owner changed the ports meanwhile.
    bool WaitForPace(std::chrono::steady_clock::time_point lastWake, std::chrono::nanoseconds interval);
    // The pacing interval for a port that delivered bytes over window.
    std::chrono::nanoseconds IntervalFor(int bytes, std::chrono::nanoseconds window) const;
    // Reads what the port holds, adding the count to delivered; false when
    // it failed.
    bool DeliverWaitingBytes(int slot, CSerialPort& port, int& delivered);
    void Wake();
    void ClearWake();
    // Owner: waits until the reading thread has taken the current ports.
    void WaitUntilTaken(std::unique_lock<std::mutex>& lock);

    Sink m_sink;
    const std::chrono::nanoseconds m_minInterval;
    const std::chrono::nanoseconds m_maxInterval;
    int m_wakeFd = -1;
    std::thread m_thread;

    mutable std::mutex m_lock;
    std::condition_variable m_taken;
    std::array<CSerialPort*, MAX_PORTS> m_ports{};  // guarded by m_lock
    std::array<bool, MAX_PORTS> m_failed{};         // guarded by m_lock
    uint64_t m_changes = 0;                         // guarded by m_lock
    uint64_t m_changesTaken = 0;                    // guarded by m_lock
    bool m_stop = false;                            // guarded by m_lock
};

// Tells the user "Error Waiting Event" (caption "Message"). Callable from any
// thread: the message box is queued to the application and opened later on
// the GUI thread; without an application the text goes to stderr.
void NotifySerialWaitError();
