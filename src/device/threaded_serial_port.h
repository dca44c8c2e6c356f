#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <thread>

#include "device/serial_port.h"

constexpr int READER_CHUNK = 16;

// A serial port with a thread that waits for received bytes and hands them
// to a sink: sink(count, bytes) with count 0..READER_CHUNK, or sink(-1,
// nullptr) once when the port has failed (hang-up or read error), after which
// the thread ends. Waiting bytes go out in chunks of READER_CHUNK until a
// read returns fewer; the first chunk of a wake-up is passed on even when it
// is empty. The bytes live on the thread's stack and are valid only during
// the call.
//
// Thread rules:
// - The sink runs ON THE READER THREAD, and the reader waits for it. A sink
//   that waits for something (buffer space) must also end its wait when
//   IsCurrentThreadStopping() turns true, or deleting the port would hang.
// - Construction, Close and destruction belong to the owning thread. Close
//   and the destructor raise the stop request and join the thread, so the
//   caller must not hold a lock that the sink takes, and must never be the
//   sink itself.
// - A failed wait is reported through NotifySerialWaitError (GUI thread).
class CThreadedSerialPort : public CSerialPort
{
public:
    using Sink = std::function<void(long count, uint8_t* bytes)>;

    // Opens MakePortName(portNumber) and, when it opened, starts the thread.
    CThreadedSerialPort(int portNumber, int baud, int byteSize, int parity, int stopBits, Sink sink);
    ~CThreadedSerialPort() override;

    // Stops and joins the thread, then closes the port.
    void Close() override;

    int GetPortNumber() const { return m_portNumber; }
    // The stop request has been raised (the port is being closed or deleted).
    bool IsStopping() const { return m_stop.IsRaised(); }
    // The port failed and the failure has been delivered.
    bool HasFailed() const { return m_failed.load(); }
    // The reader thread is still running.
    bool IsRunning() const { return m_running.load(); }

    // For a sink: true when the port whose thread is running it is being
    // stopped. Always false on threads that are not reader threads.
    static bool IsCurrentThreadStopping();

private:
    void Run();
    bool DeliverWaitingBytes();

    int m_portNumber;
    Sink m_sink;
    CStopSignal m_stop;
    std::thread m_thread;
    std::atomic<bool> m_running{false};
    std::atomic<bool> m_failed{false};
};

// Tells the user "Error Waiting Event" (caption "Message"). Callable from any
// thread: the message box is queued to the application and opened later on
// the GUI thread; without an application the text goes to stderr.
void NotifySerialWaitError();
