#pragma once

#include <atomic>
#include <chrono>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "device/threaded_serial_port.h"

// Records what a reader thread delivers, with the thread it came on.
// Optionally blocks inside the call the way a consumer with a full buffer
// does, until the reader is being stopped.
class ByteRecorder
{
public:
    struct Delivery
    {
        long count;
        std::string bytes;
        bool hadData;
        std::thread::id thread;
    };

    void Record(long count, const void* bytes)
    {
        Delivery d{count, {}, bytes != nullptr, std::this_thread::get_id()};
        if (count > 0)
            d.bytes.assign(static_cast<const char*>(bytes), static_cast<size_t>(count));
        {
            std::lock_guard<std::mutex> lock(m_lock);
            m_deliveries.push_back(d);
        }
        if (blockInHandler)
        {
            handlerBlocked = true;
            // The consumer's wait for buffer space, as the frame does it.
            while (!CThreadedSerialPort::IsCurrentThreadStopping())
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            sawStopping = true;
        }
    }

    CThreadedSerialPort::Sink Sink()
    {
        return [this](long count, uint8_t* bytes) { Record(count, bytes); };
    }

    std::vector<Delivery> Deliveries() const
    {
        std::lock_guard<std::mutex> lock(m_lock);
        return m_deliveries;
    }

    std::vector<long> Counts() const
    {
        std::vector<long> counts;
        for (const auto& d : Deliveries())
            counts.push_back(d.count);
        return counts;
    }

    // All data bytes delivered so far, in order.
    std::string Bytes() const
    {
        std::string all;
        for (const auto& d : Deliveries())
            all += d.bytes;
        return all;
    }

    std::atomic<bool> blockInHandler{false};
    std::atomic<bool> handlerBlocked{false};
    std::atomic<bool> sawStopping{false};

private:
    mutable std::mutex m_lock;
    std::vector<Delivery> m_deliveries;
};
