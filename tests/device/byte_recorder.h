#pragma once

#include <chrono>
#include <mutex>
#include <string>
#include <vector>

#include "device/port_reading_thread.h"
#include "device/serial_port.h"

// Records what a reading thread delivers.
class ByteRecorder
{
public:
    void Record(long count, const uint8_t* bytes)
    {
        std::lock_guard<std::mutex> lock(m_lock);
        if (count < 0)
            ++m_failures;
        else
            m_bytes.append(reinterpret_cast<const char*>(bytes), static_cast<size_t>(count));
    }

    PortReadingThread::Sink Sink()
    {
        return [this](int, long count, const uint8_t* bytes) { Record(count, bytes); };
    }

    // All data bytes delivered so far, in order.
    std::string Bytes() const
    {
        std::lock_guard<std::mutex> lock(m_lock);
        return m_bytes;
    }

    // Failures delivered so far.
    int Failures() const
    {
        std::lock_guard<std::mutex> lock(m_lock);
        return m_failures;
    }

private:
    mutable std::mutex m_lock;
    std::string m_bytes;
    int m_failures = 0;
};

// A serial port opened as the monitor opens a device's, read on a reading
// thread of its own, everything it delivers recorded.
class RecordedPort
{
public:
    explicit RecordedPort(int port) : m_serial(port, 19200, 8, ODDPARITY, ONESTOPBIT)
    {
        if (m_serial.IsOpen())
            m_reading.Add(0, m_serial);
    }

    bool IsRunning() const { return m_reading.IsReading(0); }
    std::string Bytes() const { return recorder.Bytes(); }
    void Close()
    {
        m_reading.Remove(0);
        m_serial.Close();
    }

    ByteRecorder recorder;

private:
    CSerialPort m_serial;
    // Last: its thread ends before the port closes.
    PortReadingThread m_reading{recorder.Sink(), std::chrono::milliseconds(0), std::chrono::milliseconds(0)};
};
